#include "ProtectCommand.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "Errors.h"
#include "FileImages.h"
#include "FileSystem.h"
#include "LastFileCrc.h"
#include "Layout.h"
#include "LockHolder.h"
#include "MovingWindow.h"
#include "RecordingWindow.h"
#include "ReportTexts.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

using Texts = std::vector<std::string>;

// The constructor fills in the path and the pass but creates no file; a test has to write one at
// path_ before it calls Protect.
class ProtectCommandTest : public ::testing::Test {
 protected:
  ProtectCommandTest() {
    path_ = dir_.Path("data.bin");
    window_.path = path_;
    window_.pass = "12";
  }
  // Returns the bytes written, so that a test can compare the file with them afterwards.
  ByteVector Make(std::size_t size) {
    ByteVector data = PatternBytes(size);
    WriteFile(path_, data);
    return data;
  }

  TempDir dir_;
  std::string path_;
  RecordingWindow window_;
};

struct InputCase {
  const char* name;
  std::string path;  // "file", "folder", "missing", "" (empty)
  std::string pass;
  bool browses;
  // The pass field after the command: emptied when the text is not all digits, kept as typed when
  // the number is too large or the path was refused first.
  std::string pass_after;
  // Compared only in rows that do not protect; an empty list in a protecting row does not mean
  // silence.
  Texts messages;
  bool protects;
};

