#include "Run.h"

#include <optional>

#include "Arguments.h"
#include "Batch.h"
#include "FailureReport.h"
#include "Help.h"
#include "LineFromDescriptor.h"
#include "Outcome.h"
#include "Output.h"
#include "PassNumber.h"
#include "ReadableDescriptor.h"
#include "Recover.h"
#include "Status.h"
#include "Texts.h"

namespace kestrune::cli {
namespace {

constexpr int kAllDone = 0;
constexpr int kNotAllDone = 1;
constexpr int kUsage = 2;
constexpr int kMayBeDamaged = 3;
constexpr int kInterrupted = 130;
// The characters that the window's pass box takes.
constexpr std::size_t kLongestPass = 19;

int Fail(std::string_view text, int status) {
  WriteErr(std::string(texts::Program) + ": " + std::string(text) + "\n");
  return status;
}

int PrintHelp(const Arguments& arguments) {
  WriteOut(arguments.version && !arguments.help ? std::string(texts::Version) + "\n"
                                                : HelpText(arguments.verb));
  return kAllDone;
}

// The pass from the descriptor given, or twice from the terminal without echo; or the exit
// status with which the run ends.
struct PassRead {
  std::optional<std::string> pass;
  int status = kUsage;
};

// A line read from the terminal, as a line from a descriptor would have been.
LineRead TypedLine(const std::optional<std::string>& typed) {
  if (!typed) {
    return {};
  }
  return {typed->size() > kLongestPassLine ? LineStatus::TooLong : LineStatus::Read, *typed};
}

// The pass in a line, or the status with which the run ends.
PassRead PassOf(const LineRead& read) {
  switch (read.status) {
    case LineStatus::Read:
      return {PassInLine(read.line)};
    case LineStatus::TooLong:
      return {std::nullopt, Fail(texts::PassTooLong, kUsage)};
    case LineStatus::Unreadable:
      break;
  }
  return {std::nullopt, Fail(texts::PassUnreadable, kUsage)};
}

PassRead ReadPass(const Arguments& arguments, Terminal* terminal, Interrupts& interrupts) {
  if (arguments.pass_fd) {
    const LineRead line = ReadLineFrom(*arguments.pass_fd, interrupts);
    if (interrupts.Arrived()) {
      return {std::nullopt, kInterrupted};
    }
    return PassOf(line);
  }
  if (terminal == nullptr) {
    return {std::nullopt, Fail(texts::NoTerminalForPass, kUsage)};
  }
  WriteErr(texts::PassPrompt);
  const LineRead first = TypedLine(terminal->ReadLine(false, interrupts));
  LineRead second;
  if (first.status == LineStatus::Read) {
    WriteErr(texts::PassAgainPrompt);
    second = TypedLine(terminal->ReadLine(false, interrupts));
  }
  if (interrupts.Arrived()) {
    WriteErr("\n");  // the prompt's line ends before what the run says next
    return {std::nullopt, kInterrupted};
  }
  if (first.status != LineStatus::Read) {
    return PassOf(first);
  }
  if (second.status != LineStatus::Read) {
    return PassOf(second);
  }
  const PassRead pass = PassOf(first);
  if (pass.pass != PassOf(second).pass) {
    return {std::nullopt, Fail(texts::PassesDiffer, kUsage)};
  }
  return pass;
}

// The window's rules for the pass, with words where the window ends in silence.
std::optional<int> RefusePass(const std::string& pass) {
  const PassStatus status = ParsePass(pass).status;
  // The window's box takes no more: leading zeros cannot make a longer pass pass.
  if (status != PassStatus::Empty && status != PassStatus::NotDigits &&
      pass.size() > kLongestPass) {
    return Fail(texts::PassTooManyDigits, kUsage);
  }
  switch (status) {
    case PassStatus::Empty:
      return Fail(texts::EmptyPass, kUsage);
    case PassStatus::NotDigits:
      return Fail(texts::PassNotDigits, kUsage);
    case PassStatus::OutOfRange:
      return Fail(*ClosingMessage(Command::Protect, Result::PassOutOfRange), kUsage);
    case PassStatus::Valid:
      break;
  }
  return std::nullopt;
}

int InterruptedAfter(std::size_t done, const Arguments& arguments) {
  return Fail(std::string(texts::Interrupted) + std::to_string(done) + " of " +
                  std::to_string(arguments.files.size()) + " files done",
              kInterrupted);
}

int ExitStatus(const BatchRun& run, const Arguments& arguments, Interrupts& interrupts) {
  // A file that may be damaged is what a script must hear first; the count is said anyway.
  const int status = interrupts.Arrived() ? InterruptedAfter(run.done, arguments)
                     : run.done + run.set_aside == arguments.files.size() ? kAllDone
                                                                          : kNotAllDone;
  return run.any_damaged ? kMayBeDamaged : status;
}

int RunCommand(const Arguments& arguments) {
  // Asked before the interrupts' signalfd and the terminal are opened, either of which could
  // take a number that is not open and give the "pass" from there.
  if (arguments.pass_fd && !OpenForReading(*arguments.pass_fd)) {
    return Fail(std::string(texts::Descriptor) + std::to_string(*arguments.pass_fd) +
                    std::string(texts::NotOpenForReading),
                kUsage);
  }
  Interrupts interrupts;
  const std::unique_ptr<Terminal> terminal = Terminal::Open();
  const PassRead read = ReadPass(arguments, terminal.get(), interrupts);
  if (!read.pass) {
    return read.status == kInterrupted ? InterruptedAfter(0, arguments) : read.status;
  }
  if (const auto refused = RefusePass(*read.pass)) {
    return *refused;
  }
  return ExitStatus(RunBatch(arguments, *read.pass, terminal.get(), interrupts), arguments,
                    interrupts);
}

// No pass, and no question: no terminal is needed.
int RunChecksums(const Arguments& arguments) {
  Interrupts interrupts;
  return ExitStatus(RunBatch(arguments, {}, nullptr, interrupts), arguments, interrupts);
}

int RunWords(const std::vector<std::string>& words) {
  const auto parsed = ParseArguments(words);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    WriteErr(std::string(texts::Program) + ": " + error->text + "\n" + UsageText());
    return kUsage;
  }
  const Arguments& arguments = std::get<Arguments>(parsed);
  if (arguments.help || arguments.version) {
    return PrintHelp(arguments);
  }
  if (arguments.verb == Verb::Recover) {
    Interrupts interrupts;
    return RunRecover(arguments, interrupts);
  }
  if (arguments.verb == Verb::Status) {
    Interrupts interrupts;
    const StatusRun run = RunStatus(arguments.files, interrupts);
    if (interrupts.Arrived()) {
      return InterruptedAfter(run.shown, arguments);
    }
    return run.all_read ? kAllDone : kNotAllDone;
  }
  return arguments.verb == Verb::Checksum ? RunChecksums(arguments) : RunCommand(arguments);
}

}  // namespace

int Run(const std::vector<std::string>& words) {
  try {
    return RunWords(words);
  } catch (const std::exception& error) {
    // What escapes every file's own guard (no thread to be had for the workers, for one) ends
    // the run, only once the files being changed are finished (RunAtOnce); the files whose
    // lines were not printed may be done or not, as the files after an interrupt.
    return Fail(std::string(texts::Error) + ReportFailure(error).text, kNotAllDone);
  } catch (...) {
    return Fail(std::string(texts::Error) + ReportFailure(std::exception()).text, kNotAllDone);
  }
}

}  // namespace kestrune::cli
