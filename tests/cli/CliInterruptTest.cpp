// Interrupts sent to kestrune-cli: at the prompts, before a file's first write, during the
// changes and during a slow checksum; files whose writes began are finished, no other begins.
#include "CliProcess.h"

namespace kestrune::testing {
namespace {

// An interrupt while changes are on their way to the disk: those files are finished, the run
// stops before the next one and says how many were done.
TEST(CliInterrupt, ChangesInProgressAreFinishedAndTheRunStops) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 13);
  constexpr int kFiles = 80;  // more than the workers
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = std::to_string(i) + ".bin";
    WriteFile(dir.Path(name), data);
    arguments.push_back(dir.Path(name));
  }
  const std::string marker = dir.Path("paused");
  std::thread interrupter([&] {
    WaitUntil([&] { return std::filesystem::exists(marker); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every worker in its fsync
    ::system(("pkill -INT -f -- '" + dir.Path("0.bin") + "'").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WriteText(marker + ".go", "");
  });
  const ProcessResult result =
      Cli(arguments, "77\n",
          {"LD_PRELOAD=" KESTRUNE_PAUSE_IN_FSYNC, "KESTRUNE_TEST_PAUSE=" + marker,
           "ASAN_OPTIONS=verify_asan_link_order=0"});
  interrupter.join();
  EXPECT_EQ(result.exit_code, 130) << result.err;
  std::size_t protected_files = 0;
  for (int i = 0; i < kFiles; ++i) {
    const ByteVector now = ReadFile(dir.Path(std::to_string(i) + ".bin"));
    const bool changed =
        now.size() == data.size() + 7 && std::string(now.end() - 7, now.end()) == "protect";
    EXPECT_TRUE(changed || now == data) << i << " is torn";
    protected_files += changed ? 1 : 0;
  }
  EXPECT_GE(protected_files, 1u);
  EXPECT_LT(protected_files, std::size_t{kFiles});
  EXPECT_NE(result.err.find("interrupted after " + std::to_string(protected_files) + " of " +
                            std::to_string(kFiles) + " files done"),
            std::string::npos)
      << result.err;
}

// An interrupt while the pass is awaited on a descriptor ends the run at once.
TEST(CliInterrupt, WaitingForThePassFromADescriptorEndsOnAnInterrupt) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 17);
  WriteFile(dir.Path("a.bin"), data);
  PipedProcess cli(kCli, {"protect", "--pass-fd", "0", dir.Path("a.bin")});
  ASSERT_TRUE(cli.WaitUntilHeld(SIGINT));
  cli.Signal(SIGINT);
  const ProcessResult result = cli.Wait();  // its standard input is still open
  EXPECT_EQ(result.exit_code, 130) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "kestrune-cli: interrupted after 0 of 1 files done\n");
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// Ctrl+C at the pass prompt: the prompt's line ends, the run says it stopped, the terminal
// echoes again and nothing was changed.
TEST(CliInterrupt, CtrlCAtThePassPromptEndsTheRunAndGivesTheEchoBack) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 18);
  WriteFile(dir.Path("a.bin"), data);
  ProcessOptions options;
  options.error_on_terminal = true;
  TerminalProcess cli(kCli, {"protect", dir.Path("a.bin")}, options);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type("\x03");  // the terminal's interrupt key
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 130);
  EXPECT_NE(cli.Screen().find("Pass: \r\nkestrune-cli: interrupted after 0 of 1 files done"),
            std::string::npos)
      << cli.Screen();
  EXPECT_TRUE(cli.Echoes());
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// A reader that goes away after the first line (`| head -1`) while changes are on their way
// to the disk: those files are finished, and the run stops as after an interrupt.
TEST(CliInterrupt, OutputClosedDuringChangesFinishesThemAndStopsTheRun) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 18);
  WriteFile(dir.Path("small.bin"), PatternBytes(100));  // its line comes at once
  constexpr int kFiles = 80;                            // more than the workers
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0", dir.Path("small.bin")};
  for (int i = 0; i < kFiles; ++i) {
    WriteFile(dir.Path(std::to_string(i) + ".bin"), data);
    arguments.push_back(dir.Path(std::to_string(i) + ".bin"));
  }
  const std::string marker = dir.Path("paused");
  PipedProcess cli(kCli, arguments,
                   {"LD_PRELOAD=" KESTRUNE_PAUSE_IN_FSYNC, "KESTRUNE_TEST_PAUSE=" + marker,
                    "ASAN_OPTIONS=verify_asan_link_order=0"});
  cli.Write("77\n");
  EXPECT_EQ(cli.ReadLine(),
            dir.Path("small.bin") + ": skipped: sorry,file is smaller 2055 unsupported\n");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));  // a change in fsync
  cli.CloseOutput();
  WriteText(marker + ".go", "");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 130) << result.err;
  int protected_files = 0;
  for (int i = 0; i < kFiles; ++i) {
    const ByteVector now = ReadFile(dir.Path(std::to_string(i) + ".bin"));
    const bool changed =
        now.size() == data.size() + 7 && std::string(now.end() - 7, now.end()) == "protect";
    EXPECT_TRUE(changed || now == data) << i << " is torn";
    protected_files += changed ? 1 : 0;
  }
  EXPECT_GE(protected_files, 1);
  EXPECT_LT(protected_files, kFiles);
  EXPECT_NE(result.err.find("interrupted after " + std::to_string(protected_files) + " of " +
                            std::to_string(kFiles + 1) + " files done"),
            std::string::npos)
      << result.err;
}

