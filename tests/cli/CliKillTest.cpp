// kestrune-cli killed with SIGKILL right after each write, sync, rename and removal of
// protect, protect --checksum and unprotect, then run again as a user would: status tells of
// the change cut short, the next run completes it and says so, the user's data ends whole,
// the checksum file agrees with the file, and nothing is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "ChangeRecord.h"
#include "ChecksumFile.h"
#include "FileImages.h"
#include "Messages.h"
#include "Outcome.h"
#include "Process.h"
#include "RecordFolder.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCli = KESTRUNE_CLI;
constexpr ProtectKey kKey = 4711;

struct KillCase {
  const char* name;
  std::vector<std::string> command;  // run, killed, and run again
  bool starts_protected;
  std::int64_t size;
};

void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.name;
}

std::string ChecksumLine(const ByteVector& bytes) {
  return ChecksumText(static_cast<std::uint32_t>(
             ::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())))) +
         "\r\n";
}

class KillDuringChange : public ::testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);  // a killed child's input pipe fails the write, not the test
    root_ = fs::canonical(dir_.root()).string();
    fs::create_directory(root_ + "/files");
    fs::create_directory(root_ + "/state");
    data_ = root_ + "/files/data é.bin";
  }

  ProcessResult Cli(const std::vector<std::string>& words, int kill_after) {
    std::vector<std::string> arguments = words;
    arguments.push_back(data_);
    ProcessOptions options;
    // Only the commands that read a pass are handed one: a run killed, or one that reads
    // nothing, may end before its input is written.
    if (std::find(words.begin(), words.end(), "--pass-fd") != words.end()) {
      options.input = "4711\n";
    }
    options.environment = {"XDG_STATE_HOME=" + root_ + "/state", "KESTRUNE_TEST_FOLDER=" + root_};
    if (kill_after > 0) {
      options.environment.push_back("LD_PRELOAD=" KESTRUNE_KILL_AFTER_CALL);
      options.environment.push_back("KESTRUNE_TEST_KILL_AFTER=" + std::to_string(kill_after));
      options.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    }
    return RunProcess(kCli, arguments, options);
  }

  bool WholeRecordThere() const {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.is_regular_file() && DecodeRecord(RecordBytesOf(ReadFile(entry.path().string())))) {
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      left.push_back(entry.path().string());
    }
    return left;
  }

  TempDir dir_;
  std::string root_;
  std::string data_;
};

TEST_P(KillDuringChange, TheNextRunCompletesTheChangeAndSaysSo) {
  const KillCase& c = GetParam();
  const ByteVector plain = PatternBytes(static_cast<std::size_t>(c.size), 9);
  const ByteVector protected_form = ProtectedForm(plain, kKey);
  const ByteVector released_form = WithMarker(plain, ReleasedMarker);
  const bool protects = c.command[0] == "protect";
  const bool checksum_after = protects && c.command.size() > 3;
  const std::string checksum_file = data_ + ".crc";
  int killed = 0;
  int completed = 0;
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("killed after call " + std::to_string(n));
    fs::remove_all(root_ + "/state");
    fs::create_directory(root_ + "/state");
    fs::remove(checksum_file);
    WriteFile(data_, plain);
    if (c.starts_protected) {
      ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0"}, 0).exit_code, 0);
    }
    const ProcessResult run = Cli(c.command, n);
    if (run.signal != SIGKILL) {
      ASSERT_EQ(run.exit_code, 0) << run.err;
      break;  // the command ended before its Nth call
    }
    ++killed;
    const bool recorded = WholeRecordThere();
    // Killed before the record's removal alone: the change and its checksum file's step are
    // done, and the next run removes the record without a word.
    const ByteVector target = protects ? protected_form : released_form;
    const bool wholly_done =
        ReadFile(data_) == target &&
        (checksum_after ? fs::exists(checksum_file) &&
                              ReadText(checksum_file).rfind(ChecksumLine(target), 0) == 0
                        : !fs::exists(checksum_file) || protects);
    const ProcessResult status = Cli({"status"}, 0);
    const std::string pending =
        PendingText(c.starts_protected ? Command::Unprotect : Command::Protect).Text();
    EXPECT_EQ(status.out.find(pending) != std::string::npos, recorded) << status.out;

    const ProcessResult next = Cli(c.command, 0);
    ASSERT_NE(next.exit_code, 3) << next.out << next.err;
    const std::string said = std::string(protects ? "a protect" : "an unprotect") +
                             " cut short (crash, power cut or kill) has been completed; ";
    EXPECT_EQ(next.out.find(said) != std::string::npos, recorded && !wholly_done) << next.out;
    completed += recorded && !wholly_done ? 1 : 0;

    const ByteVector now = ReadFile(data_);
    ASSERT_EQ(now, protects ? protected_form : released_form) << "the user's data is not whole";
    if (checksum_after) {
      // Whole: the checksum, then the check of the pass, which the record holds when the
      // recovery writes it again.
      EXPECT_EQ(ReadText(checksum_file), ChecksumLine(now) + PassCheckText(plain) + "\r\n");
    } else if (!protects) {
      EXPECT_FALSE(fs::exists(checksum_file));
    }
    const std::vector<std::string> expected_left =
        checksum_after
            ? std::vector<std::string>{root_ + "/files", data_, checksum_file, root_ + "/state"}
            : std::vector<std::string>{root_ + "/files", data_, root_ + "/state"};
    std::vector<std::string> left = FilesLeft();
    std::sort(left.begin(), left.end());
    std::vector<std::string> sorted_expected = expected_left;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(left, sorted_expected) << "something is left behind";
  }
  std::cout << killed << " kills, " << completed << " changes completed by the next run\n";
  EXPECT_GT(killed, 3);
  EXPECT_GT(completed, 0);
}

