// What kestrune-cli says, in one place. The commands' own texts are in commands/Messages.h.
#pragma once

#include <string_view>

#include "KestruneVersion.h"

namespace kestrune::cli::texts {

inline constexpr std::string_view Program = "kestrune-cli";
// The literals are joined at compile time, so KESTRUNE_VERSION has to be a macro that expands to a
// string literal.
inline constexpr std::string_view Version = "kestrune-cli (Kestrune) " KESTRUNE_VERSION;

// --help: the usage lines and the options come from the table of options (Options.h).
inline constexpr std::string_view HelpIntro =
    "Makes files unusable in place, and usable again, with a numeric pass: only the first\n"
    "and the last 1024 bytes and a 7-byte trailer are rewritten, whatever the size.\n"
    "Kestrune keeps no backup: keep a copy of every file you protect. A wrong pass\n"
    "garbles the file without any error, unless it was protected with --checksum,\n"
    "whose FILE.crc then refuses a wrong pass before anything is written.\n"
    "\n"
    "Commands:\n"
    "  protect FILE...     scramble each file and mark it \"protect\"\n"
    "  unprotect FILE...   unscramble each protected file and mark it \"noprote\"\n"
    "  status FILE...      tell what each file is; changes nothing\n"
    "  checksum FILE...    record the CRC-32 of each protected file in FILE.crc\n"
    "  recover [FILE...]   complete the changes that a crash, a power cut or a kill cut short\n";
inline constexpr std::string_view HelpDetails =
    "The pass is 1 to 19 digits, at most 9223372036854775807, and is never taken from the\n"
    "command line. Without --pass-fd it is read twice from the terminal, without echo.\n"
    "From a file or a pipe:\n"
    "  kestrune-cli protect --pass-fd 0 FILE < pass.txt          (cmd, sh, bash)\n"
    "  Get-Content pass.txt | kestrune-cli protect --pass-fd 0 FILE   (PowerShell)\n"
    "  echo 1234| kestrune-cli protect --pass-fd 0 FILE          (cmd)\n"
    "One pass serves every FILE. unprotect asks its questions on the terminal as\n"
    "[y/N/a/q]: y yes, n or Enter no, a yes to that question for every file still to come,\n"
    "q stop the run before the next file; any other answer asks again. Without a terminal\n"
    "and without --yes they count as no and the file is skipped.\n"
    "\n"
    "A file of 2 GiB or more gets no checksum: protect --checksum protects it and says so,\n"
    "checksum skips it, and status cannot compare it with its FILE.crc.\n"
    "\n"
    "A change cut short by a crash, a power cut or a kill is completed by the next protect,\n"
    "unprotect, checksum or recover of the file, and its line says so.\n"
    "\n"
    "Exit status: 0 every file was done; 1 a file was skipped, refused or failed;\n"
    "2 usage error or unusable pass; 3 a file's change failed and could not be wholly\n"
    "put back, or a change cut short cannot be completed: restore it from your copy;\n"
    "130 interrupted, stopped at a question or\n"
    "standard output gone (the files being changed are finished).\n";

#ifdef _WIN32
// A console is written in UTF-16 and shows every name; a pipe or a file gets UTF-8.
inline constexpr std::string_view OutputEncoding =
    "\n"
    "Redirected to a file or a pipe, the output is UTF-8 without a byte-order mark. To read\n"
    "it in cmd, first switch the console to UTF-8 with \"chcp 65001\" (\"type out.txt\" then\n"
    "shows every name); in PowerShell, first run\n"
    "  [Console]::OutputEncoding = [Text.Encoding]::UTF8\n";
#else
inline constexpr std::string_view OutputEncoding = "";
#endif

inline constexpr std::string_view ProtectAbout =
    "Scrambles the first and the last 1024 bytes of each FILE with the pass and marks it\n"
    "with the trailer \"protect\". --checksum records the CRC-32 of the protected file in\n"
    "FILE.crc, which unprotect checks; a file of 2 GiB or more gets none. A second line\n"
    "there checks the pass, so that unprotect refuses a wrong one before writing.\n";
inline constexpr std::string_view UnprotectAbout =
    "Unscrambles each protected FILE with the pass, marks it \"noprote\" and removes its\n"
    "FILE.crc. When FILE.crc does not match, it asks whether to go on; it always asks for\n"
    "confirmation. Answers: y yes, n or Enter no, a yes to this question for every file\n"
    "still to come, q stop before the next file; any other is asked again. --yes answers yes\n"
    "to both. A pass that the matching FILE.crc says is wrong is refused before the questions.\n";
inline constexpr std::string_view StatusAbout =
    "Tells for each FILE whether it is protected, released or not protected, and whether it\n"
    "matches its FILE.crc (a file of 2 GiB or more cannot be compared). Changes nothing and\n"
    "takes no lock.\n";
inline constexpr std::string_view ChecksumAbout =
    "Records the CRC-32 of each protected FILE in FILE.crc, as protect --checksum does, for a\n"
    "file whose checksum was cancelled, failed or never asked for; unprotect checks it. Needs\n"
    "no pass and takes no lock. A released, unprotected or too small FILE is refused, a\n"
    "FILE.crc that Kestrune did not write is left alone, and a file of 2 GiB or more gets none.\n"
    "Knowing no pass, it keeps the check of the pass only of a FILE.crc the file still matches\n"
    "and otherwise writes the checksum line alone.\n";

inline constexpr std::string_view RecoverAbout =
    "Completes every change of a file that a crash, a power cut or a kill cut short, as the\n"
    "next protect, unprotect or checksum of that file would: each change leaves a record in\n"
    "$XDG_STATE_HOME/kestrune (~/.local/state/kestrune), or beside a file where that folder\n"
    "cannot be written, until it is on disk. Without FILE, every record in that folder;\n"
    "with FILE, those files' records. Needs no pass. --list lists them and completes none.\n";

inline constexpr std::string_view PassPrompt = "Pass: ";
inline constexpr std::string_view PassAgainPrompt = "Pass again: ";
inline constexpr std::string_view PassesDiffer = "the two passes differ; nothing was changed";
inline constexpr std::string_view NoTerminalForPass =
    "no terminal to read the pass from; give it with --pass-fd N";
inline constexpr std::string_view PassUnreadable = "the pass could not be read";
// "descriptor 3 is not open for reading"
inline constexpr std::string_view Descriptor = "descriptor ";
inline constexpr std::string_view NotOpenForReading = " is not open for reading";
inline constexpr std::string_view PassTooLong = "the pass is too long; nothing was changed";
// The count goes with the limit in HelpDetails: the smallest number of 20 digits without a leading
// zero, 10000000000000000000, is already beyond it.
inline constexpr std::string_view PassTooManyDigits =
    "the pass is more than 19 digits; nothing was changed";
inline constexpr std::string_view EmptyPass = "the pass is empty; nothing was changed";
inline constexpr std::string_view PassNotDigits =
    "the pass must be digits 0 to 9 only; nothing was changed";

inline constexpr std::string_view Protected = "protected";
inline constexpr std::string_view Unprotected = "unprotected";
inline constexpr std::string_view ChecksumRecorded = "checksum recorded";
inline constexpr std::string_view Skipped = "skipped: ";
inline constexpr std::string_view Error = "error: ";
inline constexpr std::string_view NoSuchFile = "no such file";
inline constexpr std::string_view NotRegularFile = "not a regular file";
inline constexpr std::string_view NotConfirmed = "not confirmed: ";
inline constexpr std::string_view ChecksumCancelled = "the checksum was cancelled";
inline constexpr std::string_view StoppedBeforeChange = "interrupted before it was changed";
inline constexpr std::string_view QuestionAnswers = " [y/N/a/q] ";
inline constexpr std::string_view AnswerAgain = "please answer y, n, a or q";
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
inline constexpr std::string_view ChecksumDiffered = "checksum differed";
inline constexpr std::string_view StatusChecksumNotComputed = "checksum cannot be computed";
inline constexpr std::string_view NothingCutShort = "no change cut short";
inline constexpr std::string_view NoLongerThere =
    "the file is no longer at this path; its change cut short was left as it is";

}  // namespace kestrune::cli::texts
