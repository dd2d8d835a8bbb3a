// The checksum file never lands in another file: not through a hard link, not in a file that
// another user planted in a shared folder, not over a file that another tool wrote; and one of
// any size is read no further than its first line. Linux: links, owners, sticky folders,
// sockets and address-space limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AddressSpaceLimit.h"
#include "ChildProcess.h"
#include "Errors.h"
#include "FileImages.h"
#include "FileSystem.h"
#include "RecordingWindow.h"
#include "ReportTexts.h"
#include "StatusCommand.h"
#include "TempDir.h"
#include "UnixSocket.h"
#include "UnprotectCommandTest.h"

namespace kestrune::testing {
namespace {

constexpr uid_t kNobody = 65534;
const std::string kProtectDone = "encrypt done,good luck today";
const std::string kNotes = "my notes, kept for years\n";

// A name whose checksum file fits the folder but whose temporary name beside it does not: the
// checksum file can only be rewritten in place.
std::string LongName() {
  return std::string(240, 'n');
}

void GiveToNobody(const std::string& path) {
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
}

bool SaysProtectedButNotWritten(const std::string& report, const std::string& path) {
  return report.rfind(ProtectedButNoChecksumFile(path), 0) == 0;
}

struct ProtectRun {
  Outcome outcome{Result::Done};
  std::string report;  // the general error report, if any
  Texts messages;
};

ProtectRun ProtectWithChecksum(const std::string& path) {
  RecordingWindow window;
  window.path = path;
  window.pass = "41";
  window.crc_checking = true;
  ProtectRun run;
  try {
    run.outcome = Protect(window);
  } catch (const KestruneError& error) {
    run.report = ErrorReportText(error);
  }
  run.messages = window.messages;
  return run;
}

bool EndsProtected(const std::string& path) {
  const std::string text = ReadText(path);
  return text.size() > 7 && text.substr(text.size() - 7) == "protect";
}

// What the checksum file is before protect --checksum: another name of notes.txt, or a file
// that another user planted; holding a checksum text (so that only the refusal to write it in
// place keeps notes.txt as it was) or another tool's words (never overwritten).
struct PlantedCase {
  const char* name;
  bool long_name;         // the temporary name cannot be made beside it
  bool read_only_folder;  // nor in a folder that takes no new file (as nobody)
  bool sticky_shared;     // a sticky folder for everyone, the checksum file root's 0666
  std::string content;
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
  *out << c.name;
}

class PlantedChecksumFile : public ::testing::TestWithParam<PlantedCase> {
 protected:
  TempDir dir_;
};

TEST_P(PlantedChecksumFile, ReceivesNoChecksum) {
  const PlantedCase& c = GetParam();
  if (::getuid() != 0) {
    GTEST_SKIP() << "needs root, to act as nobody and to plant root's files";
  }
  const bool kestrune_text = c.content == "12345\r\n";
  const std::string folder = dir_.Path("shared");
  std::filesystem::create_directory(folder);
  ::chmod(dir_.root().c_str(), 0755);
  const std::string path = folder + "/" + (c.long_name ? LongName() : std::string("data.bin"));
  const std::string notes = folder + "/notes.txt";
  WriteFile(path, PatternBytes(3000));
  GiveToNobody(path);
  if (c.sticky_shared) {
    WriteText(path + ".crc", c.content);  // root's
    ::chmod((path + ".crc").c_str(), 0666);
    ::chmod(folder.c_str(), 01777);
  } else {
    WriteText(notes, c.content == "12345\r\n" ? c.content : kNotes);
    GiveToNobody(notes);
    ASSERT_EQ(::link(notes.c_str(), (path + ".crc").c_str()), 0);
    GiveToNobody(folder);
    ::chmod(folder.c_str(), c.read_only_folder ? 0555 : 0755);
  }
  const std::string before = ReadText(path + ".crc");

  EXPECT_EQ(ExitCodeAsNobody([&] {
              const ProtectRun run = ProtectWithChecksum(path);
              if (!EndsProtected(path)) {
                std::fprintf(stderr, "not protected\n");
                return false;
              }
              if (kestrune_text) {
                // Refused: the report says both.
                if (!SaysProtectedButNotWritten(run.report, path)) {
                  std::fprintf(stderr, "report: %s\n", run.report.c_str());
                  return false;
                }
                return run.messages.empty();
              }
              const Texts said = {
                  "checksum not recorded: " + path + ".crc was not written by Kestrune",
                  kProtectDone};
              if (run.report != "" || run.messages != said || run.outcome.result != Result::Done ||
                  run.outcome.checksum != ChecksumResult::NotKestrunes) {
                std::fprintf(stderr, "report: %s; %zu messages\n", run.report.c_str(),
                             run.messages.size());
                return false;
              }
              return true;
            }),
            0);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadText(path + ".crc"), before);
  if (!c.sticky_shared) {
    EXPECT_EQ(ReadText(notes), before);  // the bytes of the other name, as they were
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedChecksumFile,
    ::testing::Values(
        PlantedCase{"HardLinkWithLongName", true, false, false, "12345\r\n"},
        PlantedCase{"HardLinkInReadOnlyFolder", false, true, false, "12345\r\n"},
        PlantedCase{"ForeignHardLinkWithLongName", true, false, false, "notes"},
        PlantedCase{"ForeignHardLinkInReadOnlyFolder", false, true, false, "notes"},
        PlantedCase{"OtherUsersInStickyFolder", false, false, true, "12345\r\n"},
        PlantedCase{"OtherUsersInStickyFolderWithLongName", true, false, true, "12345\r\n"},
        PlantedCase{"OtherUsersForeignInStickyFolder", true, false, true, "ab12cd34  iso.img\n"}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return info.param.name; });

// A hard link made to the checksum file is no reason to keep it: the name is replaced, the
// other name keeps its bytes.
TEST(ChecksumFileLinks, ReplacingBesideLeavesTheOtherNameAlone) {
  TempDir dir;
  const std::string path = dir.Path("data.bin");
  WriteFile(path, PatternBytes(3000));
  WriteText(dir.Path("notes.txt"), "12345\r\n");
  ASSERT_EQ(::link(dir.Path("notes.txt").c_str(), (path + ".crc").c_str()), 0);
  const ProtectRun run = ProtectWithChecksum(path);
  EXPECT_EQ(run.outcome, (Outcome{Result::Done, ChecksumResult::Recorded}));
  EXPECT_EQ(ReadText(dir.Path("notes.txt")), "12345\r\n");
  EXPECT_NE(ReadText(path + ".crc"), "12345\r\n");
}

TEST(ForeignChecksumFile, ProtectLeavesItAndSaysWhy) {
  TempDir dir;
  const std::string path = dir.Path("iso.img");
  WriteFile(path, PatternBytes(3000));
  WriteText(path + ".crc", "ab12cd34  iso.img\n");
  const ProtectRun run = ProtectWithChecksum(path);
  EXPECT_EQ(run.outcome, (Outcome{Result::Done, ChecksumResult::NotKestrunes}));
  EXPECT_EQ(
      run.messages,
      (Texts{"checksum not recorded: " + path + ".crc was not written by Kestrune", kProtectDone}));
  EXPECT_TRUE(EndsProtected(path));
  EXPECT_EQ(ReadText(path + ".crc"), "ab12cd34  iso.img\n");
}

// A checksum file that cannot be removed after unprotecting: the window says so, with the
// system's reason, before its closing message; the outcome carries the reason.
TEST(ChecksumFileThatCannotBeRemoved, IsSaidInAMessage) {
  if (::getuid() != 0) {
    GTEST_SKIP() << "needs root, to act as nobody";
  }
  TempDir dir;
  ::chmod(dir.root().c_str(), 0755);
  const std::string path = dir.Path("data.bin");
  WriteFile(path, PatternBytes(3000));
  ASSERT_EQ(ProtectWithChecksum(path).outcome, (Outcome{Result::Done, ChecksumResult::Recorded}));
  const std::string record = ReadText(path + ".crc");
  GiveToNobody(path);
  GiveToNobody(path + ".crc");  // the folder stays root's
  EXPECT_EQ(ExitCodeAsNobody([&] {
              RecordingWindow window;
              window.path = path;
              window.pass = "41";
              window.answers = {Answer::Yes};
              const Outcome outcome = Unprotect(window);
              const std::error_code denied{EACCES, std::system_category()};
              const Texts said = {path + ".crc could not be removed: Permission denied",
                                  "decrypt done,don't forgot when don't want to use the file.use "
                                  "me protect it"};
              const Outcome expected{.result = Result::Done,
                                     .checksum = ChecksumResult::NotRemoved,
                                     .checksum_error = denied};
              return outcome.result == expected.result && outcome.checksum == expected.checksum &&
                     outcome.checksum_error == expected.checksum_error && window.messages == said;
            }),
            0);
  EXPECT_EQ(ReadText(path + ".crc"), record);
}

// 8 GiB of holes after the first bytes: the old reader took it whole into memory.
class HugeChecksumFile : public UnprotectCommandTest {
 protected:
  static constexpr std::int64_t kSize = std::int64_t{8} << 30;
  static constexpr rlim_t kMemory = rlim_t{1} << 30;
};

TEST_F(HugeChecksumFile, IsReadNoFurtherThanItsFirstLineUnderSmallMemory) {
  const std::pair<std::string, ChecksumResult> cases[] = {
      {"", ChecksumResult::NotKestrunes},                       // zeros: no first line
      {"12345\r\n", ChecksumResult::Differed},                  // another checksum
      {"12345", ChecksumResult::Differed},                      // a zero byte ends the text
      {std::string(5000, '1'), ChecksumResult::NotKestrunes}};  // a first line past the limit
  for (const auto& c : cases) {
    // Named, not bound: clang before 16 lets no lambda capture a structured binding.
    const std::string& head = c.first;
    const ChecksumResult expected = c.second;
    const ByteVector data = MakeProtected(4000, false);
    MakeSparseFile(crc_path_, kSize, ByteVector(head.begin(), head.end()));
    EXPECT_EQ(ExitCodeOfChild([&] {
                if (!LimitAddressSpace(kMemory)) {
                  return 2;
                }
                RecordingWindow status_window;
                if (Status({path_}, status_window).checksum != expected) {
                  return 3;
                }
                RecordingWindow window = WindowFor("77");
                window.answers = {Answer::Yes, Answer::Yes};
                try {
                  const Outcome outcome = Unprotect(window);
                  return outcome == Outcome{Result::Done, expected} ? 0 : 4;
                } catch (const std::exception& error) {
                  std::fprintf(stderr, "%.20s: %s\n", head.c_str(), ErrorReportText(error).c_str());
                  return 5;
                }
              }),
              0)
        << head.substr(0, 20);
    EXPECT_EQ(ReadFile(path_), Released(data)) << head.substr(0, 20);
    EXPECT_EQ(std::filesystem::exists(crc_path_), expected == ChecksumResult::NotKestrunes)
        << head.substr(0, 20);
    if (expected == ChecksumResult::NotKestrunes) {
      EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(crc_path_)), kSize);
      std::filesystem::remove(crc_path_);
    }
  }
}

