/*
 * Turns typed text into a pass number, ruling out empty text, then non-digits, then overflow as
 * the value builds up.
 */
#include "PassNumber.h"

#include <algorithm>
#include <limits>

namespace kestrune {

PassParse ParsePass(std::string_view text) {
  if (text.empty()) {
    return {PassStatus::Empty};
  }
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {PassStatus::NotDigits};
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (const char c : text) {
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined: at 922337203685477580, a
    // digit 7 still fits and 8 is refused.
    if (value > (kMax - digit) / 10) {
      return {PassStatus::OutOfRange};
    }
    value = value * 10 + digit;
  }
  return {PassStatus::Valid, value};
}

}  // namespace kestrune
