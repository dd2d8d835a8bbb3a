#include "Batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "FileRun.h"
#include "Output.h"
#include "PathQuery.h"

namespace kestrune::cli {
namespace {

// Where no question can reach the user, several files change at once: the fsync that ends
// each change then overlaps with the others', and the file system commits them together
// (1,000 files of 3 KiB: 0.14 s, against 2.9 s one after another). With each change's crash
// record synced before it, more syncs under way let more share one commit: 10,000 files of
// 3 KiB took 1.4 to 1.7 s with 32, 1.7 to 2.0 s with 16, 3.5 to 4.4 s with 4. Few enough that
// their checksums' buffers stay within a small memory (4 MiB).
constexpr std::size_t kWorkers = 32;
// How many files the workers may run ahead of the printed lines: the reports waiting to be
// printed stay few, and when standard output is gone the run stops within these files.
constexpr std::size_t kAhead = 2 * kWorkers;

bool MayAsk(const Arguments& arguments, const Terminal* terminal) {
  return arguments.verb == Verb::Unprotect && !arguments.yes && terminal != nullptr;
}

// Protect computes one when asked to; Unprotect whenever a checksum file is there; checksum
// always.
bool MayComputeChecksums(const Arguments& arguments) {
  return arguments.verb == Verb::Unprotect || arguments.verb == Verb::Checksum ||
         arguments.checksum;
}

// A file's line on standard output, then its error on standard error. When standard output
// is gone (a reader such as `head -1` has closed the pipe, or its disk is full), the run stops
// before the next file as after an interrupt, with the same status 130 and the count on
// standard error: the lines of the files still to come would be lost, and with them what
// became of those files. A line that could not be printed for any other reason (no memory for
// it) is as lost, and stops the run the same way.
void Print(const FileReport& report, Interrupts& interrupts) noexcept {
  try {
    if (!report.out.empty() && !WriteOut(report.out)) {
      interrupts.Raise();
    }
    if (!report.err.empty()) {
      WriteErr(report.err);
    }
  } catch (...) {
    interrupts.Raise();
  }
}

// When a question may be asked, a file's line comes before the next file's question.
BatchRun RunOneByOne(const FileRunSettings& settings, const std::vector<std::string>& files) {
  BatchRun run;
  for (const std::string& file : files) {
    const Interrupts::Busy busy(settings.interrupts);
    if (settings.interrupts.Arrived()) {
      break;
    }
    const FileReport report = RunOnFile(settings, file);
    run.Count(report);
    Print(report, settings.interrupts);
  }
  return run;
}

// What tells whether two names are one file: the file they name, and the name as given.
struct FileKey {
  std::string path;
  std::optional<FileId> id;
};

FileKey KeyOf(const std::string& path) {
  return {path, IdOfPath(path)};
}

bool SameFile(const FileKey& a, const FileKey& b) {
  return a.path == b.path || (a.id && a.id == b.id);
}

// A file's report, whatever its run throws, even past the file's own guard (an exception of
// no known kind, a failure while its line is made): the worker goes on to the next file and the
// other workers finish theirs, none of them cut short in the middle of its change.
FileReport Contained(const std::string& file, const FileRunner& run_file) noexcept {
  try {
    return Guarded(file, [&] { return run_file(file); });
  } catch (...) {
    return {};  // not even the error line could be made: the file counts as not done
  }
}

class Dispatch {
 public:
  Dispatch(const std::vector<std::string>& files, const FileRunner& run_file,
           Interrupts& interrupts, std::size_t workers)
      : files_(files),
        run_file_(run_file),
        interrupts_(interrupts),
        reports_(files.size()),
        workers_(workers) {
    std::transform(files.begin(), files.end(), std::back_inserter(keys_), KeyOf);
  }

