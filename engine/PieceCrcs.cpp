/*
 * Checksums a file in pieces on several threads. Take or TakeIfInWindow hands out each index once,
 * Compute reads that piece and stores its CRC, and the joining side uses WaitFor and ReadyUpTo,
 * then reports progress through Joined, which lets further pieces be taken. One mutex guards the
 * counters and flags, and changed_ announces their changes.
 */
#include "PieceCrcs.h"

#include <algorithm>
#include <new>

#include "Crc32Backend.h"

namespace kestrune {
namespace {

constexpr std::align_val_t kPageAlignment{4096};

}  // namespace

// Rounds up: 10 bytes in pieces of 4 give (10 + 3) / 4 = 3 pieces, the last of LengthOf 2. An
// empty file has none.
std::size_t FilePieces::Count() const {
  const auto piece = static_cast<std::int64_t>(piece_size);
  return static_cast<std::size_t>((size + piece - 1) / piece);
}

std::int64_t FilePieces::OffsetOf(std::size_t index) const {
  return static_cast<std::int64_t>(index) * static_cast<std::int64_t>(piece_size);
}

std::size_t FilePieces::LengthOf(std::size_t index) const {
  return static_cast<std::size_t>(std::min<std::int64_t>(size - OffsetOf(index), piece_size));
}

PieceBuffer::PieceBuffer(std::size_t size)
    : data_(static_cast<std::uint8_t*>(::operator new(size, kPageAlignment))) {}

// Memory from the aligned operator new must be freed with the same alignment.
void PieceBuffer::Deleter::operator()(std::uint8_t* data) const {
  ::operator delete(data, kPageAlignment);
}

PieceCrcs::PieceCrcs(const FilePieces& pieces, std::size_t window)
    : pieces_(pieces), window_(window), crcs_(pieces.Count()), ready_(pieces.Count()) {}

// Takes no lock itself: the caller must hold mutex_.
bool PieceCrcs::Over() const {
  return stop_ || failed_ || next_ == crcs_.size();
}

std::optional<std::size_t> PieceCrcs::Take() {
  std::unique_lock lock(mutex_);
  // The window bounds how far reading runs ahead of joining: with 3 joined and a window of 4,
  // pieces up to index 6 may be taken.
  changed_.wait(lock, [this] { return Over() || next_ < joined_ + window_; });
  if (Over()) {
    return std::nullopt;
  }
  return next_++;
}

std::optional<std::size_t> PieceCrcs::TakeIfInWindow() {
  const std::lock_guard lock(mutex_);
  if (Over() || next_ >= joined_ + window_) {
    return std::nullopt;
  }
  return next_++;
}

bool PieceCrcs::Stopped() const {
  const std::lock_guard lock(mutex_);
  return stop_;
}

bool PieceCrcs::ReadPart(std::int64_t offset, std::size_t at, std::size_t count,
                         const PieceBuffer& buffer) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  const bool read = !pieces_.file.ReadAt(offset + static_cast<std::int64_t>(at), buffer.data() + at,
                                         count, done) &&
                    done == count;
  // A read of a few bytes costs its call more than its bytes and tells nothing of the pace.
  if (read && count >= kPieceReadPart) {
    const auto took = std::chrono::steady_clock::now() - start;
    // Asks whether a whole piece at this pace would exceed kSlowPieceRead, cross-multiplied to
    // avoid a division.
    const bool slow = took * static_cast<std::int64_t>(pieces_.piece_size) >
                      kSlowPieceRead * static_cast<std::int64_t>(count);
    // Written only when it changes: the other thread reads it for every piece.
    if (slow != slow_reads_.load(std::memory_order_relaxed)) {
      slow_reads_.store(slow, std::memory_order_relaxed);
    }
  }
  return read;
}

bool PieceCrcs::Compute(std::size_t index, const PieceBuffer& buffer,
                        const std::function<bool()>& go_on) {
  const std::size_t wanted = pieces_.LengthOf(index);
  const std::int64_t offset = pieces_.OffsetOf(index);
  bool read = true;
  for (std::size_t at = 0; read && at < wanted;) {
    // Asked only between parts, so a piece read in one go is never interrupted. Giving up marks
    // the piece neither ready nor failed.
    if (at > 0 && (Stopped() || (go_on && !go_on()))) {
      return false;
    }
    const std::size_t left = wanted - at;
    const std::size_t part =
        slow_reads_.load(std::memory_order_relaxed) ? std::min(kPieceReadPart, left) : left;
    read = ReadPart(offset, at, part, buffer);
    at += part;
  }
  if (read) {
    // Written without the lock: the index belongs to one thread, and setting ready_ under the
    // mutex afterwards publishes the value.
    crcs_[index] = detail::ConditionedCrc32(0, buffer.data(), wanted);
  }
  {
    const std::lock_guard lock(mutex_);
    ready_[index] = read;
    failed_ = failed_ || !read;
  }
  changed_.notify_all();
  return read;
}

std::size_t PieceCrcs::ReadyUpTo(std::size_t from) const {
  const std::lock_guard lock(mutex_);
  while (from < ready_.size() && ready_[from]) {
    ++from;
  }
  return from;
}

void PieceCrcs::Joined(std::size_t count) {
  {
    const std::lock_guard lock(mutex_);
    joined_ = count;
  }
  changed_.notify_all();
}

bool PieceCrcs::WaitFor(std::size_t index, const std::function<bool()>& go_on,
                        std::chrono::milliseconds ask_every) const {
  std::unique_lock lock(mutex_);
  const auto over = [&] { return ready_[index] || failed_ || stop_; };
  if (!go_on) {
    changed_.wait(lock, over);
    // True means the wait is over, not that the piece is ready: a failure or a stop ends it too.
    // False comes only from go_on.
    return true;
  }
  while (!changed_.wait_for(lock, ask_every, over)) {
    lock.unlock();  // the question may take its time; the helper goes on meanwhile
    if (!go_on()) {
      return false;
    }
    lock.lock();
  }
  return true;
}

bool PieceCrcs::Failed() const {
  const std::lock_guard lock(mutex_);
  return failed_;
}

void PieceCrcs::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

PieceCrcHelper::PieceCrcHelper(PieceCrcs& crcs)
    : crcs_(crcs), buffer_(crcs.pieces().piece_size), thread_([this] {
        // The thread may start at once and uses buffer_, which must therefore be initialised
        // before thread_. No go_on is passed, so only Stop interrupts a piece between parts.
        for (auto index = crcs_.Take(); index && crcs_.Compute(*index, buffer_);
             index = crcs_.Take()) {
        }
      }) {}

PieceCrcHelper::~PieceCrcHelper() {
  // Must come before the join, or a thread waiting in Take for the window might never wake.
  crcs_.Stop();
  thread_.join();  // a constructed helper always has its thread
}

}  // namespace kestrune
