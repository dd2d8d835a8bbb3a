#include "ProtectCommand.h"

#include "ChecksumFile.h"
#include "CommandEnd.h"
#include "FileChecksum.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"

namespace kestrune {
namespace {

ChecksumResult RecordChecksum(Interaction& interaction, const std::string& path) {
  const FileChecksum checksum = ChecksumOfFile(path, interaction);
  if (checksum.status != ChecksumStatus::Done) {
    interaction.ShowMessage(std::string(messages::ChecksumUnavailable));
    return checksum.status == ChecksumStatus::Cancelled ? ChecksumResult::Cancelled
                                                        : ChecksumResult::Unavailable;
  }
  const std::string text = ChecksumText(checksum.crc);
  interaction.ShowChecksum(text);
  interaction.ShowChecksumLines({text});
  SaveLines(ChecksumFileName(path), {text});
  return ChecksumResult::Recorded;
}

Result ResultOf(ProtectOutcome changed) {
  switch (changed) {
    case ProtectOutcome::TooSmall:
      return Result::TooSmall;
    case ProtectOutcome::AlreadyProtected:
      return Result::AlreadyProtected;
    case ProtectOutcome::Stopped:
      return Result::Stopped;
    case ProtectOutcome::Protected:
      break;
  }
  return Result::Done;
}

}  // namespace

Outcome Protect(const ProtectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Protect, {input.result});
  }
  const ProtectOutcome changed = ProtectFile(request.path, ProtectKeyOf(*input.pass_number), [&] {
    if (!interaction.MayBeginChange()) {
      return false;
    }
    interaction.ReportStatus(std::string(captions::Protecting));
    return true;
  });
  Outcome outcome{ResultOf(changed)};
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Protect, outcome);
  }
  if (request.record_checksum) {
    outcome.checksum = RecordChecksum(interaction, request.path);
  }
  interaction.ReportStatus(std::string(captions::Protected));
  return EndWith(interaction, Command::Protect, outcome);
}

}  // namespace kestrune
