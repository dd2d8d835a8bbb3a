#include "ProcessSetup.h"

#include "FileSystem.h"
#include "StandardDescriptors.h"

namespace kestrune {

bool PrepareProcessForChanges() noexcept {
  if (!OpenClosedStandardDescriptors()) {
    return false;
  }
  SetUpChangeSignals();
  return true;
}

}  // namespace kestrune
