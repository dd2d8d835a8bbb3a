#include "Recovery.h"

#include <algorithm>

#include "CRC.h"
#include "ChecksumFile.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "Folders.h"
#include "RecordKeeper.h"
#include "StreamChange.h"

namespace kestrune {
namespace {

std::optional<ChangeRecord> RecordAt(const std::string& location) {
  const std::optional<Bytes> bytes = ReadRecordFile(location);
  return bytes ? DecodeRecord(*bytes) : std::nullopt;
}

bool SameFile(const RecordedIdentity& recorded, const RecordedIdentity& now) {
  return recorded == now;
}

Bytes ReadPresent(Stream& file, std::int64_t offset, std::int64_t end) {
  Bytes bytes(static_cast<std::size_t>(std::max<std::int64_t>(end - offset, 0)));
  if (!bytes.empty()) {
    file.Seek(offset);
    file.ReadBuffer(bytes.data(), bytes.size());
  }
  return bytes;
}

// A piece holds its old bytes when those within the old size are there and their CRC-32 is
// the recorded one; its new bytes when what of it the file holds is the new bytes.
bool PieceFits(Stream& file, const ChangeRecord& record, const RecordedRegion& region,
               const RecordPiece& piece, std::uint32_t old_crc) {
  const std::int64_t size = file.Size();
  const std::int64_t end = piece.offset + piece.length;
  const Bytes present = ReadPresent(file, piece.offset, std::min(end, size));
  const auto from = region.after.begin() + (piece.offset - region.offset);
  const bool holds_new = std::equal(present.begin(), present.end(), from);
  const std::int64_t old_end = std::min(end, record.old_size);
  bool holds_old = true;
  if (old_end > piece.offset) {
    const auto old_length = static_cast<std::size_t>(old_end - piece.offset);
    holds_old = present.size() >= old_length &&
                ~UpdateCrc32(0xFFFFFFFFu, present.data(), old_length) == old_crc;
  }
  return holds_new || holds_old;
}

// The record of the file with `identity` in a slot that no live run holds. A slot of another
// file is left alone: its change is pending too. Slots are looked into with a shared lock,
// which only their live run's exclusive one refuses: other runs, or this run's other files,
// looking into the same slot at the same moment must not take it for a live run's. The held
// file's own lock keeps its record from being completed by two runs at once.
std::optional<PendingChange> FindInForeignSlots(const RecordedIdentity& identity, RecordRun* run) {
  for (const std::string& location : ForeignSlotsInStateFolder(run)) {
    std::shared_ptr<NativeFile> held = LookIntoRecord(location);
    const std::optional<Bytes> bytes = held ? ReadRecord(*held) : std::nullopt;
    if (!bytes) {
      continue;  // gone meanwhile, or a live run's
    }
    std::optional<ChangeRecord> record = DecodeRecord(*bytes);
    if (record && SameFile(record->identity, identity)) {
      return PendingChange{{location, std::move(held)}, std::move(*record)};
    }
    const bool former_file = record && record->identity.volume == identity.volume &&
                             record->identity.index == identity.index;
    if (!record || former_file) {
      RemoveRecord({location, std::move(held)});
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PendingChange> FindPendingChange(const FileStream& file, RecordRun* run) {
  const RecordedIdentity identity = RecordedIdentityOf(file);
  const std::vector<std::string> locations =
      RecordLocationsFor(file.Name(), identity.volume, identity.index);
  for (std::size_t i = 0; i < locations.size(); ++i) {
    const std::string& location = locations[i];
    std::shared_ptr<NativeFile> held = HoldRecord(location);
    const std::optional<Bytes> bytes = held ? ReadRecord(*held) : std::nullopt;
    if (!bytes) {
      continue;  // none, or a live run's
    }
    std::optional<ChangeRecord> record = DecodeRecord(*bytes);
    const bool in_state_folder = i + 1 < locations.size();
    if (!record || (in_state_folder && !SameFile(record->identity, identity))) {
      RemoveRecord({location});
      continue;
    }
    if (SameFile(record->identity, identity)) {
      return PendingChange{{location, std::move(held)}, std::move(*record)};
    }
  }
  return FindInForeignSlots(identity, run);
}

bool AnyRecordFor(const std::string& path, RecordRun* run) {
  const std::optional<FileId> id = IdOfPath(path);
  if (!id) {
    return false;
  }
  const std::vector<std::string> locations = RecordLocationsFor(path, id->volume, id->index);
  return std::any_of(locations.begin(), locations.end(),
                     [](const std::string& location) { return RecordFileExists(location); }) ||
         !ForeignSlotsInStateFolder(run).empty();
}

std::optional<PendingChange> PendingChangeNamed(const std::string& path) {
  const std::optional<FileId> id = IdOfPath(path);
  if (!id) {
    return std::nullopt;
  }
  std::vector<std::string> locations = RecordLocationsFor(path, id->volume, id->index);
  const std::vector<std::string> slots = ForeignSlotsInStateFolder(nullptr);
  locations.insert(locations.end(), slots.begin(), slots.end());
  for (const std::string& location : locations) {
    std::optional<ChangeRecord> record = RecordAt(location);
    if (record && record->identity.volume == id->volume && record->identity.index == id->index &&
        !RecordInUse(location)) {
      return PendingChange{{location}, std::move(*record)};
    }
  }
  return std::nullopt;
}

std::vector<PendingChange> PendingChangesInStateFolder() {
  std::vector<PendingChange> pending;
  for (const std::string& location : RecordsInStateFolder()) {
    std::optional<ChangeRecord> record = RecordAt(location);
    if (record && !RecordInUse(location)) {
      pending.push_back({{location}, std::move(*record)});
    }
  }
  return pending;
}

void RemoveTornRecords() {
  for (const std::string& location : RecordsInStateFolder()) {
    if (!RecordAt(location) && !RecordInUse(location)) {
      RemoveRecord({location});
    }
  }
  RemoveStateFolderIfEmpty();
}

bool MayComplete(Stream& file, const ChangeRecord& record) {
  const std::int64_t size = file.Size();
  if (size != record.old_size && size != record.new_size) {
    return false;
  }
  for (const RecordedRegion& region : record.regions) {
    const std::vector<RecordPiece> pieces =
        PiecesOf(region.offset, static_cast<std::int64_t>(region.after.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (!PieceFits(file, record, region, pieces[i], region.old_crcs[i])) {
        return false;
      }
    }
  }
  return true;
}

bool HoldsNewContent(Stream& file, const ChangeRecord& record) {
  if (file.Size() != record.new_size) {
    return false;
  }
  return std::all_of(
      record.regions.begin(), record.regions.end(), [&](const RecordedRegion& region) {
        const std::int64_t end = region.offset + static_cast<std::int64_t>(region.after.size());
        return ReadPresent(file, region.offset, end) == region.after;
      });
}

void CompleteChange(Stream& file, const ChangeRecord& record) {
  StreamChange change(file);
  const std::int64_t size = file.Size();
  for (const RecordedRegion& region : record.regions) {
    const std::int64_t covered =
        std::min<std::int64_t>(static_cast<std::int64_t>(region.after.size()),
                               std::max<std::int64_t>(size - region.offset, 0));
    change.Stage(region.offset, ReadPresent(file, region.offset, region.offset + covered),
                 region.after);
  }
  change.Commit();
}

void RemoveChecksumTemporaries(const std::string& path) {
  const std::string prefix = LastNameOf(ChecksumFileName(path)) + ".tmp-";
  const std::string folder = FolderOf(path);
  bool removed = false;
  for (const std::string& name : FileNamesIn(folder)) {
    const bool temporary =
        name.size() == prefix.size() + 8 && name.rfind(prefix, 0) == 0 &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
    if (temporary && !RemoveFile(JoinPath(folder, name))) {
      removed = true;
    }
  }
  if (removed) {
    SyncFolder(folder);
  }
}

}  // namespace kestrune