// Found by GoogleTest when it prints a parameter; without it the struct would be shown as raw
// bytes.
void PrintTo(const InputCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ProtectInputChecks : public ProtectCommandTest,
                           public ::testing::WithParamInterface<InputCase> {};

TEST_P(ProtectInputChecks, EndAsTheyShould) {
  const InputCase& c = GetParam();
  const ByteVector data = Make(3000);
  std::filesystem::create_directory(dir_.Path("folder"));
  // An empty path must stay empty, since dir_.Path would turn it into a path inside the folder.
  // "missing" is used as it stands and is not created.
  window_.path = c.path.empty() ? "" : dir_.Path(c.path == "file" ? "data.bin" : c.path);
  window_.pass = c.pass;
  // Seeded to show what Protect resets: the list is emptied even when the command ends early,
  // while the text of the box stays.
  window_.checksum_items = {"left over"};
  window_.checksum_text = "box text";

  Protect(window_);

  EXPECT_TRUE(window_.checksum_items.empty());
  EXPECT_EQ(window_.checksum_text, "box text");
  EXPECT_EQ(window_.browse_count, c.browses ? 1 : 0);
  EXPECT_EQ(window_.pass, c.pass_after);
  if (c.protects) {
    EXPECT_EQ(window_.messages, Texts{"encrypt done,good luck today"});
    EXPECT_NE(ReadFile(path_), data);
  } else {
    EXPECT_EQ(window_.messages, c.messages);
    // A refusal comes before the "please wait" caption is set.
    EXPECT_TRUE(window_.captions.empty());
    EXPECT_EQ(ReadFile(path_), data);
  }
}

const std::string kRange = "sorry,rangle over 9223372036854775807,reset pass";

// MissingBeforeBadPass has both inputs wrong and fixes the order: the path is judged first, so the
// user is asked to browse and the pass "x" is not cleared.
INSTANTIATE_TEST_SUITE_P(
    Table, ProtectInputChecks,
    ::testing::Values(
        InputCase{"EmptyPath", "", "12", true, "12", {}, false},
        InputCase{"Folder", "folder", "12", true, "12", {}, false},
        InputCase{"Missing", "missing", "12", true, "12", {}, false},
        InputCase{"MissingBeforeBadPass", "missing", "x", true, "x", {}, false},
        InputCase{"EmptyPass", "file", "", false, "", {}, false},
        InputCase{"Letter", "file", "12a", false, "", {}, false},
        InputCase{"Minus", "file", "-1", false, "", {}, false},
        InputCase{"Plus", "file", "+7", false, "", {}, false},
        InputCase{"LeadingBlank", "file", " 7", false, "", {}, false},
        InputCase{"TrailingBlank", "file", "7 ", false, "", {}, false},
        InputCase{"NineteenNines",
                  "file",
                  "9999999999999999999",
                  false,
                  "9999999999999999999",
                  {kRange},
                  false},
        InputCase{"TwentyFiveDigits",
                  "file",
                  "1234567890123456789012345",
                  false,
                  "1234567890123456789012345",
                  {kRange},
                  false},
        InputCase{
            "Int64Max", "file", "9223372036854775807", false, "9223372036854775807", {}, true},
        InputCase{"LeadingZeros", "file", "0012", false, "0012", {}, true}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST_F(ProtectCommandTest, ProtectsWithCaptionsAndMessageButNoChecksumFile) {
  const ByteVector data = Make(5000);
  WriteText(path_ + ".crc", "old\r\n");
  Protect(window_);
  EXPECT_EQ(window_.captions, (Texts{"please wait protect runtimes", "encrypt ok"}));
  EXPECT_EQ(window_.messages, Texts{"encrypt done,good luck today"});
  const ByteVector out = ReadFile(path_);
  // An ASSERT, because the next check steps back 7 bytes from the end. 5000 bytes plus the 7 of
  // the trailer make 5007.
  ASSERT_EQ(out.size(), 5007u);
  EXPECT_EQ(std::string(out.end() - 7, out.end()), "protect");
  EXPECT_EQ(ReadText(path_ + ".crc"), "old\r\n");  // neither updated nor removed
}

TEST_F(ProtectCommandTest, WithCrcCheckingRecordsChecksumOfProtectedFile) {
  const ByteVector data = Make(4096);
  window_.crc_checking = true;
  Protect(window_);
  const ByteVector out = ReadFile(path_);
  const auto expected =
      static_cast<std::uint32_t>(crc32(0L, out.data(), static_cast<uInt>(out.size())));
  const std::string text = std::to_string(static_cast<std::int32_t>(expected));
  EXPECT_EQ(LastFileCrc, expected);
  EXPECT_EQ(window_.checksum_text, text);
  EXPECT_EQ(window_.checksum_items, Texts{text});
  // The second line: the check of the pass, from the blocks as they were before.
  EXPECT_EQ(ReadText(path_ + ".crc"), text + "\r\n" + PassCheckText(data) + "\r\n");
  EXPECT_EQ(window_.captions.back(), "encrypt ok");
  EXPECT_EQ(window_.messages, Texts{"encrypt done,good luck today"});
}

TEST_F(ProtectCommandTest, PassesEqualModulo65536GiveTheSameFile) {
  const ByteVector data = Make(3000);
  Protect(window_);
  const ByteVector with_12 = ReadFile(path_);
  // The plain bytes have to be put back first, as a file that is already protected would be
  // refused.
  WriteFile(path_, data);
  // 65548 is 65536 + 12, so it gives the same 16-bit key as the fixture's pass.
  window_.pass = "65548";
  Protect(window_);
  EXPECT_EQ(ReadFile(path_), with_12);
}

TEST_F(ProtectCommandTest, SizeBoundary) {
  const std::pair<std::size_t, bool> cases[] = {
      {0, false}, {7, false}, {2054, false}, {2055, true}, {2056, true}};
  for (const auto& [size, accepted] : cases) {
    // A new window for each size, so that messages and captions of earlier rounds do not add up.
    RecordingWindow window;
    window.path = path_;
    window.pass = "1";
    const ByteVector data = Make(size);
    Protect(window);
    if (accepted) {
      EXPECT_EQ(ReadFile(path_).size(), size + 7) << size;
    } else {
      EXPECT_EQ(window.messages, Texts{"sorry,file is smaller 2055 unsupported"}) << size;
      EXPECT_EQ(ReadFile(path_), data) << size;
      EXPECT_TRUE(window.captions.empty());
    }
  }
}

TEST_F(ProtectCommandTest, RefusesFileEndingInProtectWhoeverWroteIt) {
  ByteVector data = PatternBytes(3000);
  const std::string marker = "protect";
  // Overwrites the last 7 bytes, so the file stays 3000 bytes long and was never protected; the
  // ending alone decides.
  std::copy(marker.begin(), marker.end(), data.end() - 7);
  WriteFile(path_, data);
  window_.crc_checking = true;
  Protect(window_);
  EXPECT_EQ(window_.messages, Texts{"hi,your file is already protect"});
  EXPECT_EQ(ReadFile(path_), data);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".crc"));
}

TEST_F(ProtectCommandTest, ProtectingAgainIsRefused) {
  Make(3000);
  Protect(window_);
  const ByteVector once = ReadFile(path_);
  // A second window keeps the success message of the first run out of the comparison.
  RecordingWindow again;
  again.path = path_;
  again.pass = "12";
  Protect(again);
  EXPECT_EQ(again.messages, Texts{"hi,your file is already protect"});
  EXPECT_EQ(ReadFile(path_), once);
}

TEST_F(ProtectCommandTest, FileLockedByAnotherProcessIsReportedAndLeftAlone) {
  const ByteVector data = Make(3000);
  // Named so that it lives until the test ends; a temporary would be gone before Protect runs.
  const LockHolder other(path_);
  try {
    Protect(window_);
    FAIL() << "protected a locked file";
  } catch (const KestruneError& error) {
    EXPECT_EQ(
        ErrorReportText(error),
        "Cannot open file \"" + DisplayPath(path_) +
            "\". The process cannot access the file because it is being used by another process.");
  }
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_TRUE(window_.captions.empty());
  EXPECT_EQ(ReadFile(path_), data);
}

TEST_F(ProtectCommandTest, ChecksumThatCannotBeHadIsReportedAndProtectionStays) {
  // 2^31 bytes is one more than a signed 32-bit integer can hold. The file is sparse, so it need
  // not take up that much disk space.
  MakeSparseFile(path_, std::int64_t{1} << 31, PatternBytes(1024));
  window_.crc_checking = true;
  // A known value, to show that a checksum that fails leaves the global as it was.
  LastFileCrc = 0x1234;
  Protect(window_);
  EXPECT_EQ(window_.messages, (Texts{"crccheck not got able", "encrypt done,good luck today"}));
  EXPECT_EQ(window_.captions.back(), "encrypt ok");
  EXPECT_EQ(LastFileCrc, 0x1234u);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".crc"));
  EXPECT_EQ(std::filesystem::file_size(path_), (std::uintmax_t{1} << 31) + 7);
}

