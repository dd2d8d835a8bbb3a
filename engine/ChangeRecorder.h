// What StreamChange::Commit tells of a change right before its first write, so that a record
// of it can be made durable first (see RecordKeeper).
#pragma once

#include <cstdint>
#include <vector>

#include "Bytes.h"

namespace kestrune {

class ChangeRecorder {
 public:
  // One region of the change: its old bytes within the old size, and its new bytes.
  struct Region {
    std::int64_t offset;
    const Bytes& before;
    const Bytes& after;
  };

  virtual ~ChangeRecorder() = default;

  // Called once per Commit, after its checks and before its first write, with the stream's
  // size before and after the change. It returns only once its record is on disk, or once no
  // record could be made (the change goes ahead without one). What it throws Commit throws, the
  // file untouched (FileFate::NothingWritten).
  virtual void BeforeFirstWrite(std::int64_t old_size, std::int64_t new_size,
                                const std::vector<Region>& regions) = 0;
};

}  // namespace kestrune
