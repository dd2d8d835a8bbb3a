/*
 * Reads the file's state first, since that decides whether its checksum file is compared at all.
 * For an unreadable or non-regular path the checksum result stays None.
 */
#include "StatusCommand.h"

#include "ChecksumComparison.h"
#include "ChecksumFile.h"
#include "CutShortChange.h"

namespace kestrune {

StatusOutcome Status(const StatusRequest& request, Interaction& interaction) {
  StatusOutcome outcome{ReadFileState(request.path)};
  outcome.pending = PendingCutShortChange(request.path);
  if (outcome.state.kind != FileKind::Unreadable && outcome.state.kind != FileKind::NotRegular) {
    RemoveLeftTemporaries(ChecksumFileName(request.path));
    outcome.checksum = CompareWithChecksumFile(request.path, interaction);
  }
  return outcome;
}

}  // namespace kestrune
