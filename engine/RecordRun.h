// What the changes of one run share of the state folder that holds their records: the
// folder, made once when the first record needs it and removed at the run's end when it is
// empty; the syncs of its names, one of which serves every record made before it began; and
// the run's record slots (RecordFolder.h), files made once and written over by one change
// after another, which the run removes at its end.
//
// Calling sequence: make one per run (a batch of files, or one command), hand it to every
// change's record (RecordKeeper, StoreRecord) from any thread, and let it go once the last
// change has ended. Guarantee: a record is stored only in a state folder that was there
// already or that this run made and had its name synced, and the record's own name is on disk
// once AwaitNamesSynced returns; an orderly end leaves no empty folder behind. Errors: the calls
// return the system's std::error_code and never throw but for std::bad_alloc.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace kestrune {

class NativeFile;

// A record slot of the run, held open exclusively for as long as the run may write into it.
struct RecordSlot {
  std::string location;
  std::shared_ptr<NativeFile> held;
};

class RecordRun {
 public:
  // Which names a later AwaitNamesSynced must find on disk: those made before it was taken.
  struct NamesMade {
    std::string folder;
    bool in_state_folder = false;
    std::uint64_t sequence = 0;
  };

  // `with_slots`: the run's records that fit go into slots (RecordFolder.h), for a run of many
  // changes; a run of one change gains nothing from a slot made for it alone.
  explicit RecordRun(bool with_slots = false) : with_slots_(with_slots) {}
  // Removes the run's free slots, then the folders this run made and the state folder, where
  // they are left empty.
  ~RecordRun();
  RecordRun(const RecordRun&) = delete;
  RecordRun& operator=(const RecordRun&) = delete;

  // Has the state folder `folder` there, made private with its name on disk when it is
  // missing; once per run unless StateFolderGone is called. An existing folder is no failure.
  std::error_code HaveStateFolder(const std::string& folder);

  // After a record could not be made in the state folder because it was no longer there
  // (another run removed it when it was empty): the next HaveStateFolder makes it again.
  void StateFolderGone();

  // Taken once a name was made or removed in `folder`, before AwaitNamesSynced.
  NamesMade NoteNamesMade(const std::string& folder);

  // Returns once a sync of the folder's names that began after `made` was taken has ended:
  // this thread's own, or one that another thread began meanwhile for the state folder.
  // Returns the failure of the sync that was to cover `made`.
  std::error_code AwaitNamesSynced(const NamesMade& made);

  // A slot of this run that holds no live record, if there is one; it is the caller's until
  // it gives it back.
  std::optional<RecordSlot> TakeFreeSlot();
  // Gives back a slot marked empty, for the run's next record.
  void GiveBackSlot(RecordSlot slot);
  // Notes a slot's name as this run's before the file is made: its own lookups pass it by.
  void NoteOwnSlot(const std::string& location);
  // The slot at `location` is no longer this run's: it was removed, or it keeps the record of
  // a change that may have damaged its file, for the next run to find.
  void ForgetSlot(const std::string& location);
  // Whether the slot at `location` is one of this run's.
  bool IsOwnSlot(const std::string& location);
  bool WithSlots() const noexcept { return with_slots_; }

 private:
  std::error_code SyncStateFolder(std::uint64_t sequence);

  const bool with_slots_;
  // Guards every member below.
  std::mutex mutex_;
  std::condition_variable synced_;
  std::string state_folder_;            // where this run's records go
  bool state_folder_ready_ = false;     // made or found by this run, its name on disk
  std::vector<std::string> made_;       // the folders this run made, outermost first
  std::uint64_t names_made_ = 0;        // notes taken in the state folder
  std::uint64_t names_synced_ = 0;      // notes up to this one are covered by an ended sync
  std::uint64_t names_begun_ = 0;       // notes up to this one are covered by a begun sync
  std::vector<RecordSlot> free_slots_;  // this run's slots that hold no live record
  std::set<std::string> own_slots_;     // the names of all this run's slots
};

}  // namespace kestrune
