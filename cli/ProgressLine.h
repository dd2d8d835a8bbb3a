// A checksum's progress on standard error, when it is a terminal: one line, drawn in place and
// erased at the end.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune::cli {

class ProgressLine {
 public:
  explicit ProgressLine(bool shown) : shown_(shown) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Erase(); }

  // `name` as shown: escaped.
  void Draw(const std::string& name, std::int64_t done, std::int64_t total);
  void Erase();

 private:
  const bool shown_;
  bool drawn_ = false;
};

}  // namespace kestrune::cli
