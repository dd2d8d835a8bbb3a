// Changes cut short right after their record reached the disk and before their first write:
// the state that a crash, a power cut or a kill at that moment leaves.
#pragma once

#include <string>

#include "ChangeRecorder.h"
#include "FileStream.h"
#include "Layout.h"
#include "RecordKeeper.h"
#include "Scrambler.h"

namespace kestrune::testing {

// Thrown where the change's first write would have come.
struct CrashAfterRecord {};

class RecordThenCrash final : public ChangeRecorder {
 public:
  explicit RecordThenCrash(RecordKeeper& keeper) : keeper_(keeper) {}
  void BeforeFirstWrite(std::int64_t old_size, std::int64_t new_size,
                        const std::vector<Region>& regions) override {
    keeper_.BeforeFirstWrite(old_size, new_size, regions);
    keeper_.Keep();
    throw CrashAfterRecord{};
  }

 private:
  RecordKeeper& keeper_;
};

// A protect of `path` with `key`, cut short right after its record was written.
inline void LeaveProtectCutShort(const std::string& path, ProtectKey key,
                                 ChecksumStepDue step = ChecksumStepDue::Nothing) {
  FileStream file = FileStream::OpenExclusive(path);
  RecordKeeper keeper(file, RecordedCommand::Protect, step);
  RecordThenCrash crash(keeper);
  try {
    ProtectStream(file, key, &crash);
  } catch (const CrashAfterRecord&) {
  }
}

}  // namespace kestrune::testing
