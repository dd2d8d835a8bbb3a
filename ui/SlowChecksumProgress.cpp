#include "SlowChecksumProgress.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <exception>
#include <system_error>
#include <thread>

namespace kestrune {
namespace {

// An empty file reports 0 of 0 at its start and at its end: nothing done, the bar empty.
int PerMille(std::int64_t done, std::int64_t total) {
  return total > 0 ? static_cast<int>(done * 1000 / total) : 0;
}

}  // namespace

void SlowChecksumProgress::Run(const std::function<void()>& compute) {
  End();  // a checksum that failed before its first report was never ended
  QEventLoop loop;
  std::atomic<bool> finished{false};
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        compute();
      } catch (...) {
        failure = std::current_exception();
      }
      finished = true;
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    compute();  // no thread to be had: the checksum runs here, the window waiting, unseen
    return;
  }
  // What the refresh throws (the view could not be made) must not cross the event loop, which
  // lets no exception through: it is kept, the checksum stops, and it is thrown here once the
  // thread has ended.
  std::exception_ptr refresh_failure;
  try {
    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, [&] {
      try {
        Refresh(true);
      } catch (...) {
        refresh_failure = std::current_exception();
        refresh.stop();
        cancelled_ = true;
        loop.quit();
      }
    });
    refresh.start();
    loop.exec();
  } catch (...) {  // no timer to be had: the checksum stops, and is waited for
    cancelled_ = true;
    worker.join();
    throw;
  }
  if (!finished) {
    cancelled_ = true;  // the application is quitting: the checksum stops at its next report
  }
  worker.join();
  if (refresh_failure) {
    std::rethrow_exception(refresh_failure);
  }
  Refresh(false);  // the last report, the end, shown in a view that is up already
  if (failure) {
    std::rethrow_exception(failure);
  }
}

bool SlowChecksumProgress::Report(const std::string& path, std::int64_t done, std::int64_t total) {
  if (!started_.load(std::memory_order_relaxed)) {
    path_ = path;
  }
  done_ = done;
  total_ = total;
  started_.store(true, std::memory_order_release);
  return !cancelled_;
}

void SlowChecksumProgress::Refresh(bool may_show) {
  if (!started_.load(std::memory_order_acquire)) {
    return;
  }
  if (!running_.isValid()) {
    running_.start();
  }
  if (!view_ && may_show && running_.elapsed() >= kUnseenMs) {
    view_ = dialogs_.ShowChecksumProgress(&window_, QFileInfo(QString::fromUtf8(path_)).fileName());
  }
  if (view_ && !cancelled_ && !view_->Advance(PerMille(done_, total_))) {
    cancelled_ = true;
  }
}

void SlowChecksumProgress::End() {
  view_.reset();
  running_.invalidate();
  started_ = false;
  done_ = 0;
  total_ = 0;
  cancelled_ = false;
}

}  // namespace kestrune
