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
#include "PathLookup.h"
#include "RecordFolder.h"
#include "UnprotectFile.h"

namespace kestrune {
namespace {

bool Confirmed(Interaction& interaction, std::string_view question) {
  return interaction.AskQuestion(std::string(question)) == Answer::Yes;
}

void SayNote(Interaction& interaction, ChecksumResult checksum, const std::string& path) {
  interaction.ShowMessage(ChecksumNote(Command::Unprotect, checksum, path));
}

// Compares the file with its checksum file when there is one. Any Result but Done ends the
// command: the user does not want to go on with a file that differs, or cancelled.
Outcome CheckAgainstChecksumFile(Interaction& interaction, const std::string& path) {
  const ChecksumResult checksum = CompareWithChecksumFile(path, interaction);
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

// Removes the checksum file once the file is unprotected, when it is Kestrune's and still the
// file's; otherwise it is left alone, and that is said unless it was said already.
// A checksum file that can no longer be read is left alone, as a failure to remove it would be.
ChecksumResult RemoveChecksumFile(Interaction& interaction, const std::string& path,
                                  const FileIdentity& changed, ChecksumResult compared) {
  RecordKind kind = RecordKind::None;
  try {
    kind = ReadChecksumRecord(path).kind;
  } catch (const KestruneError&) {
    return compared;
  }
  if (kind == RecordKind::None) {
    return compared;
  }
  ChecksumResult left_alone = ChecksumResult::NotKestrunes;
  if (kind == RecordKind::Kestrunes) {
    if (StillNames(path, changed)) {
      RemoveIfPossible(ChecksumFileName(path));
      return compared;
    }
    left_alone = ChecksumResult::FileReplaced;
  }
  if (left_alone != compared) {
    SayNote(interaction, left_alone, path);
  }
  return left_alone;
}

HeldChange UnprotectAtPath(Interaction& interaction, const std::string& path, ProtectKey key) {
  const RecordPlan plan{RecordedCommand::Unprotect, ChecksumStepDue::Remove};
  return ChangeHeldFile(path, plan, [&](Stream& file, ChangeRecorder& recorder) {
    return UnprotectOpenFile(
        file, key, [&] { return Confirmed(interaction, messages::ConfirmUnprotect); },
        [&] { return BeginChange(interaction, captions::Unprotecting); }, &recorder);
  });
}

}  // namespace

Outcome Unprotect(const UnprotectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Unprotect, {input.result, {}, input.error});
  }
  const CutShort cut_short = CompleteCutShortChange(interaction, request.path);
  if (cut_short.fate == CutShortFate::NotCompletable) {
    return EndWith(interaction, Command::Unprotect,
                   {Result::CutShortNotCompletable, {}, {}, cut_short});
  }
  Outcome outcome = CheckAgainstChecksumFile(interaction, request.path);
  outcome.cut_short = cut_short;
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Unprotect, outcome);
  }
  const HeldChange changed =
      UnprotectAtPath(interaction, request.path, ProtectKeyOf(*input.pass_number));
  outcome.result = changed.result;
  outcome.no_crash_record = changed.record->StoredNone();
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Unprotect, outcome);
  }
  const bool had_checksum_file = IdentityOf(ChecksumFileName(request.path)).has_value();
  outcome.checksum = RemoveChecksumFile(interaction, request.path, changed.file, outcome.checksum);
  if (had_checksum_file) {
    SyncFolderOf(request.path);  // the checksum file's removal is on disk before the record's
  }
  changed.record->Remove();
  interaction.ReportStatus(std::string(captions::Unprotected));
  return EndWith(interaction, Command::Unprotect, outcome);
}

}  // namespace kestrune
