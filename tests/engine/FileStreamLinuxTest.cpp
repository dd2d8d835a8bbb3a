// What only Linux has: FIFOs, devices in /dev, symbolic links, and errno's texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Errors.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "OpenErrorText.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// Checks on real files in a temporary folder which names an exclusive open refuses and with what
// message, which names count as existing files, and how an open stream notices that its name now
// leads elsewhere. The folder is made afresh in each test, so the tests share no files; one of
// them changes the working directory, which belongs to the whole process.
TEST(FileStream, RefusesWhatIsNotAnExistingRegularFile) {
  TempDir dir;
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path("folder"));
  // The link exists but its target does not, so following it must end in ENOENT, as for a missing
  // file.
  std::filesystem::create_symlink(dir.Path("nowhere"), dir.Path("dangling"));

  EXPECT_EQ(OpenErrorText(dir.Path("missing")),
            "Cannot open file " + Quoted(dir.Path("missing")) + ". No such file or directory");
  EXPECT_EQ(OpenErrorText(dir.Path("folder")),
            "Cannot open file " + Quoted(dir.Path("folder")) + ". Is a directory");
  // Nobody holds the other end of this FIFO: a blocking open for reading alone would wait forever,
  // so the refusal must come without waiting.
  EXPECT_EQ(OpenErrorText(fifo), "Cannot open file " + Quoted(fifo) + ". Not a regular file");
  EXPECT_EQ(OpenErrorText("/dev/null"), "Cannot open file \"/dev/null\". Not a regular file");
  EXPECT_EQ(OpenErrorText(dir.Path("dangling")),
            "Cannot open file " + Quoted(dir.Path("dangling")) + ". No such file or directory");
}

TEST(FileStream, RelativePathIsMadeAbsoluteInMessage) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.root());
  const std::string text = OpenErrorText("missing.bin");
  // Put back before the check, so that later tests and the folder's removal do not run from inside
  // the folder.
  std::filesystem::current_path(previous);
  EXPECT_EQ(text,
            "Cannot open file " + Quoted(dir.Path("missing.bin")) + ". No such file or directory");
}

TEST(FileSystem, FileExistsOnlyForRegularFiles) {
  TempDir dir;
  WriteFile(dir.Path("file"), {1});
  std::filesystem::create_directory(dir.Path("folder"));
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.Path("file"), dir.Path("link"));
  std::filesystem::create_symlink(dir.Path("nowhere"), dir.Path("dangling"));

  EXPECT_TRUE(FileExists(dir.Path("file")));
  // A link counts as what it leads to: this one as a file, the dangling one below as nothing.
  EXPECT_TRUE(FileExists(dir.Path("link")));
  EXPECT_FALSE(FileExists(dir.Path("folder")));
  EXPECT_FALSE(FileExists(dir.Path("fifo")));
  EXPECT_FALSE(FileExists("/dev/null"));
  EXPECT_FALSE(FileExists(dir.Path("dangling")));
  EXPECT_FALSE(FileExists(dir.Path("missing")));
  EXPECT_FALSE(FileExists(""));
}

// A rename breaks no lock and no lease: only the name tells that another file is there now.
TEST(FileId, FileMovedOntoTheNameIsAnotherFile) {
  TempDir dir;
  const std::string path = dir.Path("a.bin");
  WriteFile(path, PatternBytes(10));
  WriteFile(dir.Path("b.bin"), PatternBytes(10, 2));
  // Opened before the rename, so the stream keeps the first file while the name passes to the
  // second. Both hold 10 bytes: the size could not tell them apart.
  FileStream stream = FileStream::OpenExclusive(path);
  ASSERT_EQ(::rename(dir.Path("b.bin").c_str(), path.c_str()), 0);
  EXPECT_FALSE(stream.StillAtItsName());
}

}  // namespace
}  // namespace kestrune::testing
