// kestrune-cli driven as a real process: through pipes, through a pseudo-terminal for the
// prompts, with a lock held by another process and an interrupt during a change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "ChildProcess.h"
#include "FileImages.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "PipedProcess.h"
#include "Process.h"
#include "RecordingWindow.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

const std::string kCli = KESTRUNE_CLI;
const std::string kPass = "8675309123";  // never to be seen in any output

ProcessResult Cli(const std::vector<std::string>& arguments, const std::string& input = "",
                  std::vector<std::string> environment = {}) {
  return RunProcess(kCli, arguments, {input, std::move(environment), {}});
}

// Through a shell, for a standard input or output that is the pseudo-terminal itself.
std::vector<std::string> ShellArguments(const std::string& redirection,
                                        const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"-c", "exec \"$0\" \"$@\" " + redirection, kCli};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

void ExpectPassNowhere(const ProcessResult& result) {
  EXPECT_EQ(result.out.find(kPass), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find(kPass), std::string::npos) << result.err;
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* says = "";  // the error's own words, after the program's name
};

// Its name in the list of tests, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreShortOnStandardErrorWithStatus2) {
  const ProcessResult result = Cli(GetParam().arguments);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("kestrune-cli: " + std::string(GetParam().says), 0), 0u) << result.err;
  EXPECT_NE(result.err.find("usage: kestrune-cli protect"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{"Nothing", {}},
        UsageCase{"FilesWithoutCommand", {"--", "a.bin"}, "no command before"},
        UsageCase{"FileFirst", {"a.bin"}, "unknown command a.bin\n"},
        UsageCase{"NoFile", {"protect"}}, UsageCase{"StatusNoFile", {"status"}},
        UsageCase{"UnknownOption", {"protect", "--bogus", "a.bin"}},
        UsageCase{"YesForProtect", {"protect", "--yes", "a.bin"}},
        UsageCase{"ChecksumForUnprotect", {"unprotect", "--checksum", "a.bin"}},
        UsageCase{"PassOnTheCommandLine", {"protect", "--pass", "12", "a.bin"}},
        UsageCase{"PassFdWithoutNumber", {"protect", "a.bin", "--pass-fd"}},
        UsageCase{"UnknownCommand", {"frobnicate", "a.bin"}, "unknown command frobnicate\n"},
        UsageCase{"StatusWithPassFd",
                  {"status", "--pass-fd=0", "a.bin"},
                  "--pass-fd does not go with status\n"},
        UsageCase{"OptionBeforeCommand", {"--checksum", "protect", "a.bin"}},
        UsageCase{"ChecksumNoFile", {"checksum"}, "no FILE\n"},
        UsageCase{"ChecksumWithPassFd",
                  {"checksum", "--pass-fd", "0", "a.bin"},
                  "--pass-fd does not go with checksum\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// The forms of one request give one answer: GNU's --name=ARGUMENT, the short and the Windows
// names of --help.
struct SameAnswer {
  const char* name;
  std::vector<std::string> form;
  std::vector<std::string> same_as;
};

// Its name in the list of tests, not its bytes.
void PrintTo(const SameAnswer& c, std::ostream* os) {
  *os << c.name;
}

class EquivalentForms : public ::testing::TestWithParam<SameAnswer> {};

TEST_P(EquivalentForms, AnswerAlike) {
  TempDir dir;
  for (const char* side : {"a.bin", "b.bin"}) {
    WriteFile(dir.Path(side), PatternBytes(3000, 21));
  }
  const auto run = [&](std::vector<std::string> arguments, const char* file) {
    for (auto& word : arguments) {
      word = word == "FILE" ? dir.Path(file) : word;
    }
    ProcessResult result = Cli(arguments, kPass + "\n");
    const std::string path = dir.Path(file);
    for (std::size_t at; (at = result.out.find(path)) != std::string::npos;) {
      result.out.replace(at, path.size(), "FILE");
    }
    return result;
  };
  const ProcessResult form = run(GetParam().form, "a.bin");
  const ProcessResult same = run(GetParam().same_as, "b.bin");
  EXPECT_EQ(form.exit_code, same.exit_code);
  EXPECT_EQ(form.out, same.out);
  EXPECT_EQ(form.err, same.err);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ReadFile(dir.Path("b.bin")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EquivalentForms,
    ::testing::Values(SameAnswer{"ShortHelp", {"-h"}, {"--help"}},
                      SameAnswer{"WindowsHelp", {"/?"}, {"--help"}},
                      SameAnswer{"CommandShortHelp", {"unprotect", "-h"}, {"unprotect", "--help"}},
                      SameAnswer{"PassFdWithEquals",
                                 {"protect", "--pass-fd=0", "FILE"},
                                 {"protect", "--pass-fd", "0", "FILE"}},
                      SameAnswer{"ShortQuiet",
                                 {"protect", "-q", "--pass-fd", "0", "FILE"},
                                 {"protect", "--pass-fd", "0", "--quiet", "FILE"}},
                      SameAnswer{"ChecksumShortHelp", {"checksum", "-h"}, {"checksum", "--help"}},
                      SameAnswer{"ChecksumShortQuiet",
                                 {"checksum", "-q", "FILE"},
                                 {"checksum", "--quiet", "FILE"}}),
    [](const ::testing::TestParamInfo<SameAnswer>& info) { return info.param.name; });

TEST(Cli, HelpAndVersionGoToStandardOutput) {
  const ProcessResult help = Cli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos);
  EXPECT_NE(help.out.find("130"), std::string::npos);
  EXPECT_EQ(Cli({"--version"}).out, "kestrune-cli (Kestrune) 1.0\n");
  EXPECT_NE(help.out.find("2 GiB or more gets no checksum"), std::string::npos);
  const ProcessResult protect_help = Cli({"protect", "--help"});
  EXPECT_EQ(protect_help.exit_code, 0);
  EXPECT_EQ(protect_help.out.rfind("usage: kestrune-cli protect", 0), 0u);
  EXPECT_NE(protect_help.out.find("2 GiB or more"), std::string::npos);
  const ProcessResult unprotect_help = Cli({"unprotect", "--help"});
  EXPECT_NE(unprotect_help.out.find("a yes to this question for every file"), std::string::npos);
  EXPECT_NE(unprotect_help.out.find("q stop before the next file"), std::string::npos);
}

// The window's pass rules, before any file is touched.
TEST(Cli, UnusablePassEndsTheRunBeforeAnyFile) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000);
  WriteFile(dir.Path("a.bin"), data);
  const std::pair<std::string, std::string> cases[] = {
      {"\n", "the pass is empty"},
      {"12a\n", "digits 0 to 9 only"},
      {"9999999999999999999\n", "sorry,rangle over 9223372036854775807,reset pass"},
      {"0000000000000000000000012\n", "the pass is more than 19 digits"},
      {std::string(5000, '1'), "the pass is too long"},
      {"", "the pass could not be read"}};
  for (const auto& [input, says] : cases) {
    const ProcessResult result = Cli({"protect", "--pass-fd", "0", dir.Path("a.bin")}, input);
    EXPECT_EQ(result.exit_code, 2) << input;
    EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
  }
  const ProcessResult no_terminal = Cli({"protect", dir.Path("a.bin")});
  EXPECT_EQ(no_terminal.exit_code, 2);
  EXPECT_NE(no_terminal.err.find("no terminal"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// Every kind of file in one run, each through the window's own command on a copy as well:
// the same bytes come out, and each line says what happened.
class MixedRun : public ::testing::Test {
 protected:
  MixedRun() {
    std::filesystem::create_directory(dir_.Path("cli"));
    std::filesystem::create_directory(dir_.Path("window"));
  }
  void Make(const std::string& name, const ByteVector& bytes) {
    for (const char* side : {"cli", "window"}) {
      WriteFile(dir_.Path(std::string(side) + "/" + name), bytes);
    }
  }
  std::string In(const char* side, const std::string& name) const {
    return dir_.Path(std::string(side) + "/" + name);
  }
  TempDir dir_;
};

TEST_F(MixedRun, ProtectReportsEachFileAsTheWindowWouldDoIt) {
  Make("fresh.bin", PatternBytes(5000, 1));
  Make("small.bin", PatternBytes(2054, 2));
  Make("protected.bin", WithMarker(PatternBytes(3000, 3), "protect"));
  Make("locked.bin", PatternBytes(3000, 4));
  std::filesystem::create_directory(In("cli", "folder"));
  const std::vector<std::string> names = {"fresh.bin",   "small.bin", "protected.bin",
                                          "missing.bin", "folder",    "locked.bin"};
  std::vector<std::string> arguments = {"protect", "--checksum", "--pass-fd", "0"};
  for (const auto& name : names) {
    arguments.push_back(In("cli", name));
  }
  ProcessResult result;
  {
    const LockHolder other(In("cli", "locked.bin"));
    result = Cli(arguments, kPass + "\n");
  }
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, In("cli", "fresh.bin") + ": protected\n" + In("cli", "small.bin") +
                            ": skipped: sorry,file is smaller 2055 unsupported\n" +
                            In("cli", "protected.bin") +
                            ": skipped: hi,your file is already protect\n" +
                            In("cli", "missing.bin") + ": skipped: no such file\n" +
                            In("cli", "folder") + ": skipped: not a regular file\n");
  EXPECT_EQ(result.err, In("cli", "locked.bin") + ": error: Cannot open file \"" +
                            In("cli", "locked.bin") +
                            "\". The process cannot access the file because it is being used by "
                            "another process.\n");
  ExpectPassNowhere(result);
  for (const char* name : {"fresh.bin", "small.bin", "protected.bin"}) {
    RecordingWindow window;
    window.path = In("window", name);
    window.pass = kPass;
    window.crc_checking = true;
    Protect(window);
    EXPECT_EQ(ReadFile(In("cli", name)), ReadFile(In("window", name))) << name;
    EXPECT_EQ(FileExists(In("cli", name) + ".crc"), FileExists(In("window", name) + ".crc"));
  }
  EXPECT_EQ(ReadText(In("cli", "fresh.bin") + ".crc"),
            ReadText(In("window", "fresh.bin") + ".crc"));
  EXPECT_EQ(ReadFile(In("cli", "locked.bin")), PatternBytes(3000, 4));
}

TEST_F(MixedRun, UnprotectAnswersQuestionsWithYesOrCountsThemAsNo) {
  for (const char* name : {"matching.bin", "differing.bin", "plain.bin"}) {
    WriteFile(In("cli", name), PatternBytes(4000, 7));
    RecordingWindow window;
    window.path = In("cli", name);
    window.pass = kPass;
    window.crc_checking = std::string(name) != "plain.bin";
    Protect(window);
  }
  WriteText(In("cli", "differing.bin") + ".crc", "12345\r\n");
  const auto files = [this] {
    return std::vector<std::string>{In("cli", "matching.bin"), In("cli", "differing.bin"),
                                    In("cli", "plain.bin")};
  };
  const ByteVector before = ReadFile(In("cli", "plain.bin"));
  // No terminal and no --yes: every question is a No, and nothing changes.
  std::vector<std::string> arguments = {"unprotect", "--pass-fd", "0"};
  for (const auto& file : files()) {
    arguments.push_back(file);
  }
  const ProcessResult unanswered = Cli(arguments, kPass + "\n");
  EXPECT_EQ(unanswered.exit_code, 1);
  EXPECT_EQ(unanswered.out,
            In("cli", "matching.bin") +
                ": skipped: not confirmed: do you realy want to unprotect this.see the code your "
                "enter is 100% correctly\n" +
                In("cli", "differing.bin") +
                ": skipped: not confirmed: file crc seems not correctly,let me continue\n" +
                In("cli", "plain.bin") +
                ": skipped: not confirmed: do you realy want to unprotect this.see the code your "
                "enter is 100% correctly\n");
  EXPECT_EQ(ReadFile(In("cli", "plain.bin")), before);

  arguments.insert(arguments.begin() + 1, "--yes");
  const ProcessResult yes = Cli(arguments, kPass + "\n");
  EXPECT_EQ(yes.exit_code, 0) << yes.err;
  EXPECT_EQ(yes.out, In("cli", "matching.bin") + ": unprotected\n" + In("cli", "differing.bin") +
                         ": unprotected\n" + In("cli", "plain.bin") + ": unprotected\n");
  for (const auto& file : files()) {
    EXPECT_EQ(ReadFile(file), WithMarker(PatternBytes(4000, 7), "noprote")) << file;
    EXPECT_FALSE(FileExists(file + ".crc"));
  }
  ExpectPassNowhere(yes);
}

TEST(Cli, QuietSilencesOnlySuccess) {
  TempDir dir;
  WriteFile(dir.Path("a.bin"), PatternBytes(3000));
  WriteFile(dir.Path("small.bin"), PatternBytes(10));
  const ProcessResult result =
      Cli({"protect", "-q", "--pass-fd", "0", dir.Path("a.bin"), dir.Path("small.bin")}, "1\n");
  EXPECT_EQ(result.out,
            dir.Path("small.bin") + ": skipped: sorry,file is smaller 2055 unsupported\n");
}

TEST(Cli, NamesAreShownWithTheirControlCharactersEscaped) {
  TempDir dir;
  const std::string name = "new\nline \x1b[2Jclear\\.bin";
  WriteFile(dir.Path(name), PatternBytes(3000));
  const ProcessResult result = Cli({"protect", "--pass-fd", "0", dir.Path(name)}, "5\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, dir.Path("new\\nline \\e[2Jclear\\\\.bin") + ": protected\n");
}

// The error report's text holds the path as well: the whole line is escaped, C1 controls and
// stray bytes too, while a well-formed character stays as it is.
TEST(Cli, ErrorLinesAreShownWithTheirControlCharactersEscaped) {
  TempDir dir;
  const std::string name =
      "locked \xc3\xa9\x1b[31m\nred\xc2\x9b"
      "1m\x9b"
      "2J.bin";
  const std::string shown = "locked \xc3\xa9\\e[31m\\nred\\xc2\\x9b1m\\x9b2J.bin";
  const ByteVector data = PatternBytes(3000, 5);
  WriteFile(dir.Path(name), data);
  ProcessResult result;
  {
    const LockHolder other(dir.Path(name));
    result = Cli({"protect", "--pass-fd", "0", dir.Path(name)}, "5\n");
  }
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, dir.Path(shown) + ": error: Cannot open file \"" + dir.Path(shown) +
                            "\". The process cannot access the file because it is being used by "
                            "another process.\n");
  EXPECT_EQ(ReadFile(dir.Path(name)), data);
}

// Names of one file run one after the other, as one name given twice would: the first
// protects it, the others find it protected.
TEST(Cli, SeveralNamesOfOneFileRunOneAfterTheOther) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 6);
  WriteFile(dir.Path("a.bin"), data);
  WriteFile(dir.Path("copy.bin"), data);
  std::filesystem::create_hard_link(dir.Path("a.bin"), dir.Path("link.bin"));
  const std::vector<std::string> names = {"a.bin", "./a.bin", dir.Path("a.bin"), "link.bin"};
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  ProcessOptions options;
  options.input = kPass + "\n";
  options.working_directory = dir.root().string();
  const ProcessResult result = RunProcess(kCli, arguments, options);
  EXPECT_EQ(result.exit_code, 1) << result.err;
  std::string expected = "a.bin: protected\n";
  for (std::size_t i = 1; i < names.size(); ++i) {
    expected += names[i] + ": skipped: hi,your file is already protect\n";
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  RecordingWindow window;
  window.path = dir.Path("copy.bin");
  window.pass = kPass;
  Protect(window);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ReadFile(dir.Path("copy.bin")));
}

TEST(Cli, StatusTellsWhatEachFileIsAndChangesNothing) {
  TempDir dir;
  WriteFile(dir.Path("plain.bin"), PatternBytes(3000));
  WriteFile(dir.Path("released.bin"), WithMarker(PatternBytes(3000), "noprote"));
  WriteFile(dir.Path("small.bin"), PatternBytes(100));
  std::filesystem::create_directory(dir.Path("folder"));
  for (const char* name : {"matching.bin", "differing.bin"}) {
    WriteFile(dir.Path(name), PatternBytes(3000));
    RecordingWindow window;
    window.path = dir.Path(name);
    window.pass = "1";
    window.crc_checking = true;
    Protect(window);
  }
  WriteText(dir.Path("differing.bin.crc"), "1\r\n");
  const ByteVector before = ReadFile(dir.Path("matching.bin"));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"plain.bin", "not protected"},
      {"released.bin", "released"},
      {"small.bin", "smaller than 2055 bytes"},
      {"folder", "not a regular file"},
      {"matching.bin", "protected, checksum matches"},
      {"differing.bin", "protected, checksum differs"},
      {"missing.bin", "cannot be read (No such file or directory)"}};
  std::vector<std::string> arguments = {"status"};
  std::string lines;
  for (const auto& [name, text] : expected) {
    arguments.push_back(dir.Path(name));
    lines += dir.Path(name) + ": " + text + "\n";
  }
  const ProcessResult result = Cli(arguments);
  EXPECT_EQ(result.out, lines);
  EXPECT_EQ(result.exit_code, 1);  // the missing file
  EXPECT_EQ(ReadFile(dir.Path("matching.bin")), before);
  arguments.pop_back();
  EXPECT_EQ(Cli(arguments).exit_code, 0);
}

