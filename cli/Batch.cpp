#include "Batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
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
// (1,000 files of 3 KiB: 0.14 s, against 2.9 s one after another). Few enough that their
// checksums stay within a small memory.
constexpr std::size_t kWorkers = 4;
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
// became of those files.
void Print(const FileReport& report, Interrupts& interrupts) {
  if (!report.out.empty() && !WriteOut(report.out)) {
    interrupts.Raise();
  }
  if (!report.err.empty()) {
    WriteErr(report.err);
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
  std::optional<FileIdentity> id;
};

FileKey KeyOf(const std::string& path) {
  return {path, FileNamedBy(path)};
}

bool SameFile(const FileKey& a, const FileKey& b) {
  return a.path == b.path || (a.id && a.id == b.id);
}

class Dispatch {
 public:
  Dispatch(const FileRunSettings& settings, const std::vector<std::string>& files,
           std::size_t workers)
      : settings_(settings), files_(files), reports_(files.size()), workers_(workers) {
    std::transform(files.begin(), files.end(), std::back_inserter(keys_), KeyOf);
  }

  // Runs the workers over the files and prints the reports in order as they come.
  BatchRun Run() {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers_; ++i) {
      threads.emplace_back([this] { Work(); });
    }
    const BatchRun run = PrintInOrder();
    for (auto& thread : threads) {
      thread.join();
    }
    return run;
  }

 private:
  // The next file to run, unless the run stops. One file is never run twice at once, under
  // one name or several: each would break the other's lease.
  std::optional<std::size_t> Next(std::unique_lock<std::mutex>& lock) {
    for (;;) {
      if (next_ >= files_.size() || settings_.interrupts.Arrived()) {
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
      const Interrupts::Busy busy(settings_.interrupts);
      std::unique_lock<std::mutex> lock(mutex_);
      const auto index = Next(lock);
      if (!index) {
        ++finished_workers_;
        changed_.notify_all();
        return;
      }
      lock.unlock();
      FileReport report = RunOnFile(settings_, files_[*index]);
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
        Print(report, settings_.interrupts);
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

  const FileRunSettings& settings_;
  const std::vector<std::string>& files_;
  std::vector<FileKey> keys_;
  std::vector<std::optional<FileReport>> reports_;
  std::vector<std::size_t> running_;
  std::size_t next_ = 0;
  std::size_t printed_ = 0;
  const std::size_t workers_;
  std::size_t finished_workers_ = 0;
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
  const FileRunSettings settings{arguments, pass, terminal, interrupts, progress, checksum_files};
  if (one_by_one) {
    return RunOneByOne(settings, arguments.files);
  }
  return Dispatch(settings, arguments.files, std::min(kWorkers, arguments.files.size())).Run();
}

}  // namespace kestrune::cli
