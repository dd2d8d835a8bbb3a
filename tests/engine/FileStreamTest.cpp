#include "FileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Errors.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

std::string OpenErrorText(const std::string& path) {
  try {
    FileStream::OpenExclusive(path);
  } catch (const FileOpenError& error) {
    return error.what();
  }
  return "opened";
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

TEST(FileStream, SecondProcessHoldingTheLockMakesOpenFail) {
  TempDir dir;
  const std::string path = dir.Path("locked.bin");
  WriteFile(path, PatternBytes(3000));
  {
    const LockHolder other(path);
    EXPECT_EQ(OpenErrorText(path),
              "Cannot open file " + Quoted(path) + ". Resource temporarily unavailable");
  }
  EXPECT_NO_THROW(FileStream::OpenExclusive(path));
}

TEST(FileStream, SecondOpenInThisProcessFailsUntilFirstCloses) {
  TempDir dir;
  const std::string path = dir.Path("twice.bin");
  WriteFile(path, PatternBytes(10));
  FileStream first = FileStream::OpenExclusive(path);
  EXPECT_THROW(FileStream::OpenExclusive(path), FileOpenError);
  first.Close();
  EXPECT_NO_THROW(FileStream::OpenExclusive(path));
}

TEST(FileStream, RefusesWhatIsNotAnExistingRegularFile) {
  TempDir dir;
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path("folder"));
  std::filesystem::create_symlink(dir.Path("nowhere"), dir.Path("dangling"));

  EXPECT_EQ(OpenErrorText(dir.Path("missing")),
            "Cannot open file " + Quoted(dir.Path("missing")) + ". No such file or directory");
  EXPECT_EQ(OpenErrorText(dir.Path("folder")),
            "Cannot open file " + Quoted(dir.Path("folder")) + ". Is a directory");
  EXPECT_EQ(OpenErrorText(fifo), "Cannot open file " + Quoted(fifo) + ". Invalid argument");
  EXPECT_EQ(OpenErrorText("/dev/null"), "Cannot open file \"/dev/null\". Invalid argument");
  EXPECT_EQ(OpenErrorText(dir.Path("dangling")),
            "Cannot open file " + Quoted(dir.Path("dangling")) + ". No such file or directory");
}

TEST(FileStream, RelativePathIsMadeAbsoluteInMessage) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.root());
  const std::string text = OpenErrorText("missing.bin");
  std::filesystem::current_path(previous);
  EXPECT_EQ(text,
            "Cannot open file " + Quoted(dir.Path("missing.bin")) + ". No such file or directory");
}

TEST(FileStream, ReadsAndWritesAt64BitPositions) {
  TempDir dir;
  const std::string path = dir.Path("big.bin");
  constexpr std::int64_t kSize = (std::int64_t{4} << 30) + 3;
  MakeSparseFile(path, kSize);
  FileStream stream = FileStream::OpenExclusive(path);
  EXPECT_EQ(stream.Size(), kSize);
  const char text[] = "far";
  stream.Seek(kSize - 3);
  stream.WriteBuffer(text, 3);
  EXPECT_EQ(stream.Position(), kSize);
  char back[3] = {};
  stream.Seek(kSize - 3);
  stream.ReadBuffer(back, 3);
  EXPECT_EQ(std::string(back, 3), "far");
  EXPECT_THROW(stream.ReadBuffer(back, 1), StreamReadError);  // at the end
}

TEST(FileSystem, FileExistsOnlyForRegularFiles) {
  TempDir dir;
  WriteFile(dir.Path("file"), {1});
  std::filesystem::create_directory(dir.Path("folder"));
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.Path("file"), dir.Path("link"));
  std::filesystem::create_symlink(dir.Path("nowhere"), dir.Path("dangling"));

  EXPECT_TRUE(FileExists(dir.Path("file")));
  EXPECT_TRUE(FileExists(dir.Path("link")));
  EXPECT_FALSE(FileExists(dir.Path("folder")));
  EXPECT_FALSE(FileExists(dir.Path("fifo")));
  EXPECT_FALSE(FileExists("/dev/null"));
  EXPECT_FALSE(FileExists(dir.Path("dangling")));
  EXPECT_FALSE(FileExists(dir.Path("missing")));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace kestrune::testing
