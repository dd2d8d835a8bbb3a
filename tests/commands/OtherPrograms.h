// Other programs that use a file while a command holds it, for the tests that run them: what
// they do to the file, with plain system calls and no lock, run in a second process, as the
// file's owner or as another user.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "ChildProcess.h"
#include "Errors.h"
#include "FaultyStream.h"
#include "FileChanges.h"
#include "FileImages.h"
#include "FileStream.h"
#include "Layout.h"
#include "LockHolder.h"
#include "MemoryStream.h"
#include "Outcome.h"
#include "ProtectFile.h"
#include "Scrambler.h"
#include "TempDir.h"
#include "UnprotectFile.h"

namespace kestrune::testing {

inline constexpr ProtectKey kKey = 77;
inline const std::string kAppended = "WRITER!";

enum class Intrusion { Append, Truncate, RewriteTrailer, RewriteHead, OpenAndClose };

// Where another program writes into the head block.
inline constexpr off_t kHeadOffset = 100;

// What another program does to the file, with plain system calls and no lock. A blocking
// open: it waits as long as Kestrune keeps it waiting.
inline bool Intrude(const std::string& path, Intrusion intrusion) {
  const int fd = ::open(path.c_str(), O_RDWR | (intrusion == Intrusion::Append ? O_APPEND : 0));
  if (fd < 0) {
    return false;
  }
  struct stat info {};
  bool done = ::fstat(fd, &info) == 0;
  switch (intrusion) {
    case Intrusion::Append:
      done = done && ::write(fd, kAppended.data(), kAppended.size()) == 7;
      break;
    case Intrusion::Truncate:
      done = done && ::ftruncate(fd, info.st_size - 7) == 0;
      break;
    case Intrusion::RewriteTrailer:
      done = done && ::pwrite(fd, "noprote", 7, info.st_size - 7) == 7;
      break;
    case Intrusion::RewriteHead:
      done = done && ::pwrite(fd, kAppended.data(), kAppended.size(), kHeadOffset) == 7;
      break;
    case Intrusion::OpenAndClose:
      break;
  }
  return ::close(fd) == 0 && done;
}

inline ByteVector AfterIntrusion(ByteVector bytes, Intrusion intrusion) {
  switch (intrusion) {
    case Intrusion::Append:
      bytes.insert(bytes.end(), kAppended.begin(), kAppended.end());
      break;
    case Intrusion::Truncate:
      bytes.resize(bytes.size() - 7);
      break;
    case Intrusion::RewriteTrailer:
      std::copy_n("noprote", 7, bytes.end() - 7);
      break;
    case Intrusion::RewriteHead:
      std::copy(kAppended.begin(), kAppended.end(), bytes.begin() + kHeadOffset);
      break;
    case Intrusion::OpenAndClose:
      break;
  }
  return bytes;
}

// Runs the intrusion in a second process to its end; the seconds it took.
inline double IntrudeFromAnotherProcess(const std::string& path, Intrusion intrusion) {
  const auto start = std::chrono::steady_clock::now();
  const int exit_code = ExitCodeOfChild([&] { return Intrude(path, intrusion) ? 0 : 1; });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return exit_code == 0 ? took.count() : -1;
}

// Collects what went wrong, so that a check can run in a child of another user as well.
class Findings {
 public:
  template <typename T>
  void Expect(bool ok, const T& what) {
    if (!ok) {
      text_ << what << "\n";
    }
  }
  bool Clean() const { return text_.str().empty(); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

enum class As { Owner, OtherUser };

// Runs `check` as the file's owner, or in a child as another user to whom the file is only
// writable (the system then grants no lease). Returns what went wrong.
inline std::string RunAs(As as, const TempDir& dir, const std::function<std::string()>& check) {
  if (as == As::Owner) {
    return check();
  }
  ::chmod(dir.root().c_str(), 0777);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    return "no pipe";
  }
  const int exit_code = ExitCodeAsNobody([&] {
    const std::string findings = check();
    (void)!::write(pipe_fds[1], findings.data(), findings.size());
    return findings.empty();
  });
  ::close(pipe_fds[1]);
  std::string findings;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    findings.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  return exit_code == 2 ? "cannot run as another user" : findings;
}

inline std::string Describe(As as) {
  return as == As::Owner ? "owner" : "other user";
}

// Each case runs twice: as the file's owner, where the system grants a write lease and tells
// when another program opens the file, and as another user, where only the lock and the
// checks before and after writing guard it.
class AsOwnerAndOther : public ::testing::TestWithParam<As> {
 protected:
  void SetUp() override {
    if (GetParam() == As::OtherUser && ::getuid() != 0) {
      GTEST_SKIP() << "running as another user needs root";
    }
  }
  std::string MakeFile(const ByteVector& bytes) {
    const std::string path = dir_.Path("data.bin");
    WriteFile(path, bytes);
    ::chmod(path.c_str(), 0666);
    return path;
  }

  TempDir dir_;
};

inline std::string NameOf(const ::testing::TestParamInfo<As>& info) {
  return info.param == As::Owner ? "AsOwner" : "AsOtherUser";
}

}  // namespace kestrune::testing
