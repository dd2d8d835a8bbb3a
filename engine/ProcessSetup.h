// What the program must do once, at its start, before any file is changed.
#pragma once

namespace kestrune {

// Opens /dev/null onto each standard descriptor the process was started without, so that none
// of the files the program opens later becomes its standard output; then makes the process hold
// the signals that would end it in the middle of a file's change, and take a broken write lease
// as the notice it is (StandardDescriptors.h and FileSystem.h's PrepareProcessForChanges tell
// the whole of it). Whoever starts the program calls it first, once. False when a standard
// descriptor could not be opened: the program must end at once, before it opens anything.
[[nodiscard]] bool PrepareProcessForFileChanges() noexcept;

}  // namespace kestrune
