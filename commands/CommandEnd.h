#pragma once

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

// Every command ends here: the closing message, if its outcome has one, then the outcome.
Outcome EndWith(Interaction& interaction, Command command, Outcome outcome);

}  // namespace kestrune