// A folder is never replaced: the file is protected, and the note says why no checksum was
// recorded.
TEST_F(ProtectCommandTest, FolderNamedLikeTheChecksumFileIsSaidAndKept) {
  Make(3000);
  std::filesystem::create_directory(path_ + ".crc");
  WriteText(path_ + ".crc/inside", "kept");
  window_.crc_checking = true;
  EXPECT_EQ(Protect(window_), (Outcome{Result::Done, ChecksumResult::NotRegular}));
  EXPECT_EQ(window_.messages,
            (Texts{"checksum not recorded: " + path_ + ".crc is not a regular file",
                   "encrypt done,good luck today"}));
  const ByteVector out = ReadFile(path_);
  EXPECT_EQ(std::string(out.end() - 7, out.end()), "protect");
  EXPECT_EQ(ReadText(path_ + ".crc/inside"), "kept");
}

}  // namespace
}  // namespace kestrune::testing

namespace kestrune::testing {
namespace {

// Once the checksum is computed, another program moves another file onto the path: the
// checksum file is then not the new file's, and is neither written nor replaced.

// Whether the file moved onto the name is protected too (so that its trailer alone could not
// tell it from the file just protected) or not, and whether a checksum file was there before.
TEST(ProtectCommandChecksumFile, IsLeftAloneWhenThePathNamesAnotherFileByThen) {
  TempDir dir;
  const std::string path = dir.Path("data.bin");
  for (const bool other_protected : {false, true}) {
    for (const bool old_checksum_file : {false, true}) {
      ByteVector other = PatternBytes(3000, 9);
      if (other_protected) {
        // Makes the other file 3007 bytes long, the same as the file just protected, so neither
        // length nor trailer tells them apart.
        other.insert(other.end(), ProtectedMarker.begin(), ProtectedMarker.end());
      }
      // Written anew in each round, because the round before left the other file under this name.
      WriteFile(path, PatternBytes(3000));
      WriteFile(dir.Path("other.bin"), other);
      // Clears what an earlier round left; remove does not fail when there is no such file.
      std::filesystem::remove(FsPath(path + ".crc"));
      if (old_checksum_file) {
        WriteText(path + ".crc", "12345\r\n");
      }
      MovingWindow window(dir.Path("other.bin"), path);
      const Outcome outcome = Protect({path, "3", true}, window);
      // Protecting still counts as done; only the checksum part tells that the path names another
      // file.
      EXPECT_EQ(outcome, (Outcome{Result::Done, ChecksumResult::FileReplaced}));
      EXPECT_EQ(window.messages, (Texts{path + ".crc left alone: the path names another "
                                               "file by now",
                                        "encrypt done,good luck today"}));
      EXPECT_EQ(ReadFile(path), other);
      // Holds both ways: no checksum file appears where there was none, and an old one is not
      // removed.
      EXPECT_EQ(std::filesystem::exists(FsPath(path + ".crc")), old_checksum_file);
      if (old_checksum_file) {
        EXPECT_EQ(ReadText(path + ".crc"), "12345\r\n");
      }
    }
  }
}

}  // namespace
}  // namespace kestrune::testing
