// Windows sends no signals that end a process in the middle of a write: a console's events
// reach kestrune-cli through its own handler, which waits for the changes under way.
#include "FileSystem.h"

namespace kestrune {

void SetUpChangeSignals() noexcept {}

ChangeInProgress::ChangeInProgress() noexcept = default;

ChangeInProgress::~ChangeInProgress() = default;

}  // namespace kestrune
