/*
 * Gives the desktop the program's name and icon; the icon resources' file names carry the same id.
 */
#include "AppIdentity.h"

namespace kestrune {

QString AppId() {
  return QStringLiteral(KESTRUNE_APP_ID);
}

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 48, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(AppId()).arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace kestrune
