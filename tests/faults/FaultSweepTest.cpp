// For every write, fsync, close and fstat that a command makes on its files, fail the Nth one,
// for N = 1, 2, ... until the command no longer meets the fault; once and persistently; during
// the change, and during the put-back that a failed sync sets going. A device's lies are swept
// the same way: a write that is acknowledged and lost, and a read-back after a sync that
// differs from what the file holds. After each run the message
// says what the disk holds (read back with the file's pages dropped): success only for the
// wholly changed file, "nothing was written" or "put back" only for the untouched one, and
// otherwise that the file may be damaged. The checksum file holds its old text, its new text
// or nothing: never a torn mix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "Errors.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "ReportTexts.h"
#include "SyscallFaults.h"
#include "TempDir.h"
#include "UnprotectCommand.h"

namespace kestrune::testing {
namespace {

using Command = Outcome (*)(RecordingWindow&);
const Command kProtect = &Protect;
const Command kUnprotect = &Unprotect;

struct Files {
  ByteVector file;
  std::optional<std::string> checksum_file;  // nothing when absent

  bool operator==(const Files&) const = default;
};

struct Scenario {
  const char* name;
  Command command;
  bool crc_checking;
  std::vector<Answer> answers;
  // Prepares the old state in the folder.
  void (*prepare)(const std::string& path);
};

void PrintTo(const Scenario& s, std::ostream* out) {
  *out << s.name;
}

// The swept fault (its nth is N), and what set a put-back going first, if anything.
struct SweepCase {
  SyscallOp op;
  FaultMode mode;
  bool persistent;
  std::optional<Fault> trigger;
};

std::string Describe(SyscallOp op, FaultMode mode, bool persistent) {
  const char* ops[] = {"write", "fsync", "close", "fstat", "read-back"};
  const char* modes[] = {"ENOSPC", "EIO", "short", "lost", "altered"};
  return std::string(ops[static_cast<int>(op)]) + "/" + modes[static_cast<int>(mode)] +
         (persistent ? "/persistent" : "/once");
}

std::string Describe(const SweepCase& c) {
  const std::string swept = Describe(c.op, c.mode, c.persistent);
  if (!c.trigger) {
    return swept;
  }
  return Describe(c.trigger->op, c.trigger->mode, c.trigger->persistent) + " at call " +
         std::to_string(c.trigger->nth) + ", then " + swept;
}

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> cases;
  const Fault failed_sync{SyscallOp::Fsync, FaultMode::IoError, 1, false};
  const Fault failed_write{SyscallOp::Write, FaultMode::IoError, 2, false};
  for (const bool persistent : {false, true}) {
    for (const FaultMode mode :
         {FaultMode::NoSpace, FaultMode::IoError, FaultMode::ShortWrite, FaultMode::Lost}) {
      cases.push_back({SyscallOp::Write, mode, persistent, std::nullopt});
      cases.push_back({SyscallOp::Write, mode, persistent, failed_sync});
    }
    cases.push_back({SyscallOp::Fsync, FaultMode::IoError, persistent, std::nullopt});
    cases.push_back({SyscallOp::Fsync, FaultMode::NoSpace, persistent, std::nullopt});
    cases.push_back({SyscallOp::Fsync, FaultMode::IoError, persistent, failed_write});
    cases.push_back({SyscallOp::Close, FaultMode::IoError, persistent, std::nullopt});
    cases.push_back({SyscallOp::Fstat, FaultMode::IoError, persistent, std::nullopt});
    cases.push_back({SyscallOp::Fstat, FaultMode::IoError, persistent, failed_sync});
    cases.push_back({SyscallOp::ReadBack, FaultMode::Altered, persistent, std::nullopt});
    cases.push_back({SyscallOp::ReadBack, FaultMode::Altered, persistent, failed_sync});
  }
  return cases;
}

void PrepareFresh(const std::string& path) {
  WriteFile(path, PatternBytes(6000));
}

void PrepareProtectedWithChecksum(const std::string& path) {
  WriteFile(path, PatternBytes(6000));
  RecordingWindow window;
  window.path = path;
  window.pass = "31337";
  window.crc_checking = true;
  Protect(window);
}

void PrepareReleasedWithOldChecksum(const std::string& path) {
  PrepareProtectedWithChecksum(path);
  RecordingWindow window;
  window.path = path;
  window.pass = "31337";
  window.answers = {Answer::Yes};
  Unprotect(window);
  WriteText(path + ".crc", "12345\r\n");
}

// What the disk holds, not what the system's cache remembers.
ByteVector ReadFromDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return {};
  }
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  return ReadFile(path);
}

