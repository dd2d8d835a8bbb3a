/*
 * Passes the engine's process setup through and returns its answer unchanged.
 */
#include "ProgramStart.h"

#include "ProcessSetup.h"

namespace kestrune {

bool PrepareForCommands() noexcept {
  return PrepareProcessForFileChanges();
}

}  // namespace kestrune
