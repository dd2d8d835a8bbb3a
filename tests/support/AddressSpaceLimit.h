// A limit on the address space of a child process, for what must run in small memory.
#pragma once

#include <sys/resource.h>

// AddressSanitizer reserves terabytes of address space for its shadow memory: under it no small
// limit can hold, and the case runs without one (its result is still checked).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUNE_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTRUNE_UNDER_ASAN 1
#endif

namespace kestrune::testing {

inline bool LimitAddressSpace(rlim_t bytes) {
#ifdef KESTRUNE_UNDER_ASAN
  (void)bytes;
  return true;
#else
  const rlimit limit{bytes, bytes};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

}  // namespace kestrune::testing
