#include "Outcome.h"

#include "Layout.h"
#include "Messages.h"
#include "PathLookup.h"

namespace kestrune {

std::optional<std::string_view> ClosingMessage(Command command, Result result) {
  switch (result) {
    case Result::Done:
      return command == Command::Protect ? messages::ProtectDone : messages::UnprotectDone;
    case Result::PassOutOfRange:
      return messages::PassOutOfRange;
    case Result::TooSmall:
      return messages::FileTooSmall;
    case Result::AlreadyProtected:
      return messages::AlreadyProtected;
    case Result::NotProtected:
      return messages::NotProtected;
    case Result::NoSuchFile:
    case Result::NotRegularFile:
    case Result::Unreachable:
    case Result::EmptyPass:
    case Result::PassNotDigits:
    case Result::ChecksumDeclined:
    case Result::Declined:
    case Result::Cancelled:
    case Result::Stopped:
    case Result::CutShortNotCompletable:
      break;
  }
  return std::nullopt;
}

namespace {

std::string CommandWord(Command command) {
  return command == Command::Protect ? "protect" : "unprotect";
}

}  // namespace

std::string CutShortText(const CutShort& cut_short) {
  if (cut_short.fate == CutShortFate::None) {
    return {};
  }
  const std::string_view article =
      cut_short.command == Command::Protect ? cut_short::A : cut_short::An;
  return std::string(article) + CommandWord(cut_short.command) +
         std::string(cut_short.fate == CutShortFate::Completed ? cut_short::Completed
                                                               : cut_short::CannotBeCompleted);
}

std::string PendingText(Command command) {
  return std::string(cut_short::Interrupted) + CommandWord(command) +
         std::string(cut_short::Pending);
}

std::string ChecksumNote(Command command, ChecksumResult checksum, const std::string& shown) {
  const std::string checksum_file = shown + std::string(ChecksumFileSuffix);
  switch (checksum) {
    case ChecksumResult::TooLarge:
      return std::string(notes::TooLargeForChecksum);
    case ChecksumResult::NotKestrunes:
      if (command == Command::Protect) {
        return std::string(notes::ChecksumNotRecorded) + checksum_file +
               std::string(notes::WasNotWrittenByKestrune);
      }
      return checksum_file + std::string(notes::LeftAlone) +
             std::string(notes::NotWrittenByKestrune);
    case ChecksumResult::FileReplaced:
      return checksum_file + std::string(notes::LeftAlone) + std::string(notes::FileReplaced);
    case ChecksumResult::None:
    case ChecksumResult::Recorded:
    case ChecksumResult::Matched:
    case ChecksumResult::Differed:
    case ChecksumResult::Unavailable:
    case ChecksumResult::Cancelled:
      break;
  }
  return {};
}

std::string ReasonText(const std::error_code& error) {
  return ErrorReason(error);
}

}  // namespace kestrune