// A run over several files killed after each call: the files' changes overlap, and the kill
// may come between two of them or in the middle of any. The next run over the same files
// completes every change cut short, protects the rest, and leaves nothing behind.
TEST_F(KillDuringChange, TheNextRunCompletesABatchKilledAnywhere) {
  const ByteVector plain = PatternBytes(3000, 6);
  std::vector<std::string> files;
  for (const char* name : {"a é.bin", "b ł.bin", "c 日本.bin", "d.bin", "e.bin"}) {
    files.push_back(root_ + "/files/" + name);
  }
  ProcessOptions options;
  options.input = "4711\n";
  options.environment = {"XDG_STATE_HOME=" + root_ + "/state"};
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  int killed = 0;
  int completed = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed after call " + std::to_string(n));
    fs::remove_all(root_ + "/state");
    fs::create_directory(root_ + "/state");
    for (const std::string& file : files) {
      WriteFile(file, plain);
    }
    ProcessOptions killing = options;
    killing.environment.insert(
        killing.environment.end(),
        {"KESTRUNE_TEST_FOLDER=" + root_, "LD_PRELOAD=" KESTRUNE_KILL_AFTER_CALL,
         "KESTRUNE_TEST_KILL_AFTER=" + std::to_string(n), "ASAN_OPTIONS=verify_asan_link_order=0"});
    const ProcessResult run = RunProcess(kCli, arguments, killing);
    if (run.signal != SIGKILL) {
      ASSERT_EQ(run.exit_code, 0) << run.err;
      break;
    }
    ++killed;
    const ProcessResult next = RunProcess(kCli, arguments, options);
    ASSERT_NE(next.exit_code, 3) << next.out << next.err;
    for (std::size_t at = next.out.find("has been completed"); at != std::string::npos;
         at = next.out.find("has been completed", at + 1)) {
      ++completed;
    }
    for (const std::string& file : files) {
      ASSERT_EQ(ReadFile(file), ProtectedForm(plain, kKey)) << file << " is not whole";
    }
    std::vector<std::string> left = FilesLeft();
    std::vector<std::string> expected = files;
    expected.insert(expected.end(), {root_ + "/files", root_ + "/state"});
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << "something is left behind";
  }
  std::cout << killed << " kills, " << completed << " changes completed by the next run\n";
  EXPECT_GT(killed, 10);
  EXPECT_GT(completed, 0);
}

// Two runs at once over files of their own share the state folder: whichever ends first leaves
// it to the other, which makes it again if it went meanwhile; both protect all their files,
// and once both have ended nothing is left.
TEST_F(KillDuringChange, TwoRunsAtOnceShareTheStateFolder) {
  const ByteVector plain = PatternBytes(3000, 7);
  std::vector<std::vector<std::string>> runs(2);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(root_ + "/files");
    fs::create_directory(root_ + "/files");
    for (std::size_t r = 0; r < runs.size(); ++r) {
      runs[r] = {"protect", "--pass-fd", "0"};
      for (int i = 0; i < 40; ++i) {
        const std::string file =
            root_ + "/files/" + std::to_string(r) + "-" + std::to_string(i) + " é.bin";
        WriteFile(file, plain);
        runs[r].push_back(file);
      }
    }
    ProcessOptions options;
    options.input = "4711\n";
    options.environment = {"XDG_STATE_HOME=" + root_ + "/state"};
    std::vector<ProcessResult> results(runs.size());
    {
      std::vector<std::jthread> threads;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        threads.emplace_back([&, r] { results[r] = RunProcess(kCli, runs[r], options); });
      }
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
      EXPECT_EQ(results[r].exit_code, 0) << results[r].err;
      EXPECT_EQ(results[r].err, "");
      for (std::size_t i = 3; i < runs[r].size(); ++i) {
        EXPECT_EQ(ReadFile(runs[r][i]), ProtectedForm(plain, kKey)) << runs[r][i];
      }
    }
    EXPECT_EQ(fs::directory_iterator(root_ + "/state"), fs::directory_iterator())
        << "the state folder is left behind";
  }
}

