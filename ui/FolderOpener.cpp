#include "FolderOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrune {

void DesktopFolderOpener::OpenFolder(const QString& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));  // no result is looked at
}

}  // namespace kestrune
