/*
 * Derives a caption from the executable's path; a name without a dot stays whole, since left(-1)
 * returns everything.
 */
#include "ApplicationTitle.h"

#include <QFileInfo>

namespace kestrune {

QString ApplicationTitle(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const QString stem = name.left(name.indexOf(QLatin1Char('.')));
  return stem.left(1) + stem.mid(1).toLower();
}

}  // namespace kestrune