// checksum records FILE.crc for the protected files only, as protect --checksum would have
// recorded it, needs no pass, and status then finds that each one matches.
TEST(Cli, ChecksumRecordsForProtectedFilesOnlyAndStatusThenFindsThemMatching) {
  TempDir dir;
  const std::vector<std::string> protected_names = {"d\xc3\xa9j\xc3\xa0.bin",
                                                    "\xe6\x97\xa5\xe6\x9c\xac.bin"};
  for (const std::string& name : protected_names) {
    for (const std::string& copy : {name, "copy " + name}) {
      WriteFile(dir.Path(copy), PatternBytes(5000, 31));
      RecordingWindow window;
      window.path = dir.Path(copy);
      window.pass = kPass;
      window.crc_checking = copy != name;  // the copy has its checksum from protect
      Protect(window);
    }
  }
  WriteFile(dir.Path("plain.bin"), PatternBytes(3000));
  WriteFile(dir.Path("released.bin"), WithMarker(PatternBytes(3000), "noprote"));
  WriteFile(dir.Path("small.bin"), WithMarker(PatternBytes(100), "protect"));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {protected_names[0], "checksum recorded"},
      {"plain.bin", "skipped: hi,your file is possible not protect by me"},
      {"released.bin", "skipped: hi,your file is possible not protect by me"},
      {"small.bin", "skipped: sorry,file is smaller 2055 unsupported"},
      {"missing.bin", "skipped: no such file"},
      {protected_names[1], "checksum recorded"}};
  std::vector<std::string> arguments = {"checksum"};
  std::string lines;
  for (const auto& [name, text] : expected) {
    arguments.push_back(dir.Path(name));
    lines += dir.Path(name) + ": " + text + "\n";
  }
  // No pass is read: what standard input holds is not taken for one.
  const ProcessResult result = Cli(arguments, kPass + "\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, lines);
  EXPECT_EQ(result.err, "");
  for (const char* name : {"plain.bin", "released.bin", "small.bin"}) {
    EXPECT_FALSE(FileExists(dir.Path(name) + ".crc")) << name;
  }
  std::vector<std::string> status = {"status"};
  std::string matching;
  for (const std::string& name : protected_names) {
    EXPECT_EQ(ReadText(dir.Path(name) + ".crc"), ReadText(dir.Path("copy " + name) + ".crc"));
    status.push_back(dir.Path(name));
    matching += dir.Path(name) + ": protected, checksum matches\n";
  }
  EXPECT_EQ(Cli(status).out, matching);
  // Done again, quietly: every file done, no line.
  std::vector<std::string> again = {"checksum", "-q"};
  again.insert(again.end(), status.begin() + 1, status.end());
  const ProcessResult quiet = Cli(again);
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

// Through a pseudo-terminal: the pass is asked twice without echo, Enter alone is No.
TEST(CliTerminal, PassIsAskedTwiceWithoutEchoAndEnterMeansNo) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 11);
  WriteFile(dir.Path("a.bin"), data);
  {
    TerminalProcess cli(kCli, {"protect", dir.Path("a.bin")});
    ASSERT_TRUE(cli.WaitForEchoOff());
    cli.Type(kPass + "\n" + kPass + "\n");
    const ProcessResult result = cli.Wait();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "Pass: Pass again: ");
    EXPECT_EQ(cli.Screen().find(kPass), std::string::npos) << cli.Screen();
  }
  const ByteVector protected_file = ReadFile(dir.Path("a.bin"));
  {
    TerminalProcess cli(kCli, {"unprotect", dir.Path("a.bin")});
    ASSERT_TRUE(cli.WaitForEchoOff());
    cli.Type(kPass + "\n" + kPass + "\n");
    cli.WaitFor("[y/N/a/q] ");
    cli.Type("\n");
    const ProcessResult result = cli.Wait();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(cli.Screen().find("do you realy want to unprotect this"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.Path("a.bin")), protected_file);
  }
  {
    TerminalProcess cli(kCli, {"unprotect", dir.Path("a.bin")});
    ASSERT_TRUE(cli.WaitForEchoOff());
    cli.Type(kPass + "\n" + kPass + "\n");
    cli.WaitFor("[y/N/a/q] ");
    cli.Type("y\n");
    EXPECT_EQ(cli.Wait().exit_code, 0);
    EXPECT_EQ(ReadFile(dir.Path("a.bin")), WithMarker(data, "noprote"));
  }
}

