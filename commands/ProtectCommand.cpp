#include "ProtectCommand.h"

#include "CRC.h"
#include "ChecksumFile.h"
#include "InputChecks.h"
#include "LastFileCrc.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"

namespace kestrune {
namespace {

void RecordChecksum(CommandWindow& window, const std::string& path) {
  if (!GetFileCrc32(path, LastFileCrc)) {
    window.ShowMessage(std::string(messages::ChecksumUnavailable));
    return;
  }
  window.SetChecksumBoxText(ChecksumText(LastFileCrc));
  window.AddChecksumItem(window.ChecksumBoxText());
  SaveLines(ChecksumFileName(path), window.ChecksumItems());
}

}  // namespace

void Protect(CommandWindow& window) {
  const auto pass_number = RunInputChecks(window);
  if (!pass_number) {
    return;
  }
  const std::string path = window.PathText();
  const ProtectOutcome outcome = ProtectFile(path, ProtectKeyOf(*pass_number), [&window] {
    window.SetCaption(std::string(captions::Protecting));
  });
  switch (outcome) {
    case ProtectOutcome::TooSmall:
      window.ShowMessage(std::string(messages::FileTooSmall));
      return;
    case ProtectOutcome::AlreadyProtected:
      window.ShowMessage(std::string(messages::AlreadyProtected));
      return;
    case ProtectOutcome::Protected:
      break;
  }
  if (window.CrcCheckingTicked()) {
    RecordChecksum(window, path);
  }
  window.SetCaption(std::string(captions::Protected));
  window.ShowMessage(std::string(messages::ProtectDone));
}

}  // namespace kestrune
