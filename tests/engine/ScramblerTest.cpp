#include "FileImages.h"
#include "Scrambler.h"

#include <gtest/gtest.h>

#include <string>

#include "Errors.h"
#include "FaultyStream.h"
#include "FileStream.h"
#include "ReferenceScrambler.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// Both markers are seven characters long, so one can replace the other without changing the file's
// length. The 7 and 1031 (1024 + 7) used below rest on this.
const std::string kProtect = "protect";
const std::string kNoprote = "noprote";

// The count must not exceed the size of the bytes, or the start iterator would lie before the
// beginning.
std::string TailText(const ByteVector& bytes, std::size_t count) {
  return std::string(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
}

class ScramblerTest : public ::testing::Test {
 protected:
  std::string Make(const ByteVector& bytes) {
    const std::string path = dir_.Path("file.bin");
    WriteFile(path, bytes);
    return path;
  }
  // The stream lives only for this call, so the tests can read or reopen the file by path straight
  // afterwards.
  void Protect(const std::string& path, ProtectKey key) {
    FileStream stream = FileStream::OpenExclusive(path);
    ProtectStream(stream, key);
  }
  void Unprotect(const std::string& path, ProtectKey key) {
    FileStream stream = FileStream::OpenExclusive(path);
    UnprotectStream(stream, key);
  }

  TempDir dir_;
};

// Fixed bytes catch a mistake that the engine and the reference might share. With key 12 the first
// output is 0 ^ (12 >> 8) = 0x00; the state becomes 12 * 52845 + 22719 = 1499 modulo 65536, and
// 1499 >> 8 gives the second byte, 0x05.
TEST_F(ScramblerTest, GoldenBytesOfZeroFileWithKey12) {
  const std::string path = Make(ByteVector(2055, 0));
  Protect(path, 12);
  const ByteVector out = ReadFile(path);
  ASSERT_EQ(out.size(), 2062u);
  EXPECT_EQ(ByteVector(out.begin(), out.begin() + 8),
            (ByteVector{0x00, 0x05, 0x19, 0x25, 0xb1, 0x1f, 0xa0, 0x18}));
  // The tail block starts at 2062 - 1031 = 1031. Its input is zeros too, so a state restarted from
  // the key would repeat 00 05 19 here; other bytes show that the state carries over from the
  // head.
  EXPECT_EQ(ByteVector(out.begin() + 1031, out.begin() + 1039),
            (ByteVector{0x09, 0xda, 0x8a, 0x1a, 0x17, 0xf9, 0x5c, 0x88}));
  EXPECT_EQ(ByteVector(out.begin() + 2047, out.begin() + 2055),
            (ByteVector{0x91, 0xd3, 0xb5, 0xc7, 0x35, 0xd9, 0x82, 0xa3}));
  EXPECT_EQ(TailText(out, 7), kProtect);
}

TEST_F(ScramblerTest, FreshFileOf2055BytesGrowsBySevenAndKeepsItsMiddle) {
  const ByteVector data = PatternBytes(2055);
  const std::string path = Make(data);
  Protect(path, 4711);
  const ByteVector out = ReadFile(path);
  ASSERT_EQ(out.size(), 2062u);
  // The head ends at 1024 and the tail starts at 1031, which leaves exactly these seven bytes
  // outside both blocks.
  for (std::size_t i = 1024; i < 1031; ++i) {
    EXPECT_EQ(out[i], data[i]) << "byte " << i;
  }
  EXPECT_EQ(TailText(out, 7), kProtect);
  ByteVector expected = data;
  ReferenceScrambler::Protect(expected, 4711);
  EXPECT_EQ(out, expected);
}

struct RoundTripCase {
  // Length of the whole file before protection, with data_ending included.
  std::size_t size;
  std::string data_ending;  // the last bytes of the user's data
  ProtectKey key;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.size << " bytes ending in \"" << c.data_ending << "\", key " << c.key;
}

class ScramblerRoundTrip : public ScramblerTest,
                           public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ScramblerRoundTrip, MatchesByteByByteReferenceAndRestoresData) {
  const RoundTripCase& c = GetParam();
  ByteVector data = PatternBytes(c.size - c.data_ending.size(), c.key);
  data = WithMarker(data, c.data_ending);
  const std::string path = Make(data);

  Protect(path, c.key);
  ByteVector expected = data;
  ReferenceScrambler::Protect(expected, c.key);
  EXPECT_EQ(ReadFile(path), expected);

  Unprotect(path, c.key);
  ReferenceScrambler::Unprotect(expected, c.key);
  const ByteVector out = ReadFile(path);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(TailText(out, 7), kNoprote);
  const std::size_t content = c.data_ending == kNoprote ? data.size() - 7 : data.size();
  EXPECT_TRUE(
      std::equal(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(content), out.begin()));
}

