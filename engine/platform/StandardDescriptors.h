// The standard descriptors of the process, made safe before the program opens anything.
#pragma once

namespace kestrune {

// Opens /dev/null onto each of standard input, output and error that the process was started
// without (`<&- >&-`, a service started with closed descriptors), so that no file the program
// opens later takes one of their numbers and has the program's lines written into it. Each is
// opened in the contrary mode, as the C library does for a set-user-ID program: a read of
// standard input or a write of standard output or error fails as it would have on the closed
// descriptor, and the program says and does what it would have. False when one could not be
// opened: the program must then end before it opens anything. Whoever starts the program calls
// it first, before any other thread starts. On Windows it does nothing and returns true (its
// source tells why).
[[nodiscard]] bool OpenClosedStandardDescriptors() noexcept;

}  // namespace kestrune
