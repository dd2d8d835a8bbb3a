// Other programs that use a file while a command holds it: real second processes that open,
// append, truncate or rewrite the file while a question is open, while the change is on its
// way, or in a tight loop. The file ends untouched or wholly changed, success is reported only
// for the wholly changed file, and the message says which.
//
// Each case runs twice: as the file's owner, where the system grants a write lease and tells
// when another program opens the file, and as another user, where only the lock and the
// checks before and after writing guard it.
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
namespace {

constexpr ProtectKey kKey = 77;
const std::string kAppended = "WRITER!";

enum class Intrusion { Append, Truncate, RewriteTrailer, RewriteHead, OpenAndClose };

// Where another program writes into the head block.
constexpr off_t kHeadOffset = 100;

// What another program does to the file, with plain system calls and no lock. A blocking
// open: it waits as long as Kestrune keeps it waiting.
bool Intrude(const std::string& path, Intrusion intrusion) {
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

ByteVector AfterIntrusion(ByteVector bytes, Intrusion intrusion) {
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
double IntrudeFromAnotherProcess(const std::string& path, Intrusion intrusion) {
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
std::string RunAs(As as, const TempDir& dir, const std::function<std::string()>& check) {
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

std::string Describe(As as) {
  return as == As::Owner ? "owner" : "other user";
}

struct QuestionCase {
  const char* name;
  Intrusion intrusion;
  As as;
  bool detected;  // an open that changes nothing shows only through a lease
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name << " as " << Describe(c.as);
}

class WhileTheConfirmationIsOpen : public ::testing::TestWithParam<QuestionCase> {
 protected:
  WhileTheConfirmationIsOpen() : path_(dir_.Path("film.avi")) {
    WriteFile(path_, ProtectedForm(PatternBytes(5000, 9), kKey));
    ::chmod(path_.c_str(), 0666);
  }
  void SetUp() override {
    if (GetParam().as == As::OtherUser && ::getuid() != 0) {
      GTEST_SKIP() << "running as another user needs root";
    }
  }

  TempDir dir_;
  std::string path_;
};

TEST_P(WhileTheConfirmationIsOpen, AnotherProgramIsNoticedAndNothingIsWritten) {
  const QuestionCase& c = GetParam();
  const std::string findings = RunAs(c.as, dir_, [&] {
    Findings findings;
    const ByteVector before = ReadFile(path_);
    double seconds = 0;
    std::string report;
    Result outcome{};
    try {
      outcome = UnprotectFile(
          path_, kKey,
          [&] {
            seconds = IntrudeFromAnotherProcess(path_, c.intrusion);
            return true;
          },
          [] { return true; });
    } catch (const KestruneError& error) {
      report = ErrorReportText(error);
    }
    // The other program is let in at once, not after the system's forced break.
    findings.Expect(seconds >= 0 && seconds < 5,
                    "the other program took " + std::to_string(seconds) + " s");
    const ByteVector now = ReadFile(path_);
    if (c.detected) {
      findings.Expect(report == "Another program opened or changed file \"" + path_ +
                                    "\". Nothing was written to it.",
                      "report: " + report);
      findings.Expect(now == AfterIntrusion(before, c.intrusion),
                      "the file is not as the other program left it");
    } else {
      findings.Expect(report.empty() && outcome == Result::Done, "report: " + report);
    }
    return findings.Text();
  });
  EXPECT_EQ(findings, "");
}

INSTANTIATE_TEST_SUITE_P(
    Intrusions, WhileTheConfirmationIsOpen,
    ::testing::Values(QuestionCase{"Append", Intrusion::Append, As::Owner, true},
                      QuestionCase{"Truncate", Intrusion::Truncate, As::Owner, true},
                      QuestionCase{"RewriteTrailer", Intrusion::RewriteTrailer, As::Owner, true},
                      QuestionCase{"OpenAndClose", Intrusion::OpenAndClose, As::Owner, true},
                      QuestionCase{"Append", Intrusion::Append, As::OtherUser, true},
                      QuestionCase{"Truncate", Intrusion::Truncate, As::OtherUser, true},
                      QuestionCase{"RewriteTrailer", Intrusion::RewriteTrailer, As::OtherUser,
                                   true},
                      QuestionCase{"OpenAndClose", Intrusion::OpenAndClose, As::OtherUser, false}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) {
      return std::string(info.param.name) +
             (info.param.as == As::Owner ? "AsOwner" : "AsOtherUser");
    });

class ConcurrentAccess : public ::testing::TestWithParam<As> {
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

// Between the checks and the change: the change is planned anew on what is there now, or not
// made at all.
TEST_P(ConcurrentAccess, AppendBeforeTheFirstWriteIsNoticedAndNothingIsWritten) {
  const ByteVector data = PatternBytes(4000, 5);
  const std::string path = MakeFile(data);
  EXPECT_EQ(RunAs(GetParam(), dir_,
                  [&] {
                    Findings findings;
                    std::string report;
                    try {
                      ProtectFile(path, kKey, [&] {
                        IntrudeFromAnotherProcess(path, Intrusion::Append);
                        return true;
                      });
                    } catch (const FileChangedError& error) {
                      report = ErrorReportText(error);
                    }
                    findings.Expect(report == "Another program opened or changed file \"" + path +
                                                  "\". Nothing was written to it.",
                                    "report: " + report);
                    findings.Expect(ReadFile(path) == AfterIntrusion(data, Intrusion::Append),
                                    "file changed");
                    return findings.Text();
                  }),
            "");
}

struct WritingCase {
  const char* name;
  Command command;  // Protect grows the file by its trailer; Unprotect keeps its length
  Intrusion intrusion;
  bool put_back;
  // What the file holds afterwards, from what it held before the command.
  ByteVector (*after)(const ByteVector& before);
};

void PrintTo(const WritingCase& c, std::ostream* out) {
  *out << c.name;
}

// While the change is on its way to the disk, another program changes the file. What this
// change wrote goes back where the file still has it; the other program's bytes stay, neither
// cut nor filled up, nor overwritten; and the report says "put back" only when the change is
// wholly undone.
class WhileWriting : public ::testing::TestWithParam<std::tuple<WritingCase, As>> {
 protected:
  void SetUp() override {
    if (std::get<As>(GetParam()) == As::OtherUser && ::getuid() != 0) {
      GTEST_SKIP() << "running as another user needs root";
    }
  }
  TempDir dir_;
};

TEST_P(WhileWriting, AnotherProgramsChangeStaysAndTheReportSaysWhatWasPutBack) {
  // Named, not bound: clang 14 lambdas cannot capture structured bindings.
  const WritingCase& c = std::get<WritingCase>(GetParam());
  const As as = std::get<As>(GetParam());
  const ByteVector data = PatternBytes(4000, 6);
  const ByteVector before = c.command == Command::Protect ? data : ProtectedForm(data, kKey);
  const std::string path = dir_.Path("data.bin");
  WriteFile(path, before);
  ::chmod(path.c_str(), 0666);
  EXPECT_EQ(RunAs(as, dir_,
                  [&] {
                    Findings findings;
                    std::string report;
                    try {
                      FileStream file = FileStream::OpenExclusive(path);
                      FaultyStream racing(file);
                      racing.before_sync = [&, first = true]() mutable {
                        if (std::exchange(first, false)) {  // not again while putting back
                          IntrudeFromAnotherProcess(path, c.intrusion);
                        }
                      };
                      if (c.command == Command::Protect) {
                        ProtectOpenFile(racing, kKey, [] { return true; });
                      } else {
                        UnprotectOpenFile(
                            racing, kKey, [] { return true; }, [] { return true; });
                      }
                    } catch (const FileChangedError& error) {
                      report = ErrorReportText(error);
                    }
                    const std::string said =
                        c.put_back ? "What was written has been put back."
                                   : "What was written could not be wholly put back: the file "
                                     "may be damaged, restore it from your copy.";
                    findings.Expect(report == "Another program opened or changed file \"" + path +
                                                  "\" while it was written. " + said,
                                    "report: " + report);
                    const ByteVector now = ReadFile(path);
                    findings.Expect(now == c.after(before),
                                    "the file holds " + std::to_string(now.size()) + " bytes");
                    return findings.Text();
                  }),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhileWriting,
    ::testing::Combine(
        ::testing::Values(
            // The other program's bytes follow the data as it was.
            WritingCase{"UnprotectThenAppend", Command::Unprotect, Intrusion::Append, true,
                        [](const ByteVector& b) { return AfterIntrusion(b, Intrusion::Append); }},
            // The trailer it cut off cannot be put back, nor the file made longer again.
            WritingCase{"UnprotectThenTruncate", Command::Unprotect, Intrusion::Truncate, false,
                        [](const ByteVector& b) { return AfterIntrusion(b, Intrusion::Truncate); }},
            // The new trailer cannot go without the bytes that follow it.
            WritingCase{"ProtectThenAppend", Command::Protect, Intrusion::Append, false,
                        [](const ByteVector& b) {
                          return AfterIntrusion(WithMarker(b, ProtectedMarker), Intrusion::Append);
                        }},
            // It cut exactly the new trailer.
            WritingCase{"ProtectThenTruncate", Command::Protect, Intrusion::Truncate, true,
                        [](const ByteVector& b) { return b; }},
            // The other program's bytes in the head block stay; the rest of it goes back.
            WritingCase{
                "UnprotectThenRewriteHead", Command::Unprotect, Intrusion::RewriteHead, false,
                [](const ByteVector& b) { return AfterIntrusion(b, Intrusion::RewriteHead); }},
            // The other program's trailer is not this change's to take away.
            WritingCase{
                "ProtectThenRewriteTrailer", Command::Protect, Intrusion::RewriteTrailer, false,
                [](const ByteVector& b) {
                  ByteVector written = b;
                  written.insert(written.end(), ReleasedMarker.begin(), ReleasedMarker.end());
                  return written;
                }}),
        ::testing::Values(As::Owner, As::OtherUser)),
    [](const ::testing::TestParamInfo<std::tuple<WritingCase, As>>& info) {
      return std::string(std::get<WritingCase>(info.param).name) +
             (std::get<As>(info.param) == As::Owner ? "AsOwner" : "AsOtherUser");
    });

// A process that keeps appending, opening and closing the file each time. It stops between two
// appends: a kill could cut one short at a page boundary.
class LoopingWriter {
 public:
  explicit LoopingWriter(const std::string& path) {
    int stop[2];
    if (::pipe(stop) != 0) {
      throw std::runtime_error("pipe failed");
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(stop[1]);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      char ignored;
      while (::read(stop[0], &ignored, 1) < 0) {  // until the parent closes its end
        Intrude(path, Intrusion::Append);
      }
      ::_exit(0);
    }
    ::close(stop[0]);
    stop_fd_ = stop[1];
  }
  LoopingWriter(const LoopingWriter&) = delete;
  LoopingWriter& operator=(const LoopingWriter&) = delete;
  ~LoopingWriter() {
    ::close(stop_fd_);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }

 private:
  pid_t child_ = -1;
  int stop_fd_ = -1;
};

bool OnlyAppendedChunks(const ByteVector& bytes, std::size_t from) {
  if (from > bytes.size() || (bytes.size() - from) % kAppended.size() != 0) {
    return false;
  }
  for (std::size_t at = from; at < bytes.size(); at += kAppended.size()) {
    if (!std::equal(kAppended.begin(), kAppended.end(), bytes.begin() + static_cast<long>(at))) {
      return false;
    }
  }
  return true;
}

// What the writer appended before the command opened the file is the file it found: success
// means `now` is the protected form of the data with some chunks, followed by more chunks.
bool WhollyProtectedWithChunks(const ByteVector& data, const ByteVector& now) {
  ByteVector found = data;
  while (found.size() + 7 <= now.size()) {
    const ByteVector protected_file = ProtectedForm(found, kKey);
    if (std::equal(protected_file.begin(), protected_file.end(), now.begin())) {
      return OnlyAppendedChunks(now, protected_file.size());
    }
    found.insert(found.end(), kAppended.begin(), kAppended.end());
  }
  return false;
}

// Where no lease tells of the writer, its append can land just before the trailer's, which then
// covers the start of that chunk: both programs wrote the same bytes at the same moment, which
// nothing can put back, and the report says that the file may be damaged. What is left past the
// data is then the writer's letters and the trailer, and never a scrambled byte.
bool OnlyWritersLetters(const ByteVector& bytes, std::size_t from) {
  return std::all_of(bytes.begin() + static_cast<long>(from), bytes.end(), [](std::uint8_t b) {
    return kAppended.find(static_cast<char>(b)) != std::string::npos;
  });
}

// After a failure: the data followed by the writer's chunks; or, where the report says that
// what was written could not be wholly put back, those with the new trailer among them, where the
// file ended when the command opened it.
bool UntouchedOrWithTrailerLeft(const ByteVector& data, ByteVector now, const std::string& report) {
  if (!std::equal(data.begin(), data.end(), now.begin())) {
    return false;
  }
  if (report.find("could not be wholly put back") != std::string::npos) {
    const auto trailer = std::search(now.begin() + static_cast<long>(data.size()), now.end(),
                                     ProtectedMarker.begin(), ProtectedMarker.end());
    if (trailer == now.end()) {
      return false;
    }
    now.erase(trailer, trailer + static_cast<long>(ProtectedMarker.size()));
    return OnlyAppendedChunks(now, data.size()) || OnlyWritersLetters(now, data.size());
  }
  return OnlyAppendedChunks(now, data.size());
}

TEST_P(ConcurrentAccess, WriterInATightLoopNeverSeesSuccessOverATornFile) {
  const ByteVector data = PatternBytes(3000, 8);
  const std::string path = MakeFile(data);
  EXPECT_EQ(RunAs(GetParam(), dir_,
                  [&] {
                    Findings findings;
                    for (int round = 0; round < 20; ++round) {
                      WriteFile(path, data);
                      std::string report;
                      {
                        const LoopingWriter writer(path);
                        ::usleep(1000);
                        try {
                          ProtectFile(path, kKey, [] { return true; });
                        } catch (const KestruneError& error) {
                          report = ErrorReportText(error);
                        }
                      }
                      const ByteVector now = ReadFile(path);
                      const std::string round_text = "round " + std::to_string(round) + ": ";
                      if (report.empty()) {
                        findings.Expect(WhollyProtectedWithChunks(data, now),
                                        round_text + "success over a torn file");
                        continue;
                      }
                      findings.Expect(
                          report.find("Another program opened or changed file") == 0 ||
                              report.find("being used by another process") != std::string::npos,
                          round_text + report);
                      findings.Expect(UntouchedOrWithTrailerLeft(data, now, report),
                                      round_text + "failure left a changed file: " + report);
                    }
                    return findings.Text();
                  }),
            "");
}

INSTANTIATE_TEST_SUITE_P(BothWays, ConcurrentAccess, ::testing::Values(As::Owner, As::OtherUser),
                         [](const ::testing::TestParamInfo<As>& info) {
                           return info.param == As::Owner ? "AsOwner" : "AsOtherUser";
                         });

// As share mode 0 would: a file that another program merely has open is not taken.
TEST(ConcurrentAccess, FileThatAnotherProgramHasOpenIsRefusedAsInUse) {
  TempDir dir;
  const std::string path = dir.Path("viewed.bin");
  const ByteVector data = PatternBytes(3000);
  WriteFile(path, data);
  {
    const LockHolder viewer(path, LockHolder::Hold::OpenOnly);
    try {
      ProtectFile(path, kKey, [] { return true; });
      ADD_FAILURE() << "protected a file that another program has open";
    } catch (const FileOpenError& error) {
      EXPECT_EQ(ErrorReportText(error),
                "Cannot open file \"" + path +
                    "\". The process cannot access the file because it is being used by another "
                    "process.");
    }
  }
  EXPECT_EQ(ReadFile(path), data);
  EXPECT_EQ(ProtectFile(path, kKey, [] { return true; }), Result::Done);
}

}  // namespace
}  // namespace kestrune::testing
