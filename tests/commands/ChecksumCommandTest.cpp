/*
 * Checks that RecordChecksumOf writes FILE.crc for a protected file and leaves it alone otherwise,
 * and that Status and Unprotect accept the recorded text. The table test brings a file into one
 * state, optionally plants an older FILE.crc, runs the command, then compares the outcome, the
 * window's record, LastFileCrc and the disk. The single tests after it cover a file that is too
 * large, a cancelled computation, a folder in the place of FILE.crc and a path that changes its
 * file midway. LastFileCrc outlives a test, so tests that check it first set it to 0x1234.
 */
#include "ChecksumCommand.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "Errors.h"
#include "FileSystem.h"
#include "LastFileCrc.h"
#include "Layout.h"
#include "MovingWindow.h"
#include "RecordingWindow.h"
#include "ReportTexts.h"
#include "StatusCommand.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

using Texts = std::vector<std::string>;

// These texts are compared whole with what the window received, so wording, spacing and spelling
// all count.
const std::string kNotProtected = "hi,your file is possible not protect by me";
const std::string kTooSmall = "sorry,file is smaller 2055 unsupported";
const std::string kConfirm =
    "do you realy want to unprotect this.see the code your enter is 100% correctly";

// How the file is before `checksum` runs on it.
enum class Made { Protected, Released, NeverProtected, TooSmallEndingInProtect, Missing, Folder };

// One row of the table: the state before the command and what must hold after it.
struct Case {
  const char* name;
  Made made;
  std::string checksum_file;  // what FILE.crc holds before; empty: there is none
  Outcome outcome;
  Texts messages;  // {} besides the note that names the checksum file, see below
  bool records;    // FILE.crc then holds the checksum of the file as it lies on disk
};

// GoogleTest finds this overload by its name and prints the case name in failures, instead of a
// dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class ChecksumCommandTable : public ::testing::TestWithParam<Case> {
 protected:
  // The name holds a space and non-ASCII UTF-8 bytes, so each row also tests path conversion;
  // std::filesystem calls therefore get the path through FsPath.
  ChecksumCommandTable() : path_(dir_.Path("d\xc3\xa9j\xc3\xa0 \xe6\x97\xa5\xe6\x9c\xac.bin")) {}

  // Builds the state with the real Protect and Unprotect where it needs them. Missing creates
  // nothing, so the path stays free.
  void MakeFile(Made made) {
    switch (made) {
      case Made::Protected:
      case Made::Released:
        WriteFile(path_, PatternBytes(5000));
        ChangeWith(Protect({path_, "41", false}, window_));
        if (made == Made::Released) {
          // One Yes for the confirmation that Unprotect asks.
          window_.answers = {Answer::Yes};
          ChangeWith(Unprotect({path_, "41"}, window_));
        }
        break;
      case Made::NeverProtected:
        WriteFile(path_, PatternBytes(5000));
        break;
      case Made::TooSmallEndingInProtect: {
        // With the marker appended the file is MinFileSize - 1 bytes long, one too few, so its
        // size must be refused although its ending looks protected.
        ByteVector data = PatternBytes(MinFileSize - 1 - MarkerSize);
        data.insert(data.end(), ProtectedMarker.begin(), ProtectedMarker.end());
        WriteFile(path_, data);
        break;
      }
      case Made::Missing:
        break;
      case Made::Folder:
        std::filesystem::create_directory(FsPath(path_));
        break;
    }
    // Drops the messages, questions and answers of the preparation, so that the test sees just
    // what the checksum command causes.
    window_ = RecordingWindow{};
  }

  // ASSERT_EQ returns from the function it stands in and so needs a void one; a failure is
  // recorded, but MakeFile carries on.
  static void ChangeWith(const Outcome& outcome) { ASSERT_EQ(outcome.result, Result::Done); }

  // Declared before path_, because members are initialized in this order and path_ is built from
  // dir_.
  TempDir dir_;
  std::string path_;
  RecordingWindow window_;
};

