// Other programs that use a file while a command holds it: real second processes that open,
// append, truncate or rewrite the file while a question is open or while the change is on its
// way. The file ends untouched or wholly changed, success is reported only for the wholly
// changed file, and the message says which.
#include "OtherPrograms.h"

namespace kestrune::testing {
namespace {

class ConcurrentAccess : public AsOwnerAndOther {};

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

INSTANTIATE_TEST_SUITE_P(BothWays, ConcurrentAccess, ::testing::Values(As::Owner, As::OtherUser),
                         NameOf);

}  // namespace
}  // namespace kestrune::testing
