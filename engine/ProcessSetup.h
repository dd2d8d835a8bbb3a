// What the program must do once, at its start, before any file is changed.
#pragma once

namespace kestrune {

// Sets the process up for changing files; whoever starts the program calls it first, once,
// before any other thread starts (threads inherit what it sets), never a library:
// - each of standard input, output and error that the process was started without gets
//   /dev/null, opened in the contrary mode, so that no file the program opens later takes its
//   number and has the program's lines written into it;
// - on Linux, a signal that would end the program and arrives while a file is being changed
//   waits until the change is wholly made or put back, and then ends it; a write past the
//   file-size limit fails as a write; a program that opens a file held for a change is noticed
//   (the lease is given up) rather than ending this one. Windows sends no such signals.
// Return false if a standard descriptor could not be opened: the program must then end at once,
// before it opens anything, with nothing done; otherwise true.
[[nodiscard]] bool PrepareProcessForChanges() noexcept;

}  // namespace kestrune
