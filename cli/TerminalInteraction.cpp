#include "TerminalInteraction.h"

#include <cstdio>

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
  if (show_progress_ && total > 0) {
    std::fprintf(stderr, "\r\x1b[K%s: checksum %d%% (%lld of %lld bytes)", file_.c_str(),
                 static_cast<int>(done * 100 / total), static_cast<long long>(done),
                 static_cast<long long>(total));
    std::fflush(stderr);
    progress_shown_ = true;
  }
  return !interrupts_.Arrived();
}

void TerminalInteraction::ChecksumEnded() {
  if (progress_shown_) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    progress_shown_ = false;
  }
}

}  // namespace kestrune::cli
