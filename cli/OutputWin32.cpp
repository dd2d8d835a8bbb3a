#include <windows.h>

#include <cstdio>

#include "ConsoleWin32.h"
#include "Output.h"

namespace kestrune::cli {
namespace {

// A console gets UTF-16, so that every name shows whatever the console's code page; a pipe or
// a file gets the UTF-8 bytes, with CR LF line ends as Windows' text files have them.
bool WriteTo(DWORD which, std::FILE* stream, std::string_view text) {
  if (const HANDLE handle = ::GetStdHandle(which); IsConsole(handle)) {
    return WriteConsoleText(handle, text);
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

}  // namespace

bool WriteOut(std::string_view text) {
  return WriteTo(STD_OUTPUT_HANDLE, stdout, text);
}

bool WriteErr(std::string_view text) {
  return WriteTo(STD_ERROR_HANDLE, stderr, text);
}

}  // namespace kestrune::cli
