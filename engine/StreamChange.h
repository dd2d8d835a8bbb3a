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
// Calling sequence: construct on a stream held exclusively (FileStream::OpenExclusive), Stage
// every replacement, Commit once. Commit:
//  1. reads every old range again and checks that nobody else has used the file and that its
//     name still names it;
//  2. calls the recorder, if any, with every staged range (see below);
//  3. writes first whatever grows the stream, then the rest in the order staged, and syncs;
//  4. checks again that the file is as it made it: its bytes (read back after the sync: see
//     Stream::Sync), nobody else's use, its name.
// From the first write to the end, the process's ending signals are held (ChangeInProgress).
//
// Commit returns only when the whole change is on disk and checked; every failure is thrown,
// as one of the errors of Errors.h whose fate() says what the file holds:
//  - NothingWritten: a check of step 1 failed (FileChangedError, FileMovedError, or
//    StreamReadError with the system's reason), the recorder threw (what it threw), or the
//    first write failed before any byte moved (StreamWriteError). The file is as it was.
//  - PutBack: a write, the sync (StreamWriteError) or a check of step 4 (FileChangedError,
//    FileMovedError, StreamReadError) failed after bytes moved, and the put-back restored them.
//  - MayBeDamaged: as PutBack, but something could not be put back, or is not known to be on
//    disk. The error is the first failure's; the put-back's own failures are not reported.
// Out of memory during the writes or the checks of step 4 is reported as the StreamWriteError
// or StreamReadError "Not enough memory", with the put-back's fate.
//
// The put-back's rules. It restores the old bytes and the old length only where the file still
// holds what this change wrote: a byte that holds neither the old nor the new value is another
// program's and stays, and so does a length that another program changed (bytes appended after
// the change's growth are not cut). It goes on past a range it cannot read or write, to put
// back as much as it can; the fate is then MayBeDamaged. What it put back is synced and read
// back before it counts as PutBack.
//
// The crash record. Given a recorder, Commit calls it once, after the checks of step 1 and
// before the first write (the signals already held): the record that outlives a crash is on
// disk before any byte of the file changes. Commit never removes it: whoever made it removes
// it once the change is wholly done (the checksum file's step included), or failed as
// NothingWritten or PutBack; after MayBeDamaged it stays, for the next run to complete the
// change.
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
  Bytes ReadAt(std::int64_t offset, std::size_t count);
  void RequireUnchanged();
  void RequireUnchangedBytes();
  void WriteAll(Written& written);
  bool AsWritten();
  void CheckAfterWriting(const Written& written);
  FileFate PutBack(const Written& written) noexcept;
  bool PutBackPatch(const Patch& patch, std::vector<Run>& runs);
  bool WriteRun(const Run& run);
  bool TakeBackGrowth(const std::vector<const Patch*>& touched, Bytes& taken_back);
  bool ReadsBack(const std::vector<Run>& runs, const Bytes& taken_back);

  Stream& stream_;
  std::int64_t original_size_;
  std::vector<Patch> patches_;
};

}  // namespace kestrune
