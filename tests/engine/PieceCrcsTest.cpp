// The pieces a file is cut into and the checksum of each, driven piece by piece over real
// files: by this thread alone and with the helper thread, within the window, over a file that
// ends before its plan does, and with the helper stopped while it waits.
#include "PieceCrcs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "CRC.h"
#include "Crc32Join.h"
#include "FileSystem.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// The smallest piece the reads allow, so that small files make many pieces.
constexpr std::size_t kPiece = 4096;
// The window the checksum itself uses.
constexpr std::size_t kWindow = 16;

std::uint32_t ZlibCrc(const ByteVector& bytes, std::int64_t offset, std::size_t length) {
  return static_cast<std::uint32_t>(crc32(0L, bytes.data() + offset, static_cast<uInt>(length)));
}

NativeFile OpenAsTheChecksumDoes(const std::string& path) {
  NativeFile file;
  if (const std::error_code error = NativeFile::Open(path, OpenMode::SharedReadWrite, file)) {
    throw std::system_error(error, path);
  }
  return file;
}

// A real file of pattern bytes, open as the checksum opens it, and the pieces planned for it.
class PlannedFile {
 public:
  explicit PlannedFile(std::size_t size, std::size_t piece_size = kPiece)
      : bytes_(PatternBytes(size, 11)),
        file_((WriteFile(path_, bytes_), OpenAsTheChecksumDoes(path_))),
        pieces_{file_, static_cast<std::int64_t>(size), piece_size} {}

  const FilePieces& pieces() const { return pieces_; }
  std::uint32_t CrcOf(std::size_t index) const {
    return ZlibCrc(bytes_, pieces_.OffsetOf(index), pieces_.LengthOf(index));
  }
  std::uint32_t WholeCrc() const { return ZlibCrc(bytes_, 0, bytes_.size()); }
  // Another program cuts the file; the plan keeps the size it was made for.
  void CutTo(std::int64_t size) const { std::filesystem::resize_file(FsPath(path_), size); }

 private:
  TempDir dir_;
  const std::string path_ = dir_.Path("pieces");
  const ByteVector bytes_;
  const NativeFile file_;
  const FilePieces pieces_;
};

// What the checksum does with the pieces: this thread takes those within the window that no
// one has taken, waits for the next in order otherwise, and moves the window along those
// ready in order. The pieces ready in order when it ends.
std::size_t TakeAndJoinToEnd(PieceCrcs& crcs) {
  const PieceBuffer buffer(crcs.pieces().piece_size);
  const std::size_t count = crcs.pieces().Count();
  std::size_t ready = 0;
  while (ready < count && !crcs.Failed()) {
    if (const auto index = crcs.TakeIfInWindow()) {
      crcs.Compute(*index, buffer);
    } else {
      crcs.WaitFor(ready);
    }
    ready = crcs.ReadyUpTo(ready);
    crcs.Joined(ready);
  }
  return ready;
}

std::uint32_t JoinedCrc(const PieceCrcs& crcs) {
  const FilePieces& pieces = crcs.pieces();
  std::uint32_t crc = 0;
  for (std::size_t index = 0; index < pieces.Count(); ++index) {
    crc = Crc32Join(static_cast<std::int64_t>(pieces.LengthOf(index)))(crc, crcs.Crc(index));
  }
  return crc;
}

struct PlanCase {
  std::int64_t size;
  std::size_t piece_size;
  std::size_t count;
  std::size_t last_length;
};

class FilePiecesPlan : public ::testing::TestWithParam<PlanCase> {};

// The pieces follow each other from offset 0, all of the piece size but the last, and cover
// exactly the file.
TEST_P(FilePiecesPlan, CoversTheFileEndToEnd) {
  const auto [size, piece_size, count, last_length] = GetParam();
  const NativeFile none;
  const FilePieces pieces{none, size, piece_size};
  ASSERT_EQ(pieces.Count(), count);
  std::int64_t end = 0;
  for (std::size_t index = 0; index < count; ++index) {
    EXPECT_EQ(pieces.OffsetOf(index), end) << index;
    EXPECT_EQ(pieces.LengthOf(index), index + 1 == count ? last_length : piece_size) << index;
    end += static_cast<std::int64_t>(pieces.LengthOf(index));
  }
  EXPECT_EQ(end, size);
}

constexpr std::int64_t kBig = CrcBufferSize;

