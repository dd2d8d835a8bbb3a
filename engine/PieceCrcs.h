// A file cut into pieces of one size, and the CRC-32 of each piece on its own, taken piece
// by piece by the threads that share the work. Two threads each reading and checksumming
// their own pieces keep the data in the cache of the core that read it; one thread reading
// for another that checksums makes the kernel's copy into memory the other core has just read
// much slower (measured: 1.3 against 0.85 times the time of reading alone). The engine's own:
// it works on the platform's NativeFile, which nothing above the engine may see.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "FileSystem.h"

namespace kestrune {

struct FilePieces {
  const NativeFile& file;
  std::int64_t size;
  std::size_t piece_size;  // a multiple of 4096

  std::size_t Count() const;
  std::int64_t OffsetOf(std::size_t index) const;
  std::size_t LengthOf(std::size_t index) const;
};

// One page-aligned buffer for a piece: the kernel copies into a buffer that is off by a few
// bytes from a page boundary several times slower (measured: 2.6 against 10 GB/s).
class PieceBuffer {
 public:
  explicit PieceBuffer(std::size_t size);  // throws std::bad_alloc
  std::uint8_t* data() const { return data_.get(); }

 private:
  struct Deleter {
    void operator()(std::uint8_t* data) const;
  };
  std::unique_ptr<std::uint8_t, Deleter> data_;
};

// While reads are slow a piece is read in parts of this size, with a question between them
// whether to go on: at a slow disk's 1 MiB/s a whole piece takes 125 ms, a part 31 ms, and a
// cancel waits for a part in each thread at worst. From the page cache pieces are read whole:
// parts would cost 6 to 10 % of the speed there (measured on 1 GiB).
inline constexpr std::size_t kPieceReadPart = 32 * 1024;
// Reads are slow when a whole piece at their pace would take longer than this.
inline constexpr std::chrono::milliseconds kSlowPieceRead{25};

// How often a thread waiting for another's piece asks whether to go on.
inline constexpr std::chrono::milliseconds kAskWhileWaitingEvery{20};

// The pieces' checksums, each piece taken by one of the threads sharing the work. No piece is
// taken more than `window` pieces beyond those joined in order so far, so reading stays close
// to what progress has reported.
class PieceCrcs {
 public:
  // `pieces` must outlive this. Throws std::bad_alloc.
  PieceCrcs(const FilePieces& pieces, std::size_t window);

  const FilePieces& pieces() const { return pieces_; }

  // The next piece no thread has taken yet, if the window has room for it. None when all are
  // taken, when the window is full, when the helper was stopped, or when a read failed.
  std::optional<std::size_t> TakeIfInWindow();
  // Reads the piece through `buffer`, whole or in parts while reads are slow, and checksums it
  // from the start; true when it is ready. False, and Failed() from then on, when the read fails or
  // the file ends early; false as well, the piece left unread, when the helper is stopped or
  // `go_on`, asked between the parts, says no.
  bool Compute(std::size_t index, const PieceBuffer& buffer,
               const std::function<bool()>& go_on = {});

  // Where the pieces ready in order from `from` end.
  std::size_t ReadyUpTo(std::size_t from) const;
  std::uint32_t Crc(std::size_t index) const { return crcs_[index]; }  // once ready
  // The joiner tells how many are joined, moving the window.
  void Joined(std::size_t count);
  // Waits for a piece taken by another, a failure or a stop, asking `go_on` now and then
  // meanwhile: false when it says no.
  bool WaitFor(std::size_t index, const std::function<bool()>& go_on = {},
               std::chrono::milliseconds ask_every = kAskWhileWaitingEvery) const;

  bool Failed() const;

 private:
  friend class PieceCrcHelper;

  // The same as TakeIfInWindow, but waits while the window is full: for the helper only, since
  // the joiner, which alone moves the window, would wait for itself.
  std::optional<std::size_t> Take();
  // Nothing is taken any more and no one waits.
  void Stop();
  bool Over() const;  // with mutex_ held
  bool Stopped() const;
  // Reads `count` bytes at `at` of the piece at `offset`, and learns from the time it took
  // whether reads are slow.
  bool ReadPart(std::int64_t offset, std::size_t at, std::size_t count, const PieceBuffer& buffer);

  const FilePieces& pieces_;
  const std::size_t window_;
  std::vector<std::uint32_t> crcs_;  // written by the thread that took the piece, before ready_
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<bool> ready_;
  std::size_t next_ = 0;
  std::size_t joined_ = 0;
  bool failed_ = false;
  bool stop_ = false;
  // Until a read tells otherwise, reads are taken to be slow: the first piece of a slow disk is
  // read in parts too.
  std::atomic<bool> slow_reads_{true};
};

// A thread of its own taking and computing pieces with a buffer of its own until none is left.
class PieceCrcHelper {
 public:
  // Throws std::bad_alloc or std::system_error when the buffer or the thread cannot be had.
  explicit PieceCrcHelper(PieceCrcs& crcs);
  PieceCrcHelper(const PieceCrcHelper&) = delete;
  PieceCrcHelper& operator=(const PieceCrcHelper&) = delete;
  // Stops it after the piece it is reading, if any, and waits for it.
  ~PieceCrcHelper();

 private:
  PieceCrcs& crcs_;
  const PieceBuffer buffer_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace kestrune
