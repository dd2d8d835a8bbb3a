#pragma once

#include <QElapsedTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ChecksumProgressView.h"
#include "Dialogs.h"

class QWidget;

namespace kestrune {

// The window's side of a checksum's progress. The checksum runs on a thread of its own, which
// only leaves how far it got and learns whether to go on; the window's thread keeps its event
// loop running meanwhile and shows nothing while the checksum is quick, a progress view once it
// has run for a while, until it ends or the user cancels it.
class SlowChecksumProgress {
 public:
  // Long enough that a checksum of a file in the cache ends unseen (tens of megabytes take a
  // tenth of a second), short enough that a slow one never looks hung.
  static constexpr qint64 kUnseenMs = 500;
  // How often the view is told how far the checksum got and asked whether the user cancelled:
  // often enough for Cancel to be passed on at once. The view decides how often it shows it.
  static constexpr int kRefreshMs = 20;

  SlowChecksumProgress(Dialogs& dialogs, QWidget& window) : dialogs_(dialogs), window_(window) {}

  // Runs `compute` on another thread and returns once it has ended, the window's events handled
  // all the while; where no thread can be had, on this one, the window waiting, unseen. What it
  // throws is thrown here.
  void Run(const std::function<void()>& compute);
  // On the thread that computes: `done` of `total` bytes of the file at `path` (UTF-8); false
  // once cancelled. The window's first refresh after the first report of a checksum (0 of
  // `total`, before it reads) starts its clock.
  bool Report(const std::string& path, std::int64_t done, std::int64_t total);
  // The checksum is over: the view, if any, goes.
  void End();

 private:
  // On the window's thread: the view shown once the checksum is slow (where `may_show`), and
  // kept up to date.
  void Refresh(bool may_show);

  Dialogs& dialogs_;
  QWidget& window_;
  // Written by the computing thread. The path is written once, before `started_` is set.
  std::string path_;
  std::atomic<bool> started_{false};
  std::atomic<std::int64_t> done_{0};
  std::atomic<std::int64_t> total_{0};
  std::atomic<bool> cancelled_{false};  // written by the window's thread
  QElapsedTimer running_;               // from the first report of a checksum
  std::unique_ptr<ChecksumProgressView> view_;
};

}  // namespace kestrune
