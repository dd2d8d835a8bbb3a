// ParsePass against a parser too simple to be wrong: same verdict, same value, for any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PassNumber.h"

namespace {

using kestrune::PassStatus;

// Checks run in a fixed order, so a non-digit anywhere outranks a number too large: twenty nines
// and an "x" give NotDigits, as does a sign or a blank.
kestrune::PassParse ReferenceParse(const std::string& text) {
  if (text.empty()) {
    return {PassStatus::Empty};
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return {PassStatus::NotDigits};
    }
  }
  // Leading zeros go first, so that length can stand for magnitude: "007" leaves "7", and "000"
  // leaves an empty string, which ends as Valid with value 0.
  const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const std::string max = "9223372036854775807";
  // Digits of equal length sort as text just as they do as numbers. Refusing the larger ones here
  // keeps the loop below from overflowing.
  if (digits.size() > max.size() || (digits.size() == max.size() && digits > max)) {
    return {PassStatus::OutOfRange};
  }
  std::int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
  }
  return {PassStatus::Valid, value};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kestrune::PassParse got = kestrune::ParsePass(text);
  const kestrune::PassParse want = ReferenceParse(text);
  if (got.status != want.status || (got.status == PassStatus::Valid && got.value != want.value)) {
    std::abort();
  }
  return 0;
}
