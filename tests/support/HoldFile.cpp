// kestrune-hold-file exclusive|open PATH: the second program of the Windows tests. It opens
// PATH for reading, sharing reading only, as Linux's exclusive lock does it (every writer and
// every other lock kept out, readers let in), or sharing reading and writing, as a viewer
// would; writes "y" to its standard output once it holds the file, or "n"; and keeps the file
// until its standard input ends.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>

namespace {

HANDLE OpenAs(const wchar_t* how, const wchar_t* path) {
  const bool exclusive = std::wcscmp(how, L"exclusive") == 0;
  const DWORD share =
      exclusive ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return ::CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

void Say(char status) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &status, 1, &written, nullptr);
}

void WaitForEndOfInput() {
  char ignored[16];
  DWORD read = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &read, nullptr) &&
         read > 0) {
  }
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) {
    Say('n');
    return 2;
  }
  const HANDLE file = OpenAs(argv[1], argv[2]);
  Say(file == INVALID_HANDLE_VALUE ? 'n' : 'y');
  WaitForEndOfInput();
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
  }
  return 0;
}
