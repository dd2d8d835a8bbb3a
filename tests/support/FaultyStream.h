// A Stream over another one that records where it reads and writes and can be told to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Stream.h"

namespace kestrune::testing {

enum class Fault {
  None,
  WriteNothing,  // the Nth write moves no byte (a full disk, an I/O error)
  ShortWrite,    // the Nth write moves only half of its bytes, then stops
  SyncFails,     // the Nth sync fails after every write went through
};

struct Access {
  bool write;
  std::int64_t offset;
  std::int64_t length;
};

class FaultyStream final : public Stream {
 public:
  explicit FaultyStream(Stream& inner, Fault fault = Fault::None, int nth = 1)
      : inner_(inner), fault_(fault), nth_(nth) {}

  std::int64_t Size() override { return inner_.Size(); }
  void Seek(std::int64_t position) override {
    position_ = position;
    inner_.Seek(position);
  }
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::error_code LastError() const override;
  void Truncate(std::int64_t size) override { inner_.Truncate(size); }
  void Sync() override;
  bool UnchangedByOthers() override { return inner_.UnchangedByOthers(); }
  std::int64_t SizeOnDisk() override { return inner_.SizeOnDisk(); }
  bool StillAtItsName() override { return inner_.StillAtItsName(); }
  std::string Name() const override { return inner_.Name(); }

  // Runs right before every sync, to let another process in while the change is on its way.
  std::function<void()> before_sync;

  // Where the next read or write begins, as the seeks, reads and writes through this stream left
  // it.
  std::int64_t Position() const { return position_; }
  const std::vector<Access>& accesses() const { return accesses_; }
  int writes() const { return writes_; }
  int syncs() const { return syncs_; }
  bool fault_happened() const { return fault_happened_; }

 private:
  bool FaultNow(Fault kind, int count);

  Stream& inner_;
  Fault fault_;
  int nth_;
  std::int64_t position_ = 0;
  int writes_ = 0;
  int syncs_ = 0;
  bool fault_happened_ = false;
  bool faulted_last_ = false;  // the last write's shortfall was this stream's own
  std::vector<Access> accesses_;
};

}  // namespace kestrune::testing
