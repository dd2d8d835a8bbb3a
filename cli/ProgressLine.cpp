#include "ProgressLine.h"

#include "Output.h"

namespace kestrune::cli {

void ProgressLine::Draw(const std::string& name, std::int64_t done, std::int64_t total) {
  if (!shown_ || total <= 0) {
    return;
  }
  WriteErr("\r\x1b[K" + name + ": checksum " + std::to_string(done * 100 / total) + "% (" +
           std::to_string(done) + " of " + std::to_string(total) + " bytes)");
  drawn_ = true;
}

void ProgressLine::Erase() {
  if (drawn_) {
    WriteErr("\r\x1b[K");
    drawn_ = false;
  }
}

}  // namespace kestrune::cli
