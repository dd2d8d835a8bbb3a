#include "ChecksumFile.h"
#include "SaveLinesOver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Errors.h"
#include "FileIdentity.h"
#include "Layout.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

TEST(ChecksumText, IsTheSignedDecimalOfThe32Bits) {
  // Bit 31 is the sign, so from 0x80000000 on the text is the value less 2^32: 0xFFFFFFFE gives
  // 4294967294 - 4294967296 = -2.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "0"},
      {1, "1"},
      {0x7FFFFFFF, "2147483647"},
      {0x80000000, "-2147483648"},
      {0x80000001, "-2147483647"},
      {0xFFFFFFFE, "-2"},
      {0xFFFFFFFF, "-1"},
  };
  for (const auto& [crc, text] : cases) {
    EXPECT_EQ(ChecksumText(crc), text) << crc;
  }
}

TEST(ChecksumFileName, AddsTheSuffixToThePathAsTyped) {
  EXPECT_EQ(ChecksumFileName("/films/a.avi"), "/films/a.avi.crc");
  EXPECT_EQ(ChecksumFileName("rel/x"), "rel/x.crc");
}

TEST(SplitLines, BreaksAtCrLfOrThePairAndStopsAtZeroByte) {
  using Lines = std::vector<std::string>;
  // LF before CR is two breaks, not a pair, hence the empty line in "a\n\rb". Texts with a zero
  // byte need an explicit length, or std::string would end at that byte.
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\n", {""}},
      {"\r", {""}},
      {"-1\r\n", {"-1"}},
      {"-1", {"-1"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {" 12 \r\nx", {" 12 ", "x"}},
      {std::string("12\0\r\nnext", 9), {"12"}},
      {std::string("\0abc", 4), {}},
  };
  for (const auto& [text, lines] : cases) {
    EXPECT_EQ(SplitLines(text), lines) << "text of " << text.size() << " bytes";
  }
}

// Exactly what ChecksumText writes for some 32 bits, and nothing else.
TEST(IsChecksumText, AcceptsWhatChecksumTextWritesOnly) {
  for (const std::uint32_t crc : {0u, 1u, 9u, 10u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(IsChecksumText(ChecksumText(crc))) << crc;
  }
  // 2147483648 and -2147483649 lie one step outside the signed 32-bit range; "00", "-0" and "01"
  // are numbers, but not as ChecksumText spells them.
  for (const char* text :
       {"", "-", "00", "-0", "01", "-01", "+1", " 1", "1 ", "1\t", "2147483648", "-2147483649",
        "99999999999", "12345678901234567890", "ab12cd34", "1e5", "0x1F", "--1", "1-"}) {
    EXPECT_FALSE(IsChecksumText(text)) << text;
  }
}

// A checksum file of any size costs a few KiB: only its head is read, and a line that the limit
// cuts is not one of its lines.
TEST(LoadLines, ReadsNoFurtherThanTheLimit) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  const std::size_t limit = static_cast<std::size_t>(ChecksumFileReadLimit);
  const std::string first = "-1966012069";
  // The 11 characters of `first`, two CR LF pairs and limit - 18 bytes of filler make limit - 3.
  // The limit must be at least 18, or this unsigned subtraction wraps round.
  const std::string filler(limit - first.size() - 4 - 3, 'x');  // 3 bytes left
  using Lines = std::vector<std::string>;
  const std::pair<std::string, Lines> cases[] = {
      {first + "\r\n" + filler + "\r\nabcdef", {first, filler}},      // "abc" is cut
      {first + "\r\n" + filler + "\r\nabc", {first, filler, "abc"}},  // ends at the limit
      {first + "\r\n" + filler + "\r\nab\n", {first, filler, "ab"}},
      {std::string(limit, '1') + "\r\n", {}},  // the first line is longer than the limit
      {first + std::string(3 * limit, ' ') + "\r\n", {}}};
  for (const auto& [content, lines] : cases) {
    WriteText(path, content);
    EXPECT_EQ(LoadLines(path), lines) << content.size() << " bytes";
  }
}

TEST(SaveLines, WritesEveryLineWithCrLfAndReplacesOldContent) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  WriteText(path, "old content that is longer\r\n");
  SaveLinesOver(path, {"-1966012069"});
  EXPECT_EQ(ReadText(path), "-1966012069\r\n");
  SaveLinesOver(path, {"1", "2"});
  EXPECT_EQ(ReadText(path), "1\r\n2\r\n");
  EXPECT_EQ(LoadLines(path), (std::vector<std::string>{"1", "2"}));
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()), {}), 1);
}

