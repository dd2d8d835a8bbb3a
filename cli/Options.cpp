#include "Options.h"

#include <algorithm>

namespace kestrune::cli {
namespace {

constexpr std::array<std::pair<Verb, std::string_view>, 5> kCommands = {{
    {Verb::Protect, "protect"},
    {Verb::Unprotect, "unprotect"},
    {Verb::Status, "status"},
    {Verb::Checksum, "checksum"},
    {Verb::Recover, "recover"},
}};

}  // namespace

unsigned CommandBit(std::optional<Verb> verb) {
  if (!verb) {
    return kNoCommand;
  }
  switch (*verb) {
    case Verb::Protect:
      return kProtect;
    case Verb::Unprotect:
      return kUnprotect;
    case Verb::Status:
      return kStatus;
    case Verb::Recover:
      return kRecover;
    case Verb::Checksum:
      break;
  }
  return kChecksumCommand;
}

// The search result is dereferenced unchecked, so every Verb passed in must have an entry in
// kCommands.
std::string_view CommandName(Verb verb) {
  return std::find_if(kCommands.begin(), kCommands.end(),
                      [&](const auto& command) { return command.first == verb; })
      ->second;
}

std::optional<Verb> CommandNamed(std::string_view word) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [&](const auto& command) { return command.second == word; });
  return found == kCommands.end() ? std::nullopt : std::optional<Verb>(found->first);
}

// An attached argument is not split off here: "--pass-fd=3" finds nothing, so word must be the
// bare name.
const Option* OptionNamed(std::string_view word) {
  if (word == "/?") {  // as Windows programs are asked
    word = "--help";
  }
  const auto found = std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& option) {
    // Without the check for an empty short name, an empty word would match the first option that
    // has none.
    return word == option.name || (!option.short_name.empty() && word == option.short_name);
  });
  return found == kOptions.end() ? nullptr : &*found;
}

}  // namespace kestrune::cli