// 2055 is the smallest size accepted. With "noprote" it holds 2048 bytes of data, so the tail
// starts at 2055 - 1031 = 1024 and the blocks meet without a gap. The keys include both ends of
// the 16-bit range.
INSTANTIATE_TEST_SUITE_P(Sizes, ScramblerRoundTrip,
                         ::testing::Values(RoundTripCase{2055, "", 1}, RoundTripCase{2056, "", 2},
                                           RoundTripCase{2061, "", 0xFFFF},
                                           RoundTripCase{3 * 1024, "", 0},
                                           RoundTripCase{64 * 1024 + 3, "", 0x8000},
                                           RoundTripCase{2055, "noprote", 77},
                                           RoundTripCase{5000, "noprote", 78}));

// The image is 4007 bytes long and must stay so; appending a second trailer would give 4014 and
// move the tail block by seven bytes.
TEST_F(ScramblerTest, ProtectingReleasedFileKeepsLengthAndReplacesTrailer) {
  const ByteVector data = PatternBytes(4000);
  const ByteVector released = WithMarker(data, kNoprote);
  const std::string path = Make(released);
  Protect(path, 99);
  const ByteVector out = ReadFile(path);
  ASSERT_EQ(out.size(), released.size());
  EXPECT_EQ(TailText(out, 7), kProtect);
  ByteVector expected = released;
  ReferenceScrambler::Protect(expected, 99);
  EXPECT_EQ(out, expected);
  // The tail block is the 1024 bytes before the trailer: the byte before it is untouched.
  EXPECT_EQ(out[4000 - 1025], data[4000 - 1025]);
  EXPECT_NE(ByteVector(out.end() - 1031, out.end() - 7), ByteVector(data.end() - 1024, data.end()));
}

TEST_F(ScramblerTest, WrongPassThenReprotectRestoresProtectedFile) {
  const ByteVector data = PatternBytes(3000);
  const std::string path = Make(data);
  Protect(path, 1000);
  const ByteVector protected_file = ReadFile(path);

  Unprotect(path, 1001);
  const ByteVector garbled = ReadFile(path);
  EXPECT_NE(ByteVector(garbled.begin(), garbled.begin() + 1024),
            ByteVector(data.begin(), data.begin() + 1024));
  EXPECT_NE(ByteVector(garbled.end() - 1031, garbled.end() - 7),
            ByteVector(data.end() - 1024, data.end()));
  EXPECT_EQ(TailText(garbled, 7), kNoprote);

  Protect(path, 1001);
  EXPECT_EQ(ReadFile(path), protected_file);

  Unprotect(path, 1000);
  const ByteVector restored = ReadFile(path);
  EXPECT_EQ(ByteVector(restored.begin(), restored.end() - 7), data);
}

TEST_F(ScramblerTest, TouchesOnlyHeadTailAndTrailerOfLargeSparseFile) {
  constexpr std::int64_t kSize = std::int64_t{5} << 30;
  const std::string path = dir_.Path("sparse.bin");
  MakeSparseFile(path, kSize, PatternBytes(1024));
  FileStream file = FileStream::OpenExclusive(path);
  FaultyStream probe(file);
  ProtectStream(probe, 321);
  EXPECT_EQ(file.Size(), kSize + 7);
  for (const Access& access : probe.accesses()) {
    const std::int64_t end = access.offset + access.length;
    const bool in_head = end <= 1024;
    const bool in_tail = access.offset >= kSize - 1024;
    EXPECT_TRUE(in_head || in_tail)
        << (access.write ? "write" : "read") << " at " << access.offset << " of " << access.length;
  }
  UnprotectStream(file, 321);
  ByteVector head(1024);
  file.Seek(0);
  file.ReadBuffer(head.data(), head.size());
  EXPECT_EQ(head, PatternBytes(1024));
  ByteVector tail(1031);
  file.Seek(kSize - 1024);
  file.ReadBuffer(tail.data(), tail.size());
  EXPECT_EQ(WithMarker(ByteVector(1024, 0), kNoprote), tail);
}

