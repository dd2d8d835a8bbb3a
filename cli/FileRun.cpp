#include "FileRun.h"

#include "ChecksumCommand.h"
#include "EscapedName.h"
#include "FailureReport.h"
#include "Messages.h"
#include "ProtectCommand.h"
#include "TerminalInteraction.h"
#include "Texts.h"
#include "UnprotectCommand.h"

namespace kestrune::cli {
namespace {

std::string SkipReason(Command command, const Outcome& outcome,
                       const TerminalInteraction& interaction) {
  switch (outcome.result) {
    case Result::NoSuchFile:
      return std::string(texts::NoSuchFile);
    case Result::NotRegularFile:
      return std::string(texts::NotRegularFile);
    case Result::Unreachable:
      return SystemErrorText(outcome.error);
    case Result::ChecksumDeclined:
    case Result::Declined:
      return std::string(texts::NotConfirmed) + interaction.UnansweredQuestion();
    case Result::Cancelled:
      return std::string(texts::ChecksumCancelled);
    case Result::Stopped:
      return std::string(texts::StoppedBeforeChange);
    case Result::CutShortNotCompletable:
      return CutShortText(outcome.cut_short).Text();
    default:
      break;
  }
  const auto message = ClosingMessage(command, outcome.result);
  return message ? std::string(*message) : std::string();
}

// What was found of a change cut short before the command began, ahead of what it did; a
// change that cannot be completed is the whole line.
std::string CutShortAhead(const Outcome& outcome) {
  if (outcome.cut_short.fate != CutShortFate::Completed) {
    return {};
  }
  return CutShortText(outcome.cut_short).Text() + "; ";
}

FileReport Line(bool done, const std::string& text, const Outcome& outcome) {
  return {done, text, {}, outcome.result == Result::CutShortNotCompletable};
}

// What became of the checksum, in brackets after "protected" or "unprotected"; nothing when
// all went as asked.
std::string ChecksumRemark(Command command, const Outcome& outcome, const std::string& shown) {
  switch (outcome.checksum) {
    case ChecksumResult::Unavailable:
      return std::string(messages::ChecksumUnavailable);
    case ChecksumResult::Cancelled:
      return std::string(texts::ChecksumCancelled);
    case ChecksumResult::Differed:  // and the user, or --yes, went on
      return std::string(texts::ChecksumDiffered);
    default:
      break;
  }
  return ChecksumNote(command, outcome.checksum, shown, outcome.checksum_error).Text();
}

// `checksum` has done its file only when the checksum is recorded; anything else skips it,
// in the words that protect --checksum puts in brackets.
FileReport ChecksumReport(const Arguments& arguments, const Outcome& outcome,
                          const TerminalInteraction& interaction, const std::string& shown) {
  if (outcome.result != Result::Done) {
    return Line(false,
                shown + ": " + CutShortAhead(outcome) + std::string(texts::Skipped) +
                    SkipReason(Command::Unprotect, outcome, interaction) + "\n",
                outcome);
  }
  if (outcome.checksum != ChecksumResult::Recorded) {
    return Line(false,
                shown + ": " + CutShortAhead(outcome) + std::string(texts::Skipped) +
                    ChecksumRemark(Command::Protect, outcome, shown) + "\n",
                outcome);
  }
  const bool quiet = arguments.quiet && !outcome.cut_short.Told();
  return Line(
      true,
      quiet ? std::string()
            : shown + ": " + CutShortAhead(outcome) + std::string(texts::ChecksumRecorded) + "\n",
      outcome);
}

std::string DoneText(Command command, const Outcome& outcome, const std::string& shown) {
  std::string text(command == Command::Protect ? texts::Protected : texts::Unprotected);
  std::string remark = ChecksumRemark(command, outcome, shown);
  if (outcome.checksum == ChecksumResult::NotRemoved) {
    text += "; " + remark;  // not a remark on the file: a fault of its own, said as one
    remark.clear();
  }
  if (outcome.no_crash_record) {
    remark += (remark.empty() ? "" : "; ") + std::string(cut_short::NoCrashRecord);
  }
  if (!remark.empty()) {
    text += " (" + remark + ")";
  }
  return text;
}

// The file's error line, on standard error.
FileReport FailureLine(const std::string& file, const FailureReport& failure) {
  // The report's text may hold the path as well: the whole line is escaped.
  return {false,
          {},
          EscapedName(file + ": " + std::string(texts::Error) + failure.text) + "\n",
          failure.may_be_damaged};
}

}  // namespace

FileReport Guarded(const std::string& file, const std::function<FileReport()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {  // the one place the terminal meets failures
    return FailureLine(file, ReportFailure(error));
  } catch (...) {
    // Of no kind the program knows: told as an unexpected failure, which is what it is.
    return FailureLine(file, ReportFailure(std::exception()));
  }
}

FileReport RunOnFile(const FileRunSettings& settings, const std::string& file) {
  const Arguments& arguments = settings.arguments;
  const std::string shown = EscapedName(file);
  TerminalInteraction interaction(settings.terminal, settings.interrupts, arguments.yes,
                                  settings.show_progress);
  interaction.SetFile(shown);
  if (const std::string* checksummed = settings.checksum_files.FileOf(file)) {
    return {false,
            shown + ": " + std::string(texts::Skipped) + ChecksumFileOfText(*checksummed) + "\n",
            {},
            false,
            true};
  }
  if (arguments.verb == Verb::Checksum) {
    return Guarded(file, [&] {
      return ChecksumReport(arguments,
                            RecordChecksumOf({file, settings.records.Run()}, interaction),
                            interaction, shown);
    });
  }
  const Command command = arguments.verb == Verb::Protect ? Command::Protect : Command::Unprotect;
  return Guarded(file, [&]() -> FileReport {
    const Outcome outcome =
        command == Command::Protect
            ? Protect({file, settings.pass, arguments.checksum, settings.records.Run()},
                      interaction)
            : Unprotect({file, settings.pass, settings.records.Run()}, interaction);
    if (outcome.result != Result::Done) {
      return Line(false,
                  shown + ": " + CutShortAhead(outcome) + std::string(texts::Skipped) +
                      SkipReason(command, outcome, interaction) + "\n",
                  outcome);
    }
    const bool quiet = arguments.quiet && !outcome.cut_short.Told() && !outcome.no_crash_record;
    return Line(
        true,
        quiet ? std::string()
              : shown + ": " + CutShortAhead(outcome) + DoneText(command, outcome, shown) + "\n",
        outcome);
  });
}

}  // namespace kestrune::cli
