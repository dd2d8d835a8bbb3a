#pragma once

#include "CommandWindow.h"

namespace kestrune {

// "UnProtect!": the input checks, the comparison with the checksum file when there is one,
// the confirmation, then unprotects the file in the path box and removes its checksum file.
// Only a Yes goes on past a question. Unexpected failures throw (KestruneError).
void Unprotect(CommandWindow& window);

}  // namespace kestrune
