// Makes the program's own pread calls slow for files inside one folder, the way a slow disk
// makes a checksum take seconds. Linked into one test program only: its pread and pread64 take
// the place of the C library's for every call in that program, on every thread.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune::testing {

// From now on reads of files below `folder` take as long as they would at `bytes_per_second`:
// the checksum's pieces are slow, a read of a few bytes is not, as on a disk of little
// bandwidth.
void SlowReadsTo(const std::string& folder, std::int64_t bytes_per_second);
// Reads run at the disk's speed again.
void EndSlowReads();

}  // namespace kestrune::testing