  // Runs the workers over the files and prints the reports in order as they come. When a worker
  // cannot be started, or the printing loop fails, every worker stops before its next file and
  // the failure is thrown only once they have ended: the files they were changing are finished.
  BatchRun Run() {
    std::vector<std::jthread> threads;  // joined when they go, however the run ends
    try {
      for (std::size_t i = 0; i < workers_; ++i) {
        threads.emplace_back([this] { Work(); });
      }
      return PrintInOrder();
    } catch (...) {
      stop_.request_stop();  // every worker at once, before the first is joined
      throw;
    }
  }

 private:
  // The next file to run, unless the run stops. One file is never run twice at once, under
  // one name or several: each would break the other's lease.
  std::optional<std::size_t> Next(std::unique_lock<std::mutex>& lock) {
    for (;;) {
      if (next_ >= files_.size() || interrupts_.Arrived() || stop_.stop_requested()) {
        return std::nullopt;
      }
      const bool busy = std::any_of(running_.begin(), running_.end(), [&](std::size_t i) {
        return SameFile(keys_[i], keys_[next_]);
      });
      if (!busy && next_ < printed_ + kAhead) {
        running_.push_back(next_);
        return next_++;
      }
      changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
  }

  void Work() {
    for (;;) {
      const Interrupts::Busy busy(interrupts_);
      std::unique_lock<std::mutex> lock(mutex_);
      const auto index = Next(lock);
      if (!index) {
        ++finished_workers_;
        changed_.notify_all();
        return;
      }
      lock.unlock();
      FileReport report = Contained(files_[*index], run_file_);
      lock.lock();
      reports_[*index] = std::move(report);
      running_.erase(std::find(running_.begin(), running_.end(), *index));
      changed_.notify_all();
    }
  }

  BatchRun PrintInOrder() {
    BatchRun run;
    std::unique_lock<std::mutex> lock(mutex_);
    while (printed_ < files_.size()) {
      if (reports_[printed_]) {
        const FileReport report = std::move(*reports_[printed_]);
        reports_[printed_].reset();
        Print(report, interrupts_);
        ++printed_;
        run.Count(report);
        changed_.notify_all();
      } else if (finished_workers_ == workers_) {
        break;  // stopped before this file
      } else {
        changed_.wait_for(lock, std::chrono::milliseconds(50));
      }
    }
    return run;
  }

  const std::vector<std::string>& files_;
  const FileRunner& run_file_;
  Interrupts& interrupts_;
  std::vector<FileKey> keys_;
  std::vector<std::optional<FileReport>> reports_;
  std::vector<std::size_t> running_;
  std::size_t next_ = 0;
  std::size_t printed_ = 0;
  const std::size_t workers_;
  std::size_t finished_workers_ = 0;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace

BatchRun RunBatch(const Arguments& arguments, const std::string& pass, Terminal* terminal,
                  Interrupts& interrupts) {
  // One progress line on the terminal serves one checksum at a time: where one may be drawn,
  // the files take turns too.
  const bool progress = StandardErrorIsTerminal() && MayComputeChecksums(arguments);
  const bool one_by_one = MayAsk(arguments, terminal) || progress || arguments.files.size() == 1;
  const ChecksumFilesAmong checksum_files(arguments.files);
  // Made once for the run and removed at its end when empty, not once per file.
  const BatchRecords records(arguments.files.size());
  const FileRunSettings settings{arguments, pass,           terminal, interrupts,
                                 progress,  checksum_files, records};
  if (one_by_one) {
    return RunOneByOne(settings, arguments.files);
  }
  const FileRunner run_file = [&](const std::string& file) { return RunOnFile(settings, file); };
  return RunAtOnce(arguments.files, run_file, std::min(kWorkers, arguments.files.size()),
                   interrupts);
}

BatchRun RunAtOnce(const std::vector<std::string>& files, const FileRunner& run_file,
                   std::size_t workers, Interrupts& interrupts) {
  return Dispatch(files, run_file, interrupts, workers).Run();
}

}  // namespace kestrune::cli
