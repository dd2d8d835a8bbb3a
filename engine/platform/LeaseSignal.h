// Shared by the Linux sources of the platform layer; not for use above it.
#pragma once

#include <csignal>

namespace kestrune {

// The signal by which the kernel tells a lease holder that another program opens its file.
inline constexpr int kLeaseSignal = SIGIO;

// Whether SetUpChangeSignals has given the lease signal its handler: without it a
// lease's break would end the process, so no lease may then be taken.
bool LeaseBreaksHandled() noexcept;

}  // namespace kestrune