// With standard error on the terminal, the checksum's progress is drawn in place and erased.
// Where the terminal may not take ESC [ K, the line is covered with blanks instead.
struct TerminalKind {
  const char* term;
  std::string draw;   // what begins each drawing
  std::string erase;  // what erases the line of `width` characters
};

std::string Erased(const TerminalKind& kind, std::size_t width) {
  return kind.erase.empty() ? "\r" + std::string(width, ' ') + "\r" : kind.erase;
}

const TerminalKind kTerminalKinds[] = {
    {"TERM=xterm-256color", "\r\x1b[K", "\r\x1b[K"},
    {"TERM=dumb", "\r", ""},
    {"TERM=", "\r", ""},
};

TEST(CliTerminal, ChecksumProgressIsDrawnOnTheTerminalAndErased) {
  for (const TerminalKind& kind : kTerminalKinds) {
    TempDir dir;
    WriteFile(dir.Path("a.bin"), PatternBytes(3000, 14));
    ProcessOptions options;
    options.error_on_terminal = true;
    options.environment = {kind.term};
    TerminalProcess cli(kCli, {"protect", "--checksum", dir.Path("a.bin")}, options);
    ASSERT_TRUE(cli.WaitForEchoOff());
    cli.Type(kPass + "\n" + kPass + "\n");
    const ProcessResult result = cli.Wait();
    EXPECT_EQ(result.exit_code, 0);
    const std::string text = dir.Path("a.bin") + ": checksum 100% (2.9 KiB of 2.9 KiB)";
    const std::size_t drawn = cli.Screen().find(kind.draw + text);
    ASSERT_NE(drawn, std::string::npos) << kind.term << "\n" << cli.Screen();
    EXPECT_NE(cli.Screen().find(Erased(kind, text.size()), drawn + text.size()), std::string::npos)
        << kind.term << "\n"
        << cli.Screen();
    if (kind.erase.empty()) {
      EXPECT_EQ(cli.Screen().find("\x1b[K"), std::string::npos) << kind.term;
    }
    EXPECT_EQ(result.err, "");  // all of it went to the terminal
  }
}

