// The window as the commands meet it, recording what they do and answering from a script,
// with the boxes the window would read the request from.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Interaction.h"
#include "Outcome.h"
#include "ProtectCommand.h"
#include "UnprotectCommand.h"

namespace kestrune::testing {

class RecordingWindow final : public Interaction {
 public:
  // the boxes
  std::string path;
  std::string pass;
  bool crc_checking = false;
  std::vector<std::string> checksum_items;
  std::string checksum_text;
  std::deque<Answer> answers;  // given to the questions in turn; No when it runs out
  bool cancel_checksum = false;

  std::vector<std::string> captions;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  int browse_count = 0;
  int checksum_progress_calls = 0;
  int checksum_ends = 0;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  Answer AskQuestion(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) {
      return Answer::No;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ReportStatus(const std::string& caption) override { captions.push_back(caption); }
  void ShowChecksum(const std::string& text) override { checksum_text = text; }
  void ShowChecksumLines(const std::vector<std::string>& lines) override { checksum_items = lines; }
  void AskForAnotherFile() override { ++browse_count; }
  bool ChecksumProgress(const std::string&, std::int64_t, std::int64_t) override {
    ++checksum_progress_calls;
    return !cancel_checksum;
  }
  void ChecksumEnded() override { ++checksum_ends; }
};

// The commands run from the boxes, as the window runs them; a pass that is not a number is
// cleared from its box.
inline Outcome AfterCommand(RecordingWindow& window, Outcome outcome) {
  if (outcome.result == Result::PassNotDigits) {
    window.pass.clear();
  }
  return outcome;
}
inline Outcome Protect(RecordingWindow& window) {
  return AfterCommand(window, Protect({window.path, window.pass, window.crc_checking}, window));
}
inline Outcome Unprotect(RecordingWindow& window) {
  return AfterCommand(window, Unprotect({window.path, window.pass}, window));
}

}  // namespace kestrune::testing