INSTANTIATE_TEST_SUITE_P(
    Sizes, FilePiecesPlan,
    ::testing::Values(PlanCase{0, kPiece, 0, 0}, PlanCase{1, kPiece, 1, 1},
                      PlanCase{kPiece - 1, kPiece, 1, kPiece - 1},
                      PlanCase{kPiece, kPiece, 1, kPiece}, PlanCase{kPiece + 1, kPiece, 2, 1},
                      PlanCase{5 * kPiece + 7, kPiece, 6, 7},
                      PlanCase{16 * kPiece, kPiece, 16, kPiece},
                      PlanCase{16 * kPiece + 1, kPiece, 17, 1},
                      PlanCase{kBig - 1, kBig, 1, kBig - 1}, PlanCase{kBig + 1, kBig, 2, 1},
                      PlanCase{17 * kBig, kBig, 17, kBig},
                      // The largest file that still gets a checksum.
                      PlanCase{CrcMaxFileSize - 1, kBig, CrcMaxFileSize / kBig, kBig - 1}));

// Sizes around one piece and around the window, and whether the helper thread shares the work.
class PieceCrcsOfFile : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(PieceCrcsOfFile, EachPieceAndTheJoinedWholeMatchZlib) {
  const auto [size, with_helper] = GetParam();
  const PlannedFile planned(size);
  PieceCrcs crcs(planned.pieces(), kWindow);
  {
    std::optional<PieceCrcHelper> helper;
    if (with_helper) {
      helper.emplace(crcs);
    }
    EXPECT_EQ(TakeAndJoinToEnd(crcs), planned.pieces().Count());
  }
  EXPECT_FALSE(crcs.Failed());
  EXPECT_FALSE(crcs.TakeIfInWindow());
  for (std::size_t index = 0; index < planned.pieces().Count(); ++index) {
    EXPECT_EQ(crcs.Crc(index), planned.CrcOf(index)) << "piece " << index;
  }
  EXPECT_EQ(JoinedCrc(crcs), planned.WholeCrc());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PieceCrcsOfFile,
                         ::testing::Combine(::testing::Values(0, 1, kPiece - 1, kPiece, kPiece + 1,
                                                              3 * kPiece + 5, kWindow* kPiece - 1,
                                                              kWindow* kPiece, kWindow* kPiece + 1,
                                                              3 * kWindow * kPiece + 77),
                                            ::testing::Bool()));

TEST(PieceCrcs, MatchZlibForPiecesOfTheChecksumsOwnSize) {
  const PlannedFile planned(kWindow * CrcBufferSize + CrcBufferSize / 2 + 3, CrcBufferSize);
  PieceCrcs crcs(planned.pieces(), kWindow);
  {
    const PieceCrcHelper helper(crcs);
    EXPECT_EQ(TakeAndJoinToEnd(crcs), kWindow + 1);
  }
  EXPECT_EQ(JoinedCrc(crcs), planned.WholeCrc());
}

struct WindowCase {
  std::size_t count;
  std::size_t window;
};

class PieceCrcsWindow : public ::testing::TestWithParam<WindowCase> {};

