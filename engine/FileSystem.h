#pragma once

#include <string>

namespace kestrune {

// True only for an existing regular file (symbolic links followed): a folder, a FIFO, a
// device or a dangling link does not count.
bool FileExists(const std::string& path);

// Removes the file if it can; reports nothing.
void RemoveFileIfPossible(const std::string& path) noexcept;

}  // namespace kestrune