TEST(SaveLines, MissingFolderIsCannotCreate) {
  TempDir dir;
  EXPECT_THROW(SaveLinesOver(dir.Path("no/such/folder.crc"), {"5"}), FileCreateError);
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Where nothing had the name, whatever comes to it meanwhile is never replaced; where a file
// was read there, only that file is replaced. Nothing is left beside it either way.
TEST(SaveLines, ReplacesNothingButTheFileThatWasRead) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  WriteText(path, "ab12cd34  a.bin\n");  // came after the look that found no name
  EXPECT_EQ(SaveLines(path, {"5"}, std::nullopt), SaveResult::NameTaken);
  EXPECT_EQ(ReadText(path), "ab12cd34  a.bin\n");

  WriteText(dir.Path("read.crc"), "7\r\n");
  const std::optional<FileId> read = IdOfPath(dir.Path("read.crc"));
  EXPECT_EQ(SaveLines(path, {"5"}, read), SaveResult::NameTaken);  // another file has the name
  EXPECT_EQ(ReadText(path), "ab12cd34  a.bin\n");

  std::filesystem::rename(dir.Path("read.crc"), path);  // the file read, under the name
  EXPECT_EQ(SaveLines(path, {"5", "-6"}, read), SaveResult::Saved);
  EXPECT_EQ(ReadText(path), "5\r\n-6\r\n");
  EXPECT_EQ(SaveLines(path, {"9"}, read), SaveResult::NameTaken);  // replaced by now
  EXPECT_EQ(SaveLines(dir.Path("new.crc"), {"8"}, std::nullopt), SaveResult::Saved);
  EXPECT_EQ(ReadText(dir.Path("new.crc")), "8\r\n");
  EXPECT_EQ(EntriesIn(dir.root()), 2u);
}

TEST(RemoveLines, RemovesOnlyTheFileThatWasRead) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  WriteText(path, "7\r\n");
  const std::optional<FileId> read = IdOfPath(path);
  ASSERT_TRUE(read);
  WriteText(dir.Path("other"), "ab12cd34  a.bin\n");
  std::filesystem::rename(dir.Path("other"), path);
  std::error_code why;
  EXPECT_EQ(RemoveLines(path, *read, why), RemoveResult::NameTaken);
  EXPECT_EQ(ReadText(path), "ab12cd34  a.bin\n");
  std::filesystem::remove(path);
  EXPECT_EQ(RemoveLines(path, *read, why), RemoveResult::NameTaken);  // nothing has the name

  WriteText(path, "7\r\n");
  EXPECT_EQ(RemoveLines(path, *IdOfPath(path), why), RemoveResult::Removed);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(EntriesIn(dir.root()), 0u);
}

// What a crash leaves under the temporary's first name is removed only when it holds nothing
// or whole checksum lines; the next command finds it by the checksum file's name.
TEST(RemoveLeftTemporaries, RemovesOnlyWhatSaveLinesWrites) {
  TempDir dir;
  const std::string path = dir.Path("f\xC3\xA9.crc");  // é
  const std::string left = path + ".tmp-kestrune";
  const std::pair<std::string, bool> cases[] = {
      {"", true},      {"-1\r\n", true},    {"-1\r\n2\r\n", true}, {"-1\r\n2\r\n3\r\n", false},
      {"-1\n", false}, {"notes\r\n", false}};
  for (const auto& [content, ours] : cases) {
    WriteText(left, content);
    RemoveLeftTemporaries(path);
    EXPECT_EQ(FileExists(left), !ours) << content;
    if (!ours) {
      EXPECT_EQ(ReadText(left), content);
    }
  }
}

TEST(LoadLines, RefusesMissingFileAndFolder) {
  TempDir dir;
  // POSIX lets a folder be opened for reading, so a successful open alone does not prove that
  // there is a file to read.
  std::filesystem::create_directory(dir.Path("folder.crc"));
  EXPECT_THROW(LoadLines(dir.Path("missing.crc")), FileOpenError);
  EXPECT_THROW(LoadLines(dir.Path("folder.crc")), FileOpenError);
}

}  // namespace
}  // namespace kestrune::testing
