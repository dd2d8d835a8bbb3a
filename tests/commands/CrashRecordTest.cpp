// The record that outlives a crash, where it cannot go where it should, and records that must
// not be applied: torn, of a former file with the same inode number, or of a file that another
// program has changed since.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BatchRecords.h"
#include "ChangeRecord.h"
#include "ChildProcess.h"
#include "CutShortChange.h"
#include "CutShortChanges.h"
#include "FileImages.h"
#include "FileStream.h"
#include "ProtectCommand.h"
#include "RecordKeeper.h"
#include "RecordingWindow.h"
#include "Scrambler.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSkipped = 77;
constexpr ProtectKey kKey = 4711;

void LeaveProtectCutShort(const std::string& path) {
  testing::LeaveProtectCutShort(path, kKey);
}

// The record files below `folder`, whole or not.
std::vector<std::string> RecordsBelow(const std::string& folder) {
  std::vector<std::string> records;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() &&
        (name.rfind("change-", 0) == 0 || name.ends_with(".kestrune-change"))) {
      records.push_back(entry.path().string());
    }
  }
  return records;
}

// The whole records below `folder`: those of record files and those that slots hold.
std::vector<std::string> WholeRecordsBelow(const std::string& folder) {
  std::vector<std::string> whole;
  for (const std::string& record : RecordsBelow(folder)) {
    if (DecodeRecord(RecordBytesOf(ReadFile(record)))) {
      whole.push_back(record);
    }
  }
  return whole;
}

class CrashRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::canonical(dir_.root()).string();
    fs::create_directory(root_ + "/files");
    data_ = root_ + "/files/data.bin";
    WriteFile(data_, plain_);
    Save("XDG_STATE_HOME");
    Save("HOME");
    ::setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  Outcome ProtectData(RecordingWindow& window) {
    window.path = data_;
    window.pass = "4711";
    return Protect(window);
  }

  TempDir dir_;
  std::string root_;
  std::string data_;
  const ByteVector plain_ = PatternBytes(5000, 3);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Where the state folder cannot be had, the record goes beside the file, and goes again.
TEST_F(CrashRecord, GoesBesideTheFileWhereTheStateFolderCannotBeHad) {
  struct Case {
    const char* name;
    std::optional<std::string> state_home;
    std::optional<std::string> home;
  };
  WriteFile(root_ + "/a-file", {});
  for (const Case& c : {Case{"no HOME", std::nullopt, std::nullopt},
                        Case{"under a file", root_ + "/a-file/state", root_ + "/a-file"}}) {
    SCOPED_TRACE(c.name);
    WriteFile(data_, plain_);
    c.state_home ? ::setenv("XDG_STATE_HOME", c.state_home->c_str(), 1)
                 : ::unsetenv("XDG_STATE_HOME");
    c.home ? ::setenv("HOME", c.home->c_str(), 1) : ::unsetenv("HOME");
    LeaveProtectCutShort(data_);
    EXPECT_EQ(RecordsBelow(root_),
              std::vector<std::string>{root_ + "/files/.data.bin.kestrune-change"});

    RecordingWindow window;
    const Outcome outcome = ProtectData(window);
    EXPECT_EQ(outcome.cut_short, (CutShort{CutShortFate::Completed, Command::Protect}));
    EXPECT_EQ(outcome.result, Result::AlreadyProtected);
    EXPECT_EQ(ReadFile(data_), ProtectedForm(plain_, kKey));
    EXPECT_TRUE(RecordsBelow(root_).empty());
  }
}

// The changes of one run share the state folder: it stays from the first record to the run's
// end, and then goes with the folder above it that was made for it.
TEST_F(CrashRecord, ARunKeepsTheStateFolderFromItsFirstRecordToItsEnd) {
  const std::string other = root_ + "/files/other é.bin";
  WriteFile(other, plain_);
  {
    const BatchRecords run(2);  // two changes or more: their records go into slots
    RecordingWindow window;
    EXPECT_EQ(Protect({data_, "4711", false, run.Run()}, window).result, Result::Done);
    EXPECT_TRUE(fs::is_directory(root_ + "/state/kestrune"));
    EXPECT_TRUE(WholeRecordsBelow(root_).empty());
    EXPECT_EQ(Protect({other, "4711", true, run.Run()}, window).result, Result::Done);
    EXPECT_TRUE(WholeRecordsBelow(root_).empty());
  }
  EXPECT_FALSE(fs::exists(root_ + "/state"));
  EXPECT_EQ(ReadFile(data_), ProtectedForm(plain_, kKey));
  EXPECT_EQ(ReadFile(other), ProtectedForm(plain_, kKey));
}

