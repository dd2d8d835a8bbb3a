// The record of one change of a held file, from its writing before the first write of the
// change to its removal once the change is wholly done.
//
// Calling sequence: make one per change, with the run's RecordRun when the change is one of a
// run's (else it has its own), and hand it to StreamChange::Commit, which has it store the
// record (RecordFolder.h) before its first write. Once the change and the checksum
// file's step are done, call Remove (RemoveRecordOfDoneChange: not synced); after a failure
// that MayBeDamaged the file, call Keep, so that the next run completes the change.
// Guarantee: the destructor removes, synced, a record neither kept nor removed (a change that
// failed as NothingWritten or PutBack, or a refusal), so that no orderly end leaves one
// behind; only a crash, a power cut or a kill does. Errors: storing never fails the
// change; where no place took the record, StoredNone() says so and the change goes ahead.
#pragma once

#include <memory>
#include <optional>

#include "ChangeRecord.h"
#include "ChangeRecorder.h"
#include "RecordFolder.h"
#include "RecordRun.h"

namespace kestrune {

class FileStream;

class RecordKeeper final : public ChangeRecorder {
 public:
  // `file` is the held file the change is made to: its identity and name are taken now.
  // `pass_check`, when given, is read when the record is written: the check of the pass that
  // the checksum file is to hold (the protect's own, known by its first write). `run` must
  // outlive the keeper.
  RecordKeeper(const FileStream& file, RecordedCommand command, ChecksumStepDue step,
               const std::uint32_t* pass_check, RecordRun& run);
  // A change that is a run of its own: the folders made for its record go with the keeper.
  RecordKeeper(const FileStream& file, RecordedCommand command, ChecksumStepDue step,
               const std::uint32_t* pass_check = nullptr);
  ~RecordKeeper() override;
  RecordKeeper(const RecordKeeper&) = delete;
  RecordKeeper& operator=(const RecordKeeper&) = delete;

  void BeforeFirstWrite(std::int64_t old_size, std::int64_t new_size,
                        const std::vector<Region>& regions) override;

  // Whether a change was about to be written and no place took its record.
  bool StoredNone() const noexcept { return asked_ && !stored_; }

  // Once the change and its checksum file's step are done.
  void Remove() noexcept;
  void Keep() noexcept { kept_ = true; }

 private:
  RecordedIdentity identity_;
  std::string path_;
  RecordedCommand command_;
  ChecksumStepDue step_;
  const std::uint32_t* pass_check_;
  bool asked_ = false;
  bool kept_ = false;
  std::unique_ptr<RecordRun> own_run_;
  RecordRun& run_;
  std::optional<StoredRecord> stored_;
};

// The identity a record holds of the open file: its volume, index and birth time.
RecordedIdentity RecordedIdentityOf(const FileStream& file);

}  // namespace kestrune
