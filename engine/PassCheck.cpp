#include "PassCheck.h"

#include "CRC.h"
#include "KeyStream.h"
#include "Scrambler.h"

namespace kestrune {
namespace {

Bytes ReadBlock(Stream& stream, std::int64_t offset) {
  Bytes block(static_cast<std::size_t>(BlockSize));
  stream.Seek(offset);
  stream.ReadBuffer(block.data(), block.size());
  return block;
}

std::uint32_t CheckOf(const Bytes& head, const Bytes& tail) {
  std::uint32_t crc = UpdateCrc32(0xFFFFFFFFu, head.data(), head.size());
  return ~UpdateCrc32(crc, tail.data(), tail.size());
}

}  // namespace

std::uint32_t PassCheckOfPlainFile(Stream& stream) {
  const bool released = Equals(ReadTrailer(stream), ReleasedMarker);
  const std::int64_t content_end = stream.Size() - (released ? MarkerSize : 0);
  const Bytes head = ReadBlock(stream, 0);
  return CheckOf(head, ReadBlock(stream, content_end - BlockSize));
}

std::uint32_t PassCheckWithKey(Stream& stream, ProtectKey key) {
  std::uint16_t state = key;
  Bytes head = ReadBlock(stream, 0);
  TransformBlock(head, state, Direction::Unscramble);
  Bytes tail = ReadBlock(stream, stream.Size() - MarkerSize - BlockSize);
  TransformBlock(tail, state, Direction::Unscramble);
  return CheckOf(head, tail);
}

}  // namespace kestrune
