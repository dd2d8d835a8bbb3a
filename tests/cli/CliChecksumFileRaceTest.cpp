// The checksum file's name as other programs may use it meanwhile: something that is no
// regular file is never replaced nor removed; a file that another program puts at the name
// while kestrune-cli writes or removes its own stays, and so does the checksum file of a file
// that another program replaces before the removal; a checksum file that cannot be removed
// is said; a replaced one keeps who may read it; what a crash left beside it is cleaned up.
// Every case is compared with what is on disk.
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>

#include "CliProcess.h"
#include "UnixSocket.h"

namespace kestrune::testing {
namespace {

constexpr uid_t kNobody = 65534;

// What has a name, looked at without following it: its kind, and where a link leads.
struct NameState {
  bool exists = false;
  mode_t kind = 0;
  std::string target;
  bool operator==(const NameState&) const = default;
};

NameState StateOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return {};
  }
  NameState state{true, static_cast<mode_t>(info.st_mode & S_IFMT), {}};
  if (S_ISLNK(info.st_mode)) {
    state.target = std::filesystem::read_symlink(path).string();
  }
  return state;
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

struct KindCase {
  const char* name;
  std::function<void(const std::string& crc)> make;
};

void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.name;
}

class ChecksumFileKind : public ::testing::TestWithParam<KindCase> {};

