// An all-or-nothing change of a stream.
#pragma once

#include <cstdint>
#include <vector>

#include "Bytes.h"
#include "ChangeRecorder.h"
#include "Errors.h"
#include "Stream.h"

namespace kestrune {

// Collects replacements whose old bytes the caller has already read, then writes them all.
//
// Commit first reads every old range again and checks that nobody else has used the file and
// that its name still names it: when anything differs it writes nothing and throws. Then it
// writes first whatever grows the stream, then the rest in the order staged, syncs, and checks
// again that the file is as it made it, its bytes (read back after the sync: see Stream::Sync)
// and its name included. From the first write to the end, the process's ending signals are
// held (ChangeInProgress).
//
// When a write, the sync or a check fails, it puts the old bytes and the old length back, but
// only where the file still holds what this change wrote: a byte that holds neither the old
// nor the new value is another program's and stays, and so does a length that another program
// changed. What it put back is synced and read back. The error thrown then
// carries the system's reason and the file's fate: NothingWritten, PutBack, or MayBeDamaged
// when anything could not be put back or is not known to be on disk.
//
// Given a recorder, Commit calls it once, after the checks before writing and before the first
// write (the signals already held), with every staged range: the record that outlives a crash
// is on disk before any byte of the file changes. What the recorder throws, Commit throws with
// nothing written. Whoever made the record removes it once the change is wholly done (the
// checksum file's step included), or failed as NothingWritten or PutBack; after MayBeDamaged
// it stays, for the next run to complete the change.
class StreamChange {
 public:
  explicit StreamChange(Stream& stream);

  // `before` holds the bytes now at `offset` that `after` will cover within the current
  // size; `after` may reach past the end, growing the stream.
  void Stage(std::int64_t offset, Bytes before, Bytes after);
  void Commit(ChangeRecorder* recorder = nullptr);

 private:
  struct Patch {
    std::int64_t offset;
    Bytes before;
    Bytes after;
  };
  // What a put-back wrote, to be read back once it is on disk.
  struct Run {
    std::int64_t offset;
    Bytes bytes;
  };
  // The patches whose writes were begun, and whether any byte moved.
  struct Written {
    std::vector<const Patch*> touched;
    bool any = false;
  };

  bool Grows(const Patch& patch) const;
  void Record(ChangeRecorder& recorder) const;
  std::vector<const Patch*> WriteOrder() const;
  void RequireUnchanged();
  void RequireUnchangedBytes();
  void WriteAll(Written& written);
  bool AsWritten();
  void CheckAfterWriting(const Written& written);
  FileFate PutBack(const Written& written) noexcept;
  bool PutBackPatch(const Patch& patch, std::vector<Run>& runs);
  bool TakeBackGrowth(const std::vector<const Patch*>& touched, Bytes& taken_back);
  bool ReadsBack(const std::vector<Run>& runs, const Bytes& taken_back);

  Stream& stream_;
  std::int64_t original_size_;
  std::vector<Patch> patches_;
};

}  // namespace kestrune
