// Finding a change cut short by a crash, a power cut or a kill, and completing it.
//
// Calling sequence, with the file held exclusively (so that no live run's record is taken
// over): FindPendingChange, then MayComplete; when it may, CompleteChange, then the checksum
// file's step the record names (the commands' own), RemoveChecksumTemporaries and
// RemoveRecord (RecordFolder.h). When it may not, another program has changed the file since:
// nothing is written and the record stays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ChangeRecord.h"
#include "RecordFolder.h"
#include "Stream.h"

namespace kestrune {

class FileStream;

// A record found on disk and what it holds.
struct PendingChange {
  StoredRecord stored;
  ChangeRecord record;
};

// The record of a change of the held file cut short, if one is there: in the file's own
// record files, else in a slot that no live run holds (but `run`'s own, which are passed by).
// A record that is cut short itself (its CRC-32 fails: the change's first write never came) is
// removed silently, and so is an empty slot, and one in the state folder of a former file that
// had the same volume and index (its birth time differs). Never throws but for std::bad_alloc.
std::optional<PendingChange> FindPendingChange(const FileStream& file, RecordRun* run = nullptr);

// Whether any record file, whole or not, is where one of the file at `path` would be, or any
// slot but `run`'s own is in the state folder: a cheap look, without opening the file, before
// FindPendingChange.
bool AnyRecordFor(const std::string& path, RecordRun* run = nullptr);

// The record of a change cut short of the file that `path` names now, found without opening
// the file or writing anything: for telling of it. Matches volume and index only.
std::optional<PendingChange> PendingChangeNamed(const std::string& path);

// Every whole record in the state folder, whatever its file is by now.
std::vector<PendingChange> PendingChangesInStateFolder();

// Whether the held file may be brought to the record's new content: its size is the old or
// the new one, and every piece holds its old or its new bytes. Throws StreamReadError.
bool MayComplete(Stream& file, const ChangeRecord& record);

// Whether the held file holds the record's new content whole: its size is the new one and
// every region holds its new bytes. A change whose record's removal did not reach the disk
// before a crash leaves its record beside a file that is wholly changed. Throws
// StreamReadError.
bool HoldsNewContent(Stream& file, const ChangeRecord& record);

// Writes the record's new bytes as one ordinary change (StreamChange: the same checks, sync,
// read-back and put-back on failure), and throws as it does.
void CompleteChange(Stream& file, const ChangeRecord& record);

// Removes the state folder's records that are cut short themselves (their changes never
// began) and that no live run holds, then the folder when it is left empty.
void RemoveTornRecords();

// Removes the checksum file's temporaries beside `path` that a change cut short left.
void RemoveChecksumTemporaries(const std::string& path);

}  // namespace kestrune