// A protect of `path` in `run`, cut short right after its record was written.
void LeaveProtectCutShortIn(RecordRun& run, const std::string& path) {
  FileStream file = FileStream::OpenExclusive(path);
  RecordKeeper keeper(file, RecordedCommand::Protect, ChecksumStepDue::Nothing, nullptr, run);
  RecordThenCrash crash(keeper);
  EXPECT_THROW(ProtectStream(file, kKey, &crash), CrashAfterRecord);
}

// A run's changes write their records, one after the other, over one slot that the run made
// at its first record; the run's end removes it.
TEST_F(CrashRecord, ARunWritesItsRecordsOverOneSlot) {
  const std::string other = root_ + "/files/other ł.bin";
  WriteFile(other, plain_);
  {
    const BatchRecords run(2);  // two changes or more: their records go into slots
    RecordingWindow window;
    ASSERT_EQ(Protect({data_, "4711", false, run.Run()}, window).result, Result::Done);
    const std::vector<std::string> slots = RecordsBelow(root_);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(fs::path(slots[0]).filename().string().rfind("change-slot-", 0), 0u);
    EXPECT_EQ(fs::file_size(slots[0]), kSlotCapacity);
    struct stat first {};
    ASSERT_EQ(::stat(slots[0].c_str(), &first), 0);
    ASSERT_EQ(Protect({other, "4711", true, run.Run()}, window).result, Result::Done);
    struct stat second {};
    ASSERT_EQ(RecordsBelow(root_), slots);
    ASSERT_EQ(::stat(slots[0].c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_size, first.st_size);
    EXPECT_TRUE(WholeRecordsBelow(root_).empty());
  }
  EXPECT_FALSE(fs::exists(root_ + "/state"));
  EXPECT_EQ(ReadFile(data_), ProtectedForm(plain_, kKey));
  EXPECT_EQ(ReadFile(other), ProtectedForm(plain_, kKey));
}

// A change of a run cut short keeps its slot: the run's next change takes another, the slot
// stays after the run, and status, the list of pending changes and the next command on the
// file find it by the record it holds. Within the run too: the slot is no longer its own.
TEST_F(CrashRecord, ASlotKeptByAChangeCutShortIsFoundByTheRecordItHolds) {
  const std::string other = root_ + "/files/other 日本.bin";
  WriteFile(other, plain_);
  {
    const BatchRecords run(2);  // two changes or more: their records go into slots
    LeaveProtectCutShortIn(*run.Run(), data_);
    const std::vector<std::string> kept = WholeRecordsBelow(root_);
    ASSERT_EQ(kept.size(), 1u);
    RecordingWindow window;
    ASSERT_EQ(Protect({other, "4711", false, run.Run()}, window).result, Result::Done);
    EXPECT_EQ(WholeRecordsBelow(root_), kept);
    EXPECT_EQ(RecordsBelow(root_).size(), 2u);  // the kept one and the run's new slot
    EXPECT_EQ(PendingCutShortChange(data_), Command::Protect);
  }
  const std::vector<std::string> left = RecordsBelow(root_);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(fs::path(left[0]).filename().string().rfind("change-slot-", 0), 0u);
  EXPECT_EQ(PendingCutShortChange(data_), Command::Protect);
  EXPECT_EQ(PendingCutShortChange(other), std::nullopt);
  const std::vector<PendingFile> pending = PendingCutShortChanges();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].path, data_);

  RecordingWindow window;
  window.path = other;
  window.pass = "4711";
  EXPECT_EQ(Unprotect(window).cut_short.fate, CutShortFate::None);  // another file's slot
  EXPECT_EQ(RecordsBelow(root_), left);
  const Outcome outcome = ProtectData(window);
  EXPECT_EQ(outcome.cut_short.fate, CutShortFate::Completed);
  EXPECT_EQ(ReadFile(data_), ProtectedForm(plain_, kKey));
  EXPECT_TRUE(RecordsBelow(root_).empty());
  EXPECT_FALSE(fs::exists(root_ + "/state/kestrune"));
}

