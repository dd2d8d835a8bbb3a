#include "Outcome.h"

#include "Layout.h"
#include "Messages.h"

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
    case Result::CutShortNotCompletable:
      break;
  }
  return std::nullopt;
}

namespace {

const char* CutShortSource(const CutShort& cut_short) {
  const bool protect = cut_short.command == Command::Protect;
  if (cut_short.fate == CutShortFate::Completed) {
    return protect ? cut_short::ProtectCompleted : cut_short::UnprotectCompleted;
  }
  return protect ? cut_short::ProtectCannotBeCompleted : cut_short::UnprotectCannotBeCompleted;
}

}  // namespace

Wording CutShortText(const CutShort& cut_short) {
  if (!cut_short.Told()) {
    return Wording("");
  }
  return Wording(CutShortSource(cut_short));
}

Wording PendingText(Command command) {
  return Wording(command == Command::Protect ? cut_short::ProtectPending
                                             : cut_short::UnprotectPending);
}

Wording ChecksumNote(Command command, ChecksumResult checksum, const std::string& shown,
                     const std::error_code& why) {
  const std::string checksum_file = shown + std::string(ChecksumFileSuffix);
  switch (checksum) {
    case ChecksumResult::TooLarge:
      return Wording(notes::TooLargeForChecksum);
    case ChecksumResult::NotKestrunes:
      return std::move(Wording(command == Command::Protect ? notes::NotRecordedNotKestrunes
                                                           : notes::LeftAloneNotKestrunes)
                           .With(checksum_file));
    case ChecksumResult::FileReplaced:
      return std::move(Wording(notes::LeftAloneFileReplaced).With(checksum_file));
    case ChecksumResult::NotRegular:
      return std::move(Wording(notes::NotRecordedNotRegular).With(checksum_file));
    case ChecksumResult::ChangedMeanwhile:
      return std::move(Wording(command == Command::Protect ? notes::NotRecordedChangedMeanwhile
                                                           : notes::LeftAloneChangedMeanwhile)
                           .With(checksum_file));
    case ChecksumResult::NotRemoved:
      return std::move(
          Wording(notes::CouldNotBeRemoved).With(checksum_file).WithReason(SystemErrorText(why)));
    case ChecksumResult::None:
    case ChecksumResult::Recorded:
    case ChecksumResult::Matched:
    case ChecksumResult::Differed:
    case ChecksumResult::Unavailable:
    case ChecksumResult::Cancelled:
      break;
  }
  return Wording("");
}

}  // namespace kestrune
