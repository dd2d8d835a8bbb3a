// What a command asks of whoever runs it: the window, the terminal, or a test. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Wording.h"

namespace kestrune {

enum class Answer { Yes, No, Cancel };

class Interaction {
 public:
  virtual ~Interaction() = default;

  // A message that the user acknowledges; the command waits for it.
  virtual void ShowMessage(const std::string& text) = 0;
  // A message with parts filled in (a file's name), for a front end that shows it in the
  // user's language; this default shows it in English.
  virtual void ShowNote(const Wording& note) { ShowMessage(note.Text()); }
  // A question with the answers Yes and No; closing it otherwise is Cancel.
  virtual Answer AskQuestion(const std::string& text) = 0;
  // The status line: what the command is doing or has done.
  virtual void ReportStatus(const std::string& status) = 0;
  // The checksum just computed, as its text.
  virtual void ShowChecksum(const std::string& checksum_text) = 0;
  // The lines of the checksum file just read or written; none before anything is read.
  virtual void ShowChecksumLines(const std::vector<std::string>& lines) = 0;
  // The path names no existing file: the user may choose another one for the next run.
  virtual void AskForAnotherFile() = 0;
  // Now and then while a checksum of `path` is computed, `done` of `total` bytes; false
  // cancels it. ChecksumEnded follows every checksum that reported progress.
  virtual bool ChecksumProgress(const std::string& path, std::int64_t done, std::int64_t total) = 0;
  virtual void ChecksumEnded() = 0;
  // Runs a checksum's computation to its end. ChecksumProgress is called on the thread that runs
  // it, so a front end whose own thread must stay responsive can run it on another thread and
  // wait; this default runs it right here.
  virtual void RunChecksum(const std::function<void()>& compute) { compute(); }
  // Asked right before a file's first byte is written, after every question: false ends the
  // command with nothing written (the run is being stopped).
  virtual bool MayBeginChange() { return true; }
};

}  // namespace kestrune
