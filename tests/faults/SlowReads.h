// Makes the program's own pread calls slow for files inside one folder, the way a slow disk
// makes a checksum take seconds, or holds them until the test lets them go, the way a stalled
// disk does, so that a test decides how far a checksum has got rather than a clock. Linked into
// one test program only: its pread and pread64 take the place of the C library's for every call
// in that program, on every thread.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune::testing {

// From now on reads of files below `folder` take as long as they would at `bytes_per_second`:
// the checksum's pieces are slow, a read of a few bytes is not, as on a disk of little
// bandwidth.
void SlowReadsTo(const std::string& folder, std::int64_t bytes_per_second);
// From now on the checksum's reads of files below `folder` (of a part of a piece or more; a read
// of a few bytes goes on) wait until LetReadsGo lets them bring more, or the reads end.
void HoldReadsOf(const std::string& folder);
// Lets the held reads bring `bytes` more, then wait again.
void LetReadsGo(std::int64_t bytes);
// Reads run at the disk's speed again, the held ones too.
void EndSlowReads();

}  // namespace kestrune::testing
