// Records what the program's own calls do to the files and folders below one folder: every
// file made, write, truncation, sync, rename, removal and folder made or removed, in order, so
// that a test can rebuild what a disk could hold after a crash at any moment. Linked into one
// test program only: its definitions take the place of the C library's there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::testing {

struct DiskOperation {
  enum Kind { Create, Write, Truncate, Sync, Rename, Remove, MakeFolder, RemoveFolder };
  Kind kind;
  std::string path;                      // the file or folder; Rename: where from
  std::string to = {};                   // Rename: where to
  std::int64_t offset = 0;               // Write: where; Truncate: the new size
  std::vector<std::uint8_t> bytes = {};  // Write: what
};

// Starts recording the operations below `folder` (absolute, without a trailing separator).
void StartRecording(const std::string& folder);
// Stops and returns what was recorded.
std::vector<DiskOperation> StopRecording();

}  // namespace kestrune::testing
