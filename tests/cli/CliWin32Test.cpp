// kestrune-cli's parts that only Windows has: the wide command line and its wildcards, names
// with backslashes, and a console without escape sequences.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLineWin32.h"
#include "ConsoleWin32.h"
#include "EscapedName.h"
#include "Output.h"
#include "ProgressLine.h"
#include "TempDir.h"
#include "Terminal.h"
#include "Utf16Win32.h"

namespace kestrune::testing {
namespace {

using cli::ExpandedWildcards;
using cli::MatchesWildcard;
using cli::Utf16;

TEST(WildcardTest, MatchesAsWindowsProgramsDo) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  };
  const Case cases[] = {
      {L"café.jpg", L"*.jpg", true},
      {L"CAFÉ.JPG", L"café.*", true},  // case ignored beyond ASCII
      {L"łódź.JPG", L"ŁÓDŹ.jpg", true},
      {L"日本.jpg", L"??.jpg", true},
      {L"日本語.jpg", L"??.jpg", false},
      {L"photo.jpgx", L"*.jpg", false},  // its 8.3 name PHOTO~1.JPG does not count
      {L"photo", L"photo.*", true},
      {L"photo", L"*.*", true},
      {L"a.b.c", L"*.c", true},
      {L"abc", L"a*b*c*", true},
      {L"abd", L"a*c", false},
      {L"", L"*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches)
        << cli::Utf8(c.name) << " against " << cli::Utf8(c.pattern);
  }
}

TEST(WildcardTest, ExpandsFileArgumentsAndKeepsWhatMatchesNothing) {
  TempDir dir;
  for (const char* name : {"café.jpg", "łza.JPG", "日本.jpg", "notes.txt"}) {
    WriteText(dir.Path(name), "x");
  }
  const std::wstring folder = Utf16(dir.Path("")) + L"\\";
  const std::vector<std::wstring> expanded =
      ExpandedWildcards({L"status", L"/?", L"--pass-fd", L"0", L"-*", folder + L"*.jpg",
                         folder + L"*.png", L"--", L"-*", folder + L"n?tes.*"});
  const std::vector<std::wstring> expected = {
      L"status",
      L"/?",  // the help, never the drive's one-letter names
      L"--pass-fd",
      L"0",
      L"-*",  // an option, not a name
      folder + L"café.jpg",
      folder + L"łza.JPG",
      folder + L"日本.jpg",
      folder + L"*.png",  // to be reported missing
      L"--",
      L"-*",
      folder + L"notes.txt"};
  EXPECT_EQ(expanded, expected);
}

TEST(WildcardTest, ArgumentsArriveInUtf8) {
  std::wstring program = L"kestrune-cli.exe";
  std::wstring name = L"日本\\łódź é.jpg";
  wchar_t* argv[] = {program.data(), name.data()};
  EXPECT_EQ(cli::CommandLineArguments(2, argv), std::vector<std::string>{"日本\\łódź é.jpg"});
}

TEST(EscapedNameWin32Test, BackslashesStayAndControlsAreEscaped) {
  EXPECT_EQ(cli::EscapedName("C:\\users\\é\\日本.jpg"), "C:\\users\\é\\日本.jpg");
  EXPECT_EQ(cli::EscapedName("C:\\a\nb\x1b.jpg"), "C:\\a\\nb\\e.jpg");
}

// A screen buffer of its own, in the console the test program runs in (or in a new one), whose
// text can be read back. Wine gives a program a working console only on a terminal: where
// there is none, the console tests are skipped, unless KESTRUNE_CONSOLE_TESTS asks for them
// (scripts/test-windows.sh runs them on a pseudo-terminal).
class OwnConsole {
 public:
  OwnConsole() {
    if (::GetConsoleWindow() == nullptr && !HasConsole()) {
      ::AllocConsole();
    }
    buffer_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    saved_error_ = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_ERROR_HANDLE, buffer_);
  }
  ~OwnConsole() {
    ::SetStdHandle(STD_ERROR_HANDLE, saved_error_);
    ::CloseHandle(buffer_);
  }
  bool usable() const { return cli::IsConsole(buffer_); }
  HANDLE buffer() const { return buffer_; }

  // The first `width` characters of row `row`.
  std::wstring Row(SHORT row, DWORD width) const {
    std::wstring text(width, L'\0');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(buffer_, text.data(), width, COORD{0, row}, &read);
    text.resize(read);
    return text;
  }

 private:
  static bool HasConsole() {
    const HANDLE out =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    const bool has = cli::IsConsole(out);
    if (out != INVALID_HANDLE_VALUE) {
      ::CloseHandle(out);
    }
    return has;
  }

  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  HANDLE saved_error_ = nullptr;
};

