/*
 * Turns UTF-8 names into paths under the temporary folder, makes repeatable test bytes, and writes
 * and reads whole files. Text passes through the byte functions, so newlines are stored
 * untranslated. A file that cannot be opened throws.
 */
#include "TempDir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrune::testing {

std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TempDir::Path(const std::string& name) const {
  const std::u8string path = (root_ / FsPath(name)).u8string();
  return std::string(path.begin(), path.end());
}

ByteVector PatternBytes(std::size_t size, std::uint32_t seed) {
  ByteVector bytes(size);
  // Adding 1 keeps seed 0 from starting at 0, which the shifts would never leave: it starts at 1,
  // and the first step gives 0x42021, so byte 0x21.
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<std::uint8_t>(x);
  }
  return bytes;
}

void WriteFile(const std::string& path, const ByteVector& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, as writing to a failed stream does nothing.
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFile(path, ByteVector(text.begin(), text.end()));
}

ByteVector ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  const ByteVector bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace kestrune::testing
