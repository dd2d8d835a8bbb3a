// Windows: a folder named like the checksum file, a checksum file that another program holds,
// and names beyond ASCII through both commands.
#include <filesystem>

#include "Errors.h"
#include "FileImages.h"
#include "FileSystem.h"
#include "UnprotectCommand.h"
#include "UnprotectCommandTest.h"

namespace kestrune::testing {
namespace {

TEST_F(UnprotectCommandTest, FolderNamedLikeChecksumFileIsNoChecksumFile) {
  const ByteVector data = MakeProtected(4000, false);
  std::filesystem::create_directory(FsPath(crc_path_));
  RecordingWindow window = WindowFor("77");
  window.answers = {Answer::Yes};
  Unprotect(window);
  EXPECT_EQ(window.questions, Texts{kConfirm});
  EXPECT_EQ(window.messages, Texts{kDone});
  EXPECT_EQ(ReadFile(path_), Released(data));
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(crc_path_)));
}

// A checksum file that another program holds is read, but cannot be removed meanwhile: it
// stays, and a message says so and why, as when removing it fails on Linux.
TEST_F(UnprotectCommandTest, ChecksumFileHeldByAnotherProgramIsReadAndStays) {
  const ByteVector data = MakeProtected(4000, true);
  const std::string recorded = ReadText(crc_path_);
  {
    const LockHolder other(crc_path_);
    RecordingWindow window = WindowFor("77");
    window.answers = {Answer::Yes};
    const Outcome outcome = Unprotect(window);
    EXPECT_EQ(outcome.checksum, ChecksumResult::NotRemoved);
    EXPECT_EQ(window.questions, Texts{kConfirm});
    EXPECT_EQ(window.messages,
              (Texts{crc_path_ + " could not be removed: " + SystemErrorText(outcome.checksum_error),
                     kDone}));
  }
  EXPECT_EQ(ReadFile(path_), Released(data));
  EXPECT_EQ(ReadText(crc_path_), recorded);
}

// Windows renames over no file that another program has open without sharing its deletion:
// the file is protected, the held checksum file keeps its old lines and the error says both.
TEST_F(UnprotectCommandTest, ProtectWithHeldChecksumFileKeepsItsLines) {
  WriteFile(path_, PatternBytes(4000, 3));
  WriteText(crc_path_, "12\r\n");
  {
    const LockHolder other(crc_path_);
    RecordingWindow window = WindowFor("77");
    window.crc_checking = true;
    try {
      Protect(window);
      FAIL() << "replaced a held checksum file";
    } catch (const ChecksumFileNotWrittenError& error) {
      EXPECT_EQ(ErrorReportText(error),
                "File \"" + DisplayPath(path_) +
                    "\" is protected, but its checksum file could not be written: Cannot create "
                    "file \"" +
                    DisplayPath(crc_path_) + "\". " + SystemErrorText(error.code()) + ".");
    }
  }
  const ByteVector out = ReadFile(path_);
  EXPECT_EQ(std::string(out.end() - 7, out.end()), "protect");
  EXPECT_EQ(ReadText(crc_path_), "12\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.root()), {}), 2);
}

TEST(CommandsOnWindows, NameWithAccentIsProtectedAndUnprotectedWithItsChecksumFile) {
  TempDir dir;
  const std::string path = dir.Path("caf\xc3\xa9.avi");
  const ByteVector data = PatternBytes(5000, 9);
  WriteFile(path, data);
  RecordingWindow protect;
  protect.path = path;
  protect.pass = "31";
  protect.crc_checking = true;
  Protect(protect);
  EXPECT_EQ(protect.messages, Texts{"encrypt done,good luck today"});
  EXPECT_TRUE(std::filesystem::exists(dir.root() / L"caf\u00e9.avi.crc"));
  EXPECT_EQ(ReadText(path + ".crc"),
            protect.checksum_text + "\r\n" + PassCheckText(data) + "\r\n");

  RecordingWindow unprotect;
  unprotect.path = path;
  unprotect.pass = "31";
  unprotect.answers = {Answer::Yes};
  Unprotect(unprotect);
  EXPECT_EQ(unprotect.messages, Texts{kDone});
  EXPECT_EQ(ReadFile(path), Released(data));
  EXPECT_FALSE(std::filesystem::exists(dir.root() / L"caf\u00e9.avi.crc"));
}

}  // namespace
}  // namespace kestrune::testing
