#pragma once

#include <cstdint>
#include <string_view>

#include "Layout.h"

namespace kestrune {

enum class PassStatus { Empty, NotDigits, OutOfRange, Valid };

struct PassParse {
  PassStatus status;
  std::int64_t value = 0;  // set when Valid
};

// The pass box's text: one or more of "0" to "9" and nothing else, leading zeros allowed,
// at most 9223372036854775807. Any length of text is judged correctly.
PassParse ParsePass(std::string_view text);

inline ProtectKey ProtectKeyOf(std::int64_t pass_number) {
  return static_cast<ProtectKey>(static_cast<std::uint64_t>(pass_number) & 0xFFFF);
}

}  // namespace kestrune
