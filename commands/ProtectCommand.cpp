#include "ProtectCommand.h"

#include "ChangeStart.h"
#include "ChecksumStep.h"
#include "CommandEnd.h"
#include "FileIdentity.h"
#include "FileStream.h"
#include "InputChecks.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"

namespace kestrune {
namespace {

// The file held from its opening to its closing, and which file that was.
struct Changed {
  Result result;
  FileIdentity file;
};

Changed ProtectAtPath(Interaction& interaction, const std::string& path, ProtectKey key) {
  FileStream file = FileStream::OpenExclusive(path);
  const Result result =
      ProtectOpenFile(file, key, [&] { return BeginChange(interaction, captions::Protecting); });
  file.Close();
  return {result, file.Id()};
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
