#include "Status.h"

#include "ChecksumFilesAmong.h"
#include "EscapedName.h"
#include "FileRun.h"
#include "Output.h"
#include "ProgressLine.h"
#include "StatusCommand.h"
#include "Terminal.h"
#include "TerminalInteraction.h"
#include "Texts.h"

namespace kestrune::cli {
namespace {

std::string KindText(const FileState& state) {
  switch (state.kind) {
    case FileKind::Protected:
      return std::string(texts::StatusProtected);
    case FileKind::Released:
      return std::string(texts::StatusReleased);
    case FileKind::NotProtected:
      return std::string(texts::StatusNotProtected);
    case FileKind::TooSmall:
      return std::string(texts::StatusSmallerThan) + std::to_string(MinFileSize) +
             std::string(texts::StatusBytes);
    case FileKind::NotRegular:
      return std::string(texts::NotRegularFile);
    case FileKind::Unreadable:
      break;
  }
  return std::string(texts::StatusCannotBeRead) + " (" + SystemErrorText(state.error) + ")";
}

std::string ChecksumClause(ChecksumResult checksum, const std::string& shown) {
  switch (checksum) {
    case ChecksumResult::None:
      return {};
    case ChecksumResult::Matched:
      return ", " + std::string(texts::StatusChecksumMatches);
    case ChecksumResult::Differed:
      return ", " + std::string(texts::StatusChecksumDiffers);
    case ChecksumResult::Unavailable:
    case ChecksumResult::Cancelled:
      return ", " + std::string(texts::StatusChecksumNotComputed);
    default:
      break;
  }
  return ", " + ChecksumNote(Command::Unprotect, checksum, shown).Text();
}

// Status asks nothing: only the checksum's progress is drawn, as unprotect draws it, and an
// interrupt cuts the checksum short.
FileReport StatusOf(const std::string& file, Interrupts& interrupts) {
  const std::string shown = EscapedName(file);
  TerminalInteraction interaction(nullptr, interrupts, false, StandardErrorIsTerminal());
  interaction.SetFile(shown);
  const StatusOutcome outcome = Status({file}, interaction);
  const std::string pending = outcome.pending ? ", " + PendingText(*outcome.pending).Text() : "";
  return {outcome.state.kind != FileKind::Unreadable,
          shown + ": " + KindText(outcome.state) + ChecksumClause(outcome.checksum, shown) +
              pending + "\n",
          {}};
}

}  // namespace

StatusRun RunStatus(const std::vector<std::string>& files, Interrupts& interrupts) {
  StatusRun run;
  const ChecksumFilesAmong checksum_files(files);
  for (const std::string& file : files) {
    if (interrupts.Arrived()) {
      break;
    }
    const std::string* checksummed = checksum_files.FileOf(file);
    const FileReport report =
        checksummed ? FileReport{true,
                                 EscapedName(file) + ": " + ChecksumFileOfText(*checksummed) + "\n",
                                 {}}
                    : Guarded(file, [&] { return StatusOf(file, interrupts); });
    if (interrupts.Arrived()) {
      break;  // the checksum was cut short: its line would not be true
    }
    run.all_read = run.all_read && report.done;
    if (!report.out.empty() && !WriteOut(report.out)) {
      interrupts.Raise();
      break;
    }
    if (!report.err.empty()) {
      WriteErr(report.err);
    }
    ++run.shown;
  }
  return run;
}

}  // namespace kestrune::cli
