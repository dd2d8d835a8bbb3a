// Whether the descriptor that --pass-fd names can give the pass. One source per system.
#pragma once

namespace kestrune::cli {

// Whether `fd` is open for reading in this process. Asked before the program opens anything of
// its own: a number that is not open would otherwise come to name one of the program's own
// files (its signalfd, the terminal) and the pass be read from there, or never.
bool OpenForReading(int fd);

}  // namespace kestrune::cli
