// Real files in a fresh temporary folder, removed with everything in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileSystem.h"

namespace kestrune::testing {

using ByteVector = std::vector<std::uint8_t>;

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // UTF-8, like every path in the program.
  std::string Path(const std::string& name) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The UTF-8 path as std::filesystem takes it: on Windows a plain narrow string would be read in
// the ANSI code page.
std::filesystem::path FsPath(const std::string& utf8);

// Whether `path` names an existing regular file (links followed), as the commands judge it.
inline bool FileExists(const std::string& path) {
  return !RegularFileAt(path);
}

// Bytes that differ from position to position, so that a misplaced block shows.
ByteVector PatternBytes(std::size_t size, std::uint32_t seed = 1);

void WriteFile(const std::string& path, const ByteVector& bytes);
void WriteText(const std::string& path, const std::string& text);
ByteVector ReadFile(const std::string& path);
std::string ReadText(const std::string& path);
// A file of `size` bytes that takes no room: a hole, with `head` written at its start.
void MakeSparseFile(const std::string& path, std::int64_t size, const ByteVector& head = {});

}  // namespace kestrune::testing
