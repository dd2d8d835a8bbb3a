#include "StreamChange.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Errors.h"

namespace kestrune {

StreamChange::StreamChange(Stream& stream) : stream_(stream), original_size_(stream.Size()) {}

void StreamChange::Stage(std::int64_t offset, Bytes before, Bytes after) {
  const auto covered = std::min<std::int64_t>(static_cast<std::int64_t>(after.size()),
                                              std::max<std::int64_t>(original_size_ - offset, 0));
  if (offset < 0 || static_cast<std::int64_t>(before.size()) != covered) {
    throw std::logic_error("StreamChange::Stage: old bytes do not match the range");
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

// What the change was planned on is read once more right before the first write.
void StreamChange::RequireUnchanged() {
  bool unchanged = stream_.UnchangedByOthers() && stream_.Size() == original_size_;
  for (auto patch = patches_.begin(); unchanged && patch != patches_.end(); ++patch) {
    Bytes now(patch->before.size());
    stream_.Seek(patch->offset);
    unchanged = stream_.Read(now.data(), now.size()) == now.size() && now == patch->before;
  }
  if (!unchanged || !stream_.UnchangedByOthers()) {
    throw FileChangedError(stream_.Name(), FileChangedError::Outcome::NothingWritten);
  }
}

void StreamChange::WriteAll(std::vector<const Patch*>& touched) {
  for (const Patch* patch : WriteOrder()) {
    touched.push_back(patch);  // before writing: a short write changes bytes too
    stream_.Seek(patch->offset);
    stream_.WriteBuffer(patch->after.data(), patch->after.size());
  }
  stream_.Sync();
}

// Where no lease tells of another program, a change it made of the same length shows only in
// the bytes: those written are read back once they are on disk.
bool StreamChange::AsWritten() {
  for (const Patch& patch : patches_) {
    Bytes now(patch.after.size());
    stream_.Seek(patch.offset);
    if (stream_.Read(now.data(), now.size()) != now.size() || now != patch.after) {
      return false;
    }
  }
  return true;
}

void StreamChange::Commit() {
  RequireUnchanged();
  std::vector<const Patch*> touched;
  try {
    WriteAll(touched);
  } catch (...) {
    PutBack(touched);
    throw;
  }
  if (!stream_.UnchangedByOthers() || !AsWritten()) {
    const bool put_back = PutBackAroundAnother(touched);
    throw FileChangedError(stream_.Name(), put_back ? FileChangedError::Outcome::PutBack
                                                    : FileChangedError::Outcome::NotPutBack);
  }
}

bool StreamChange::PutBack(const std::vector<const Patch*>& touched) noexcept {
  try {
    bool complete = true;
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
      stream_.Seek((*it)->offset);
      complete =
          stream_.Write((*it)->before.data(), (*it)->before.size()) == (*it)->before.size() &&
          complete;
    }
    stream_.Truncate(original_size_);
    stream_.Sync();
    return complete;
  } catch (...) {
    return false;  // the first failure is the one to report; putting back is all that can be tried
  }
}

// The other program's bytes are not this change's to cut or to fill: old bytes go back only
// where the file still has them, and the file loses the length this change gave it only when
// nothing else changed its length. True when the change is wholly undone.
bool StreamChange::PutBackAroundAnother(const std::vector<const Patch*>& touched) noexcept {
  try {
    const std::int64_t length = stream_.SizeOnDisk();
    bool complete = true;
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
      const Bytes& before = (*it)->before;
      const auto room = static_cast<std::size_t>(
          std::clamp<std::int64_t>(length - (*it)->offset, 0, std::ssize(before)));
      stream_.Seek((*it)->offset);
      const bool written = stream_.Write(before.data(), room) == room;
      complete = written && room == before.size() && complete;
    }
    if (stream_.Size() > original_size_) {
      if (length == stream_.Size()) {
        stream_.Truncate(original_size_);
      } else if (length > original_size_) {
        complete = false;  // what this change added may still be there, the other's bytes after it
      }
    }
    stream_.Sync();
    return complete;
  } catch (...) {
    return false;
  }
}

}  // namespace kestrune
