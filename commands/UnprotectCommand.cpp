#include "UnprotectCommand.h"

#include "ChecksumComparison.h"
#include "ChecksumFile.h"
#include "ChecksumFileBelongs.h"
#include "ChecksumRecord.h"
#include "CommandEnd.h"
#include "Errors.h"
#include "FileSystem.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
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
                                  ChecksumResult compared) {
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
    if (ChecksumFileBelongsTo(path, FileKind::Released)) {
      RemoveFileIfPossible(ChecksumFileName(path));
      return compared;
    }
    left_alone = ChecksumResult::FileReplaced;
  }
  if (left_alone != compared) {
    SayNote(interaction, left_alone, path);
  }
  return left_alone;
}

Result ResultOf(UnprotectOutcome changed) {
  switch (changed) {
    case UnprotectOutcome::TooSmall:
      return Result::TooSmall;
    case UnprotectOutcome::NotProtected:
      return Result::NotProtected;
    case UnprotectOutcome::Declined:
      return Result::Declined;
    case UnprotectOutcome::Stopped:
      return Result::Stopped;
    case UnprotectOutcome::Unprotected:
      break;
  }
  return Result::Done;
}

}  // namespace

Outcome Unprotect(const UnprotectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Unprotect, {input.result, {}, input.error});
  }
  Outcome outcome = CheckAgainstChecksumFile(interaction, request.path);
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Unprotect, outcome);
  }
  outcome.result = ResultOf(UnprotectFile(
      request.path, ProtectKeyOf(*input.pass_number),
      [&] { return Confirmed(interaction, messages::ConfirmUnprotect); },
      [&] {
        if (!interaction.MayBeginChange()) {
          return false;
        }
        interaction.ReportStatus(std::string(captions::Unprotecting));
        return true;
      }));
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Unprotect, outcome);
  }
  outcome.checksum = RemoveChecksumFile(interaction, request.path, outcome.checksum);
  interaction.ReportStatus(std::string(captions::Unprotected));
  return EndWith(interaction, Command::Unprotect, outcome);
}

}  // namespace kestrune
