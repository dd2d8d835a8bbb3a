#include "Crc32Join.h"

namespace kestrune {
namespace {

// Polynomials modulo the CRC's, bit-reversed as the CRC keeps them: bit 31 is x^0.
constexpr std::uint32_t kReversedPolynomial = 0xEDB88320;
constexpr std::uint32_t kOne = std::uint32_t{1} << 31;

std::uint32_t MultiplyModulo(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t bit = kOne; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) {
      product ^= b;
    }
    b = (b & 1) != 0 ? (b >> 1) ^ kReversedPolynomial : b >> 1;  // b times x
  }
  return product;
}

// x^(8 * bytes): appending that many zero bytes to the first piece multiplies its register by
// it. Square-and-multiply over the bits of the length, from x^8.
std::uint32_t ShiftFor(std::int64_t bytes) {
  std::uint32_t shift = kOne;
  std::uint32_t power = kOne >> 8;  // x^8
  for (auto left = static_cast<std::uint64_t>(bytes); left != 0; left >>= 1) {
    if ((left & 1) != 0) {
      shift = MultiplyModulo(shift, power);
    }
    power = MultiplyModulo(power, power);
  }
  return shift;
}

}  // namespace

Crc32Join::Crc32Join(std::int64_t second_length) : shift_(ShiftFor(second_length)) {}

std::uint32_t Crc32Join::operator()(std::uint32_t first, std::uint32_t second) const {
  // The conditioning of both cancels out: what is left is the first register moved past the
  // second piece's length.
  return MultiplyModulo(shift_, first) ^ second;
}

}  // namespace kestrune
