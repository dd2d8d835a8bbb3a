#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "ChecksumProgressView.h"
#include "Dialogs.h"

class QWidget;

namespace kestrune {

// The window's side of a checksum's progress: nothing while it is quick, a progress view once
// it has run for a while, until it ends or the user cancels it.
class SlowChecksumProgress {
 public:
  // Long enough that a checksum of a file in the cache ends unseen (tens of megabytes take a
  // tenth of a second), short enough that a slow one never looks hung.
  static constexpr qint64 kUnseenMs = 500;

  SlowChecksumProgress(Dialogs& dialogs, QWidget& window) : dialogs_(dialogs), window_(window) {}

  // `done` of `total` bytes of the file at `path` (UTF-8); false once cancelled. The first
  // report of a checksum, 0 of `total` before it reads, starts its clock.
  bool Advance(const std::string& path, std::int64_t done, std::int64_t total);
  // The checksum is over: the view, if any, goes.
  void End();

 private:
  Dialogs& dialogs_;
  QWidget& window_;
  QElapsedTimer running_;  // from the first report of a checksum
  std::unique_ptr<ChecksumProgressView> view_;
};

}  // namespace kestrune
