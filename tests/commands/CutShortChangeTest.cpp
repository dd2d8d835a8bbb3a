// A change cut short, on every system: its record in the user's state folder, the file as a
// crash leaves it, and the next command completing the change; and a record that a crash
// brought back after its change was wholly done, which goes without a word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "CRC.h"
#include "ChecksumFile.h"
#include "CutShortChanges.h"
#include "FileImages.h"
#include "Folders.h"
#include "Messages.h"
#include "RecordingWindow.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

constexpr ProtectKey kKey = 4711;

// The variable that names where the user's state lives, set for the test and put back after.
class StateHomeForTest {
 public:
#ifdef _WIN32
  explicit StateHomeForTest(const fs::path& folder) {
    if (const wchar_t* value = ::_wgetenv(kName)) {
      saved_ = value;
    }
    ::_wputenv_s(kName, folder.wstring().c_str());
  }
  ~StateHomeForTest() {
    ::_wputenv_s(kName, saved_ ? saved_->c_str() : L"");
  }

 private:
  static constexpr const wchar_t* kName = L"LOCALAPPDATA";
  std::optional<std::wstring> saved_;
#else
  explicit StateHomeForTest(const fs::path& folder) {
    if (const char* value = std::getenv(kName)) {
      saved_ = value;
    }
    ::setenv(kName, folder.c_str(), 1);
  }
  ~StateHomeForTest() {
    saved_ ? ::setenv(kName, saved_->c_str(), 1) : ::unsetenv(kName);
  }

 private:
  static constexpr const char* kName = "XDG_STATE_HOME";
  std::optional<std::string> saved_;
#endif
 public:
  StateHomeForTest(const StateHomeForTest&) = delete;
  StateHomeForTest& operator=(const StateHomeForTest&) = delete;
};

class CutShortChange : public ::testing::Test {
 protected:
  // The files in the state folder; none when there is no such folder.
  std::vector<fs::path> StateFiles() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(FsPath(UserStateFolder()), error), end;
         !error && entry != end; entry.increment(error)) {
      files.push_back(entry->path());
    }
    return files;
  }

  Outcome ProtectData(bool checksum = false) {
    window_ = RecordingWindow();
    window_.path = data_;
    window_.pass = "4711";
    window_.crc_checking = checksum;
    return Protect(window_);
  }

  bool CompletionWasSaid() const {
    const std::string completed = Wording(cut_short::ProtectCompleted).Text();
    return std::find(window_.messages.begin(), window_.messages.end(), completed) !=
           window_.messages.end();
  }

  TempDir dir_;
  const StateHomeForTest state_home_{dir_.root() / "state"};
  const std::string data_ = dir_.Path("data.bin");
  const std::string crc_path_ = ChecksumFileName(data_);
  const ByteVector plain_ = PatternBytes(5000, 3);
  const ByteVector protected_ = ProtectedForm(plain_, kKey);
  RecordingWindow window_;
};

// The record is in the user's state folder, the file as a crash left it part way; the next
// protect completes the change, says so, and leaves neither the record nor the folder.
TEST_F(CutShortChange, IsCompletedByTheNextCommandFromTheStateFolder) {
  struct Case {
    const char* name;
    std::size_t head_written;  // bytes of the protected form on disk, from the start
    bool tail_written;
  };
  const std::size_t block = BlockSize;
  for (const Case& c :
       {Case{"nothing written", 0, false}, Case{"the head written", block, false},
        Case{"the tail written", 0, true}, Case{"all but the trailer", plain_.size(), true}}) {
    SCOPED_TRACE(c.name);
    WriteFile(data_, plain_);
    LeaveProtectCutShort(data_, kKey);
    const std::vector<fs::path> records = StateFiles();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].filename().string().rfind("change-", 0), 0u);
    ByteVector crashed = plain_;
    std::copy_n(protected_.begin(), c.head_written, crashed.begin());
    if (c.tail_written) {
      std::copy_n(protected_.begin() + (plain_.size() - block), block,
                  crashed.begin() + (plain_.size() - block));
    }
    WriteFile(data_, crashed);

    const Outcome outcome = ProtectData();
    EXPECT_EQ(outcome.cut_short, (CutShort{CutShortFate::Completed, Command::Protect}));
    EXPECT_EQ(outcome.result, Result::AlreadyProtected);
    EXPECT_TRUE(CompletionWasSaid());
    EXPECT_EQ(ReadFile(data_), protected_);
    EXPECT_FALSE(fs::exists(FsPath(UserStateFolder())));
  }
}

// A crash can bring back the record of a change that was wholly done, since its removal is not
// synced: the file holds its new bytes and the checksum file's step is done. The next command
// removes it without a word and writes nothing. Where the step is not done, the record still
// completes the change.
TEST_F(CutShortChange, RecordOfAChangeWhollyDoneGoesInSilence) {
  struct Case {
    const char* name;
    ChecksumStepDue step;
    bool checksum_file_lost;
    bool completion_said;
  };
  for (const Case& c : {Case{"no checksum", ChecksumStepDue::Nothing, false, false},
                        Case{"checksum written", ChecksumStepDue::Write, false, false},
                        Case{"checksum file lost", ChecksumStepDue::Write, true, true}}) {
    SCOPED_TRACE(c.name);
    WriteFile(data_, plain_);
    fs::remove(FsPath(crc_path_));
    LeaveProtectCutShort(data_, kKey, c.step);
    const std::vector<fs::path> records = StateFiles();
    ASSERT_EQ(records.size(), 1u);
    const ByteVector record = ReadFile(records[0].string());
    ASSERT_EQ(ProtectData().cut_short.fate, CutShortFate::Completed);
    ASSERT_EQ(ReadFile(data_), protected_);
    // What the crash brings back.
    fs::create_directories(records[0].parent_path());
    WriteFile(records[0].string(), record);
    if (c.checksum_file_lost) {
      fs::remove(FsPath(crc_path_));
    }

    const Outcome outcome = ProtectData();
    EXPECT_EQ(outcome.cut_short.fate,
              c.completion_said ? CutShortFate::Completed : CutShortFate::FoundDone);
    EXPECT_EQ(CompletionWasSaid(), c.completion_said);
    EXPECT_EQ(outcome.result, Result::AlreadyProtected);
    EXPECT_EQ(ReadFile(data_), protected_);
    if (c.step == ChecksumStepDue::Write) {
      const std::uint32_t crc = ~UpdateCrc32(0xFFFFFFFFu, protected_.data(), protected_.size());
      EXPECT_EQ(SplitLines(ReadText(crc_path_)).at(0), ChecksumText(crc));
    }
    EXPECT_FALSE(fs::exists(FsPath(UserStateFolder())));
  }
}

}  // namespace
}  // namespace kestrune::testing
