// What the preloaded libraries of the process tests share: a call that waits, with the file
// named by `marker` present, until the test creates that name with ".go" added (120 s at most, as
// long as the tests wait for an event).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

inline void PauseUntilGo(const char* marker) {
  const std::string go = std::string(marker) + ".go";
  ::close(::open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  // As long as the tests wait for an event (kPatience in Patience.h): 120 s.
  for (int i = 0; i < 12000 && ::access(go.c_str(), F_OK) != 0; ++i) {
    ::usleep(10000);
  }
}
