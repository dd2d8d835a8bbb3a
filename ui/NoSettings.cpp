#include "NoSettings.h"

#include <QSettings>

namespace kestrune {
namespace {

bool ReadNothing(QIODevice&, QSettings::SettingsMap&) {
  return true;
}
bool WriteNothing(QIODevice&, const QSettings::SettingsMap&) {
  return false;
}

// A folder inside a character device: it can never be created, so QSettings finds no file to
// read and, failing to make the folder, gives up writing before it makes a lock file or a
// temporary file.
QString Nowhere() {
#ifdef Q_OS_WIN
  return QStringLiteral("//./NUL/kestrune-keeps-no-settings");
#else
  return QStringLiteral("/dev/null/kestrune-keeps-no-settings");
#endif
}

void SendNowhere(QSettings::Format format) {
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    QSettings::setPath(format, scope, Nowhere());
  }
}

}  // namespace

void KeepNoSettings() {
  // QFileDialog reads and writes the folders last visited through
  // QSettings(QSettings::UserScope, "QtProject"), which takes NativeFormat whatever the
  // default format is: on Unix that is a file under the paths set here. Settings made in the
  // default format get one that holds nothing, and its files go nowhere too. On Windows
  // NativeFormat is the registry, which no path here reaches: there the window does without
  // QFileDialog (FileOpenDialog.h).
  SendNowhere(QSettings::NativeFormat);
  SendNowhere(QSettings::IniFormat);
  const QSettings::Format none =
      QSettings::registerFormat(QStringLiteral("none"), ReadNothing, WriteNothing);
  SendNowhere(none);
  QSettings::setDefaultFormat(none);
}

}  // namespace kestrune
