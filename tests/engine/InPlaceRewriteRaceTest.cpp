// The checksum file rewritten in place (no temporary name fits beside it) while another program
// acts on its name right at the rewrite's open: the lines reach the file that was read, under
// its name and no other, or nothing at all. Its own program: its open replaces the C library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AroundOpen.h"
#include "ChecksumFile.h"
#include "Errors.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

const std::string kRead = "7\r\n";                  // the checksum file that was read
const std::string kOther = "ab12cd34  a.bin\n";     // another program's file
constexpr const char* kReadAside = "read-aside";    // where the file read is moved meanwhile
constexpr const char* kOtherAside = "other-aside";  // where the other file goes again
constexpr const char* kLink = "link";               // another name of the file read

// The names in the folder, each with what it holds.
using Folder = std::vector<std::pair<std::string, std::string>>;

Folder Contents(const TempDir& dir) {
  Folder found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.root())) {
    found.emplace_back(entry.path().filename().string(), ReadText(entry.path().string()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct OpenRaceCase {
  const char* name;
  // What another program does to the name right before the open, and right after it.
  std::function<void(const TempDir& dir, const std::string& path)> before;
  std::function<void(const TempDir& dir, const std::string& path)> after;
  SaveResult result;
  Folder left;          // by name: the checksum file's own name is "crc"
  const char* refusal;  // the reason of the FileCreateError thrown instead, or empty
};

void PrintTo(const OpenRaceCase& c, std::ostream* out) {
  *out << c.name;
}

void MoveAnotherFileOnto(const TempDir& dir, const std::string& path) {
  std::filesystem::rename(path, dir.Path(kReadAside));
  WriteText(dir.Path("other"), kOther);
  std::filesystem::rename(dir.Path("other"), path);
}

void MoveTheFileReadBack(const TempDir& dir, const std::string& path) {
  std::filesystem::rename(path, dir.Path(kOtherAside));
  std::filesystem::rename(dir.Path(kReadAside), path);
}

void MoveTheFileReadAway(const TempDir& dir, const std::string& path) {
  std::filesystem::rename(path, dir.Path(kReadAside));
}

// As a hard link that another user plants: the checksum would reach that name too.
void MakeAnotherName(const TempDir& dir, const std::string& path) {
  std::filesystem::create_hard_link(path, dir.Path(kLink));
}

void Nothing(const TempDir&, const std::string&) {}

class InPlaceRewrite : public ::testing::TestWithParam<OpenRaceCase> {};

// Where the name at the open is not the file read, the file open is no longer at the name just
// after, or it has another name by then, nothing is written anywhere: the file is looked at
// again through the descriptor, not by its name alone.
TEST_P(InPlaceRewrite, ReachesOnlyTheFileReadUnderItsName) {
  const OpenRaceCase& c = GetParam();
  TempDir dir;
  const std::string crc_name(251, 'c');  // with ".crc", 255 bytes: no temporary name fits
  const std::string path = dir.Path(crc_name + ".crc");
  WriteText(path, kRead);
  const std::optional<FileId> read = IdOfPath(path);
  ASSERT_TRUE(read);
  AroundNextOpenOf(
      path, [&] { c.before(dir, path); }, [&] { c.after(dir, path); });
  std::string refusal;
  SaveResult result = SaveResult::NameTaken;
  try {
    result = SaveLines(path, {"5"}, read);
  } catch (const FileCreateError& error) {
    refusal = error.what();
  }
  EXPECT_TRUE(EndAroundOpen()) << "the rewrite never opened the name";
  if (*c.refusal != '\0') {
    EXPECT_EQ(refusal, "Cannot create file \"" + path + "\". " + c.refusal);
  } else {
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(result, c.result);
  }
  Folder left = c.left;
  for (auto& [name, content] : left) {
    name = name == "crc" ? crc_name + ".crc" : name;
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Contents(dir), left);
  if (c.result == SaveResult::Saved && *c.refusal == '\0') {
    EXPECT_EQ(IdOfPath(path), read) << "rewritten in place";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, InPlaceRewrite,
    ::testing::Values(
        OpenRaceCase{
            "NothingMeanwhile", Nothing, Nothing, SaveResult::Saved, {{"crc", "5\r\n"}}, ""},
        // The name is swapped for the open alone, and back: every look by name after it finds
        // the file read.
        OpenRaceCase{"AnotherFileOnlyWhileItIsOpened",
                     MoveAnotherFileOnto,
                     MoveTheFileReadBack,
                     SaveResult::NameTaken,
                     {{"crc", kRead}, {kOtherAside, kOther}},
                     ""},
        OpenRaceCase{"AnotherFileFromTheOpenOn",
                     MoveAnotherFileOnto,
                     Nothing,
                     SaveResult::NameTaken,
                     {{"crc", kOther}, {kReadAside, kRead}},
                     ""},
        OpenRaceCase{"TheFileReadMovedAwayOnceOpen",
                     Nothing,
                     MoveTheFileReadAway,
                     SaveResult::NameTaken,
                     {{kReadAside, kRead}},
                     ""},
        // The name was looked at before: only the open file itself tells of its other name.
        OpenRaceCase{"AnotherNameMadeRightBeforeTheOpen",
                     MakeAnotherName,
                     Nothing,
                     SaveResult::NameTaken,
                     {{"crc", kRead}, {kLink, kRead}},
                     "The file has other names (hard links), which would change with it"}),
    [](const ::testing::TestParamInfo<OpenRaceCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace kestrune::testing
