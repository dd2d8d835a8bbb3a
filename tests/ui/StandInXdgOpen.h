// A stand-in for xdg-open, first in PATH while it lives, that records what it was given.
#pragma once

#include <QFile>
#include <QStringList>
#include <filesystem>

#include "TempDir.h"

namespace kestrune::testing {

class StandInXdgOpen {
 public:
  enum Kind { kRecords, kFails, kWaits, kMissing };

  explicit StandInXdgOpen(Kind kind) : old_path_(qgetenv("PATH")) {
    const std::string record = bin_.Path("arguments");
    const std::string body = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n";
    const char* ends[] = {"exit 0\n", "exit 4\n", "sleep 3\n"};
    if (kind != kMissing) {
      const std::string script = bin_.Path("xdg-open");
      WriteText(script, body + ends[kind]);
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // Without it, only this folder: no xdg-open to be found anywhere else.
    qputenv("PATH", QByteArray::fromStdString(bin_.root().string()) +
                        (kind == kMissing ? QByteArray() : ":" + old_path_));
  }
  StandInXdgOpen(const StandInXdgOpen&) = delete;
  StandInXdgOpen& operator=(const StandInXdgOpen&) = delete;
  ~StandInXdgOpen() { qputenv("PATH", old_path_); }

  // Its arguments, one a line, once it has run.
  QStringList Arguments() const {
    QFile file(QString::fromStdString(bin_.Path("arguments")));
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  TempDir bin_;
  QByteArray old_path_;
};

}  // namespace kestrune::testing
