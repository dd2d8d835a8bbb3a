#include "FaultyStream.h"

#include "Errors.h"

namespace kestrune::testing {

bool FaultyStream::FaultNow(Fault kind, int count) {
  if (fault_ == kind && count == nth_ && !fault_happened_) {
    fault_happened_ = true;
    return true;
  }
  return false;
}

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
  faulted_last_ = false;
  accesses_.push_back({false, position_, static_cast<std::int64_t>(count)});
  const std::size_t done = inner_.Read(buffer, count);
  position_ += static_cast<std::int64_t>(done);
  return done;
}

std::size_t FaultyStream::Write(const void* buffer, std::size_t count) {
  accesses_.push_back({true, position_, static_cast<std::int64_t>(count)});
  ++writes_;
  faulted_last_ = true;
  if (FaultNow(Fault::WriteNothing, writes_)) {
    return 0;
  }
  std::size_t done = 0;
  if (FaultNow(Fault::ShortWrite, writes_)) {
    done = inner_.Write(buffer, count / 2);
  } else {
    faulted_last_ = false;
    done = inner_.Write(buffer, count);
  }
  position_ += static_cast<std::int64_t>(done);
  return done;
}

// The faults stand for a full disk.
std::error_code FaultyStream::LastError() const {
  return faulted_last_ ? std::make_error_code(std::errc::no_space_on_device) : inner_.LastError();
}

void FaultyStream::Sync() {
  if (before_sync) {
    before_sync();
  }
  ++syncs_;
  if (FaultNow(Fault::SyncFails, syncs_)) {
    throw StreamWriteError();
  }
  inner_.Sync();
}

}  // namespace kestrune::testing
