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
    case Result::WrongPass:
      return messages::WrongPass;
    case Result::NoSuchFile:
    case Result::NotRegularFile:
    case Result::Unreachable:
    case Result::EmptyPass:
    case Result::PassNotDigits:
    case Result::ChecksumDeclined:
    case Result::Declined:
    case Result::Cancelled:
    case Result::Stopped:
      break;
  }
  return std::nullopt;
}

std::string ChecksumNote(Command command, ChecksumResult checksum, const std::string& shown,
                         const std::error_code& why) {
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
    case ChecksumResult::NotRegular:
      return std::string(notes::ChecksumNotRecorded) + checksum_file +
             std::string(notes::IsNotARegularFile);
    case ChecksumResult::ChangedMeanwhile:
      if (command == Command::Protect) {
        return std::string(notes::ChecksumNotRecorded) + checksum_file +
               std::string(notes::WasChangedMeanwhile);
      }
      return checksum_file + std::string(notes::LeftAlone) + std::string(notes::ChangedMeanwhile);
    case ChecksumResult::NotRemoved:
      return checksum_file + std::string(notes::CouldNotBeRemoved) + ErrorReason(why);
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
