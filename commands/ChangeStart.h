#pragma once

#include <string_view>

#include "Interaction.h"

namespace kestrune {

// Right before a file's first write, after every question: whether the interaction lets the
// change begin; when it does, the status line says that it is under way.
bool BeginChange(Interaction& interaction, std::string_view status);

}  // namespace kestrune
