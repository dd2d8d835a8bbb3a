#include "DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace kestrune {

QStringList DroppedFiles(const QMimeData& data) {
  QStringList names;
  if (!data.hasUrls()) {
    return names;
  }
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) {
      continue;
    }
    QString name = url.toLocalFile();
    if (name.size() > 1 && name.endsWith(QLatin1Char('/'))) {
      name.chop(1);  // a folder is named without its trailing separator
    }
    names << name;
  }
  return names;
}

}  // namespace kestrune
