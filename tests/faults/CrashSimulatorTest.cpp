// A crash, a power cut or a kill at any moment of protect, protect with a checksum and
// unprotect, at sizes at the edges of the file's layout. The operations each command makes are
// recorded; from them every state a disk could hold after a crash is rebuilt: every prefix,
// each write, truncation and name not yet synced dropped (alone, which also reorders it after
// the later ones, or all together), and each such write torn at its 512-byte sectors. In each
// state the next command's first step runs, and the user's data must be whole (the file as
// before or wholly as after), said when a change was completed, the checksum file must agree
// with the file, and nothing may be left behind: no record, no temporary, no folder made for a
// record.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "BatchRecords.h"
#include "ChangeRecord.h"
#include "ChecksumFile.h"
#include "CutShortChange.h"
#include "DiskOperations.h"
#include "Layout.h"
#include "RecordFolder.h"
#include "RecordingWindow.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// What the folder holds: its files' content and its folders, by absolute path.
struct DiskState {
  std::map<std::string, ByteVector> files;
  std::set<std::string> folders;

  bool operator<(const DiskState& other) const {
    return std::tie(files, folders) < std::tie(other.files, other.folders);
  }
};

DiskState Snapshot(const fs::path& root) {
  DiskState state;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) {
      state.folders.insert(entry.path().string());
    } else if (entry.is_regular_file()) {
      state.files[entry.path().string()] = ReadFile(entry.path().string());
    }
  }
  return state;
}

std::string FolderOfPath(const std::string& path) {
  return fs::path(path).parent_path().string();
}

void Apply(DiskState& state, const DiskOperation& op, std::int64_t only_sector = -1) {
  switch (op.kind) {
    case DiskOperation::Create:
      state.files.try_emplace(op.path);
      break;
    case DiskOperation::Write: {
      const auto file = state.files.find(op.path);
      if (file == state.files.end()) {
        break;
      }
      ByteVector& bytes = file->second;
      // A torn write that grows the file still grows it whole: the size is the inode's, the
      // sectors that did not arrive read as zeros.
      bytes.resize(std::max(bytes.size(), static_cast<std::size_t>(op.offset) + op.bytes.size()),
                   0);
      for (std::size_t i = 0; i < op.bytes.size(); ++i) {
        const std::int64_t at = op.offset + static_cast<std::int64_t>(i);
        if (only_sector >= 0 && (only_sector >> (at / 512 - op.offset / 512) & 1) == 0) {
          continue;  // a sector of the torn write that did not reach the disk
        }
        bytes[static_cast<std::size_t>(at)] = op.bytes[i];
      }
      break;
    }
    case DiskOperation::Truncate:
      if (const auto file = state.files.find(op.path); file != state.files.end()) {
        file->second.resize(static_cast<std::size_t>(op.offset), 0);
      }
      break;
    case DiskOperation::Rename:
      if (const auto file = state.files.find(op.path); file != state.files.end()) {
        ByteVector bytes = std::move(file->second);
        state.files.erase(file);
        state.files[op.to] = std::move(bytes);
      }
      break;
    case DiskOperation::Remove:
      state.files.erase(op.path);
      break;
    case DiskOperation::MakeFolder:
      state.folders.insert(op.path);
      break;
    case DiskOperation::RemoveFolder:
      // A folder that still holds a file, its removal lost, was never empty: it stays too.
      if (std::none_of(state.files.begin(), state.files.end(),
                       [&](const auto& file) { return file.first.rfind(op.path + "/", 0) == 0; })) {
        state.folders.erase(op.path);
      }
      break;
    case DiskOperation::Sync:
      break;
  }
}

// Whether operation `i` is on disk once the first `n` have been made: its file synced after it
// (a write or a truncation), or its folder (a name made, changed or removed).
bool SyncedBy(const std::vector<DiskOperation>& ops, std::size_t i, std::size_t n) {
  const DiskOperation& op = ops[i];
  if (op.kind == DiskOperation::Sync) {
    return true;
  }
  const bool data = op.kind == DiskOperation::Write || op.kind == DiskOperation::Truncate;
  const std::string synced =
      data ? op.path : FolderOfPath(op.kind == DiskOperation::Rename ? op.to : op.path);
  for (std::size_t j = i + 1; j < n; ++j) {
    if (ops[j].kind == DiskOperation::Sync && ops[j].path == synced) {
      return true;
    }
  }
  return false;
}