TEST_F(ScramblerTest, LeavesPositionAfterTailBlock) {
  const std::string path = Make(PatternBytes(3000));
  FileStream stream = FileStream::OpenExclusive(path);
  FaultyStream probe(stream);
  ProtectStream(probe, 5);
  EXPECT_EQ(probe.Position(), 3000);
}

// 2054 is one byte below 1024 + 1024 + 7.
TEST_F(ScramblerTest, RefusesStreamShorterThanTwoBlocksAndTrailer) {
  const std::string path = Make(PatternBytes(2054));
  FileStream stream = FileStream::OpenExclusive(path);
  EXPECT_THROW(ProtectStream(stream, 5), std::invalid_argument);
  EXPECT_THROW(UnprotectStream(stream, 5), std::invalid_argument);
  stream.Close();  // on Windows share mode 0 keeps out even this process's own reads
  EXPECT_EQ(ReadFile(path), PatternBytes(2054));
}

struct FaultCase {
  const char* name;
  std::string data_ending;  // "" for a fresh file (the trailer is appended)
  Fault fault;
  int nth;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name << " at " << c.nth;
}

class ScramblerFaults : public ScramblerTest, public ::testing::WithParamInterface<FaultCase> {};

// Three writes (trailer, tail, head) and one sync: every one of them may fail. The error says
// that nothing was written only when no byte had moved: a first write that failed at once.
TEST_P(ScramblerFaults, FailedWriteLeavesFileAsItWas) {
  const FaultCase& c = GetParam();
  const ByteVector before = WithMarker(PatternBytes(4096), c.data_ending);
  const std::string path = Make(before);
  {
    FileStream file = FileStream::OpenExclusive(path);
    FaultyStream faulty(file, c.fault, c.nth);
    const bool none_moved = c.fault == Fault::WriteNothing && c.nth == 1;
    try {
      ProtectStream(faulty, 42);
      ADD_FAILURE() << "no failure";
    } catch (const StreamWriteError& error) {
      EXPECT_EQ(error.fate(), none_moved ? FileFate::NothingWritten : FileFate::PutBack)
          << error.what();
    }
    EXPECT_TRUE(faulty.fault_happened());
  }
  EXPECT_EQ(ReadFile(path), before);
}

// Seven cases for each ending, fourteen in all.
std::vector<FaultCase> AllProtectFaults() {
  std::vector<FaultCase> cases;
  for (const std::string& ending : {std::string(), kNoprote}) {
    for (int n = 1; n <= 3; ++n) {
      cases.push_back({"nothing", ending, Fault::WriteNothing, n});
      cases.push_back({"short", ending, Fault::ShortWrite, n});
    }
    cases.push_back({"sync", ending, Fault::SyncFails, 1});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, ScramblerFaults, ::testing::ValuesIn(AllProtectFaults()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           // The ending is part of the name because GoogleTest needs unique names
                           // within a suite.
                           return std::string(info.param.name) + "_write" +
                                  std::to_string(info.param.nth) +
                                  (info.param.data_ending.empty() ? "_fresh" : "_released");
                         });

TEST_F(ScramblerTest, FailedUnprotectWriteLeavesFileAsItWas) {
  const std::string path = Make(PatternBytes(4096));
  Protect(path, 42);
  const ByteVector before = ReadFile(path);
  for (const Fault fault : {Fault::WriteNothing, Fault::ShortWrite}) {
    // Unprotecting leaves the trailer alone, so there are two block writes. Each round starts from
    // the file the previous failure left, which works only because that file was put back.
    for (int n = 1; n <= 2; ++n) {
      FileStream file = FileStream::OpenExclusive(path);
      FaultyStream faulty(file, fault, n);
      EXPECT_THROW(UnprotectStream(faulty, 42), StreamWriteError);
      file.Close();
      EXPECT_EQ(ReadFile(path), before) << "write " << n;
    }
  }
}

}  // namespace
}  // namespace kestrune::testing
