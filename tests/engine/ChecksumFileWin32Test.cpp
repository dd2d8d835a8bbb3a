// The checksum file on Windows: bytes written as they are, a folder or another program in the
// way, a name with an accent.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "ChecksumFile.h"
#include "Errors.h"
#include "FileIdentity.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "SaveLinesOver.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

std::string Win32Text(DWORD code) {
  return SystemErrorText({static_cast<int>(code), std::system_category()});
}

std::size_t EntriesIn(const TempDir& dir) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(dir.root()), {}));
}

// No text mode anywhere: CR LF is written as two bytes, never as CR CR LF.
TEST(SaveLinesOnWindows, WritesExactlyTheBytesOfCrLf) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  SaveLinesOver(path, {"-1"});
  EXPECT_EQ(ReadFile(path), (ByteVector{'-', '1', '\r', '\n'}));
  SaveLinesOver(path, {"1", "2"});
  EXPECT_EQ(ReadFile(path), (ByteVector{'1', '\r', '\n', '2', '\r', '\n'}));
}

TEST(SaveLinesOnWindows, FolderInTheWayIsCannotCreate) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  std::filesystem::create_directory(FsPath(path));
  try {
    SaveLinesOver(path, {"5"});
    FAIL() << "saved over a folder";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + DisplayPath(path) + "\". " +
                                             Win32Text(ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(path)));
  EXPECT_EQ(EntriesIn(dir), 1u);
}

// A checksum file that another program holds cannot be removed: said, with the reason, and
// kept; once it is let go, it is removed through a handle that no other program can rename
// it away from meanwhile.
TEST(RemoveLinesOnWindows, FileHeldByAnotherProgramIsNotRemovedAndKept) {
  TempDir dir;
  const std::string path = dir.Path("a\xC5\x82.bin.crc");  // ł
  WriteText(path, "7\r\n");
  const std::optional<FileId> read = IdOfPath(path);
  ASSERT_TRUE(read);
  std::error_code why;
  {
    const LockHolder other(path);
    EXPECT_EQ(RemoveLines(path, *read, why), RemoveResult::NotRemoved);
    EXPECT_TRUE(why == FileError::InUse ||
                why == std::error_code(ERROR_ACCESS_DENIED, std::system_category()))
        << why.value();
  }
  EXPECT_EQ(ReadText(path), "7\r\n");
  EXPECT_EQ(RemoveLines(path, *read, why), RemoveResult::Removed);
  EXPECT_EQ(EntriesIn(dir), 0u);
}

// Windows renames over no file that another program has open without sharing its deletion.
TEST(SaveLinesOnWindows, FileHeldByAnotherProgramIsCannotCreateAndKept) {
  TempDir dir;
  const std::string path = dir.Path("a.bin.crc");
  WriteText(path, "7\r\n");
  {
    const LockHolder other(path);
    try {
      SaveLinesOver(path, {"5"});
      FAIL() << "replaced a held file";
    } catch (const FileCreateError& error) {
      EXPECT_TRUE(error.code() == FileError::InUse ||
                  error.code() == std::error_code(ERROR_ACCESS_DENIED, std::system_category()))
          << error.code().value();
      EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + DisplayPath(path) + "\". " +
                                               SystemErrorText(error.code()));
    }
    EXPECT_EQ(LoadLines(path), std::vector<std::string>{"7"});  // reading is shared
  }
  EXPECT_EQ(ReadText(path), "7\r\n");
  EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(SaveLinesOnWindows, NameWithAccent) {
  TempDir dir;
  const std::string path = dir.Path("caf\xc3\xa9.bin.crc");
  SaveLinesOver(path, {"-1"});
  EXPECT_TRUE(std::filesystem::exists(dir.root() / L"caf\u00e9.bin.crc"));
  EXPECT_EQ(LoadLines(path), std::vector<std::string>{"-1"});
  EXPECT_EQ(EntriesIn(dir), 1u);
}

// Where no temporary name fits beside it, the checksum file is rewritten in place, but never
// through another name of a file: that file would take the checksum.
TEST(SaveLinesOnWindows, InPlaceNeverWritesThroughAHardLink) {
  TempDir dir;
  const std::string other = dir.Path("notes.txt");
  WriteText(other, "12345\r\n");
  const std::string path = dir.Path(std::string(251, 'h') + ".crc");
  ASSERT_TRUE(std::filesystem::exists(FsPath(other)));
  std::error_code linked;
  std::filesystem::create_hard_link(FsPath(other), FsPath(path), linked);
  if (linked) {
    GTEST_SKIP() << "no hard links here: " << linked.message();
  }
  try {
    SaveLinesOver(path, {"1"});
    FAIL() << "written through a hard link";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create file \"" + DisplayPath(path) +
                  "\". The file has other names (hard links), which would change with it");
  }
  EXPECT_EQ(ReadText(other), "12345\r\n");
}

}  // namespace
}  // namespace kestrune::testing
