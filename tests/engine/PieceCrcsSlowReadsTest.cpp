// A piece read from a slow disk, in parts with a question between them, and from the cache,
// whole. Its own program: its pread replaces the C library's, so that reading a file of the
// test's folder is as slow as a slow disk.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "FileSystem.h"
#include "PieceCrcs.h"
#include "SlowReads.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// A piece of four parts, the last one short of a whole part.
constexpr std::size_t kPieceOfParts = 3 * kPieceReadPart + 4096;
constexpr std::int64_t kSlowDisk = 1024 * 1024;  // bytes a second

struct PartsCase {
  const char* name;
  bool slow;
  std::int64_t cut;  // where another program cuts the file, or -1
  int no_at;         // the question, from 1, that says no, or 0
  bool ready;
  bool failed;
  int asked;
};

std::string PartsName(const ::testing::TestParamInfo<PartsCase>& info) {
  return info.param.name;
}

class PieceCrcsParts : public ::testing::TestWithParam<PartsCase> {};

// From a slow disk, a piece is read in parts, the reader asked between them whether to go on: a
// no leaves the piece unread without a failure, a cut within a later part fails it as a cut
// before a whole piece does. From the cache, what follows the first part is read at once.
TEST_P(PieceCrcsParts, AreAskedAboutInBetweenWhileReadsAreSlow) {
  const auto [name, slow, cut, no_at, ready, failed, asked] = GetParam();
  TempDir dir;
  const std::string path = dir.Path("pieces");
  const ByteVector bytes = PatternBytes(kPieceOfParts, 12);
  WriteFile(path, bytes);
  if (cut >= 0) {
    std::filesystem::resize_file(FsPath(path), static_cast<std::uintmax_t>(cut));
  }
  NativeFile file;
  ASSERT_FALSE(NativeFile::Open(path, OpenMode::SharedReadWrite, file));
  const FilePieces pieces{file, static_cast<std::int64_t>(kPieceOfParts), kPieceOfParts};
  PieceCrcs crcs(pieces, 16);
  const PieceBuffer buffer(kPieceOfParts);
  if (slow) {
    SlowReadsTo(std::filesystem::canonical(dir.root()).string(), kSlowDisk);
  }
  int questions = 0;
  ASSERT_EQ(crcs.TakeIfInWindow(), 0u);
  const bool computed =
      crcs.Compute(0, buffer, [&, no_at = no_at] { return ++questions != no_at; });
  EndSlowReads();
  EXPECT_EQ(computed, ready);
  EXPECT_EQ(crcs.Failed(), failed);
  EXPECT_EQ(questions, asked);
  EXPECT_EQ(crcs.ReadyUpTo(0), ready ? 1u : 0u);
  if (ready) {
    EXPECT_EQ(crcs.Crc(0), static_cast<std::uint32_t>(crc32(0L, bytes.data(), kPieceOfParts)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PieceCrcsParts,
    ::testing::Values(PartsCase{"AllReadAfterThreeYeses", true, -1, 0, true, false, 3},
                      PartsCase{"NoBeforeTheSecondPart", true, -1, 1, false, false, 1},
                      PartsCase{"NoBeforeTheLastPart", true, -1, 3, false, false, 3},
                      PartsCase{"CutWithinTheThirdPart", true, 2 * kPieceReadPart + 1, 0, false,
                                true, 2},
                      PartsCase{"FromTheCacheTheRestAtOnce", false, -1, 0, true, false, 1}),
    PartsName);

}  // namespace
}  // namespace kestrune::testing
