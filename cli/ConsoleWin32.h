// Writing to a Windows console, which takes UTF-16 (WriteConsoleW) whatever its code page, and
// knows escape sequences only in its virtual-terminal mode (Windows 10 on).
#pragma once

#include <string_view>

namespace kestrune::cli {

using ConsoleHandle = void*;  // HANDLE

bool IsConsole(ConsoleHandle handle);

// Writes UTF-8 `text` to the console. Without the virtual-terminal mode, "ESC [ K" (erase to
// the end of the line) is done through the console's own calls and any other escape character
// is left out, so that none shows as a stray character.
bool WriteConsoleText(ConsoleHandle console, std::string_view text);

// Whether the console takes escape sequences; turns its virtual-terminal mode on where it can.
// cmd turns the mode off again for each program it starts.
bool ConsoleTakesEscapes(ConsoleHandle console);

}  // namespace kestrune::cli
