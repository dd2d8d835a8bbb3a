#include "CRC.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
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

// A call number, counted from 1, that stands for the end's call: the first after the start's
// with all bytes done.
constexpr std::size_t kTheEndsCall = static_cast<std::size_t>(-1);

bool IsCall(std::size_t wanted, std::size_t call, std::int64_t done, std::int64_t total) {
  return wanted == kTheEndsCall ? call > 1 && done == total : call == wanted;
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
      return !IsCall(cancel_at_, calls_.size(), done, total);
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

// The pieces read ahead of those joined, at most: no report on the way is further apart.
constexpr std::int64_t kReadAhead = 16 * static_cast<std::int64_t>(CrcBufferSize);

// From 0 before the first read, rising at least a step and at most the pieces read ahead at a
// time (told again in between while the next is read or awaited), ending at the total, all on
// the calling thread.
void ExpectWholeProgress(const ProgressLog& log, std::int64_t size) {
  ASSERT_GE(log.calls().size(), 2u);
  EXPECT_EQ(log.calls().front().done, 0);
  EXPECT_EQ(log.calls().back().done, size);
  std::int64_t previous = 0;
  for (std::size_t i = 0; i < log.calls().size(); ++i) {
    const ProgressLog::Call& call = log.calls()[i];
    EXPECT_EQ(call.total, size);
    EXPECT_EQ(call.thread, std::this_thread::get_id());
    EXPECT_LE(call.done - previous, kReadAhead) << "call " << i;
    if (call.done != previous && call.done != size) {
      EXPECT_GE(call.done - previous, CrcProgressStep) << "call " << i;
    }
    EXPECT_GE(call.done, previous) << "call " << i;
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
  return std::to_string(info.param.size) + "BytesAt" +
         (info.param.cancel_at == kTheEndsCall ? std::string("TheEndsCall")
                                               : "Call" + std::to_string(info.param.cancel_at));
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
  ASSERT_FALSE(log.calls().empty());
  const ProgressLog::Call& last = log.calls().back();
  EXPECT_TRUE(IsCall(GetParam().cancel_at, log.calls().size(), last.done, last.total))
      << log.calls().size();
}

INSTANTIATE_TEST_SUITE_P(Calls, ComputeFileCrc32Cancel,
                         ::testing::Values(CancelCase{(10u << 20) + 3, 1},  // at the start
                                           CancelCase{(10u << 20) + 3, 2},  // early on
                                           CancelCase{(10u << 20) + 3, 5},  // on the way
                                           CancelCase{(10u << 20) + 3, kTheEndsCall},
                                           CancelCase{100, kTheEndsCall},  // its second call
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

// Counts the progress calls and does `act` at call number `at` (from 1, or kTheEndsCall),
// whose answer is its result: false cancels; it may throw. `acted` tells whether it came.
ProgressCallback ActingAt(std::size_t at, std::size_t& calls, bool& acted,
                          std::function<bool()> act) {
  acted = false;
  return [at, &calls, &acted, act = std::move(act)](std::int64_t done, std::int64_t total) {
    if (!IsCall(at, ++calls, done, total)) {
      return true;
    }
    acted = true;
    return act();
  };
}

// The calls to act at: the first few one by one, then a sample of the rest up to `count`, and
// the end's call. A run asks about as many times as another, not exactly: the pieces this thread
// reads itself are asked about between their parts.
std::vector<std::size_t> SampledCalls(std::size_t count) {
  std::vector<std::size_t> calls;
  const std::size_t step = std::max<std::size_t>(1, count / 16);
  for (std::size_t at = 1; at < count; at += at < 8 ? 1 : step) {
    calls.push_back(at);
  }
  calls.push_back(kTheEndsCall);
  return calls;
}

class ComputeFileCrc32AtEachCall : public ::testing::TestWithParam<std::size_t> {};

// Before the first read, at reports on the way and at the end: a cancel or a throw ends it
// there, no call follows, the caller's variable stays as it was, and the next run gives zlib's
// checksum again. A run that asks fewer times than another ends as a whole one.
TEST_P(ComputeFileCrc32AtEachCall, CancelOrThrowStopsIt) {
  TempDir dir;
  const ByteVector data = PatternBytes(GetParam(), 9);
  WriteFile(dir.Path("f"), data);
  ProgressLog whole;
  std::uint32_t crc = 0;
  ASSERT_EQ(ComputeFileCrc32(dir.Path("f"), crc, whole.Callback()), FileCrcStatus::Done);
  ASSERT_EQ(crc, ZlibCrc(data));
  const auto thrower = []() -> bool { throw std::runtime_error("from the callback"); };
  for (const std::size_t at : SampledCalls(whole.calls().size())) {
    for (const bool throws : {false, true}) {
      std::size_t calls = 0;
      bool acted = false;
      std::uint32_t result = 0x0BADF00D;
      const FileCrcStatus status = ComputeFileCrc32(
          dir.Path("f"), result,
          ActingAt(
              at, calls, acted, throws ? std::function<bool()>(thrower) : [] { return false; }));
      if (!acted) {
        EXPECT_EQ(status, FileCrcStatus::Done) << at;
        EXPECT_EQ(result, crc) << at;
        continue;
      }
      EXPECT_EQ(status, throws ? FileCrcStatus::Failed : FileCrcStatus::Cancelled) << at;
      EXPECT_TRUE(at == kTheEndsCall || calls == at) << at << ": " << calls;
      EXPECT_EQ(result, 0x0BADF00Du) << at;
    }
  }
  crc = 0;
  EXPECT_TRUE(GetFileCrc32(dir.Path("f"), crc));
  EXPECT_EQ(crc, ZlibCrc(data));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ComputeFileCrc32AtEachCall,
                         ::testing::Values(0, 1, CrcBufferSize + 1, 16 * CrcBufferSize + 1,
                                           (10u << 20) + 3));

// Where another program changes the file's size: at the start's call, at the next, at the
// first call within the pieces read ahead of the end (which may all be read by then), or at the
// end's call.
enum class Moment { kStart, kOnTheWay, kNearTheEnd, kTheEnd };

bool IsMoment(Moment moment, std::size_t call, std::int64_t done, std::int64_t total) {
  switch (moment) {
    case Moment::kStart:
      return call == 1;
    case Moment::kOnTheWay:
      return call == 2;
    case Moment::kNearTheEnd:
      return done >= total - kReadAhead - static_cast<std::int64_t>(CrcBufferSize);
    case Moment::kTheEnd:
      return IsCall(kTheEndsCall, call, done, total);
  }
  return false;
}

struct SizeChangeCase {
  const char* name;
  Moment at;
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
  const ByteVector data = PatternBytes((10u << 20) + 3, 4);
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
  bool acted = false;
  const auto at_the_moment = [&, at = at](std::int64_t done, std::int64_t total) {
    ++calls;
    if (acted || !IsMoment(at, calls, done, total)) {
      return true;
    }
    acted = true;
    return resize();
  };
  std::uint32_t crc = 0x0BADF00D;
  EXPECT_EQ(ComputeFileCrc32(path, crc, at_the_moment), status);
  EXPECT_TRUE(acted);
  EXPECT_EQ(crc, status == FileCrcStatus::Done ? ZlibCrc(data) : 0x0BADF00Du);
  EXPECT_EQ(std::filesystem::file_size(FsPath(path)), static_cast<std::uintmax_t>(size + change));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ComputeFileCrc32SizeChange,
    ::testing::Values(
        SizeChangeCase{"GrowsByOneByteBeforeTheFirstRead", Moment::kStart, 1,
                       FileCrcStatus::Failed},
        SizeChangeCase{"GrowsByAPieceOnTheWay", Moment::kOnTheWay, CrcBufferSize,
                       FileCrcStatus::Failed},
        SizeChangeCase{"GrowsNearTheEnd", Moment::kNearTheEnd, 1, FileCrcStatus::Failed},
        SizeChangeCase{"ShrinksByOneByteBeforeTheFirstRead", Moment::kStart, -1,
                       FileCrcStatus::Failed},
        SizeChangeCase{"ShrinksToAPieceBoundary", Moment::kStart, -3, FileCrcStatus::Failed},
        SizeChangeCase{"ShrinksByOneByteNearTheEnd", Moment::kNearTheEnd, -1,
                       FileCrcStatus::Failed},
        SizeChangeCase{"GrowsOnceAllIsRead", Moment::kTheEnd, 1, FileCrcStatus::Done},
        SizeChangeCase{"ShrinksOnceAllIsRead", Moment::kTheEnd, -1, FileCrcStatus::Done}),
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

// The size limit alone: a file of 2 GiB or more is refused before anything is read; one a byte
// short of it is read, as its first piece joined shows, and that read is then cancelled rather
// than taken through 2 GiB.
TEST(GetFileCrc32, FalseFrom2GiBOnAndReadJustBelow) {
  TempDir dir;
  MakeSparseFile(dir.Path("2g"), std::int64_t{1} << 31);
  ExpectNoChecksum(dir.Path("2g"), FileCrcStatus::TooLarge);
  MakeSparseFile(dir.Path("4g3"), (std::int64_t{4} << 30) + 3);
  ExpectNoChecksum(dir.Path("4g3"), FileCrcStatus::TooLarge);

  const std::int64_t below = (std::int64_t{1} << 31) - 1;
  MakeSparseFile(dir.Path("below"), below);
  std::uint32_t crc = 0x0BADF00D;
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;  // done, total
  const auto cancel_once_read = [&reports](std::int64_t done, std::int64_t total) {
    reports.emplace_back(done, total);
    return done == 0;
  };
  EXPECT_EQ(ComputeFileCrc32(dir.Path("below"), crc, cancel_once_read), FileCrcStatus::Cancelled);
  EXPECT_EQ(crc, 0x0BADF00Du);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), std::make_pair(std::int64_t{0}, below));
  EXPECT_GE(reports.back().first, CrcProgressStep);
  EXPECT_EQ(reports.back().second, below);
}

}  // namespace
}  // namespace kestrune::testing
