// The window as the commands see it, recording what they do and answering from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "CommandWindow.h"

namespace kestrune::testing {

class RecordingWindow final : public CommandWindow {
 public:
  std::string path;
  std::string pass;
  bool crc_checking = false;
  std::vector<std::string> checksum_items;
  std::string checksum_text;
  std::deque<Answer> answers;  // given to the questions in turn; No when it runs out

  std::vector<std::string> captions;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  int browse_count = 0;

  std::string PathText() const override { return path; }
  std::string PassText() const override { return pass; }
  void ClearPass() override { pass.clear(); }
  bool CrcCheckingTicked() const override { return crc_checking; }
  void ClearChecksumItems() override { checksum_items.clear(); }
  std::vector<std::string> ChecksumItems() const override { return checksum_items; }
  void SetChecksumItems(const std::vector<std::string>& items) override { checksum_items = items; }
  void AddChecksumItem(const std::string& item) override { checksum_items.push_back(item); }
  std::string ChecksumBoxText() const override { return checksum_text; }
  void SetChecksumBoxText(const std::string& text) override { checksum_text = text; }
  void SetCaption(const std::string& caption) override { captions.push_back(caption); }
  void Browse() override { ++browse_count; }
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
};

}  // namespace kestrune::testing
