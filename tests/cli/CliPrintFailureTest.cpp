// A failure while kestrune-cli prints the lines of a run of several files at once: the line is
// lost as when standard output is gone, and the run stops the same way: the workers finish the
// files they are changing and start no other, and the lines of the files done are printed.
#include "CliProcess.h"

namespace kestrune::testing {
namespace {

constexpr int kFiles = 120;  // more than the workers and the files they may run ahead

TEST(Cli, ALineThatCannotBePrintedStopsTheRunOnceTheChangesAreFinished) {
  TempDir dir;
  std::vector<std::string> arguments = {"protect", "--pass-fd", "0"};
  std::vector<ByteVector> originals;
  for (int i = 0; i < kFiles; ++i) {
    originals.push_back(
        PatternBytes(5000 + 311 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(60 + i)));
    std::string name = "f";  // appended: GCC 12 at -O3 sees a false overlap in "f" + text
    name += std::to_string(i);
    name += " \xc5\x82.bin";
    arguments.push_back(dir.Path(name));
    WriteFile(arguments.back(), originals.back());
  }
  const ProcessResult result =
      Cli(arguments, kPass + "\n",
          {"LD_PRELOAD=" KESTRUNE_THROW_IN_PRINT, "KESTRUNE_TEST_THROW_AT_LINE=3",
           "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(result.signal, 0) << result.err;
  EXPECT_EQ(result.exit_code, 130) << result.err;
  // Each file wholly protected, with its line but for the third, whose line was lost; or as it
  // was, without a line or stopped before its change began.
  int done = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string& file = arguments[3 + static_cast<std::size_t>(i)];
    const ByteVector& original = originals[static_cast<std::size_t>(i)];
    const ByteVector now = ReadFile(file);
    if (now == original) {
      EXPECT_GE(i, 3) << file;
      EXPECT_EQ(CountOf(result.out, file + ": protected\n"), 0u) << file;
      continue;
    }
    ++done;
    EXPECT_EQ(now, ProtectedByTheWindow(original, kPass)) << file;
    EXPECT_EQ(CountOf(result.out, file + ": protected\n"), i == 2 ? 0u : 1u) << file;
  }
  EXPECT_GE(done, 3);
  EXPECT_EQ(CountOf(result.out, ": protected\n"), static_cast<std::size_t>(done - 1)) << result.out;
  EXPECT_EQ(result.err, "kestrune-cli: interrupted after " + std::to_string(done) + " of " +
                            std::to_string(kFiles) + " files done\n");
  ExpectPassNowhere(result);
}

}  // namespace
}  // namespace kestrune::testing
