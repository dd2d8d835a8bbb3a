// Scrambling and unscrambling a file in place: only the head block, the tail block and the
// trailer are ever read or written, whatever the file's size.
#pragma once

#include "Layout.h"
#include "Stream.h"
#include "StreamChange.h"

namespace kestrune {

// Both expect a stream of at least MinFileSize bytes (the commands check that first) and
// throw std::invalid_argument on a shorter one. They read everything they will change
// before the first write; see StreamChange for what happens when a write fails.

// Scrambles the head block, makes the trailer "protect" (over a "noprote" trailer, or
// appended) and scrambles the tail block, the key stream running on from head to tail.
// The stream's position is left after the tail block.
void ProtectStream(Stream& stream, ProtectKey key);

// Unscrambles the head and tail blocks of a file whose trailer is in place; the trailer
// is left alone.
void UnprotectStream(Stream& stream, ProtectKey key);

// The same changes, read and computed but not yet written, so a caller can add its own.
StreamChange PlanProtect(Stream& stream, ProtectKey key);
StreamChange PlanUnprotect(Stream& stream, ProtectKey key);

// Reads the last MarkerSize bytes.
Bytes ReadTrailer(Stream& stream);

}  // namespace kestrune
