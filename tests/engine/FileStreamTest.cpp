#include "FileStream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Errors.h"
#include "FileIdentity.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "OpenErrorText.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

TEST(FileStream, SecondProcessHoldingTheLockMakesOpenFail) {
  TempDir dir;
  const std::string path = dir.Path("locked.bin");
  WriteFile(path, PatternBytes(3000));
  {
    // The inner block ends the holder's life before the last check, which needs the lock gone.
    const LockHolder other(path);
    EXPECT_EQ(
        OpenErrorText(path),
        "Cannot open file " + Quoted(path) +
            ". The process cannot access the file because it is being used by another process");
  }
  EXPECT_NO_THROW(FileStream::OpenExclusive(path));
}

TEST(FileStream, SecondOpenInThisProcessFailsUntilFirstCloses) {
  TempDir dir;
  const std::string path = dir.Path("twice.bin");
  WriteFile(path, PatternBytes(10));
  // A lock owned by the process, as fcntl's record locks are, would let the second open through;
  // opens within one process must exclude each other too.
  FileStream first = FileStream::OpenExclusive(path);
  EXPECT_THROW(FileStream::OpenExclusive(path), FileOpenError);
  first.Close();
  EXPECT_NO_THROW(FileStream::OpenExclusive(path));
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
  stream.Write(text, 3);
  char back[3] = {};
  // The write left the position at its end, past 4 GiB: the end of the file.
  EXPECT_THROW(stream.ReadBuffer(back, 1), StreamReadError);
  stream.Seek(kSize - 3);
  stream.ReadBuffer(back, 3);
  EXPECT_EQ(std::string(back, 3), "far");
  EXPECT_THROW(stream.ReadBuffer(back, 1), StreamReadError);  // at the end
}

// Two names of one file share its id, another file has its own, and the open file keeps the
// id it was opened with.
TEST(FileId, NamesOfOneFileShareItsId) {
  TempDir dir;
  const std::string first = dir.Path("first.bin");  // std::filesystem takes it as ANSI on Windows
  const std::string other = dir.Path("é 日本.bin");
  WriteFile(first, PatternBytes(10));
  WriteFile(other, PatternBytes(10));
  std::filesystem::create_hard_link(first, dir.Path("link.bin"));
  const auto id = IdOfPath(first);
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(IdOfPath(dir.Path("link.bin")), id);
  EXPECT_NE(IdOfPath(other), id);
  EXPECT_FALSE(IdOfPath(dir.Path("missing.bin")).has_value());
  EXPECT_FALSE(IdOfPath(dir.Path("missing.bin")).has_value());

  FileStream stream = FileStream::OpenExclusive(first);
  EXPECT_EQ(stream.Id(), *id);
  EXPECT_EQ(IdOfPath(first), id) << "a file held exclusively can still be named";
  EXPECT_TRUE(stream.StillAtItsName());
  EXPECT_FALSE(StillNames(other, stream.Id()));
}

}  // namespace
}  // namespace kestrune::testing
