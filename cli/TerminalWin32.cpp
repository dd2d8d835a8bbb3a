#include <io.h>
#include <windows.h>

#include <string>

#include "LineFromDescriptor.h"
#include "Terminal.h"

namespace kestrune::cli {
namespace {

// The handler cannot be given the Interrupts object, so it finds the run's events by names
// made from the process id: the state stays in the events, not in variables of the program.
std::wstring EventName(const wchar_t* what) {
  return std::wstring(L"Local\\kestrune-cli-") + what + L"-" +
         std::to_wstring(::GetCurrentProcessId());
}
const wchar_t* const kInterrupt = L"interrupt";
const wchar_t* const kIdle = L"idle";

// The system ends the program once the handler of these returns, and waits about 5 s for it.
bool EndsTheProgram(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}
constexpr DWORD kWaitForChangesMs = 4000;

BOOL WINAPI HoldInterrupt(DWORD kind) {
  if (HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(kInterrupt).c_str())) {
    ::SetEvent(event);
    ::CloseHandle(event);
  }
  // No file starts once the interrupt is set; the changes in progress may finish.
  if (EndsTheProgram(kind)) {
    if (HANDLE idle = ::OpenEventW(SYNCHRONIZE, FALSE, EventName(kIdle).c_str())) {
      ::WaitForSingleObject(idle, kWaitForChangesMs);
      ::CloseHandle(idle);
    }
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
  handle_ = ::CreateEventW(nullptr, TRUE, FALSE, EventName(kInterrupt).c_str());
  idle_ = ::CreateEventW(nullptr, TRUE, TRUE, EventName(kIdle).c_str());
  ::SetConsoleCtrlHandler(&HoldInterrupt, TRUE);
}

Interrupts::~Interrupts() {
  ::SetConsoleCtrlHandler(&HoldInterrupt, FALSE);
  for (HANDLE event : {handle_, idle_}) {
    if (event != nullptr) {
      ::CloseHandle(event);
    }
  }
}

long Interrupts::ReadSome(int fd, char* data, std::size_t size) {
  const int n = Arrived() ? -1 : ::_read(fd, data, static_cast<unsigned>(size));
  return Arrived() ? -1 : n;
}

Interrupts::Busy::Busy(Interrupts& interrupts) : interrupts_(interrupts) {
  const std::lock_guard<std::mutex> lock(interrupts_.busy_mutex_);
  if (interrupts_.busy_++ == 0 && interrupts_.idle_ != nullptr) {
    ::ResetEvent(interrupts_.idle_);
  }
}

Interrupts::Busy::~Busy() {
  const std::lock_guard<std::mutex> lock(interrupts_.busy_mutex_);
  if (--interrupts_.busy_ == 0 && interrupts_.idle_ != nullptr) {
    ::SetEvent(interrupts_.idle_);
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

LineRead ReadLineFrom(int fd, Interrupts& interrupts) {
  // A pass typed on the console; any other handle has no echo.
  const EchoOff quiet(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
  return ReadFirstLine(
      [&](char* data, std::size_t size) { return interrupts.ReadSome(fd, data, size); },
      [&](std::size_t after) { ::_lseeki64(fd, -static_cast<__int64>(after), SEEK_CUR); });
}

bool StandardErrorIsTerminal() {
  return ::_isatty(2) != 0;
}

// Plain defaults: redraw with blanks, leave the console's echo as it is.
bool StandardErrorErasesLines() {
  return false;
}

std::function<void()> HideTyping() {
  return [] {};
}

}  // namespace kestrune::cli
