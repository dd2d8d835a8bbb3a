#include "UnprotectCommand.h"

#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "CommandEnd.h"
#include "FileChecksum.h"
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

// Compares the file with its checksum file when there is one. Any Result but Done ends the
// command: the user does not want to go on with a file that differs, or cancelled.
Outcome CompareWithChecksumFile(Interaction& interaction, const std::string& path) {
  const std::string checksum_file = ChecksumFileName(path);
  if (!FileExists(checksum_file)) {
    return {Result::Done};
  }
  const std::vector<std::string> lines = LoadLines(checksum_file);
  interaction.ShowChecksumLines(lines);
  const FileChecksum checksum = ChecksumOfFile(path, interaction);
  switch (checksum.status) {
    case ChecksumStatus::Failed:
      interaction.ShowMessage(std::string(messages::ChecksumUnavailable));
      return {Result::Done, ChecksumResult::Unavailable};
    case ChecksumStatus::Cancelled:
      return {Result::Cancelled};
    case ChecksumStatus::Done:
      break;
  }
  const std::string text = ChecksumText(checksum.crc);
  interaction.ShowChecksum(text);
  if (RecordsChecksum(lines, text)) {
    return {Result::Done, ChecksumResult::Matched};
  }
  if (!Confirmed(interaction, messages::ChecksumMismatch)) {
    return {Result::ChecksumDeclined, ChecksumResult::Differed};
  }
  return {Result::Done, ChecksumResult::Differed};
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
    return EndWith(interaction, Command::Unprotect, {input.result});
  }
  Outcome outcome = CompareWithChecksumFile(interaction, request.path);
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
  const std::string checksum_file = ChecksumFileName(request.path);
  if (FileExists(checksum_file)) {
    RemoveFileIfPossible(checksum_file);
  }
  interaction.ReportStatus(std::string(captions::Unprotected));
  return EndWith(interaction, Command::Unprotect, outcome);
}

}  // namespace kestrune
