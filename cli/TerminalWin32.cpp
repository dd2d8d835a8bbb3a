#include <io.h>
#include <windows.h>

#include <string>

#include "Terminal.h"

namespace kestrune::cli {
namespace {

// The handler cannot be given the Interrupts object, so it finds the run's event by a name
// made from the process id: the state stays in the event, not in a variable of the program.
std::wstring InterruptEventName() {
  return L"Local\\kestrune-cli-interrupt-" + std::to_wstring(::GetCurrentProcessId());
}

BOOL WINAPI HoldInterrupt(DWORD) {
  HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, InterruptEventName().c_str());
  if (event != nullptr) {
    ::SetEvent(event);
    ::CloseHandle(event);
  }
  return TRUE;  // held: the run stops where it can
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

std::wstring Utf16(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring utf16(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf16.data(), size);
  return utf16;
}

// Turns the console's echo off for as long as it lives.
class EchoOff {
 public:
  explicit EchoOff(HANDLE in) : in_(in), saved_(::GetConsoleMode(in, &old_) != 0) {
    if (saved_) {
      ::SetConsoleMode(in_, old_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (saved_) {
      ::SetConsoleMode(in_, old_);
    }
  }

 private:
  HANDLE in_;
  DWORD old_ = 0;
  bool saved_;
};

}  // namespace

Interrupts::Interrupts() {
  handle_ = ::CreateEventW(nullptr, TRUE, FALSE, InterruptEventName().c_str());
  ::SetConsoleCtrlHandler(&HoldInterrupt, TRUE);
}

Interrupts::~Interrupts() {
  ::SetConsoleCtrlHandler(&HoldInterrupt, FALSE);
  if (handle_ != nullptr) {
    ::CloseHandle(handle_);
  }
}

bool Interrupts::Arrived() {
  if (handle_ != nullptr && ::WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0) {
    arrived_ = true;
  }
  return arrived_;
}

std::unique_ptr<Terminal> Terminal::Open() {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            0, nullptr);
  HANDLE out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, share, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || !::GetConsoleMode(in, &mode)) {
    for (HANDLE handle : {in, out}) {
      if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
      }
    }
    return nullptr;
  }
  return std::unique_ptr<Terminal>(new Terminal(in, out));
}

Terminal::~Terminal() {
  ::CloseHandle(in_);
  ::CloseHandle(out_);
}

void Terminal::Write(std::string_view text) {
  const std::wstring wide = Utf16(text);
  DWORD written = 0;
  ::WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

std::optional<std::string> Terminal::ReadLine(bool echo, Interrupts& interrupts) {
  const std::unique_ptr<EchoOff> quiet = echo ? nullptr : std::make_unique<EchoOff>(in_);
  std::wstring line;
  for (;;) {
    wchar_t c = 0;
    DWORD read = 0;
    const bool ok = ::ReadConsoleW(in_, &c, 1, &read, nullptr) != 0;
    if (interrupts.Arrived() || !ok || read == 0) {
      return std::nullopt;
    }
    if (c == L'\n') {
      break;
    }
    if (c != L'\r') {
      line += c;
    }
  }
  if (!echo) {
    Write("\r\n");
  }
  return Utf8(line);
}

bool StandardErrorIsTerminal() {
  return ::_isatty(2) != 0;
}

}  // namespace kestrune::cli
