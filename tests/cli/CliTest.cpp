// kestrune-cli driven as a real process through pipes: its usage, its lines for each file, the
// names it shows, status and checksum, and a reader that goes away.
#include "CliProcess.h"

namespace kestrune::testing {
namespace {

// One command line that must be refused. Its words go to the program, and says must follow
// "kestrune-cli: " at the very start of standard error. A row that leaves says empty still pins
// the program's name there, but leaves the wording of the error open.
struct UsageCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::vector<std::string> arguments;
  const char* says = "";  // the error's own words, after the program's name
};

// Its name in the list of tests, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state. It only ties the test body below to its table: each row becomes one test and
// reaches the body through GetParam().
class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreShortOnStandardErrorWithStatus2) {
  const ProcessResult result = Cli(GetParam().arguments);
  EXPECT_EQ(result.exit_code, 2);
  // An empty standard output means that a script capturing it cannot take the usage text for a
  // result.
  EXPECT_EQ(result.out, "");
  // rfind with position 0 can match only at the start, so this is a "starts with" check. Where
  // says ends in a line break, as in "no FILE\n", the whole first line is pinned; without one, as
  // in "no command before", more words may follow.
  EXPECT_EQ(result.err.rfind("kestrune-cli: " + std::string(GetParam().says), 0), 0u) << result.err;
  // The usage may stand anywhere after the error, so only its presence is checked.
  EXPECT_NE(result.err.find("usage: kestrune-cli protect"), std::string::npos);
}

// Rows differ in which rule refuses them. In FileFirst the first word is taken as a command, so
// a.bin is an unknown command. In FilesWithoutCommand the leading -- makes a.bin a file, so the
// command is what is missing. The lambda at the end gives each test its row's name.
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
  // The word FILE stands for a real path, which the test fills in with a different file for each
  // of the two forms.
  std::vector<std::string> form;
  std::vector<std::string> same_as;
};

// Its name in the list of tests, not its bytes.
void PrintTo(const SameAnswer& c, std::ostream* os) {
  *os << c.name;
}

// Joins the comparison below to its table; the files are made anew in the test body for each row.
class EquivalentForms : public ::testing::TestWithParam<SameAnswer> {};

// Runs both forms on separate files with the same bytes. One shared file would not do: the first
// protect would change it, and the second form would then report it as already protected.
TEST_P(EquivalentForms, AnswerAlike) {
  TempDir dir;
  for (const char* side : {"a.bin", "b.bin"}) {
    // Size and second argument are the same for both files, so they start out equal. 3000 bytes is
    // also above the 2055 below which protect skips a file.
    WriteFile(dir.Path(side), PatternBytes(3000, 21));
  }
  // Takes the words by value, so filling in the path changes a copy and the table's row stays as
  // it is.
  const auto run = [&](std::vector<std::string> arguments, const char* file) {
    for (auto& word : arguments) {
      // Only a word that is exactly FILE is replaced; an option such as --pass-fd=0 passes through
      // untouched.
      word = word == "FILE" ? dir.Path(file) : word;
    }
    // The pass line is supplied for the help and checksum forms too, which keeps the input equal
    // for both sides of a row.
    ProcessResult result = Cli(arguments, kPass + "\n");
    const std::string path = dir.Path(file);
    // Puts FILE back for the path, since a.bin and b.bin would make equal answers differ. Each
    // round removes one occurrence and the search starts again from the front, so the loop ends
    // when no path is left. Standard error is not treated this way: a path in it would make the
    // comparison below fail.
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
  // Compares what the runs did as well as what they said: a form that prints the right line but
  // leaves other bytes in the file fails here.
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), ReadFile(dir.Path("b.bin")));
}

// Rows with --help name no file, so their two files must simply stay equal. The --pass-fd rows
// really protect theirs. The checksum row runs on unprotected files, so it compares the skip lines
// that -q leaves in place.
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

