#include "Scrambler.h"

#include <stdexcept>

#include "KeyStream.h"

namespace kestrune {
namespace {

Bytes ReadAt(Stream& stream, std::int64_t offset, std::int64_t count) {
  Bytes bytes(static_cast<std::size_t>(count));
  stream.Seek(offset);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

void RequireMinimumSize(Stream& stream) {
  if (stream.Size() < MinFileSize) {
    throw std::invalid_argument("the file is shorter than the two blocks and the trailer");
  }
}

// Reads the block at `offset`, transforms a copy and stages the change.
void StageBlock(StreamChange& change, Stream& stream, std::int64_t offset, std::uint16_t& state,
                Direction direction) {
  Bytes before = ReadAt(stream, offset, BlockSize);
  Bytes after = before;
  TransformBlock(after, state, direction);
  change.Stage(offset, std::move(before), std::move(after));
}

}  // namespace

Bytes ReadTrailer(Stream& stream) {
  return ReadAt(stream, stream.Size() - MarkerSize, MarkerSize);
}

namespace {

StreamChange PlanProtect(Stream& stream, ProtectKey key) {
  RequireMinimumSize(stream);
  StreamChange change(stream);
  std::uint16_t state = key;
  StageBlock(change, stream, 0, state, Direction::Scramble);

  Bytes old_trailer = ReadTrailer(stream);
  const bool released = Equals(old_trailer, ReleasedMarker);
  // In a file of S bytes a released trailer is overwritten at S - MarkerSize and the length stays;
  // otherwise the marker goes at S, where no old bytes exist, so Stage is given none.
  const std::int64_t marker_offset = stream.Size() - (released ? MarkerSize : 0);
  change.Stage(marker_offset, released ? std::move(old_trailer) : Bytes{},
               ToBytes(ProtectedMarker));

  // The tail block ends where the trailer begins.
  StageBlock(change, stream, marker_offset - BlockSize, state, Direction::Scramble);
  return change;
}

StreamChange PlanUnprotect(Stream& stream, ProtectKey key) {
  RequireMinimumSize(stream);
  StreamChange change(stream);
  std::uint16_t state = key;
  StageBlock(change, stream, 0, state, Direction::Unscramble);
  StageBlock(change, stream, stream.Size() - MarkerSize - BlockSize, state, Direction::Unscramble);
  // Staged over the trailer the caller found, not one read now: Commit's check then notices
  // another program that rewrote it since.
  change.Stage(stream.Size() - MarkerSize, ToBytes(ProtectedMarker), ToBytes(ReleasedMarker));
  return change;
}

}  // namespace

void ProtectStream(Stream& stream, ProtectKey key, ChangeRecorder* recorder) {
  PlanProtect(stream, key).Commit(recorder);
  stream.Seek(stream.Size() - MarkerSize);
}

void UnprotectStream(Stream& stream, ProtectKey key, ChangeRecorder* recorder) {
  PlanUnprotect(stream, key).Commit(recorder);
}

}  // namespace kestrune
