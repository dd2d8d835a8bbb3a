/*
 * Applies KeyStep to each byte in turn, carrying the state in the caller's variable.
 */
#include "KeyStream.h"

namespace kestrune {

void TransformBlock(std::span<std::uint8_t> block, std::uint16_t& state, Direction direction) {
  for (auto& byte : block) {
    const KeyStepResult step = KeyStep(state, byte, direction);
    byte = step.out;
    state = step.next_state;
  }
}

}  // namespace kestrune
