#include "ProtectCommand.h"

#include "ChecksumStep.h"
#include "CommandEnd.h"
#include "FileIdentity.h"
#include "HeldChange.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"

namespace kestrune {
namespace {

HeldChange ProtectAtPath(Interaction& interaction, const std::string& path, ProtectKey key,
                         std::uint32_t& pass_check) {
  return ChangeHeldFile(path, [&](Stream& file) {
    return ProtectOpenFile(
        file, key, [&] { return BeginChange(interaction, captions::Protecting); }, &pass_check);
  });
}

}  // namespace

Outcome Protect(const ProtectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Protect, {input.result, {}, input.error});
  }
  std::uint32_t pass_check = 0;
  const HeldChange changed =
      ProtectAtPath(interaction, request.path, ProtectKeyOf(*input.pass_number), pass_check);
  Outcome outcome{changed.result};
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Protect, outcome);
  }
  if (request.record_checksum) {
    outcome.checksum = RecordChecksum(interaction, request.path, changed.file, pass_check);
  }
  interaction.ReportStatus(std::string(captions::Protected));
  return EndWith(interaction, Command::Protect, outcome);
}

}  // namespace kestrune
