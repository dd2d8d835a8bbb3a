#include "TerminalInteraction.h"

#include <algorithm>
#include <initializer_list>

#include "Texts.h"

namespace kestrune::cli {

namespace {

bool IsOneOf(const std::string& answer, std::initializer_list<const char*> words) {
  return std::find(words.begin(), words.end(), answer) != words.end();
}

}  // namespace

// In a terminal, Enter alone must not garble a file: the answer is No unless it is y or yes.
// "a" answers this question for every file still to come, "q" stops the run before the next
// file, as an interrupt does. An answer it does not know ("j", "oui") is asked again with the
// letters it takes, rather than taken as No; the end of the input is No.
Answer TerminalInteraction::AskQuestion(const std::string& text) {
  if (yes_ || (terminal_ != nullptr && terminal_->AnsweredYesForAll(text))) {
    return Answer::Yes;
  }
  if (terminal_ != nullptr) {
    terminal_->Write(file_ + ": " + text + std::string(texts::QuestionAnswers));
    while (true) {
      const auto answer = terminal_->ReadLine(true, interrupts_);
      if (!answer) {
        terminal_->Write("\n");  // ^C or ^D: the question's line ends before what comes next
      } else if (IsOneOf(*answer, {"y", "Y", "yes", "Yes"})) {
        return Answer::Yes;
      } else if (IsOneOf(*answer, {"a", "A", "all", "All"})) {
        terminal_->AnswerYesForAll(text);
        return Answer::Yes;
      } else if (IsOneOf(*answer, {"q", "Q", "quit", "Quit"})) {
        interrupts_.Raise();
      } else if (!IsOneOf(*answer, {"", "n", "N", "no", "No"})) {
        terminal_->Write(std::string(texts::AnswerAgain) + std::string(texts::QuestionAnswers));
        continue;
      }
      break;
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
