// Signals and limits that would end kestrune-cli, or the window's program, in the middle of a
// change: a signal sent between two writes of a change is held until the change is whole, and
// acts then; a write past the file-size limit is an ordinary failed write, put back and
// reported, and the run goes on. The files are compared with what the output says.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CRC.h"
#include "FileImages.h"
#include "Layout.h"
#include "MemoryStream.h"
#include "Patience.h"
#include "Process.h"
#include "Scrambler.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

const std::string kCli = KESTRUNE_CLI;
constexpr ProtectKey kKey = 77;

bool WaitForFile(const std::string& path) {
  return WaitUntil([&] { return std::filesystem::exists(path); });
}

struct SignalCase {
  const char* name;
  int signal_number;
  // kestrune-cli reads its interrupts (SIGTERM among them) and stops the run; any other
  // ending signal gets its default action once the change is whole.
  bool ends_the_run_with_130;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class SignalDuringChange : public ::testing::TestWithParam<SignalCase> {};

// Several files, so that the changes run on worker threads and the signal may reach any
// thread: every file ends wholly protected or untouched, never torn.
TEST_P(SignalDuringChange, IsHeldUntilTheChangesAreWhole) {
  const SignalCase& c = GetParam();
  TempDir dir;
  const std::string folder = std::filesystem::canonical(dir.root()).string();
  const ByteVector data = PatternBytes(5000, 21);
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  for (const char* name : {"film é.avi", "日本.avi", "third.avi"}) {
    arguments.push_back(folder + "/" + name);
    WriteFile(arguments.back(), data);
  }
  const std::string marker = folder + "/paused";
  pid_t cli = -1;
  std::thread signaller([&] {
    if (WaitForFile(marker)) {  // one write of a change is done, the others are to come
      ::kill(cli, c.signal_number);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    WriteText(marker + ".go", "");
  });
  ProcessOptions options;
  options.input = "77\n";
  options.environment = {"LD_PRELOAD=" KESTRUNE_PAUSE_IN_WRITE, "KESTRUNE_TEST_PAUSE=" + marker,
                         "KESTRUNE_TEST_FOLDER=" + folder, "ASAN_OPTIONS=verify_asan_link_order=0"};
  options.started = [&cli](pid_t pid) { cli = pid; };
  const ProcessResult result = RunProcess(kCli, arguments, options);
  signaller.join();

  std::string protected_lines;
  int protected_files = 0;
  for (std::size_t i = 3; i < arguments.size(); ++i) {
    const ByteVector now = ReadFile(arguments[i]);
    const bool changed = now == ProtectedForm(data, kKey);
    EXPECT_TRUE(changed || now == data) << arguments[i] << " is torn";
    protected_files += changed ? 1 : 0;
    // A file whose change had not begun when the signal came may say so, or have no line.
    const std::string stopped = arguments[i] + ": skipped: interrupted before it was changed\n";
    const bool said_stopped = !changed && result.out.find(stopped) != std::string::npos;
    protected_lines += changed ? arguments[i] + ": protected\n" : said_stopped ? stopped : "";
  }
  EXPECT_GE(protected_files, 1);
  if (c.ends_the_run_with_130) {
    EXPECT_EQ(result.exit_code, 130) << result.err;
    EXPECT_EQ(result.out, protected_lines);
    EXPECT_EQ(result.err, "kestrune-cli: interrupted after " + std::to_string(protected_files) +
                              " of 3 files done\n");
  } else {
    EXPECT_EQ(result.signal, c.signal_number) << "exit code " << result.exit_code;
    EXPECT_EQ(result.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringChange,
                         ::testing::Values(SignalCase{"SIGUSR1", SIGUSR1, false},
                                           SignalCase{"SIGALRM", SIGALRM, false},
                                           SignalCase{"SIGTERM", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

// A signal while the checksum file is written, synced, renamed or removed: held until the
// checksum file's name is whole, then the default action ends the process. What is on disk
// is the new checksum file, or none after unprotect, and never a temporary beside it.
struct ChecksumFileSignalCase {
  const char* name;
  bool unprotect;
  const char* call;
  const char* on_name;
  int signal_number;
};

void PrintTo(const ChecksumFileSignalCase& c, std::ostream* out) {
  *out << c.name;
}

class SignalWhileTheChecksumFileIsWritten
    : public ::testing::TestWithParam<ChecksumFileSignalCase> {};

TEST_P(SignalWhileTheChecksumFileIsWritten, IsHeldUntilItsNameIsWhole) {
  const ChecksumFileSignalCase& c = GetParam();
  TempDir dir;
  const std::string folder = std::filesystem::canonical(dir.root()).string();
  const std::string file = folder + "/film é.avi";
  const std::string crc = file + ".crc";
  const ByteVector data = PatternBytes(5000, 24);
  WriteFile(file, data);
  const ProtectKey key = 77;
  if (c.unprotect) {
    ProcessOptions first;
    first.input = "77\n";
    ASSERT_EQ(RunProcess(kCli, {"protect", "--checksum", "--pass-fd", "0", file}, first).exit_code,
              0);
  }
  const std::string marker = folder + "/paused";
  pid_t cli = -1;
  std::thread signaller([&] {
    if (WaitForFile(marker)) {
      ::kill(cli, c.signal_number);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    WriteText(marker + ".go", "");
  });
  ProcessOptions options;
  options.input = "77\n";
  options.environment = {"LD_PRELOAD=" KESTRUNE_PAUSE_AT_CALL, "KESTRUNE_TEST_PAUSE=" + marker,
                         "KESTRUNE_TEST_PAUSE_CALL=" + std::string(c.call),
                         "KESTRUNE_TEST_PAUSE_NAME=" + std::string(c.on_name),
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  options.started = [&cli](pid_t pid) { cli = pid; };
  options.in_child = [] {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
  };
  const std::vector<std::string> arguments =
      c.unprotect ? std::vector<std::string>{"unprotect", "--yes", "--pass-fd", "0", file}
                  : std::vector<std::string>{"protect", "--checksum", "--pass-fd", "0", file};
  const ProcessResult result = RunProcess(kCli, arguments, options);
  signaller.join();

  EXPECT_EQ(result.signal, c.signal_number) << "exit code " << result.exit_code << result.err;
  if (c.unprotect) {
    EXPECT_EQ(ReadFile(file), WithMarker(data, ReleasedMarker));
    EXPECT_FALSE(std::filesystem::exists(crc));
  } else {
    const ByteVector protected_file = ProtectedForm(data, key);
    EXPECT_EQ(ReadFile(file), protected_file);
    const std::uint32_t checksum =
        ~UpdateCrc32(0xFFFFFFFFu, protected_file.data(), protected_file.size());
    EXPECT_EQ(ReadText(crc), std::to_string(static_cast<std::int32_t>(checksum)) + "\r\n" +
                                 PassCheckText(data) + "\r\n");
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalWhileTheChecksumFileIsWritten,
    ::testing::Values(
        ChecksumFileSignalCase{"SIGUSR1WhileWritten", false, "pwrite", ".crc.tmp-", SIGUSR1},
        ChecksumFileSignalCase{"SIGALRMWhileSynced", false, "fsync", ".crc.tmp-", SIGALRM},
        ChecksumFileSignalCase{"SIGXCPUWhileRenamed", false, "rename", ".crc.tmp-", SIGXCPU},
        ChecksumFileSignalCase{"SIGUSR1WhileRemoved", true, "unlink", ".crc", SIGUSR1}),
    [](const ::testing::TestParamInfo<ChecksumFileSignalCase>& info) {
      return std::string(info.param.name);
    });

// prlimit --fsize=10000: the released file's trailer lies past the limit, its head block
// before it. The head block is put back, the run says so and goes on to the next file.
TEST(FileSizeLimit, FailedWriteIsPutBackAndTheRunGoesOn) {
  TempDir dir;
  const std::string released = dir.Path("released.bin");
  const std::string small = dir.Path("small.bin");
  ByteVector released_data = PatternBytes(20000, 22);
  released_data.insert(released_data.end(), ReleasedMarker.begin(), ReleasedMarker.end());
  WriteFile(released, released_data);
  const ByteVector small_data = PatternBytes(3000, 23);
  WriteFile(small, small_data);
  ProcessOptions options;
  options.input = "77\n";
  options.in_child = [] {
    const rlimit limit{10000, 10000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  const ProcessResult result =
      RunProcess(kCli, {"protect", "--pass-fd", "0", released, small}, options);

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ReadFile(released) == released_data) << "the released file changed";
  EXPECT_EQ(result.err, released +
                            ": error: Stream write error: File too large. What was written has "
                            "been put back.\n");
  EXPECT_TRUE(ReadFile(small) == ProtectedForm(small_data, kKey))
      << "the small file is not protected";
  EXPECT_EQ(result.out, small + ": protected\n");
}

#ifdef KESTRUNE_WINDOW
// The signals caught by a running process, from /proc.
std::uint64_t CaughtSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return 0;
}

std::uint64_t Bit(int signal_number) {
  return std::uint64_t{1} << (signal_number - 1);
}

// The window's program makes the same set-up at its start: every ending signal, SIGXFSZ and
// the lease's SIGIO have their handlers, and with no change under way SIGTERM still ends it.
TEST(WindowProgram, HoldsTheEndingSignalsFromItsStart) {
  std::uint64_t caught = 0;
  std::uint64_t wanted = 0;
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR}) {
    wanted |= Bit(signal_number);
  }
  wanted |= Bit(SIGRTMIN) | Bit(SIGRTMAX);
  ProcessOptions options;
  options.environment = {"QT_QPA_PLATFORM=offscreen"};
  options.started = [&](pid_t pid) {
    WaitUntil([&] { return ((caught = CaughtSignals(pid)) & wanted) == wanted; });
    ::kill(pid, SIGTERM);
  };
  const ProcessResult result = RunProcess(KESTRUNE_WINDOW, {}, options);
  std::ostringstream missing;
  missing << std::hex << (wanted & ~caught);
  EXPECT_EQ(caught & wanted, wanted) << "not caught: " << missing.str();
  EXPECT_EQ(result.signal, SIGTERM) << result.err;
}
#endif

}  // namespace
}  // namespace kestrune::testing