std::set<DiskState> CrashStates(const DiskState& before, const std::vector<DiskOperation>& ops) {
  std::set<DiskState> states;
  for (std::size_t n = 0; n <= ops.size(); ++n) {
    std::vector<std::size_t> unsynced;
    for (std::size_t i = 0; i < n; ++i) {
      if (!SyncedBy(ops, i, n)) {
        unsynced.push_back(i);
      }
    }
    // Everything, then each unsynced operation dropped or torn, then all of them dropped.
    const auto build = [&](std::optional<std::size_t> changed, std::int64_t sectors,
                           bool drop_all) {
      DiskState state = before;
      for (std::size_t i = 0; i < n; ++i) {
        const bool is_unsynced = std::find(unsynced.begin(), unsynced.end(), i) != unsynced.end();
        if (drop_all && is_unsynced) {
          continue;
        }
        if (changed == i) {
          if (sectors == 0) {
            continue;
          }
          Apply(state, ops[i], sectors);
        } else {
          Apply(state, ops[i]);
        }
      }
      states.insert(std::move(state));
    };
    build(std::nullopt, -1, false);
    build(std::nullopt, -1, true);
    for (const std::size_t i : unsynced) {
      build(i, 0, false);
      const DiskOperation& op = ops[i];
      if (op.kind != DiskOperation::Write || op.bytes.empty()) {
        continue;
      }
      const std::int64_t first = op.offset / 512;
      const std::int64_t last = (op.offset + static_cast<std::int64_t>(op.bytes.size()) - 1) / 512;
      const std::int64_t all = (std::int64_t{1} << (last - first + 1)) - 1;
      for (std::int64_t sectors = 1; sectors < all && last - first < 6; ++sectors) {
        build(i, sectors, false);
      }
    }
  }
  return states;
}

// Makes the folder hold `state`; the user's files keep their inodes, as a disk's files would.
void Restore(const fs::path& root, const std::set<std::string>& data, const DiskState& state) {
  for (const auto& [path, bytes] : Snapshot(root).files) {
    if (!data.count(path)) {
      fs::remove(path);
    }
  }
  std::vector<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory() && !state.folders.count(entry.path().string())) {
      folders.push_back(entry.path().string());
    }
  }
  std::sort(folders.rbegin(), folders.rend());
  for (const std::string& folder : folders) {
    fs::remove(folder);
  }
  for (const std::string& folder : state.folders) {
    fs::create_directories(folder);
  }
  for (const auto& [path, bytes] : state.files) {
    if (data.count(path)) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      file.close();
      fs::resize_file(path, bytes.size());
    } else {
      WriteFile(path, bytes);
    }
  }
}

std::string ChecksumLine(const ByteVector& bytes) {
  const auto crc =
      static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  return ChecksumText(crc) + "\r\n";
}

// Whether a file of the state holds a whole record, of the file at `of` when it is given.
bool HoldsWholeRecord(const DiskState& state, const std::string& of = {}) {
  for (const auto& [path, bytes] : state.files) {
    const std::optional<ChangeRecord> record = DecodeRecord(RecordBytesOf(bytes));
    if (record && (of.empty() || record->path == of)) {
      return true;
    }
  }
  return false;
}

enum class Step { Protect, ProtectWithChecksum, Unprotect, UnprotectWithChecksum };

struct CrashCase {
  Step run;
  std::int64_t size;
  bool released = false;  // the file ends in "noprote": protect writes its trailer over it
};

void PrintTo(const CrashCase& c, std::ostream* out) {
  const char* runs[] = {"Protect", "ProtectWithChecksum", "Unprotect", "UnprotectWithChecksum"};
  *out << runs[static_cast<int>(c.run)] << c.size << (c.released ? "Released" : "");
}

class CrashSimulator : public ::testing::TestWithParam<CrashCase> {
 protected:
  void SetUp() override {
    root_ = fs::canonical(dir_.root());
    fs::create_directory(root_ / "state");
    fs::create_directory(root_ / "files");
    data_ = (root_ / "files" / "data.bin").string();
    saved_state_home_ = std::getenv("XDG_STATE_HOME");
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
  }
  void TearDown() override {
    if (saved_state_home_) {
      ::setenv("XDG_STATE_HOME", saved_state_home_, 1);
    }
  }

  Outcome RunCommand(Step run) {
    RecordingWindow window;
    window.path = data_;
    window.pass = "4711";
    window.crc_checking = run == Step::ProtectWithChecksum;
    window.answers = {Answer::Yes, Answer::Yes};
    return run == Step::Protect || run == Step::ProtectWithChecksum ? Protect(window)
                                                                    : Unprotect(window);
  }

