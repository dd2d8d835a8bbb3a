#include "Output.h"

#include <cstdio>

namespace kestrune::cli {
namespace {

bool WriteTo(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

}  // namespace

bool WriteOut(std::string_view text) {
  return WriteTo(stdout, text);
}

bool WriteErr(std::string_view text) {
  return WriteTo(stderr, text);
}

}  // namespace kestrune::cli
