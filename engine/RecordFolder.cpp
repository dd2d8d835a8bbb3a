#include "RecordFolder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <random>

#include "FileSystem.h"
#include "Folders.h"
#include "RecordRun.h"

namespace kestrune {
namespace {

constexpr std::string_view kRecordPrefix = "change-";
constexpr std::string_view kBesideSuffix = ".kestrune-change";
constexpr std::string_view kSlotPrefix = "change-slot-";
// A slot starts with this (its last byte a zero), then the length of the record it holds in
// four bytes, low first, then four zero bytes: all within the slot's first sector.
constexpr std::string_view kSlotMagic{"KESTRUNE-SLOT-1", 16};
constexpr std::size_t kSlotHeaderSize = 24;
// A record is a few kilobytes; anything much larger is not one.
constexpr std::int64_t kRecordReadLimit = 1 << 20;

std::string StateRecordName(std::uint64_t volume, std::uint64_t index) {
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%016" PRIx64 "-%016" PRIx64,
                static_cast<int>(kRecordPrefix.size()), kRecordPrefix.data(), volume, index);
  return name;
}

std::string BesideRecordName(const std::string& path) {
  std::string name(".");  // appended to, not added up: GCC 12 -O3 warns of the latter
  name.append(LastNameOf(path)).append(kBesideSuffix);
  return JoinPath(FolderOf(path), name);
}

Bytes SlotHeader(std::size_t length) {
  Bytes header(kSlotMagic.begin(), kSlotMagic.end());
  for (int shift = 0; shift < 32; shift += 8) {
    header.push_back(static_cast<std::uint8_t>(length >> shift));
  }
  header.resize(kSlotHeaderSize, 0);
  return header;
}

Bytes SlotContent(const Bytes& record) {
  Bytes content = SlotHeader(record.size());
  content.insert(content.end(), record.begin(), record.end());
  return content;
}

bool FitsSlot(const Bytes& record) {
  return kSlotHeaderSize + record.size() <= kSlotCapacity;
}

// A name no other slot has had: random, and CreateNew refuses one that is taken anyway.
std::string NewSlotName() {
  std::uint64_t value = 0;
  try {
    std::random_device random;
    value = (std::uint64_t{random()} << 32) ^ random();
  } catch (const std::exception&) {  // no source of randomness: the clock's nanoseconds
  }
  value ^= static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%016" PRIx64, static_cast<int>(kSlotPrefix.size()),
                kSlotPrefix.data(), value);
  return name;
}

// Writes and syncs a new file, then its folder's names (through the run, which may have one
// sync serve several records), and keeps it open exclusively; removes what it wrote on failure.
std::error_code WriteDurably(const std::string& location, const Bytes& bytes, RecordRun& run,
                             std::shared_ptr<NativeFile>& held) {
  NativeFile created;
  std::error_code error = NativeFile::CreateNew(location, created);
  if (error) {
    return error;
  }
  created.Close();
  const RecordRun::NamesMade name = run.NoteNamesMade(FolderOf(location));
  // An unprotect's record holds the plain bytes it writes: for the user's eyes only, beside a
  // file in a shared folder too.
  if ((error = MakeOwnerOnly(location))) {
    RemoveFile(location);
    return error;
  }
  NativeFile file;
  if ((error = NativeFile::Open(location, OpenMode::Exclusive, file))) {
    return error;  // another run took the new name meanwhile: it is that run's
  }
  std::size_t done = 0;
  error = file.WriteAt(0, bytes.data(), bytes.size(), done);
  // The record's bytes and then its name must be on disk before the change's first write: a
  // crash after that write finds the record by its name, whole.
  if (!error) {
    error = file.Sync();
  }
  if (!error) {
    error = run.AwaitNamesSynced(name);
  }
  if (error) {
    RemoveFile(location);
    return error;
  }
  held = std::make_shared<NativeFile>(std::move(file));
  return {};
}

// A slot that cannot be written goes, its removal synced: it may hold the whole record of a
// change that is not to be made.
void DropSlot(const RecordSlot& slot, RecordRun& run) noexcept {
  slot.held->Close();
  RemoveFile(slot.location);
  SyncFolder(FolderOf(slot.location));
  run.ForgetSlot(slot.location);
}

