// The options of kestrune-cli, declared once: the parser, --help and the usage errors read this
// table, and a test holds the man page and the bash completion to it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Arguments.h"

namespace kestrune::cli {

enum class OptionId { Checksum, Yes, PassFd, Quiet, List, Help, Version };

// The commands an option fits, as a set of bits.
inline constexpr unsigned kProtect = 1;
inline constexpr unsigned kUnprotect = 2;
inline constexpr unsigned kStatus = 4;
inline constexpr unsigned kNoCommand = 8;         // before any command: --help, --version
inline constexpr unsigned kChecksumCommand = 16;  // `checksum`, not the option --checksum
inline constexpr unsigned kRecover = 32;
inline constexpr unsigned kEveryCommand =
    kProtect | kUnprotect | kStatus | kChecksumCommand | kRecover | kNoCommand;

struct Option {
  OptionId id;
  std::string_view name;        // --name, also taken as --name=ARGUMENT
  std::string_view short_name;  // -x, or empty
  unsigned fits;                // the commands it may be given with
  std::string_view argument;    // what it takes, as --help shows it; empty: nothing
  std::string_view help;        // its line in --help
};

inline constexpr std::array<Option, 7> kOptions = {{
    {OptionId::Checksum, "--checksum", "", kProtect, "",
     "record the CRC-32 of each protected file in FILE.crc"},
    {OptionId::Yes, "--yes", "", kUnprotect, "",
     "answer yes to the checksum question and the confirmation"},
    {OptionId::PassFd, "--pass-fd", "", kProtect | kUnprotect, "N",
     "read the pass as one line from descriptor N (0: standard input)"},
    {OptionId::Quiet, "--quiet", "-q", kProtect | kUnprotect | kChecksumCommand, "",
     "print no line for a file that was done"},
    {OptionId::List, "--list", "", kRecover, "", "list the changes cut short, and complete none"},
    {OptionId::Help, "--help", "-h", kEveryCommand, "",
     "show this help (also /?); after a command, that command's"},
    {OptionId::Version, "--version", "", kEveryCommand, "", "show the version"},
}};

// The bit of a command (kNoCommand for none).
unsigned CommandBit(std::optional<Verb> verb);
// Every command, in the order --help shows them.
inline constexpr std::array<Verb, 5> kVerbs = {Verb::Protect, Verb::Unprotect, Verb::Status,
                                               Verb::Checksum, Verb::Recover};
std::string_view CommandName(Verb verb);
std::optional<Verb> CommandNamed(std::string_view word);

// The table's entry for `word` (--name, its short name, or /? for --help); nothing for none.
const Option* OptionNamed(std::string_view word);

}  // namespace kestrune::cli
