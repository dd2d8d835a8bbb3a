#include "ConsoleWin32.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "Utf16Win32.h"

namespace kestrune::cli {
namespace {

constexpr std::string_view kEraseLine = "\x1b[K";

bool WriteWide(HANDLE console, std::wstring_view text) {
  // Older consoles refuse a write of more than about 64 KiB at once.
  constexpr std::size_t kChunk = 8192;
  while (!text.empty()) {
    const std::size_t size = std::min(text.size(), kChunk);
    DWORD written = 0;
    // A write that succeeds with nothing written counts as a failure, or the loop would never end.
    if (!::WriteConsoleW(console, text.data(), static_cast<DWORD>(size), &written, nullptr) ||
        written == 0) {
      return false;
    }
    // Goes on from what the console took, which may be less than the chunk asked for.
    text.remove_prefix(written);
  }
  return true;
}

bool EraseToEndOfLine(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) {
    return false;
  }
  // The cells from the cursor to the buffer's right edge: width 120 with the cursor in column 30
  // leaves 90. Filling them does not move the cursor.
  const DWORD rest = static_cast<DWORD>(std::max(0, info.dwSize.X - info.dwCursorPosition.X));
  DWORD done = 0;
  return ::FillConsoleOutputCharacterW(console, L' ', rest, info.dwCursorPosition, &done) &&
         ::FillConsoleOutputAttribute(console, info.wAttributes, rest, info.dwCursorPosition,
                                      &done);
}

}  // namespace

bool IsConsole(ConsoleHandle handle) {
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which tells redirected output from a console.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool WriteConsoleText(ConsoleHandle console, std::string_view text) {
  bool written = true;
  while (!text.empty()) {
    const std::size_t escape = text.find('\x1b');
    written = WriteWide(console, Utf16(text.substr(0, escape))) && written;
    if (escape == std::string_view::npos) {
      break;
    }
    text.remove_prefix(escape);
    if (text.starts_with(kEraseLine)) {
      written = EraseToEndOfLine(console) && written;
      text.remove_prefix(kEraseLine.size());
    } else {
      text.remove_prefix(1);
    }
  }
  return written;
}

std::size_t ConsoleColumns(ConsoleHandle console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) {
    return 0;
  }
  const int window = info.srWindow.Right - info.srWindow.Left + 1;
  return static_cast<std::size_t>(std::max(0, std::min<int>(window, info.dwSize.X)));
}

}  // namespace kestrune::cli
