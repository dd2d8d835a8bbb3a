// How long a test waits for an event: a file, a prompt, a signal held, a process's end, a
// window. Long enough for a machine with every core busy; a wait on the event ends as soon as
// it comes, so the length costs nothing when all goes well.
#pragma once

#include <chrono>
#include <thread>

namespace kestrune::testing {

inline constexpr std::chrono::seconds kPatience{120};

// Asks `event` every 10 ms until it answers true, or until kPatience has passed; the last
// answer.
template <typename Event>
bool WaitUntil(Event&& event) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!event()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return event();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace kestrune::testing
