// The checksum file and the paths that name no file to change, as each file's line tells them.
#include "CliProcess.h"
#include "ReportTexts.h"
#include "UnixSocket.h"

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

// checksum on files it cannot record for: a file of 2 GiB, a foreign FILE.crc, and a folder
// named FILE.crc, which is never replaced.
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
                            ".crc was not written by Kestrune\n" + blocked +
                            ": skipped: checksum not recorded: " + blocked +
                            ".crc is not a regular file\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::filesystem::is_directory(blocked + ".crc"));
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
  MakeUnixSocket(socket_path);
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

// `protect *` in a folder of protected files names each FILE.crc too: Kestrune's own
// checksum file of a name of the run is set aside with a line of its own, is not a failure,
// and is never changed; a foreign one, or one whose file is not in the run, is a file as any.
TEST(CliChecksumFile, TheChecksumFileOfANameOfTheRunIsSetAside) {
  TempDir dir;
  const std::string a = dir.Path("a.bin");
  const std::string b = dir.Path("b éł日本.bin");
  WriteFile(a, PatternBytes(3000, 31));
  WriteFile(b, PatternBytes(4000, 32));
  ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", a, b}, kPass + "\n").exit_code, 0);
  const std::string a_record = ReadText(a + ".crc");
  const std::string b_record = ReadText(b + ".crc");
  const std::vector<std::string> all = {a, a + ".crc", b, b + ".crc"};
  const auto with = [&](std::vector<std::string> words) {
    words.insert(words.end(), all.begin(), all.end());
    return words;
  };

  const ProcessResult status = Cli(with({"status"}));
  EXPECT_EQ(status.exit_code, 0) << status.err;
  EXPECT_EQ(status.out, a + ": protected, checksum matches\n" + a + ".crc: checksum file of " + a +
                            "\n" + b + ": protected, checksum matches\n" + b +
                            ".crc: checksum file of " + b + "\n");
  EXPECT_EQ(status.err, "");

  // Four at once (no terminal), and one by one.
  for (const std::vector<std::string>& words :
       {with({"checksum"}), with({"protect", "--pass-fd", "0"})}) {
    const ProcessResult run = Cli(words, kPass + "\n");
    EXPECT_EQ(run.exit_code, words[0] == "checksum" ? 0 : 1) << run.err;  // already protected
    EXPECT_NE(run.out.find(a + ".crc: skipped: checksum file of " + a + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(b + ".crc: skipped: checksum file of " + b + "\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("smaller than"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find(".crc"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(a + ".crc"), a_record);
    EXPECT_EQ(ReadText(b + ".crc"), b_record);
    EXPECT_FALSE(FileExists(a + ".crc.crc"));
  }

  const ProcessResult unprotect = Cli(with({"unprotect", "--yes", "--pass-fd", "0"}), kPass + "\n");
  EXPECT_EQ(unprotect.exit_code, 0) << unprotect.out << unprotect.err;
  EXPECT_EQ(unprotect.out, a + ": unprotected\n" + a + ".crc: skipped: checksum file of " + a +
                               "\n" + b + ": unprotected\n" + b +
                               ".crc: skipped: checksum file of " + b + "\n");
  EXPECT_EQ(ReadFile(a), WithMarker(PatternBytes(3000, 31), "noprote"));
  EXPECT_FALSE(FileExists(a + ".crc"));

  // Alone, or beside a file that is not in the run, a FILE.crc is a file like any other.
  WriteText(a + ".crc", a_record);
  const ProcessResult alone = Cli({"status", a + ".crc"});
  EXPECT_EQ(alone.exit_code, 0);
  EXPECT_EQ(alone.out, a + ".crc: smaller than 2055 bytes\n");
  // One that Kestrune did not write is no checksum file of its.
  WriteText(b + ".crc", "ab12cd34  b.bin\n");
  const ProcessResult foreign = Cli({"status", b, b + ".crc"});
  EXPECT_EQ(foreign.out, b + ": released, " + b + ".crc left alone: not written by Kestrune\n" + b +
                             ".crc: smaller than 2055 bytes\n");
}

}  // namespace
}  // namespace kestrune::testing

namespace kestrune::testing {
namespace {

// The check of the pass on the checksum file's second line: a wrong pass is refused in the
// file's line before any question or write, and the run's status says a file was not done.
// A checksum file of one line checks nothing: the wrong pass goes on, as it always did.
TEST(CliChecksumFile, WrongPassIsRefusedWhereTheChecksumFileChecksIt) {
  TempDir dir;
  const std::string file = dir.Path("film é.avi");
  const ByteVector data = PatternBytes(5000, 36);
  WriteFile(file, data);
  ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", file}, kPass + "\n").exit_code, 0);
  const ByteVector protected_file = ReadFile(file);
  const std::string record = ReadText(file + ".crc");
  for (const bool yes : {false, true}) {
    std::vector<std::string> arguments = {"unprotect", "--pass-fd", "0", file};
    if (yes) {
      arguments.insert(arguments.begin() + 1, "--yes");
    }
    const ProcessResult refused = Cli(arguments, "1234\n");
    EXPECT_EQ(refused.exit_code, 1) << refused.err;
    EXPECT_EQ(refused.out, file +
                               ": skipped: the pass is not the one this file was protected "
                               "with; nothing was written\n");
    EXPECT_EQ(refused.err, "");
    EXPECT_EQ(ReadFile(file), protected_file);
    EXPECT_EQ(ReadText(file + ".crc"), record);
  }
  WriteText(file + ".crc", record.substr(0, record.find("\r\n") + 2));
  const ProcessResult garbling = Cli({"unprotect", "--yes", "--pass-fd", "0", file}, "1234\n");
  EXPECT_EQ(garbling.exit_code, 0) << garbling.err;
  EXPECT_EQ(garbling.out, file + ": unprotected\n");
  EXPECT_NE(ReadFile(file), WithMarker(data, ReleasedMarker));
}

}  // namespace
}  // namespace kestrune::testing
