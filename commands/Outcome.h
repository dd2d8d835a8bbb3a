// What a command did with one file, so that a front end never has to guess it from the
// interaction. Unexpected failures are not outcomes: they are thrown (KestruneError).
#pragma once

#include <optional>
#include <string_view>

namespace kestrune {

enum class Result {
  Done,              // protected, or unprotected
  NoSuchFile,        // the path names no existing regular file
  EmptyPass,         // nothing was typed
  PassNotDigits,     // a character other than 0 to 9
  PassOutOfRange,    // above 9223372036854775807
  TooSmall,          // under 2055 bytes
  AlreadyProtected,  // Protect: the file already ends in "protect"
  NotProtected,      // Unprotect: the file does not end in "protect"
  ChecksumDeclined,  // Unprotect: No to the checksum question
  Declined,          // Unprotect: No to the confirmation
  Cancelled,         // Unprotect: the comparison with the checksum file was cancelled
  Stopped,           // the interaction stopped the command before the first write
};

enum class ChecksumResult {
  None,         // no checksum was asked for, or no checksum file was there
  Recorded,     // Protect: the checksum file holds the protected file's checksum
  Matched,      // Unprotect: the file matched its checksum file
  Differed,     // Unprotect: it did not, and the user went on
  Unavailable,  // it could not be computed ("crccheck not got able")
  Cancelled,    // Protect: its computation was cancelled; no checksum file was written
};

struct Outcome {
  Result result;
  ChecksumResult checksum = ChecksumResult::None;

  bool operator==(const Outcome&) const = default;
};

enum class Command { Protect, Unprotect };

// The message that the window shows when a command ends so, word for word; nothing for the
// ends that the window passes over in silence.
std::optional<std::string_view> ClosingMessage(Command command, Result result);

}  // namespace kestrune
