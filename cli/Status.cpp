#include "Status.h"

#include "EscapedName.h"
#include "FileRun.h"
#include "Layout.h"
#include "Output.h"
#include "ProgressLine.h"
#include "StatusCommand.h"
#include "Terminal.h"
#include "Texts.h"

namespace kestrune::cli {
namespace {

// Status asks nothing and shows no window boxes: only the checksum's progress is drawn, as
// unprotect draws it.
class StatusInteraction final : public Interaction {
 public:
  explicit StatusInteraction(const std::string& shown)
      : shown_(shown), progress_(StandardErrorIsTerminal()) {}

  void ShowMessage(const std::string&) override {}
  Answer AskQuestion(const std::string&) override { return Answer::No; }
  void ReportStatus(const std::string&) override {}
  void ShowChecksum(const std::string&) override {}
  void ShowChecksumLines(const std::vector<std::string>&) override {}
  void AskForAnotherFile() override {}
  bool ChecksumProgress(const std::string&, std::int64_t done, std::int64_t total) override {
    progress_.Draw(shown_, done, total);
    return true;
  }
  void ChecksumEnded() override { progress_.Erase(); }

 private:
  const std::string& shown_;
  ProgressLine progress_;
};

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
  return std::string(texts::StatusCannotBeRead) + " (" + ReasonText(state.error) + ")";
}

std::string ChecksumText(ChecksumResult checksum, const std::string& shown) {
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
  return ", " + ChecksumNote(Command::Unprotect, checksum, shown);
}

FileReport StatusOf(const std::string& file) {
  const std::string shown = EscapedName(file);
  StatusInteraction interaction(shown);
  const StatusOutcome outcome = Status({file}, interaction);
  return {outcome.state.kind != FileKind::Unreadable,
          shown + ": " + KindText(outcome.state) + ChecksumText(outcome.checksum, shown) + "\n",
          {}};
}

}  // namespace

int RunStatus(const std::vector<std::string>& files) {
  bool all_read = true;
  for (const std::string& file : files) {
    const FileReport report = Guarded(file, [&file] { return StatusOf(file); });
    all_read = all_read && report.done;
    if (!report.out.empty()) {
      WriteOut(report.out);
    }
    if (!report.err.empty()) {
      WriteErr(report.err);
    }
  }
  return all_read ? 0 : 1;
}

}  // namespace kestrune::cli
