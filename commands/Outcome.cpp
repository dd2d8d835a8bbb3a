#include "Outcome.h"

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
    case Result::NoSuchFile:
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

}  // namespace kestrune
