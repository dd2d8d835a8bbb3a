#include "Help.h"

#include "Options.h"
#include "Texts.h"

namespace kestrune::cli {
namespace {

constexpr std::size_t kNamesWidth = 16;

// False for --help and --version, whose bits include kNoCommand; the general usage line shows
// these instead.
bool IsCommandOption(const Option& option) {
  return !(option.fits & kNoCommand);
}

std::string UsageLine(Verb verb) {
  std::string line = std::string(texts::Program) + " " + std::string(CommandName(verb));
  for (const Option& option : kOptions) {
    if (IsCommandOption(option) && (option.fits & CommandBit(verb))) {
      // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an
      // overlapping copy (-Wrestrict).
      line += " [";
      line += option.short_name.empty() ? option.name : option.short_name;
      if (!option.argument.empty()) {
        line += ' ';
        line += option.argument;
      }
      line += ']';
    }
  }
  return line + (verb == Verb::Recover ? " [FILE...]\n" : " FILE...\n");
}

std::string GeneralUsageLine() {
  std::string line = std::string(texts::Program) + " ";
  for (const Option& option : kOptions) {
    if (!IsCommandOption(option)) {
      line += std::string(option.name) + " | ";
    }
  }
  return line + "COMMAND --help\n";
}

// "protect: " before the help of an option that fits one command only.
std::string CommandsOf(const Option& option) {
  for (const Verb verb : kVerbs) {
    // Equality, not a bit test: --checksum gets "protect: ", while --pass-fd, with two command
    // bits set, gets no prefix.
    if (option.fits == CommandBit(verb)) {
      return std::string(CommandName(verb)) + ": ";
    }
  }
  return {};
}

std::string OptionLine(const Option& option, bool with_commands) {
  std::string names = "  ";
  if (!option.short_name.empty()) {
    names += std::string(option.short_name) + ", ";
  }
  names += option.name;
  if (!option.argument.empty()) {
    names += ' ';
    names += option.argument;
  }
  names.resize(std::max(names.size() + 2, kNamesWidth + 2), ' ');
  return names + (with_commands ? CommandsOf(option) : std::string()) + std::string(option.help) +
         "\n";
}

std::string_view About(Verb verb) {
  switch (verb) {
    case Verb::Protect:
      return texts::ProtectAbout;
    case Verb::Unprotect:
      return texts::UnprotectAbout;
    case Verb::Status:
      return texts::StatusAbout;
    case Verb::Recover:
      return texts::RecoverAbout;
    case Verb::Checksum:
      break;
  }
  return texts::ChecksumAbout;
}

}  // namespace

std::string UsageText() {
  std::string text;
  for (const Verb verb : kVerbs) {
    text += (text.empty() ? "usage: " : "       ") + UsageLine(verb);
  }
  return text + "       " + GeneralUsageLine();
}

std::string HelpText(std::optional<Verb> verb) {
  if (verb) {
    std::string text = "usage: " + UsageLine(*verb) + std::string(About(*verb)) + "\nOptions:\n";
    for (const Option& option : kOptions) {
      if (option.fits & CommandBit(verb)) {
        text += OptionLine(option, false);
      }
    }
    return text;
  }
  std::string text = UsageText() + "\n" + std::string(texts::HelpIntro) + "\nOptions:\n";
  for (const Option& option : kOptions) {
    text += OptionLine(option, true);
  }
  return text + "\n" + std::string(texts::HelpDetails) + std::string(texts::OutputEncoding);
}

}  // namespace kestrune::cli