// Several files with checksums take turns, so that each one's progress is drawn.
TEST(CliTerminal, ChecksumProgressOfEveryFileIsDrawn) {
  TempDir dir;
  const std::vector<std::string> files = {dir.Path("a.bin"), dir.Path("b.bin"), dir.Path("c.bin")};
  for (const auto& file : files) {
    WriteFile(file, PatternBytes(3000, 16));
  }
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  std::vector<std::string> arguments = {"protect", "--checksum"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  TerminalProcess cli(kCli, arguments, options);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  EXPECT_EQ(cli.Wait().exit_code, 0);
  for (const auto& file : files) {
    EXPECT_NE(cli.Screen().find("\r\x1b[K" + file + ": checksum 100% (2.9 KiB of 2.9 KiB)"),
              std::string::npos)
        << file << "\n"
        << cli.Screen();
  }
}

// checksum asks for no pass, and draws its progress as protect does.
TEST(CliTerminal, ChecksumDrawsItsProgressAndAsksForNoPass) {
  TempDir dir;
  const std::string file = dir.Path("a.bin");
  WriteFile(file, PatternBytes(3000, 19));
  ASSERT_EQ(Cli({"protect", "--pass-fd", "0", file}, "5\n").exit_code, 0);
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  TerminalProcess cli(kCli, {"checksum", file}, options);
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, file + ": checksum recorded\n");
  EXPECT_EQ(cli.Screen().find("Pass"), std::string::npos) << cli.Screen();
  const std::string line = "\r\x1b[K" + file + ": checksum 100% (2.9 KiB of 2.9 KiB)";
  const std::size_t drawn = cli.Screen().find(line);
  ASSERT_NE(drawn, std::string::npos) << cli.Screen();
  EXPECT_NE(cli.Screen().find("\r\x1b[K", drawn + line.size()), std::string::npos);
}

