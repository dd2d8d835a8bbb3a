#include "FilesRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "FileRun.h"

namespace kestrune::cli {
namespace {

// Where no question can reach the user, several files change at once: the fsync that ends
// each change then overlaps with the others', and the file system commits them together
// (1,000 files of 3 KiB: 0.14 s, against 2.9 s one after another). Few enough that their
// checksums stay within a small memory.
constexpr std::size_t kWorkers = 4;

bool MayAsk(const Arguments& arguments, const Terminal* terminal) {
  return arguments.verb == Verb::Unprotect && !arguments.yes && terminal != nullptr;
}

class Dispatch {
 public:
  Dispatch(const FileRunSettings& settings, const std::vector<std::string>& files,
           std::size_t workers)
      : settings_(settings), files_(files), reports_(files.size()), workers_(workers) {}

  // Runs the workers over the files and prints the reports in order as they come; how many
  // files were done.
  std::size_t Run() {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers_; ++i) {
      threads.emplace_back([this] { Work(); });
    }
    const std::size_t done = PrintInOrder();
    for (auto& thread : threads) {
      thread.join();
    }
    return done;
  }

 private:
  // The next file to run, unless the run stops; one path is never run twice at once.
  std::optional<std::size_t> Next(std::unique_lock<std::mutex>& lock) {
    for (;;) {
      if (next_ >= files_.size() || settings_.interrupts.Arrived()) {
        return std::nullopt;
      }
      const std::string& file = files_[next_];
      const bool busy = std::any_of(running_.begin(), running_.end(),
                                    [&](std::size_t i) { return files_[i] == file; });
      if (!busy) {
        running_.push_back(next_);
        return next_++;
      }
      changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (const auto index = Next(lock)) {
      lock.unlock();
      FileReport report = RunOnFile(settings_, files_[*index]);
      lock.lock();
      reports_[*index] = std::move(report);
      running_.erase(std::find(running_.begin(), running_.end(), *index));
      changed_.notify_all();
    }
    ++finished_workers_;
    changed_.notify_all();
  }

  std::size_t PrintInOrder() {
    std::size_t done = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (std::size_t printed = 0; printed < files_.size();) {
      if (reports_[printed]) {
        const FileReport& report = *reports_[printed++];
        std::fputs(report.out.c_str(), stdout);
        std::fflush(stdout);
        std::fputs(report.err.c_str(), stderr);
        done += report.done ? 1 : 0;
      } else if (finished_workers_ == workers_) {
        break;  // stopped before this file
      } else {
        changed_.wait_for(lock, std::chrono::milliseconds(50));
      }
    }
    return done;
  }

  const FileRunSettings& settings_;
  const std::vector<std::string>& files_;
  std::vector<std::optional<FileReport>> reports_;
  std::vector<std::size_t> running_;
  std::size_t next_ = 0;
  const std::size_t workers_;
  std::size_t finished_workers_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace

FilesRun RunFiles(const Arguments& arguments, const std::string& pass, Terminal* terminal,
                  Interrupts& interrupts) {
  const bool one_at_a_time = MayAsk(arguments, terminal);
  const std::size_t workers = one_at_a_time ? 1 : std::min(kWorkers, arguments.files.size());
  const FileRunSettings settings{arguments, pass, terminal, interrupts,
                                 workers == 1 && StandardErrorIsTerminal()};
  return {Dispatch(settings, arguments.files, workers).Run()};
}

}  // namespace kestrune::cli
