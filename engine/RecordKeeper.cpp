#include "RecordKeeper.h"

#include "BirthTime.h"
#include "FileStream.h"
#include "FileSystem.h"

namespace kestrune {

RecordedIdentity RecordedIdentityOf(const FileStream& file) {
  RecordedIdentity identity;
  FileId id;
  if (!file.Native().Id(id)) {
    identity.volume = id.volume;
    identity.index = id.index;
  }
  FileBirth birth;
  if (!file.Native().Birth(birth) && birth.known) {
    identity.birth_known = true;
    identity.birth_seconds = birth.seconds;
    identity.birth_nanoseconds = birth.nanoseconds;
  }
  return identity;
}

RecordKeeper::RecordKeeper(const FileStream& file, RecordedCommand command, ChecksumStepDue step,
                           const std::uint32_t* pass_check, RecordRun& run)
    : identity_(RecordedIdentityOf(file)),
      path_(DisplayPath(file.Name())),
      command_(command),
      step_(step),
      pass_check_(pass_check),
      run_(run) {}

RecordKeeper::RecordKeeper(const FileStream& file, RecordedCommand command, ChecksumStepDue step,
                           const std::uint32_t* pass_check)
    : identity_(RecordedIdentityOf(file)),
      path_(DisplayPath(file.Name())),
      command_(command),
      step_(step),
      pass_check_(pass_check),
      own_run_(std::make_unique<RecordRun>()),
      run_(*own_run_) {}

// A kept record in a slot of the run leaves the slot to the next run, which finds the record
// in it: the run neither writes over it nor passes it by in its own lookups any longer.
RecordKeeper::~RecordKeeper() {
  if (!kept_ && stored_) {
    RemoveRecord(*stored_);
  } else if (stored_ && stored_->slot_of != nullptr) {
    RecordRun& run = *stored_->slot_of;
    const std::string location = stored_->location;
    stored_.reset();
    run.ForgetSlot(location);
  }
}

void RecordKeeper::BeforeFirstWrite(std::int64_t old_size, std::int64_t new_size,
                                    const std::vector<Region>& regions) {
  asked_ = true;
  ChangeRecord record{identity_, path_, old_size, new_size, command_, step_, std::nullopt, {}};
  if (pass_check_ != nullptr) {
    record.pass_check = *pass_check_;
  }
  for (const Region& region : regions) {
    record.regions.push_back(RegionOf(region.offset, region.before, region.after));
  }
  stored_ = StoreRecord(record, run_);
}

void RecordKeeper::Remove() noexcept {
  if (stored_) {
    RemoveRecordOfDoneChange(*stored_);
    stored_.reset();
  }
}

}  // namespace kestrune