TEST_P(ChecksumCommandTable, RecordsOnlyForAProtectedFile) {
  const Case& c = GetParam();
  MakeFile(c.made);
  if (!c.checksum_file.empty()) {
    WriteText(path_ + ".crc", c.checksum_file);
  }
  // A missing path or a folder has no bytes to read; `before` then stays empty.
  const bool is_file = std::filesystem::is_regular_file(FsPath(path_));
  const ByteVector before = is_file ? ReadFile(path_) : ByteVector{};
  // A known value, so that a run that computes no checksum can be told by finding it unchanged.
  LastFileCrc = 0x1234;

  const Outcome outcome = RecordChecksumOf({path_}, window_);

  EXPECT_EQ(outcome, c.outcome);
  Texts messages = c.messages;
  // This message contains the path, which exists only once the fixture has its folder, so the
  // table cannot hold it.
  if (c.outcome.checksum == ChecksumResult::NotKestrunes) {
    messages = {"checksum not recorded: " + path_ + ".crc was not written by Kestrune"};
  }
  EXPECT_EQ(window_.messages, messages);
  EXPECT_TRUE(window_.questions.empty());
  // The window is asked for another file just when the path names none; a file that is unprotected
  // or too small gets a message instead.
  EXPECT_EQ(window_.browse_count, c.made == Made::Missing || c.made == Made::Folder ? 1 : 0);
  if (is_file) {
    EXPECT_EQ(ReadFile(path_), before);  // the file itself is never written
  }
  // Computed for every protected file, as Protect computes it before it looks at FILE.crc.
  const auto crc =
      static_cast<std::uint32_t>(crc32(0L, before.data(), static_cast<uInt>(before.size())));
  EXPECT_EQ(LastFileCrc, c.made == Made::Protected ? crc : 0x1234u);
  if (!c.records) {
    // Where nothing is recorded, FILE.crc exists afterwards exactly if the case planted one, and
    // with the same text.
    EXPECT_EQ(std::filesystem::exists(FsPath(path_ + ".crc")), !c.checksum_file.empty());
    if (!c.checksum_file.empty()) {
      EXPECT_EQ(ReadText(path_ + ".crc"), c.checksum_file);
    }
    return;
  }
  // The checksum is written as a signed 32-bit decimal: a CRC of 0xFFFFFFFF gives "-1", and
  // 0x7FFFFFFF gives "2147483647".
  const std::string text = std::to_string(static_cast<std::int32_t>(crc));
  EXPECT_EQ(window_.checksum_text, text);
  EXPECT_EQ(window_.checksum_items, Texts{text});
  EXPECT_EQ(ReadText(path_ + ".crc"), text + "\r\n");

  // What was recorded is what status and unprotect compute: no question but the confirmation.
  RecordingWindow status_window;
  EXPECT_EQ(Status({path_}, status_window).checksum, ChecksumResult::Matched);
  RecordingWindow unprotect_window;
  // A single answer is enough, because a matching checksum raises no question of its own.
  unprotect_window.answers = {Answer::Yes};
  EXPECT_EQ(Unprotect({path_, "41"}, unprotect_window),
            (Outcome{Result::Done, ChecksumResult::Matched}));
  EXPECT_EQ(unprotect_window.questions, Texts{kConfirm});
  // Unprotecting restores the 5000 bytes but does not shorten the file to them: the released
  // marker takes the place of the protected one.
  ByteVector released = PatternBytes(5000);
  released.insert(released.end(), ReleasedMarker.begin(), ReleasedMarker.end());
  EXPECT_EQ(ReadFile(path_), released);
  EXPECT_FALSE(std::filesystem::exists(FsPath(path_ + ".crc")));
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ChecksumCommandTable,
    ::testing::Values(
        Case{"Protected", Made::Protected, "", {Result::Done, ChecksumResult::Recorded}, {}, true},
        Case{"ProtectedWithAnOldChecksum",
             Made::Protected,
             "12345\r\n",
             {Result::Done, ChecksumResult::Recorded},
             {},
             true},
        Case{"ProtectedWithAForeignChecksumFile",
             Made::Protected,
             "my notes, kept for years\n",
             {Result::Done, ChecksumResult::NotKestrunes},
             {},
             false},
        Case{"Released", Made::Released, "", {Result::NotProtected}, {kNotProtected}, false},
        Case{"ReleasedWithAnOldChecksum",
             Made::Released,
             "12345\r\n",
             {Result::NotProtected},
             {kNotProtected},
             false},
        Case{"NeverProtected",
             Made::NeverProtected,
             "",
             {Result::NotProtected},
             {kNotProtected},
             false},
        Case{"TooSmall", Made::TooSmallEndingInProtect, "", {Result::TooSmall}, {kTooSmall}, false},
        Case{"Missing", Made::Missing, "", {Result::NoSuchFile}, {}, false},
        Case{"Folder", Made::Folder, "", {Result::NotRegularFile}, {}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

class ChecksumCommandTest : public ::testing::Test {
 protected:
  ChecksumCommandTest() : path_(dir_.Path("data.bin")) {}

  // Appends the marker without running Protect, so the content stays plain; the marker at the end
  // is enough for the checksum command.
  void MakeProtected(ByteVector data) {
    data.insert(data.end(), ProtectedMarker.begin(), ProtectedMarker.end());
    WriteFile(path_, data);
  }

  TempDir dir_;
  std::string path_;
  RecordingWindow window_;
};

TEST_F(ChecksumCommandTest, AFileOf2GiBGetsNoneAndItIsSaid) {
  // The marker brings the size to exactly 2^31 = 2147483648 bytes, one more than a signed 32-bit
  // number holds. The file is sparse, so it needs little disk space.
  MakeSparseFile(path_, (std::int64_t{1} << 31) - MarkerSize, PatternBytes(1024));
  // The temporary stream closes at the end of this statement, so the marker is written out before
  // the command reads the file.
  std::ofstream(FsPath(path_), std::ios::binary | std::ios::app) << ProtectedMarker;
  LastFileCrc = 0x1234;
  const Outcome outcome = RecordChecksumOf({path_}, window_);
  // The result is still Done: a missing checksum shows in the second field alone.
  EXPECT_EQ(outcome, (Outcome{Result::Done, ChecksumResult::TooLarge}));
  EXPECT_EQ(ChecksumNote(Command::Protect, outcome.checksum, path_).Text(),
            "no checksum: the file is 2 GiB or larger");
  EXPECT_EQ(window_.messages, Texts{"crccheck not got able"});
  EXPECT_EQ(LastFileCrc, 0x1234u);
  EXPECT_FALSE(std::filesystem::exists(FsPath(path_ + ".crc")));
  EXPECT_EQ(std::filesystem::file_size(FsPath(path_)), std::uintmax_t{1} << 31);
}

TEST_F(ChecksumCommandTest, ACancelledChecksumWritesNothing) {
  MakeProtected(PatternBytes(8 * 1024 * 1024));
  window_.cancel_checksum = true;
  EXPECT_EQ(RecordChecksumOf({path_}, window_), (Outcome{Result::Done, ChecksumResult::Cancelled}));
  // The window must hear of the end once, even when the computation was cancelled.
  EXPECT_EQ(window_.checksum_ends, 1);
  EXPECT_FALSE(std::filesystem::exists(FsPath(path_ + ".crc")));
}

TEST_F(ChecksumCommandTest, AFolderNamedLikeTheChecksumFileIsSaidAndKept) {
  MakeProtected(PatternBytes(3000));
  const ByteVector before = ReadFile(path_);
  std::filesystem::create_directory(FsPath(path_ + ".crc"));
  EXPECT_EQ(RecordChecksumOf({path_}, window_),
            (Outcome{Result::Done, ChecksumResult::NotRegular}));
  EXPECT_EQ(window_.messages,
            Texts{"checksum not recorded: " + path_ + ".crc is not a regular file"});
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(path_ + ".crc")));
}

// Once the checksum is computed, another program moves another protected file onto the path.

TEST_F(ChecksumCommandTest, TheChecksumFileIsLeftAloneWhenThePathNamesAnotherFileByThen) {
  MakeProtected(PatternBytes(3000));
  // Same length but another pattern, so the two files can be told apart by content alone.
  ByteVector other = PatternBytes(3000, 9);
  other.insert(other.end(), ProtectedMarker.begin(), ProtectedMarker.end());
  WriteFile(dir_.Path("other.bin"), other);
  MovingWindow window(dir_.Path("other.bin"), path_);
  EXPECT_EQ(RecordChecksumOf({path_}, window),
            (Outcome{Result::Done, ChecksumResult::FileReplaced}));
  EXPECT_EQ(window.messages, Texts{path_ + ".crc left alone: the path names another file by now"});
  // Finding the other file's bytes here shows that the move did take place and that the command
  // wrote nothing into the newcomer.
  EXPECT_EQ(ReadFile(path_), other);
  EXPECT_FALSE(std::filesystem::exists(FsPath(path_ + ".crc")));
}

}  // namespace
}  // namespace kestrune::testing
