// errno's text for a folder in the way; folders that take no new file while the checksum file
// in them is writable: read-only to its user, immutable, or a name at the length limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "AddressSpaceLimit.h"
#include "ChecksumFile.h"
#include "SaveLinesOver.h"
#include "ChildProcess.h"
#include "Errors.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

TEST(SaveLines, FolderInTheWayIsCannotCreate) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  std::filesystem::create_directory(path);
  try {
    SaveLinesOver(path, {"5"});
    FAIL() << "saved over a folder";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\". Is a directory");
  }
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()), {}), 1);
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Nothing can be created beside the old checksum file, so it is rewritten in place.
TEST(SaveLines, ReplacesInPlaceWhereTheFolderTakesNoNewFile) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  WriteText(path, "old line that is longer\r\n");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);  // nobody's own file
  ::chmod(dir.root().c_str(), 0555);  // a user other than root may not create files here
  EXPECT_EQ(ExitCodeAsNobody([&] {
              SaveLinesOver(path, {"-1"});
              return ReadText(path) == "-1\r\n";
            }),
            0);
  ::chmod(dir.root().c_str(), 0755);
  EXPECT_EQ(ReadText(path), "-1\r\n");
  EXPECT_EQ(EntriesIn(dir.root()), 1u);
}

TEST(SaveLines, ReplacesInPlaceInAnImmutableFolder) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  WriteText(path, "12345\r\n");
  if (std::system(("chattr +i '" + dir.root().string() + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not supported on this file system";
  }
  std::string error;
  try {
    SaveLinesOver(path, {"7"});
  } catch (const FileCreateError& e) {
    error = e.what();
  }
  std::system(("chattr -i '" + dir.root().string() + "'").c_str());
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadText(path), "7\r\n");
  EXPECT_EQ(EntriesIn(dir.root()), 1u);
}

// The temporary name beside a name of 255 bytes is too long for the folder; the file itself
// is not.
TEST(SaveLines, NameAtTheLengthLimitIsStillReplacedOrCreated) {
  TempDir dir;
  const std::string path = dir.Path(std::string(251, 'n') + ".crc");
  SaveLinesOver(path, {"1"});  // created where it is missing
  EXPECT_EQ(ReadText(path), "1\r\n");
  SaveLinesOver(path, {"-2", "second"});
  EXPECT_EQ(ReadText(path), "-2\r\nsecond\r\n");
  EXPECT_EQ(EntriesIn(dir.root()), 1u);
}

// Where the new file could be made but not written (here: no file may grow), none is left
// behind: an empty checksum file would never match.
TEST(SaveLines, InPlaceLeavesNoFileItCouldNotWrite) {
  TempDir dir;
  const std::string path = dir.Path(std::string(251, 'w') + ".crc");
  EXPECT_EQ(ExitCodeOfChild([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit no_growth{0, 0};
              ::setrlimit(RLIMIT_FSIZE, &no_growth);
              try {
                SaveLinesOver(path, {"1"});
              } catch (const FileCreateError&) {
                return 0;
              }
              return 1;
            }),
            0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(EntriesIn(dir.root()), 0u);
}

// A link in the way is not followed into another file.
TEST(SaveLines, InPlaceNeverWritesThroughALink) {
  TempDir dir;
  const std::string target = dir.Path("elsewhere");
  WriteText(target, "keep\r\n");
  const std::string path = dir.Path(std::string(251, 'l') + ".crc");
  std::filesystem::create_symlink(target, path);
  EXPECT_THROW(SaveLinesOver(path, {"1"}), FileCreateError);
  EXPECT_EQ(ReadText(target), "keep\r\n");
}

// A folder that can be written but not read (mode 0300) takes the new checksum file, though
// it cannot be opened to sync the rename: that is no failure, the file is in place.
TEST(SaveLines, FolderThatCannotBeReadStillTakesTheChecksumFile) {
  TempDir dir;
  const std::string folder = dir.Path("write-only");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/a.bin.crc";
  WriteText(path, "1\r\n");
  ::chmod(dir.root().c_str(), 0755);
  ::chown(folder.c_str(), 65534, 65534);
  ::chown(path.c_str(), 65534, 65534);
  ::chmod(folder.c_str(), 0300);
  const int exit_code = ExitCodeAsNobody([&] {
    try {
      SaveLinesOver(path, {"-5"});
      return true;
    } catch (const KestruneError& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return false;
    }
  });
  ::chmod(folder.c_str(), 0700);
  if (exit_code == 2) {
    GTEST_SKIP() << "running as another user needs root";
  }
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(ReadText(path), "-5\r\n");
}

// Rewritten in place, the checksum file would reach whatever else the name leads to: another
// name of a file, another user's file. Only the user's own file with one name is rewritten.
TEST(SaveLines, InPlaceRewritesOnlyTheUsersOwnFileWithOneName) {
  if (::getuid() != 0) {
    GTEST_SKIP() << "needs root, to give a file to another user";
  }
  struct Case {
    const char* name;
    bool hard_link;
    bool other_owner;
    const char* says;
  };
  const Case cases[] = {{"HardLink", true, false,
                         "The file has other names (hard links), which would change with it"},
                        {"OtherUsers", false, true, "The file belongs to another user"},
                        {"OtherUsersHardLink", true, true,
                         "The file has other names (hard links), which would change with it"}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Path(std::string(251, 'p') + ".crc");
    const std::string other = dir.Path("other.txt");
    WriteText(c.hard_link ? other : path, "12345\r\n");
    if (c.hard_link) {
      ASSERT_EQ(::link(other.c_str(), path.c_str()), 0);
    }
    if (c.other_owner) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    try {
      SaveLinesOver(path, {"1"});
      ADD_FAILURE() << c.name << ": written in place";
    } catch (const FileCreateError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot create file \"" + path + "\". " + std::string(c.says))
          << c.name;
    }
    EXPECT_EQ(ReadText(path), "12345\r\n") << c.name;
    if (c.hard_link) {
      EXPECT_EQ(ReadText(other), "12345\r\n") << c.name;
    }
  }
}

// An 8 GiB file of holes in place of the checksum file: a few KiB are read, whatever the
// memory.
TEST(LoadLines, ReadsAHugeFileUnderASmallAddressSpace) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  MakeSparseFile(path, std::int64_t{8} << 30, {'-', '7', '\r', '\n'});
  EXPECT_EQ(ExitCodeOfChild([&] {
              if (!LimitAddressSpace(rlim_t{256} << 20)) {
                return 2;
              }
              return LoadLines(path) == std::vector<std::string>{"-7"} ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace kestrune::testing
