/*
 * Looks up the closing message by result, then passes the outcome through unchanged.
 */
#include "CommandEnd.h"

#include <string>

namespace kestrune {

Outcome EndWith(Interaction& interaction, Command command, Outcome outcome) {
  if (const auto message = ClosingMessage(command, outcome.result)) {
    interaction.ShowMessage(std::string(*message));
  }
  return outcome;
}

}  // namespace kestrune
