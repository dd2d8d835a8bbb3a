#include "CRC.h"

#include <functional>
#include <new>
#include <optional>
#include <system_error>

#include "Crc32Backend.h"
#include "Crc32Join.h"
#include "FileSystem.h"
#include "PieceCrcs.h"

namespace kestrune {
namespace {

// Tells the callback, if any, about `done` of `total` bytes; false when it cancels.
class ProgressReport {
 public:
  ProgressReport(const ProgressCallback& callback, std::int64_t total)
      : callback_(callback), total_(total) {}

  // Before the first read, so that a front end can time the task from its start.
  bool Start() const { return !callback_ || callback_(0, total_); }
  // After each CrcProgressStep bytes joined. The end is told by End alone.
  bool Advance(std::int64_t done) {
    if (!callback_ || done - reported_ < CrcProgressStep || done == total_) {
      return true;
    }
    reported_ = done;
    return callback_(done, total_);
  }
  // The bytes told last, again: to learn whether to go on while a piece is read or awaited.
  bool Again() const { return !callback_ || callback_(reported_, total_); }
  bool End() const { return !callback_ || callback_(total_, total_); }

  // Again() for the pieces' reads and waits, empty without a callback.
  std::function<bool()> AgainQuestion() const {
    if (!callback_) {
      return {};
    }
    return [this] { return Again(); };
  }

 private:
  const ProgressCallback& callback_;
  const std::int64_t total_;
  std::int64_t reported_ = 0;
};

// Joins the pieces' checksums in file order, as far as they are ready.
class JoinedInOrder {
 public:
  explicit JoinedInOrder(PieceCrcs& crcs)
      : crcs_(crcs),
        count_(crcs.pieces().Count()),
        whole_(static_cast<std::int64_t>(crcs.pieces().piece_size)),
        last_(count_ == 0 ? 0 : static_cast<std::int64_t>(crcs.pieces().LengthOf(count_ - 1))) {}

  // The bytes joined so far.
  std::int64_t Advance() {
    const std::size_t ready = crcs_.ReadyUpTo(next_);
    if (ready == next_) {
      return bytes_;
    }
    for (; next_ < ready; ++next_) {
      crc_ = (next_ + 1 == count_ ? last_ : whole_)(crc_, crcs_.Crc(next_));
      bytes_ += static_cast<std::int64_t>(crcs_.pieces().LengthOf(next_));
    }
    crcs_.Joined(next_);
    return bytes_;
  }
  std::size_t Next() const { return next_; }
  bool Complete() const { return next_ == count_; }
  std::uint32_t Crc() const { return crc_; }

 private:
  PieceCrcs& crcs_;
  const std::size_t count_;
  const Crc32Join whole_;
  const Crc32Join last_;
  std::size_t next_ = 0;
  std::uint32_t crc_ = 0;
  std::int64_t bytes_ = 0;
};

// Pieces read but not yet joined, at most: reading keeps within 2 MiB of what has been joined,
// and a cancel or a failure stops it there.
constexpr std::size_t kWindowPieces = 16;

// Bytes written past the planned end while it was read, or a cut below it after the pieces
// there were read, would leave a checksum of part of the file: it must then be no checksum.
bool StillOfSize(const NativeFile& file, std::int64_t size) {
  std::int64_t now = 0;
  return !file.Size(now) && now == size;
}

// This thread and a helper take pieces in turn; only this one joins them and reports.
FileCrcStatus ChecksumOf(const NativeFile& file, std::int64_t size,
                         const ProgressCallback& progress, std::uint32_t& crc) {
  const FilePieces pieces{file, size, CrcBufferSize};
  PieceCrcs crcs(pieces, kWindowPieces);
  const PieceBuffer buffer(CrcBufferSize);
  JoinedInOrder joined(crcs);
  ProgressReport report(progress, size);
  if (!report.Start()) {
    return FileCrcStatus::Cancelled;
  }
  {
    std::optional<PieceCrcHelper> helper;
    if (pieces.Count() > 1) {
      try {
        helper.emplace(crcs);
      } catch (const std::system_error&) {
        // No second thread to be had: this one takes every piece, only more slowly.
      } catch (const std::bad_alloc&) {
        // Nor the second thread's buffer: the same.
      }
    }
    // A cancel is seen between two parts of a piece or while the helper's piece is awaited;
    // the helper is stopped and waited for on the way out, after the part it is reading.
    const std::function<bool()> go_on = report.AgainQuestion();
    while (!joined.Complete() && !crcs.Failed()) {
      if (const auto index = crcs.TakeIfInWindow()) {
        if (!crcs.Compute(*index, buffer, go_on) && !crcs.Failed()) {
          return FileCrcStatus::Cancelled;
        }
      } else if (!crcs.WaitFor(joined.Next(), go_on)) {
        return FileCrcStatus::Cancelled;
      }
      if (!report.Advance(joined.Advance())) {
        return FileCrcStatus::Cancelled;
      }
    }
  }
  if (crcs.Failed() || !joined.Complete() || !StillOfSize(file, size)) {
    return FileCrcStatus::Failed;
  }
  if (!report.End()) {
    return FileCrcStatus::Cancelled;
  }
  crc = joined.Crc();
  return FileCrcStatus::Done;
}

}  // namespace

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* buffer, std::size_t length) {
  // The backends condition their seed and their result; undo both to step the raw register.
  return ~detail::ConditionedCrc32(~crc, static_cast<const std::uint8_t*>(buffer), length);
}

FileCrcStatus ComputeFileCrc32(const std::string& path, std::uint32_t& result,
                               const ProgressCallback& progress) {
  try {
    NativeFile file;
    std::int64_t size = 0;
    if (NativeFile::Open(path, OpenMode::SharedRead, file) || file.Size(size)) {
      return FileCrcStatus::Failed;
    }
    if (size >= CrcMaxFileSize) {
      return FileCrcStatus::TooLarge;
    }
    file.AdviseSequentialReading();
    std::uint32_t crc = 0;
    const FileCrcStatus status = ChecksumOf(file, size, progress, crc);
    if (status == FileCrcStatus::Done) {
      result = crc;
    }
    return status;
  } catch (...) {
    return FileCrcStatus::Failed;  // no buffer or no thread to be had, or `progress` threw
  }
}

bool GetFileCrc32(const std::string& path, std::uint32_t& result) {
  return ComputeFileCrc32(path, result, nullptr) == FileCrcStatus::Done;
}

}  // namespace kestrune
