// SetUpChangeSignals and ChangeInProgress over Linux's signals. A signal goes to any
// thread that does not block it, so what holds it is process-wide: handlers that, while a
// change is under way, note the signal for later, and otherwise let its default action happen
// at once. Only async-signal-safe calls and lock-free atomics in the handlers.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "FileSystem.h"
#include "LeaseSignal.h"

namespace kestrune {
namespace {

// The catchable signals that end the process by default and come from outside at any moment.
// The faults a thread causes itself would come again at once and are not held.
constexpr int kFixedEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,  SIGTERM, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGPIPE,  SIGPROF, SIGVTALRM,
                                       SIGXCPU, SIGPWR,  SIGSTKFLT};

// The process-wide record of the changes under way, which a handler on any thread must see:
// how many (the low bits) and whether the process is ending (kEnding), after which no change
// may start.
constexpr std::uint32_t kEnding = 1u << 31;
std::atomic<std::uint32_t> changes_under_way{0};
// The held signals, one bit each (signal numbers run from 1 to 64 on Linux).
std::atomic<std::uint64_t> held_signals{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(_NSIG <= 65, "one bit for each signal");

std::uint64_t Bit(int signal_number) noexcept {
  return std::uint64_t{1} << (signal_number - 1);
}

// From nothing under way to ending, or false when a change is under way.
bool StartEnding() noexcept {
  std::uint32_t expected = 0;
  return changes_under_way.compare_exchange_strong(expected, kEnding);
}

// The held signals get their default action back and are sent again, to the process: it ends.
void ActOnHeldSignals() noexcept {
  const std::uint64_t held = held_signals.exchange(0);
  for (int signal_number = 1; signal_number < _NSIG; ++signal_number) {
    if (held & Bit(signal_number)) {
      ::signal(signal_number, SIG_DFL);
      ::kill(::getpid(), signal_number);
    }
  }
}

void HoldOrEnd(int signal_number) {
  const int saved = errno;
  held_signals.fetch_or(Bit(signal_number));
  if (StartEnding()) {
    ActOnHeldSignals();  // nothing under way: as if there were no handler
  }
  errno = saved;
}

// The file-size limit's signal: the write that went past the limit fails with EFBIG instead.
void IgnoreFileSizeLimit(int) {}

// The lease's break notice: the lease is given up at once, so that the other program's open
// goes on without waiting for the kernel's forced break, and the holder sees the loss through
// HeldAlone. A break notice comes from the kernel with POLL_MSG; a SIGIO sent by a program
// (kill) names no descriptor and is passed over.
void GiveUpBrokenLease(int, siginfo_t* info, void*) {
  const int saved = errno;
  if (info != nullptr && info->si_code == POLL_MSG && info->si_fd >= 0) {
    ::fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
  }
  errno = saved;
}

// One handler runs at a time: the ending signals block one another while one is handled.
sigset_t EndingSignals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kFixedEndingSignals) {
    sigaddset(&set, signal_number);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaddset(&set, signal_number);
  }
  return set;
}

void Handle(int signal_number, void (*handler)(int), const sigset_t& mask) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

// Only a signal whose default action stands is taken over: one that the process was started
// with ignored stays ignored, as a shell's nohup wants, and one that something set up before
// (a profiler's SIGPROF) keeps its handler.
bool Defaulted(int signal_number) noexcept {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_DFL;
}

}  // namespace

void SetUpChangeSignals() noexcept {
  const sigset_t ending = EndingSignals();
  for (int signal_number = 1; signal_number < _NSIG; ++signal_number) {
    if (sigismember(&ending, signal_number) == 1 && Defaulted(signal_number)) {
      Handle(signal_number, &HoldOrEnd, ending);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  Handle(SIGXFSZ, &IgnoreFileSizeLimit, none);

  struct sigaction lease {};
  lease.sa_sigaction = &GiveUpBrokenLease;
  lease.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&lease.sa_mask);
  ::sigaction(kLeaseSignal, &lease, nullptr);
}

bool LeaseBreaksHandled() noexcept {
  struct sigaction current {};
  return ::sigaction(kLeaseSignal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
         current.sa_sigaction == &GiveUpBrokenLease;
}

// Once the process is ending no change starts: the thread waits for the end, a moment away.
ChangeInProgress::ChangeInProgress() noexcept {
  std::uint32_t now = changes_under_way.load();
  for (;;) {
    if (now & kEnding) {
      ::pause();
      now = changes_under_way.load();
    } else if (changes_under_way.compare_exchange_weak(now, now + 1)) {
      return;
    }
  }
}

// The last change to end acts on what was held meanwhile. A signal that a handler notes after
// this look finds nothing under way and acts itself.
ChangeInProgress::~ChangeInProgress() {
  if (changes_under_way.fetch_sub(1) == 1 && held_signals.load() != 0 && StartEnding()) {
    ActOnHeldSignals();
  }
}

}  // namespace kestrune
