// The pass from a file or a descriptor, as editors and shells save it.
#include <sys/wait.h>

#include "CliProcess.h"

namespace kestrune::testing {
namespace {

struct PassFileCase {
  const char* name;
  std::string bytes;
};

// Its name in the list of tests, not its bytes.
void PrintTo(const PassFileCase& c, std::ostream* os) {
  *os << c.name;
}

class PassFiles : public ::testing::TestWithParam<PassFileCase> {};

// What editors and shells save as a pass file: the pass is what the window would be given, and
// what follows its line is left for the next reader of the file.
TEST_P(PassFiles, HoldThePassAsTheWindowTakesIt) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 22);
  WriteFile(dir.Path("a.bin"), data);
  WriteText(dir.Path("pass"), GetParam().bytes);
  const ProcessResult result = RunProcess(
      "/bin/sh", {"-c", "exec 3<" + ShellQuoted(dir.Path("pass")) + "; \"$0\" \"$@\"; cat <&3",
                  kCli, "protect", "--pass-fd", "3", dir.Path("a.bin")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, dir.Path("a.bin") + ": protected\nthe rest\n");
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ProtectedByTheWindow(data, "1234"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassFiles,
    ::testing::Values(PassFileCase{"Plain", "1234\nthe rest\n"},
                      PassFileCase{"CmdEcho", "1234 \r\nthe rest\n"},
                      PassFileCase{"Utf8Mark",
                                   "\xef\xbb\xbf"
                                   "1234\r\nthe rest\n"},
                      PassFileCase{"Utf16LittleEndian", std::string("\xff\xfe"
                                                                    "1\0"
                                                                    "2\0"
                                                                    "3\0"
                                                                    "4\0\r\0\n\0",
                                                                    14) +
                                                            "the rest\n"},
                      PassFileCase{"Utf16BigEndian", std::string("\xfe\xff\0"
                                                                 "1\0"
                                                                 "2\0"
                                                                 "3\0"
                                                                 "4\0\n",
                                                                 12) +
                                                         "the rest\n"}),
    [](const ::testing::TestParamInfo<PassFileCase>& info) { return info.param.name; });

// A descriptor that never ends a line ends the run at once.
TEST(Cli, ADescriptorWithoutALineBreakEndsTheRunAtOnce) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 23);
  WriteFile(dir.Path("a.bin"), data);
  PipedProcess cli("/bin/sh",
                   ShellArguments("3</dev/zero", {"protect", "--pass-fd", "3", dir.Path("a.bin")}));
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "kestrune-cli: the pass is too long; nothing was changed\n");
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// A descriptor that cannot give the pass, each way a user meets it: where it is started.
struct UnreadableDescriptorCase {
  const char* name;
  int fd;
  std::function<ProcessResult(const std::vector<std::string>& arguments)> run;
};

void PrintTo(const UnreadableDescriptorCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableDescriptors : public ::testing::TestWithParam<UnreadableDescriptorCase> {};

// Named before the program opens anything of its own, which could take the number (its
// signalfd, the terminal) and give the "pass" from there, or never: nothing waits, nothing is
// changed.
TEST_P(UnreadableDescriptors, AreAUsageErrorThatNamesThem) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 24);
  WriteFile(dir.Path("a.bin"), data);
  const std::string fd = std::to_string(GetParam().fd);
  const ProcessResult result = GetParam().run({"protect", "--pass-fd", fd, dir.Path("a.bin")});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "kestrune-cli: descriptor " + fd + " is not open for reading\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
  EXPECT_FALSE(FileExists(dir.Path("a.bin.crc")));
}

// Through a pipe whose other ends the test holds: a child that waits is killed within 10 s.
ProcessResult Piped(const std::vector<std::string>& arguments) {
  return PipedProcess(kCli, arguments).Wait();
}

// With the pseudo-terminal as the controlling terminal, which the program opens itself, and as
// standard error: what it says there is its error, line breaks as written.
ProcessResult OnTerminal(const std::vector<std::string>& arguments) {
  ProcessOptions options;
  options.error_on_terminal = true;
  TerminalProcess cli(kCli, arguments, options);
  cli.WaitFor("not open for reading\r\n");
  // Up to 10 s for it to end, left for Wait to collect; a program that reads the terminal
  // instead would wait for ever.
  siginfo_t ended{};
  for (int i = 0; i < 1000 && ended.si_pid != cli.pid(); ++i) {
    if (::waitid(P_PID, static_cast<id_t>(cli.pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != cli.pid()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  cli.Signal(SIGKILL);
  ProcessResult result = cli.Wait();
  result.err.clear();
  const std::string& screen = cli.Screen();
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (!(screen[i] == '\r' && i + 1 < screen.size() && screen[i + 1] == '\n')) {
      result.err += screen[i];
    }
  }
  return result;
}

ProcessResult WithWriteOnly3(const std::vector<std::string>& arguments) {
  TempDir dir;
  std::vector<std::string> words = {"-c", "exec \"$0\" \"$@\" 3>" + ShellQuoted(dir.Path("out")),
                                    kCli};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProcess("/bin/sh", words);
}

ProcessResult WithPathOnly3(const std::vector<std::string>& arguments) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  ProcessOptions options;
  options.in_child = [&folder] { ::dup2(::open(folder.c_str(), O_PATH), 3); };
  return RunProcess(kCli, arguments, options);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableDescriptors,
    ::testing::Values(UnreadableDescriptorCase{"NotOpen", 3, Piped},
                      UnreadableDescriptorCase{"NotOpenWithATerminal", 4, OnTerminal},
                      UnreadableDescriptorCase{"PipesWriteEnd", 1, Piped},
                      UnreadableDescriptorCase{"OpenForWritingOnly", 3, WithWriteOnly3},
                      UnreadableDescriptorCase{"OpenAsAPathOnly", 3, WithPathOnly3}),
    [](const ::testing::TestParamInfo<UnreadableDescriptorCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrune::testing
