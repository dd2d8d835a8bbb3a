// What the window itself tells the user; the commands' texts are in Messages.h.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace kestrune::window_messages {

inline QString CannotOpenFolder(const QString& folder) {
  return QCoreApplication::translate("kestrune::window_messages",
                                     "Cannot open folder \"%1\". No file browser could be started.")
      .arg(QDir::toNativeSeparators(folder));
}

// Beside the bar of a slow checksum; the name alone, as a long folder would push it out of sight.
inline QString ComputingChecksum(const QString& file_name) {
  return QCoreApplication::translate("kestrune::window_messages",
                                     "Computing the checksum of %1\u2026")
      .arg(file_name);
}

}  // namespace kestrune::window_messages