// status compares with the checksum file as unprotect does, and draws its progress too.
TEST(CliTerminal, StatusDrawsTheChecksumsProgress) {
  TempDir dir;
  const std::string file = dir.Path("a.bin");
  WriteFile(file, PatternBytes(3000, 19));
  ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", file}, "5\n").exit_code, 0);
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  TerminalProcess cli(kCli, {"status", file}, options);
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, file + ": protected, checksum matches\n");
  const std::string line = "\r\x1b[K" + file + ": checksum 100% (2.9 KiB of 2.9 KiB)";
  const std::size_t drawn = cli.Screen().find(line);
  ASSERT_NE(drawn, std::string::npos) << cli.Screen();
  EXPECT_NE(cli.Screen().find("\r\x1b[K", drawn + line.size()), std::string::npos);
}

// A pass read from a descriptor that is a terminal is not echoed either.
TEST(CliTerminal, PassFromADescriptorThatIsATerminalIsNotEchoed) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 15);
  WriteFile(dir.Path("a.bin"), data);
  TerminalProcess cli(
      "/bin/sh", ShellArguments("</dev/tty", {"protect", "--pass-fd", "0", dir.Path("a.bin")}));
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, dir.Path("a.bin") + ": protected\n");
  EXPECT_EQ(cli.Screen().find(kPass), std::string::npos) << cli.Screen();
  EXPECT_EQ(ReadFile(dir.Path("a.bin")).size(), data.size() + 7);
}

