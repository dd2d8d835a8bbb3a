// The record of one change of a file, made durable before the change's first write, so that a
// run after a crash, a power cut or a kill can tell what the change was and complete it.
//
// It holds the file's identity and path, its old and new size, the command, what is due to
// the checksum file and the check of the pass it gets, and for each region the new bytes and a
// CRC-32 of each piece of the old ones; a CRC-32 of all that ends it, so that a record cut short by
// a crash is known as such. It never holds the old bytes themselves: a protect's record holds no
// plain head or tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bytes.h"

namespace kestrune {

// Old bytes are checked in pieces that never cross a multiple of this offset in the file: a
// disk that tears a write tears it at its sectors, and each piece then holds its old or its
// new content whole.
inline constexpr std::int64_t RecordPieceSize = 512;

enum class RecordedCommand : std::uint8_t { Protect = 1, Unprotect = 2 };

// What the change's command does to the checksum file once the file is changed.
enum class ChecksumStepDue : std::uint8_t {
  Nothing = 0,
  Write = 1,   // write the changed file's checksum
  Remove = 2,  // remove Kestrune's checksum file
};

// Which file, whatever its name: a later file given the same volume and index after this one
// was removed has another birth time, where the system keeps one.
struct RecordedIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool birth_known = false;
  std::int64_t birth_seconds = 0;
  std::uint32_t birth_nanoseconds = 0;

  bool operator==(const RecordedIdentity&) const = default;
};

struct RecordedRegion {
  std::int64_t offset = 0;
  Bytes after;                          // the new bytes
  std::vector<std::uint32_t> old_crcs;  // one per piece (PiecesOf), of its old bytes

  bool operator==(const RecordedRegion&) const = default;
};

struct ChangeRecord {
  RecordedIdentity identity;
  std::string path;
  std::int64_t old_size = 0;
  std::int64_t new_size = 0;
  RecordedCommand command = RecordedCommand::Protect;
  ChecksumStepDue checksum_step = ChecksumStepDue::Nothing;
  // The check of the pass that a protect's checksum file holds on its second line
  // (PassCheck.h), so that the recovery writes the checksum file whole; none for an unprotect.
  std::optional<std::uint32_t> pass_check;
  std::vector<RecordedRegion> regions;

  bool operator==(const ChangeRecord&) const = default;
};

// One piece of a region: `length` bytes at `offset` in the file.
struct RecordPiece {
  std::int64_t offset;
  std::int64_t length;
};

// The pieces of `length` bytes at `offset`: cut at every multiple of RecordPieceSize.
std::vector<RecordPiece> PiecesOf(std::int64_t offset, std::int64_t length);

// The CRC-32 of a piece's old bytes: those of `before` (the old bytes of the region at
// `region_offset`, which end at the old end of the file) that fall in the piece.
std::uint32_t OldPieceCrc(std::int64_t region_offset, const Bytes& before,
                          const RecordPiece& piece);

// The region of a change: the new bytes and the CRC-32 of each piece of the old ones.
RecordedRegion RegionOf(std::int64_t offset, const Bytes& before, const Bytes& after);

// The record as it is stored, its own CRC-32 last.
Bytes EncodeRecord(const ChangeRecord& record);

// The record stored in `bytes`; nothing when it is cut short, torn, or not a record at all.
std::optional<ChangeRecord> DecodeRecord(const Bytes& bytes);

}  // namespace kestrune
