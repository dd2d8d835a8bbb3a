// A file system of its own (ext4) on a loop device, for tests that change the device's bytes
// underneath the file system and its cache: a device that lost a write it acknowledged.
#pragma once

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace kestrune::testing {

// A file system of its own, on a loop device over an image file in a temporary folder, mounted
// with "loop" and `options` (",data=journal"); Mounted() is false when that cannot be done
// (not root, no mkfs.ext4, no loop device).
class LoopMount {
 public:
  LoopMount(const TempDir& dir, const std::string& options)
      : image_(dir.Path("image")), mount_point_(dir.Path("mnt")) {
    std::filesystem::create_directory(mount_point_);
    const std::string quiet = " >/dev/null 2>&1";
    mounted_ =
        ::geteuid() == 0 && std::system(("truncate -s 32M " + image_ + quiet).c_str()) == 0 &&
        std::system(("mkfs.ext4 -q -F " + image_ + quiet).c_str()) == 0 &&
        std::system(
            ("mount -o loop" + options + " " + image_ + " " + mount_point_ + quiet).c_str()) == 0;
  }
  ~LoopMount() {
    if (mounted_) {
      ::umount2(mount_point_.c_str(), MNT_DETACH);  // the loop device goes with it
    }
  }
  LoopMount(const LoopMount&) = delete;
  LoopMount& operator=(const LoopMount&) = delete;

  bool Mounted() const { return mounted_; }
  // Whether the file system could be mounted again for reading only.
  bool RemountReadOnly() const {
    return std::system(("mount -o remount,ro " + mount_point_ + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::string Path(const std::string& name) const { return mount_point_ + "/" + name; }
  const std::string& Image() const { return image_; }

  // Where the file's first byte lies in the image, or -1.
  static off_t DeviceOffset(const std::string& path) {
    // A fiemap with room for one extent after it, in storage aligned for both.
    alignas(fiemap) unsigned char storage[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
    auto* map = reinterpret_cast<fiemap*>(storage);
    map->fm_length = ~0ULL;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = 1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool found =
        fd >= 0 && ::ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1;
    if (fd >= 0) {
      ::close(fd);
    }
    return found ? static_cast<off_t>(map->fm_extents[0].fe_physical) : -1;
  }

  // Puts `bytes` on the device at `offset`, below the file system and its cache.
  bool WriteUnderneath(off_t offset, const ByteVector& bytes) const {
    const int fd = ::open(image_.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written =
        fd >= 0 &&
        ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    if (fd >= 0) {
      ::close(fd);
    }
    return written;
  }

 private:
  std::string image_;
  std::string mount_point_;
  bool mounted_ = false;
};

inline  // What the disk holds: the file's pages dropped first.
    ByteVector
    ReadFromDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  return ReadFile(path);
}

}  // namespace kestrune::testing
