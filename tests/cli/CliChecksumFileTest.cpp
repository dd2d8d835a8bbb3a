// The checksum file and the paths that name no file to change, as each file's line tells them.
#include "CliProcess.h"
#include "ReportTexts.h"

namespace kestrune::testing {
namespace {

// ---- The checksum file and paths that name no file to change, as each file's line tells them.

// Another tool's checksum file is neither overwritten, compared nor removed; every command says
// so in the file's line.
TEST(CliChecksumFile, ThatKestruneDidNotWriteIsLeftAloneAndSaidSo) {
  TempDir dir;
  const std::string file = dir.Path("iso.img");
  const std::string foreign = "ab12cd34  iso.img\n";
  WriteFile(file, PatternBytes(3000, 21));
  WriteText(file + ".crc", foreign);
  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"protect", "--checksum", "--pass-fd", "0", file},
       file + ": protected (checksum not recorded: " + file + ".crc was not written by Kestrune)"},
      {{"status", file},
       file + ": protected, " + file + ".crc left alone: not written by Kestrune"},
      {{"unprotect", "--yes", "--pass-fd", "0", file},
       file + ": unprotected (" + file + ".crc left alone: not written by Kestrune)"}};
  for (const auto& [arguments, line] : runs) {
    const ProcessResult result = Cli(arguments, kPass + "\n");
    EXPECT_EQ(result.exit_code, 0) << arguments.front() << ": " << result.err;
    EXPECT_EQ(result.out, line + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadText(file + ".crc"), foreign) << arguments.front();
  }
  EXPECT_EQ(ReadFile(file), WithMarker(PatternBytes(3000, 21), "noprote"));
}

TEST(CliChecksumFile, NoneForAFileOf2GiBAndTheLineSaysWhy) {
  TempDir dir;
  const std::string file = dir.Path("big.img");
  MakeSparseFile(file, std::int64_t{1} << 31, PatternBytes(1024));
  const ProcessResult result = Cli({"protect", "--checksum", "--pass-fd", "0", file}, "5\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, file + ": protected (no checksum: the file is 2 GiB or larger)\n");
  EXPECT_FALSE(FileExists(file + ".crc"));
}

// checksum on files it cannot record for: a file of 2 GiB, a foreign FILE.crc, and a FILE.crc
// that cannot be written, which is an error that says the file is protected.
TEST(CliChecksumFile, ThatChecksumCannotRecordIsSaidInTheFilesLine) {
  TempDir dir;
  const std::string big = dir.Path("big.img");
  MakeSparseFile(big, (std::int64_t{1} << 31) - 7, PatternBytes(1024));
  std::ofstream(big, std::ios::binary | std::ios::app) << "protect";
  const std::string foreign = dir.Path("iso.img");
  WriteFile(foreign, WithMarker(PatternBytes(3000, 22), "protect"));
  WriteText(foreign + ".crc", "ab12cd34  iso.img\n");
  const std::string blocked = dir.Path("blocked.img");
  WriteFile(blocked, WithMarker(PatternBytes(3000, 23), "protect"));
  std::filesystem::create_directory(blocked + ".crc");

  const ProcessResult result = Cli({"checksum", big, foreign, blocked});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, big + ": skipped: no checksum: the file is 2 GiB or larger\n" + foreign +
                            ": skipped: checksum not recorded: " + foreign +
                            ".crc was not written by Kestrune\n");
  EXPECT_EQ(result.err.rfind(blocked + ": error: " + ProtectedButNoChecksumFile(blocked), 0), 0u)
      << result.err;
  EXPECT_FALSE(FileExists(big + ".crc"));
  EXPECT_EQ(ReadText(foreign + ".crc"), "ab12cd34  iso.img\n");
  EXPECT_EQ(ReadFile(blocked), WithMarker(PatternBytes(3000, 23), "protect"));
}

