#include "Recover.h"

#include "CutShortChange.h"
#include "EscapedName.h"
#include "FileRun.h"
#include "Output.h"
#include "TerminalInteraction.h"
#include "Texts.h"

namespace kestrune::cli {
namespace {

constexpr int kAllDone = 0;
constexpr int kNotAllDone = 1;
constexpr int kMayBeDamaged = 3;

struct Change {
  std::string path;
  std::optional<Command> command;  // none: no record of this file
};

std::vector<Change> ChangesAsked(const Arguments& arguments) {
  std::vector<Change> changes;
  if (arguments.files.empty()) {
    for (const PendingFile& pending : PendingCutShortChanges()) {
      changes.push_back({pending.path, pending.command});
    }
    return changes;
  }
  for (const std::string& file : arguments.files) {
    changes.push_back({file, PendingCutShortChange(file)});
  }
  return changes;
}

FileReport Listed(const Change& change, const std::string& shown) {
  if (!change.command) {
    return {true, shown + ": " + std::string(texts::NothingCutShort) + "\n", {}};
  }
  return {true, shown + ": " + PendingText(*change.command).Text() + "\n", {}};
}

FileReport Completed(const Change& change, const std::string& shown, Interrupts& interrupts) {
  if (!change.command) {
    return {true, shown + ": " + std::string(texts::NothingCutShort) + "\n", {}};
  }
  TerminalInteraction interaction(nullptr, interrupts, false, false);
  interaction.SetFile(shown);
  const CutShort cut_short = CompleteCutShortChange(interaction, change.path);
  switch (cut_short.fate) {
    case CutShortFate::Completed:
      return {true, shown + ": " + CutShortText(cut_short).Text() + "\n", {}};
    case CutShortFate::NotCompletable:
      return {false, shown + ": " + CutShortText(cut_short).Text() + "\n", {}, true};
    case CutShortFate::FoundDone:  // the change recover was asked to complete is complete
      return {
          true,
          shown + ": " + CutShortText({CutShortFate::Completed, cut_short.command}).Text() + "\n",
          {}};
    case CutShortFate::None:
      break;
  }
  return {false, shown + ": " + std::string(texts::NoLongerThere) + "\n", {}};
}

}  // namespace

int RunRecover(const Arguments& arguments, Interrupts& interrupts) {
  int status = kAllDone;
  for (const Change& change : ChangesAsked(arguments)) {
    if (interrupts.Arrived()) {
      break;
    }
    const std::string shown = EscapedName(change.path);
    const FileReport report = Guarded(change.path, [&] {
      return arguments.list ? Listed(change, shown) : Completed(change, shown, interrupts);
    });
    if (!report.out.empty() && !WriteOut(report.out)) {
      break;
    }
    if (!report.err.empty()) {
      WriteErr(report.err);
    }
    if (report.may_be_damaged) {
      status = kMayBeDamaged;
    } else if (!report.done && status == kAllDone) {
      status = kNotAllDone;
    }
  }
  if (!arguments.list) {
    RemoveTornRecordsInStateFolder();
  }
  return status;
}

}  // namespace kestrune::cli
