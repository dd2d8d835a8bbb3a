#include "CRC.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Crc32Join.h"
#include "LockHolder.h"
#include "NoChecksum.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

std::uint32_t ZlibCrc(const ByteVector& bytes) {
  return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

struct CheckValue {
  std::string text;
  std::uint32_t crc;
};

// The published check values of CRC-32/ISO-HDLC, the same whichever library computes them.
const CheckValue kCheckValues[] = {
    {"", 0x00000000},
    {"a", 0xE8B7BE43},
    {"abc", 0x352441C2},
    {"123456789", 0xCBF43926},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339},
};

TEST(UpdateCrc32, GivesTheCheckValues) {
  for (const auto& [text, crc] : kCheckValues) {
    EXPECT_EQ(~UpdateCrc32(0xFFFFFFFF, text.data(), text.size()), crc) << text;
  }
}

TEST(UpdateCrc32, IsTheRawRegisterOfTheStandardCrc) {
  const std::string check = "123456789";
  EXPECT_EQ(UpdateCrc32(0x12345678, check.data(), 0), 0x12345678u);
  // One table step from a zero register over a zero byte stays zero.
  const std::uint8_t zero = 0;
  EXPECT_EQ(UpdateCrc32(0, &zero, 1), 0u);
  // One step: (crc >> 8) ^ table[(crc ^ b) & 0xFF], and table[1] of 0xEDB88320 is 0x77073096.
  const std::uint8_t one = 1;
  EXPECT_EQ(UpdateCrc32(0, &one, 1), 0x77073096u);
}

TEST(UpdateCrc32, PiecesAddUpToTheWhole) {
  const ByteVector data = PatternBytes(100000);
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t offset = 0; offset < data.size(); offset += 777) {
    crc = UpdateCrc32(crc, data.data() + offset, std::min<std::size_t>(777, data.size() - offset));
  }
  EXPECT_EQ(~crc, ZlibCrc(data));
}

TEST(Crc32Join, GivesTheChecksumOfBothPiecesInOrder) {
  const ByteVector data = PatternBytes(300000, 3);
  for (const std::size_t split : {0u, 1u, 4096u, 131071u, 131072u, 299999u, 300000u}) {
    const ByteVector first(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(split));
    const ByteVector second(data.begin() + static_cast<std::ptrdiff_t>(split), data.end());
    const Crc32Join join(static_cast<std::int64_t>(second.size()));
    EXPECT_EQ(join(ZlibCrc(first), ZlibCrc(second)), ZlibCrc(data)) << split;
  }
}

// Every progress call, with the thread it came on; answers false to call number `cancel_at`
// (counted from 1) and runs `at_first` in the first call.
class ProgressLog {
 public:
  explicit ProgressLog(std::size_t cancel_at = 0, std::function<void()> at_first = {})
      : cancel_at_(cancel_at), at_first_(std::move(at_first)) {}

  ProgressCallback Callback() {
    return [this](std::int64_t done, std::int64_t total) {
      calls_.push_back({done, total, std::this_thread::get_id()});
      if (calls_.size() == 1 && at_first_) {
        at_first_();
      }
      return calls_.size() != cancel_at_;
    };
  }

  struct Call {
    std::int64_t done;
    std::int64_t total;
    std::thread::id thread;
  };
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::size_t cancel_at_;
  std::function<void()> at_first_;
  std::vector<Call> calls_;
};

// From 0 before the first read, rising at least a step at a time, ending at the total, all on
// the calling thread.
void ExpectWholeProgress(const ProgressLog& log, std::int64_t size) {
  ASSERT_GE(log.calls().size(), 2u);
  EXPECT_EQ(log.calls().front().done, 0);
  EXPECT_EQ(log.calls().back().done, size);
  EXPECT_LE(log.calls().size(), static_cast<std::size_t>(size / CrcProgressStep) + 2);
  std::int64_t previous = 0;
  for (std::size_t i = 0; i < log.calls().size(); ++i) {
    const ProgressLog::Call& call = log.calls()[i];
    EXPECT_EQ(call.total, size);
    EXPECT_EQ(call.thread, std::this_thread::get_id());
    if (i > 0 && i + 1 < log.calls().size()) {
      EXPECT_GE(call.done - previous, CrcProgressStep) << "call " << i;
    }
    previous = call.done;
  }
}

