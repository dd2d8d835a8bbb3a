/*
 * Passes the engine's start-up call on to the platform's signal set-up.
 */
#include "ProcessSetup.h"

#include "FileSystem.h"

namespace kestrune {

void PrepareProcessForFileChanges() noexcept {
  PrepareProcessForChanges();
}

}  // namespace kestrune
