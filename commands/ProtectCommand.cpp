#include "ProtectCommand.h"

#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "ChecksumWithProgress.h"
#include "CommandEnd.h"
#include "Errors.h"
#include "FileIdentity.h"
#include "FileStream.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"

namespace kestrune {
namespace {

ChecksumResult NotComputed(FileCrcStatus status) {
  switch (status) {
    case FileCrcStatus::Cancelled:
      return ChecksumResult::Cancelled;
    case FileCrcStatus::TooLarge:
      return ChecksumResult::TooLarge;
    case FileCrcStatus::Failed:
    case FileCrcStatus::Done:
      break;
  }
  return ChecksumResult::Unavailable;
}

// The file held from its opening to its closing, and which file that was.
struct Changed {
  Result result;
  FileIdentity file;
};

Changed ProtectAtPath(Interaction& interaction, const std::string& path, ProtectKey key) {
  FileStream file = FileStream::OpenExclusive(path);
  const Result result = ProtectOpenFile(file, key, [&] {
    if (!interaction.MayBeginChange()) {
      return false;
    }
    interaction.ReportStatus(std::string(captions::Protecting));
    return true;
  });
  file.Close();
  return {result, file.Id()};
}

// Writes the checksum file unless one is there that Kestrune did not write, or the path no
// longer names the file just protected.
ChecksumResult SaveChecksumFile(Interaction& interaction, const std::string& path,
                                const FileIdentity& changed, const std::string& text) {
  const std::string checksum_file = ChecksumFileName(path);
  ChecksumResult left_alone = ChecksumResult::None;
  if (ReadChecksumRecord(path).kind == RecordKind::NotKestrunes) {
    left_alone = ChecksumResult::NotKestrunes;
  } else if (!StillNames(path, changed)) {
    left_alone = ChecksumResult::FileReplaced;
  }
  if (left_alone != ChecksumResult::None) {
    interaction.ShowMessage(ChecksumNote(Command::Protect, left_alone, path));
    return left_alone;
  }
  interaction.ShowChecksumLines({text});
  SaveLines(checksum_file, {text});
  return ChecksumResult::Recorded;
}

// The file is protected by now: a checksum file that cannot be read or written is reported
// as such, with the protection, so that no report reads as if protecting had failed.
ChecksumResult RecordChecksum(Interaction& interaction, const std::string& path,
                              const FileIdentity& changed) {
  const FileChecksum checksum = ChecksumOfFile(path, interaction);
  if (checksum.status != FileCrcStatus::Done) {
    interaction.ShowMessage(std::string(messages::ChecksumUnavailable));
    return NotComputed(checksum.status);
  }
  const std::string text = ChecksumText(checksum.crc);
  interaction.ShowChecksum(text);
  try {
    return SaveChecksumFile(interaction, path, changed, text);
  } catch (const KestruneError& error) {
    throw ChecksumFileNotWrittenError(path, error);
  }
}

}  // namespace

Outcome Protect(const ProtectRequest& request, Interaction& interaction) {
  const InputCheck input = RunInputChecks(request.path, request.pass, interaction);
  if (!input.pass_number) {
    return EndWith(interaction, Command::Protect, {input.result, {}, input.error});
  }
  const Changed changed =
      ProtectAtPath(interaction, request.path, ProtectKeyOf(*input.pass_number));
  Outcome outcome{changed.result};
  if (outcome.result != Result::Done) {
    return EndWith(interaction, Command::Protect, outcome);
  }
  if (request.record_checksum) {
    outcome.checksum = RecordChecksum(interaction, request.path, changed.file);
  }
  interaction.ReportStatus(std::string(captions::Protected));
  return EndWith(interaction, Command::Protect, outcome);
}

}  // namespace kestrune