// With questions on the terminal, each file's line comes before the next file's question.
TEST(CliTerminal, EachFilesLineComesBeforeTheNextQuestion) {
  TempDir dir;
  const std::vector<std::string> files = {dir.Path("first.bin"), dir.Path("second.bin"),
                                          dir.Path("third.bin")};
  for (const auto& file : files) {
    WriteFile(file, PatternBytes(3000, 16));
    RecordingWindow window;
    window.path = file;
    window.pass = kPass;
    Protect(window);
  }
  std::vector<std::string> arguments = {"unprotect"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  TerminalProcess cli("/bin/sh", ShellArguments(">/dev/tty", arguments));
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string question = files[i] + ": do you realy want to unprotect this";
    const std::string screen = cli.WaitFor(question);
    const std::size_t asked = screen.find(question);
    ASSERT_NE(asked, std::string::npos) << screen;
    if (i > 0) {
      EXPECT_LT(screen.find(files[i - 1] + ": unprotected\r\n"), asked) << screen;
    }
    EXPECT_EQ(screen.find(": unprotected", asked), std::string::npos) << screen;
    cli.Type("y\n");
  }
  EXPECT_EQ(cli.Wait().exit_code, 0);
  EXPECT_NE(cli.Screen().find(files.back() + ": unprotected\r\n"), std::string::npos);
  for (const auto& file : files) {
    EXPECT_EQ(ReadFile(file), WithMarker(PatternBytes(3000, 16), "noprote")) << file;
  }
}