struct Said {
  std::string text;  // the error report; empty on success
  FileFate fate = FileFate::NothingWritten;
};

constexpr std::string_view kNothingWritten = "Nothing was written to the file.";
constexpr std::string_view kPutBack = "What was written has been put back.";
constexpr std::string_view kMayBeDamaged =
    "What was written could not be wholly put back: the file may be damaged, restore it from "
    "your copy.";

std::string_view SentenceOf(FileFate fate) {
  switch (fate) {
    case FileFate::NothingWritten:
      return kNothingWritten;
    case FileFate::PutBack:
      return kPutBack;
    case FileFate::MayBeDamaged:
      break;
  }
  return kMayBeDamaged;
}

// The runs, the outcomes and the mismatches between message and disk, for the report.
struct Tally {
  int runs = 0;
  int succeeded = 0;
  int by_fate[3] = {};
  int damaged_said_but_intact = 0;
  int mismatches = 0;
};

class FaultSweep : public ::testing::TestWithParam<Scenario> {
 protected:
  FaultSweep()
      : folder_(std::filesystem::canonical(dir_.root()).string()), path_(folder_ + "/data.bin") {}

  Files Snapshot() const {
    Files files{ReadFromDisk(path_), std::nullopt};
    if (std::filesystem::exists(path_ + ".crc")) {
      files.checksum_file = ReadText(path_ + ".crc");
    }
    return files;
  }
  // A record that a failed change kept goes too: each run meets its fault afresh, rather than
  // completing the change the run before left.
  void Restore(const Files& files) {
    if (const char* state = std::getenv("XDG_STATE_HOME")) {
      std::filesystem::remove_all(std::filesystem::path(state) / "kestrune");
    }
    WriteFile(path_, files.file);
    std::filesystem::remove(path_ + ".crc");
    if (files.checksum_file) {
      WriteText(path_ + ".crc", *files.checksum_file);
    }
  }
  Said Run() {
    RecordingWindow window;
    window.path = path_;
    window.pass = "31337";
    window.crc_checking = GetParam().crc_checking;
    window.answers = {GetParam().answers.begin(), GetParam().answers.end()};
    try {
      GetParam().command(window);
    } catch (const KestruneError& error) {
      return {ErrorReportText(error), error.fate()};
    }
    return {};
  }
  // Whether what was said is what the disk holds; why not, when not.
  std::string Mismatch(const Files& before, const Files& after, const Files& now,
                       const Said& said) const {
    // A checksum that cannot be computed is said in a message of its own, and the change stays.
    if (said.text.empty()) {
      return now.file == after.file ? "" : "success reported over a file not wholly changed";
    }
    // A checksum file that could not be written is reported with the protection, which must
    // then be on disk.
    const std::string protected_but =
        "File \"" + path_ + "\" is protected, but its checksum file could not be written: ";
    if (said.text.starts_with(ProtectedButNoChecksumFile(path_)) ||
        said.text.starts_with(protected_but + "Cannot open file \"" + path_ + ".crc\". ")) {
      return now.file == after.file ? "" : "the checksum file failed, the file is not changed";
    }
    if (said.text.starts_with("Cannot open file \"" + path_)) {  // or its checksum file
      return said.fate == FileFate::NothingWritten && now.file == before.file
                 ? ""
                 : "the file could not be opened, and changed";
    }
    if (!said.text.ends_with(SentenceOf(said.fate)) &&
        !(said.fate == FileFate::NothingWritten && said.text.ends_with("written to it."))) {
      return "the text does not tell the file's fate";
    }
    if (said.text.starts_with("Stream") && said.text.find(": ") == std::string::npos) {
      return "a stream error without the system's reason";
    }
    if (said.fate != FileFate::MayBeDamaged && now.file != before.file) {
      return "the file is said to be as it was, and is not";
    }
    return "";
  }
  // No file is left behind in the folder but the file and its checksum file.
  void ExpectNoStrayFiles(const std::string& context) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "data.bin" || name == "data.bin.crc") << context << ": " << name;
    }
  }

  TempDir dir_;
  std::string folder_;
  std::string path_;
};

