// The crash records' part of one run over many files: the state folder that holds the
// records, kept from the first record to the run's end, and its syncs, shared by the files'
// changes, and its record slots, written over by one change after another (RecordRun). A front end
// makes one per run and hands Run() to each file's command (its request's `run`), from any thread.
#pragma once

#include <memory>

namespace kestrune {

class RecordRun;

class BatchRecords {
 public:
  BatchRecords();
  // Removes the state folder, and the folders the run made for it, when they are left empty:
  // a run that ends in order leaves nothing behind.
  ~BatchRecords();
  BatchRecords(const BatchRecords&) = delete;
  BatchRecords& operator=(const BatchRecords&) = delete;

  RecordRun* Run() const noexcept { return run_.get(); }

 private:
  std::unique_ptr<RecordRun> run_;
};

}  // namespace kestrune