// Writes the record over a free slot of the run and syncs it: nothing when the run has none
// free, or the slot failed.
std::optional<StoredRecord> StoreInFreeSlot(const Bytes& bytes, RecordRun& run) {
  std::optional<RecordSlot> slot = run.TakeFreeSlot();
  if (!slot) {
    return std::nullopt;
  }
  const Bytes content = SlotContent(bytes);
  std::size_t done = 0;
  std::error_code error = slot->held->WriteAt(0, content.data(), content.size(), done);
  if (!error) {
    error = slot->held->DataSync();
  }
  if (error) {
    DropSlot(*slot, run);
    return std::nullopt;
  }
  return StoredRecord{slot->location, slot->held, &run};
}

// Another run may remove the state folder when it has emptied it, between this run's having
// it and writing into it: then it is made again. A record that fits a slot goes into a free
// one of the run's, else into a new one, made whole to its capacity so that the records
// written over it later make no block; a longer one is named after its file.
std::optional<StoredRecord> StoreInStateFolder(const ChangeRecord& record, const Bytes& bytes,
                                               RecordRun& run) {
  const std::string folder = UserStateFolder();
  if (folder.empty()) {
    return std::nullopt;
  }
  const bool in_slot = run.WithSlots() && FitsSlot(bytes);
  if (in_slot) {
    if (auto stored = StoreInFreeSlot(bytes, run)) {
      return stored;
    }
  }
  Bytes content = in_slot ? SlotContent(bytes) : bytes;
  if (in_slot) {
    content.resize(kSlotCapacity, 0);
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (run.HaveStateFolder(folder)) {
      return std::nullopt;
    }
    const std::string location =
        JoinPath(folder, in_slot ? NewSlotName()
                                 : StateRecordName(record.identity.volume, record.identity.index));
    if (in_slot) {
      run.NoteOwnSlot(location);  // before its name exists: the run's own lookups pass it by
    }
    StoredRecord stored{location, nullptr, in_slot ? &run : nullptr};
    const std::error_code error = WriteDurably(location, content, run, stored.held);
    if (!error) {
      return stored;
    }
    if (in_slot) {
      run.ForgetSlot(location);
    }
    if (error != std::errc::no_such_file_or_directory) {
      return std::nullopt;
    }
    run.StateFolderGone();
  }
  return std::nullopt;
}

// Marks the run's slot empty, synced when `synced`, and gives it back to the run; false when
// the mark could not be written.
bool MarkSlotEmpty(const StoredRecord& record, bool synced) noexcept {
  std::array<std::uint8_t, kSlotHeaderSize> header{};  // the length 0: nothing to allocate
  std::copy(kSlotMagic.begin(), kSlotMagic.end(), header.begin());
  std::size_t done = 0;
  std::error_code error = record.held->WriteAt(0, header.data(), header.size(), done);
  if (!error && synced) {
    error = record.held->DataSync();
  }
  if (error) {
    return false;
  }
  try {
    record.slot_of->GiveBackSlot({record.location, record.held});
  } catch (...) {  // std::bad_alloc: the empty slot stays to the next run, which removes it
  }
  return true;
}

}  // namespace

std::optional<StoredRecord> StoreRecord(const ChangeRecord& record, RecordRun& run) {
  const Bytes bytes = EncodeRecord(record);
  if (auto stored = StoreInStateFolder(record, bytes, run)) {
    return stored;
  }
  const std::string beside = BesideRecordName(record.path);
  std::shared_ptr<NativeFile> held;
  if (!WriteDurably(beside, bytes, run, held)) {
    return StoredRecord{beside, std::move(held)};
  }
  return std::nullopt;
}

// Released first: Windows removes no file that is open without sharing its deletion. A slot
// whose mark cannot be written goes as a record file does.
void RemoveRecordOfDoneChange(const StoredRecord& record) noexcept {
  if (record.slot_of != nullptr && MarkSlotEmpty(record, false)) {
    return;
  }
  if (record.held) {
    record.held->Close();
  }
  RemoveFile(record.location);
  if (record.slot_of != nullptr) {
    record.slot_of->ForgetSlot(record.location);
  }
}