// The helper alone takes pieces up to the window's end and waits there until the window moves:
// reading never runs further ahead of what is joined.
TEST_P(PieceCrcsWindow, HelperTakesNoPieceBeyondIt) {
  const auto [count, window] = GetParam();
  const PlannedFile planned(count * kPiece - 100);
  PieceCrcs crcs(planned.pieces(), window);
  {
    const PieceCrcHelper helper(crcs);
    for (std::size_t joined = 0;; ++joined) {
      const std::size_t end = std::min(count, joined + window);
      crcs.WaitFor(end - 1);
      ASSERT_EQ(crcs.ReadyUpTo(joined), end) << "joined " << joined;
      ASSERT_FALSE(crcs.TakeIfInWindow()) << "joined " << joined;
      if (end == count) {
        break;
      }
      crcs.Joined(joined + 1);
    }
  }
  for (std::size_t index = 0; index < count; ++index) {
    EXPECT_EQ(crcs.Crc(index), planned.CrcOf(index)) << "piece " << index;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, PieceCrcsWindow,
                         ::testing::Values(WindowCase{1, kWindow}, WindowCase{3, kWindow},
                                           WindowCase{kWindow, kWindow},
                                           WindowCase{kWindow + 1, kWindow},
                                           WindowCase{3 * kWindow + 2, kWindow}, WindowCase{5, 1},
                                           WindowCase{7, 2}));

// A cancel: the helper waits at a full window, is stopped and waited for, and nothing more is
// read or taken; this thread, waiting for a piece, no longer waits either.
TEST(PieceCrcs, HelperWaitingAtAFullWindowEndsWhenStopped) {
  const PlannedFile planned(10 * kPiece);
  PieceCrcs crcs(planned.pieces(), 2);
  {
    const PieceCrcHelper helper(crcs);
    crcs.WaitFor(1);
  }
  EXPECT_EQ(crcs.ReadyUpTo(0), 2u);
  crcs.Joined(2);  // room in the window, but nothing is taken once stopped
  EXPECT_FALSE(crcs.TakeIfInWindow());
  crcs.WaitFor(5);
  EXPECT_FALSE(crcs.Failed());
  EXPECT_EQ(crcs.Crc(0), planned.CrcOf(0));
  EXPECT_EQ(crcs.Crc(1), planned.CrcOf(1));
}

// While another's piece is awaited, the waiter is asked now and then; its no ends the wait.
TEST(PieceCrcs, WaitForAPieceOfAnotherEndsAtTheQuestionsNo) {
  const PlannedFile planned(2 * kPiece);
  PieceCrcs crcs(planned.pieces(), kWindow);
  ASSERT_EQ(crcs.TakeIfInWindow(), 0u);  // taken as the helper takes it, never read
  int questions = 0;
  EXPECT_FALSE(crcs.WaitFor(
      0, [&] { return ++questions != 3; }, std::chrono::milliseconds(1)));
  EXPECT_EQ(questions, 3);
  EXPECT_FALSE(crcs.Failed());
}

struct ShortReadCase {
  std::size_t planned;
  std::int64_t cut;
};

std::string ShortReadName(const ::testing::TestParamInfo<ShortReadCase>& info) {
  return "Planned" + std::to_string(info.param.planned) + "CutTo" + std::to_string(info.param.cut);
}

class PieceCrcsShortRead : public ::testing::TestWithParam<ShortReadCase> {};

// The file ends before the planned end: the pieces before the cut are as zlib has them, the
// piece that reaches past it fails, and from then on nothing is taken and no one waits.
TEST_P(PieceCrcsShortRead, FailsAtThePieceThatReachesPastTheEnd) {
  const auto [size, cut] = GetParam();
  const PlannedFile planned(size);
  planned.CutTo(cut);
  const std::size_t first_short = static_cast<std::size_t>(cut) / kPiece;
  PieceCrcs crcs(planned.pieces(), kWindow);
  const PieceBuffer buffer(kPiece);
  for (std::size_t index = 0; index < first_short; ++index) {
    ASSERT_EQ(crcs.TakeIfInWindow(), index);
    ASSERT_TRUE(crcs.Compute(index, buffer)) << index;
    EXPECT_EQ(crcs.Crc(index), planned.CrcOf(index)) << index;
    EXPECT_FALSE(crcs.Failed());
    crcs.Joined(index + 1);
  }
  ASSERT_EQ(crcs.TakeIfInWindow(), first_short);
  EXPECT_FALSE(crcs.Compute(first_short, buffer));
  EXPECT_TRUE(crcs.Failed());
  EXPECT_EQ(crcs.ReadyUpTo(0), first_short);
  EXPECT_FALSE(crcs.TakeIfInWindow());
  crcs.WaitFor(first_short);
}

// The same with the helper sharing the work: it fails wherever the short piece falls, and what
// is ready in order stays before the cut.
TEST_P(PieceCrcsShortRead, FailsWithTheHelperToo) {
  const auto [size, cut] = GetParam();
  const PlannedFile planned(size);
  planned.CutTo(cut);
  PieceCrcs crcs(planned.pieces(), kWindow);
  std::size_t ready = 0;
  {
    const PieceCrcHelper helper(crcs);
    ready = TakeAndJoinToEnd(crcs);
  }
  EXPECT_TRUE(crcs.Failed());
  EXPECT_LE(ready, static_cast<std::size_t>(cut) / kPiece);
  for (std::size_t index = 0; index < ready; ++index) {
    EXPECT_EQ(crcs.Crc(index), planned.CrcOf(index)) << index;
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, PieceCrcsShortRead,
                         ::testing::Values(ShortReadCase{kPiece, 0},
                                           ShortReadCase{kPiece + 1, kPiece},
                                           ShortReadCase{2 * kPiece, 2 * kPiece - 1},
                                           ShortReadCase{3 * kPiece, 2 * kPiece + 1},
                                           ShortReadCase{5 * kPiece + 7, 5 * kPiece + 6},
                                           ShortReadCase{40 * kPiece, 20 * kPiece + 5}),
                         ShortReadName);

}  // namespace
}  // namespace kestrune::testing
