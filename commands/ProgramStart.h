// What whoever starts the program does first, once, before any command runs.
#pragma once

namespace kestrune {

// From now on a signal that would end the program waits until the file being changed, if
// any, is wholly changed or put back; a write past the file-size limit fails as a write; and a
// program that opens a file held for a change is noticed.
void PrepareForCommands() noexcept;

}  // namespace kestrune
