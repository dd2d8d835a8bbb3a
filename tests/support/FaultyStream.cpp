/*
 * Logs reads and writes with their position and passes them to the inner stream, unless the chosen
 * fault is due. Writes and syncs have separate counters, raised before the check, so nth counts
 * from 1.
 */
#include "FaultyStream.h"

#include "Errors.h"

namespace kestrune::testing {

// The flag makes a fault strike once: with nth 2, the second write throws and the third goes
// through.
bool FaultyStream::FaultNow(Fault kind, int count) {
  if (fault_ == kind && count == nth_ && !fault_happened_) {
    fault_happened_ = true;
    return true;
  }
  return false;
}

std::size_t FaultyStream::Read(void* buffer, std::size_t count) {
  accesses_.push_back({false, inner_.Position(), static_cast<std::int64_t>(count)});
  return inner_.Read(buffer, count);
}

// The write faults stand for a full disk.
void FaultyStream::Write(const void* buffer, std::size_t count) {
  // Logged before the fault check, so a failed write still appears, with the full length asked
  // for.
  accesses_.push_back({true, inner_.Position(), static_cast<std::int64_t>(count)});
  ++writes_;
  if (FaultNow(Fault::WriteNothing, writes_)) {
    throw StreamWriteError(std::make_error_code(std::errc::no_space_on_device));
  }
  if (FaultNow(Fault::ShortWrite, writes_)) {
    inner_.Write(buffer, count / 2);
    throw StreamWriteError(std::make_error_code(std::errc::no_space_on_device));
  }
  inner_.Write(buffer, count);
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
