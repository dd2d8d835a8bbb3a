#include "RecordFolder.h"

#include <cinttypes>
#include <cstdio>

#include "FileSystem.h"
#include "Folders.h"
#include "RecordRun.h"

namespace kestrune {
namespace {

constexpr std::string_view kRecordPrefix = "change-";
constexpr std::string_view kBesideSuffix = ".kestrune-change";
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

// Another run may remove the state folder when it has emptied it, between this run's having
// it and writing into it: then it is made again.
std::optional<StoredRecord> StoreInStateFolder(const ChangeRecord& record, const Bytes& bytes,
                                               RecordRun& run) {
  const std::string folder = UserStateFolder();
  if (folder.empty()) {
    return std::nullopt;
  }
  const std::string location =
      JoinPath(folder, StateRecordName(record.identity.volume, record.identity.index));
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (run.HaveStateFolder(folder)) {
      return std::nullopt;
    }
    StoredRecord stored{location};
    const std::error_code error = WriteDurably(location, bytes, run, stored.held);
    if (!error) {
      return stored;
    }
    if (error != std::errc::no_such_file_or_directory) {
      return std::nullopt;
    }
    run.StateFolderGone();
  }
  return std::nullopt;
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

// Released first: Windows removes no file that is open without sharing its deletion.
void RemoveRecordOfDoneChange(const StoredRecord& record) noexcept {
  if (record.held) {
    record.held->Close();
  }
  RemoveFile(record.location);
}

// The removal's sync keeps a record of a change that never was, or was put back, from coming
// back after a crash to a file that still holds all its old bytes: the next run would then
// make the change that failed.
void RemoveRecord(const StoredRecord& record) noexcept {
  RemoveRecordOfDoneChange(record);
  SyncFolder(FolderOf(record.location));
}

std::shared_ptr<NativeFile> HoldRecord(const std::string& location) {
  NativeFile file;
  if (NativeFile::Open(location, OpenMode::Exclusive, file)) {
    return nullptr;
  }
  return std::make_shared<NativeFile>(std::move(file));
}

bool RecordInUse(const std::string& location) noexcept {
  NativeFile file;
  return NativeFile::Open(location, OpenMode::Exclusive, file) == FileError::InUse;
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
  return bytes;
}

}  // namespace kestrune
