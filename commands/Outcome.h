// What a command did with one file, so that a front end never has to guess it from the
// interaction. Unexpected failures are not outcomes: they are thrown (KestruneError).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "SystemErrorText.h"  // for the reason an outcome or a file's state carries
#include "Wording.h"

namespace kestrune {

enum class Result {
  Done,                    // protected, or unprotected
  NoSuchFile,              // the path names nothing, a dangling link included
  NotRegularFile,          // the path names a folder, a FIFO, a socket or a device
  Unreachable,             // the path cannot be looked up: Outcome::error tells why
  EmptyPass,               // nothing was typed
  PassNotDigits,           // a character other than 0 to 9
  PassOutOfRange,          // above 9223372036854775807
  TooSmall,                // under 2055 bytes
  AlreadyProtected,        // Protect: the file already ends in "protect"
  NotProtected,            // Unprotect: the file does not end in "protect"
  ChecksumDeclined,        // Unprotect: No to the checksum question
  Declined,                // Unprotect: No to the confirmation
  WrongPass,               // Unprotect: the pass is not the one the checksum file's check records
  Cancelled,               // Unprotect: the comparison with the checksum file was cancelled
  Stopped,                 // the interaction stopped the command before the first write
  CutShortNotCompletable,  // a change cut short earlier cannot be completed: nothing written
};

enum class Command { Protect, Unprotect };

// What the command found of a change of its file cut short by a crash, a power cut or a kill,
// before it began.
enum class CutShortFate {
  None,            // no such change
  Completed,       // it was completed, its checksum file's step included
  NotCompletable,  // another program changed the file since: nothing was written
  FoundDone,       // its change was wholly done but for its record's removal, which went
                   // without a word: nothing to tell
};

struct CutShort {
  CutShortFate fate = CutShortFate::None;
  Command command = Command::Protect;  // the command whose change was cut short

  bool operator==(const CutShort&) const = default;
  // Whether there is something to tell of it: a change completed, or one that cannot be.
  bool Told() const {
    return fate == CutShortFate::Completed || fate == CutShortFate::NotCompletable;
  }
};

// The words for a change cut short (cut_short:: in Messages.h); their text is empty for None.
Wording CutShortText(const CutShort& cut_short);

// "an interrupted protect is pending; the next protect or unprotect completes it"
Wording PendingText(Command command);

enum class ChecksumResult {
  None,              // no checksum was asked for, or no checksum file was there
  Recorded,          // Protect: the checksum file holds the protected file's checksum
  Matched,           // Unprotect, Status: the file matched its checksum file
  Differed,          // Unprotect: it did not, and the user went on; Status: it did not
  Unavailable,       // it could not be computed ("crccheck not got able")
  TooLarge,          // it was not computed: the file is 2 GiB or larger ("crccheck not got able")
  Cancelled,         // its computation was cancelled; Protect: no checksum file was written
  NotKestrunes,      // the checksum file is not one that Kestrune wrote: left alone, not compared
  FileReplaced,      // the path no longer names the file that was changed: checksum file left alone
  NotRegular,        // Protect: something that is no regular file has the checksum file's name
  ChangedMeanwhile,  // another program put its own file at the name meanwhile: left alone
  NotRemoved,        // Unprotect: the checksum file could not be removed (Outcome::checksum_error)
};

struct Outcome {
  Result result;
  ChecksumResult checksum = ChecksumResult::None;
  std::error_code error = {};           // why, when Unreachable
  CutShort cut_short = {};              // a change cut short found first
  bool no_crash_record = false;         // the change was made with no record to outlive a crash
  std::error_code checksum_error = {};  // why, when NotRemoved

  bool operator==(const Outcome&) const = default;
};

// The message (Messages.h) that the window shows when a command ends so; nothing for the ends
// that the window passes over in silence.
std::optional<std::string_view> ClosingMessage(Command command, Result result);

// What the command tells of the checksum file beyond the window's own messages, in plain words
// (notes:: in Messages.h), naming the checksum file after the file as `shown`; its text is empty
// when there is nothing to tell; `why` is the system's reason, for NotRemoved. The window shows
// it as a message, kestrune-cli in the file's line.
Wording ChecksumNote(Command command, ChecksumResult checksum, const std::string& shown,
                     const std::error_code& why = {});

}  // namespace kestrune
