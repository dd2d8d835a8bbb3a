// A Stream over another one that records where it reads and writes and can be told to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Stream.h"

namespace kestrune::testing {

enum class Fault {
  None,
  WriteNothing,  // the Nth write moves no byte and fails (a full disk, an I/O error)
  ShortWrite,    // the Nth write moves only half of its bytes, then fails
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
  void Seek(std::int64_t position) override { inner_.Seek(position); }
  std::int64_t Position() const override { return inner_.Position(); }
  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  void Truncate(std::int64_t size) override { inner_.Truncate(size); }
  void Sync() override;
  void RequireUnchangedByOthers() override { inner_.RequireUnchangedByOthers(); }
  bool StillAtItsName() override { return inner_.StillAtItsName(); }
  std::string Name() const override { return inner_.Name(); }

  // Runs right before every sync, to let another process in while the change is on its way.
  std::function<void()> before_sync;

  const std::vector<Access>& accesses() const { return accesses_; }
  int writes() const { return writes_; }
  int syncs() const { return syncs_; }
  bool fault_happened() const { return fault_happened_; }

 private:
  bool FaultNow(Fault kind, int count);

  Stream& inner_;
  Fault fault_;
  int nth_;
  int writes_ = 0;
  int syncs_ = 0;
  bool fault_happened_ = false;
  std::vector<Access> accesses_;
};

}  // namespace kestrune::testing
