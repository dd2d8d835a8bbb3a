#include "StreamChange.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kestrune {

StreamChange::StreamChange(Stream& stream) : stream_(stream), original_size_(stream.Size()) {}

void StreamChange::Stage(std::int64_t offset, Bytes before, Bytes after) {
  const auto covered = std::min<std::int64_t>(static_cast<std::int64_t>(after.size()),
                                              std::max<std::int64_t>(original_size_ - offset, 0));
  if (offset < 0 || static_cast<std::int64_t>(before.size()) != covered) {
    throw std::invalid_argument("StreamChange::Stage: old bytes do not match the range");
  }
  patches_.push_back({offset, std::move(before), std::move(after)});
}

bool StreamChange::Grows(const Patch& patch) const {
  return patch.offset + static_cast<std::int64_t>(patch.after.size()) > original_size_;
}

// The write that can fail for want of space goes first, before any byte of the user's data
// has changed.
std::vector<const StreamChange::Patch*> StreamChange::WriteOrder() const {
  std::vector<const Patch*> order;
  for (const auto& patch : patches_) {
    order.push_back(&patch);
  }
  std::stable_partition(order.begin(), order.end(), [this](const Patch* p) { return Grows(*p); });
  return order;
}

void StreamChange::Commit() {
  std::vector<const Patch*> touched;
  try {
    for (const Patch* patch : WriteOrder()) {
      touched.push_back(patch);  // before writing: a short write changes bytes too
      stream_.Seek(patch->offset);
      stream_.WriteBuffer(patch->after.data(), patch->after.size());
    }
    stream_.Sync();
  } catch (...) {
    PutBack(touched);
    throw;
  }
}

void StreamChange::PutBack(const std::vector<const Patch*>& touched) noexcept {
  try {
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
      stream_.Seek((*it)->offset);
      stream_.Write((*it)->before.data(), (*it)->before.size());
    }
    if (stream_.Size() != original_size_) {
      stream_.Truncate(original_size_);
    }
    stream_.Sync();
  } catch (...) {
    // The first failure is the one to report; putting back is all that can be tried.
  }
}

}  // namespace kestrune
