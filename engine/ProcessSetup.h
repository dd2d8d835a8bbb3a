// What the program must do once, at its start, before any file is changed.
#pragma once

namespace kestrune {

// Makes the process hold the signals that would end it in the middle of a file's change, and
// take a broken write lease as the notice it is (FileSystem.h's PrepareProcessForChanges tells
// the whole of it). Whoever starts the program calls it first, once.
void PrepareProcessForFileChanges() noexcept;

}  // namespace kestrune
