#include "ProgressLine.h"

#include <cstdio>

namespace kestrune::cli {

void ProgressLine::Draw(const std::string& name, std::int64_t done, std::int64_t total) {
  if (!shown_ || total <= 0) {
    return;
  }
  std::fprintf(stderr, "\r\x1b[K%s: checksum %d%% (%lld of %lld bytes)", name.c_str(),
               static_cast<int>(done * 100 / total), static_cast<long long>(done),
               static_cast<long long>(total));
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressLine::Erase() {
  if (drawn_) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }
}

}  // namespace kestrune::cli
