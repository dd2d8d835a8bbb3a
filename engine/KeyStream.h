// The key stream that scrambles the head and tail blocks.
#pragma once

#include <cstdint>
#include <span>

#include "Layout.h"

namespace kestrune {

enum class Direction { Scramble, Unscramble };

struct KeyStepResult {
  std::uint8_t out;
  std::uint16_t next_state;
};

// One byte of the key stream. The state is always fed with the scrambled byte of the pair,
// so unscrambling with the same key walks through the same states.
constexpr KeyStepResult KeyStep(std::uint16_t state, std::uint8_t in, Direction direction) {
  const auto key_byte = static_cast<std::uint8_t>(state >> 8);
  const auto out = static_cast<std::uint8_t>(in ^ key_byte);
  const std::uint8_t scrambled = direction == Direction::Scramble ? out : in;
  // In 32 unsigned bits: promoted to int, the product would overflow, which is undefined.
  const std::uint32_t sum = std::uint32_t{state} + scrambled;
  const auto next = static_cast<std::uint16_t>(sum * KeyMultiplier + KeyAddend);
  return {out, next};
}

// Runs the key stream over a block in place; `state` runs on into the next block.
void TransformBlock(std::span<std::uint8_t> block, std::uint16_t& state, Direction direction);

}  // namespace kestrune
