/*
 * Turns the record of a file change into bytes and back. RegionOf builds a region from the new
 * bytes and a checksum of each old piece they cover; EncodeRecord writes the fields in a fixed
 * order and DecodeRecord reads them in the same one, so a change to either needs its match in the
 * other. Decoding gives a whole record or nothing.
 */
#include "ChangeRecord.h"

#include <algorithm>
#include <limits>

#include "CRC.h"

namespace kestrune {
namespace {

constexpr std::string_view kMagic = "KESTRUNE-CHANGE-1";
// No region of a change is larger than a block: a record claiming more is no record.
constexpr std::uint64_t kMostBytes = 1 << 20;

// UpdateCrc32 steps the raw register, so the conditioning is done here: all ones in, inverted out.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t length) {
  return ~UpdateCrc32(0xFFFFFFFFu, data, length);
}

class Writer {
 public:
  // Low byte first, whatever the machine's own order: Put(0x0102, 4) appends 02 01 00 00.
  void Put(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }
  void PutBytes(const std::uint8_t* data, std::size_t length) {
    Put(length, 4);
    bytes_.insert(bytes_.end(), data, data + length);
  }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

// Reads what Writer wrote; once anything is missing, every later read fails too.
class Reader {
 public:
  explicit Reader(const Bytes& bytes, std::size_t end) : bytes_(bytes), end_(end) {}

  bool Get(std::uint64_t& value, int size) {
    // at_ never passes end_, so the subtraction cannot wrap.
    if (!ok_ || end_ - at_ < static_cast<std::size_t>(size)) {
      return ok_ = false;
    }
    value = 0;
    for (int i = 0; i < size; ++i) {
      value |= std::uint64_t{bytes_[at_++]} << (8 * i);
    }
    return true;
  }
  // A failed read sets the value to 0, so only the answer tells it from a stored 0.
  template <typename T>
  bool GetAs(T& value, int size) {
    std::uint64_t raw = 0;
    const bool got = Get(raw, size);
    value = static_cast<T>(raw);
    return got;
  }
  bool GetBytes(Bytes& out) {
    std::uint64_t length = 0;
    // Both limits are checked before the copy, so a wrong length can neither read past the end nor
    // ask for more than 1 MiB.
    if (!Get(length, 4) || length > kMostBytes || end_ - at_ < length) {
      return ok_ = false;
    }
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return true;
  }
  bool AtEnd() const { return ok_ && at_ == end_; }

