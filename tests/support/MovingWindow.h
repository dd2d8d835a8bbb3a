// An interaction under which, once a checksum has been computed, another program moves
// another file onto the path: the checksum file is then not the new file's.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Interaction.h"
#include "TempDir.h"

namespace kestrune::testing {

class MovingWindow final : public Interaction {
 public:
  MovingWindow(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
  std::vector<std::string> messages;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  Answer AskQuestion(const std::string&) override { return Answer::No; }
  void ReportStatus(const std::string&) override {}
  void ShowChecksum(const std::string&) override {}
  void ShowChecksumLines(const std::vector<std::string>&) override {}
  void AskForAnotherFile() override {}
  bool ChecksumProgress(const std::string&, std::int64_t, std::int64_t) override { return true; }
  // Once the checksum's reading has closed the file, which Windows would not rename over.
  void ChecksumEnded() override { std::filesystem::rename(FsPath(from_), FsPath(to_)); }

 private:
  std::string from_;
  std::string to_;
};

}  // namespace kestrune::testing
