#include "UnprotectCommand.h"

#include "CRC.h"
#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "FileSystem.h"
#include "InputChecks.h"
#include "LastFileCrc.h"
#include "Messages.h"
#include "PassNumber.h"
#include "UnprotectFile.h"

namespace kestrune {
namespace {

bool Confirmed(CommandWindow& window, std::string_view question) {
  return window.AskQuestion(std::string(question)) == Answer::Yes;
}

// False when the user does not want to go on with a file that differs from its record.
bool ChecksumAccepted(CommandWindow& window, const std::string& path) {
  const std::string checksum_file = ChecksumFileName(path);
  if (!FileExists(checksum_file)) {
    return true;
  }
  window.SetChecksumItems(LoadLines(checksum_file));
  if (!GetFileCrc32(path, LastFileCrc)) {
    window.ShowMessage(std::string(messages::ChecksumUnavailable));
    return true;
  }
  window.SetChecksumBoxText(ChecksumText(LastFileCrc));
  return RecordsChecksum(window.ChecksumItems(), window.ChecksumBoxText()) ||
         Confirmed(window, messages::ChecksumMismatch);
}

}  // namespace

void Unprotect(CommandWindow& window) {
  const auto pass_number = RunInputChecks(window);
  if (!pass_number) {
    return;
  }
  const std::string path = window.PathText();
  if (!ChecksumAccepted(window, path)) {
    return;
  }
  const UnprotectOutcome outcome = UnprotectFile(
      path, ProtectKeyOf(*pass_number),
      [&window] { return Confirmed(window, messages::ConfirmUnprotect); },
      [&window] { window.SetCaption(std::string(captions::Unprotecting)); });
  switch (outcome) {
    case UnprotectOutcome::TooSmall:
      window.ShowMessage(std::string(messages::FileTooSmall));
      return;
    case UnprotectOutcome::NotProtected:
      window.ShowMessage(std::string(messages::NotProtected));
      return;
    case UnprotectOutcome::Declined:
      return;
    case UnprotectOutcome::Unprotected:
      break;
  }
  const std::string checksum_file = ChecksumFileName(path);
  if (FileExists(checksum_file)) {
    RemoveFileIfPossible(checksum_file);
  }
  window.SetCaption(std::string(captions::Unprotected));
  window.ShowMessage(std::string(messages::UnprotectDone));
}

}  // namespace kestrune