  TempDir dir_;
  fs::path root_;
  std::string data_;
  const char* saved_state_home_ = nullptr;
};

TEST_P(CrashSimulator, EveryCrashStateEndsWholeAndSaid) {
  const CrashCase c = GetParam();
  const bool protects = c.run == Step::Protect || c.run == Step::ProtectWithChecksum;
  ByteVector plain = PatternBytes(static_cast<std::size_t>(c.size));
  if (c.released) {
    plain.insert(plain.end(), ReleasedMarker.begin(), ReleasedMarker.end());
  }
  WriteFile(data_, plain);
  if (!protects) {
    ASSERT_EQ(
        RunCommand(c.run == Step::UnprotectWithChecksum ? Step::ProtectWithChecksum : Step::Protect)
            .result,
        Result::Done);
  }
  const DiskState before = Snapshot(root_);
  StartRecording(root_.string());
  const Outcome outcome = RunCommand(c.run);
  const std::vector<DiskOperation> ops = StopRecording();
  ASSERT_EQ(outcome.result, Result::Done);
  ASSERT_FALSE(outcome.no_crash_record);
  const DiskState after = Snapshot(root_);
  const ByteVector old_bytes = before.files.at(data_);
  const ByteVector new_bytes = after.files.at(data_);
  ASSERT_NE(old_bytes, new_bytes);
  const std::string checksum_file = data_ + ".crc";
  const bool checksum_after = c.run == Step::ProtectWithChecksum;
  const bool checksum_before = c.run == Step::UnprotectWithChecksum;

  const std::set<DiskState> states = CrashStates(before, ops);
  int completed = 0;
  int removed_silently = 0;
  for (const DiskState& state : states) {
    SCOPED_TRACE("state " + std::to_string(std::distance(states.begin(), states.find(state))));
    Restore(root_, {data_}, state);
    RecordingWindow window;
    CutShort cut_short;
    ASSERT_NO_THROW(cut_short = CompleteCutShortChange(window, data_));
    const DiskState now = Snapshot(root_);
    const ByteVector& data = now.files.at(data_);
    ASSERT_TRUE(data == old_bytes || data == new_bytes) << "the user's data is garbled";
    // A record whose removal alone was lost: the change and its checksum file's step were
    // wholly done, and the record goes without a word.
    const bool checksum_file_then = state.files.count(checksum_file) != 0;
    const bool wholly_done =
        state.files.at(data_) == new_bytes &&
        (checksum_after
             ? checksum_file_then && state.files.at(checksum_file) == after.files.at(checksum_file)
             : !(checksum_before && checksum_file_then));
    if (HoldsWholeRecord(state) && wholly_done) {
      ASSERT_EQ(cut_short.fate, CutShortFate::FoundDone);
      ASSERT_TRUE(window.messages.empty());
      ++removed_silently;
    } else if (HoldsWholeRecord(state)) {
      ASSERT_EQ(data, new_bytes);
      ASSERT_EQ(cut_short.fate, CutShortFate::Completed);
      ASSERT_EQ(window.messages, std::vector<std::string>{CutShortText(cut_short).Text()});
      ++completed;
    } else {
      ASSERT_EQ(cut_short.fate, CutShortFate::None);
    }
    const bool changed = data == new_bytes;
    const bool checksum_due = changed ? checksum_after : checksum_before;
    ASSERT_EQ(now.files.count(checksum_file), checksum_due ? 1u : 0u);
    if (checksum_due) {
      // Whole, as the whole run left it or as it was before: written again by the recovery,
      // the check of the pass that the record holds is on its second line.
      const ByteVector& record = now.files.at(checksum_file);
      const DiskState& whole = changed ? after : before;
      const std::string text(record.begin(), record.end());
      ASSERT_EQ(record, whole.files.at(checksum_file)) << text;
      ASSERT_EQ(text.substr(0, ChecksumLine(data).size()), ChecksumLine(data));
    }
    for (const auto& [path, bytes] : now.files) {
      ASSERT_TRUE(path == data_ || path == checksum_file) << path << " is left behind";
    }
    ASSERT_FALSE(fs::exists(root_ / "state" / "kestrune")) << "a record's folder is left behind";
  }
  std::cout << ops.size() << " operations, " << states.size() << " crash states, " << completed
            << " changes completed, " << removed_silently
            << " records of changes wholly done removed\n";
  EXPECT_GT(completed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrashSimulator,
    ::testing::Values(CrashCase{Step::Protect, 2055}, CrashCase{Step::ProtectWithChecksum, 2055},
                      CrashCase{Step::Unprotect, 2055},
                      CrashCase{Step::UnprotectWithChecksum, 2055},
                      // the appended trailer crosses a sector: 2558 + 7 > 2560
                      CrashCase{Step::ProtectWithChecksum, 2558},
                      CrashCase{Step::UnprotectWithChecksum, 2558},
                      CrashCase{Step::ProtectWithChecksum, 8192},
                      CrashCase{Step::UnprotectWithChecksum, 8192 - 7},
                      CrashCase{Step::ProtectWithChecksum, 2555, true},  // "noprote" across 2560
                      CrashCase{Step::Protect, 8 << 20}));

// Two changes of one run, one after the other: the second writes its record over the first's
// in the run's slot, whose mark of the first as done was not synced, and the run's end removes
// the slot. Every crash state ends with each file whole, its change completed and said where
// its record was whole, and nothing left behind.
TEST(CrashSimulatorOfARun, EveryCrashStateOfASlotWrittenOverEndsWholeAndSaid) {
  TempDir dir;
  const fs::path root = fs::canonical(dir.root());
  fs::create_directory(root / "state");
  fs::create_directory(root / "files");
  const char* saved_state_home = std::getenv("XDG_STATE_HOME");
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  const std::vector<std::string> files = {(root / "files" / "a.bin").string(),
                                          (root / "files" / "b.bin").string()};
  WriteFile(files[0], PatternBytes(2558, 1));  // the trailer across a sector
  WriteFile(files[1], PatternBytes(4096, 2));
  const DiskState before = Snapshot(root);
  StartRecording(root.string());
  {
    const BatchRecords records(files.size());
    for (const std::string& file : files) {
      RecordingWindow window;
      ASSERT_EQ(Protect({file, "4711", false, records.Run()}, window).result, Result::Done);
    }
  }
  const std::vector<DiskOperation> ops = StopRecording();
  const DiskState after = Snapshot(root);
  const std::size_t slots_made = std::count_if(ops.begin(), ops.end(), [](const DiskOperation& op) {
    return op.kind == DiskOperation::Create && op.path.find("change-slot-") != std::string::npos;
  });
  ASSERT_EQ(slots_made, 1u) << "the second change makes a record of its own";

  const std::set<DiskState> states = CrashStates(before, ops);
  int completed = 0;
  int removed_silently = 0;
  for (const DiskState& state : states) {
    SCOPED_TRACE("state " + std::to_string(std::distance(states.begin(), states.find(state))));
    Restore(root, {files.begin(), files.end()}, state);
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      RecordingWindow window;
      CutShort cut_short;
      ASSERT_NO_THROW(cut_short = CompleteCutShortChange(window, file));
      const ByteVector data = ReadFile(file);
      ASSERT_TRUE(data == before.files.at(file) || data == after.files.at(file))
          << "the user's data is garbled";
      if (HoldsWholeRecord(state, file) && state.files.at(file) == after.files.at(file)) {
        ASSERT_EQ(cut_short.fate, CutShortFate::FoundDone);
        ASSERT_TRUE(window.messages.empty());
        ++removed_silently;
      } else if (HoldsWholeRecord(state, file)) {
        ASSERT_EQ(data, after.files.at(file));
        ASSERT_EQ(cut_short.fate, CutShortFate::Completed);
        ASSERT_EQ(window.messages, std::vector<std::string>{CutShortText(cut_short).Text()});
        ++completed;
      } else {
        ASSERT_EQ(cut_short.fate, CutShortFate::None);
      }
    }
    for (const auto& [path, bytes] : Snapshot(root).files) {
      ASSERT_TRUE(path == files[0] || path == files[1]) << path << " is left behind";
    }
    ASSERT_FALSE(fs::exists(root / "state" / "kestrune")) << "a record's folder is left behind";
  }
  if (saved_state_home) {
    ::setenv("XDG_STATE_HOME", saved_state_home, 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  std::cout << ops.size() << " operations, " << states.size() << " crash states, " << completed
            << " changes completed, " << removed_silently
            << " records of changes wholly done removed\n";
  EXPECT_GT(completed, 0);
  EXPECT_GT(removed_silently, 0);
}

}  // namespace
}  // namespace kestrune::testing
