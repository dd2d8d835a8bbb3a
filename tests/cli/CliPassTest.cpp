// The pass from a file or a descriptor, as editors and shells save it.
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

}  // namespace
}  // namespace kestrune::testing
