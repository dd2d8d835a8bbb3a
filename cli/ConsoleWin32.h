// Writing to a Windows console, which takes UTF-16 (WriteConsoleW) whatever its code page. A
// console knows escape sequences only in its virtual-terminal mode (Windows 10 on), and one may
// accept that mode without honouring it (Wine's): no escape is ever written to a console.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrune::cli {

using ConsoleHandle = void*;  // HANDLE

bool IsConsole(ConsoleHandle handle);

// Writes UTF-8 `text` to the console. "ESC [ K" (erase to the end of the line) is done through
// the console's own calls, whatever its mode, and any other escape character is left out, so
// that none shows as a stray character.
bool WriteConsoleText(ConsoleHandle console, std::string_view text);

// The columns of the console's window (no more than its buffer's, where lines wrap); 0 when
// `console` is none.
std::size_t ConsoleColumns(ConsoleHandle console);

}  // namespace kestrune::cli
