// A protected file that the user may only read (mode 0444, the user not root): what only reads
// it works as on any file. Each command runs in a child without root's privileges, as nobody,
// in a folder of nobody's own that the test makes and removes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>

#include "ChecksumCommand.h"
#include "ChildProcess.h"
#include "Errors.h"
#include "Messages.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "StatusCommand.h"
#include "TempDir.h"
#include "UnprotectCommand.h"

namespace kestrune::testing {
namespace {

constexpr uid_t kNobody = 65534;

std::string CrcText(const ByteVector& bytes) {
  const auto crc =
      static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  return std::to_string(static_cast<std::int32_t>(crc));
}

// Says what did not hold, for the child's exit code only tells that something did not.
bool Holds(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "did not hold: %s\n", what);
  }
  return holds;
}

bool NoUnavailableNote(const RecordingWindow& window) {
  for (const std::string& message : window.messages) {
    if (message.find(messages::ChecksumUnavailable) != std::string::npos) {
      return false;
    }
  }
  return true;
}

class ReadOnlyFile : public ::testing::Test {
 protected:
  ReadOnlyFile() : folder_(dir_.Path("nobody's")), path_(folder_ + "/d\xc3\xa9j\xc3\xa0.bin") {}

  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root, to make the files nobody's";
    }
    ::chmod(dir_.root().c_str(), 0755);
    ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
    WriteFile(path_, PatternBytes(5000));
    RecordingWindow window;
    window.path = path_;
    window.pass = "41";
    window.crc_checking = true;
    ASSERT_EQ(Protect(window).checksum, ChecksumResult::Recorded);
    protected_ = ReadFile(path_);
    for (const std::string& name : {folder_, path_, path_ + ".crc"}) {
      ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0) << name;
    }
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  }

  TempDir dir_;
  std::string folder_;
  std::string path_;
  ByteVector protected_;
};

TEST_F(ReadOnlyFile, StatusComparesWithTheChecksumFile) {
  EXPECT_EQ(ExitCodeAsNobody([&] {
              RecordingWindow window;
              const StatusOutcome status = Status({path_}, window);
              return Holds(::access(path_.c_str(), W_OK) != 0, "the file is not writable") &&
                     Holds(status.state.kind == FileKind::Protected, "protected") &&
                     Holds(status.checksum == ChecksumResult::Matched, "matched") &&
                     Holds(window.checksum_text == CrcText(protected_), "the checksum shown");
            }),
            0);
}

TEST_F(ReadOnlyFile, ChecksumIsRecordedBesideIt) {
  std::filesystem::remove(path_ + ".crc");
  EXPECT_EQ(ExitCodeAsNobody([&] {
              RecordingWindow window;
              const Outcome outcome = RecordChecksumOf({path_}, window);
              return Holds(outcome == Outcome{Result::Done, ChecksumResult::Recorded},
                           "recorded") &&
                     Holds(ReadText(path_ + ".crc") == CrcText(protected_) + "\r\n",
                           "the checksum file's text");
            }),
            0);
  EXPECT_EQ(ReadFile(path_), protected_);
}

// The comparison comes first and succeeds; the change itself then needs write access, which
// the user does not have, and nothing is written.
TEST_F(ReadOnlyFile, UnprotectComparesThenCannotOpenForWriting) {
  EXPECT_EQ(ExitCodeAsNobody([&] {
              RecordingWindow window;
              window.path = path_;
              window.pass = "41";
              window.answers = {Answer::Yes};
              try {
                Unprotect(window);
              } catch (const FileOpenError& error) {
                return Holds(error.code() == std::errc::permission_denied, "permission denied") &&
                       Holds(error.fate() == FileFate::NothingWritten, "nothing written") &&
                       Holds(NoUnavailableNote(window), "no note that it cannot be computed") &&
                       Holds(window.checksum_text == CrcText(protected_), "the checksum shown");
              }
              return Holds(false, "the open for writing failed");
            }),
            0);
  EXPECT_EQ(ReadFile(path_), protected_);
}

}  // namespace
}  // namespace kestrune::testing
