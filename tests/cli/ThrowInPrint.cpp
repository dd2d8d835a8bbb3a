// Loaded into kestrune-cli with LD_PRELOAD: the Nth write to standard output, where
// KESTRUNE_TEST_THROW_AT_LINE is "N", throws instead of writing, as a failure in the middle of
// the printing of a run's lines would. Standard error is written as always.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::atomic<int> lines{0};

bool ThrowsNow(std::FILE* stream) {
  const char* at = std::getenv("KESTRUNE_TEST_THROW_AT_LINE");
  return at != nullptr && stream == stdout && ++lines == std::atoi(at);
}

}  // namespace

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              std::FILE* stream) {
  using Fwrite = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
  static const auto real = reinterpret_cast<Fwrite>(::dlsym(RTLD_NEXT, "fwrite"));
  if (ThrowsNow(stream)) {
    throw std::runtime_error("the line could not be printed");
  }
  return real(data, size, count, stream);
}
