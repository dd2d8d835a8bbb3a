#include "Status.h"

#include <cstdint>

#include "CRC.h"
#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "EscapedName.h"
#include "FileState.h"
#include "FileSystem.h"
#include "Output.h"
#include "ProgressLine.h"
#include "Terminal.h"

namespace kestrune::cli {
namespace {

std::string KindText(const FileState& state) {
  switch (state.kind) {
    case FileKind::Protected:
      return "protected";
    case FileKind::Released:
      return "released";
    case FileKind::NotProtected:
      return "not protected";
    case FileKind::TooSmall:
      return "smaller than 2055 bytes";
    case FileKind::NotRegular:
      return "not a regular file";
    case FileKind::Unreadable:
      break;
  }
  return "cannot be read (" + SystemErrorText(state.error) + ")";
}

// The comparison that unprotect would make, when there is a checksum file, its progress drawn
// as unprotect draws it.
std::string ChecksumText(const std::string& path, Interrupts& interrupts) {
  const std::string checksum_file = ChecksumFileName(path);
  if (!FileExists(checksum_file)) {
    return {};
  }
  std::uint32_t crc = 0;
  try {
    ProgressLine progress(StandardErrorIsTerminal());
    const auto draw = [&](std::int64_t done, std::int64_t total) {
      progress.Draw(EscapedName(path), done, total);
      return !interrupts.Arrived();
    };
    if (ComputeFileCrc32(path, crc, draw) == FileCrcStatus::Done) {
      return RecordsChecksum(LoadLines(checksum_file), kestrune::ChecksumText(crc))
                 ? ", checksum matches"
                 : ", checksum differs";
    }
  } catch (const std::exception&) {
    // the checksum file cannot be read either
  }
  return ", checksum cannot be computed";
}

}  // namespace

StatusRun RunStatus(const std::vector<std::string>& files, Interrupts& interrupts) {
  StatusRun run;
  for (const std::string& file : files) {
    if (interrupts.Arrived()) {
      break;
    }
    const FileState state = ReadFileState(file);
    const bool readable = state.kind != FileKind::Unreadable;
    run.all_read = run.all_read && readable;
    const std::string checksum =
        readable && state.kind != FileKind::NotRegular ? ChecksumText(file, interrupts) : "";
    if (interrupts.Arrived()) {
      break;  // the checksum was cut short: its line would not be true
    }
    if (!WriteOut(EscapedName(file) + ": " + KindText(state) + checksum + "\n")) {
      interrupts.Raise();
      break;
    }
    ++run.shown;
  }
  return run;
}

}  // namespace kestrune::cli