// The removal's sync keeps a record of a change that never was, or was put back, from coming
// back after a crash to a file that still holds all its old bytes: the next run would then
// make the change that failed. A slot's mark is synced for the same reason.
void RemoveRecord(const StoredRecord& record) noexcept {
  if (record.slot_of != nullptr && MarkSlotEmpty(record, true)) {
    return;
  }
  RemoveRecordOfDoneChange(StoredRecord{record.location, record.held});
  if (record.slot_of != nullptr) {
    record.slot_of->ForgetSlot(record.location);
  }
  SyncFolder(FolderOf(record.location));
}

std::shared_ptr<NativeFile> HoldRecord(const std::string& location) {
  NativeFile file;
  if (NativeFile::Open(location, OpenMode::Exclusive, file)) {
    return nullptr;
  }
  return std::make_shared<NativeFile>(std::move(file));
}

std::shared_ptr<NativeFile> LookIntoRecord(const std::string& location) {
  NativeFile file;
  if (NativeFile::Open(location, OpenMode::SharedRead, file)) {
    return nullptr;
  }
  return std::make_shared<NativeFile>(std::move(file));
}

bool RecordInUse(const std::string& location) noexcept {
  NativeFile file;
  return NativeFile::Open(location, OpenMode::SharedRead, file) == FileError::InUse;
}

std::vector<std::string> RecordLocationsFor(const std::string& path, std::uint64_t volume,
                                            std::uint64_t index) {
  std::vector<std::string> locations;
  if (const std::string folder = UserStateFolder(); !folder.empty()) {
    locations.push_back(JoinPath(folder, StateRecordName(volume, index)));
  }
  locations.push_back(BesideRecordName(path));
  return locations;
}

void RemoveStateFolderIfEmpty() noexcept {
  try {
    if (const std::string folder = UserStateFolder(); !folder.empty()) {
      RemoveMadeFolders({folder});
    }
  } catch (...) {  // std::bad_alloc: an empty folder stays, and harms nothing
  }
}

std::vector<std::string> RecordsInStateFolder() {
  std::vector<std::string> records;
  const std::string folder = UserStateFolder();
  if (folder.empty()) {
    return records;
  }
  for (const std::string& name : FileNamesIn(folder)) {
    if (name.rfind(kRecordPrefix, 0) == 0) {
      records.push_back(JoinPath(folder, name));
    }
  }
  return records;
}

std::vector<std::string> ForeignSlotsInStateFolder(RecordRun* run) {
  std::vector<std::string> slots;
  const std::string folder = UserStateFolder();
  if (folder.empty()) {
    return slots;
  }
  for (const std::string& name : FileNamesIn(folder)) {
    if (name.rfind(kSlotPrefix, 0) != 0) {
      continue;
    }
    std::string location = JoinPath(folder, name);
    if (run == nullptr || !run->IsOwnSlot(location)) {
      slots.push_back(std::move(location));
    }
  }
  return slots;
}

Bytes RecordBytesOf(const Bytes& stored) {
  if (stored.size() < kSlotHeaderSize ||
      !std::equal(kSlotMagic.begin(), kSlotMagic.end(), stored.begin())) {
    return stored;
  }
  std::size_t length = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    length |= std::size_t{stored[kSlotMagic.size() + i]} << (8 * i);
  }
  if (length > stored.size() - kSlotHeaderSize) {
    return {};
  }
  const auto start = stored.begin() + static_cast<std::ptrdiff_t>(kSlotHeaderSize);
  return Bytes(start, start + static_cast<std::ptrdiff_t>(length));
}

bool RecordFileExists(const std::string& location) noexcept {
  return IdOfPath(location).has_value();
}

void SyncFolderOf(const std::string& path) noexcept {
  SyncFolder(FolderOf(path));
}

std::optional<Bytes> ReadRecordFile(const std::string& location) {
  NativeFile file;
  if (NativeFile::Open(location, OpenMode::Read, file)) {
    return std::nullopt;
  }
  return ReadRecord(file);
}

std::optional<Bytes> ReadRecord(const NativeFile& file) {
  std::int64_t size = 0;
  if (file.Size(size) || size > kRecordReadLimit) {
    return std::nullopt;
  }
  Bytes bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  if (file.ReadAt(0, bytes.data(), bytes.size(), done) || done != bytes.size()) {
    return std::nullopt;
  }
  return RecordBytesOf(bytes);
}

}  // namespace kestrune
