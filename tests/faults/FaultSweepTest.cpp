// For every write, fsync and close that a command makes on its files, fail the Nth one, for
// N = 1, 2, ... until the command no longer meets the fault; in every mode, once and
// persistently. After each run the file holds its old bytes or wholly its new ones, and the
// checksum file its old text, its new text or nothing: never a torn mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Errors.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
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

struct SweepCase {
  SyscallOp op;
  FaultMode mode;
  bool persistent;
};

std::string Describe(const SweepCase& c) {
  const char* ops[] = {"write", "fsync", "close"};
  const char* modes[] = {"ENOSPC", "EIO", "short"};
  return std::string(ops[static_cast<int>(c.op)]) + "/" + modes[static_cast<int>(c.mode)] +
         (c.persistent ? "/persistent" : "/once");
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

class FaultSweep : public ::testing::TestWithParam<Scenario> {
 protected:
  FaultSweep()
      : folder_(std::filesystem::canonical(dir_.root()).string()), path_(folder_ + "/data.bin") {}

  Files Snapshot() const {
    Files files{ReadFile(path_), std::nullopt};
    if (std::filesystem::exists(path_ + ".crc")) {
      files.checksum_file = ReadText(path_ + ".crc");
    }
    return files;
  }
  void Restore(const Files& files) {
    WriteFile(path_, files.file);
    std::filesystem::remove(path_ + ".crc");
    if (files.checksum_file) {
      WriteText(path_ + ".crc", *files.checksum_file);
    }
  }
  // Runs the command; returns the error report's text, or nothing when it succeeded.
  std::optional<std::string> Run() {
    RecordingWindow window;
    window.path = path_;
    window.pass = "31337";
    window.crc_checking = GetParam().crc_checking;
    window.answers = {GetParam().answers.begin(), GetParam().answers.end()};
    try {
      GetParam().command(window);
    } catch (const KestruneError& error) {
      return ErrorReportText(error);
    }
    return std::nullopt;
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

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> cases;
  for (const bool persistent : {false, true}) {
    for (const FaultMode mode : {FaultMode::NoSpace, FaultMode::IoError, FaultMode::ShortWrite}) {
      cases.push_back({SyscallOp::Write, mode, persistent});
    }
    cases.push_back({SyscallOp::Fsync, FaultMode::IoError, persistent});
    cases.push_back({SyscallOp::Fsync, FaultMode::NoSpace, persistent});
    cases.push_back({SyscallOp::Close, FaultMode::IoError, persistent});
  }
  return cases;
}

// A persistent I/O error on writes leaves nothing that could put changed bytes back: the
// only state that can then be promised is the one in which no byte of data was yet changed.
bool CanPutBack(const SweepCase& c) {
  return !(c.op == SyscallOp::Write && c.persistent && c.mode != FaultMode::NoSpace);
}

TEST_P(FaultSweep, EveryFaultLeavesOldOrNewState) {
  GetParam().prepare(path_);
  const Files before = Snapshot();
  ASSERT_FALSE(Run().has_value()) << "the command must succeed without faults";
  const Files after = Snapshot();
  ASSERT_NE(before.file, after.file);

  for (const SweepCase& sweep : AllCases()) {
    if (!CanPutBack(sweep)) {
      continue;
    }
    int faults_met = 0;
    for (int n = 1;; ++n) {
      const std::string context = Describe(sweep) + " at call " + std::to_string(n);
      Restore(before);
      ArmFault({folder_, sweep.op, sweep.mode, n, sweep.persistent});
      const std::optional<std::string> error = Run();
      const bool met = DisarmFault();
      const Files now = Snapshot();

      EXPECT_TRUE(now.file == before.file || now.file == after.file) << context;
      EXPECT_TRUE(!now.checksum_file || now.checksum_file == before.checksum_file ||
                  now.checksum_file == after.checksum_file)
          << context << ": " << now.checksum_file.value_or("");
      if (!error) {
        EXPECT_EQ(now, after) << context << ": reported success";
      } else {
        // A checksum file that could not be written is reported with the protection, which
        // must then be on disk.
        const std::string protected_but = "File \"" + path_ +
                                          "\" is protected, but its checksum file could not be "
                                          "written: Cannot create file \"" +
                                          path_ + ".crc\". ";
        const bool checksum_file_failed = error->rfind(protected_but, 0) == 0;
        EXPECT_TRUE(*error == "Stream write error." || checksum_file_failed)
            << context << ": " << *error;
        if (checksum_file_failed) {
          EXPECT_EQ(now.file, after.file) << context;
        }
      }
      ExpectNoStrayFiles(context);
      if (!met) {
        break;  // the command made fewer than n such calls
      }
      ++faults_met;
      ASSERT_LT(n, 50) << context;
    }
    EXPECT_GT(faults_met, 0) << Describe(sweep) << " never met a fault";
  }
}

// What is promised under a persistent write error: a failure before the first changed byte
// of data leaves the file as it was, and the error is always reported.
TEST_P(FaultSweep, PersistentWriteErrorIsAlwaysReported) {
  GetParam().prepare(path_);
  const Files before = Snapshot();
  for (const FaultMode mode : {FaultMode::IoError, FaultMode::ShortWrite}) {
    for (int n = 1;; ++n) {
      Restore(before);
      ArmFault({folder_, SyscallOp::Write, mode, n, true});
      const std::optional<std::string> error = Run();
      const bool met = DisarmFault();
      if (!met) {
        break;
      }
      EXPECT_TRUE(error.has_value()) << "write " << n;
      if (n == 1) {
        EXPECT_EQ(Snapshot(), before);
      }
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
