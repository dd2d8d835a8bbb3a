// A failure while kestrune-cli prints the lines of a run of several files at once: the workers
// finish the files they are changing and start no other, and the run ends with its error.
#include "CliProcess.h"

namespace kestrune::testing {
namespace {

constexpr int kFiles = 12;

TEST(Cli, AFailureWhilePrintingEndsTheRunOnlyOnceTheChangesAreFinished) {
  TempDir dir;
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  std::vector<ByteVector> originals;
  for (int i = 0; i < kFiles; ++i) {
    originals.push_back(
        PatternBytes(5000 + 311 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(60 + i)));
    arguments.push_back(dir.Path("f" + std::to_string(i) + " \xc5\x82.bin"));
    WriteFile(arguments.back(), originals.back());
  }
  const ProcessResult result =
      Cli(arguments, kPass + "\n",
          {"LD_PRELOAD=" KESTRUNE_THROW_IN_PRINT, "KESTRUNE_TEST_THROW_AT_LINE=3",
           "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(result.signal, 0) << result.err;
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_EQ(result.err, "kestrune-cli: error: An unexpected failure ended the command.\n");
  EXPECT_EQ(CountOf(result.out, ": protected\n"), 2u) << result.out;
  // Each file as it was or wholly protected; the two whose lines were printed, protected.
  int done = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string& file = arguments[3 + static_cast<std::size_t>(i)];
    const ByteVector& original = originals[static_cast<std::size_t>(i)];
    const ByteVector now = ReadFile(file);
    if (now != original) {
      ++done;
      EXPECT_EQ(now, ProtectedByTheWindow(original, kPass)) << file;
    } else {
      EXPECT_GE(i, 2) << file;
    }
  }
  EXPECT_GE(done, 2);
  ExpectPassNowhere(result);
}

}  // namespace
}  // namespace kestrune::testing
