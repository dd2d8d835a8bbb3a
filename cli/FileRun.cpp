#include "FileRun.h"

#include "Errors.h"
#include "EscapedName.h"
#include "FileState.h"
#include "Messages.h"
#include "ProtectCommand.h"
#include "TerminalInteraction.h"
#include "Texts.h"
#include "UnprotectCommand.h"

namespace kestrune::cli {
namespace {

std::string SkipReason(Command command, const Outcome& outcome, const std::string& file,
                       const TerminalInteraction& interaction) {
  switch (outcome.result) {
    case Result::NoSuchFile:
      return std::string(ReadFileState(file).kind == FileKind::NotRegular ? texts::NotRegularFile
                                                                          : texts::NoSuchFile);
    case Result::ChecksumDeclined:
    case Result::Declined:
      return std::string(texts::NotConfirmed) + interaction.UnansweredQuestion();
    case Result::Cancelled:
      return std::string(texts::ChecksumCancelled);
    case Result::Stopped:
      return std::string(texts::StoppedBeforeChange);
    default:
      break;
  }
  const auto message = ClosingMessage(command, outcome.result);
  return message ? std::string(*message) : std::string();
}

std::string DoneText(Command command, const Outcome& outcome) {
  std::string text(command == Command::Protect ? texts::Protected : texts::Unprotected);
  if (outcome.checksum == ChecksumResult::Unavailable) {
    text += " (" + std::string(messages::ChecksumUnavailable) + ")";
  } else if (outcome.checksum == ChecksumResult::Cancelled) {
    text += " (" + std::string(texts::ChecksumCancelled) + ")";
  }
  return text;
}

}  // namespace

FileReport RunOnFile(const FileRunSettings& settings, const std::string& file) {
  const Arguments& arguments = settings.arguments;
  const std::string shown = EscapedName(file);
  TerminalInteraction interaction(settings.terminal, settings.interrupts, arguments.yes,
                                  settings.show_progress);
  interaction.SetFile(shown);
  const Command command = arguments.verb == Verb::Protect ? Command::Protect : Command::Unprotect;
  try {
    const Outcome outcome = command == Command::Protect
                                ? Protect({file, settings.pass, arguments.checksum}, interaction)
                                : Unprotect({file, settings.pass}, interaction);
    if (outcome.result != Result::Done) {
      return {false,
              shown + ": " + std::string(texts::Skipped) +
                  SkipReason(command, outcome, file, interaction) + "\n",
              {}};
    }
    return {true,
            arguments.quiet ? std::string() : shown + ": " + DoneText(command, outcome) + "\n",
            {}};
  } catch (const std::exception& error) {  // the one place the terminal meets failures
    // The report's text may hold the path as well: the whole line is escaped.
    return {false,
            {},
            EscapedName(file + ": " + std::string(texts::Error) + ErrorReportText(error)) + "\n"};
  }
}

}  // namespace kestrune::cli
