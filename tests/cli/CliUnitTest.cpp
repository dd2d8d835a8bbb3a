// The parts of kestrune-cli that need no process: the command line, the shown names, the pass
// line and the progress line's sizes, each against a table of cases.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Batch.h"
#include "EscapedName.h"
#include "Help.h"
#include "LineFromDescriptor.h"
#include "Options.h"
#include "ProgressLine.h"
#include "ReadableDescriptor.h"

namespace kestrune::cli {
namespace {

using namespace std::string_literals;

// --- The command line -------------------------------------------------------------------------

struct ParseCase {
  const char* name;
  // The words after the program's own name, so the first is normally the command.
  std::vector<std::string> words;
  const char* error;  // the usage error, or nullptr when the words are taken
  // Compared only when error is nullptr; rows that expect an error leave it at its defaults.
  Arguments expected;
};

// Its name in the list of tests, not its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

// Builds the expected result of a successful parse. Fields not set here keep their defaults, so
// each row also checks that options not given stay off. set is a plain function pointer, so the
// lambdas passed to it cannot capture anything.
Arguments With(Verb verb, std::vector<std::string> files, void (*set)(Arguments&) = nullptr) {
  Arguments arguments;
  arguments.verb = verb;
  arguments.files = std::move(files);
  if (set != nullptr) {
    set(arguments);
  }
  return arguments;
}

// What a help request parses to: no files, and no verb when --help stands without a command. It
// shows that asking for help lifts the need for a FILE.
Arguments HelpOnly(std::optional<Verb> verb = std::nullopt) {
  Arguments arguments;
  arguments.verb = verb;
  arguments.help = true;
  return arguments;
}

const ParseCase kParseCases[] = {
    {"PassFdSeparate",
     {"protect", "--pass-fd", "3", "a"},
     nullptr,
     With(Verb::Protect, {"a"}, [](Arguments& a) { a.pass_fd = 3; })},
    {"PassFdWithEquals",
     {"unprotect", "--pass-fd=0", "a"},
     nullptr,
     With(Verb::Unprotect, {"a"}, [](Arguments& a) { a.pass_fd = 0; })},
    {"OptionsAfterFiles",
     {"protect", "a", "--checksum", "-q", "b"},
     nullptr,
     With(Verb::Protect, {"a", "b"},
          [](Arguments& a) {
            // Both options stand between the two files, so they are recognised after the first
            // file, and a and b keep their order.
            a.checksum = true;
            a.quiet = true;
          })},
    {"LongQuietAndYes",
     {"unprotect", "--quiet", "--yes", "a"},
     nullptr,
     With(Verb::Unprotect, {"a"},
          [](Arguments& a) {
            a.quiet = true;
            a.yes = true;
          })},
    {"DashIsAFile", {"status", "-"}, nullptr, With(Verb::Status, {"-"})},
    {"ChecksumQuiet",
     {"checksum", "-q", "a", "b"},
     nullptr,
     With(Verb::Checksum, {"a", "b"}, [](Arguments& a) { a.quiet = true; })},
    {"ChecksumHelp", {"checksum", "--help"}, nullptr, HelpOnly(Verb::Checksum)},
    {"AfterDoubleDashAllAreFiles",
     {"protect", "--", "--checksum", "-q"},
     nullptr,
     With(Verb::Protect, {"--checksum", "-q"})},
    {"Help", {"--help"}, nullptr, HelpOnly()},
    {"ShortHelp", {"-h"}, nullptr, HelpOnly()},
    {"WindowsHelp", {"/?"}, nullptr, HelpOnly()},
    {"CommandHelp", {"unprotect", "-h"}, nullptr, HelpOnly(Verb::Unprotect)},
    {"Nothing", {}, "no command", {}},
    {"UnknownCommand", {"frobnicate", "a"}, "unknown command frobnicate", {}},
    {"UnknownCommandEscaped", {"x\x1b[2J"}, "unknown command x\\e[2J", {}},
    {"OnlyFiles", {"--", "a"}, "no command before the files", {}},
    {"NoFile", {"protect", "-q"}, "no FILE", {}},
    {"UnknownOption", {"protect", "--bogus", "a"}, "unknown option --bogus", {}},
    {"UnknownOptionWithArgument", {"protect", "--bogus=1", "a"}, "unknown option --bogus", {}},
    {"YesWithProtect", {"protect", "--yes", "a"}, "--yes does not go with protect", {}},
    {"ChecksumWithUnprotect",
     {"unprotect", "--checksum", "a"},
     "--checksum does not go with unprotect",
     {}},
    {"PassFdWithStatus",
     {"status", "--pass-fd", "0", "a"},
     "--pass-fd does not go with status",
     {}},
    {"OptionBeforeCommand", {"-q", "protect", "a"}, "-q comes after a command", {}},
    {"PassFdWithChecksum",
     {"checksum", "--pass-fd", "0", "a"},
     "--pass-fd does not go with checksum",
     {}},
    {"ChecksumOptionWithChecksum",
     {"checksum", "--checksum", "a"},
     "--checksum does not go with checksum",
     {}},
    {"ChecksumNoFile", {"checksum"}, "no FILE", {}},
    {"PassFdLast", {"protect", "a", "--pass-fd"}, "--pass-fd needs a descriptor number", {}},
    {"PassFdEmpty", {"protect", "--pass-fd=", "a"}, "--pass-fd needs a descriptor number", {}},
    {"PassFdNegative",
     {"protect", "--pass-fd", "-1", "a"},
     "--pass-fd needs a descriptor number",
     {}},
    {"PassFdNotANumber",
     {"protect", "--pass-fd", "3x", "a"},
     "--pass-fd needs a descriptor number",
     {}},
    {"ArgumentToAFlag", {"protect", "--checksum=yes", "a"}, "--checksum takes no argument", {}},
    {"RecoverWithoutFiles", {"recover"}, nullptr, With(Verb::Recover, {})},
    {"RecoverListFiles",
     {"recover", "--list", "a"},
     nullptr,
     With(Verb::Recover, {"a"}, [](Arguments& a) { a.list = true; })},
    {"ListWithStatus", {"status", "--list", "a"}, "--list does not go with status", {}},
    {"PassFdWithRecover", {"recover", "--pass-fd", "0"}, "--pass-fd does not go with recover", {}},
};

class ParseArgumentsTable : public ::testing::TestWithParam<ParseCase> {};

// A row with an error checks the message and ends there; the others compare the parsed fields.
TEST_P(ParseArgumentsTable, TakesOrRefusesTheWords) {
  const ParseCase& c = GetParam();
  const auto parsed = ParseArguments(c.words);
  if (c.error != nullptr) {
    // Has to be an ASSERT: it leaves the test when the parse succeeded, where std::get on the next
    // line would throw.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).text, c.error);
    return;
  }
  // The std::get in the message is evaluated only when the check fails, which is when the result
  // holds a UsageError.
  ASSERT_TRUE(std::holds_alternative<Arguments>(parsed)) << std::get<UsageError>(parsed).text;
  const Arguments& got = std::get<Arguments>(parsed);
  // Compared field by field, so that a failure names the option that went wrong.
  EXPECT_EQ(got.verb, c.expected.verb);
  EXPECT_EQ(got.help, c.expected.help);
  EXPECT_EQ(got.version, c.expected.version);
  EXPECT_EQ(got.checksum, c.expected.checksum);
  EXPECT_EQ(got.yes, c.expected.yes);
  EXPECT_EQ(got.quiet, c.expected.quiet);
  EXPECT_EQ(got.pass_fd, c.expected.pass_fd);
  EXPECT_EQ(got.files, c.expected.files);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseArgumentsTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every option of the table is taken where it fits, refused where it does not, and shown by the
// help of each command it fits.
TEST(Options, EveryOptionIsTakenWhereItFitsAndShownInItsHelp) {
  // Tries each pair of option and command from the program's own tables, so a new entry is covered
  // without a new row here. It ties three things together: the fits bits, the parser and the help.
  for (const Option& option : kOptions) {
    for (const Verb verb : kVerbs) {
      std::vector<std::string> words = {std::string(CommandName(verb)), std::string(option.name)};
      // An option with an argument needs one, or the parser would refuse it for that reason and
      // not for its command. 0 is a valid descriptor number.
      if (!option.argument.empty()) {
        words.push_back("0");
      }
      words.push_back("a");
      // fits holds one bit for each command, so a result other than 0 means that the option goes
      // with this one.
      const bool fits = (option.fits & CommandBit(verb)) != 0;
      EXPECT_EQ(std::holds_alternative<Arguments>(ParseArguments(words)), fits)
          << option.name << " with " << CommandName(verb);
      const std::string help = HelpText(verb);
      // The two spaces or the comma before the name mark an entry in the list of options. A bare
      // search would also find [--checksum] in the usage line.
      EXPECT_EQ(help.find("  " + std::string(option.name)) != std::string::npos ||
                    help.find(", " + std::string(option.name)) != std::string::npos,
                fits)
          << option.name << "\n"
          << help;
    }
    // The general help must describe the option too, whichever commands it goes with.
    EXPECT_NE(HelpText(std::nullopt).find(std::string(option.help)), std::string::npos);
  }
  EXPECT_EQ(
      UsageText().rfind("usage: kestrune-cli protect [--checksum] [--pass-fd N] [-q] FILE...\n", 0),
      0u)
      << UsageText();
}

// --- Names as shown ---------------------------------------------------------------------------

struct EscapeCase {
  const char* name;
  std::string given;
  std::string shown;
};

// Its name in the list of tests, not its bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

// Several rows sit at exact borders. c2 9f is the last C1 control and is escaped, while c2 a0
// right after it stays. f4 8f bf bf is U+10FFFF and stays, while f4 90 80 80 is one past it. c0 af
// is a two-byte spelling of the slash, which UTF-8 forbids, so its bytes are shown as escapes.
const EscapeCase kEscapeCases[] = {
    {"Plain", "film.avi", "film.avi"},
    {"WellFormedCharacters", "\xc3\xa9\xc5\x82\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80",
     "\xc3\xa9\xc5\x82\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80"},
    {"Controls", "a\nb\rc\td\x1b[2J\x01\x7f", "a\\nb\\rc\\td\\e[2J\\x01\\x7f"},
#ifdef _WIN32
    {"Backslash", "C:\\a\\b", "C:\\a\\b"},  // the separator, as Windows users write it
#else
    {"Backslash", "a\\b", "a\\\\b"},  // doubled, so that \n in a name is told from a line break
#endif
    {"C1Controls", "\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f\xc2\xa0"},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
    {"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"OverlongFourBytes", "\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"BeyondU10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"LoneContinuation", "a\x80z", "a\\x80z"},
    {"LoneC1Byte",
     "\x9b"
     "2J",
     "\\x9b2J"},
    {"CutShort", "ab\xe6\x97", "ab\\xe6\\x97"},
    {"InvalidLead", "\xff\xfe", "\\xff\\xfe"},
    {"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
};

class EscapedNameTable : public ::testing::TestWithParam<EscapeCase> {};

// Malformed input has to come out as text too, with each bad byte written as an escape; there is
// no failure result to check.
TEST_P(EscapedNameTable, ShowsOnlyWellFormedPrintableText) {
  EXPECT_EQ(EscapedName(GetParam().given), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, EscapedNameTable, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The pass line ----------------------------------------------------------------------------

std::string Utf16Le(const std::string& ascii) {
  // ff fe is the mark for low byte first. Each character then becomes its own byte and a zero,
  // which holds for ASCII only.
  std::string bytes = "\xff\xfe";
  for (const char c : ascii) {
    bytes += c;
    // Added as a single char: the string literal "\0" would count as empty and add nothing.
    bytes += '\0';
  }
  return bytes;
}

std::string Utf16Be(const std::string& ascii) {
  // fe ff is the mark for high byte first, so here the zero comes before each character.
  std::string bytes = "\xfe\xff";
  for (const char c : ascii) {
    bytes += '\0';
    bytes += c;
  }
  return bytes;
}

struct LineCase {
  const char* name;
  std::string input;
  LineStatus status;
  std::string pass;        // when Read
  // Checked only when the whole input can arrive in one read, since the amount read past the line
  // depends on the block size.
  std::size_t given_back;  // bytes read past the line
};

// Its name in the list of tests, not its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// The limit is 4096 bytes with the line break included: 4095 digits and a break are read, 4096 and
// a break are too long. The UTF-16 row gives back 8 bytes, four characters of two bytes each. A
// lone surrogate becomes ef bf bd, the replacement character. Literals with zero bytes need the s
// suffix, or the string would end at the first zero.
const LineCase kLineCases[] = {
    {"LineFeed", "1234\nnext", LineStatus::Read, "1234", 4},
    {"CrLf", "1234\r\n", LineStatus::Read, "1234", 0},
    {"TrailingBlanks", "1234 \t \r\n", LineStatus::Read, "1234", 0},
    {"LeadingBlankStays", " 1234\n", LineStatus::Read, " 1234", 0},
    {"EndWithoutLineBreak", "1234", LineStatus::Read, "1234", 0},
    {"EmptyLine", "\nmore", LineStatus::Read, "", 4},
    {"NothingAtAll", "", LineStatus::Unreadable, "", 0},
    {"Utf8Mark",
     "\xef\xbb\xbf"
     "1234\r\n",
     LineStatus::Read, "1234", 0},
    {"Utf16LittleEndian", Utf16Le("1234\r\nnext"), LineStatus::Read, "1234", 8},
    {"Utf16BigEndian", Utf16Be("1234 \n"), LineStatus::Read, "1234", 0},
    {"Utf16WithoutLineBreak", Utf16Le("98765"), LineStatus::Read, "98765", 0},
    {"Utf16NotAsciiStaysNotDigits",
     "\xff\xfe\xe9\x00"
     "1\x00\n\x00"s,
     LineStatus::Read,
     "\xc3\xa9"
     "1",
     0},
    {"Utf16SurrogatePair", "\xff\xfe\x3d\xd8\x00\xde\n\x00"s, LineStatus::Read, "\xf0\x9f\x98\x80",
     0},
    {"Utf16LoneSurrogate",
     "\xff\xfe\x00\xd8"
     "1\x00\n\x00"s,
     LineStatus::Read,
     "\xef\xbf\xbd"
     "1",
     0},
    {"NoLineBreakIn4KiB", std::string(5000, '1'), LineStatus::TooLong, "", 0},
    {"LineBreakAtTheLastByte", std::string(4095, '1') + "\n", LineStatus::Read,
     std::string(4095, '1'), 0},
    {"LineBreakJustPast4KiB", std::string(4096, '1') + "\n", LineStatus::TooLong, "", 0},
    {"Zeros", std::string(100000, '\0'), LineStatus::TooLong, "", 0},
    {"TwentyDigitsAreRead", "00000000000000000012\n", LineStatus::Read, "00000000000000000012", 0},
};

// A reader that hands the input out `block` bytes at a time at most, and counts what it gave.
struct ChunkedInput {
  std::string bytes;
  std::size_t block;
  std::size_t given = 0;
  std::size_t reads = 0;

  // Hands out the smallest of what was asked for, the block size and what is left. At the end of
  // the input that is 0, which is how a read reports the end. For "1234\nnext" in blocks of 3 the
  // reads give 3, 3 and 3 bytes, if the reader goes on that far.
  long Read(char* data, std::size_t size) {
    ++reads;
    const std::size_t n = std::min({size, block, bytes.size() - given});
    std::copy_n(bytes.data() + given, n, data);
    given += n;
    return static_cast<long>(n);
  }
};

class LineTable : public ::testing::TestWithParam<LineCase> {};

// Feeds the same input in three block sizes, because the result must not depend on how a pipe
// happens to cut it.
TEST_P(LineTable, ReadsTheFirstLineInBlocksAndGivesBackWhatFollows) {
  const LineCase& c = GetParam();
  // Blocks of 1 split each pair of bytes, blocks of 3 cut through UTF-16 characters and across the
  // byte order mark, and 65536 lets a single read go well past the line.
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
    // Made anew for each block size, so the counts of bytes and reads start at zero.
    ChunkedInput input{c.input, block};
    // Stays 0 when the reader has nothing to give back and does not call the second function.
    std::size_t given_back = 0;
    const LineRead read =
        ReadFirstLine([&](char* data, std::size_t size) { return input.Read(data, size); },
                      [&](std::size_t n) { given_back = n; });
    ASSERT_EQ(read.status, c.status) << "block " << block;
    // Holds for the refused inputs as well: of the 100000 zeros no more than the limit may be
    // taken.
    EXPECT_LE(input.given, kLongestPassLine) << "block " << block;
    if (c.status == LineStatus::Read) {
      // read.line still holds the raw bytes. PassInLine removes the mark, the line break and
      // trailing blanks and turns UTF-16 into UTF-8; a leading blank stays.
      EXPECT_EQ(PassInLine(read.line), c.pass) << "block " << block;
      // What was taken past the line is given back, so that the next reader starts after it.
      EXPECT_EQ(input.given - given_back, std::min(c.input.size(), read.line.size()));
      if (block == 65536) {
        EXPECT_EQ(given_back, c.given_back);
      }
    }
    if (block == 65536) {
      // Two reads are enough: one for the data and, if it held no line break, one more that finds
      // the end.
      EXPECT_LE(input.reads, 2u);  // in blocks, not a byte at a time
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LineTable, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure must be told from the end of the input. "1234" followed by the end is taken as a pass,
// but a digit followed by an error is not, as the rest of the pass may be lost.
TEST(Line, AFailedReadIsUnreadable) {
  int reads = 0;
  const LineRead read = ReadFirstLine(
      [&](char* data, std::size_t) {
        data[0] = '1';
        // The first call delivers the one digit, and each later call reports an error with -1.
        return ++reads == 1 ? 1L : -1L;
      },
      [](std::size_t) {});
  EXPECT_EQ(read.status, LineStatus::Unreadable);
}

// --- The progress line ------------------------------------------------------------------------

TEST(Progress, SizesAreShownAsPeopleReadThem) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 bytes"},          {1, "1 byte"},           {1023, "1023 bytes"},
      {1024, "1.0 KiB"},       {3007, "2.9 KiB"},       {1048575, "1.0 MiB"},
      {1503238553, "1.4 GiB"}, {2040109465, "1.9 GiB"}, {std::int64_t{5} << 40, "5.0 TiB"},
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(HumanSize(bytes), shown) << bytes;
  }
  // What blanks must cover where the terminal cannot erase a line.
  EXPECT_EQ(TerminalColumns("a.bin"), 5u);
  EXPECT_EQ(TerminalColumns("\xc3\xa9\xc5\x82.bin"), 6u);
  EXPECT_EQ(TerminalColumns("\xe6\x97\xa5\xe6\x9c\xac.bin"), 8u);
  EXPECT_EQ(TerminalColumns("\\x9b"), 4u);
  EXPECT_EQ(ProgressText("a.bin", 1503238553, 2040109465),
            "a.bin: checksum 73% (1.4 GiB of 1.9 GiB)");
  EXPECT_EQ(TerminalColumns("e\u0301.bin"), 5u);  // "e" and a combining accent
}

// A name cut to fit keeps its start and its end, in whole characters, wide ones counted as two
// columns and a combining accent kept with its letter.
TEST(Progress, NamesAreCutInTheMiddleToTheColumnsGiven) {
  struct Case {
    const char* text;
    std::size_t columns;
    const char* cut;
  };
  const Case cases[] = {
      {"photos/holiday.jpg", 18, "photos/holiday.jpg"},
      {"photos/holiday.jpg", 10, "phot...jpg"},
      {"photos/holiday.jpg", 13, "photo...y.jpg"},
      {"café-łódź.jpg", 10, "café...jpg"},
      {"日本語日本", 8, "日...本"},  // 日...本: a wide character is never halved
      {"abcde\u0301fghij", 9, "abc...hij"},
      {"abcdefghije\u0301", 9, "abc...ije\u0301"},
      {"abcdefg日\u0301ij", 9, "abc...ij"},  // never an accent without its letter
      {"abcdefgh", 4, "abcd"},               // no room for "...": its start
      {"abcdefgh", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string cut = CutInTheMiddle(c.text, c.columns);
    EXPECT_EQ(cut, c.cut) << c.text << " in " << c.columns;
    EXPECT_LE(TerminalColumns(cut), c.columns) << c.text;
  }
}

// The line is one column short of the terminal's width, so that it never wraps; the name is
// what gives way.
TEST(Progress, TheLineNeverTakesTheTerminalsLastColumn) {
  const std::string name = "folder/日本-holiday-photos.jpg";
  const std::string full = ProgressText(name, 1503238553, 2040109465);
  EXPECT_EQ(FittedProgressText(name, 1503238553, 2040109465, 0), full);
  EXPECT_EQ(FittedProgressText(name, 1503238553, 2040109465, TerminalColumns(full) + 1), full);
  for (std::size_t columns : {std::size_t{80}, TerminalColumns(full), std::size_t{50},
                              std::size_t{40}, std::size_t{20}, std::size_t{1}}) {
    const std::string line = FittedProgressText(name, 1503238553, 2040109465, columns);
    EXPECT_LT(TerminalColumns(line), std::max<std::size_t>(columns, 1)) << columns;
  }
  EXPECT_EQ(FittedProgressText(name, 1503238553, 2040109465, 50),
            "folder...s.jpg: checksum 73% (1.4 GiB of 1.9 GiB)");
}

// --- The pass's descriptor --------------------------------------------------------------------

// A number the process never opened cannot give the pass; a pipe's read end can. Its write end
// cannot either where the system tells a descriptor's access (not on Windows, where reading it
// fails at once).
TEST(PassDescriptor, OnlyADescriptorOpenForReadingCanGiveThePass) {
  EXPECT_FALSE(OpenForReading(250));
  int ends[2] = {-1, -1};
#ifdef _WIN32
  ASSERT_EQ(::_pipe(ends, 64, _O_BINARY), 0);
#else
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(OpenForReading(ends[1]));
#endif
  EXPECT_TRUE(OpenForReading(ends[0]));
  for (const int fd : ends) {
    ::close(fd);
  }
  EXPECT_FALSE(OpenForReading(ends[0]));
}

// --- Several files at once --------------------------------------------------------------------

// A file whose run throws, of a kind no guard knows, while another file is between two of its
// writes: that one finishes, the file that threw gets its error line, the files after it run,
// and the lines come in the order given.
TEST(Batch, AFileWhoseRunThrowsEndsThatFileAlone) {
  const std::vector<std::string> files = {"a", "b", "c", "d", "e", "f"};
  // A mutex and a condition rather than atomic waits, whose fallback on systems without
  // futexes (mingw-w64's libstdc++) can miss a wake-up.
  std::mutex mutex;
  std::condition_variable changed;
  bool b_begun = false;
  bool c_thrown = false;
  std::atomic<int> finished{0};
  const FileRunner run_file = [&](const std::string& file) -> FileReport {
    std::unique_lock lock(mutex);
    if (file == "b") {
      b_begun = true;
      changed.notify_all();
      changed.wait(lock,
                   [&] { return c_thrown; });  // between the change's first write and its second
    }
    if (file == "c") {
      changed.wait(lock, [&] { return b_begun; });
      c_thrown = true;
      changed.notify_all();
      throw 42;
    }
    lock.unlock();
    ++finished;
    return {true, file + ": protected\n", {}};
  };
  Interrupts interrupts;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const BatchRun run = RunAtOnce(files, run_file, 4, interrupts);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.done, 5u);
  EXPECT_FALSE(run.any_damaged);
  EXPECT_EQ(finished, 5);
  EXPECT_EQ(out, "a: protected\nb: protected\nd: protected\ne: protected\nf: protected\n");
  EXPECT_EQ(err, "c: error: An unexpected failure ended the command.\n");
}

#ifndef _WIN32
// An Interrupts holds the interrupts and ignores SIGPIPE while it lives, and puts both back as
// they were when it ends: a program that goes on afterwards is interrupted and ended as before.
TEST(Interrupts, PutBackTheSignalMaskAndSigpipesActionWhenTheyEnd) {
  sigset_t interrupts_only;
  sigemptyset(&interrupts_only);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaddset(&interrupts_only, signal_number);
  }
  sigset_t mask_before;
  ASSERT_EQ(::sigprocmask(SIG_UNBLOCK, &interrupts_only, &mask_before), 0);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  struct sigaction pipe_before {};
  ASSERT_EQ(::sigaction(SIGPIPE, &default_action, &pipe_before), 0);
  {
    const Interrupts interrupts;
    sigset_t held;
    ::sigprocmask(SIG_SETMASK, nullptr, &held);
    EXPECT_EQ(sigismember(&held, SIGINT), 1);
  }
  sigset_t after;
  ::sigprocmask(SIG_SETMASK, nullptr, &after);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    EXPECT_EQ(sigismember(&after, signal_number), 0) << "signal " << signal_number;
  }
  struct sigaction pipe_after {};
  ::sigaction(SIGPIPE, nullptr, &pipe_after);
  EXPECT_EQ(pipe_after.sa_handler, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  ::sigaction(SIGPIPE, &pipe_before, nullptr);
}
#endif

}  // namespace
}  // namespace kestrune::cli