struct BeforeWriteCase {
  const char* name;
  int files;
  bool on_terminal;     // standard error a terminal, checksums: the files take turns
  std::size_t started;  // files opened when the interrupt comes, at most
};

// Its name in the list of tests, not its bytes.
void PrintTo(const BeforeWriteCase& c, std::ostream* os) {
  *os << c.name;
}

class InterruptBeforeWrite : public ::testing::TestWithParam<BeforeWriteCase> {};

// Files opened and read, not yet written, when the interrupt comes: none of them is changed,
// each line says so, and the count says that none was done.
TEST_P(InterruptBeforeWrite, LeavesTheFilesAsTheyWere) {
  const BeforeWriteCase& c = GetParam();
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 25);
  std::vector<std::string> arguments = {"protect", "--pass-fd", "3"};
  if (c.on_terminal) {
    arguments.push_back("--checksum");
  }
  for (int i = 0; i < c.files; ++i) {
    WriteFile(dir.Path(std::to_string(i) + ".bin"), data);
    arguments.push_back(dir.Path(std::to_string(i) + ".bin"));
  }
  WriteText(dir.Path("pass"), "77\n");
  const std::string marker = dir.Path("paused");
  const std::vector<std::string> shell =
      PreloadedShellArguments("3<" + ShellQuoted(dir.Path("pass")), arguments);
  ProcessResult result;
  std::string said;
  if (c.on_terminal) {
    ProcessOptions options;
    options.error_on_terminal = true;
    options.environment = PausedReads(marker);
    TerminalProcess cli("/bin/sh", shell, options);
    WaitForMarker(marker);
    cli.Signal(SIGINT);
    WriteText(marker + ".go", "");
    result = cli.Wait();
    said = cli.Screen();
  } else {
    PipedProcess cli("/bin/sh", shell, PausedReads(marker));
    WaitForMarker(marker);
    cli.Signal(SIGINT);
    WriteText(marker + ".go", "");
    result = cli.Wait();
    said = result.err;
  }
  EXPECT_EQ(result.exit_code, 130) << said;
  for (int i = 0; i < c.files; ++i) {
    EXPECT_EQ(ReadFile(dir.Path(std::to_string(i) + ".bin")), data) << i;
    EXPECT_FALSE(FileExists(dir.Path(std::to_string(i) + ".bin.crc"))) << i;
  }
  std::size_t lines = 0;
  for (std::size_t at = 0; at < result.out.size(); ++lines) {
    const std::size_t end = result.out.find('\n', at);
    ASSERT_NE(end, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(at, end - at), dir.Path(std::to_string(lines) + ".bin") +
                                                   ": skipped: interrupted before it was changed");
    at = end + 1;
  }
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, c.started);
  EXPECT_NE(
      said.find("kestrune-cli: interrupted after 0 of " + std::to_string(c.files) + " files done"),
      std::string::npos)
      << said;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterruptBeforeWrite,
    ::testing::Values(BeforeWriteCase{"OneFile", 1, false, 1},
                      BeforeWriteCase{"OneByOne", 3, true, 1},
                      BeforeWriteCase{"Parallel", 80, false, 32}),  // the workers
    [](const ::testing::TestParamInfo<BeforeWriteCase>& info) { return info.param.name; });

