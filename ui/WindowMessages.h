// What the window itself tells the user; the commands' texts are in Messages.h.
#pragma once

#include <QDir>
#include <QString>

namespace kestrune::window_messages {

inline QString CannotOpenFolder(const QString& folder) {
  return QStringLiteral("Cannot open folder \"%1\". No file browser could be started.")
      .arg(QDir::toNativeSeparators(folder));
}

// Beside the bar of a slow checksum; the name alone, as a long folder would push it out of sight.
inline QString ComputingChecksum(const QString& file_name) {
  return QStringLiteral("Computing the checksum of %1\u2026").arg(file_name);
}

}  // namespace kestrune::window_messages
