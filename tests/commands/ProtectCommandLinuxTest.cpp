// A limit that only Linux sets on a process: the largest file it may write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "FileChanges.h"
#include "ChildProcess.h"
#include "Errors.h"
#include "ProtectFile.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// A real append that the kernel refuses (EFBIG past RLIMIT_FSIZE) while writes inside the
// file still succeed: the error is reported and the file is as it was.
TEST(ProtectFileOnLinux, AppendRefusedByTheSystemLeavesFileUnchanged) {
  TempDir dir;
  const std::string path = dir.Path("data.bin");
  const ByteVector data = PatternBytes(3000);
  WriteFile(path, data);
  EXPECT_EQ(ExitCodeOfChild([&path] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{3000, 3000};
              if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 2;
              }
              try {
                ProtectFile(path, 12, [] { return true; });
              } catch (const StreamWriteError&) {
                return 0;
              } catch (...) {
                return 3;
              }
              return 4;
            }),
            0);
  EXPECT_EQ(ReadFile(path), data);
}

}  // namespace
}  // namespace kestrune::testing