// Within the run that kept it, the slot is found by the next change of its file.
TEST_F(CrashRecord, ASlotKeptInARunIsFoundByTheRunsNextChangeOfItsFile) {
  const BatchRecords run(2);  // two changes or more: their records go into slots
  LeaveProtectCutShortIn(*run.Run(), data_);
  RecordingWindow window;
  const Outcome outcome = Protect({data_, "4711", false, run.Run()}, window);
  EXPECT_EQ(outcome.cut_short.fate, CutShortFate::Completed);
  EXPECT_EQ(outcome.result, Result::AlreadyProtected);
  EXPECT_EQ(ReadFile(data_), ProtectedForm(plain_, kKey));
  EXPECT_TRUE(WholeRecordsBelow(root_).empty());
}

// Another run removes the state folder when it ends and finds it empty: this run's next record
// still goes into the state folder, made again, not beside the file. (A run with slots keeps
// the folder from being empty from its first record to its end.)
TEST_F(CrashRecord, ARunMakesTheStateFolderAgainWhenAnotherRunRemovedIt) {
  RecordRun run;
  RecordingWindow window;
  ASSERT_EQ(Protect({data_, "4711", false, &run}, window).result, Result::Done);
  ASSERT_TRUE(fs::remove(root_ + "/state/kestrune"));

  const std::string other = root_ + "/files/other.bin";
  WriteFile(other, plain_);
  FileStream file = FileStream::OpenExclusive(other);
  RecordKeeper keeper(file, RecordedCommand::Protect, ChecksumStepDue::Nothing, nullptr, run);
  RecordThenCrash crash(keeper);
  EXPECT_THROW(ProtectStream(file, kKey, &crash), CrashAfterRecord);
  const std::vector<std::string> records = RecordsBelow(root_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(fs::path(records[0]).parent_path(), fs::path(root_ + "/state/kestrune"));
  EXPECT_EQ(fs::status(root_ + "/state/kestrune").permissions() & fs::perms::all,
            fs::perms::owner_all);
}

// A record whose own CRC-32 fails was never whole: the change never began. It goes, unsaid.
TEST_F(CrashRecord, TornRecordIsRemovedInSilence) {
  LeaveProtectCutShort(data_);
  const std::vector<std::string> records = RecordsBelow(root_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(fs::status(records[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(root_ + "/state/kestrune").permissions() & fs::perms::all,
            fs::perms::owner_all);
  ByteVector torn = ReadFile(records[0]);
  torn.resize(torn.size() / 2);
  WriteFile(records[0], torn);

  RecordingWindow window;
  const Outcome outcome = ProtectData(window);
  EXPECT_EQ(outcome.result, Result::Done);
  EXPECT_EQ(outcome.cut_short.fate, CutShortFate::None);
  EXPECT_EQ(window.messages.size(), 1u);  // the protect's own
  EXPECT_EQ(ReadFile(data_), ProtectedForm(plain_, kKey));
  EXPECT_TRUE(RecordsBelow(root_).empty());
  EXPECT_FALSE(fs::exists(root_ + "/state/kestrune"));
}

// A record of a former file that had the same inode number: its birth time differs. It must
// not touch the file that has the number now.
TEST_F(CrashRecord, RecordOfAFormerFileWithTheSameInodeIsNotApplied) {
  LeaveProtectCutShort(data_);
  const std::string record = RecordsBelow(root_).at(0);
  ChangeRecord former = *DecodeRecord(ReadFile(record));
  ASSERT_TRUE(former.identity.birth_known) << "the file system keeps no birth time";
  former.identity.birth_seconds -= 3600;
  WriteFile(record, EncodeRecord(former));

  RecordingWindow window;
  window.path = data_;
  window.pass = "4711";
  window.answers = {Answer::Yes};
  const Outcome outcome = Unprotect(window);  // of a file that is not protected
  EXPECT_EQ(outcome.result, Result::NotProtected);
  EXPECT_EQ(outcome.cut_short.fate, CutShortFate::None);
  EXPECT_EQ(ReadFile(data_), plain_);
  EXPECT_TRUE(RecordsBelow(root_).empty());
}

// Another program changed a byte of a block since: the change cannot be completed, nothing is
// written, the record stays, and the command goes no further.
TEST_F(CrashRecord, FileChangedSinceIsLeftAndSaid) {
  LeaveProtectCutShort(data_);
  ByteVector changed = plain_;
  changed[100] ^= 0xff;
  {
    std::fstream file(data_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    file.put(static_cast<char>(changed[100]));
  }
  RecordingWindow window;
  const Outcome outcome = ProtectData(window);
  EXPECT_EQ(outcome.result, Result::CutShortNotCompletable);
  EXPECT_EQ(outcome.cut_short, (CutShort{CutShortFate::NotCompletable, Command::Protect}));
  EXPECT_EQ(window.messages,
            std::vector<std::string>{"a protect cut short (crash, power cut or kill) cannot be "
                                     "completed: another program has changed the file since; "
                                     "restore it from a copy"});
  EXPECT_EQ(ReadFile(data_), changed);
  EXPECT_EQ(RecordsBelow(root_).size(), 1u);
}

// In the child: a state folder on a full tmpfs. The record goes beside the file, and the
// change is done with nothing left.
int ProtectWithFullStateFolder(const std::string& state, const std::string& data,
                               const ByteVector& plain) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", state.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0) {
    return kSkipped;
  }
  fs::create_directory(state + "/kestrune");
  {
    std::ofstream filler(state + "/kestrune/filler", std::ios::binary);
    const std::string page(4096, 'f');
    while (filler.write(page.data(), page.size())) {
    }
  }
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  LeaveProtectCutShort(data);
  if (!fs::exists(fs::path(data).parent_path() / ".data.bin.kestrune-change")) {
    return 1;
  }
  RecordingWindow window;
  window.path = data;
  window.pass = "4711";
  const Outcome outcome = Protect(window);
  const bool clean = !fs::exists(fs::path(data).parent_path() / ".data.bin.kestrune-change");
  return outcome.cut_short.fate == CutShortFate::Completed &&
                 ReadFile(data) == ProtectedForm(plain, kKey) && clean
             ? 0
             : 2;
}

TEST_F(CrashRecord, GoesBesideTheFileWhenTheStateFolderIsFull) {
  fs::create_directory(root_ + "/state");
  const int exit_code =
      ExitCodeOfChild([&] { return ProtectWithFullStateFolder(root_ + "/state", data_, plain_); });
  if (exit_code == kSkipped) {
    GTEST_SKIP() << "mounting a tmpfs in a private mount namespace is refused here (needs root)";
  }
  EXPECT_EQ(exit_code, 0);
}

// Where no place takes a record, the change goes ahead and its outcome says it had none.
TEST_F(CrashRecord, NoPlaceForARecordIsSaid) {
  fs::create_directory(root_ + "/state");
  ::chmod((root_ + "/state").c_str(), 0555);
  ::chmod(root_.c_str(), 0755);
  ::chown(data_.c_str(), 65534, 65534);
  ::chmod((root_ + "/files").c_str(), 0555);
  const int exit_code = ExitCodeAsNobody([&] {
    RecordingWindow window;
    const Outcome outcome = ProtectData(window);
    return outcome.result == Result::Done && outcome.no_crash_record &&
           ReadFile(data_) == ProtectedForm(plain_, kKey);
  });
  ::chmod((root_ + "/files").c_str(), 0755);
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(RecordsBelow(root_).empty());
}

// A read-only state folder: the record goes beside the file.
TEST_F(CrashRecord, GoesBesideTheFileWhenTheStateFolderIsReadOnly) {
  fs::create_directories(root_ + "/state/kestrune");
  ::chmod((root_ + "/state/kestrune").c_str(), 0555);
  ::chmod(root_.c_str(), 0755);
  ::chown(data_.c_str(), 65534, 65534);
  ::chown((root_ + "/files").c_str(), 65534, 65534);
  const int exit_code = ExitCodeAsNobody([&] {
    LeaveProtectCutShort(data_);
    if (RecordsBelow(root_ + "/files") !=
        std::vector<std::string>{root_ + "/files/.data.bin.kestrune-change"}) {
      return false;
    }
    RecordingWindow window;
    const Outcome outcome = ProtectData(window);
    return outcome.cut_short.fate == CutShortFate::Completed &&
           ReadFile(data_) == ProtectedForm(plain_, kKey) && RecordsBelow(root_).empty();
  });
  EXPECT_EQ(exit_code, 0);
}

}  // namespace
}  // namespace kestrune::testing
