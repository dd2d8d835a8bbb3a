#include "ChecksumCommand.h"

#include <optional>

#include "ChecksumStep.h"
#include "CommandEnd.h"
#include "CutShortChange.h"
#include "Errors.h"
#include "FileIdentity.h"
#include "FileState.h"
#include "InputChecks.h"

namespace kestrune {
namespace {

// The refusals are Unprotect's: a file that is not protected has nothing to record.
Outcome Refuse(Interaction& interaction, Result result, const CutShort& cut_short) {
  return EndWith(interaction, Command::Unprotect, {result, {}, {}, cut_short});
}

}  // namespace

Outcome RecordChecksumOf(const ChecksumRequest& request, Interaction& interaction) {
  const InputCheck input = RunPathCheck(request.path, interaction);
  if (input.result != Result::Done) {
    return {input.result, {}, input.error};
  }
  const CutShort cut_short = CompleteCutShortChange(interaction, request.path, request.run);
  if (cut_short.fate == CutShortFate::NotCompletable) {
    return {Result::CutShortNotCompletable, {}, {}, cut_short};
  }
  // Taken before the file is read: the checksum file is written only if the path has named
  // this one file all along, not one moved onto the name since.
  const std::optional<FileId> file = IdOfPath(request.path);
  if (!file) {
    return {Result::NoSuchFile};  // gone since it was looked up
  }
  const FileState state = ReadFileState(request.path);
  switch (state.kind) {
    case FileKind::Protected:
      break;
    case FileKind::Released:
    case FileKind::NotProtected:
      return Refuse(interaction, Result::NotProtected, cut_short);
    case FileKind::TooSmall:
      return Refuse(interaction, Result::TooSmall, cut_short);
    case FileKind::NotRegular:
      return {Result::NotRegularFile};
    case FileKind::Unreadable:
      throw FileOpenError(request.path, state.error);
  }
  return {Result::Done, RecordChecksum(interaction, request.path, *file), {}, cut_short};
}

}  // namespace kestrune