// A full disk after protecting: the line says that the file is protected, and why its checksum
// file is missing.
TEST(CliChecksumFile, ThatFindsNoRoomIsReportedWithTheProtection) {
  TempDir dir;
  const std::string mount_point = dir.Path("mnt");
  std::filesystem::create_directory(mount_point);
  constexpr int kSkipped = 77;
  const int exit_code = ExitCodeOfChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      return kSkipped;
    }
    const std::string file = mount_point + "/data.bin";
    WriteFile(file, PatternBytes(8000));  // the trailer still fits in its last page
    const int fd = ::open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::vector<char> page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    while (::write(fd, page.data(), 1) > 0) {
    }
    ::close(fd);
    const ProcessResult result = Cli({"protect", "--checksum", "--pass-fd", "0", file}, "5\n");
    const std::string expected =
        file + ": error: " + ProtectedButNoChecksumFile(file) + "No space left on device.\n";
    const ByteVector now = ReadFile(file);
    const bool protected_now =
        now.size() == 8007 && std::string(now.end() - 7, now.end()) == "protect";
    if (result.exit_code != 1 || result.out != "" || result.err != expected || !protected_now ||
        FileExists(file + ".crc")) {
      std::fprintf(stderr, "exit %d, out \"%s\", err \"%s\"\n", result.exit_code,
                   result.out.c_str(), result.err.c_str());
      return 1;
    }
    return 0;
  });
  if (exit_code == kSkipped) {
    GTEST_SKIP() << "mounting a tmpfs in a private mount namespace is refused here (needs root)";
  }
  EXPECT_EQ(exit_code, 0);
}

// A socket, and a file in a folder that the user may not search: each command says why.
// nobody runs a copy of kestrune-cli in the test's own folder, which it may enter: the build
// may be in a folder that only its owner can (a checkout in root's home or in a folder that
// mktemp -d made). The folder and the copy go with the test.
TEST(CliPaths, ThatNameNoFileToChangeSayWhy) {
  TempDir dir;
  ::chmod(dir.root().c_str(), 0755);
  const std::string cli = dir.Path("kestrune-cli");
  std::filesystem::copy_file(kCli, cli);
  ::chmod(cli.c_str(), 0755);
  const std::string socket_path = dir.Path("socket");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  const std::string folder = dir.Path("locked");
  std::filesystem::create_directory(folder);
  const std::string hidden = folder + "/data.bin";
  WriteFile(hidden, WithMarker(PatternBytes(3000), "protect"));
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  ::chmod(folder.c_str(), 0600);  // readable, not searchable

  struct Case {
    std::string path;
    std::string skipped;  // what protect and unprotect say
    std::string status;
    int status_exit;  // 1 only for what cannot be read
  };
  const Case cases[] = {{socket_path, "not a regular file", "not a regular file", 0},
                        {hidden, "Permission denied", "cannot be read (Permission denied)", 1}};
  EXPECT_EQ(ExitCodeAsNobody([&] {
              bool all_right = true;
              for (const Case& c : cases) {
                const std::pair<std::vector<std::string>, std::string> runs[] = {
                    {{"protect", "--checksum", "--pass-fd", "0", c.path}, "skipped: " + c.skipped},
                    {{"unprotect", "--yes", "--pass-fd", "0", c.path}, "skipped: " + c.skipped},
                    {{"status", c.path}, c.status}};
                for (const auto& [arguments, says] : runs) {
                  const ProcessResult result = RunProcess(cli, arguments, {"5\n", {}, {}});
                  const int exit_code = arguments.front() == "status" ? c.status_exit : 1;
                  if (result.exit_code != exit_code || result.out != c.path + ": " + says + "\n" ||
                      result.err != "") {
                    std::fprintf(stderr, "%s: exit %d, out \"%s\", err \"%s\"\n",
                                 arguments.front().c_str(), result.exit_code, result.out.c_str(),
                                 result.err.c_str());
                    all_right = false;
                  }
                }
              }
              return all_right;
            }),
            0);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFile(hidden), WithMarker(PatternBytes(3000), "protect"));
}

}  // namespace
}  // namespace kestrune::testing
