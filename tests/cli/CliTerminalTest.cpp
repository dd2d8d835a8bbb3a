// kestrune-cli on a pseudo-terminal: the pass asked without echo, the questions and their
// answers, the checksum's progress line and what is typed while it is drawn.
#include "CliProcess.h"

namespace kestrune::testing {
namespace {

// Through a pseudo-terminal: the pass is asked twice without echo, Enter alone is No.
TEST(CliTerminal, PassIsAskedTwiceWithoutEchoAndEnterMeansNo) {
  // Three runs over one file: protect it, answer No to unprotect, then answer yes. Each run starts
  // from the bytes the one before it left, so the blocks can't be reordered.
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 11);
  WriteFile(dir.Path("a.bin"), data);
  {
    TerminalProcess cli(kCli, {"protect", dir.Path("a.bin")});
    // Typing has to wait for this: until the program turns echo off, the terminal itself would
    // show the pass on the screen and the check below would fail. The second line typed stays in
    // the terminal's input until the pass is asked again.
    ASSERT_TRUE(cli.WaitForEchoOff());
    cli.Type(kPass + "\n" + kPass + "\n");
    const ProcessResult result = cli.Wait();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Standard error is captured here rather than shown on the terminal, so the two prompts are
    // found in `err` and the screen holds only what the terminal got.
    EXPECT_EQ(result.err, "Pass: Pass again: ");
    EXPECT_EQ(cli.Screen().find(kPass), std::string::npos) << cli.Screen();
  }
  // Kept as the reference for the next run: after a No the file must still have exactly these
  // bytes.
  const ByteVector protected_file = ReadFile(dir.Path("a.bin"));
  {
    TerminalProcess cli(kCli, {"unprotect", dir.Path("a.bin")});
    ASSERT_TRUE(cli.WaitForEchoOff());
    cli.Type(kPass + "\n" + kPass + "\n");
    // An answer is typed only once its question is on the screen, so that it can't be read as part
    // of the pass.
    cli.WaitFor("[y/N/a/q] ");
    cli.Type("\n");
    const ProcessResult result = cli.Wait();
    // A file left alone because of a No makes the run end with 1, not 0.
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
    // Unprotecting doesn't bring back the bare data: the file ends up as the data with the
    // seven-letter marker `noprote`.
    EXPECT_EQ(ReadFile(dir.Path("a.bin")), WithMarker(data, "noprote"));
  }
}

TEST(CliTerminal, ChecksumProgressIsDrawnOnTheTerminalAndErased) {
  // The same run for each kind of terminal. An ASSERT that fails leaves the whole test, so the
  // kinds after it are then not tried.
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
    // 3000 bytes are 3000 / 1024 = 2.93 KiB, hence 2.9. The text after the path is 36 characters,
    // so the whole line is the path's length plus 36.
    const std::string text = dir.Path("a.bin") + ": checksum 100% (2.9 KiB of 2.9 KiB)";
    const std::size_t drawn = cli.Screen().find(kind.draw + text);
    // This must stop the test: `drawn` is an offset below, and npos plus a length would wrap round
    // to a place near the start of the screen.
    ASSERT_NE(drawn, std::string::npos) << kind.term << "\n" << cli.Screen();
    // The search starts a few characters before the line's end, as `kind.draw` is not counted, but
    // no carriage return stands there to match early. Where blanks erase the line, exactly as many
    // as its characters are expected between two carriage returns.
    EXPECT_NE(cli.Screen().find(Erased(kind, text.size()), drawn + text.size()), std::string::npos)
        << kind.term << "\n"
        << cli.Screen();
    // Such a terminal would print the sequence as stray characters, so it may not occur anywhere
    // on the screen, not just after the last drawing.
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
  // One pass, typed twice, serves all three files.
  cli.Type(kPass + "\n" + kPass + "\n");
  EXPECT_EQ(cli.Wait().exit_code, 0);
  for (const auto& file : files) {
    // Each file is looked for from the start of the screen, so the order in which the files are
    // drawn is not checked.
    EXPECT_NE(cli.Screen().find("\r\x1b[K" + file + ": checksum 100% (2.9 KiB of 2.9 KiB)"),
              std::string::npos)
        << file << "\n"
        << cli.Screen();
  }
}

// The checksum's last drawing of `file`'s progress on a terminal that takes ESC [ K, and its
// erasing after.
void ExpectProgressDrawnAndErased(const std::string& screen, const std::string& file) {
  const std::string line = "\r\x1b[K" + file + ": checksum 100% (2.9 KiB of 2.9 KiB)";
  const std::size_t drawn = screen.find(line);
  // A failure here returns from this helper only, and the calling test goes on; the callers
  // therefore use it as their last check.
  ASSERT_NE(drawn, std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\x1b[K", drawn + line.size()), std::string::npos) << screen;
}

// checksum asks for no pass, and draws its progress as protect does.
TEST(CliTerminal, ChecksumDrawsItsProgressAndAsksForNoPass) {
  TempDir dir;
  const std::string file = dir.Path("a.bin");
  WriteFile(file, PatternBytes(3000, 19));
  // Protected without a checksum, so that the run below is the one that records it. The pass comes
  // through standard input, and no terminal is needed for this step.
  ASSERT_EQ(Cli({"protect", "--pass-fd", "0", file}, "5\n").exit_code, 0);
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  TerminalProcess cli(kCli, {"checksum", file}, options);
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, file + ": checksum recorded\n");
  // Standard error is on the terminal, so a prompt would show up on the screen and not in
  // `result.err`.
  EXPECT_EQ(cli.Screen().find("Pass"), std::string::npos) << cli.Screen();
  ExpectProgressDrawnAndErased(cli.Screen(), file);
}

// status compares with the checksum file as unprotect does, and draws its progress too.
TEST(CliTerminal, StatusDrawsTheChecksumsProgress) {
  TempDir dir;
  const std::string file = dir.Path("a.bin");
  WriteFile(file, PatternBytes(3000, 19));
  // Here the checksum has to be recorded beforehand: it is what status compares with, and so what
  // gives it progress to draw.
  ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", file}, "5\n").exit_code, 0);
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  TerminalProcess cli(kCli, {"status", file}, options);
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, file + ": protected, checksum matches\n");
  ExpectProgressDrawnAndErased(cli.Screen(), file);
}

// A pass read from a descriptor that is a terminal is not echoed either.
TEST(CliTerminal, PassFromADescriptorThatIsATerminalIsNotEchoed) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 15);
  WriteFile(dir.Path("a.bin"), data);
  // The redirection makes descriptor 0 the terminal itself. The shell replaces itself with the
  // program through exec, so the exit code and the echo state seen here are the program's own.
  TerminalProcess cli(
      "/bin/sh", ShellArguments("</dev/tty", {"protect", "--pass-fd", "0", dir.Path("a.bin")}));
  ASSERT_TRUE(cli.WaitForEchoOff());
  // Typed once: a pass read through `--pass-fd` is not asked for again.
  cli.Type(kPass + "\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, dir.Path("a.bin") + ": protected\n");
  EXPECT_EQ(cli.Screen().find(kPass), std::string::npos) << cli.Screen();
  // A protected file is seven bytes longer than its data, so 3007 here.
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
  // Standard output goes to the terminal too, so that results and questions land in one stream.
  // Captured apart, they would have no order to compare.
  TerminalProcess cli("/bin/sh", ShellArguments(">/dev/tty", arguments));
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string question = files[i] + ": do you realy want to unprotect this";
    const std::string screen = cli.WaitFor(question);
    const std::size_t asked = screen.find(question);
    ASSERT_NE(asked, std::string::npos) << screen;
    if (i > 0) {
      // The terminal turns a line feed into a carriage return and a line feed. A missing line
      // fails as well, since npos is not less than `asked`.
      EXPECT_LT(screen.find(files[i - 1] + ": unprotected\r\n"), asked) << screen;
    }
    // Nothing may be reported as unprotected between a question and its answer, which is typed
    // only after this check.
    EXPECT_EQ(screen.find(": unprotected", asked), std::string::npos) << screen;
    cli.Type("y\n");
  }
  EXPECT_EQ(cli.Wait().exit_code, 0);
  // The last file has no question after it, so the loop above never looks for its line.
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
  // The same digits in another order, so a comparison by length or by sum would not tell them
  // apart.
  cli.Type("1234\n1243\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("the two passes differ"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// The pass typed on the terminal follows the same rules: a blank typed after it is no part of it.
TEST(CliTerminal, BlanksTypedAfterThePassAreNotPartOfIt) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 24);
  WriteFile(dir.Path("a.bin"), data);
  TerminalProcess cli(kCli, {"protect", dir.Path("a.bin")});
  ASSERT_TRUE(cli.WaitForEchoOff());
  // Only the first of the two has the blank. It must be dropped before they are compared, or the
  // run would end with 2 as for two different passes.
  cli.Type("1234 \n1234\n");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ProtectedByTheWindow(data, "1234"));

  TerminalProcess longer(kCli, {"protect", dir.Path("a.bin")});
  ASSERT_TRUE(longer.WaitForEchoOff());
  // As a number this is 1234 again, but leading zeros count as digits, so it is refused for its
  // length and not shortened to the pass used above.
  longer.Type("00000000000000000001234\n00000000000000000001234\n");
  const ProcessResult refused = longer.Wait();
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("the pass is more than 19 digits"), std::string::npos);
  // The refused run leaves the file as the first run made it.
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ProtectedByTheWindow(data, "1234"));
}

