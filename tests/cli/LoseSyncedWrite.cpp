// Loaded into kestrune-cli with LD_PRELOAD: a device that acknowledges a write and loses it.
// After the first fsync of the file KESTRUNE_TEST_LOSE_FILE names has returned, the bytes of
// the file KESTRUNE_TEST_LOSE_BYTES are written into the loop device's image
// KESTRUNE_TEST_LOSE_IMAGE at byte KESTRUNE_TEST_LOSE_AT, below the file system and its cache,
// as the device would have them had it lost the write.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool NamesFile(int fd, const char* path) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 && std::string(target, static_cast<std::size_t>(n)) == path;
}

void LoseTheWrite() {
  const char* bytes_path = std::getenv("KESTRUNE_TEST_LOSE_BYTES");
  const char* image = std::getenv("KESTRUNE_TEST_LOSE_IMAGE");
  const char* at = std::getenv("KESTRUNE_TEST_LOSE_AT");
  if (bytes_path == nullptr || image == nullptr || at == nullptr) {
    return;
  }
  std::ifstream in(bytes_path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int fd = ::open(image, O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(std::atoll(at)));
    ::fsync(fd);  // the image is not the file: this one goes straight through
    ::close(fd);
  }
}

}  // namespace

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  static bool lost = false;
  const int result = real(fd);
  const char* file = std::getenv("KESTRUNE_TEST_LOSE_FILE");
  if (!lost && result == 0 && file != nullptr && NamesFile(fd, file)) {
    lost = true;
    LoseTheWrite();
  }
  return result;
}
