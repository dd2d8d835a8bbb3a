// A real full disk: a tiny tmpfs, mounted in a private mount namespace, on which the file
// fills its last page so that appending the trailer cannot get room, or leaves room for the
// trailer but none for the checksum file.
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
#include "ReportTexts.h"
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

// A file of whole pages has no room for the trailer; one that ends inside its last page
// takes the trailer there, and then the checksum file finds no room.
struct FullDiskCase {
  const char* name;
  std::size_t size;
  bool crc_checking;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
  *out << c.name;
}

bool EndsInProtect(const ByteVector& bytes) {
  return bytes.size() > 7 && std::string(bytes.end() - 7, bytes.end()) == "protect";
}

// In the child: returns 0 when the outcome was right, kSkipped when mounting is refused.
int ProtectOnFullDisk(const std::string& mount_point, const FullDiskCase& c) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
    std::fprintf(stderr, "cannot mount a tmpfs here: %s\n", std::strerror(errno));
    return kSkipped;
  }
  const std::string path = mount_point + "/data.bin";
  const ByteVector data = PatternBytes(c.size);
  WriteFile(path, data);
  FillUp(mount_point + "/filler");

  RecordingWindow window;
  window.path = path;
  window.pass = "99";
  window.crc_checking = c.crc_checking;
  std::string report;
  try {
    Protect(window);
  } catch (const KestruneError& error) {
    report = ErrorReportText(error);
  }
  const ByteVector now = ReadFile(path);
  if (!c.crc_checking) {
    if (report != "Stream write error: No space left on device. Nothing was written to the file." ||
        now != data || !window.messages.empty()) {
      std::fprintf(stderr, "report: \"%s\"; the file changed or success was reported\n",
                   report.c_str());
      return 1;
    }
    return 0;
  }
  const std::string says = ProtectedButNoChecksumFile(path) + "No space left on device.";
  if (report != says || !EndsInProtect(now) || now.size() != data.size() + 7) {
    std::fprintf(stderr, "report: \"%s\"\n", report.c_str());
    return 1;
  }
  const auto entries = std::distance(std::filesystem::directory_iterator(mount_point), {});
  if (entries != 2 || std::filesystem::exists(path + ".crc")) {
    std::fprintf(stderr, "%d files left\n", static_cast<int>(entries));
    return 2;
  }
  return 0;
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, IsReportedWithWhatBecameOfTheFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("mnt"));
  const int exit_code =
      ExitCodeOfChild([&dir] { return ProtectOnFullDisk(dir.Path("mnt"), GetParam()); });
  if (exit_code == kSkipped) {
    GTEST_SKIP() << "mounting a tmpfs in a private mount namespace is refused here (needs root)";
  }
  EXPECT_EQ(exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullDisk,
    ::testing::Values(FullDiskCase{"TrailerFindsNoRoomAndFileIsUnchanged", 8192, false},
                      FullDiskCase{"ChecksumFileFindsNoRoomAfterProtecting", 8000, true}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrune::testing
