// What the commands say to the user. These texts are the program's own, odd spelling
// included: users and their scripts know them as they are, so none may be corrected.
#pragma once

#include <string_view>

namespace kestrune::messages {

inline constexpr std::string_view PassOutOfRange =
    "sorry,rangle over 9223372036854775807,reset pass";
inline constexpr std::string_view FileTooSmall = "sorry,file is smaller 2055 unsupported";
inline constexpr std::string_view AlreadyProtected = "hi,your file is already protect";
inline constexpr std::string_view NotProtected = "hi,your file is possible not protect by me";
inline constexpr std::string_view ChecksumUnavailable = "crccheck not got able";
inline constexpr std::string_view ChecksumMismatch = "file crc seems not correctly,let me continue";
inline constexpr std::string_view ConfirmUnprotect =
    "do you realy want to unprotect this.see the code your enter is 100% correctly";
inline constexpr std::string_view ProtectDone = "encrypt done,good luck today";
inline constexpr std::string_view UnprotectDone =
    "decrypt done,don't forgot when don't want to use the file.use me protect it";

}  // namespace kestrune::messages

namespace kestrune::captions {

inline constexpr std::string_view Protecting = "please wait protect runtimes";
inline constexpr std::string_view Protected = "encrypt ok";
inline constexpr std::string_view Unprotecting = "please wait unprotect runtimes";
inline constexpr std::string_view Unprotected = "decrypt ok";

}  // namespace kestrune::captions

// What the commands tell of the checksum file where the messages above have no words: plain
// English, composed by ChecksumNote (Outcome.h) for the window and for kestrune-cli alike.
namespace kestrune::notes {

inline constexpr std::string_view LeftAlone = " left alone: ";
inline constexpr std::string_view NotWrittenByKestrune = "not written by Kestrune";
inline constexpr std::string_view ChecksumNotRecorded = "checksum not recorded: ";
inline constexpr std::string_view WasNotWrittenByKestrune = " was not written by Kestrune";
inline constexpr std::string_view TooLargeForChecksum = "no checksum: the file is 2 GiB or larger";
inline constexpr std::string_view FileReplaced = "the path names another file by now";

}  // namespace kestrune::notes

// What is told of a change cut short by a crash, a power cut or a kill: the window shows each
// as a message, kestrune-cli in the file's line; "protect" or "unprotect" goes in between.
namespace kestrune::cut_short {

inline constexpr std::string_view A = "a ";
inline constexpr std::string_view An = "an ";
inline constexpr std::string_view Completed =
    " cut short (crash, power cut or kill) has been completed";
inline constexpr std::string_view CannotBeCompleted =
    " cut short (crash, power cut or kill) cannot be completed: another program has changed "
    "the file since; restore it from a copy";
inline constexpr std::string_view Interrupted = "an interrupted ";
inline constexpr std::string_view Pending =
    " is pending; the next protect or unprotect completes it";
inline constexpr std::string_view NoCrashRecord = "no crash record could be written";
// The window's question when it starts, the files' lines in between.
inline constexpr std::string_view PendingQuestionHead =
    "A change of these files was cut short (crash, power cut or kill):";
inline constexpr std::string_view PendingQuestionTail = "Complete them now?";

}  // namespace kestrune::cut_short
