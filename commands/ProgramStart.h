// What whoever starts the program does first, once, before any command runs.
#pragma once

namespace kestrune {

// From now on no file the program opens takes the number of a standard descriptor that the
// process was started without (/dev/null stands in for it); a signal that would end the program
// waits until the file being changed, if any, is wholly changed or put back; a write past the
// file-size limit fails as a write; and a program that opens a file held for a change is
// noticed. False when the process could not be made so: the program must end at once, before it
// opens anything, with nothing done.
[[nodiscard]] bool PrepareForCommands() noexcept;

}  // namespace kestrune
