// What only Windows has: share modes, the read-only attribute, device names, pipes, backslashes,
// the MAX_PATH limit and UTF-16 names.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Errors.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "OpenErrorText.h"
#include "Scrambler.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// Runs the file stream and the path functions against real Windows objects: folders, pipes,
// devices, files held by another handle, long and accented names. Expected messages are put
// together by two helpers, one for the sentence around the path and one for the system's reason,
// and compared with what a failed open reports. Most of the files live in a temporary folder made
// per test; a handle has to be closed before the same file is opened again, as an exclusive open
// shuts out even this process.
std::string CannotOpen(const std::string& path, const std::string& why) {
  return "Cannot open file \"" + DisplayPath(path) + "\". " + why;
}

// Windows words its reasons in the display language, so they are asked for at run time and not
// spelled out.
std::string Win32Text(DWORD code) {
  return SystemErrorText({static_cast<int>(code), std::system_category()});
}

// A pipe with a listening end: opening it connects at once, reading it would wait forever.
class ListeningPipe {
 public:
  // The process id in the name keeps two test programs running at once from sharing a pipe.
  ListeningPipe()
      : name_("\\\\.\\pipe\\kestrune-test-" + std::to_string(::GetCurrentProcessId())),
        server_(::CreateNamedPipeW(FsPath(name_).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4,
                                   4096, 4096, 0, nullptr)) {}
  ~ListeningPipe() { ::CloseHandle(server_); }
  const std::string& name() const { return name_; }
  // CreateNamedPipeW reports failure with INVALID_HANDLE_VALUE, not with null.
  bool ok() const { return server_ != INVALID_HANDLE_VALUE; }

 private:
  // Must stay declared before server_: members are built in this order, and server_'s initializer
  // reads the name.
  std::string name_;
  HANDLE server_;
};

TEST(FileStreamOnWindows, RefusesWhatIsNotAnExistingRegularFile) {
  TempDir dir;
  // Goes through FsPath because std::filesystem takes a narrow string as ANSI, while the paths
  // here are UTF-8.
  std::filesystem::create_directory(FsPath(dir.Path("folder")));
  const ListeningPipe pipe;
  ASSERT_TRUE(pipe.ok());

  EXPECT_EQ(OpenErrorText(dir.Path("missing")),
            CannotOpen(dir.Path("missing"), Win32Text(ERROR_FILE_NOT_FOUND)));
  // A folder missing on the way gives another code than a missing last name, and the message must
  // keep the two apart.
  EXPECT_EQ(OpenErrorText(dir.Path("no/such/file")),
            CannotOpen(dir.Path("no/such/file"), Win32Text(ERROR_PATH_NOT_FOUND)));
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder is no file to open.
  EXPECT_EQ(OpenErrorText(dir.Path("folder")),
            CannotOpen(dir.Path("folder"), Win32Text(ERROR_ACCESS_DENIED)));
  // NUL opens without error, so the refusal has to come from the kind of file; the message shows
  // the name as a device path.
  EXPECT_EQ(OpenErrorText("NUL"), "Cannot open file \"\\\\.\\NUL\". Not a regular file");
  EXPECT_EQ(OpenErrorText(pipe.name()), CannotOpen(pipe.name(), "Not a regular file"));
}

