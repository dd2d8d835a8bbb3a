/*
 * Computes a file's CRC inside the interaction's RunChecksum and maps the CRC routine's status to
 * the one returned. The lambda writes to locals by reference, so they are read only after
 * RunChecksum returns.
 */
#include "FileChecksum.h"

#include "CRC.h"
#include "LastFileCrc.h"

namespace kestrune {
namespace {

ChecksumStatus StatusOf(FileCrcStatus status) {
  switch (status) {
    case FileCrcStatus::Done:
      return ChecksumStatus::Done;
    case FileCrcStatus::Cancelled:
      return ChecksumStatus::Cancelled;
    case FileCrcStatus::Failed:
      break;
  }
  return ChecksumStatus::Failed;
}

}  // namespace

FileChecksum ChecksumOfFile(const std::string& path, Interaction& interaction) {
  std::uint32_t crc = 0;
  bool reported = false;
  // Stays Failed if the computation is never run.
  FileCrcStatus status = FileCrcStatus::Failed;
  interaction.RunChecksum([&] {
    status = ComputeFileCrc32(path, crc, [&](std::int64_t done, std::int64_t total) {
      reported = true;
      return interaction.ChecksumProgress(path, done, total);
    });
  });
  if (reported) {
    interaction.ChecksumEnded();
  }
  // Returning here leaves LastFileCrc at its former value.
  if (status != FileCrcStatus::Done) {
    return {StatusOf(status)};
  }
  LastFileCrc = crc;
  return {ChecksumStatus::Done, crc};
}

}  // namespace kestrune
