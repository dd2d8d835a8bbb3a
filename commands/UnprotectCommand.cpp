#include "UnprotectCommand.h"

#include "ChecksumComparison.h"
#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "CommandEnd.h"
#include "CutShortChange.h"
#include "Errors.h"
#include "FileIdentity.h"
#include "HeldChange.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
#include "RecordFolder.h"
#include "UnprotectFile.h"

namespace kestrune {
namespace {

bool Confirmed(Interaction& interaction, std::string_view question) {
  return interaction.AskQuestion(std::string(question)) == Answer::Yes;
}

void SayNote(Interaction& interaction, ChecksumResult checksum, const std::string& path) {
  interaction.ShowNote(ChecksumNote(Command::Unprotect, checksum, path));
}

// Compares the file with its checksum file when there is one. Any Result but Done ends the
// command: the user does not want to go on with a file that differs, or cancelled.
Outcome CheckAgainstChecksumFile(Interaction& interaction, const std::string& path,
                                 std::optional<std::uint32_t>& pass_check) {
  const ChecksumResult checksum = CompareWithChecksumFile(path, interaction, &pass_check);
  switch (checksum) {
    case ChecksumResult::Unavailable:
    case ChecksumResult::TooLarge:
      interaction.ShowMessage(std::string(messages::ChecksumUnavailable));
      break;
    case ChecksumResult::NotKestrunes:
      SayNote(interaction, checksum, path);
      break;
    case ChecksumResult::Cancelled:
      return {Result::Cancelled};
    case ChecksumResult::Differed:
      if (!Confirmed(interaction, messages::ChecksumMismatch)) {
        return {Result::ChecksumDeclined, checksum};
      }
      break;
    default:
      break;
  }
  return {Result::Done, checksum};
}

Outcome NotRemoved(Interaction& interaction, const std::string& path, Outcome outcome,
                   const std::error_code& why) {
  outcome.checksum = ChecksumResult::NotRemoved;
  outcome.checksum_error = why;
  interaction.ShowNote(ChecksumNote(Command::Unprotect, outcome.checksum, path, why));
  return outcome;
}

// Removes the checksum file once the file is unprotected, when it is Kestrune's, still the
// file's, and still the one read; otherwise it is left alone, and that is said unless it was
// said already. One that cannot be removed is said, with the system's reason.
// A checksum file that can no longer be read is left alone, as a failure to remove it would be.
Outcome RemoveChecksumFile(Interaction& interaction, const std::string& path, const FileId& changed,
                           Outcome outcome) {
  ChecksumRecord record;
  try {
    record = ReadChecksumRecord(path);
  } catch (const KestruneError&) {
    return outcome;
  }
  if (record.kind == RecordKind::None || record.kind == RecordKind::NotRegular) {
    return outcome;
  }
  ChecksumResult left_alone = ChecksumResult::NotKestrunes;
  if (record.kind == RecordKind::Kestrunes) {
    if (!StillNames(path, changed)) {
      left_alone = ChecksumResult::FileReplaced;
    } else {
      std::error_code why;
      switch (RemoveLines(ChecksumFileName(path), *record.file, why)) {
        case RemoveResult::Removed:
          return outcome;
        case RemoveResult::NameTaken:
          left_alone = ChecksumResult::ChangedMeanwhile;
          break;
        case RemoveResult::NotRemoved:
          return NotRemoved(interaction, path, outcome, why);
      }
    }
  }
  if (left_alone != outcome.checksum) {
    SayNote(interaction, left_alone, path);
  }
  outcome.checksum = left_alone;
  return outcome;
}

HeldChange UnprotectAtPath(Interaction& interaction, const UnprotectRequest& request,
                           ProtectKey key, std::optional<std::uint32_t> pass_check) {
  const std::string& path = request.path;
  const RecordPlan plan{RecordedCommand::Unprotect, ChecksumStepDue::Remove, nullptr, request.run};
  return ChangeHeldFile(path, plan, [&](Stream& file, ChangeRecorder& recorder) {
    return UnprotectOpenFile(
        file, key, [&] { return Confirmed(interaction, messages::ConfirmUnprotect); },
        [&] { return BeginChange(interaction, captions::Unprotecting); }, pass_check, &recorder);
  });
}

}  // namespace

Outcome Unprotect(const UnprotectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Unprotect, {input.result, {}, input.error});
  }
  const CutShort cut_short = CompleteCutShortChange(interaction, request.path, request.run);
  if (cut_short.fate == CutShortFate::NotCompletable) {
    return EndWith(interaction, Command::Unprotect,
                   {Result::CutShortNotCompletable, {}, {}, cut_short});
  }
  std::optional<std::uint32_t> pass_check;
  Outcome outcome = CheckAgainstChecksumFile(interaction, request.path, pass_check);
  outcome.cut_short = cut_short;
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Unprotect, outcome);
  }
  const HeldChange changed =
      UnprotectAtPath(interaction, request, ProtectKeyOf(*input.pass_number), pass_check);
  outcome.result = changed.result;
  outcome.no_crash_record = changed.record->StoredNone();
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Unprotect, outcome);
  }
  // The checksum file's removal is synced with its folder before the record is removed.
  outcome = RemoveChecksumFile(interaction, request.path, changed.file, outcome);
  changed.record->Remove();
  interaction.ReportStatus(std::string(captions::Unprotected));
  return EndWith(interaction, Command::Unprotect, outcome);
}

}  // namespace kestrune
