/*
 * Runs the CRC through the interaction's RunChecksum and reads the results that the lambda left in
 * locals, which needs RunChecksum to return only after the computation has ended.
 */
#include "ChecksumWithProgress.h"

#include "LastFileCrc.h"

namespace kestrune {

FileChecksum ChecksumOfFile(const std::string& path, Interaction& interaction) {
  std::uint32_t crc = 0;
  bool reported = false;
  FileCrcStatus status = FileCrcStatus::Failed;
  interaction.RunChecksum([&] {
    status = ComputeFileCrc32(path, crc, [&](std::int64_t done, std::int64_t total) {
      reported = true;
      return interaction.ChecksumProgress(path, done, total);
    });
  });
  // A computation that never reported progress gets no ChecksumEnded.
  if (reported) {
    interaction.ChecksumEnded();
  }
  if (status != FileCrcStatus::Done) {
    return {status};
  }
  LastFileCrc = crc;
  return {FileCrcStatus::Done, crc};
}

}  // namespace kestrune
