// Windows opens every file as a handle of its own, never as the next free number of the C
// runtime, and the standard streams stay the handles the process was started with (or none):
// no file the program opens can become its standard output, so there is nothing to fill in.
#include "StandardDescriptors.h"

namespace kestrune {

bool OpenClosedStandardDescriptors() noexcept {
  return true;
}

}  // namespace kestrune
