// What kestrune-cli says, in one place. The commands' own texts are in commands/Messages.h.
#pragma once

#include <string_view>

namespace kestrune::cli::texts {

inline constexpr std::string_view Program = "kestrune-cli";
inline constexpr std::string_view Version = "kestrune-cli (Kestrune) 1.0";

inline constexpr std::string_view Usage =
    "usage: kestrune-cli protect [--checksum] [--pass-fd N] [-q] FILE...\n"
    "       kestrune-cli unprotect [--yes] [--pass-fd N] [-q] FILE...\n"
    "       kestrune-cli status FILE...\n"
    "       kestrune-cli --help | --version | COMMAND --help\n";

inline constexpr std::string_view Help =
    "Makes files unusable in place, and usable again, with a numeric pass: only the first\n"
    "and the last 1024 bytes and a 7-byte trailer are rewritten, whatever the size.\n"
    "Kestrune keeps no backup: keep a copy of every file you protect. A wrong pass\n"
    "garbles the file without any error.\n"
    "\n"
    "Commands:\n"
    "  protect FILE...     scramble each file and mark it \"protect\"\n"
    "  unprotect FILE...   unscramble each protected file and mark it \"noprote\"\n"
    "  status FILE...      tell what each file is; changes nothing\n"
    "\n"
    "Options:\n"
    "  --checksum      protect: record the CRC-32 of each protected file in FILE.crc\n"
    "  --yes           unprotect: answer yes to the checksum question and the confirmation\n"
    "  --pass-fd N     read the pass as one line from descriptor N (0: standard input)\n"
    "  -q, --quiet     print no line for a file that was done\n"
    "  --help          show this help;  --version  show the version\n"
    "\n"
    "The pass is 1 to 19 digits, at most 9223372036854775807, and is never taken from the\n"
    "command line. Without --pass-fd it is read twice from the terminal, without echo.\n"
    "One pass serves every FILE. Questions are asked on the terminal as [y/N]; without a\n"
    "terminal and without --yes they count as no and the file is skipped.\n"
    "\n"
    "Exit status: 0 every file was done; 1 a file was skipped, refused or failed;\n"
    "2 usage error or unusable pass; 130 interrupted or standard output gone (the files\n"
    "being changed are finished).\n";

inline constexpr std::string_view ProtectHelp =
    "usage: kestrune-cli protect [--checksum] [--pass-fd N] [-q] FILE...\n"
    "Scrambles the first and the last 1024 bytes of each FILE with the pass and marks it\n"
    "with the trailer \"protect\". --checksum records the CRC-32 of the protected file in\n"
    "FILE.crc, which unprotect checks.\n";
inline constexpr std::string_view UnprotectHelp =
    "usage: kestrune-cli unprotect [--yes] [--pass-fd N] [-q] FILE...\n"
    "Unscrambles each protected FILE with the pass, marks it \"noprote\" and removes its\n"
    "FILE.crc. When FILE.crc does not match, it asks whether to go on; it always asks for\n"
    "confirmation. --yes answers yes to both.\n";
inline constexpr std::string_view StatusHelp =
    "usage: kestrune-cli status FILE...\n"
    "Tells for each FILE whether it is protected, released or not protected, and whether it\n"
    "matches its FILE.crc. Changes nothing and takes no lock.\n";

inline constexpr std::string_view PassPrompt = "Pass: ";
inline constexpr std::string_view PassAgainPrompt = "Pass again: ";
inline constexpr std::string_view PassesDiffer = "the two passes differ; nothing was changed";
inline constexpr std::string_view NoTerminalForPass =
    "no terminal to read the pass from; give it with --pass-fd N";
inline constexpr std::string_view PassUnreadable = "the pass could not be read";
inline constexpr std::string_view EmptyPass = "the pass is empty; nothing was changed";
inline constexpr std::string_view PassNotDigits =
    "the pass must be digits 0 to 9 only; nothing was changed";

inline constexpr std::string_view Protected = "protected";
inline constexpr std::string_view Unprotected = "unprotected";
inline constexpr std::string_view Skipped = "skipped: ";
inline constexpr std::string_view Error = "error: ";
inline constexpr std::string_view NoSuchFile = "no such file";
inline constexpr std::string_view NotRegularFile = "not a regular file";
inline constexpr std::string_view NotConfirmed = "not confirmed: ";
inline constexpr std::string_view ChecksumCancelled = "the checksum was cancelled";
inline constexpr std::string_view StoppedBeforeChange = "interrupted before it was changed";
inline constexpr std::string_view QuestionAnswers = " [y/N] ";
inline constexpr std::string_view Interrupted = "interrupted after ";

}  // namespace kestrune::cli::texts

// What a file's line says of its checksum and of a path that names no file to change, and
// what status says of each file. The checksum file's notes are the commands' (ChecksumNote).
namespace kestrune::cli::texts {

inline constexpr std::string_view StatusProtected = "protected";
inline constexpr std::string_view StatusReleased = "released";
inline constexpr std::string_view StatusNotProtected = "not protected";
inline constexpr std::string_view StatusSmallerThan = "smaller than ";
inline constexpr std::string_view StatusBytes = " bytes";
inline constexpr std::string_view StatusCannotBeRead = "cannot be read";
inline constexpr std::string_view StatusChecksumMatches = "checksum matches";
inline constexpr std::string_view StatusChecksumDiffers = "checksum differs";
inline constexpr std::string_view StatusChecksumNotComputed = "checksum cannot be computed";

}  // namespace kestrune::cli::texts