#define SKIP_WITHOUT_CONSOLE(console)                                          \
  if (!(console).usable()) {                                                   \
    ASSERT_EQ(std::getenv("KESTRUNE_CONSOLE_TESTS"), nullptr) << "no console"; \
    GTEST_SKIP() << "no console here";                                         \
  }

// `text` followed by blanks to `width` characters, as a row of the console reads.
std::wstring Blanked(const std::wstring& text, std::size_t width) {
  return text + std::wstring(width - text.size(), L' ');
}

// Whatever mode the console is in, and whether or not it honours the virtual-terminal mode it
// accepted (Wine's console takes the flag and shows ESC as a box), no escape is written to it:
// the line is erased through the console's own calls.
TEST(ConsoleOutputTest, NoEscapeReachesTheConsoleInEitherMode) {
  for (const bool virtual_terminal : {false, true}) {
    OwnConsole console;
    SKIP_WITHOUT_CONSOLE(console);
    DWORD mode = 0;
    ASSERT_TRUE(::GetConsoleMode(console.buffer(), &mode));
    const DWORD vt = ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    ::SetConsoleMode(console.buffer(), virtual_terminal ? mode | vt : mode & ~vt);
    ASSERT_TRUE(cli::WriteErr("café ł 日本.jpg: checksum 50% (1.5 KiB of 2.9 KiB)"));
    ASSERT_TRUE(cli::WriteErr("\r\x1b[Kdone\n"));
    const std::wstring first = console.Row(0, 40);
    EXPECT_EQ(first.find(L'\x1b'), std::wstring::npos) << virtual_terminal;
    EXPECT_EQ(first.find(L'['), std::wstring::npos) << virtual_terminal;
    EXPECT_EQ(first, Blanked(L"done", 40)) << virtual_terminal << ": " << cli::Utf8(first);
    ASSERT_TRUE(cli::WriteErr("café ł 日本.jpg\n"));
    // A console may give the wide 日 and 本 two cells each.
    const std::wstring second = console.Row(1, 20);
    EXPECT_TRUE(second.starts_with(L"café ł ")) << cli::Utf8(second);
    EXPECT_NE(second.find(L"日本"), std::wstring::npos) << cli::Utf8(second);
  }
}

// A console's lines are always erased, through its calls, and its mode is left as it was.
TEST(ConsoleOutputTest, StandardErrorErasesLinesOnAnyConsoleAndKeepsItsMode) {
  OwnConsole console;
  SKIP_WITHOUT_CONSOLE(console);
  DWORD before = 0;
  ASSERT_TRUE(::GetConsoleMode(console.buffer(), &before));
  EXPECT_TRUE(cli::StandardErrorErasesLines());
  DWORD after = 0;
  ASSERT_TRUE(::GetConsoleMode(console.buffer(), &after));
  EXPECT_EQ(after, before);
}

// The progress line fits the console's window: the name gives way, and nothing wraps onto the
// next row.
TEST(ConsoleOutputTest, TheProgressLineFitsTheConsolesWidth) {
  OwnConsole console;
  SKIP_WITHOUT_CONSOLE(console);
  const std::size_t columns = cli::StandardErrorColumns();
  ASSERT_GT(columns, 40u);
  const std::string name = "C:\\photos\\" + std::string(2 * columns, 'x') + "\\café.jpg";
  {
    cli::ProgressLine line(true);
    line.Draw(name, 1536, 3000);
    line.Draw(name, 3000, 3000);
    const std::wstring first = console.Row(0, static_cast<DWORD>(columns));
    EXPECT_TRUE(first.starts_with(L"C:\\photos\\xx")) << cli::Utf8(first);
    EXPECT_NE(first.find(L"...xx"), std::wstring::npos) << cli::Utf8(first);
    EXPECT_NE(first.find(L"café.jpg: checksum 100% (2.9 KiB of 2.9 KiB)"), std::wstring::npos)
        << cli::Utf8(first);
    EXPECT_EQ(first.back(), L' ');
    EXPECT_EQ(console.Row(1, static_cast<DWORD>(columns)), std::wstring(columns, L' '));
  }
  EXPECT_EQ(console.Row(0, static_cast<DWORD>(columns)), std::wstring(columns, L' '));
}

TEST(ConsoleOutputTest, ARedirectedStreamIsNoConsole) {
  EXPECT_FALSE(cli::IsConsole(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(cli::IsConsole(nullptr));
}

}  // namespace
}  // namespace kestrune::testing
