#include "CutShortChange.h"

#include <optional>

#include "CRC.h"
#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "ChecksumStep.h"
#include "Errors.h"
#include "FileIdentity.h"
#include "FileRemoval.h"
#include "FileStream.h"
#include "RecordFolder.h"
#include "Recovery.h"

namespace kestrune {
namespace {

Command CommandOf(const ChangeRecord& record) {
  return record.command == RecordedCommand::Protect ? Command::Protect : Command::Unprotect;
}

// The checksum file of an unprotected file goes, when it is Kestrune's and still the file's.
void RemoveKestrunesChecksumFile(const std::string& path, const FileId& file) {
  if (ReadChecksumRecord(path).kind == RecordKind::Kestrunes && StillNames(path, file)) {
    RemoveFileIfPossible(ChecksumFileName(path));
    SyncFolderOf(path);
  }
}

void RedoChecksumStep(Interaction& interaction, const ChangeRecord& record, const std::string& path,
                      const FileId& file) {
  switch (record.checksum_step) {
    case ChecksumStepDue::Write:
      RecordChecksum(interaction, path, file, record.pass_check);
      break;
    case ChecksumStepDue::Remove:
      RemoveKestrunesChecksumFile(path, file);
      break;
    case ChecksumStepDue::Nothing:
      break;
  }
}

// Whether what the record's command does to the checksum file is already done to the file as
// it is now: its checksum recorded, or Kestrune's checksum file gone. One that cannot be read
// is not known to be done.
bool ChecksumStepDone(const ChangeRecord& record, const std::string& path) {
  try {
    switch (record.checksum_step) {
      case ChecksumStepDue::Write: {
        std::uint32_t crc = 0;
        const ChecksumRecord checksum = ReadChecksumRecord(path);
        return checksum.kind == RecordKind::Kestrunes &&
               (!record.pass_check || checksum.pass_check == record.pass_check) &&
               GetFileCrc32(path, crc) && RecordsChecksum(checksum.lines, ChecksumText(crc));
      }
      case ChecksumStepDue::Remove:
        return ReadChecksumRecord(path).kind != RecordKind::Kestrunes;
      case ChecksumStepDue::Nothing:
        return true;
    }
  } catch (const KestruneError&) {
  }
  return false;
}

// The record goes once its change is done, whatever its checksum file's step then tells: that
// step is reported as the command reports it.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(const StoredRecord& record) : record_(record) {}
  ~RemovedAtEnd() { RemoveRecordOfDoneChange(record_); }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

 private:
  const StoredRecord& record_;
};

CutShort CompleteIfRecorded(Interaction& interaction, const std::string& path, RecordRun* run) {
  if (!AnyRecordFor(path, run)) {
    return {};
  }
  FileStream file = FileStream::OpenExclusive(path);
  const std::optional<PendingChange> pending = FindPendingChange(file, run);
  if (!pending) {
    return {};
  }
  CutShort cut_short{CutShortFate::NotCompletable, CommandOf(pending->record)};
  if (!MayComplete(file, pending->record)) {
    return cut_short;
  }
  // Synced first, the file is read from the disk: a kill before the change's own sync leaves
  // its new bytes in the system's cache alone, to be made durable now.
  file.Sync();
  const bool written = HoldsNewContent(file, pending->record);
  if (!written) {
    CompleteChange(file, pending->record);
  }
  file.Close();
  // A change whose record's removal alone did not reach the disk before a crash was wholly
  // done: its record goes without a word, as it would have (RemoveRecordOfDoneChange).
  if (written && ChecksumStepDone(pending->record, path)) {
    RemoveRecordOfDoneChange(pending->stored);
    return {CutShortFate::FoundDone, cut_short.command};
  }
  {
    const RemovedAtEnd removed(pending->stored);
    RedoChecksumStep(interaction, pending->record, path, file.Id());
    RemoveChecksumTemporaries(path);
  }
  cut_short.fate = CutShortFate::Completed;
  return cut_short;
}

}  // namespace

CutShort CompleteCutShortChange(Interaction& interaction, const std::string& path, RecordRun* run) {
  const CutShort cut_short = CompleteIfRecorded(interaction, path, run);
  if (run == nullptr) {
    RemoveStateFolderIfEmpty();  // before a message that may wait for the user
  }
  if (cut_short.Told()) {
    interaction.ShowNote(CutShortText(cut_short));
  }
  return cut_short;
}

std::vector<PendingFile> PendingCutShortChanges() {
  std::vector<PendingFile> files;
  for (const PendingChange& pending : PendingChangesInStateFolder()) {
    files.push_back({pending.record.path, CommandOf(pending.record)});
  }
  return files;
}

void RemoveTornRecordsInStateFolder() {
  RemoveTornRecords();
}

std::optional<Command> PendingCutShortChange(const std::string& path) {
  const std::optional<PendingChange> pending = PendingChangeNamed(path);
  if (!pending) {
    return std::nullopt;
  }
  return CommandOf(pending->record);
}

}  // namespace kestrune
