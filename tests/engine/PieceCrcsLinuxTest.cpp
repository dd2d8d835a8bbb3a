// Where no second thread can be started: a child without root's privileges and without room
// for one more process of its user.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "CRC.h"
#include "ChildProcess.h"
#include "PieceCrcs.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

std::uint32_t ZlibCrc(const ByteVector& bytes, std::int64_t offset, std::size_t length) {
  return static_cast<std::uint32_t>(crc32(0L, bytes.data() + offset, static_cast<uInt>(length)));
}

std::uint32_t ZlibCrc(const ByteVector& bytes) {
  return ZlibCrc(bytes, 0, bytes.size());
}

// Runs `check` as nobody, who may start no thread, on a file of `size` pattern bytes that
// nobody may read and write.
int ExitCodeWithoutASecondThread(
    std::size_t size, const std::function<bool(const std::string&, const ByteVector&)>& check) {
  TempDir dir;
  const std::string path = dir.Path("data");
  const ByteVector data = PatternBytes(size, 5);
  WriteFile(path, data);
  ::chmod(path.c_str(), 0666);
  ::chmod(dir.root().c_str(), 0755);
  return ExitCodeAsNobody([&] {
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NPROC, &none) == 0 && check(path, data);
  });
}

TEST(PieceCrcHelper, ThrowsWhenItsThreadCannotBeStarted) {
  EXPECT_EQ(ExitCodeWithoutASecondThread(
                4 * 4096 + 1,
                [](const std::string& path, const ByteVector& data) {
                  NativeFile file;
                  const std::error_code error =
                      NativeFile::Open(path, OpenMode::SharedReadWrite, file);
                  const FilePieces pieces{file, static_cast<std::int64_t>(data.size()), 4096};
                  PieceCrcs crcs(pieces, 16);
                  try {
                    const PieceCrcHelper helper(crcs);
                    return false;
                  } catch (const std::system_error&) {
                  }
                  // Nothing was taken on the helper's account: this thread takes every piece.
                  const PieceBuffer buffer(4096);
                  for (std::size_t index = 0; index < pieces.Count(); ++index) {
                    if (error || crcs.TakeIfInWindow() != index || !crcs.Compute(index, buffer) ||
                        crcs.Crc(index) !=
                            ZlibCrc(data, pieces.OffsetOf(index), pieces.LengthOf(index))) {
                      return false;
                    }
                    crcs.Joined(index + 1);
                  }
                  return !crcs.TakeIfInWindow() && !crcs.Failed();
                }),
            0);
}

// On this thread alone: the same checksum, the same progress calls, and a cancel or a throwing
// callback at each of them ends it.
class FileCrcWithoutASecondThread : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FileCrcWithoutASecondThread, MatchesZlibAndStopsAtEachProgressCall) {
  EXPECT_EQ(
      ExitCodeWithoutASecondThread(
          GetParam(),
          [](const std::string& path, const ByteVector& data) {
            std::vector<std::int64_t> calls;
            std::uint32_t crc = 0;
            const auto log = [&calls](std::int64_t done, std::int64_t) {
              calls.push_back(done);
              return true;
            };
            if (ComputeFileCrc32(path, crc, log) != FileCrcStatus::Done || crc != ZlibCrc(data) ||
                calls.size() < 2 || calls.back() != static_cast<std::int64_t>(data.size())) {
              return false;
            }
            for (std::size_t stop_at = 1; stop_at <= calls.size(); ++stop_at) {
              std::size_t count = 0;
              const auto cancel = [&](std::int64_t, std::int64_t) { return ++count != stop_at; };
              const auto thrower = [&](std::int64_t, std::int64_t) {
                if (++count == stop_at) {
                  throw std::runtime_error("from the callback");
                }
                return true;
              };
              std::uint32_t untouched = 7;
              if (ComputeFileCrc32(path, untouched, cancel) != FileCrcStatus::Cancelled ||
                  count != stop_at || untouched != 7) {
                return false;
              }
              count = 0;
              if (ComputeFileCrc32(path, untouched, thrower) != FileCrcStatus::Failed ||
                  count != stop_at || untouched != 7) {
                return false;
              }
            }
            return true;
          }),
      0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCrcWithoutASecondThread,
                         ::testing::Values(0, 1, CrcBufferSize - 1, CrcBufferSize + 1,
                                           16 * CrcBufferSize + 1, (9u << 20) + 11));

}  // namespace
}  // namespace kestrune::testing
