// ProtectStream then UnprotectStream on a memory stream restores the data for every input of
// at least MinFileSize bytes and every key: input = 2 bytes of key, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MemoryStream.h"
#include "Scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 + static_cast<std::size_t>(kestrune::MinFileSize)) {
    return 0;
  }
  const auto key = static_cast<kestrune::ProtectKey>(data[0] | (data[1] << 8));
  const std::vector<std::uint8_t> file(data + 2, data + size);
  const std::string released(kestrune::ReleasedMarker);
  const bool was_released = std::string(file.end() - 7, file.end()) == released;

  kestrune::testing::MemoryStream stream(file);
  kestrune::ProtectStream(stream, key);
  const auto& protected_bytes = stream.bytes();
  if (protected_bytes.size() != file.size() + (was_released ? 0 : 7) ||
      std::string(protected_bytes.end() - 7, protected_bytes.end()) != "protect") {
    std::abort();
  }
  kestrune::UnprotectStream(stream, key);
  const auto& restored = stream.bytes();
  const std::size_t content = file.size() - (was_released ? 7 : 0);
  if (!std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(content),
                  restored.begin()) ||
      std::string(restored.end() - 7, restored.end()) != released) {
    std::abort();
  }
  return 0;
}