class FileCrcMatchesZlib : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FileCrcMatchesZlib, OnSize) {
  TempDir dir;
  const ByteVector data = PatternBytes(GetParam(), 7);
  WriteFile(dir.Path("f"), data);
  std::uint32_t crc = 0xDEADBEEF;
  ASSERT_TRUE(GetFileCrc32(dir.Path("f"), crc));
  EXPECT_EQ(crc, ZlibCrc(data));

  ProgressLog log;
  std::uint32_t reported = 0xDEADBEEF;
  EXPECT_EQ(ComputeFileCrc32(dir.Path("f"), reported, log.Callback()), FileCrcStatus::Done);
  EXPECT_EQ(reported, crc);
  ExpectWholeProgress(log, static_cast<std::int64_t>(data.size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCrcMatchesZlib,
                         ::testing::Values(0, 1, 2, 3, 7, 1023, 2062, CrcBufferSize - 1,
                                           CrcBufferSize, CrcBufferSize + 1, 2 * CrcBufferSize,
                                           3 * CrcBufferSize + 5,
                                           // Around the 16 pieces read ahead of the join.
                                           16 * CrcBufferSize - 1, 16 * CrcBufferSize,
                                           16 * CrcBufferSize + 1, 17 * CrcBufferSize,
                                           33 * CrcBufferSize + 7, (5u << 20) + 11,
                                           (21u << 20) + 4097));

TEST(GetFileCrc32, GivesTheCheckValuesOfFiles) {
  TempDir dir;
  for (const auto& [text, crc] : kCheckValues) {
    WriteText(dir.Path("f"), text);
    std::uint32_t result = 0;
    ASSERT_TRUE(GetFileCrc32(dir.Path("f"), result)) << text;
    EXPECT_EQ(result, crc) << text;
  }
}

struct CancelCase {
  std::size_t size;
  std::size_t cancel_at;  // the progress call that answers false, from 1
};

std::string CancelCaseName(const ::testing::TestParamInfo<CancelCase>& info) {
  return std::to_string(info.param.size) + "BytesAtCall" + std::to_string(info.param.cancel_at);
}

class ComputeFileCrc32Cancel : public ::testing::TestWithParam<CancelCase> {};

// No call follows the one that cancelled, and the caller's variable stays as it was.
TEST_P(ComputeFileCrc32Cancel, StopsAtTheCallThatSaysSo) {
  TempDir dir;
  WriteFile(dir.Path("f"), PatternBytes(GetParam().size));
  ProgressLog log(GetParam().cancel_at);
  std::uint32_t crc = 0x0BADF00D;
  EXPECT_EQ(ComputeFileCrc32(dir.Path("f"), crc, log.Callback()), FileCrcStatus::Cancelled);
  EXPECT_EQ(crc, 0x0BADF00Du);
  EXPECT_EQ(log.calls().size(), GetParam().cancel_at);
}

INSTANTIATE_TEST_SUITE_P(Calls, ComputeFileCrc32Cancel,
                         ::testing::Values(CancelCase{(10u << 20) + 3, 1},  // at the start
                                           CancelCase{(10u << 20) + 3, 2},  // early on
                                           CancelCase{(10u << 20) + 3, 3},  // in the middle
                                           CancelCase{(10u << 20) + 3, 4},  // at the end
                                           CancelCase{100, 2},  // a small file's last call
                                           CancelCase{0, 1}),
                         CancelCaseName);

// Once the first call came, all but the pieces already read are past the new end.
TEST(ComputeFileCrc32, FailsForFileThatShrinksWhileRead) {
  TempDir dir;
  const std::string path = dir.Path("f");
  constexpr std::size_t kSize = 64u << 20;
  WriteFile(path, PatternBytes(kSize));
  ProgressLog log(0, [&path] { std::filesystem::resize_file(path, kSize / 2); });
  std::uint32_t crc = 0x0BADF00D;
  EXPECT_EQ(ComputeFileCrc32(path, crc, log.Callback()), FileCrcStatus::Failed);
  EXPECT_EQ(crc, 0x0BADF00Du);
  ASSERT_FALSE(log.calls().empty());
  EXPECT_LT(log.calls().back().done, static_cast<std::int64_t>(kSize));
}

// Counts the progress calls and does `act` at call number `at` (from 1), whose answer is its
// result: false cancels; it may throw.
ProgressCallback ActingAt(std::size_t at, std::size_t& calls, std::function<bool()> act) {
  return [at, &calls, act = std::move(act)](std::int64_t, std::int64_t) {
    return ++calls != at || act();
  };
}

class ComputeFileCrc32AtEachCall : public ::testing::TestWithParam<std::size_t> {};

// Before the first read, at each report on the way and at the end: a cancel or a throw ends it
// there, the caller's variable stays as it was, and the next run gives zlib's checksum again.
TEST_P(ComputeFileCrc32AtEachCall, CancelOrThrowStopsIt) {
  TempDir dir;
  const ByteVector data = PatternBytes(GetParam(), 9);
  WriteFile(dir.Path("f"), data);
  ProgressLog whole;
  std::uint32_t crc = 0;
  ASSERT_EQ(ComputeFileCrc32(dir.Path("f"), crc, whole.Callback()), FileCrcStatus::Done);
  ASSERT_EQ(crc, ZlibCrc(data));
  const std::size_t count = whole.calls().size();
  for (std::size_t at = 1; at <= count; ++at) {
    std::size_t calls = 0;
    std::uint32_t untouched = 0x0BADF00D;
    EXPECT_EQ(ComputeFileCrc32(dir.Path("f"), untouched, ActingAt(at, calls, [] { return false; })),
              FileCrcStatus::Cancelled)
        << at;
    EXPECT_EQ(calls, at);
    calls = 0;
    const auto thrower = []() -> bool { throw std::runtime_error("from the callback"); };
    EXPECT_EQ(ComputeFileCrc32(dir.Path("f"), untouched, ActingAt(at, calls, thrower)),
              FileCrcStatus::Failed)
        << at;
    EXPECT_EQ(calls, at);
    EXPECT_EQ(untouched, 0x0BADF00Du);
  }
  crc = 0;
  EXPECT_TRUE(GetFileCrc32(dir.Path("f"), crc));
  EXPECT_EQ(crc, ZlibCrc(data));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ComputeFileCrc32AtEachCall,
                         ::testing::Values(0, 1, CrcBufferSize + 1, 16 * CrcBufferSize + 1,
                                           (10u << 20) + 3));  // four calls: start, 4, 8 MiB, end

// Another program changes the file's size at one progress call.
struct SizeChangeCase {
  const char* name;
  std::size_t at;       // the call, from 1; the fourth is the last
  std::int64_t change;  // bytes appended (> 0) or cut from the end (< 0)
  FileCrcStatus status;
};

void PrintTo(const SizeChangeCase& change, std::ostream* out) {
  *out << change.name;
}

std::string SizeChangeName(const ::testing::TestParamInfo<SizeChangeCase>& info) {
  return info.param.name;
}

class ComputeFileCrc32SizeChange : public ::testing::TestWithParam<SizeChangeCase> {};

// Until the last piece is read, any change of size means no checksum: neither one of the part
// planned at the start nor one of the part still there. Once it is read, at the end's call, the
// checksum is that of the whole file as it was read, and the total told was its size.
TEST_P(ComputeFileCrc32SizeChange, GivesNoChecksumOfPartOfTheFile) {
  const auto [name, at, change, status] = GetParam();
  TempDir dir;
  const std::string path = dir.Path("f");
  const ByteVector data = PatternBytes((10u << 20) + 3, 4);  // four calls: start, 4, 8 MiB, end
  WriteFile(path, data);
  const std::int64_t size = static_cast<std::int64_t>(data.size());
  const auto resize = [&path, change = change, size] {
    if (change > 0) {
      std::ofstream(FsPath(path), std::ios::binary | std::ios::app)
          << std::string(static_cast<std::size_t>(change), 'x');
    } else {
      std::filesystem::resize_file(FsPath(path), static_cast<std::uintmax_t>(size + change));
    }
    return true;
  };
  std::size_t calls = 0;
  std::uint32_t crc = 0x0BADF00D;
  EXPECT_EQ(ComputeFileCrc32(path, crc, ActingAt(at, calls, resize)), status);
  EXPECT_EQ(crc, status == FileCrcStatus::Done ? ZlibCrc(data) : 0x0BADF00Du);
  EXPECT_EQ(std::filesystem::file_size(FsPath(path)), static_cast<std::uintmax_t>(size + change));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ComputeFileCrc32SizeChange,
    ::testing::Values(
        SizeChangeCase{"GrowsByOneByteBeforeTheFirstRead", 1, 1, FileCrcStatus::Failed},
        SizeChangeCase{"GrowsByAPieceOnTheWay", 2, CrcBufferSize, FileCrcStatus::Failed},
        SizeChangeCase{"GrowsAtTheLastReportOnTheWay", 3, 1, FileCrcStatus::Failed},
        SizeChangeCase{"ShrinksByOneByteBeforeTheFirstRead", 1, -1, FileCrcStatus::Failed},
        SizeChangeCase{"ShrinksToAPieceBoundary", 1, -3, FileCrcStatus::Failed},
        SizeChangeCase{"ShrinksByOneByteAtTheLastReportOnTheWay", 3, -1, FileCrcStatus::Failed},
        SizeChangeCase{"GrowsOnceAllIsRead", 4, 1, FileCrcStatus::Done},
        SizeChangeCase{"ShrinksOnceAllIsRead", 4, -1, FileCrcStatus::Done}),
    SizeChangeName);

TEST(ComputeFileCrc32, FailsWithoutThrowingWhenProgressThrows) {
  TempDir dir;
  WriteFile(dir.Path("f"), PatternBytes(10u << 20));
  std::uint32_t crc = 0x0BADF00D;
  const auto throwing = [](std::int64_t, std::int64_t) -> bool {
    throw std::runtime_error("from the callback");
  };
  EXPECT_EQ(ComputeFileCrc32(dir.Path("f"), crc, throwing), FileCrcStatus::Failed);
  EXPECT_EQ(crc, 0x0BADF00Du);
}

}  // namespace

// Each false case leaves the caller's variable as it was and reports no progress. Shared
// through NoChecksum.h with the systems' own cases.
void ExpectNoChecksum(const std::string& path, FileCrcStatus status) {
  std::uint32_t crc = 0x0BADF00D;
  EXPECT_FALSE(GetFileCrc32(path, crc)) << path;
  EXPECT_EQ(crc, 0x0BADF00Du) << path;
  ProgressLog log;
  EXPECT_EQ(ComputeFileCrc32(path, crc, log.Callback()), status) << path;
  EXPECT_EQ(crc, 0x0BADF00Du) << path;
  EXPECT_TRUE(log.calls().empty()) << path;
}

namespace {

TEST(GetFileCrc32, FalseWhileAnotherProcessHoldsTheFile) {
  TempDir dir;
  WriteFile(dir.Path("f"), PatternBytes(5000));
  {
    const LockHolder other(dir.Path("f"));
    ExpectNoChecksum(dir.Path("f"));
  }
  std::uint32_t crc = 0;
  EXPECT_TRUE(GetFileCrc32(dir.Path("f"), crc));
}

TEST(GetFileCrc32, FalseFrom2GiBOnAndTrueJustBelow) {
  TempDir dir;
  MakeSparseFile(dir.Path("2g"), std::int64_t{1} << 31);
  ExpectNoChecksum(dir.Path("2g"), FileCrcStatus::TooLarge);
  MakeSparseFile(dir.Path("4g3"), (std::int64_t{4} << 30) + 3);
  ExpectNoChecksum(dir.Path("4g3"), FileCrcStatus::TooLarge);

  const std::int64_t below = (std::int64_t{1} << 31) - 1;
  MakeSparseFile(dir.Path("below"), below);
  std::uint32_t crc = 0;
  ASSERT_TRUE(GetFileCrc32(dir.Path("below"), crc));
  const ByteVector zeros(1 << 20, 0);
  uLong expected = crc32(0L, Z_NULL, 0);
  for (std::int64_t left = below; left > 0; left -= static_cast<std::int64_t>(zeros.size())) {
    expected = crc32(expected, zeros.data(),
                     static_cast<uInt>(std::min<std::int64_t>(left, zeros.size())));
  }
  EXPECT_EQ(crc, static_cast<std::uint32_t>(expected));
}

}  // namespace
}  // namespace kestrune::testing
