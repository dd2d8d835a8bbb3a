// A disk that fails in the middle of kestrune-cli's change: the file's line and the exit
// status say what the file holds, and the bytes on disk agree. A file that may be damaged is
// exit status 3, whatever the other files did.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileImages.h"
#include "Layout.h"
#include "MemoryStream.h"
#include "Process.h"
#include "Scrambler.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

const std::string kCli = KESTRUNE_CLI;
constexpr ProtectKey kKey = 77;

// The released file with only its head block scrambled: the first write of Protect done, the
// rest never made, and the head not put back.
ByteVector HeadScrambled(const ByteVector& released) {
  ByteVector bytes = released;
  std::copy_n(ProtectedForm(released, kKey).begin(), BlockSize, bytes.begin());
  return bytes;
}

enum class Holds { Untouched, HeadScrambled };

struct FailureCase {
  const char* name;
  const char* failing_writes;  // "N": the Nth pwrite fails; "N-": that one and every later one
  bool fsync_fails;
  int exit_code;
  const char* line_ends_with;
  Holds holds;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class FailingDisk : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingDisk, LineAndStatusSayWhatTheDiskHolds) {
  const FailureCase& c = GetParam();
  TempDir dir;
  const std::string folder = std::filesystem::canonical(dir.root()).string();
  const std::string file = folder + "/film é.avi";
  const ByteVector released = WithMarker(PatternBytes(5000, 9), ReleasedMarker);
  WriteFile(file, released);
  ProcessOptions options;
  options.input = "77\n";
  options.environment = {"LD_PRELOAD=" KESTRUNE_FAIL_WRITES, "KESTRUNE_TEST_FOLDER=" + folder,
                         std::string("KESTRUNE_TEST_FAIL_WRITE=") + c.failing_writes,
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (c.fsync_fails) {
    options.environment.push_back("KESTRUNE_TEST_FAIL_FSYNC=1");
  }
  const ProcessResult result = RunProcess(kCli, {"protect", "--pass-fd", "0", file}, options);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with(file + ": error: Stream write error: Input/output error. "))
      << result.err;
  EXPECT_TRUE(result.err.ends_with(std::string(c.line_ends_with) + "\n")) << result.err;
  EXPECT_EQ(ReadFile(file), c.holds == Holds::Untouched ? released : HeadScrambled(released));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingDisk,
    ::testing::Values(
        FailureCase{"FirstWrite", "1", false, 1, "Nothing was written to the file.",
                    Holds::Untouched},
        FailureCase{"SecondWrite", "2", false, 1, "What was written has been put back.",
                    Holds::Untouched},
        FailureCase{"SecondWriteAndThePutBack", "2-", false, 3,
                    "could not be wholly put back: the file may be damaged, restore it from your "
                    "copy.",
                    Holds::HeadScrambled},
        // The put-back is written, but nothing tells that it reached the disk.
        FailureCase{"SecondWriteAndEverySync", "2", true, 3,
                    "could not be wholly put back: the file may be damaged, restore it from your "
                    "copy.",
                    Holds::Untouched}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::testing
