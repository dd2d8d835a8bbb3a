#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "ConsoleWin32.h"
#include "LineFromDescriptor.h"
#include "Terminal.h"
#include "Utf16Win32.h"

namespace kestrune::cli {
namespace {

// The console's handler runs on a thread of its own and cannot be given the Interrupts object:
// it reaches the run's state here, in the process's own memory, where no other process can
// open or make it. Set while an Interrupts lives (one at a time, or nested, the inner one
// taking over until it ends).
std::atomic<HANDLE> interrupt_event = nullptr;  // signalled once an interrupt has come
std::atomic<HANDLE> idle_event = nullptr;       // signalled while no Busy lives
std::atomic<int> console_reads = 0;             // lines being read from the console now

// The system ends the program once the handler of these returns, and waits about 5 s for it.
bool EndsTheProgram(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}
constexpr DWORD kWaitForChangesMs = 4000;

// Windows' console ends a line's read on Ctrl+C by itself (ERROR_OPERATION_ABORTED); Wine's
// waits for Enter. An Enter typed into the console on the user's behalf ends the read on
// both; the reader sees the interrupt, set before, and takes the line for none.
void EndConsoleRead() {
  HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return;
  }
  INPUT_RECORD enter[2]{};
  for (int i = 0; i < 2; ++i) {
    enter[i].EventType = KEY_EVENT;
    enter[i].Event.KeyEvent.bKeyDown = i == 0;
    enter[i].Event.KeyEvent.wRepeatCount = 1;
    enter[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    enter[i].Event.KeyEvent.wVirtualScanCode =
        static_cast<WORD>(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    enter[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  ::WriteConsoleInputW(in, enter, 2, &written);
  ::CloseHandle(in);
}

BOOL WINAPI HoldInterrupt(DWORD kind) {
  if (HANDLE event = interrupt_event.load()) {
    ::SetEvent(event);
  }
  if ((kind == CTRL_C_EVENT || kind == CTRL_BREAK_EVENT) && console_reads.load() > 0) {
    EndConsoleRead();
  }
  // No file starts once the interrupt is set; the changes in progress may finish.
  if (EndsTheProgram(kind)) {
    if (HANDLE idle = idle_event.load()) {
      ::WaitForSingleObject(idle, kWaitForChangesMs);
    }
  }
  return TRUE;  // held: the run stops where it can
}

// Marks, for as long as it lives, that a line is read from the console.
class ConsoleRead {
 public:
  explicit ConsoleRead(HANDLE in) : console_(IsConsole(in)) {
    if (console_) {
      ++console_reads;
    }
  }
  ConsoleRead(const ConsoleRead&) = delete;
  ConsoleRead& operator=(const ConsoleRead&) = delete;
  ~ConsoleRead() {
    if (console_) {
      --console_reads;
    }
  }

 private:
  bool console_;
};

// After Windows' console ended a read on Ctrl+C itself, the handler, running on a thread of
// its own, may not have set the interrupt yet, and may still type its Enter: both are waited
// for a moment, and the Enter is taken out of the console's input, so that cmd does not get it.
void AfterAbortedRead(HANDLE in, Interrupts& interrupts) {
  if (::GetLastError() != ERROR_OPERATION_ABORTED) {
    return;
  }
  for (int i = 0; i < 20 && !interrupts.Arrived(); ++i) {
    ::Sleep(50);
  }
  ::Sleep(50);
  ::FlushConsoleInputBuffer(in);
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
  handle_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  idle_ = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  outer_interrupt_ = interrupt_event.exchange(handle_);
  outer_idle_ = idle_event.exchange(idle_);
  ::SetConsoleCtrlHandler(&HoldInterrupt, TRUE);
}

Interrupts::~Interrupts() {
  ::SetConsoleCtrlHandler(&HoldInterrupt, FALSE);
  interrupt_event = outer_interrupt_;
  idle_event = outer_idle_;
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
  WriteConsoleText(out_, text);
}

std::optional<std::string> Terminal::ReadLine(bool echo, Interrupts& interrupts) {
  const std::unique_ptr<EchoOff> quiet = echo ? nullptr : std::make_unique<EchoOff>(in_);
  const ConsoleRead reading(in_);
  // An interrupt that came before the read was marked found no read to end.
  if (interrupts.Arrived()) {
    return std::nullopt;
  }
  std::wstring line;
  for (;;) {
    wchar_t c = 0;
    DWORD read = 0;
    const bool ok = ::ReadConsoleW(in_, &c, 1, &read, nullptr) != 0;
    if (ok && read == 0) {
      AfterAbortedRead(in_, interrupts);
    }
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
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  const EchoOff quiet(handle);
  const ConsoleRead reading(handle);
  // The bytes as they are: in text mode CR LF would arrive as LF, and the seek that gives back
  // what follows the line would then miss the file's own position.
  const int mode = ::_setmode(fd, _O_BINARY);
  LineRead read = ReadFirstLine(
      [&](char* data, std::size_t size) { return interrupts.ReadSome(fd, data, size); },
      [&](std::size_t after) { ::_lseeki64(fd, -static_cast<__int64>(after), SEEK_CUR); });
  if (mode != -1) {
    ::_setmode(fd, mode);
  }
  return read;
}

bool StandardErrorIsTerminal() {
  return ::_isatty(2) != 0;
}

// A console's line is erased through its own calls (WriteConsoleText), never by an escape.
bool StandardErrorErasesLines() {
  return IsConsole(::GetStdHandle(STD_ERROR_HANDLE));
}

std::size_t StandardErrorColumns() {
  return ConsoleColumns(::GetStdHandle(STD_ERROR_HANDLE));
}

// The console's echo stays as it is.
std::function<void()> HideTyping() {
  return [] {};
}

}  // namespace kestrune::cli
