#pragma once

#include "CommandWindow.h"

namespace kestrune {

// "Protect!": the input checks, then protects the file in the path box with the pass and,
// when "use crcchecking" is ticked, records its checksum in the checksum file.
// Unexpected failures throw (KestruneError); the window reports them.
void Protect(CommandWindow& window);

}  // namespace kestrune
