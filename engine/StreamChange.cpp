#include "StreamChange.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "FileSystem.h"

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

// The bytes at `offset`, fewer where the file ends.
Bytes StreamChange::ReadAt(std::int64_t offset, std::size_t count) {
  Bytes bytes(count);
  stream_.Seek(offset);
  bytes.resize(stream_.Read(bytes.data(), bytes.size()));
  return bytes;
}

// What the change was planned on is read once more right before the first write.
void StreamChange::RequireUnchanged() {
  try {
    RequireUnchangedBytes();
  } catch (const StreamReadError& error) {
    throw StreamReadError(error.code(), FileFate::NothingWritten);
  }
}

void StreamChange::RequireUnchangedBytes() {
  stream_.RequireUnchangedByOthers();
  const bool unchanged = stream_.Size() == original_size_ &&
                         std::all_of(patches_.begin(), patches_.end(), [this](const Patch& patch) {
                           return ReadAt(patch.offset, patch.before.size()) == patch.before;
                         });
  if (!unchanged) {
    throw FileChangedError(stream_.Name(), FileFate::NothingWritten);
  }
  stream_.RequireUnchangedByOthers();
}

// Throws StreamWriteError, with the system's reason, when a write or the sync fails.
void StreamChange::WriteAll(Written& written) {
  const std::vector<const Patch*> order = WriteOrder();
  written.touched.reserve(order.size());
  for (const Patch* patch : order) {
    written.touched.push_back(patch);  // before writing: a failed write may change bytes too
    stream_.Seek(patch->offset);
    try {
      stream_.Write(patch->after.data(), patch->after.size());
    } catch (const StreamWriteError&) {
      written.any = written.any || stream_.Position() != patch->offset;  // how far it got
      throw;
    }
    written.any = written.any || !patch->after.empty();
  }
  stream_.Sync();
}

// Where no lease tells of another program, a change it made of the same length shows only in
// the bytes: those written are read back from the disk.
bool StreamChange::AsWritten() {
  return std::all_of(patches_.begin(), patches_.end(), [this](const Patch& patch) {
    return ReadAt(patch.offset, patch.after.size()) == patch.after;
  });
}

// The change is on disk; it stays only if the file is still wholly as it made it, and its name
// still names it.
void StreamChange::CheckAfterWriting(const Written& written) {
  bool unchanged = false;
  try {
    stream_.RequireUnchangedByOthers();
    unchanged = AsWritten();
  } catch (const FileChangedError&) {       // thrown again below, with the put-back's fate
  } catch (const StreamReadError& error) {  // not knowing is no success either
    throw StreamReadError(error.code(), PutBack(written));
  } catch (const std::bad_alloc&) {
    throw StreamReadError(std::make_error_code(std::errc::not_enough_memory), PutBack(written));
  }
  if (!unchanged) {
    throw FileChangedError(stream_.Name(), PutBack(written));
  }
  if (!stream_.StillAtItsName()) {
    throw FileMovedError(stream_.Name(), PutBack(written));
  }
}

void StreamChange::Record(ChangeRecorder& recorder) const {
  std::int64_t new_size = original_size_;
  std::vector<ChangeRecorder::Region> regions;
  for (const Patch& patch : patches_) {
    new_size = std::max(new_size, patch.offset + static_cast<std::int64_t>(patch.after.size()));
    regions.push_back({patch.offset, patch.before, patch.after});
  }
  recorder.BeforeFirstWrite(original_size_, new_size, regions);
}

void StreamChange::Commit(ChangeRecorder* recorder) {
  RequireUnchanged();
  const ChangeInProgress holding_signals;
  if (!stream_.StillAtItsName()) {
    throw FileMovedError(stream_.Name(), FileFate::NothingWritten);
  }
  if (recorder != nullptr) {
    Record(*recorder);
  }
  Written written;
  try {
    WriteAll(written);
  } catch (const StreamWriteError& error) {
    throw StreamWriteError(error.code(), PutBack(written));
  } catch (const std::bad_alloc&) {  // the report must still say what became of the file
    throw StreamWriteError(std::make_error_code(std::errc::not_enough_memory), PutBack(written));
  } catch (...) {
    PutBack(written);
    throw;
  }
  CheckAfterWriting(written);
}

