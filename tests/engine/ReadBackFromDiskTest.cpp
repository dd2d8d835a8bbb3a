// What is read back after a sync comes from the disk, not from the system's cache: on a file
// system of its own on a loop device, bytes changed on the device underneath the cache are what
// the read-back finds. Once where the file system reads past the cache (O_DIRECT), once where
// it cannot (ext4 with data=journal).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Errors.h"
#include "FileStream.h"
#include "LoopDevice.h"
#include "StreamChange.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

constexpr std::size_t kFileSize = 40000;  // ten pages, the last one partly
constexpr std::size_t kBlock = 1024;
constexpr std::size_t kTrailer = 7;

// Writes what a change writes: the head block, the tail block and the trailer, none a page.
void WriteLikeAChange(FileStream& stream) {
  const Bytes block(kBlock, 0xB5);
  stream.Seek(0);
  stream.Write(block.data(), block.size());
  stream.Seek(kFileSize - kTrailer - kBlock);
  stream.Write(block.data(), block.size());
  stream.Seek(kFileSize - kTrailer);
  stream.Write(block.data(), kTrailer);
}

// The mount's options after "loop".
class ReadBackOnALoopDevice : public ::testing::TestWithParam<std::string> {
 protected:
  ReadBackOnALoopDevice() : disk_(dir_, GetParam()), path_(disk_.Path("data.bin")) {}

  void SetUp() override {
    if (!disk_.Mounted()) {
      GTEST_SKIP() << "needs root, mkfs.ext4 and a loop device";
    }
    WriteFile(path_, PatternBytes(kFileSize));
    at_ = LoopMount::DeviceOffset(path_);
    ASSERT_GE(at_, 0);
    ReadFile(path_);  // cached, as after the reads that planned a change
  }

  TempDir dir_;
  LoopMount disk_;
  std::string path_;
  off_t at_ = -1;
};

TEST_P(ReadBackOnALoopDevice, ReadAfterSyncFindsWhatTheDeviceHolds) {
  FileStream stream = FileStream::OpenExclusive(path_);
  WriteLikeAChange(stream);
  stream.Sync();
  const Bytes other(kBlock, 0x3C);
  ASSERT_TRUE(disk_.WriteUnderneath(at_, other));

  Bytes now(kBlock);
  stream.Seek(0);
  stream.ReadBuffer(now.data(), now.size());
  EXPECT_EQ(now, other);
}

// Reports its syncs as done, and then the device gives back the head block it had before: a
// write it acknowledged and lost.
class LosingHeadBlockStream final : public Stream {
 public:
  LosingHeadBlockStream(FileStream& file, const LoopMount& disk, off_t at, Bytes old_head)
      : file_(file), disk_(disk), at_(at), old_head_(std::move(old_head)) {}

  std::int64_t Size() override { return file_.Size(); }
  void Seek(std::int64_t position) override { file_.Seek(position); }
  std::int64_t Position() const override { return file_.Position(); }
  std::size_t Read(void* buffer, std::size_t count) override { return file_.Read(buffer, count); }
  void Write(const void* buffer, std::size_t count) override { file_.Write(buffer, count); }
  void Truncate(std::int64_t size) override { file_.Truncate(size); }
  void Sync() override {
    file_.Sync();
    lost_ = lost_ || disk_.WriteUnderneath(at_, old_head_);
  }
  void RequireUnchangedByOthers() override { file_.RequireUnchangedByOthers(); }
  bool StillAtItsName() override { return file_.StillAtItsName(); }
  std::string Name() const override { return file_.Name(); }

  bool Lost() const { return lost_; }

 private:
  FileStream& file_;
  const LoopMount& disk_;
  off_t at_;
  Bytes old_head_;
  bool lost_ = false;
};

// The change is not said to stand over a disk that lost its first block: the read-back finds
// the old block, and the rest is put back.
TEST_P(ReadBackOnALoopDevice, ChangeWhoseWriteTheDeviceLostIsPutBack) {
  const ByteVector before = ReadFile(path_);
  const Bytes old_head(before.begin(), before.begin() + kBlock);
  const Bytes old_tail(before.end() - kBlock, before.end());
  FileStream file = FileStream::OpenExclusive(path_);
  LosingHeadBlockStream stream(file, disk_, at_, old_head);
  StreamChange change(stream);
  change.Stage(0, old_head, Bytes(kBlock, 0xB5));
  change.Stage(kFileSize - kBlock, old_tail, Bytes(kBlock, 0x4A));

  try {
    change.Commit();
    ADD_FAILURE() << "the change was said to stand";
  } catch (const KestruneError& error) {
    EXPECT_EQ(error.fate(), FileFate::PutBack) << error.what();
  }
  file.Close();
  EXPECT_TRUE(stream.Lost());
  EXPECT_EQ(ReadFromDisk(path_), before);
}

INSTANTIATE_TEST_SUITE_P(Ext4, ReadBackOnALoopDevice, ::testing::Values("", ",data=journal"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("Ordered")
                                                     : std::string("DataJournal");
                         });

}  // namespace
}  // namespace kestrune::testing
