#pragma once

#include <cstdint>
#include <optional>

#include "CommandWindow.h"

namespace kestrune {

// The checks that open both commands: empties the checksum box's items, then wants an
// existing file (otherwise it opens the file-open dialog) and a valid pass. Returns the pass
// number, or nothing when the command ends here.
std::optional<std::int64_t> RunInputChecks(CommandWindow& window);

}  // namespace kestrune
