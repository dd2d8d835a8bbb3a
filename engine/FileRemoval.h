// Removing a file whose removal nobody waits for, for the layers above the system boundary.
#pragma once

#include <string>

namespace kestrune {

// Removes the file at `path` if it can; reports nothing. One function with the one
// FileSystem.h declares: it is declared again here because the layers above may not include
// the system boundary's headers.
void RemoveFileIfPossible(const std::string& path) noexcept;

}  // namespace kestrune
