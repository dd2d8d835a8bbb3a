/*
 * Runs one protect from the typed input to the closing message. The input checks come first, then
 * a change of the file cut short earlier is completed, and only then is the file changed, with a
 * record of the change. The checksum file's step follows the change, and every normal return goes
 * through EndWith.
 */
#include "ProtectCommand.h"

#include "ChecksumStep.h"
#include "CommandEnd.h"
#include "CutShortChange.h"
#include "FileIdentity.h"
#include "HeldChange.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"

namespace kestrune {
namespace {

HeldChange ProtectAtPath(Interaction& interaction, const ProtectRequest& request, ProtectKey key,
                         std::uint32_t& pass_check) {
  // Holds the address of pass_check, not its value: ProtectOpenFile fills it in later, before the
  // first write.
  const RecordPlan plan{RecordedCommand::Protect,
                        request.record_checksum ? ChecksumStepDue::Write : ChecksumStepDue::Nothing,
                        request.record_checksum ? &pass_check : nullptr, request.run};
  return ChangeHeldFile(request.path, plan, [&](Stream& file, ChangeRecorder& recorder) {
    return ProtectOpenFile(
        file, key, [&] { return BeginChange(interaction, captions::Protecting); }, &pass_check,
        &recorder);
  });
}

}  // namespace

Outcome Protect(const ProtectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Protect, {input.result, {}, input.error});
  }
  Outcome outcome{Result::Done};
  outcome.cut_short = CompleteCutShortChange(interaction, request.path, request.run);
  if (outcome.cut_short.fate == CutShortFate::NotCompletable) {
    outcome.result = Result::CutShortNotCompletable;
    return EndWith(interaction, Command::Protect, outcome);
  }
  std::uint32_t pass_check = 0;
  const HeldChange changed =
      ProtectAtPath(interaction, request, ProtectKeyOf(*input.pass_number), pass_check);
  outcome.result = changed.result;
  outcome.no_crash_record = changed.record->StoredNone();
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Protect, outcome);
  }
  if (request.record_checksum) {
    outcome.checksum = RecordChecksum(interaction, request.path, changed.file, pass_check);
  }
  // Comes after the checksum step, so that a crash between the two still leaves the record, if one
  // was stored, to tell what is due.
  changed.record->Remove();
  interaction.ReportStatus(std::string(captions::Protected));
  return EndWith(interaction, Command::Protect, outcome);
}

}  // namespace kestrune
