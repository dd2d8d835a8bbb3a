/*
 * Asks the interaction for leave first, and reports the status only when it agrees.
 */
#include "ChangeStart.h"

#include <string>

namespace kestrune {

bool BeginChange(Interaction& interaction, std::string_view status) {
  if (!interaction.MayBeginChange()) {
    return false;
  }
  interaction.ReportStatus(std::string(status));
  return true;
}

}  // namespace kestrune
