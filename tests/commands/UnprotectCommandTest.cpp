#include "UnprotectCommand.h"

#include <filesystem>

#include "ChecksumFile.h"
#include "Errors.h"
#include "FaultyStream.h"
#include "FileImages.h"
#include "FileStream.h"
#include "LastFileCrc.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "TempDir.h"
#include "UnprotectCommandTest.h"
#include "UnprotectFile.h"

namespace kestrune::testing {
namespace {

TEST_F(UnprotectCommandTest, WithChecksumFileAsksOnlyForConfirmationAndRestoresData) {
  const ByteVector data = MakeProtected(10000, true);
  const std::string recorded = ReadText(crc_path_);
  RecordingWindow window = WindowFor("77");
  window.answers = {Answer::Yes};
  Unprotect(window);
  EXPECT_EQ(window.questions, Texts{kConfirm});
  EXPECT_EQ(window.captions, (Texts{"please wait unprotect runtimes", "decrypt ok"}));
  EXPECT_EQ(window.messages, Texts{kDone});
  EXPECT_EQ(ReadFile(path_), Released(data));
  EXPECT_FALSE(std::filesystem::exists(crc_path_));
  // The box shows the checksum computed before unprotecting, the list the checksum line only,
  // not the check of the pass below it.
  EXPECT_EQ(window.checksum_text + "\r\n" + PassCheckText(data) + "\r\n", recorded);
  EXPECT_EQ(window.checksum_items, Texts{window.checksum_text});
}

// 2055 is the limit named in the refusal message. Protecting adds a seven-byte trailer, so the
// command is given 2062 bytes, and "noprote" then takes that trailer's place without changing the
// length.
TEST_F(UnprotectCommandTest, WithoutChecksumFileRestoresData) {
  const ByteVector data = MakeProtected(2055, false);
  RecordingWindow window = WindowFor("77");
  window.answers = {Answer::Yes};
  Unprotect(window);
  EXPECT_EQ(window.questions, Texts{kConfirm});
  EXPECT_EQ(window.messages, Texts{kDone});
  EXPECT_EQ(ReadFile(path_), Released(data));
}

TEST_F(UnprotectCommandTest, ChecksumMismatchAnsweredNoLeavesFileUnopenedAndUnchanged) {
  MakeProtected(5000, true);
  ByteVector changed = ReadFile(path_);
  changed[3000] ^= 0x01;  // a byte of the middle, which protecting never touched
  WriteFile(path_, changed);
  RecordingWindow window = WindowFor("77");
  window.answers = {Answer::No};
  Unprotect(window);
  EXPECT_EQ(window.questions, Texts{kMismatch});
  // The first caption belongs to the work itself, so an empty list shows that the command ended
  // before starting it.
  EXPECT_TRUE(window.captions.empty());
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(ReadFile(path_), changed);
  EXPECT_TRUE(std::filesystem::exists(crc_path_));
  EXPECT_TRUE(CanLockNow());
}

TEST_F(UnprotectCommandTest, ChecksumMismatchAnsweredYesGoesOn) {
  const ByteVector data = MakeProtected(5000, true);
  ByteVector changed = ReadFile(path_);
  changed[3000] ^= 0x01;
  WriteFile(path_, changed);
  RecordingWindow window = WindowFor("77");
  window.answers = {Answer::Yes, Answer::Yes};
  Unprotect(window);
  EXPECT_EQ(window.questions, (Texts{kMismatch, kConfirm}));
  EXPECT_EQ(window.messages, Texts{kDone});
  ByteVector expected = Released(data);
  // Unprotecting changes the two blocks and the trailer only, so the flipped bit at offset 3000
  // comes through as it was. Consent to the mismatch repairs nothing, yet the checksum file is
  // still removed.
  expected[3000] ^= 0x01;
  EXPECT_EQ(ReadFile(path_), expected);
  EXPECT_FALSE(std::filesystem::exists(crc_path_));
}

// Closing a question by its close box, Alt+F4 or Escape is no consent.
TEST_F(UnprotectCommandTest, CancelledQuestionsEndTheCommandWithNothingChanged) {
  MakeProtected(5000, true);
  const ByteVector protected_file = ReadFile(path_);
  WriteText(crc_path_, "0\r\n");  // forces the checksum question
  {
    RecordingWindow window = WindowFor("77");
    window.answers = {Answer::Cancel};
    Unprotect(window);
    EXPECT_EQ(window.questions, Texts{kMismatch});
  }
  {
    RecordingWindow window = WindowFor("77");
    // The run before changed nothing, so the same mismatch is asked about again; this time the
    // refusal falls on the confirmation.
    window.answers = {Answer::Yes, Answer::Cancel};
    Unprotect(window);
    EXPECT_EQ(window.questions, (Texts{kMismatch, kConfirm}));
    EXPECT_TRUE(window.captions.empty());
  }
  {
    // Without a checksum file there is no mismatch question, so the single No answers the
    // confirmation.
    std::filesystem::remove(crc_path_);
    RecordingWindow window = WindowFor("77");
    window.answers = {Answer::No};
    Unprotect(window);
    EXPECT_EQ(window.questions, Texts{kConfirm});
    EXPECT_TRUE(window.messages.empty());
  }
  // One comparison at the end covers all three runs, as a change made by any of them would still
  // be there.
  EXPECT_EQ(ReadFile(path_), protected_file);
  EXPECT_TRUE(CanLockNow());
}

// A checksum file of one line, as other programs of the format write it, checks no pass: a
// wrong one garbles the file as it always did.
TEST_F(UnprotectCommandTest, WrongPassGarblesThenProtectWithItAndRightPassRepair) {
  const ByteVector data = MakeProtected(6000, true);
  const std::string record = ReadText(crc_path_);
  WriteText(crc_path_, record.substr(0, record.find("\r\n") + 2));
  const ByteVector protected_file = ReadFile(path_);
  RecordingWindow wrong = WindowFor("78");
  wrong.answers = {Answer::Yes, Answer::Yes};  // the checksum matches: only the confirmation
  Unprotect(wrong);
  EXPECT_EQ(wrong.questions, Texts{kConfirm});
  EXPECT_EQ(wrong.messages, Texts{kDone});
  EXPECT_FALSE(std::filesystem::exists(crc_path_));
  const ByteVector garbled = ReadFile(path_);
  EXPECT_NE(garbled, Released(data));
  EXPECT_EQ(std::string(garbled.end() - 7, garbled.end()), "noprote");

  RecordingWindow reprotect = WindowFor("78");
  Protect(reprotect);
  EXPECT_EQ(ReadFile(path_), protected_file);

  RecordingWindow right = WindowFor("77");
  right.answers = {Answer::Yes};
  Unprotect(right);
  EXPECT_EQ(ReadFile(path_), Released(data));
}

// The checksum file's second line checks the pass: a wrong one is refused before the
// question and before any write; one that agrees in its low 16 bits is the same key and goes
// on. Also through a released file protected again, whose tail block lies before "noprote".
TEST_F(UnprotectCommandTest, WrongPassIsRefusedBeforeTheQuestionWhenTheChecksumFileChecksIt) {
  for (const bool released_first : {false, true}) {
    ByteVector data = PatternBytes(6000, 3);
    if (released_first) {
      data = WithMarker(data, ReleasedMarker);
    }
    WriteFile(path_, data);
    RecordingWindow protect = WindowFor("77");
    protect.crc_checking = true;
    ASSERT_EQ(Protect(protect), (Outcome{Result::Done, ChecksumResult::Recorded}));
    const ByteVector protected_file = ReadFile(path_);
    const std::string record = ReadText(crc_path_);
    for (const char* wrong_pass : {"78", "0", "65536"}) {
      RecordingWindow wrong = WindowFor(wrong_pass);
      wrong.answers = {Answer::Yes, Answer::Yes};
      EXPECT_EQ(Unprotect(wrong), (Outcome{Result::WrongPass, ChecksumResult::Matched}));
      EXPECT_TRUE(wrong.questions.empty()) << wrong_pass;
      EXPECT_EQ(wrong.messages, Texts{kWrongPass});
      EXPECT_EQ(wrong.checksum_items, Texts{record.substr(0, record.find("\r\n"))});
      EXPECT_EQ(ReadFile(path_), protected_file) << wrong_pass;
      EXPECT_EQ(ReadText(crc_path_), record);
    }
    RecordingWindow same_key = WindowFor(std::to_string(77 + 65536));
    same_key.answers = {Answer::Yes};
    EXPECT_EQ(Unprotect(same_key), (Outcome{Result::Done, ChecksumResult::Matched}));
    EXPECT_EQ(ReadFile(path_), Released(PatternBytes(6000, 3)));
    EXPECT_FALSE(std::filesystem::exists(crc_path_));
  }
}

// Only a record that matches the file checks the pass; a second line of another kind, or
// lines beyond two, are someone else's and are ignored, as before: the wrong pass garbles.
TEST_F(UnprotectCommandTest, PassCheckIsUsedOnlyFromTwoLinesThatMatchTheFile) {
  struct Case {
    const char* name;
    bool stale;          // the checksum line is another file's: the question, then Yes
    std::string second;  // what stands on the second line ("%s": the right check)
    std::string third;   // a third line, if any
  };
  const Case cases[] = {{"Stale", true, "%s", ""},
                        {"WordsOnTheSecondLine", false, "checked by me", ""},
                        {"ThreeLines", false, "%s", "12"}};
  for (const Case& c : cases) {
    const ByteVector data = MakeProtected(5000, true);
    const std::string record = ReadText(crc_path_);
    const std::string first = record.substr(0, record.find("\r\n"));
    const std::string second = c.second == "%s" ? PassCheckText(data) : c.second;
    std::string content = (c.stale ? std::string("12345") : first) + "\r\n" + second + "\r\n";
    content += c.third.empty() ? "" : c.third + "\r\n";
    WriteText(crc_path_, content);
    RecordingWindow wrong = WindowFor("78");
    wrong.answers = {Answer::Yes, Answer::Yes};
    EXPECT_EQ(Unprotect(wrong).result, Result::Done) << c.name;
    EXPECT_EQ(wrong.questions.back(), kConfirm) << c.name;
    const ByteVector garbled = ReadFile(path_);
    EXPECT_NE(garbled, Released(data)) << c.name << ": not garbled";
    EXPECT_EQ(std::string(garbled.end() - 7, garbled.end()), "noprote");
    // The box shows the checksum line alone of Kestrune's two lines, every line of others.
    const std::size_t shown = c.third.empty() ? (c.second == "%s" ? 1u : 2u) : 3u;
    EXPECT_EQ(wrong.checksum_items.size(), shown) << c.name;
  }
}

// One file ends in "noprote", the other has no trailer at all. A Yes is ready in both rounds, so a
// question asked by mistake would be agreed to and would show up in the questions or the file.
TEST_F(UnprotectCommandTest, RefusesReleasedAndNeverProtectedFiles) {
  const ByteVector cases[] = {Released(PatternBytes(3000)), PatternBytes(3000)};
  for (const ByteVector& content : cases) {
    WriteFile(path_, content);
    RecordingWindow window = WindowFor("77");
    window.answers = {Answer::Yes};
    Unprotect(window);
    EXPECT_EQ(window.messages, Texts{kNotProtected});
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(ReadFile(path_), content);
  }
}

// 2047 bytes and the seven of the marker make 2054, one below the limit. The marker is the right
// one, so only the size can be the reason for the refusal.
TEST_F(UnprotectCommandTest, RefusesFileSmallerThanMinimum) {
  ByteVector content = PatternBytes(2047);
  const std::string marker = "protect";
  content.insert(content.end(), marker.begin(), marker.end());  // 2054 bytes
  WriteFile(path_, content);
  RecordingWindow window = WindowFor("77");
  Unprotect(window);
  EXPECT_EQ(window.messages, Texts{"sorry,file is smaller 2055 unsupported"});
  EXPECT_EQ(ReadFile(path_), content);
}

TEST_F(UnprotectCommandTest, ChecksumFileIsComparedEvenWhenNotTicked) {
  MakeProtected(4000, true);
  RecordingWindow window = WindowFor("77");
  // The tick decides whether Protect writes a checksum file; Unprotect compares one whenever it is
  // there.
  window.crc_checking = false;
  window.answers = {Answer::Yes, Answer::Yes};
  WriteText(crc_path_, "1\r\n");
  Unprotect(window);
  EXPECT_EQ(window.questions, (Texts{kMismatch, kConfirm}));
  EXPECT_FALSE(std::filesystem::exists(crc_path_));
}

// What becomes of a checksum file: it matches; it is Kestrune's but holds another checksum
// (the question); or it is not Kestrune's (its first line is no checksum text), and is then
// neither compared nor removed, which is said once.
enum class Verdict { Matches, Asks, LeftAlone };

struct ChecksumFileCase {
  const char* name;
  // A std::string and not a char pointer, since some contents hold a zero byte in the middle.
  std::string content;  // "%s" stands for the right checksum text
  Verdict verdict;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChecksumFileCase. Without it a failing case would be printed as the raw bytes of the object.
void PrintTo(const ChecksumFileCase& c, std::ostream* out) {
  *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class ChecksumFileRules : public UnprotectCommandTest,
                          public ::testing::WithParamInterface<ChecksumFileCase> {};

TEST_P(ChecksumFileRules, DecideWhetherTheQuestionIsAskedAndTheFileRemoved) {
  const ByteVector data = MakeProtected(4000, true);
  const std::string right = ReadText(crc_path_).substr(0, ReadText(crc_path_).find("\r\n"));
  std::string content = GetParam().content;
  if (const auto at = content.find("%s"); at != std::string::npos) {
    content.replace(at, 2, right);
  }
  WriteText(crc_path_, content);
  RecordingWindow window = WindowFor("77");
  window.answers = {Answer::Yes, Answer::Yes};
  const Outcome outcome = Unprotect(window);
  EXPECT_EQ(ReadFile(path_), Released(data));
  switch (GetParam().verdict) {
    case Verdict::Matches:
      EXPECT_EQ(outcome, (Outcome{Result::Done, ChecksumResult::Matched}));
      EXPECT_EQ(window.questions, Texts{kConfirm});
      break;
    case Verdict::Asks:
      EXPECT_EQ(outcome, (Outcome{Result::Done, ChecksumResult::Differed}));
      EXPECT_EQ(window.questions, (Texts{kMismatch, kConfirm}));
      break;
    case Verdict::LeftAlone:
      EXPECT_EQ(outcome, (Outcome{Result::Done, ChecksumResult::NotKestrunes}));
      EXPECT_EQ(window.questions, Texts{kConfirm});
      EXPECT_EQ(window.messages,
                (Texts{crc_path_ + " left alone: not written by Kestrune", kDone}));
      EXPECT_TRUE(window.checksum_items.empty());  // nothing of it was read into the box
      EXPECT_EQ(ReadText(crc_path_), content);
      return;
  }
  EXPECT_EQ(window.messages, Texts{kDone});
  EXPECT_FALSE(std::filesystem::exists(crc_path_));
}

// Only the first line counts, and it ends at a line break, a zero byte or the end of the file. It
// must be a plain decimal in the signed 32-bit range: 2147483647 is compared and leads to the
// question, while 2147483648, "00" and "+1" are left alone. Contents with a zero byte are built
// with an explicit length, 7 for "%s", the zero and "junk", as the text would otherwise stop at
// the zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ChecksumFileRules,
    ::testing::Values(
        ChecksumFileCase{"Exact", "%s\r\n", Verdict::Matches},
        ChecksumFileCase{"NoLineBreak", "%s", Verdict::Matches},
        ChecksumFileCase{"LfOnly", "%s\n", Verdict::Matches},
        ChecksumFileCase{"SeveralLines", "%s\r\n123\r\nabc", Verdict::Matches},
        ChecksumFileCase{"SecondLineOnly", "123\r\n%s\r\n", Verdict::Asks},
        ChecksumFileCase{"Zero", "0\r\n", Verdict::Asks},
        ChecksumFileCase{"LowestChecksum", "-2147483648\r\n", Verdict::Asks},
        ChecksumFileCase{"HighestChecksum", "2147483647", Verdict::Asks},
        ChecksumFileCase{"TrailingSpace", "%s \r\n", Verdict::LeftAlone},
        ChecksumFileCase{"LeadingSpace", " %s\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"Empty", "", Verdict::LeftAlone},
        ChecksumFileCase{"JustCrLf", "\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"ZeroByteFirst", std::string("\0%s", 3), Verdict::LeftAlone},
        ChecksumFileCase{"ZeroByteAfter", std::string("%s\0junk", 7), Verdict::Matches},
        ChecksumFileCase{"ByteOrderMark", "\xef\xbb\xbf%s\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"InvalidUtf8After", "%s\r\n\xff\xfe\xc3", Verdict::Matches},
        ChecksumFileCase{"InvalidUtf8In", "%s\xff\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"LeadingZero", "0123\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"DoubleZero", "00\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"MinusZero", "-0\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"PlusSign", "+1\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"AboveTheRange", "2147483648\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"BelowTheRange", "-2147483649\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"AnotherToolsFormat", "ab12cd34  film.avi\r\n", Verdict::LeftAlone},
        ChecksumFileCase{"TenMegabyteLine", "%s" + std::string(10 << 20, '7'), Verdict::LeftAlone},
        ChecksumFileCase{"TenMegabyteSecondLine", "%s\r\n" + std::string(10 << 20, '7'),
                         Verdict::Matches}),
    [](const ::testing::TestParamInfo<ChecksumFileCase>& info) { return info.param.name; });

TEST_F(UnprotectCommandTest, ChecksumThatCannotBeHadIsReportedAndCommandGoesOn) {
  // 2^31 bytes is one more than a signed 32-bit integer can hold. The file is sparse, so it takes
  // little disk space.
  MakeSparseFile(path_, std::int64_t{1} << 31, PatternBytes(1024));
  RecordingWindow protect = WindowFor("5");
  Protect(protect);
  WriteText(crc_path_, "0\r\n");
  // Set after Protect has run, so finding it unchanged below shows that the failed checksum stored
  // nothing.
  LastFileCrc = 0xABCD;
  RecordingWindow window = WindowFor("5");
  window.answers = {Answer::Yes};
  Unprotect(window);
  EXPECT_EQ(window.messages, (Texts{"crccheck not got able", kDone}));
  // "0" would count as a mismatch, but with no computed checksum there is nothing to compare it
  // with, so that question is left out.
  EXPECT_EQ(window.questions, Texts{kConfirm});
  EXPECT_EQ(LastFileCrc, 0xABCDu);
  EXPECT_FALSE(std::filesystem::exists(crc_path_));
  ByteVector head(1024);
  FileStream file = FileStream::OpenExclusive(path_);
  file.ReadBuffer(head.data(), head.size());
  EXPECT_EQ(head, PatternBytes(1024));
}

// Unscrambling both blocks and writing "noprote" is one change: three writes and a sync.
TEST_F(UnprotectCommandTest, FailedWriteOfBlocksOrTrailerLeavesFileAsItWas) {
  MakeProtected(5000, false);
  const ByteVector before = ReadFile(path_);
  for (const Fault fault : {Fault::WriteNothing, Fault::ShortWrite, Fault::SyncFails}) {
    // Each of the three writes fails once in both write modes, and the one sync fails once: 3 + 3
    // + 1 = 7 runs.
    for (int n = 1; n <= (fault == Fault::SyncFails ? 1 : 3); ++n) {
      FileStream file = FileStream::OpenExclusive(path_);
      FaultyStream faulty(file, fault, n);
      EXPECT_THROW(UnprotectOpenFile(
                       faulty, 77, [] { return true; }, [] { return true; }),
                   StreamWriteError);
      // Ties the exception to the injected fault; a run that never reached the nth call would
      // prove nothing.
      EXPECT_TRUE(faulty.fault_happened());
      // Gives up the exclusive hold before the file is read back and opened again by the next
      // round, which relies on the contents being restored.
      file.Close();
      EXPECT_EQ(ReadFile(path_), before) << "fault at " << n;
    }
  }
}

}  // namespace
}  // namespace kestrune::testing