 private:
  const Bytes& bytes_;
  std::size_t end_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void PutIdentity(Writer& out, const RecordedIdentity& id) {
  out.Put(id.volume, 8);
  out.Put(id.index, 8);
  out.Put(id.birth_known ? 1 : 0, 1);
  out.Put(static_cast<std::uint64_t>(id.birth_seconds), 8);
  out.Put(id.birth_nanoseconds, 4);
}

bool GetIdentity(Reader& in, RecordedIdentity& id) {
  std::uint64_t known = 0;
  const bool got = in.Get(id.volume, 8) && in.Get(id.index, 8) && in.Get(known, 1) &&
                   in.GetAs(id.birth_seconds, 8) && in.GetAs(id.birth_nanoseconds, 4);
  id.birth_known = known == 1;
  return got && known <= 1;
}

bool GetRegion(Reader& in, RecordedRegion& region) {
  std::uint64_t pieces = 0;
  // The stored count must equal the one worked out from the offset and the new bytes, which are
  // therefore read first.
  if (!in.GetAs(region.offset, 8) || !in.GetBytes(region.after) || !in.Get(pieces, 4) ||
      pieces != PiecesOf(region.offset, static_cast<std::int64_t>(region.after.size())).size()) {
    return false;
  }
  region.old_crcs.resize(pieces);
  return std::all_of(region.old_crcs.begin(), region.old_crcs.end(),
                     [&](std::uint32_t& crc) { return in.GetAs(crc, 4); });
}

// GetAs casts any byte into the enums, so their ranges are checked here: commands are 1 and 2,
// checksum steps 0 to 2.
bool KnownSteps(const ChangeRecord& record) {
  const auto command = static_cast<std::uint8_t>(record.command);
  const auto step = static_cast<std::uint8_t>(record.checksum_step);
  return command >= 1 && command <= 2 && step <= 2;
}

}  // namespace

// Cuts at multiples of RecordPieceSize in the file, not counted from `offset`, so the first and
// last pieces may be short. Were the piece size 4096, offset 1000 and length 5000 would give
// {1000, 3096} and {4096, 1904}. A length of 0 gives no pieces.
std::vector<RecordPiece> PiecesOf(std::int64_t offset, std::int64_t length) {
  std::vector<RecordPiece> pieces;
  for (std::int64_t at = offset, end = offset + length; at < end;) {
    const std::int64_t next = std::min(end, (at / RecordPieceSize + 1) * RecordPieceSize);
    pieces.push_back({at, next - at});
    at = next;
  }
  return pieces;
}

// Piece offsets count from the file's start, `before` from region_offset. The piece is clipped to
// the old bytes, which may be fewer than the new: with a region at 100, 10 old bytes and the piece
// {100, 16}, bytes 0 to 9 are summed.
std::uint32_t OldPieceCrc(std::int64_t region_offset, const Bytes& before,
                          const RecordPiece& piece) {
  const std::int64_t begin = std::max(piece.offset, region_offset) - region_offset;
  const std::int64_t end = std::min(piece.offset + piece.length - region_offset,
                                    static_cast<std::int64_t>(before.size()));
  if (end <= begin) {
    // Nothing old lay under this piece: the checksum of no bytes, 0, stands for that.
    return Crc32(nullptr, 0);
  }
  return Crc32(before.data() + begin, static_cast<std::size_t>(end - begin));
}

RecordedRegion RegionOf(std::int64_t offset, const Bytes& before, const Bytes& after) {
  RecordedRegion region{offset, after, {}};
  // Cut by the new length, not the old, because GetRegion has only `after` to work the count out
  // from.
  for (const RecordPiece& piece : PiecesOf(offset, static_cast<std::int64_t>(after.size()))) {
    region.old_crcs.push_back(OldPieceCrc(offset, before, piece));
  }
  return region;
}

Bytes EncodeRecord(const ChangeRecord& record) {
  Writer out;
  out.bytes().assign(kMagic.begin(), kMagic.end());
  PutIdentity(out, record.identity);
  out.PutBytes(reinterpret_cast<const std::uint8_t*>(record.path.data()), record.path.size());
  out.Put(static_cast<std::uint64_t>(record.old_size), 8);
  out.Put(static_cast<std::uint64_t>(record.new_size), 8);
  out.Put(static_cast<std::uint8_t>(record.command), 1);
  out.Put(static_cast<std::uint8_t>(record.checksum_step), 1);
  out.Put(record.pass_check ? 1 : 0, 1);
  // Written as 0 when there is no check, so that the fields after it keep their place; the flag
  // before it tells the two apart.
  out.Put(record.pass_check.value_or(0), 4);
  out.Put(record.regions.size(), 4);
  for (const RecordedRegion& region : record.regions) {
    out.Put(static_cast<std::uint64_t>(region.offset), 8);
    out.PutBytes(region.after.data(), region.after.size());
    out.Put(region.old_crcs.size(), 4);
    for (const std::uint32_t crc : region.old_crcs) {
      out.Put(crc, 4);
    }
  }
  // Covers everything before it, the magic included, so it must be put last.
  out.Put(Crc32(out.bytes().data(), out.bytes().size()), 4);
  return std::move(out.bytes());
}

std::optional<ChangeRecord> DecodeRecord(const Bytes& bytes) {
  // The size comes first: the comparison reads the whole magic, and `body` below would wrap with
  // fewer than four bytes.
  if (bytes.size() < kMagic.size() + 4 ||
      !std::equal(kMagic.begin(), kMagic.end(), bytes.begin(),
                  [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; })) {
    return std::nullopt;
  }
  const std::size_t body = bytes.size() - 4;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) {
    stored |= std::uint32_t{bytes[body + static_cast<std::size_t>(i)]} << (8 * i);
  }
  // A torn or damaged record ends here, before a field of it is used.
  if (stored != Crc32(bytes.data(), body)) {
    return std::nullopt;
  }
  Reader in(bytes, body);
  std::uint64_t skipped = 0;
  // Already compared above; the reader only has to step over it.
  for (std::size_t i = 0; i < kMagic.size(); ++i) {
    in.Get(skipped, 1);
  }
  ChangeRecord record;
  Bytes path;
  std::uint64_t regions = 0;
  std::uint64_t has_pass_check = 0;
  std::uint32_t pass_check = 0;
  // Each read moves the reader on, so the order is the layout. The limit of 16 regions is checked
  // before the resize below uses the count.
  if (!GetIdentity(in, record.identity) || !in.GetBytes(path) || !in.GetAs(record.old_size, 8) ||
      !in.GetAs(record.new_size, 8) || !in.GetAs(record.command, 1) ||
      !in.GetAs(record.checksum_step, 1) || !in.Get(has_pass_check, 1) ||
      !in.GetAs(pass_check, 4) || !in.Get(regions, 4) || regions > 16 || has_pass_check > 1 ||
      !KnownSteps(record)) {
    return std::nullopt;
  }
  if (has_pass_check == 1) {
    record.pass_check = pass_check;
  }
  record.path.assign(path.begin(), path.end());
  record.regions.resize(regions);
  for (RecordedRegion& region : record.regions) {
    if (!GetRegion(in, region)) {
      return std::nullopt;
    }
  }
  // Bytes left over after the last region refuse the record just as missing ones do.
  if (!in.AtEnd() || record.old_size < 0 || record.new_size < 0) {
    return std::nullopt;
  }
  return record;
}

}  // namespace kestrune
