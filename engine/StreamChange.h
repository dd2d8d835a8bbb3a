// An all-or-nothing change of a stream.
#pragma once

#include <cstdint>
#include <vector>

#include "Bytes.h"
#include "Stream.h"

namespace kestrune {

// Collects replacements whose old bytes the caller has already read, then writes them all.
// Commit first reads every old range again and checks that nobody else has used the file:
// when anything differs it writes nothing and throws FileChangedError. Then it writes first
// whatever grows the stream, then the rest in the order staged, syncs, and checks again that
// the file is as it made it, its bytes included. When a write or the sync fails, it puts back the
// old bytes and the old length before the error goes on up, so the stream is left as it was found.
// When another program changed the file meanwhile, it puts back what it wrote around that program's
// change, which it leaves as it is.
class StreamChange {
 public:
  explicit StreamChange(Stream& stream);

  // `before` holds the bytes now at `offset` that `after` will cover within the current
  // size; `after` may reach past the end, growing the stream.
  void Stage(std::int64_t offset, Bytes before, Bytes after);
  void Commit();

 private:
  struct Patch {
    std::int64_t offset;
    Bytes before;
    Bytes after;
  };

  bool Grows(const Patch& patch) const;
  std::vector<const Patch*> WriteOrder() const;
  void RequireUnchanged();
  void WriteAll(std::vector<const Patch*>& touched);
  bool AsWritten();
  bool PutBack(const std::vector<const Patch*>& touched) noexcept;
  bool PutBackAroundAnother(const std::vector<const Patch*>& touched) noexcept;

  Stream& stream_;
  std::int64_t original_size_;
  std::vector<Patch> patches_;
};

}  // namespace kestrune
