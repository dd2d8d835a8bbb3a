// The temporary folder and sparse files over POSIX calls.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "TempDir.h"

namespace kestrune::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  root_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

namespace {

// The records of changes that a test program (and the programs it starts) keeps, in a state
// folder of its own that goes with it, never in the user's.
class OwnStateFolder {
 public:
  OwnStateFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrune-state-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      root_ = pattern;
      owner_ = ::getpid();
      ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
    }
  }
  ~OwnStateFolder() {
    std::error_code ignored;
    if (!root_.empty() && ::getpid() == owner_) {  // not a forked child's exit
      std::filesystem::remove_all(root_, ignored);
    }
  }
  OwnStateFolder(const OwnStateFolder&) = delete;
  OwnStateFolder& operator=(const OwnStateFolder&) = delete;

 private:
  std::filesystem::path root_;
  pid_t owner_ = 0;
};

const OwnStateFolder kOwnStateFolder;

}  // namespace

void MakeSparseFile(const std::string& path, std::int64_t size, const ByteVector& head) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  const bool ok = fd >= 0 && ::ftruncate(fd, size) == 0 &&
                  (head.empty() ||
                   ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()));
  if (fd >= 0) {
    ::close(fd);
  }
  if (!ok) {
    throw std::runtime_error("cannot make sparse file " + path);
  }
}

}  // namespace kestrune::testing
