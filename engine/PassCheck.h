// A check of the pass, recorded beside the checksum when a file is protected, so that a wrong
// pass is refused before it unscrambles a file into garbage.
//
// The check is the CRC-32 of the 2048 plain bytes that the pass scrambles: the 1024 bytes of
// the head block followed by the 1024 bytes of the tail block (the last 1024 bytes of the
// content, before any trailer), as they are before protecting and after unprotecting. It is
// written as a checksum text on the checksum file's second line. With 65536 keys it tells an
// attacker nothing that trying every key against the file's own content does not.
#pragma once

#include <cstdint>

#include "Layout.h"
#include "Stream.h"

namespace kestrune {

// The check of a file about to be protected: its blocks as they are now. Expects a stream of
// at least MinFileSize bytes that does not end in "protect"; reads, writes nothing.
std::uint32_t PassCheckOfPlainFile(Stream& stream);

// The check that unprotecting the protected file with `key` would give: its blocks
// unscrambled in memory. Expects a stream of at least MinFileSize bytes ending in "protect";
// reads, writes nothing.
std::uint32_t PassCheckWithKey(Stream& stream, ProtectKey key);

}  // namespace kestrune
