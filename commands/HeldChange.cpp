/*
 * Runs the caller's change on a stream opened exclusively, and takes the file's identity from that
 * stream, not from the path.
 */
#include "HeldChange.h"

#include "FileStream.h"

namespace kestrune {

HeldChange ChangeHeldFile(const std::string& path, const std::function<Result(Stream&)>& change) {
  FileStream file = FileStream::OpenExclusive(path);
  // When `change` throws, Close is skipped and the file is left to the stream's destructor.
  const Result result = change(file);
  file.Close();
  return {result, file.Id()};
}

bool BeginChange(Interaction& interaction, std::string_view status) {
  if (!interaction.MayBeginChange()) {
    return false;
  }
  interaction.ReportStatus(std::string(status));
  return true;
}

}  // namespace kestrune
