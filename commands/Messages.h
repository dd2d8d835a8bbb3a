// What the commands say to the user. These texts are the program's own, odd spelling
// included: users and their scripts know them as they are, so none may be corrected. They are
// the English sources of the window's translations (KESTRUNE_TEXT, Wording.h), which the window
// looks up by the very text it is given.
#pragma once

#include <string_view>

#include "Wording.h"

namespace kestrune::messages {

inline constexpr std::string_view PassOutOfRange =
    KESTRUNE_TEXT("Kestrune", "sorry,rangle over 9223372036854775807,reset pass");
inline constexpr std::string_view FileTooSmall =
    KESTRUNE_TEXT("Kestrune", "sorry,file is smaller 2055 unsupported");
inline constexpr std::string_view AlreadyProtected =
    KESTRUNE_TEXT("Kestrune", "hi,your file is already protect");
inline constexpr std::string_view NotProtected =
    KESTRUNE_TEXT("Kestrune", "hi,your file is possible not protect by me");
inline constexpr std::string_view ChecksumUnavailable =
    KESTRUNE_TEXT("Kestrune", "crccheck not got able");
inline constexpr std::string_view ChecksumMismatch =
    KESTRUNE_TEXT("Kestrune", "file crc seems not correctly,let me continue");
inline constexpr std::string_view ConfirmUnprotect = KESTRUNE_TEXT(
    "Kestrune", "do you realy want to unprotect this.see the code your enter is 100% correctly");
// Not one of the window's first messages: Kestrune's own, refusing a pass that the checksum
// file's check says is wrong.
inline constexpr std::string_view WrongPass = KESTRUNE_TEXT(
    "Kestrune", "the pass is not the one this file was protected with; nothing was written");
inline constexpr std::string_view ProtectDone =
    KESTRUNE_TEXT("Kestrune", "encrypt done,good luck today");
inline constexpr std::string_view UnprotectDone = KESTRUNE_TEXT(
    "Kestrune", "decrypt done,don't forgot when don't want to use the file.use me protect it");

}  // namespace kestrune::messages

namespace kestrune::captions {

inline constexpr std::string_view Protecting =
    KESTRUNE_TEXT("Kestrune", "please wait protect runtimes");
inline constexpr std::string_view Protected = KESTRUNE_TEXT("Kestrune", "encrypt ok");
inline constexpr std::string_view Unprotecting =
    KESTRUNE_TEXT("Kestrune", "please wait unprotect runtimes");
inline constexpr std::string_view Unprotected = KESTRUNE_TEXT("Kestrune", "decrypt ok");

}  // namespace kestrune::captions

// What the commands tell of the checksum file where the messages above have no words: plain
// English, made by ChecksumNote (Outcome.h) for the window and for kestrune-cli alike. %1 is the
// checksum file's name.
namespace kestrune::notes {

inline constexpr const char* LeftAloneNotKestrunes =
    KESTRUNE_TEXT("Kestrune", "%1 left alone: not written by Kestrune");
inline constexpr const char* NotRecordedNotKestrunes =
    KESTRUNE_TEXT("Kestrune", "checksum not recorded: %1 was not written by Kestrune");
inline constexpr const char* TooLargeForChecksum =
    KESTRUNE_TEXT("Kestrune", "no checksum: the file is 2 GiB or larger");
inline constexpr const char* LeftAloneFileReplaced =
    KESTRUNE_TEXT("Kestrune", "%1 left alone: the path names another file by now");
inline constexpr const char* NotRecordedNotRegular =
    KESTRUNE_TEXT("Kestrune", "checksum not recorded: %1 is not a regular file");
inline constexpr const char* NotRecordedChangedMeanwhile = KESTRUNE_TEXT(
    "Kestrune", "checksum not recorded: %1 was made or changed by another program meanwhile");
inline constexpr const char* LeftAloneChangedMeanwhile =
    KESTRUNE_TEXT("Kestrune", "%1 left alone: another program changed it meanwhile");
inline constexpr const char* CouldNotBeRemoved =
    KESTRUNE_TEXT("Kestrune", "%1 could not be removed: %2");

}  // namespace kestrune::notes

// What is told of a change cut short by a crash, a power cut or a kill: the window shows each
// as a message, kestrune-cli in the file's line; "protect" or "unprotect" goes in between.
namespace kestrune::cut_short {

inline constexpr const char* ProtectCompleted =
    KESTRUNE_TEXT("Kestrune", "a protect cut short (crash, power cut or kill) has been completed");
inline constexpr const char* UnprotectCompleted = KESTRUNE_TEXT(
    "Kestrune", "an unprotect cut short (crash, power cut or kill) has been completed");
inline constexpr const char* ProtectCannotBeCompleted =
    KESTRUNE_TEXT("Kestrune",
                  "a protect cut short (crash, power cut or kill) cannot be completed: another "
                  "program has changed the file since; restore it from a copy");
inline constexpr const char* UnprotectCannotBeCompleted =
    KESTRUNE_TEXT("Kestrune",
                  "an unprotect cut short (crash, power cut or kill) cannot be completed: another "
                  "program has changed the file since; restore it from a copy");
inline constexpr const char* ProtectPending = KESTRUNE_TEXT(
    "Kestrune", "an interrupted protect is pending; the next protect or unprotect completes it");
inline constexpr const char* UnprotectPending = KESTRUNE_TEXT(
    "Kestrune", "an interrupted unprotect is pending; the next protect or unprotect completes it");
inline constexpr std::string_view NoCrashRecord =
    KESTRUNE_TEXT("Kestrune", "no crash record could be written");
// The window's question when it starts, the files' lines in between.
inline constexpr std::string_view PendingQuestionHead =
    KESTRUNE_TEXT("Kestrune", "A change of these files was cut short (crash, power cut or kill):");
inline constexpr std::string_view PendingQuestionTail =
    KESTRUNE_TEXT("Kestrune", "Complete them now?");

}  // namespace kestrune::cut_short