// --- Questions --------------------------------------------------------------------------------

struct AnswersCase {
  // Also the last part of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  // Fewer than the files when `a` or `q` settles the rest.
  std::vector<std::string> answers;  // one per question asked, in turn
  // Its length also decides how many files the test creates.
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
  // Every file has the same data and the same pass, so the first one's protected bytes stand for
  // all of them.
  const ByteVector protected_file = ReadFile(dir.Path("0.bin"));
  TerminalProcess cli(kCli, arguments);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  std::size_t asked = 0;
  for (const std::string& answer : c.answers) {
    std::string screen;
    // The screen keeps earlier questions, so finding the text is not enough: their number must
    // have grown since the last answer. In AllAfterNo the second turn starts with `asked` at 1 and
    // goes on looking until the screen shows 2. After 100 tries the answer is typed anyway, and
    // the checks after the run decide.
    for (int i = 0; i < 100 && asked == CountOf(screen = cli.WaitFor("[y/N/a/q] "), "[y/N/a/q] ");
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    asked = CountOf(screen, "[y/N/a/q] ");
    cli.Type(answer + "\n");
  }
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  // This is what shows that `a` and `q` end the asking: AllAtTheFirst has three files but may show
  // one question only.
  EXPECT_EQ(CountOf(cli.Screen(), "[y/N/a/q] "), c.answers.size()) << cli.Screen();
  for (std::size_t i = 0; i < c.unprotected.size(); ++i) {
    EXPECT_EQ(ReadFile(dir.Path(std::to_string(i) + ".bin")),
              c.unprotected[i] ? WithMarker(data, "noprote") : protected_file)
        << i;
  }
  // The questions themselves go to the terminal, so standard error holds just the prompts and,
  // after a quit, the count.
  EXPECT_EQ(result.err, "Pass: Pass again: " + std::string(c.count));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(AnswersCase{"AllAtTheFirst", {"a"}, {true, true, true}, 0, ""},
                      AnswersCase{"AllAfterNo", {"n", "a"}, {false, true, true}, 1, ""},
                      // An answer it does not know is asked again, not taken as No.
                      AnswersCase{"UnknownAskedAgain", {"j", "oui", "y"}, {true}, 0, ""},
                      AnswersCase{"EnterAfterUnknown", {"ja", ""}, {false}, 1, ""},
                      AnswersCase{"EndOfInputAfterUnknown", {"ja", "\x04"}, {false}, 1, ""},
                      AnswersCase{"QuitAtTheSecond",
                                  {"y", "q"},
                                  {true, false, false},
                                  130,
                                  "kestrune-cli: interrupted after 1 of 3 files done\n"}),
    [](const ::testing::TestParamInfo<AnswersCase>& info) { return info.param.name; });

// --- The progress line ------------------------------------------------------------------------

// A checksum that the disk would give in a blink is drawn a few times, not once per block.
TEST(CliTerminal, ProgressIsRedrawnAtMostTenTimesASecond) {
  TempDir dir;
  WriteFile(dir.Path("big.bin"), PatternBytes(64 << 20, 28));
  ProcessOptions options;
  options.error_on_terminal = true;
  options.environment = {"TERM=xterm"};
  // The pass comes from a file, so no time spent on typing enters the measured time.
  WriteText(dir.Path("pass"), "5\n");
  // Taken before the program starts, so the measured time is never shorter than the drawing and
  // the limit below can only be too generous.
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
  // One drawing for each full 100 ms, plus three to spare for the start, the end and rounding. A
  // run of 250 ms may draw 3 + 2 = 5 times.
  EXPECT_LE(drawn, 3 + static_cast<std::size_t>(elapsed.count()) / 100) << elapsed.count();
  EXPECT_NE(cli.Screen().find("checksum 100% (64.0 MiB of 64.0 MiB)"), std::string::npos);
}

// On a terminal 60 columns wide a long name is cut in its middle, so that the line stops short
// of the last column and never wraps; 日 and 本 count two columns each.
TEST(CliTerminal, ProgressLineIsCutToTheTerminalsWidth) {
  TempDir dir;
  const std::string file = dir.Path(std::string(60, 'x') + "-日本.bin");
  ASSERT_TRUE(std::all_of(file.begin(), file.begin() + 11, [](char c) { return c > 0; })) << file;
  WriteFile(file, PatternBytes(3000, 27));
  ASSERT_EQ(Cli({"protect", "--pass-fd", "0", file}, "5\n").exit_code, 0);
  // 59 columns: the 36 of what follows the name, and 23 for the name: 10, "...", 10, in which
  // 日 and 本 take two each.
  const std::string rest = ": checksum 100% (2.9 KiB of 2.9 KiB)";
  const std::string expected = file.substr(0, 10) + "...x-日本.bin" + rest;
  for (const TerminalKind& kind : kTerminalKinds) {
    ProcessOptions options;
    options.error_on_terminal = true;
    options.environment = {kind.term};
    TerminalProcess cli(
        "/bin/sh",
        {"-c", "stty cols 60 rows 24 </dev/tty && exec \"$0\" \"$@\"", kCli, "checksum", file},
        options);
    const ProcessResult result = cli.Wait();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(cli.Screen().find(kind.draw + expected), std::string::npos) << kind.term << "\n"
                                                                          << cli.Screen();
    // The first drawing, shorter after the name, leaves the name more room: 11, "...", 11.
    const std::string first =
        file.substr(0, 11) + "...xx-日本.bin: checksum 0% (0 bytes of 2.9 KiB)";
    EXPECT_NE(cli.Screen().find(kind.draw + first), std::string::npos) << cli.Screen();
  }
}

// Keys typed while a checksum runs do not break into its line; they answer the next question.
// The checksum's reads wait until the keys are typed, so that it is sure to run meanwhile.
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
  const std::string reading = dir.Path("reading");
  options.environment = {"TERM=xterm", "LD_PRELOAD=" KESTRUNE_PAUSE_IN_READ,
                         "KESTRUNE_TEST_PAUSE_READ=" + reading,
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  TerminalProcess cli(kCli, {"unprotect", file}, options);
  ASSERT_TRUE(cli.WaitForEchoOff());
  cli.Type(kPass + "\n" + kPass + "\n");
  cli.WaitFor(": checksum ");
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(reading); }));
  EXPECT_FALSE(cli.Echoes());
  cli.Type("y\n");
  WriteText(reading + ".go", "");
  const ProcessResult result = cli.Wait();
  EXPECT_EQ(result.exit_code, 0) << cli.Screen();
  EXPECT_EQ(ReadFile(file), WithMarker(data, "noprote"));
  EXPECT_EQ(cli.Screen().find("y\r\n"), std::string::npos) << cli.Screen();
  EXPECT_TRUE(cli.Echoes());
}

}  // namespace
}  // namespace kestrune::testing