// An interrupt while checksum reads the files cuts their checksums short: no FILE.crc is
// written, each line says so, and the run ends with 130 and the count.
TEST(CliInterrupt, ChecksumsCutShortWriteNoChecksumFile) {
  TempDir dir;
  std::vector<std::string> arguments = {"checksum"};
  for (const char* name : {"a.bin", "b.bin"}) {
    WriteFile(dir.Path(name), WithMarker(PatternBytes(3000, 26), "protect"));
    arguments.push_back(dir.Path(name));
  }
  const std::string marker = dir.Path("paused");
  PipedProcess cli("/bin/sh", PreloadedShellArguments("", arguments), PausedReads(marker));
  WaitForMarker(marker);
  cli.Signal(SIGINT);
  WriteText(marker + ".go", "");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 130) << result.err;
  EXPECT_NE(result.err.find("kestrune-cli: interrupted after 0 of 2 files done"), std::string::npos)
      << result.err;
  const std::string first = dir.Path("a.bin") + ": skipped: the checksum was cancelled\n";
  const std::string second = dir.Path("b.bin") + ": skipped: the checksum was cancelled\n";
  EXPECT_TRUE(result.out == first || result.out == first + second) << result.out;
  for (const char* name : {"a.bin", "b.bin"}) {
    EXPECT_FALSE(FileExists(dir.Path(name) + ".crc")) << name;
    EXPECT_EQ(ReadFile(dir.Path(name)), WithMarker(PatternBytes(3000, 26), "protect"));
  }
}

// Ctrl+C at a question ends its line before the run says that it stopped.
TEST(CliInterrupt, CtrlCAtAQuestionEndsItsLine) {
  TempDir dir;
  const std::string file = dir.Path("a.bin");
  WriteFile(file, PatternBytes(3000, 27));
  RecordingWindow window;
  window.path = file;
  window.pass = kPass;
  Protect(window);
  const ByteVector protected_file = ReadFile(file);
  ProcessOptions options;
  options.error_on_terminal = true;
  TerminalProcess cli(kCli, {"unprotect", file}, options);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  cli.WaitFor("[y/N/a/q] ");
  cli.Type("\x03");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 130);
  const std::string& screen = cli.Screen();
  const std::size_t asked = screen.find("[y/N/a/q] ");
  const std::size_t stopped = screen.find("kestrune-cli: interrupted after 0 of 1 files done");
  ASSERT_NE(stopped, std::string::npos) << screen;
  EXPECT_NE(screen.substr(asked, stopped - asked).find('\n'), std::string::npos) << screen;
  EXPECT_EQ(ReadFile(file), protected_file);
}

// Ctrl+C while the checksum reads a slow disk (1 MiB/s, where it would take half a minute) ends
// the run within 200 ms: the checksum asks between the 32 KiB parts of its pieces. 400 ms leave
// room for a loaded machine. The file and its checksum file stay as they were.
TEST(CliInterrupt, CtrlCDuringASlowChecksumEndsTheRunWithin200Ms) {
  TempDir dir;
  const std::string file = dir.Path("filmé 日本.bin");
  MakeSparseFile(file, 64 << 20, PatternBytes(1 << 20, 31));
  RecordingWindow window;
  window.path = file;
  window.pass = kPass;
  window.crc_checking = true;
  Protect(window);
  const ByteVector protected_file = ReadFile(file);
  const std::string checksum_file = ReadText(file + ".crc");
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm", "LD_PRELOAD=" KESTRUNE_PAUSE_IN_READ,
                         "KESTRUNE_TEST_SLOW_READ=1", "ASAN_OPTIONS=verify_asan_link_order=0"};
  TerminalProcess cli(kCli, {"unprotect", file}, options);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  cli.WaitFor(": checksum ");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the reads
  const auto interrupted = std::chrono::steady_clock::now();
  cli.Type("\x03");
  const ProcessResult result = cli.Wait();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - interrupted);
  std::printf("Ctrl+C during the checksum ended the run after %lld ms\n",
              static_cast<long long>(took.count()));
  EXPECT_EQ(result.exit_code, 130) << cli.Screen();
  EXPECT_LE(took.count(), 400);
  EXPECT_NE(cli.Screen().find("kestrune-cli: interrupted after 0 of 1 files done"),
            std::string::npos)
      << cli.Screen();
  EXPECT_EQ(ReadFile(file), protected_file);
  EXPECT_EQ(ReadText(file + ".crc"), checksum_file);
}

}  // namespace
}  // namespace kestrune::testing
