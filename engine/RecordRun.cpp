#include "RecordRun.h"

#include <algorithm>

#include "FileSystem.h"
#include "Folders.h"
#include "RecordFolder.h"

namespace kestrune {

// The removals are not synced: an empty folder or slot that a crash brings back is removed by
// the next run, and a slot that comes back with the record of a done change in it, its mark
// lost, is removed as the record of a done change is.
RecordRun::~RecordRun() {
  for (RecordSlot& slot : free_slots_) {
    slot.held->Close();  // released first: Windows removes no file open without sharing
    RemoveFile(slot.location);
  }
  RemoveMadeFolders(made_);
  RemoveStateFolderIfEmpty();
}

std::error_code RecordRun::HaveStateFolder(const std::string& folder) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (folder != state_folder_) {
    state_folder_ = folder;
    state_folder_ready_ = false;
  }
  if (state_folder_ready_) {
    return {};
  }
  std::vector<std::string> made;
  if (const std::error_code error = MakePrivateFolder(folder, made)) {
    return error;
  }
  // Those made again after another run removed them are listed once, still outermost first.
  for (const std::string& path : made) {
    if (std::find(made_.begin(), made_.end(), path) == made_.end()) {
      made_.push_back(path);
    }
  }
  state_folder_ready_ = true;
  return {};
}

void RecordRun::StateFolderGone() {
  const std::lock_guard<std::mutex> lock(mutex_);
  state_folder_ready_ = false;
}

RecordRun::NamesMade RecordRun::NoteNamesMade(const std::string& folder) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (folder != state_folder_) {
    return {folder, false, 0};
  }
  return {folder, true, ++names_made_};
}

std::error_code RecordRun::AwaitNamesSynced(const NamesMade& made) {
  if (!made.in_state_folder) {
    return SyncFolder(made.folder);
  }
  return SyncStateFolder(made.sequence);
}

// A sync covers every name noted before it began. A thread whose names a sync under way
// covers waits for it; one whose names came after it began starts its own at once, rather
// than wait for that one to end first, and covers those noted meanwhile: no thread waits for
// more than one sync, and threads that note their names close together share one. A sync that
// fails covers nothing: its thread gets its failure, and those that waited for it try again.
std::error_code RecordRun::SyncStateFolder(std::uint64_t sequence) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (names_synced_ < sequence) {
    if (names_begun_ >= sequence) {
      synced_.wait(lock);
      continue;
    }
    const std::uint64_t covered = names_made_;
    names_begun_ = covered;
    const std::string folder = state_folder_;
    lock.unlock();
    const std::error_code error = SyncFolder(folder);
    lock.lock();
    if (error) {
      names_begun_ = names_synced_;
    } else {
      names_synced_ = std::max(names_synced_, covered);
    }
    synced_.notify_all();
    if (error) {
      return error;
    }
  }
  return {};
}

std::optional<RecordSlot> RecordRun::TakeFreeSlot() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (free_slots_.empty()) {
    return std::nullopt;
  }
  RecordSlot slot = std::move(free_slots_.back());
  free_slots_.pop_back();
  return slot;
}

void RecordRun::GiveBackSlot(RecordSlot slot) {
  const std::lock_guard<std::mutex> lock(mutex_);
  free_slots_.push_back(std::move(slot));
}

void RecordRun::NoteOwnSlot(const std::string& location) {
  const std::lock_guard<std::mutex> lock(mutex_);
  own_slots_.insert(location);
}

void RecordRun::ForgetSlot(const std::string& location) {
  const std::lock_guard<std::mutex> lock(mutex_);
  own_slots_.erase(location);
}

bool RecordRun::IsOwnSlot(const std::string& location) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return own_slots_.count(location) != 0;
}

}  // namespace kestrune