// The stream writes as well as reads, so its open asks for write access, which the attribute
// denies.
TEST(FileStreamOnWindows, ReadOnlyAttributeMakesOpenFail) {
  TempDir dir;
  const std::string path = dir.Path("readonly.bin");
  WriteFile(path, PatternBytes(3000));
  ASSERT_TRUE(::SetFileAttributesW(FsPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(OpenErrorText(path), CannotOpen(path, Win32Text(ERROR_ACCESS_DENIED)));
}

TEST(FileStreamOnWindows, ViewerSharingReadAndWriteMakesOpenFail) {
  TempDir dir;
  const std::string path = dir.Path("viewed.bin");
  WriteFile(path, PatternBytes(3000));
  // Share modes are compared both ways: the viewer lets others in, but the exclusive open does not
  // allow the access that the viewer already has.
  const LockHolder viewer(path, LockHolder::Hold::OpenOnly);
  EXPECT_EQ(OpenErrorText(path),
            CannotOpen(path,
                       "The process cannot access the file because it is being used by another "
                       "process"));
}

TEST(FileStreamOnWindows, ExclusiveHandleKeepsReadersOfThisProcessOut) {
  TempDir dir;
  const std::string path = dir.Path("held.bin");
  WriteFile(path, PatternBytes(3000));
  FileStream held = FileStream::OpenExclusive(path);
  NativeFile reader;
  // Share modes hold between handles, not processes, so a second open from here is refused too.
  EXPECT_EQ(NativeFile::Open(path, OpenMode::Read, reader), FileError::InUse);
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(FileExists(path));  // looked up without asking for reading or writing
}

TEST(FileStreamOnWindows, RelativePathIsMadeAbsoluteWithBackslashes) {
  TempDir dir;
  std::filesystem::create_directory(FsPath(dir.Path("sub")));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.root());
  const std::string text = OpenErrorText("sub/../sub/missing.bin");
  // Has to run before the working directory is put back, as the relative path is resolved against
  // it.
  const std::string shown = DisplayPath("./sub/missing.bin");
  std::filesystem::current_path(previous);
  EXPECT_EQ(shown, dir.Path("sub\\missing.bin"));
  EXPECT_EQ(text, "Cannot open file \"" + dir.Path("sub\\missing.bin") + "\". " +
                      Win32Text(ERROR_FILE_NOT_FOUND));
}

TEST(FileStreamOnWindows, DisplayPathHasBackslashesAndNoPrefix) {
  EXPECT_EQ(DisplayPath("C:/films/a.avi"), "C:\\films\\a.avi");
  EXPECT_EQ(DisplayPath("\\\\?\\C:\\films\\a.avi"), "C:\\films\\a.avi");
  EXPECT_EQ(DisplayPath("//server/share/a.avi"), "\\\\server\\share\\a.avi");
}

TEST(FileStreamOnWindows, NameWithAccentIsOneFile) {
  TempDir dir;
  const std::string path = dir.Path("caf\xc3\xa9.bin");
  WriteFile(path, PatternBytes(3000));
  // Looks the file up by its UTF-16 name: the bytes C3 A9 must have become the one character
  // U+00E9, where a reading as ANSI would make other characters of them.
  ASSERT_TRUE(std::filesystem::exists(dir.root() / L"caf\u00e9.bin"));
  EXPECT_TRUE(FileExists(path));
  FileStream stream = FileStream::OpenExclusive(path);
  EXPECT_EQ(stream.Size(), 3000);
  EXPECT_EQ(OpenErrorText(dir.Path("caf\xc3\xa9-missing.bin")),
            "Cannot open file \"" + dir.Path("caf\xc3\xa9-missing.bin") + "\". " +
                Win32Text(ERROR_FILE_NOT_FOUND));
}

// Past MAX_PATH the path reaches the system with the \\?\ prefix; messages never show it.
TEST(FileStreamOnWindows, PathLongerThanMaxPathWorks) {
  TempDir dir;
  std::string folder = dir.Path("");
  std::vector<std::wstring> made;
  // Each round adds 61 characters until the folder alone has 300 or more, past the 260 of
  // MAX_PATH, while each single name stays short enough.
  while (folder.size() < 300) {
    folder += std::string(60, 'd') + "\\";
    // CreateDirectoryW needs the prefix for such lengths; the calls on the engine below get the
    // path without it.
    made.push_back(L"\\\\?\\" + FsPath(folder).wstring());
    ASSERT_TRUE(::CreateDirectoryW(made.back().c_str(), nullptr)) << ::GetLastError();
  }
  const std::string path = folder + "long.bin";
  NativeFile created;
  const std::error_code error = NativeFile::CreateNew(path, created);
  ASSERT_FALSE(error) << error.message();
  std::size_t done = 0;
  const ByteVector data = PatternBytes(3000);
  ASSERT_FALSE(created.WriteAt(0, data.data(), data.size(), done));
  ASSERT_FALSE(created.Close());
  EXPECT_TRUE(FileExists(path));
  FileStream stream = FileStream::OpenExclusive(path);
  EXPECT_EQ(stream.Size(), 3000);
  // The exclusive handle would keep the file from being removed below.
  stream.Close();
  EXPECT_EQ(DisplayPath(path), path);
  RemoveFileIfPossible(path);
  EXPECT_FALSE(FileExists(path));
  // Deepest first, as RemoveDirectoryW takes only empty folders.
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    ::RemoveDirectoryW(it->c_str());
  }
}

TEST(FileStreamOnWindows, FiveGiBSparseFileGetsItsTrailerAtTheEnd) {
  TempDir dir;
  const std::string path = dir.Path("five.bin");
  // 5 GiB is past 32 bits: a size cut to them would read as 1 GiB.
  constexpr std::int64_t kSize = std::int64_t{5} << 30;
  MakeSparseFile(path, kSize, PatternBytes(1024));
  {
    // The inner scope closes the stream, without which the open for reading below would be InUse.
    FileStream stream = FileStream::OpenExclusive(path);
    EXPECT_EQ(stream.Size(), kSize);
    ProtectStream(stream, 5);
  }
  NativeFile file;
  ASSERT_FALSE(NativeFile::Open(path, OpenMode::Read, file));
  std::int64_t size = 0;
  ASSERT_FALSE(file.Size(size));
  // The trailer "protect" adds its 7 bytes and nothing else.
  EXPECT_EQ(size, kSize + 7);
  // One byte more than the trailer, so that anything written after it would show; the read ends
  // early at 7 and that is no error.
  char trailer[8] = {};
  std::size_t done = 0;
  ASSERT_FALSE(file.ReadAt(kSize, trailer, sizeof trailer, done));
  EXPECT_EQ(std::string(trailer, done), "protect");
}

TEST(FileSystemOnWindows, FileExistsOnlyForRegularFiles) {
  TempDir dir;
  WriteFile(dir.Path("file"), {1});
  std::filesystem::create_directory(FsPath(dir.Path("folder")));
  EXPECT_TRUE(FileExists(dir.Path("file")));
  std::string forward = dir.Path("file");
  std::replace(forward.begin(), forward.end(), '\\', '/');
  EXPECT_TRUE(FileExists(forward));
  EXPECT_FALSE(FileExists(dir.Path("folder")));
  EXPECT_FALSE(FileExists("NUL"));
  EXPECT_FALSE(FileExists("CON"));
  EXPECT_FALSE(FileExists("\\\\.\\NUL"));
  EXPECT_FALSE(FileExists(dir.Path("missing")));
  EXPECT_FALSE(FileExists(""));
}

TEST(FileSystemOnWindows, FileHeldByAnotherProcessStillExists) {
  TempDir dir;
  const std::string path = dir.Path("held.bin");
  WriteFile(path, PatternBytes(10));
  const LockHolder other(path);
  // Existence is looked up without asking for access, so a holder does not hide the file; only
  // FileIsFree tells of the holder.
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileIsFree(path));
}

}  // namespace
}  // namespace kestrune::testing
