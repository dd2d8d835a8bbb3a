// Makes the program's own write, pwrite, fsync and close calls fail, for files inside one
// folder only, the way a full or failing disk makes them fail. Linked into one test program
// only: its definitions take the place of the C library's for every call in that program.
#pragma once

#include <string>

namespace kestrune::testing {

enum class SyscallOp { Write, Fsync, Close };

enum class FaultMode {
  NoSpace,    // fails with ENOSPC, nothing written
  IoError,    // fails with EIO, nothing written
  ShortWrite  // writes half of what was asked (writes only); a single byte fails with ENOSPC
};

struct FaultPlan {
  std::string folder;  // only files below it are counted and failed
  SyscallOp op;
  FaultMode mode;
  int nth;          // the first call that fails, counting from 1
  bool persistent;  // later calls of that kind fail too (a full disk: those that need room)
};

void ArmFault(const FaultPlan& plan);
// Returns whether the fault was met since it was armed.
bool DisarmFault();

}  // namespace kestrune::testing
