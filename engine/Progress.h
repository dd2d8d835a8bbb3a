// How a long task of the engine tells how far it got and learns whether to go on.
#pragma once

#include <cstdint>
#include <functional>

namespace kestrune {

// Called now and then with the bytes done so far of `total`, on the thread that started the
// task; returning false cancels it. An empty callback asks nothing.
using ProgressCallback = std::function<bool(std::int64_t done, std::int64_t total)>;

}  // namespace kestrune
