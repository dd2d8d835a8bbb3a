// Another program renames the file away, or moves another file onto its name, while the
// unprotect question is open or while the change is on its way to the disk. A rename breaks
// no lease and changes no byte of the file held: only the name tells. The command never
// unprotects a file that the name no longer names: nothing is written, or what was written is
// put back, and the message says that the file was moved or replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "ChildProcess.h"
#include "Errors.h"
#include "FaultyStream.h"
#include "FileImages.h"
#include "FileStream.h"
#include "MemoryStream.h"
#include "Scrambler.h"
#include "TempDir.h"
#include "UnprotectFile.h"

namespace kestrune::testing {
namespace {

constexpr ProtectKey kKey = 91;

enum class When { WhileAsking, WhileWriting };
enum class Rename { MoveAway, Replace };

struct NameCase {
  const char* name;
  When when;
  Rename rename;
  FileFate fate;
  const char* said;
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.name;
}

class NameChange : public ::testing::TestWithParam<NameCase> {
 protected:
  NameChange()
      : path_(dir_.Path("film é 日本.avi")),
        kept_(dir_.Path("kept.avi")),
        other_(dir_.Path("other.avi")),
        before_(ProtectedForm(PatternBytes(6000, 31), kKey)),
        others_(ProtectedForm(PatternBytes(4000, 32), kKey)) {
    WriteFile(path_, before_);
    std::filesystem::create_hard_link(path_, kept_);  // the opened file, whatever its name
    WriteFile(other_, others_);
  }

  // The rename, by another process.
  void RenameFromAnotherProcess() const {
    const NameCase& c = GetParam();
    const std::string from = c.rename == Rename::Replace ? other_ : path_;
    const std::string to = c.rename == Rename::Replace ? path_ : path_ + ".moved";
    EXPECT_EQ(ExitCodeOfChild([&] { return std::rename(from.c_str(), to.c_str()); }), 0);
  }

  TempDir dir_;
  std::string path_;
  std::string kept_;
  std::string other_;
  ByteVector before_;
  ByteVector others_;
};

TEST_P(NameChange, NothingIsUnprotectedThatTheNameNoLongerNames) {
  const NameCase& c = GetParam();
  std::string report;
  FileFate fate{};
  try {
    FileStream file = FileStream::OpenExclusive(path_);
    FaultyStream watched(file);
    watched.before_sync = [&, first = true]() mutable {
      if (c.when == When::WhileWriting && std::exchange(first, false)) {
        RenameFromAnotherProcess();
      }
    };
    const auto confirm = [&] {
      if (c.when == When::WhileAsking) {
        RenameFromAnotherProcess();
      }
      return true;
    };
    UnprotectOpenFile(watched, kKey, confirm, [] { return true; });
    ADD_FAILURE() << "reported as unprotected";
  } catch (const KestruneError& error) {
    report = ErrorReportText(error);
    fate = error.fate();
  }
  EXPECT_EQ(report, "Another program moved or replaced file \"" + path_ + "\"" + c.said);
  EXPECT_EQ(fate, c.fate);
  EXPECT_TRUE(ReadFile(kept_) == before_) << "the opened file changed";
  if (c.rename == Rename::Replace) {
    EXPECT_TRUE(ReadFile(path_) == others_) << "the file moved onto the name changed";
  } else {
    EXPECT_FALSE(std::filesystem::exists(path_));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Renames, NameChange,
    ::testing::Values(NameCase{"MovedAwayWhileAsking", When::WhileAsking, Rename::MoveAway,
                               FileFate::NothingWritten, ". Nothing was written to it."},
                      NameCase{"ReplacedWhileAsking", When::WhileAsking, Rename::Replace,
                               FileFate::NothingWritten, ". Nothing was written to it."},
                      NameCase{"ReplacedWhileWriting", When::WhileWriting, Rename::Replace,
                               FileFate::PutBack,
                               " while it was written. What was written has been put back."}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::testing