// Protect records nothing and says why; status and unprotect leave it where it is.
TEST_P(ChecksumFileKind, IsNeverReplacedNorRemoved) {
  TempDir dir;
  const std::string file = dir.Path("film é.avi");
  const std::string crc = file + ".crc";
  const ByteVector data = PatternBytes(3000, 31);
  WriteFile(file, data);
  GetParam().make(crc);
  const NameState before = StateOf(crc);
  ASSERT_TRUE(before.exists);

  const ProcessResult protect = Cli({"protect", "--checksum", "--pass-fd", "0", file}, kPass);
  EXPECT_EQ(protect.exit_code, 0) << protect.err;
  EXPECT_EQ(protect.out,
            file + ": protected (checksum not recorded: " + crc + " is not a regular file)\n");
  EXPECT_EQ(StateOf(crc), before);
  EXPECT_EQ(ReadFile(file), ProtectedByTheWindow(data, kPass));

  const ProcessResult unprotect = Cli({"unprotect", "--yes", "--pass-fd", "0", file}, kPass);
  EXPECT_EQ(unprotect.exit_code, 0) << unprotect.err;
  EXPECT_EQ(unprotect.out, file + ": unprotected\n");
  EXPECT_EQ(StateOf(crc), before);
  EXPECT_EQ(ReadFile(file), WithMarker(data, ReleasedMarker));
  EXPECT_EQ(TemporariesIn(dir.root()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChecksumFileKind,
    ::testing::Values(
        KindCase{"Fifo", [](const std::string& crc) { ASSERT_EQ(::mkfifo(crc.c_str(), 0600), 0); }},
        KindCase{"Socket", [](const std::string& crc) { MakeUnixSocket(crc); }},
        KindCase{"LinkToADevice",
                 [](const std::string& crc) { std::filesystem::create_symlink("/dev/null", crc); }},
        KindCase{"Device",
                 [](const std::string& crc) {
                   if (::mknod(crc.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                     std::filesystem::create_symlink("/dev/zero", crc);  // not root
                   }
                 }},
        KindCase{
            "DanglingLink",
            [](const std::string& crc) { std::filesystem::create_symlink(crc + ".gone", crc); }},
        KindCase{"LinkLoop",
                 [](const std::string& crc) {
                   std::filesystem::create_symlink(crc + ".other", crc);
                   std::filesystem::create_symlink(crc, crc + ".other");
                 }},
        KindCase{"Folder", [](const std::string& crc) { std::filesystem::create_directory(crc); }}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// kestrune-cli paused at one call on a name, while the test acts on the folder; then it goes on.
ProcessResult RunPausedAt(const std::string& folder, const std::vector<std::string>& arguments,
                          const std::string& call, const std::string& name, int count,
                          const std::function<void()>& meanwhile) {
  const std::string marker = folder + "/paused";
  std::thread other_program([&] {
    WaitForMarker(marker);
    meanwhile();
    WriteText(marker + ".go", "");
  });
  ProcessOptions options;
  options.input = kPass + "\n";
  options.environment = {"LD_PRELOAD=" KESTRUNE_PAUSE_AT_CALL,
                         "KESTRUNE_TEST_PAUSE=" + marker,
                         "KESTRUNE_TEST_PAUSE_CALL=" + call,
                         "KESTRUNE_TEST_PAUSE_NAME=" + name,
                         "KESTRUNE_TEST_PAUSE_COUNT=" + std::to_string(count),
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  const ProcessResult result = RunProcess(kCli, arguments, options);
  other_program.join();
  std::filesystem::remove(marker);
  std::filesystem::remove(marker + ".go");
  return result;
}

const std::string kForeign = "ab12cd34  film.avi\n";

struct RaceCase {
  const char* name;
  bool old_record;      // a Kestrune checksum file is there before protect
  bool unprotect;       // the race is with unprotect's removal, not with protect's write
  const char* call;     // where kestrune-cli is paused
  const char* on_name;  // on which name
  int count;
};

void PrintTo(const RaceCase& c, std::ostream* out) {
  *out << c.name;
}

class ForeignChecksumFileMeanwhile : public ::testing::TestWithParam<RaceCase> {};

// Another program puts its own file at the checksum file's name after kestrune-cli looked and
// before it renames or removes: that file stays, byte for byte, and the line says so.
TEST_P(ForeignChecksumFileMeanwhile, StaysAndIsSaid) {
  const RaceCase& c = GetParam();
  TempDir dir;
  const std::string folder = std::filesystem::canonical(dir.root()).string();
  const std::string file = folder + "/film.avi";
  const std::string crc = file + ".crc";
  const ByteVector data = PatternBytes(4000, 32);
  WriteFile(file, data);
  if (c.old_record) {
    WriteText(crc, "12345\r\n");
  }
  if (c.unprotect) {
    ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", file}, kPass + "\n").exit_code, 0);
  }
  const auto put_foreign_file = [&] {
    WriteText(folder + "/foreign", kForeign);
    std::filesystem::rename(folder + "/foreign", crc);
  };
  const std::vector<std::string> arguments =
      c.unprotect ? std::vector<std::string>{"unprotect", "--yes", "--pass-fd", "0", file}
                  : std::vector<std::string>{"protect", "--checksum", "--pass-fd", "0", file};
  const ProcessResult result =
      RunPausedAt(folder, arguments, c.call, c.on_name, c.count, put_foreign_file);

  EXPECT_EQ(result.exit_code, 0) << result.err;
  if (c.unprotect) {
    EXPECT_EQ(result.out, file + ": unprotected (" + crc +
                              " left alone: another program changed it meanwhile)\n");
    EXPECT_EQ(ReadFile(file), WithMarker(data, ReleasedMarker));
  } else {
    EXPECT_EQ(result.out, file + ": protected (checksum not recorded: " + crc +
                              " was made or changed by another program meanwhile)\n");
    EXPECT_EQ(ReadFile(file), ProtectedByTheWindow(data, kPass));
  }
  EXPECT_EQ(ReadText(crc), kForeign);
  EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForeignChecksumFileMeanwhile,
    ::testing::Values(RaceCase{"WhileANewOneIsWritten", false, false, "pwrite", ".crc.tmp-", 1},
                      RaceCase{"WhileANewOneIsSynced", false, false, "fsync", ".crc.tmp-", 1},
                      RaceCase{"WhileTheOldOneIsReplaced", true, false, "pwrite", ".crc.tmp-", 1},
                      // The second read of the checksum file: the one after the change.
                      RaceCase{"BeforeTheRemoval", false, true, "close", ".crc", 2}),
    [](const ::testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

// Once unprotect has changed the file, and before it removes the checksum file, another program
// moves the file aside and another protected file onto its name (as a program that saves by
// renaming does): the checksum file belongs to neither by then and stays, byte for byte, and
// the line says so.
TEST(AnotherFileMovedOntoTheFileMeanwhile, KeepsItsChecksumFileAtUnprotect) {
  TempDir dir;
  const std::string folder = std::filesystem::canonical(dir.root()).string();
  const std::string file = folder + "/film é.avi";
  const std::string crc = file + ".crc";
  const std::string aside = folder + "/film é.old.avi";
  const ByteVector data = PatternBytes(4000, 36);
  const ByteVector other = WithMarker(PatternBytes(4000, 37), ProtectedMarker);
  WriteFile(file, data);
  ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", file}, kPass + "\n").exit_code, 0);
  const std::string record = ReadText(crc);
  const auto move_another_file_onto_it = [&] {
    std::filesystem::rename(file, aside);
    WriteFile(folder + "/other", other);
    std::filesystem::rename(folder + "/other", file);
  };
  // The second read of the checksum file: the one after the change.
  const ProcessResult result = RunPausedAt(folder, {"unprotect", "--yes", "--pass-fd", "0", file},
                                           "close", ".crc", 2, move_another_file_onto_it);

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            file + ": unprotected (" + crc + " left alone: the path names another file by now)\n");
  EXPECT_EQ(ReadText(crc), record);
  EXPECT_EQ(ReadFile(aside), WithMarker(data, ReleasedMarker));
  EXPECT_EQ(ReadFile(file), other);
  EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return done;
}

// The file is unprotected; its checksum file cannot be removed: the line says so and why,
// after "unprotected", and the checksum file keeps its bytes.
TEST(ChecksumFileThatCannotBeRemoved, IsSaidInTheLine) {
  if (::getuid() != 0) {
    GTEST_SKIP() << "needs root: to make a file immutable, and to act as nobody";
  }
  for (const bool immutable : {true, false}) {
    TempDir dir;
    ::chmod(dir.root().c_str(), 0755);
    const std::string file = dir.Path("film.avi");
    const std::string crc = file + ".crc";
    const ByteVector data = PatternBytes(4000, 33);
    WriteFile(file, data);
    ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", file}, kPass + "\n").exit_code, 0);
    const std::string record = ReadText(crc);
    ProcessOptions options;
    options.input = kPass + "\n";
    if (immutable) {
      if (!SetImmutable(crc, true)) {
        GTEST_SKIP() << "the file system takes no immutable flag";
      }
    } else {  // a folder that is not the user's to change
      ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(crc.c_str(), kNobody, kNobody), 0);
      // A state folder of nobody's own, where the change's crash record goes.
      const std::string state = dir.Path("state");
      ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
      ASSERT_EQ(::chown(state.c_str(), kNobody, kNobody), 0);
      options.in_child = [state] {
        if (::setenv("XDG_STATE_HOME", state.c_str(), 1) != 0 || ::setgid(kNobody) != 0 ||
            ::setuid(kNobody) != 0) {
          std::_Exit(99);
        }
      };
    }
    // nobody runs a copy of kestrune-cli in the test's own folder, which it may enter: the
    // build may be in a folder that only its owner can. The copy goes with the folder.
    std::string program = kCli;
    if (!immutable) {
      program = dir.Path("kestrune-cli");
      std::filesystem::copy_file(kCli, program);
      ::chmod(program.c_str(), 0755);
    }
    const ProcessResult result =
        RunProcess(program, {"unprotect", "--yes", "--pass-fd", "0", file}, options);
    SetImmutable(crc, false);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, file + ": unprotected; " + crc + " could not be removed: " +
                              (immutable ? "Operation not permitted" : "Permission denied") + "\n");
    EXPECT_EQ(ReadFile(file), WithMarker(data, ReleasedMarker));
    EXPECT_EQ(ReadText(crc), record);
  }
}

// An access control list of its own: the owner reads and writes, user 1 reads, nobody else.
std::vector<char> AccessAcl() {
  std::vector<char> acl;
  const auto add = [&acl](std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      acl.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
  };
  add(2, 4);  // the version of the format
  const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                      {0x02, 4, 1},
                                      {0x04, 0, 0xFFFFFFFF},
                                      {0x10, 4, 0xFFFFFFFF},
                                      {0x20, 0, 0xFFFFFFFF}};
  for (const auto& entry : entries) {
    add(entry[0], 2);
    add(entry[1], 2);
    add(entry[2], 4);
  }
  return acl;
}

std::vector<char> AclOf(const std::string& path) {
  std::vector<char> acl(256);
  const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size());
  acl.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
  return acl;
}

// The checksum file replaced by protect --checksum keeps its mode, its access control list
// and, where the user may give files away (root), its owner and group.
TEST(ReplacedChecksumFile, KeepsModeAclAndOwner) {
  TempDir dir;
  const std::string file = dir.Path("film.avi");
  const std::string crc = file + ".crc";
  const ByteVector data = PatternBytes(4000, 34);
  WriteFile(file, data);
  WriteText(crc, "12345\r\n");
  ASSERT_EQ(::chmod(crc.c_str(), 0600), 0);
  const std::vector<char> acl = AccessAcl();
  if (::setxattr(crc.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system takes no access control list";
  }
  const bool root = ::getuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(crc.c_str(), kNobody, kNobody), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(crc.c_str(), &before), 0);

  const ProcessResult result = Cli({"protect", "--checksum", "--pass-fd", "0", file}, kPass);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, file + ": protected\n");
  const ByteVector protected_file = ReadFile(file);
  EXPECT_EQ(protected_file, ProtectedByTheWindow(data, kPass));
  const std::uint32_t crc32 =
      ~UpdateCrc32(0xFFFFFFFFu, protected_file.data(), protected_file.size());
  EXPECT_EQ(ReadText(crc), std::to_string(static_cast<std::int32_t>(crc32)) + "\r\n" +
                               PassCheckText(data) + "\r\n");
  struct stat after {};
  ASSERT_EQ(::stat(crc.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten in place";
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(AclOf(crc), acl);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// What a crash in the middle of writing the checksum file leaves beside it: the next command
// on the file removes the temporary when it holds nothing or checksum lines, as Kestrune
// writes them, and nothing else: not another content, not a link, not another name.
TEST(TemporaryLeftByACrash, IsRemovedByTheNextCommandWhenItIsKestrunes) {
  TempDir dir;
  const std::string file = dir.Path("日本.avi");
  const std::string left = file + ".crc.tmp-kestrune";
  WriteFile(file, WithMarker(PatternBytes(3000, 35), ProtectedMarker));
  WriteText(file + ".crc.tmp-0a1b2c3d", "12\r\n");  // a name the next command does not look at
  const std::pair<std::string, bool> cases[] = {{"", true},
                                                {"-12345\r\n", true},
                                                {"12\r\n-7\r\n", true},
                                                {"my own notes\n", false},
                                                {"12\r\n-7\r\n5\r\n", false},
                                                {"12\n", false}};
  for (const auto& [content, ours] : cases) {
    for (const char* command : {"status", "protect"}) {
      WriteText(left, content);
      const ProcessResult result = command == std::string("status")
                                       ? Cli({"status", file})
                                       : Cli({"unprotect", "--pass-fd", "0", file}, kPass + "\n");
      EXPECT_NE(result.exit_code, 2) << result.err;
      EXPECT_EQ(StateOf(left).exists, !ours) << command << ": " << content;
      if (!ours) {
        EXPECT_EQ(ReadText(left), content);
      }
    }
  }
  EXPECT_EQ(ReadText(file + ".crc.tmp-0a1b2c3d"), "12\r\n");
  WriteText(dir.Path("elsewhere"), "12\r\n");
  std::filesystem::remove(left);
  std::filesystem::create_symlink(dir.Path("elsewhere"), left);
  EXPECT_EQ(Cli({"status", file}).exit_code, 0);
  EXPECT_EQ(StateOf(left).kind, S_IFLNK);
  EXPECT_EQ(ReadText(dir.Path("elsewhere")), "12\r\n");
}

}  // namespace
}  // namespace kestrune::testing
