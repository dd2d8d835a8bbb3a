// A checksum's progress on standard error, when it is a terminal: one line, drawn in place at
// most about ten times a second and erased at the end. While it is shown, keys typed ahead are
// not echoed into it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrune::cli {

class ProgressLine {
 public:
  explicit ProgressLine(bool shown);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Erase(); }

  // `name` as shown: escaped. The last state (done == total) is always drawn.
  void Draw(const std::string& name, std::int64_t done, std::int64_t total);
  void Erase();

 private:
  const bool shown_;
  const bool erases_;  // the terminal takes ESC [ K
  std::size_t drawn_width_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_drawn_;
  std::function<void()> show_typing_;
};

// "3007 bytes", "2.9 KiB", "1.4 GiB": one decimal from KiB on.
std::string HumanSize(std::int64_t bytes);
// What the line says: "NAME: checksum 73% (1.4 GiB of 1.9 GiB)".
std::string ProgressText(const std::string& name, std::int64_t done, std::int64_t total);
// The columns that `text` takes on a terminal: two for an East Asian wide character, none for
// a combining mark.
std::size_t TerminalColumns(const std::string& text);
// `text` within `columns`: as it is where it fits; otherwise its start and its end around
// "...", whole characters only (and its start alone where even that does not fit).
std::string CutInTheMiddle(const std::string& text, std::size_t columns);
// ProgressText within a terminal of `columns` (0: unknown), short of its last column so that
// the line never wraps: the name is cut in its middle.
std::string FittedProgressText(const std::string& name, std::int64_t done, std::int64_t total,
                               std::size_t columns);

}  // namespace kestrune::cli