// The help is checked for a few phrases a user depends on, such as the exit statuses and the 2 GiB
// limit of the checksum, so its other wording can change freely. The version line is compared
// whole.
TEST(Cli, HelpAndVersionGoToStandardOutput) {
  const ProcessResult help = Cli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos);
  EXPECT_NE(help.out.find("130"), std::string::npos);
  EXPECT_EQ(Cli({"--version"}).out, "kestrune-cli (Kestrune) 1.0\n");
  EXPECT_NE(help.out.find("2 GiB or more gets no checksum"), std::string::npos);
  const ProcessResult protect_help = Cli({"protect", "--help"});
  EXPECT_EQ(protect_help.exit_code, 0);
  // A command's own help must open with that command's usage line, hence the match at position 0.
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
  // Each input fails for its own reason. The 19 nines fit the length limit but exceed
  // 9223372036854775807. The zeros ending in 12 have a small value, yet are refused for their
  // length. The 5000 ones hold no line break within the reader's limit. A lone line break is an
  // empty pass, while no input at all is a pass that could not be read.
  const std::pair<std::string, std::string> cases[] = {
      {"\n", "the pass is empty"},
      {"12a\n", "digits 0 to 9 only"},
      {"9999999999999999999\n", "sorry,rangle over 9223372036854775807,reset pass"},
      {"0000000000000000000000012\n", "the pass is more than 19 digits"},
      {std::string(5000, '1'), "the pass is too long"},
      {"", "the pass could not be read"}};
  for (const auto& [input, says] : cases) {
    // Descriptor 0 is standard input, so the pass comes from the text handed to the process.
    const ProcessResult result = Cli({"protect", "--pass-fd", "0", dir.Path("a.bin")}, input);
    EXPECT_EQ(result.exit_code, 2) << input;
    EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
    // Checked in each round, because the rounds share one file: a change made by one input would
    // otherwise be blamed on a later one.
    EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
  }
  // With no --pass-fd the pass would have to be asked for at a terminal. There is none here, so
  // the program must end with status 2 instead of waiting for an answer.
  const ProcessResult no_terminal = Cli({"protect", dir.Path("a.bin")});
  EXPECT_EQ(no_terminal.exit_code, 2);
  EXPECT_NE(no_terminal.err.find("no terminal"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

// Every kind of file in one run, each through the window's own command on a copy as well:
// the same bytes come out, and each line says what happened.
class MixedRun : public ::testing::Test {
 protected:
  // Both directories must exist before a test writes below them. The program works in cli, and
  // Protect is called directly on the files in window.
  MixedRun() {
    std::filesystem::create_directory(dir_.Path("cli"));
    std::filesystem::create_directory(dir_.Path("window"));
  }
  // Writes the same bytes under both directories, so any later difference comes from how the two
  // sides treated the file.
  void Make(const std::string& name, const ByteVector& bytes) {
    for (const char* side : {"cli", "window"}) {
      WriteFile(dir_.Path(std::string(side) + "/" + name), bytes);
    }
  }
  // Only builds the path and checks nothing, so it also serves for missing.bin, which must not
  // exist.
  std::string In(const char* side, const std::string& name) const {
    return dir_.Path(std::string(side) + "/" + name);
  }
  TempDir dir_;
};

// One run meets each outcome: a file that gets protected, four different skips and one error. The
// same inputs then go through Protect directly, and the files on both sides must agree.
TEST_F(MixedRun, ProtectReportsEachFileAsTheWindowWouldDoIt) {
  Make("fresh.bin", PatternBytes(5000, 1));
  // One byte below the smallest supported size of 2055, so this pins the exact limit.
  Make("small.bin", PatternBytes(2054, 2));
  // The marker alone makes the file count as protected; Protect has not run on it.
  Make("protected.bin", WithMarker(PatternBytes(3000, 3), "protect"));
  Make("locked.bin", PatternBytes(3000, 4));
  // Made on the cli side only, as the folder takes no part in the later comparison with the window
  // side.
  std::filesystem::create_directory(In("cli", "folder"));
  // The order matters: the expected output below is one string with the lines in the order of
  // these names.
  const std::vector<std::string> names = {"fresh.bin",   "small.bin", "protected.bin",
                                          "missing.bin", "folder",    "locked.bin"};
  std::vector<std::string> arguments = {"protect", "--checksum", "--pass-fd", "0"};
  for (const auto& name : names) {
    arguments.push_back(In("cli", name));
  }
  // Declared outside the block so that the result outlives the lock, which is needed only while
  // the program runs.
  ProcessResult result;
  {
    const LockHolder other(In("cli", "locked.bin"));
    result = Cli(arguments, kPass + "\n");
  }
  // One protected file does not make the run a success: skips and an error among the others give
  // status 1.
  EXPECT_EQ(result.exit_code, 1);
  // Skips share standard output with successes, and only the locked file's error goes to standard
  // error. Comparing the whole text also shows that the locked file has no line here.
  EXPECT_EQ(result.out, In("cli", "fresh.bin") + ": protected\n" + In("cli", "small.bin") +
                            ": skipped: sorry,file is smaller 2055 unsupported\n" +
                            In("cli", "protected.bin") +
                            ": skipped: hi,your file is already protect\n" +
                            In("cli", "missing.bin") + ": skipped: no such file\n" +
                            In("cli", "folder") + ": skipped: not a regular file\n");
  // The path appears twice, once as the line's own prefix and once inside the text of the error
  // report.
  EXPECT_EQ(result.err, In("cli", "locked.bin") + ": error: Cannot open file \"" +
                            In("cli", "locked.bin") +
                            "\". The process cannot access the file because it is being used by "
                            "another process.\n");
  ExpectPassNowhere(result);
  // The skipped files are compared too: a refusal must leave the same bytes on both sides. The
  // window gets the same pass and the same wish for a checksum as the command line gave.
  for (const char* name : {"fresh.bin", "small.bin", "protected.bin"}) {
    RecordingWindow window;
    window.path = In("window", name);
    window.pass = kPass;
    window.crc_checking = true;
    Protect(window);
    EXPECT_EQ(ReadFile(In("cli", name)), ReadFile(In("window", name))) << name;
    // Compares only whether the checksum file exists, which also catches one written for a file
    // that was skipped.
    EXPECT_EQ(FileExists(In("cli", name) + ".crc"), FileExists(In("window", name) + ".crc"));
  }
  // Only fresh.bin was protected in this run, so it is the one file whose checksum text can be
  // compared.
  EXPECT_EQ(ReadText(In("cli", "fresh.bin") + ".crc"),
            ReadText(In("window", "fresh.bin") + ".crc"));
  // The bytes must be those written at the start: failing to open the file may not damage it.
  EXPECT_EQ(ReadFile(In("cli", "locked.bin")), PatternBytes(3000, 4));
}

// Two runs over the same three protected files. The first has nobody to answer and must leave them
// protected, because the second, with --yes, needs them in that state.
TEST_F(MixedRun, UnprotectAnswersQuestionsWithYesOrCountsThemAsNo) {
  for (const char* name : {"matching.bin", "differing.bin", "plain.bin"}) {
    WriteFile(In("cli", name), PatternBytes(4000, 7));
    RecordingWindow window;
    window.path = In("cli", name);
    window.pass = kPass;
    // Despite its name, plain.bin is protected like the others; it only lacks a checksum file.
    // Content and pass are equal in all three, so the checksum alone decides which question is
    // asked.
    window.crc_checking = std::string(name) != "plain.bin";
    Protect(window);
  }
  // Replaces the checksum that Protect has just recorded, so it must come after the loop. This
  // file then gets the question about its checksum in place of the usual one.
  WriteText(In("cli", "differing.bin") + ".crc", "12345\r\n");
  // One list for both the arguments and the final checks, so that their order and number agree.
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
  // The one line on standard input is used up as the pass; it does not answer the questions.
  const ProcessResult unanswered = Cli(arguments, kPass + "\n");
  // Questions counted as No are enough for status 1, though nothing went wrong with the files.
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

  // Goes in directly after unprotect. At the very front it would be an option before the command,
  // which is a usage error.
  arguments.insert(arguments.begin() + 1, "--yes");
  const ProcessResult yes = Cli(arguments, kPass + "\n");
  EXPECT_EQ(yes.exit_code, 0) << yes.err;
  // --yes also answers the question about the differing checksum. The file is unprotected and the
  // run ends with 0, but the line still says that the checksum differed.
  EXPECT_EQ(yes.out, In("cli", "matching.bin") + ": unprotected\n" + In("cli", "differing.bin") +
                         ": unprotected (checksum differed)\n" + In("cli", "plain.bin") +
                         ": unprotected\n");
  for (const auto& file : files()) {
    // Unprotecting does not give back the exact original: the content returns, but the file now
    // carries the noprote marker, which status reports as released.
    EXPECT_EQ(ReadFile(file), WithMarker(PatternBytes(4000, 7), "noprote")) << file;
    // No checksum file may be left behind. For plain.bin this means that none was created either.
    EXPECT_FALSE(FileExists(file + ".crc"));
  }
  ExpectPassNowhere(yes);
}

// a.bin is protected and must give no line, while small.bin is skipped and must still be reported.
TEST(Cli, QuietSilencesOnlySuccess) {
  TempDir dir;
  WriteFile(dir.Path("a.bin"), PatternBytes(3000));
  WriteFile(dir.Path("small.bin"), PatternBytes(10));
  const ProcessResult result =
      Cli({"protect", "-q", "--pass-fd", "0", dir.Path("a.bin"), dir.Path("small.bin")}, "1\n");
  // The output is compared whole, so a success line for a.bin would fail the test.
  EXPECT_EQ(result.out,
            dir.Path("small.bin") + ": skipped: sorry,file is smaller 2055 unsupported\n");
}

TEST(Cli, NamesAreShownWithTheirControlCharactersEscaped) {
  TempDir dir;
  // Shown raw, this name would split its line in two and clear the screen of a terminal. The real
  // backslash is there to test that it can be told from the escapes.
  const std::string name = "new\nline \x1b[2Jclear\\.bin";
  WriteFile(dir.Path(name), PatternBytes(3000));
  const ProcessResult result = Cli({"protect", "--pass-fd", "0", dir.Path(name)}, "5\n");
  EXPECT_EQ(result.exit_code, 0);
  // The backslash comes out doubled, so \n in the output can only mean a line break in the name.
  // The escaping concerns the output alone: the file was found under its raw name.
  EXPECT_EQ(result.out, dir.Path("new\\nline \\e[2Jclear\\\\.bin") + ": protected\n");
}

// The error report's text holds the path as well: the whole line is escaped, C1 controls and
// stray bytes too, while a well-formed character stays as it is.
TEST(Cli, ErrorLinesAreShownWithTheirControlCharactersEscaped) {
  TempDir dir;
  // The literal is split because a hex escape in C++ takes in all hex digits that follow: written
  // together, \x9b and the 1 of 1m would be read as one number.
  const std::string name =
      "locked \xc3\xa9\x1b[31m\nred\xc2\x9b"
      "1m\x9b"
      "2J.bin";
  // The bytes c3 a9 form a well-formed character and stay. The bytes c2 9b are well-formed too,
  // but encode a C1 control, so both are escaped. The later 9b stands alone and is escaped as a
  // stray byte.
  const std::string shown = "locked \xc3\xa9\\e[31m\\nred\\xc2\\x9b1m\\x9b2J.bin";
  const ByteVector data = PatternBytes(3000, 5);
  WriteFile(dir.Path(name), data);
  ProcessResult result;
  {
    // The lock forces an error, the one kind of line whose text repeats the path.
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
  // Same bytes as a.bin, kept aside to show what being protected exactly once looks like.
  WriteFile(dir.Path("copy.bin"), data);
  // A second directory entry for the same file. It is found protected only if the run changes the
  // file in place; writing a new file under the name a.bin would leave the old bytes behind
  // link.bin.
  std::filesystem::create_hard_link(dir.Path("a.bin"), dir.Path("link.bin"));
  // Four spellings that all lead to one file. The relative ones depend on the working directory
  // set below.
  const std::vector<std::string> names = {"a.bin", "./a.bin", dir.Path("a.bin"), "link.bin"};
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  ProcessOptions options;
  options.input = kPass + "\n";
  options.working_directory = dir.root().string();
  // Calls RunProcess itself because this run needs a working directory as well as input.
  const ProcessResult result = RunProcess(kCli, arguments, options);
  EXPECT_EQ(result.exit_code, 1) << result.err;
  std::string expected = "a.bin: protected\n";
  // Starts at 1, as the first name is the one that protects the file. Each line shows the name as
  // it was given, so ./a.bin keeps its prefix.
  for (std::size_t i = 1; i < names.size(); ++i) {
    expected += names[i] + ": skipped: hi,your file is already protect\n";
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  RecordingWindow window;
  window.path = dir.Path("copy.bin");
  window.pass = kPass;
  Protect(window);
  // Equal bytes show that the later names did not protect the file a second time.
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
  // Overwrites the recorded checksum after protecting, so the two files now differ only in their
  // .crc text.
  WriteText(dir.Path("differing.bin.crc"), "1\r\n");
  const ByteVector before = ReadFile(dir.Path("matching.bin"));
  // Gives both the arguments and the expected lines, so their order agrees. missing.bin has to
  // stay last, because the end of the test removes it with pop_back.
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
  // Without the missing file the status is 0: a small file, a folder or a differing checksum is an
  // answer for status, not a failure.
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
    // checksum knows no plain blocks: the checksum line alone, protect's first line.
    const std::string recorded = ReadText(dir.Path(name) + ".crc");
    EXPECT_EQ(recorded, ReadText(dir.Path("copy " + name) + ".crc").substr(0, recorded.size()));
    EXPECT_EQ(recorded.find("\r\n"), recorded.size() - 2) << "one line";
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

// --- Standard output gone ---------------------------------------------------------------------

// status stops as protect and unprotect do when its reader has gone: 130 and the count, not
// death by SIGPIPE.
TEST(Cli, StatusStopsWhenItsReaderHasGone) {
  TempDir dir;
  // With bash -c the first word after the script becomes $0, here the program, and the rest become
  // "$@". PIPESTATUS[0] is the status of the program; the plain status of the pipeline would be
  // that of head.
  std::vector<std::string> arguments = {
      "-c", "\"$0\" status \"$@\" | head -1; exit \"${PIPESTATUS[0]}\"", kCli};
  // The output must be far more than a pipe holds, or status could finish before head leaves. The
  // 60 letters alone make 300000 bytes over 5000 lines, while a Linux pipe holds 65536 by default.
  // The files need not exist.
  for (int i = 0; i < 5000; ++i) {
    arguments.push_back(dir.Path("missing-" + std::to_string(i) + std::string(60, 'x')));
  }
  const ProcessResult result = RunProcess("/bin/bash", arguments);
  EXPECT_EQ(result.exit_code, 130) << result.err;
  // Index 3 is the first file, after -c, the script and the program. head passes on just that one
  // line.
  EXPECT_EQ(result.out, arguments[3] + ": cannot be read (No such file or directory)\n");
  // The number of files done depends on when the pipe closes, so only the words around it are
  // checked.
  EXPECT_NE(result.err.find(" of 5000 files done\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.rfind("kestrune-cli: interrupted after ", 0), 0u) << result.err;
}

}  // namespace
}  // namespace kestrune::testing
