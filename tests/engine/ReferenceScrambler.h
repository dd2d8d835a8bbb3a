// The scrambler the slow way: a read, a step back and a write for every byte, in place, on a
// whole file image. Written apart from the engine, so that the engine's blocks, transformed in
// memory and written in one piece, are checked against it byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "TempDir.h"

namespace kestrune::testing {

class ReferenceScrambler {
 public:
  static void Protect(ByteVector& file, std::uint16_t key) {
    std::uint16_t state = key;
    BlockPass(file, 0, state, true);
    const std::size_t size = file.size();
    if (std::string(file.end() - 7, file.end()) == "noprote") {
      file.resize(size - 7);
    }
    const std::string marker = "protect";
    file.insert(file.end(), marker.begin(), marker.end());
    BlockPass(file, file.size() - 1031, state, true);
  }

  static void Unprotect(ByteVector& file, std::uint16_t key) {
    std::uint16_t state = key;
    BlockPass(file, 0, state, false);
    BlockPass(file, file.size() - 1031, state, false);
    const std::string marker = "noprote";
    std::copy(marker.begin(), marker.end(), file.end() - 7);
  }

 private:
  static void BlockPass(ByteVector& file, std::size_t offset, std::uint16_t& state, bool scramble) {
    for (std::size_t i = 0; i < 1024; ++i) {
      const std::uint8_t in = file[offset + i];
      const auto out = static_cast<std::uint8_t>(in ^ (state >> 8));
      const std::uint8_t fed = scramble ? out : in;
      state = static_cast<std::uint16_t>((state + fed) * 52845u + 22719u);
      file[offset + i] = out;
    }
  }
};

}  // namespace kestrune::testing
