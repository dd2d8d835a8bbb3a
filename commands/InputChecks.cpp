#include "InputChecks.h"

#include "FileSystem.h"
#include "Messages.h"
#include "PassNumber.h"

namespace kestrune {

std::optional<std::int64_t> RunInputChecks(CommandWindow& window) {
  window.ClearChecksumItems();
  if (!FileExists(window.PathText())) {
    window.Browse();
    return std::nullopt;
  }
  const PassParse pass = ParsePass(window.PassText());
  switch (pass.status) {
    case PassStatus::Empty:
      return std::nullopt;
    case PassStatus::NotDigits:
      window.ClearPass();
      return std::nullopt;
    case PassStatus::OutOfRange:
      window.ShowMessage(std::string(messages::PassOutOfRange));
      return std::nullopt;
    case PassStatus::Valid:
      break;
  }
  return pass.value;
}

}  // namespace kestrune