TEST_P(FaultSweep, TheMessageSaysWhatTheDiskHolds) {
  GetParam().prepare(path_);
  const Files before = Snapshot();
  ASSERT_TRUE(Run().text.empty()) << "the command must succeed without faults";
  const Files after = Snapshot();
  ASSERT_NE(before.file, after.file);

  Tally tally;
  for (const SweepCase& sweep : AllCases()) {
    int faults_met = 0;
    for (int n = 1;; ++n) {
      const std::string context = Describe(sweep) + " at call " + std::to_string(n);
      Restore(before);
      FaultPlan plan{folder_, {{sweep.op, sweep.mode, n, sweep.persistent}}};
      if (sweep.trigger) {
        plan.faults.push_back(*sweep.trigger);
      }
      ArmFaults(plan);
      const Said said = Run();
      const bool met = DisarmFaults();
      const Files now = Snapshot();

      ++tally.runs;
      if (said.text.empty()) {
        ++tally.succeeded;
      } else {
        ++tally.by_fate[static_cast<int>(said.fate)];
        if (said.fate == FileFate::MayBeDamaged && (now.file == before.file || now == after)) {
          ++tally.damaged_said_but_intact;
        }
      }
      // What was read back after the sync was not what the change wrote: no success.
      EXPECT_FALSE(met && sweep.op == SyscallOp::ReadBack && said.text.empty()) << context;
      const std::string mismatch = Mismatch(before, after, now, said);
      tally.mismatches += mismatch.empty() ? 0 : 1;
      EXPECT_EQ(mismatch, "") << context << ": " << said.text;
      // The checksum file's own write is not read back: one that the device lost leaves it
      // empty, which no reader takes for a checksum.
      const bool lost_checksum_file = sweep.mode == FaultMode::Lost && now.checksum_file == "";
      EXPECT_TRUE(!now.checksum_file || now.checksum_file == before.checksum_file ||
                  now.checksum_file == after.checksum_file || lost_checksum_file)
          << context << ": " << now.checksum_file.value_or("");
      ExpectNoStrayFiles(context);
      if (!met) {
        break;  // the command made fewer than n such calls
      }
      ++faults_met;
      ASSERT_LT(n, 60) << context;
    }
    EXPECT_GT(faults_met, 0) << Describe(sweep) << " never met a fault";
  }
  std::cout << GetParam().name << ": " << tally.runs << " runs, " << tally.succeeded
            << " succeeded, " << tally.by_fate[0] << " nothing written, " << tally.by_fate[1]
            << " put back, " << tally.by_fate[2] << " may be damaged ("
            << tally.damaged_said_but_intact << " of them intact), " << tally.mismatches
            << " mismatches\n";
}

// The brief's case: the change's sync fails, then the put-back's writes fail. The file is
// damaged, and the report says so, never that it was put back.
TEST_P(FaultSweep, FailedPutBackIsNeverReportedAsPutBack) {
  GetParam().prepare(path_);
  const Files before = Snapshot();
  for (int n = 1;; ++n) {
    Restore(before);
    ArmFaults({folder_,
               {{SyscallOp::Write, FaultMode::IoError, n, true},
                {SyscallOp::Fsync, FaultMode::IoError, 1, false}}});
    const Said said = Run();
    const bool met = DisarmFaults();
    if (!met) {
      break;
    }
    ASSERT_FALSE(said.text.empty()) << "write " << n;
    if (Snapshot().file != before.file) {
      EXPECT_EQ(said.fate, FileFate::MayBeDamaged) << "write " << n << ": " << said.text;
      EXPECT_TRUE(said.text.ends_with(kMayBeDamaged)) << said.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultSweep,
    ::testing::Values(
        Scenario{"ProtectFreshWithChecksum", kProtect, true, {}, &PrepareFresh},
        Scenario{
            "ProtectReleasedOverOldChecksum", kProtect, true, {}, &PrepareReleasedWithOldChecksum},
        Scenario{"UnprotectWithChecksum",
                 kUnprotect,
                 false,
                 {Answer::Yes, Answer::Yes},
                 &PrepareProtectedWithChecksum}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrune::testing
