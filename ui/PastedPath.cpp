/*
 * Drops CR and LF from the end only: "/a\r\n" gives "/a", inner breaks stay, and a text of breaks
 * alone becomes empty.
 */
#include "PastedPath.h"

namespace kestrune {

QString WithoutLineBreaksAtEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text.at(end - 1) == u'\n' || text.at(end - 1) == u'\r')) {
    --end;
  }
  return text.left(end);
}

}  // namespace kestrune
