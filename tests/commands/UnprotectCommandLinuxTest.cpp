// A FIFO named like the checksum file.
#include <sys/stat.h>

#include <filesystem>

#include "UnprotectCommand.h"
#include "UnprotectCommandTest.h"

namespace kestrune::testing {
namespace {

// Only a regular file counts as the checksum file: a folder or a FIFO of that name is passed
// over (a FIFO is never opened, so nothing waits on it) and left where it is.
TEST_F(UnprotectCommandTest, FolderOrFifoNamedLikeChecksumFileIsNoChecksumFile) {
  for (const bool fifo : {false, true}) {
    const ByteVector data = MakeProtected(4000, false);
    if (fifo) {
      ASSERT_EQ(::mkfifo(crc_path_.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(crc_path_);
    }
    RecordingWindow window = WindowFor("77");
    window.answers = {Answer::Yes};
    Unprotect(window);
    EXPECT_EQ(window.questions, Texts{kConfirm});
    EXPECT_EQ(window.messages, Texts{kDone});
    EXPECT_EQ(ReadFile(path_), Released(data));
    EXPECT_TRUE(std::filesystem::exists(crc_path_));
    std::filesystem::remove(crc_path_);
  }
}

}  // namespace
}  // namespace kestrune::testing