// Paths that name no file to change, through both commands and status: the window asks for
// another file as for a missing one, and the outcome tells why.
struct RefusedPath {
  Result result;
  std::error_code error;
  FileKind kind;  // as status tells it
};

// In the caller's process or a child's: true when all three say what `expected` says.
bool EveryCommandRefuses(const std::string& path, const RefusedPath& expected) {
  for (const Command command : {Command::Protect, Command::Unprotect}) {
    RecordingWindow window;
    window.path = path;
    window.pass = "5";
    window.crc_checking = true;
    const Outcome outcome = command == Command::Protect ? Protect(window) : Unprotect(window);
    if (outcome != Outcome{expected.result, ChecksumResult::None, expected.error} ||
        window.browse_count != 1 || !window.messages.empty()) {
      std::fprintf(stderr, "%s: result %d, error %s\n", path.c_str(),
                   static_cast<int>(outcome.result), outcome.error.message().c_str());
      return false;
    }
  }
  RecordingWindow window;
  const StatusOutcome status = Status({path}, window);
  return status.state.kind == expected.kind && status.state.error == expected.error &&
         status.checksum == ChecksumResult::None;
}

TEST(PathsThatNameNoFileToChange, SocketIsNotARegularFile) {
  TempDir dir;
  MakeUnixSocket(dir.Path("socket"));
  WriteText(dir.Path("socket.crc"), "12345\r\n");
  EXPECT_TRUE(
      EveryCommandRefuses(dir.Path("socket"), {Result::NotRegularFile, {}, FileKind::NotRegular}));
  EXPECT_EQ(ReadText(dir.Path("socket.crc")), "12345\r\n");
}

TEST(PathsThatNameNoFileToChange, FileInAFolderThatCannotBeSearchedIsPermissionDenied) {
  TempDir dir;
  const std::string folder = dir.Path("locked");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/data.bin";
  const ByteVector data = WithMarker(PatternBytes(3000), ProtectedMarker);
  WriteFile(path, data);
  ::chmod(dir.root().c_str(), 0755);
  GiveToNobody(folder);
  ::chmod(folder.c_str(), 0600);  // readable, but not searchable
  const std::error_code denied{EACCES, std::system_category()};
  EXPECT_EQ(ExitCodeAsNobody([&] {
              return EveryCommandRefuses(path, {Result::Unreachable, denied, FileKind::Unreadable});
            }),
            0);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFile(path), data);
}

}  // namespace
}  // namespace kestrune::testing
