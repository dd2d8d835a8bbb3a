// The second process on Windows: kestrune-hold-file, told what to hold on its command line, says
// through its standard output that it holds the file and keeps it until its standard input ends.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "LockHolder.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// Built into the same folder as every test program.
std::filesystem::path HelperBesideThisProgram() {
  // Windows paths reach at most 32,767 characters, so the name fits with its terminating null.
  std::wstring self(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  self.resize(length);
  return std::filesystem::path(self).parent_path() / L"kestrune-hold-file.exe";
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  // Only the child's end is inherited.
  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Both ends start out inheritable and the parent's is then taken back. A child that inherited
    // the writing end of its own input would never see that input end.
    if (!::CreatePipe(&read, &write, &inherited, 0) ||
        !::SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0)) {
      throw std::runtime_error("CreatePipe failed");
    }
  }
};

}  // namespace

LockHolder::LockHolder(const std::string& path, Hold hold) {
  const std::filesystem::path helper = HelperBesideThisProgram();
  // The quotes keep a path with spaces one argument; the helper refuses anything but exactly two
  // after its name.
  std::wstring command_line = L"\"" + helper.wstring() + L"\" " +
                              (hold == Hold::ExclusiveLock ? L"exclusive" : L"open") + L" \"" +
                              FsPath(path).wstring() + L"\"";
  Pipe ready(false);
  Pipe release(true);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = release.read;
  startup.hStdOutput = ready.write;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  // CreateProcessW may write into the command line, hence the mutable buffer. The TRUE lets the
  // child inherit the pipe ends named in `startup`.
  const bool started = ::CreateProcessW(helper.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &child);
  ::CloseHandle(release.read);
  ::CloseHandle(ready.write);
  if (!started) {
    ::CloseHandle(release.write);
    ::CloseHandle(ready.read);
    throw std::runtime_error("cannot start " + helper.string());
  }
  ::CloseHandle(child.hThread);
  process_ = child.hProcess;
  release_ = release.write;
  char status = 'n';
  DWORD read = 0;
  // The parent's copy of the writing end is closed by now, so a child that dies without answering
  // makes this read fail instead of block.
  const bool held =
      ::ReadFile(ready.read, &status, 1, &read, nullptr) && read == 1 && status == 'y';
  ::CloseHandle(ready.read);
  if (!held) {
    throw std::runtime_error("the second process could not hold " + path);
  }
}

// Closing the pipe ends the helper's input, which makes it let go of the file; after the wait the
// file is free of it.
LockHolder::~LockHolder() {
  ::CloseHandle(release_);
  ::WaitForSingleObject(process_, INFINITE);
  ::CloseHandle(process_);
}

bool FileIsFree(const std::string& path) {
  // Share mode 0 conflicts with any handle open for reading or writing, so a mere viewer makes
  // this false too, as does a missing file.
  const HANDLE file = ::CreateFileW(FsPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  ::CloseHandle(file);
  return true;
}

}  // namespace kestrune::testing
