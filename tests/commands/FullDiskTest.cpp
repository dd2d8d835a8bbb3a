// A real full disk: a tiny tmpfs, mounted in a private mount namespace, on which the file
// fills its last page so that appending the trailer cannot get room.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "ChildProcess.h"
#include "Errors.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

constexpr int kSkipped = 77;

// Writes until the file system has no byte left.
void FillUp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::vector<char> page(4096, 'f');
  while (::write(fd, page.data(), page.size()) > 0) {
  }
  while (::write(fd, page.data(), 1) > 0) {
  }
  ::close(fd);
}

// In the child: returns 0 when the outcome was right, kSkipped when mounting is refused.
int ProtectOnFullDisk(const std::string& mount_point) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
    std::fprintf(stderr, "cannot mount a tmpfs here: %s\n", std::strerror(errno));
    return kSkipped;
  }
  const std::string path = mount_point + "/data.bin";
  const ByteVector data = PatternBytes(8192);  // two whole pages
  WriteFile(path, data);
  FillUp(mount_point + "/filler");

  RecordingWindow window;
  window.path = path;
  window.pass = "99";
  std::string report;
  try {
    Protect(window);
  } catch (const KestruneError& error) {
    report = ErrorReportText(error);
  }
  if (report != "Stream write error: No space left on device. Nothing was written to the file.") {
    std::fprintf(stderr, "report: \"%s\"\n", report.c_str());
    return 1;
  }
  if (ReadFile(path) != data || !window.messages.empty()) {
    std::fprintf(stderr, "the file changed or success was reported\n");
    return 2;
  }
  return 0;
}

TEST(FullDisk, ProtectIsReportedAndFileUnchangedWhenTrailerFindsNoRoom) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("mnt"));
  const int exit_code = ExitCodeOfChild([&dir] { return ProtectOnFullDisk(dir.Path("mnt")); });
  if (exit_code == kSkipped) {
    GTEST_SKIP() << "mounting a tmpfs in a private mount namespace is refused here (needs root)";
  }
  EXPECT_EQ(exit_code, 0);
}

}  // namespace
}  // namespace kestrune::testing
