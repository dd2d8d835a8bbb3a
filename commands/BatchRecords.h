// The crash records' part of one run over many files: the state folder that holds the
// records, kept from the first record to the run's end, and its syncs, shared by the files'
// changes, and its record slots, written over by one change after another (RecordRun). A front end
// makes one per run and hands Run() to each file's command (its request's `run`), from any thread.
#pragma once

#include <cstddef>
#include <memory>

namespace kestrune {

class RecordRun;

class BatchRecords {
 public:
  // `changes` is how many files the run may change: records go into slots only for more
  // than one, as a slot made for one change costs what a record of its own does.
  explicit BatchRecords(std::size_t changes);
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
