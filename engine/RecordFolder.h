// Where the records of changes live, and their writing, reading and removal.
//
// A file's record lives in the user's state folder ($XDG_STATE_HOME/kestrune, else
// $HOME/.local/state/kestrune on Linux; %LOCALAPPDATA%\Kestrune on Windows; made mode 0700
// when missing), named after the file's volume and index so that the next run finds it
// by the file; where that folder cannot take it, beside the file as a hidden file named after
// it. The folders made for records are removed at the end of the run that made them, when they
// are left empty (RecordRun).
//
// A record that fits kSlotCapacity goes rather into one of its run's record slots in the state
// folder: a file of that size, made and synced with its folder's names once, at the run's first
// record that finds no free slot, and then written over in place from its start, one record
// after another, each synced as data alone: no block and no name is made for it, so that its
// sync waits for no journal. A slot holds [kSlotMagic][length][the record's bytes] and is
// marked empty (length 0, not synced) once its change is done; a mark that a crash loses leaves
// the record of a done change, which the next run removes without a word. The run removes its
// free slots at its end; one that keeps the record of a change that may have damaged its file
// stays, for the next run. A slot is found by the record it holds, not by its name: the next
// run looks, besides the file's own names, into every slot that no live run holds.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChangeRecord.h"

namespace kestrune {

class NativeFile;
class RecordRun;

// A record on disk. The run that wrote it holds it open
// exclusively until it removes it, so that another run never takes a live change's record
// for one cut short (RecordInUse).
struct StoredRecord {
  std::string location;
  std::shared_ptr<NativeFile> held = nullptr;
  RecordRun* slot_of = nullptr;  // the run whose slot `location` is; none: a record file
};

// The size of a record slot: a record with a path of a few thousand bytes fits it.
inline constexpr std::size_t kSlotCapacity = 16 * 1024;

// Writes the record, syncs it and its folder: in the state folder that `run` has (made when
// missing), else beside the file. Nothing when neither place takes it; what a failed attempt
// wrote is removed. Never throws but for std::bad_alloc.
std::optional<StoredRecord> StoreRecord(const ChangeRecord& record, RecordRun& run);

// Removes the record and has its removal on disk. Reports nothing. A record in its run's slot
// goes as the slot is marked empty (and synced), and the slot serves the run's next record.
void RemoveRecord(const StoredRecord& record) noexcept;

// RemoveRecord for a change that is wholly done, its checksum file's step included: the
// removal is not synced. A crash that brings the record back leaves it beside a file that
// holds its new bytes, the step done, and the next run removes it without a word
// (CompleteCutShortChange); the next record's folder sync has the removal on disk anyway.
void RemoveRecordOfDoneChange(const StoredRecord& record) noexcept;

// Where a record of the file at `path` with this volume and index would be, in the order the
// next run looks: the state folder's, then the one beside the file. Empty names are left out.
std::vector<std::string> RecordLocationsFor(const std::string& path, std::uint64_t volume,
                                            std::uint64_t index);

// Removes the state folder when it holds nothing: a run cut short between making it and
// writing its record, or between removing its record and the folder, leaves it empty.
void RemoveStateFolderIfEmpty() noexcept;

// Every record file in the state folder, slots included.
std::vector<std::string> RecordsInStateFolder();

// The record slots in the state folder but `run`'s own (none when `run` is null), whatever
// they hold and whoever holds them.
std::vector<std::string> ForeignSlotsInStateFolder(RecordRun* run);

// Whether a live run holds the record at `location`: its change is under way, not cut short.
// Another run that only looks into it at the same moment does not count.
bool RecordInUse(const std::string& location) noexcept;

// The record at `location`, held exclusively as its writer held it; nothing when a live run
// holds it or it cannot be opened.
std::shared_ptr<NativeFile> HoldRecord(const std::string& location);

// The record at `location`, held with a lock that other lookers share and that only the live
// run that writes it refuses; nothing when that run holds it or it cannot be opened.
std::shared_ptr<NativeFile> LookIntoRecord(const std::string& location);

// Whether a file is at `location`, looked up without opening it.
bool RecordFileExists(const std::string& location) noexcept;

// Has the names in the folder that holds `path` on disk: after a file there was removed.
void SyncFolderOf(const std::string& path) noexcept;

// The bytes of the open record file, or the record that the slot holds (none, an empty
// slot's); nothing when it cannot be read.
std::optional<Bytes> ReadRecord(const NativeFile& file);

// The record's bytes that `stored` holds, the bytes of a record file or of a slot: those of a
// slot unwrapped (empty for an empty slot), those of a record file as they are.
Bytes RecordBytesOf(const Bytes& stored);

// The bytes of the record file at `location`: nothing when there is none or it cannot be read.
std::optional<Bytes> ReadRecordFile(const std::string& location);

}  // namespace kestrune
