#include "ProcessSetup.h"

#include "FileSystem.h"
#include "StandardDescriptors.h"

namespace kestrune {

bool PrepareProcessForFileChanges() noexcept {
  if (!OpenClosedStandardDescriptors()) {
    return false;
  }
  PrepareProcessForChanges();
  return true;
}

}  // namespace kestrune
