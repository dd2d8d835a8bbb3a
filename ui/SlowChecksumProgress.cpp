#include "SlowChecksumProgress.h"

#include <QFileInfo>

namespace kestrune {
namespace {

// An empty file reports 0 of 0 at its start and at its end: nothing done, the bar empty.
int PerMille(std::int64_t done, std::int64_t total) {
  return total > 0 ? static_cast<int>(done * 1000 / total) : 0;
}

}  // namespace

bool SlowChecksumProgress::Advance(const std::string& path, std::int64_t done, std::int64_t total) {
  if (!running_.isValid()) {
    running_.start();
  }
  if (!view_ && running_.elapsed() >= kUnseenMs) {
    view_ = dialogs_.ShowChecksumProgress(&window_, QFileInfo(QString::fromUtf8(path)).fileName());
  }
  return !view_ || view_->Advance(PerMille(done, total));
}

void SlowChecksumProgress::End() {
  view_.reset();
  running_.invalidate();
}

}  // namespace kestrune