TEST(CliTerminal, TwoDifferentPassesChangeNothing) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 12);
  WriteFile(dir.Path("a.bin"), data);
  TerminalProcess cli(kCli, {"protect", dir.Path("a.bin")});
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type("1234\n1243\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("the two passes differ"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// An interrupt while changes are on their way to the disk: those files are finished, the run
// stops before the next one and says how many were done.
TEST(CliInterrupt, ChangesInProgressAreFinishedAndTheRunStops) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 13);
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  for (int i = 0; i < 10; ++i) {
    const std::string name = std::to_string(i) + ".bin";
    WriteFile(dir.Path(name), data);
    arguments.push_back(dir.Path(name));
  }
  const std::string marker = dir.Path("paused");
  std::thread interrupter([&] {
    for (int i = 0; i < 1000 && !std::filesystem::exists(marker); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
  for (int i = 0; i < 10; ++i) {
    const ByteVector now = ReadFile(dir.Path(std::to_string(i) + ".bin"));
    const bool changed =
        now.size() == data.size() + 7 && std::string(now.end() - 7, now.end()) == "protect";
    EXPECT_TRUE(changed || now == data) << i << " is torn";
    protected_files += changed ? 1 : 0;
  }
  EXPECT_GE(protected_files, 1u);
  EXPECT_LT(protected_files, 10u);
  EXPECT_NE(
      result.err.find("interrupted after " + std::to_string(protected_files) + " of 10 files done"),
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
  constexpr int kFiles = 16;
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
  for (int i = 0; i < 1000 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(marker));  // a change is in its fsync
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

// --- The pass from a file or a descriptor ----------------------------------------------------

ByteVector ProtectedByTheWindow(const ByteVector& data, const std::string& pass) {
  TempDir dir;
  WriteFile(dir.Path("window.bin"), data);
  RecordingWindow window;
  window.path = dir.Path("window.bin");
  window.pass = pass;
  Protect(window);
  return ReadFile(dir.Path("window.bin"));
}

// The path as a shell takes it, between single quotes.
std::string ShellQuoted(const std::string& path) {
  return "'" + path + "'";
}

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

// The pass typed on the terminal follows the same rules: a blank typed after it is no part of it.
TEST(CliTerminal, BlanksTypedAfterThePassAreNotPartOfIt) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 24);
  WriteFile(dir.Path("a.bin"), data);
  TerminalProcess cli(kCli, {"protect", dir.Path("a.bin")});
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type("1234 \n1234\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ProtectedByTheWindow(data, "1234"));

  TerminalProcess longer(kCli, {"protect", dir.Path("a.bin")});
  ASSERT_TRUE(longer.WaitForEchoOff());
  longer.Type("00000000000000000001234\n00000000000000000001234\n");
  const ProcessResult refused = longer.Wait();
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("the pass is more than 19 digits"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ProtectedByTheWindow(data, "1234"));
}

// --- Standard output gone ---------------------------------------------------------------------

// status stops as protect and unprotect do when its reader has gone: 130 and the count, not
// death by SIGPIPE.
TEST(Cli, StatusStopsWhenItsReaderHasGone) {
  TempDir dir;
  std::vector<std::string> arguments = {
      "-c", "\"$0\" status \"$@\" | head -1; exit \"${PIPESTATUS[0]}\"", kCli};
  for (int i = 0; i < 5000; ++i) {
    arguments.push_back(dir.Path("missing-" + std::to_string(i) + std::string(60, 'x')));
  }
  const ProcessResult result = RunProcess("/bin/bash", arguments);
  EXPECT_EQ(result.exit_code, 130) << result.err;
  EXPECT_EQ(result.out, arguments[3] + ": cannot be read (No such file or directory)\n");
  EXPECT_NE(result.err.find(" of 5000 files done\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.rfind("kestrune-cli: interrupted after ", 0), 0u) << result.err;
}

// --- Interrupts before a file's first write ---------------------------------------------------

// The reads paused for kestrune-cli run through a shell: the library is preloaded into it
// alone, not into the shell (which a sanitizer's library would not load into).
std::vector<std::string> PausedReads(const std::string& marker) {
  return {"KESTRUNE_TEST_PRELOAD=" KESTRUNE_PAUSE_IN_READ, "KESTRUNE_TEST_PAUSE_READ=" + marker,
          "ASAN_OPTIONS=verify_asan_link_order=0"};
}

std::vector<std::string> PreloadedShellArguments(const std::string& redirection,
                                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> words = ShellArguments(redirection, arguments);
  words[1] = "export LD_PRELOAD=\"$KESTRUNE_TEST_PRELOAD\"; " + words[1];
  return words;
}

void WaitForMarker(const std::string& marker) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(marker));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every worker in its read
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

INSTANTIATE_TEST_SUITE_P(Table, InterruptBeforeWrite,
                         ::testing::Values(BeforeWriteCase{"OneFile", 1, false, 1},
                                           BeforeWriteCase{"OneByOne", 3, true, 1},
                                           BeforeWriteCase{"Parallel", 10, false, 4}),
                         [](const ::testing::TestParamInfo<BeforeWriteCase>& info) {
                           return info.param.name;
                         });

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

// --- Questions --------------------------------------------------------------------------------

struct AnswersCase {
  const char* name;
  std::vector<std::string> answers;  // one per question asked, in turn
  std::vector<bool> unprotected;     // per file, afterwards
  int exit_code;
  const char* count;  // on standard error, or "" for none
};

// Its name in the list of tests, not its bytes.
void PrintTo(const AnswersCase& c, std::ostream* os) {
  *os << c.name;
}

class Answers : public ::testing::TestWithParam<AnswersCase> {};

// a: yes for every file still to come, asked no more; q: no file started after it.
TEST_P(Answers, AnswerThisFileOrTheRest) {
  const AnswersCase& c = GetParam();
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 26);
  std::vector<std::string> arguments = {"unprotect"};
  for (std::size_t i = 0; i < c.unprotected.size(); ++i) {
    const std::string file = dir.Path(std::to_string(i) + ".bin");
    WriteFile(file, data);
    RecordingWindow window;
    window.path = file;
    window.pass = kPass;
    Protect(window);
    arguments.push_back(file);
  }
  const ByteVector protected_file = ReadFile(dir.Path("0.bin"));
  TerminalProcess cli(kCli, arguments);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  std::size_t asked = 0;
  for (const std::string& answer : c.answers) {
    std::string screen;
    for (int i = 0; i < 100 && asked == CountOf(screen = cli.WaitFor("[y/N/a/q] "), "[y/N/a/q] ");
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    asked = CountOf(screen, "[y/N/a/q] ");
    cli.Type(answer + "\n");
  }
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  EXPECT_EQ(CountOf(cli.Screen(), "[y/N/a/q] "), c.answers.size()) << cli.Screen();
  for (std::size_t i = 0; i < c.unprotected.size(); ++i) {
    EXPECT_EQ(ReadFile(dir.Path(std::to_string(i) + ".bin")),
              c.unprotected[i] ? WithMarker(data, "noprote") : protected_file)
        << i;
  }
  EXPECT_EQ(result.err, "Pass: Pass again: " + std::string(c.count));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(AnswersCase{"AllAtTheFirst", {"a"}, {true, true, true}, 0, ""},
                      AnswersCase{"AllAfterNo", {"n", "a"}, {false, true, true}, 1, ""},
                      AnswersCase{"QuitAtTheSecond",
                                  {"y", "q"},
                                  {true, false, false},
                                  130,
                                  "kestrune-cli: interrupted after 1 of 3 files done\n"}),
    [](const ::testing::TestParamInfo<AnswersCase>& info) { return info.param.name; });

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

// --- The progress line ------------------------------------------------------------------------

// A checksum that the disk would give in a blink is drawn a few times, not once per block.
TEST(CliTerminal, ProgressIsRedrawnAtMostTenTimesASecond) {
  TempDir dir;
  WriteFile(dir.Path("big.bin"), PatternBytes(64 << 20, 28));
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  WriteText(dir.Path("pass"), "5\n");
  const auto start = std::chrono::steady_clock::now();
  TerminalProcess cli(
      "/bin/sh",
      ShellArguments("3<" + ShellQuoted(dir.Path("pass")),
                     {"protect", "--checksum", "--pass-fd", "3", dir.Path("big.bin")}),
      options);
  EXPECT_EQ(cli.Wait().exit_code, 0);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  const std::size_t drawn = CountOf(cli.Screen(), ": checksum ");
  EXPECT_GE(drawn, 2u);  // its start and its end
  EXPECT_LE(drawn, 3 + static_cast<std::size_t>(elapsed.count()) / 100) << elapsed.count();
  EXPECT_NE(cli.Screen().find("checksum 100% (64.0 MiB of 64.0 MiB)"), std::string::npos);
}

// Keys typed while a checksum runs do not break into its line; they answer the next question.
TEST(CliTerminal, KeysTypedDuringAChecksumAreNotEchoedAndAnswerTheQuestion) {
  TempDir dir;
  const std::string file = dir.Path("a.bin");
  const ByteVector data = PatternBytes(3 << 20, 29);
  WriteFile(file, data);
  RecordingWindow window;
  window.path = file;
  window.pass = kPass;
  window.crc_checking = true;
  Protect(window);
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm", "LD_PRELOAD=" KESTRUNE_PAUSE_IN_READ,
                         "KESTRUNE_TEST_SLOW_READ=1", "ASAN_OPTIONS=verify_asan_link_order=0"};
  TerminalProcess cli(kCli, {"unprotect", file}, options);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  cli.WaitFor(": checksum ");
  EXPECT_FALSE(cli.Echoes());
  cli.Type("y\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0) << cli.Screen();
  EXPECT_EQ(ReadFile(file), WithMarker(data, "noprote"));
  EXPECT_EQ(cli.Screen().find("y\r\n"), std::string::npos) << cli.Screen();
  EXPECT_TRUE(cli.Echoes());
}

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

// checksum on files it cannot record for: a file of 2 GiB, a foreign FILE.crc, and a FILE.crc
// that cannot be written, which is an error that says the file is protected.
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
                            ".crc was not written by Kestrune\n");
  EXPECT_EQ(result.err.rfind(blocked + ": error: File \"" + blocked +
                                 "\" is protected, but its checksum file could not be written: "
                                 "Cannot create file \"" +
                                 blocked + ".crc\". ",
                             0),
            0u)
      << result.err;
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
    const std::string expected = file + ": error: File \"" + file +
                                 "\" is protected, but its checksum file could not be written: "
                                 "Cannot create file \"" +
                                 file + ".crc\". No space left on device.\n";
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
TEST(CliPaths, ThatNameNoFileToChangeSayWhy) {
  TempDir dir;
  ::chmod(dir.root().c_str(), 0755);
  const std::string socket_path = dir.Path("socket");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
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
                  const ProcessResult result = Cli(arguments, "5\n");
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

}  // namespace
}  // namespace kestrune::testing
