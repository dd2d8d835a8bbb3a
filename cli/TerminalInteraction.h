// The commands' Interaction in a terminal: questions as [y/N/a/q] on the terminal, progress on
// standard error. Messages, status and the checksum box have no place here: the run reports
// each file's outcome in one line instead.
#pragma once

#include <string>

#include "Interaction.h"
#include "ProgressLine.h"
#include "Terminal.h"

namespace kestrune::cli {

class TerminalInteraction final : public Interaction {
 public:
  // `terminal` may be null (no terminal): questions then count as No, unless `yes`.
  TerminalInteraction(Terminal* terminal, Interrupts& interrupts, bool yes, bool show_progress)
      : terminal_(terminal), interrupts_(interrupts), yes_(yes), progress_(show_progress) {}

  // The file the next questions and progress are about, as shown.
  void SetFile(const std::string& shown_name) {
    file_ = shown_name;
    unanswered_.clear();
  }
  // The last question that was not answered Yes.
  const std::string& UnansweredQuestion() const { return unanswered_; }

  void ShowMessage(const std::string&) override {}
  Answer AskQuestion(const std::string& text) override;
  void ReportStatus(const std::string&) override {}
  void ShowChecksum(const std::string&) override {}
  void ShowChecksumLines(const std::vector<std::string>&) override {}
  void AskForAnotherFile() override {}
  bool ChecksumProgress(const std::string& path, std::int64_t done, std::int64_t total) override;
  void ChecksumEnded() override;
  bool MayBeginChange() override;

 private:
  Terminal* terminal_;
  Interrupts& interrupts_;
  bool yes_;
  ProgressLine progress_;
  std::string file_;
  std::string unanswered_;
};

}  // namespace kestrune::cli
