// The record of a change: what it holds comes back whole, and a record cut short or torn
// anywhere is known as such.
#include <gtest/gtest.h>

#include "ChangeRecord.h"
#include "TempDir.h"

namespace kestrune {
namespace {

using testing::PatternBytes;

// A protect of a 2055-byte file: both blocks and the trailer appended past the old end.
ChangeRecord ProtectOf2055() {
  const Bytes head = PatternBytes(1024, 1);
  const Bytes tail = PatternBytes(1024, 2);
  ChangeRecord record;
  record.identity = {0xfe00, 123456789, true, 1767000000, 999999999};
  record.path = "/home/łukasz/日本/é.bin";
  record.old_size = 2055;
  record.new_size = 2062;
  record.command = RecordedCommand::Protect;
  record.checksum_step = ChecksumStepDue::Write;
  record.pass_check = 0x89abcdefu;
  record.regions = {RegionOf(0, head, PatternBytes(1024, 3)),
                    RegionOf(2055, {}, ToBytes("protect")),
                    RegionOf(1031, tail, PatternBytes(1024, 4))};
  return record;
}

TEST(ChangeRecord, ComesBackAsItWasStored) {
  const ChangeRecord record = ProtectOf2055();
  EXPECT_EQ(DecodeRecord(EncodeRecord(record)), record);
}

TEST(ChangeRecord, HoldsNoOldBytes) {
  const Bytes head = PatternBytes(1024, 7);
  ChangeRecord record = ProtectOf2055();
  record.regions = {RegionOf(0, head, PatternBytes(1024, 8))};
  const Bytes stored = EncodeRecord(record);
  const Bytes some_old(head.begin(), head.begin() + 64);
  EXPECT_EQ(std::search(stored.begin(), stored.end(), some_old.begin(), some_old.end()),
            stored.end());
}

TEST(ChangeRecord, CutShortAnywhereIsNoRecord) {
  const Bytes stored = EncodeRecord(ProtectOf2055());
  for (std::size_t length = 0; length < stored.size(); ++length) {
    EXPECT_FALSE(DecodeRecord(Bytes(stored.begin(), stored.begin() + length))) << length;
  }
}

TEST(ChangeRecord, AnyByteChangedIsNoRecord) {
  const Bytes stored = EncodeRecord(ProtectOf2055());
  for (std::size_t at = 0; at < stored.size(); ++at) {
    Bytes torn = stored;
    torn[at] ^= 0x01;
    EXPECT_FALSE(DecodeRecord(torn)) << at;
  }
}

// A disk tears writes at its 512-byte sectors: a piece never spans two.
TEST(ChangeRecord, PiecesEndAtEverySectorBoundary) {
  struct Case {
    std::int64_t offset;
    std::int64_t length;
    std::vector<RecordPiece> pieces;
  };
  const Case cases[] = {
      {0, 1024, {{0, 512}, {512, 512}}},
      {1031, 1024, {{1031, 505}, {1536, 512}, {2048, 7}}},
      {2055, 7, {{2055, 7}}},
      {509, 7, {{509, 3}, {512, 4}}},  // a trailer across a sector
      {4096, 0, {}},
  };
  for (const Case& c : cases) {
    const std::vector<RecordPiece> pieces = PiecesOf(c.offset, c.length);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.offset;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].offset, c.pieces[i].offset) << c.offset;
      EXPECT_EQ(pieces[i].length, c.pieces[i].length) << c.offset;
    }
  }
}

// Bytes past the old end have no old content: only those within it are checked.
TEST(ChangeRecord, OldCrcCoversOnlyTheOldBytesOfAPiece) {
  const Bytes before = ToBytes("abc");  // the old end is 3 bytes into the region
  const RecordedRegion grown = RegionOf(510, before, ToBytes("protect"));
  const RecordedRegion plain_start = RegionOf(510, ToBytes("ab"), ToBytes("pr"));
  ASSERT_EQ(grown.old_crcs.size(), 2u);
  EXPECT_EQ(grown.old_crcs[0], plain_start.old_crcs[0]);
  EXPECT_EQ(grown.old_crcs[1], RegionOf(512, ToBytes("c"), ToBytes("otect")).old_crcs[0]);
}

}  // namespace
}  // namespace kestrune