// `recover --list` lists a change cut short without writing; `recover` completes it, both
// naming the file by its full path, wherever it is run from.
TEST_F(KillDuringChange, RecoverListsThenCompletesWhatAKillCutShort) {
  const ByteVector plain = PatternBytes(4096, 4);
  int completed = 0;
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("killed after call " + std::to_string(n));
    fs::remove_all(root_ + "/state");
    fs::create_directory(root_ + "/state");
    WriteFile(data_, plain);
    const ProcessResult run = Cli({"protect", "--pass-fd", "0"}, n);
    if (run.signal != SIGKILL) {
      break;
    }
    const bool recorded = WholeRecordThere();
    const ByteVector after_kill = ReadFile(data_);
    ProcessOptions options;
    options.environment = {"XDG_STATE_HOME=" + root_ + "/state"};
    options.working_directory = "/";
    const ProcessResult listed = RunProcess(kCli, {"recover", "--list"}, options);
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out,
              recorded ? data_ + ": " + PendingText(Command::Protect).Text() + "\n" : "");
    EXPECT_EQ(ReadFile(data_), after_kill) << "--list wrote";

    const ProcessResult recovered = RunProcess(kCli, {"recover"}, options);
    EXPECT_EQ(recovered.exit_code, 0) << recovered.err;
    EXPECT_EQ(recovered.out, recorded ? data_ +
                                            ": a protect cut short (crash, power cut or kill) "
                                            "has been completed\n"
                                      : "");
    if (recorded) {
      ++completed;
      EXPECT_EQ(ReadFile(data_), ProtectedForm(plain, kKey));
    }
    EXPECT_FALSE(fs::exists(root_ + "/state/kestrune"));
  }
  EXPECT_GT(completed, 0);
}

// A kill right after the record reached the disk, then another program changes the file: the
// next run writes nothing, keeps the record, says so, and ends with status 3.
TEST_F(KillDuringChange, AFileChangedSinceCannotBeCompleted) {
  const ByteVector plain = PatternBytes(3000, 8);
  for (int n = 1; n < 20; ++n) {
    fs::remove_all(root_ + "/state");
    fs::create_directory(root_ + "/state");
    WriteFile(data_, plain);
    ASSERT_EQ(Cli({"protect", "--pass-fd", "0"}, n).signal, SIGKILL);
    if (!WholeRecordThere() || ReadFile(data_) != plain) {
      continue;
    }
    ByteVector changed = plain;
    changed[2000] ^= 0x5a;  // in the tail block
    WriteFile(data_, changed);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"recover"},
          std::vector<std::string>{"protect", "--pass-fd", "0"}}) {
      const ProcessResult next = Cli(command, 0);
      EXPECT_EQ(next.exit_code, 3) << command[0];
      EXPECT_NE(next.out.find(data_ + ": "), std::string::npos) << next.out;
      EXPECT_NE(next.out.find("a protect cut short (crash, power cut or kill) cannot be completed: "
                              "another program has changed the file since; restore it from a copy"),
                std::string::npos)
          << next.out;
      EXPECT_EQ(ReadFile(data_), changed) << command[0] << " wrote";
      EXPECT_TRUE(WholeRecordThere()) << command[0] << " removed the record";
    }
    return;
  }
  FAIL() << "no kill left a whole record and an untouched file";
}

INSTANTIATE_TEST_SUITE_P(
    Table, KillDuringChange,
    ::testing::Values(
        KillCase{"Protect", {"protect", "--pass-fd", "0"}, false, 2055},
        KillCase{"ProtectWithChecksum", {"protect", "--pass-fd", "0", "--checksum"}, false, 2558},
        KillCase{"UnprotectWithChecksum", {"unprotect", "--yes", "--pass-fd", "0"}, true, 8192}));

}  // namespace
}  // namespace kestrune::testing
