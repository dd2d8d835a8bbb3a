// Both programs started without some of their standard descriptors (`<&- >&- 2>&-`, as a job or
// a service may be): no file they open takes one of those numbers, so no line of theirs is
// written into a user's file or a checksum file.
#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "CliProcess.h"

namespace kestrune::testing {
namespace {

constexpr int kFiles = 8;

// "f3 é.bin", built by appending: GCC 12 at -O3 sees a false overlap in "f" + text.
std::string FileName(int i, const char* ending) {
  std::string name = "f";
  name += std::to_string(i);
  name += ending;
  return name;
}

// Which of standard input (1), output (2) and error (4) the process starts without.
class ClosedStandardDescriptors : public ::testing::TestWithParam<int> {};

std::string NameOf(const ::testing::TestParamInfo<int>& info) {
  std::string name;
  for (const auto& [bit, word] : {std::pair{1, "In"}, {2, "Out"}, {4, "Err"}}) {
    name += (info.param & bit) != 0 ? word : "";
  }
  return name + "Closed";
}

// The file and its checksum file as the window leaves them.
struct Protected {
  ByteVector bytes;
  std::string checksum_file;
};

Protected ProtectedWithChecksum(const ByteVector& data, const std::string& pass) {
  TempDir dir;
  WriteFile(dir.Path("window.bin"), data);
  RecordingWindow window;
  window.path = dir.Path("window.bin");
  window.pass = pass;
  window.crc_checking = true;
  Protect(window);
  return {ReadFile(window.path), ReadText(window.path + ".crc")};
}

// Several files, as the fault showed only when the workers' files took the numbers: each is
// either as it was, or protected with its checksum file, byte for byte as the window does it.
TEST_P(ClosedStandardDescriptors, NoLineOfTheProgramLandsInAFile) {
  const int closed = GetParam();
  TempDir dir;
  const std::string pass_file = dir.Path("pass");
  WriteText(pass_file, kPass + "\n");
  std::vector<std::string> arguments = {"protect", "--checksum", "--pass-fd", "3"};
  std::vector<ByteVector> originals;
  std::vector<Protected> expected;
  for (int i = 0; i < kFiles; ++i) {
    originals.push_back(
        PatternBytes(3000 + 517 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(40 + i)));
    expected.push_back(ProtectedWithChecksum(originals.back(), kPass));
    arguments.push_back(dir.Path(FileName(i, " \xc3\xa9.bin")));
    WriteFile(arguments.back(), originals.back());
  }
  ProcessOptions options;
  // Only async-signal-safe calls in the child, between its fork and its exec.
  options.in_child = [&pass_file, closed] {
    const int pass = ::open(pass_file.c_str(), O_RDONLY);
    ::dup2(pass, 3);
    if (pass != 3) {
      ::close(pass);
    }
    for (int fd = 0; fd < 3; ++fd) {
      if ((closed & (1 << fd)) != 0) {
        ::close(fd);
      }
    }
  };
  const ProcessResult result = RunProcess(kCli, arguments, options);
  const bool out_closed = (closed & 2) != 0;

  int done = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string& file = arguments[4 + static_cast<std::size_t>(i)];
    const ByteVector now = ReadFile(file);
    if (now == originals[static_cast<std::size_t>(i)]) {
      EXPECT_FALSE(FileExists(file + ".crc")) << file;
      continue;
    }
    ++done;
    EXPECT_EQ(now, expected[static_cast<std::size_t>(i)].bytes) << file;
    // A run that stops cancels the checksums under way, which leave no checksum file.
    if (!out_closed || FileExists(file + ".crc")) {
      ASSERT_TRUE(FileExists(file + ".crc")) << file;
      EXPECT_EQ(ReadText(file + ".crc"), expected[static_cast<std::size_t>(i)].checksum_file)
          << file;
    }
  }
  const bool err_closed = (closed & 4) != 0;
  if (out_closed) {
    // Standard output is gone: the run stops before the next file, as it does when a reader has
    // closed the pipe, and the files being changed are finished.
    EXPECT_EQ(result.exit_code, 130);
    EXPECT_GE(done, 1);
    EXPECT_EQ(result.out, "");
  } else {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(done, kFiles);
    EXPECT_EQ(CountOf(result.out, ": protected\n"), std::size_t{kFiles}) << result.out;
  }
  if (err_closed) {
    EXPECT_EQ(result.err, "");
  } else if (out_closed) {
    EXPECT_NE(result.err.find("kestrune-cli: interrupted after "), std::string::npos) << result.err;
  } else {
    EXPECT_EQ(result.err, "");
  }
  ExpectPassNowhere(result);
}

INSTANTIATE_TEST_SUITE_P(EachCombination, ClosedStandardDescriptors, ::testing::Range(1, 8),
                         NameOf);

// --pass-fd 0 with standard input closed names the descriptor: /dev/null stands in for it
// opened for writing only, so that nothing is read from it.
TEST(Cli, APassFromAClosedStandardInputIsRefused) {
  TempDir dir;
  const ByteVector data = PatternBytes(3000, 48);
  WriteFile(dir.Path("a.bin"), data);
  ProcessOptions options;
  options.in_child = [] { ::close(0); };
  const ProcessResult result =
      RunProcess(kCli, {"protect", "--pass-fd", "0", dir.Path("a.bin")}, options);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "kestrune-cli: descriptor 0 is not open for reading\n");
  EXPECT_EQ(ReadFile(dir.Path("a.bin")), data);
}

#ifdef KESTRUNE_WINDOW
std::string LinkOf(pid_t pid, int fd) {
  std::array<char, 256> target{};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t size = ::readlink(link.c_str(), target.data(), target.size() - 1);
  return size > 0 ? std::string(target.data(), static_cast<std::size_t>(size)) : std::string();
}

// Whether the process catches SIGTERM, as it does once its start-up is done.
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
    }
  }
  return false;
}

// The window's program, started without any standard descriptor, has /dev/null on each once its
// start-up is done, before Qt opens anything; SIGTERM ends it as always.
TEST(WindowProgram, StartsWithDevNullOnEachClosedStandardDescriptor) {
  std::array<std::string, 3> links;
  ProcessOptions options;
  options.environment = {"QT_QPA_PLATFORM=offscreen"};
  options.in_child = [] {
    ::close(0);
    ::close(1);
    ::close(2);
  };
  options.started = [&](pid_t pid) {
    for (int i = 0; i < 2000 && !CatchesSigterm(pid); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int fd = 0; fd < 3; ++fd) {
      links[static_cast<std::size_t>(fd)] = LinkOf(pid, fd);
    }
    ::kill(pid, SIGTERM);
  };
  const ProcessResult result = RunProcess(KESTRUNE_WINDOW, {}, options);
  for (int fd = 0; fd < 3; ++fd) {
    EXPECT_EQ(links[static_cast<std::size_t>(fd)], "/dev/null") << "descriptor " << fd;
  }
  EXPECT_EQ(result.signal, SIGTERM);
}
#endif

}  // namespace
}  // namespace kestrune::testing
