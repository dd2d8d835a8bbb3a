/*
 * Forwards to the process setup, which does all the work.
 */
#include "ProgramStart.h"

#include "ProcessSetup.h"

namespace kestrune {

void PrepareForCommands() noexcept {
  PrepareProcessForFileChanges();
}

}  // namespace kestrune