FileFate StreamChange::PutBack(const Written& written) noexcept {
  if (!written.any) {
    return FileFate::NothingWritten;
  }
  try {
    bool whole = true;
    std::vector<Run> runs;
    for (auto it = written.touched.rbegin(); it != written.touched.rend(); ++it) {
      whole = PutBackPatch(**it, runs) && whole;
    }
    Bytes taken_back;
    whole = TakeBackGrowth(written.touched, taken_back) && whole;
    stream_.Sync();
    return whole && ReadsBack(runs, taken_back) ? FileFate::PutBack : FileFate::MayBeDamaged;
  } catch (...) {
    return FileFate::MayBeDamaged;  // the first failure is the one to report
  }
}

// The old bytes go back in runs, each where the file still holds what this change wrote. A
// byte that holds neither is another program's, and one beyond the file's end another program
// cut off: those stay as they are, and the change is not wholly undone. A range that cannot be
// read or written is left as it is, and the put-back goes on with the next.
bool StreamChange::PutBackPatch(const Patch& patch, std::vector<Run>& runs) {
  const Bytes& before = patch.before;
  Bytes now;
  try {
    now = ReadAt(patch.offset, before.size());
  } catch (const StreamReadError&) {
    return false;
  }
  const std::size_t there = now.size();
  bool whole = there == before.size();
  for (std::size_t i = 0; i < there;) {
    const auto ours = [&](std::size_t at) { return now[at] == patch.after[at]; };
    if (now[i] == before[i]) {
      ++i;
    } else if (!ours(i)) {
      whole = false;
      ++i;
    } else {
      std::size_t end = i;
      while (end < there && now[end] != before[end] && ours(end)) {
        ++end;
      }
      Run run{patch.offset + static_cast<std::int64_t>(i),
              Bytes(before.begin() + static_cast<std::ptrdiff_t>(i),
                    before.begin() + static_cast<std::ptrdiff_t>(end))};
      whole = WriteRun(run) && whole;
      runs.push_back(std::move(run));
      i = end;
    }
  }
  return whole;
}

// Whether the run's old bytes went back; a failed write is left as it is.
bool StreamChange::WriteRun(const Run& run) {
  try {
    stream_.Seek(run.offset);
    stream_.Write(run.bytes.data(), run.bytes.size());
    return true;
  } catch (const StreamWriteError&) {
    return false;
  }
}

// The bytes this change added go only if they are all still there as it wrote them and
// nothing follows them: another program's bytes are not this change's to cut.
bool StreamChange::TakeBackGrowth(const std::vector<const Patch*>& touched, Bytes& taken_back) {
  std::int64_t end = original_size_;
  for (const Patch* patch : touched) {
    end = std::max(end, patch->offset + static_cast<std::int64_t>(patch->after.size()));
  }
  if (end == original_size_) {
    return true;
  }
  Bytes added(static_cast<std::size_t>(end - original_size_), 0);
  for (const Patch* patch : touched) {
    for (std::size_t i = 0; i < patch->after.size(); ++i) {
      const std::int64_t at = patch->offset + static_cast<std::int64_t>(i);
      if (at >= original_size_) {
        added[static_cast<std::size_t>(at - original_size_)] = patch->after[i];
      }
    }
  }
  Bytes now;
  try {
    now = ReadAt(original_size_, added.size() + 1);  // one more: whether anything follows
  } catch (const StreamReadError&) {
    return false;
  }
  const std::size_t there = now.size();
  if (there > added.size() ||
      !std::equal(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(there), added.begin())) {
    return false;
  }
  if (there > 0) {
    stream_.Truncate(original_size_);
    taken_back.assign(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(there));
  }
  return true;
}

// What the put-back wrote is read back after the sync (see Stream::Sync for where from),
// and the bytes this change added are gone where it took them back; what another program
// appended since may follow the old end.
// Throws StreamReadError when they cannot be read.
bool StreamChange::ReadsBack(const std::vector<Run>& runs, const Bytes& taken_back) {
  const bool runs_back = std::all_of(runs.begin(), runs.end(), [this](const Run& run) {
    return ReadAt(run.offset, run.bytes.size()) == run.bytes;
  });
  const Bytes after_end = runs_back ? ReadAt(original_size_, taken_back.size()) : Bytes{};
  return runs_back &&
         (after_end.empty() || !std::equal(after_end.begin(), after_end.end(), taken_back.begin()));
}

}  // namespace kestrune
