#include "TerminalInteraction.h"

#include "Texts.h"

namespace kestrune::cli {

// In a terminal, Enter alone must not garble a file: the answer is No unless it is y or yes.
Answer TerminalInteraction::AskQuestion(const std::string& text) {
  if (yes_) {
    return Answer::Yes;
  }
  if (terminal_ != nullptr) {
    terminal_->Write(file_ + ": " + text + std::string(texts::QuestionAnswers));
    const auto answer = terminal_->ReadLine(true, interrupts_);
    if (answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "Yes")) {
      return Answer::Yes;
    }
  }
  unanswered_ = text;
  return Answer::No;
}

// An interrupt abandons the checksum; the run then stops.
bool TerminalInteraction::ChecksumProgress(const std::string&, std::int64_t done,
                                           std::int64_t total) {
  progress_.Draw(file_, done, total);
  return !interrupts_.Arrived();
}

void TerminalInteraction::ChecksumEnded() {
  progress_.Erase();
}

// A file whose writes have not begun when an interrupt comes is left alone; one whose writes
// have begun is finished.
bool TerminalInteraction::MayBeginChange() {
  return !interrupts_.Arrived();
}

}  // namespace kestrune::cli
