// Makes the program's own write, pwrite, fsync (fdatasync too), close and fstat calls fail, for
// files inside one folder only, the way a full or failing disk makes them fail; or lie, the way a
// device lies: a write that says it wrote everything and wrote nothing, and a pread after a sync
// that returns other bytes than the file holds. Linked into one test program only: its definitions
// take the place of the C library's for every call in that program.
#pragma once

#include <string>
#include <vector>

namespace kestrune::testing {

// ReadBack is a pread on a descriptor that has been synced (fsync called on it, whatever it
// returned): the read that checks what a sync put on disk.
enum class SyscallOp { Write, Fsync, Close, Fstat, ReadBack };

enum class FaultMode {
  NoSpace,     // fails with ENOSPC, nothing written
  IoError,     // fails with EIO, nothing written
  ShortWrite,  // writes half of what was asked (writes only); a single byte fails with ENOSPC
  Lost,        // writes nothing and returns the whole count, as a device that loses an
               // acknowledged write (writes only)
  Altered      // returns what the file holds with every byte inverted (read-backs only)
};

struct Fault {
  SyscallOp op;
  FaultMode mode;
  int nth;          // the first call of `op` that fails, counting from 1
  bool persistent;  // later calls of that kind fail too (a full disk: those that need room)
};

// Several faults at once, each counting the calls of its own kind: one that sets a put-back
// going, one that meets it.
struct FaultPlan {
  std::string folder;  // only files below it are counted and failed
  std::vector<Fault> faults;
};

void ArmFaults(const FaultPlan& plan);
// Returns whether the first of the faults was met since they were armed.
bool DisarmFaults();

}  // namespace kestrune::testing
