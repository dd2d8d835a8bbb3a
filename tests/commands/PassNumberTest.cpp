/*
 * Checks how the text of a pass becomes a number and then a 16-bit key. A table sends texts
 * through ParsePass and compares status and value, and a second test feeds numbers to
 * ProtectKeyOf, which cuts them down to the key.
 */
#include "PassNumber.h"

#include <gtest/gtest.h>

namespace kestrune::testing {
namespace {

struct PassCase {
  // A std::string rather than a C string, so that the row with a zero byte keeps all three
  // characters; its literal is split because \02 would read as one octal escape.
  std::string text;
  PassStatus status;
  std::int64_t value;
};

TEST(ParsePass, JudgesEveryTextDigitByDigit) {
  const PassCase cases[] = {
      {"", PassStatus::Empty, 0},
      {"0", PassStatus::Valid, 0},
      {"7", PassStatus::Valid, 7},
      {"0012", PassStatus::Valid, 12},
      {"0000000000000000000000000000012", PassStatus::Valid, 12},
      {"9223372036854775806", PassStatus::Valid, 9223372036854775806},
      {"9223372036854775807", PassStatus::Valid, 9223372036854775807},
      {"9223372036854775808", PassStatus::OutOfRange, 0},
      {"9999999999999999999", PassStatus::OutOfRange, 0},
      {"18446744073709551616", PassStatus::OutOfRange, 0},  // wraps to 0 in 64 bits
      {"1234567890123456789012345", PassStatus::OutOfRange, 0},
      {"-1", PassStatus::NotDigits, 0},
      {"+7", PassStatus::NotDigits, 0},
      {" 7", PassStatus::NotDigits, 0},
      {"7 ", PassStatus::NotDigits, 0},
      {"12a", PassStatus::NotDigits, 0},
      {"0x10", PassStatus::NotDigits, 0},
      {"1e3", PassStatus::NotDigits, 0},
      {"\xef\xbc\x91", PassStatus::NotDigits, 0},  // a full-width digit one
      {std::string("1\0"
                   "2",
                   3),
       PassStatus::NotDigits, 0},
      {"99999999999999999999x", PassStatus::NotDigits, 0},  // a letter wins over the range
  };
  for (const PassCase& c : cases) {
    const PassParse parse = ParsePass(c.text);
    EXPECT_EQ(parse.status, c.status) << '"' << c.text << '"';
    // The 0 in the refused rows is a filler: the value is compared for valid texts alone.
    if (c.status == PassStatus::Valid) {
      EXPECT_EQ(parse.value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ProtectKeyOf, KeepsTheLow16Bits) {
  // 12 + 65536 is 65548, or 0x1000C, whose low 16 bits are 12 again.
  EXPECT_EQ(ProtectKeyOf(12), ProtectKeyOf(12 + 65536));
  EXPECT_EQ(ProtectKeyOf(0), ProtectKeyOf(65536));
  EXPECT_EQ(ProtectKeyOf(65535), 0xFFFF);
  EXPECT_EQ(ProtectKeyOf(9223372036854775807), 0xFFFF);
}

}  // namespace
}  // namespace kestrune::testing
