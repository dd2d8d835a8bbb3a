// Protecting and unprotecting an open stream in place, the file's layout included: only the
// head block, the tail block and the trailer are ever read or written, whatever the file's size.
#pragma once

#include "Layout.h"
#include "Stream.h"
#include "StreamChange.h"

namespace kestrune {

// Both expect a stream of at least MinFileSize bytes (the commands check that first) and
// throw std::invalid_argument on a shorter one. They read everything they will change before
// the first write and make the change as one StreamChange, committed with `recorder` (the
// crash record, when there is one); see StreamChange for what holds when a write fails.

// Scrambles the head block, makes the trailer "protect" (over a "noprote" trailer, or
// appended) and scrambles the tail block, the key stream running on from head to tail.
// The stream's position is left after the tail block.
void ProtectStream(Stream& stream, ProtectKey key, ChangeRecorder* recorder = nullptr);

// Unscrambles the head and tail blocks of a stream that ends in "protect" (the commands check
// that first) and writes "noprote" over the trailer. A stream whose trailer is not "protect"
// when the change is made is taken as another program's change: nothing is written and
// Commit's error is thrown.
void UnprotectStream(Stream& stream, ProtectKey key, ChangeRecorder* recorder = nullptr);

// Reads the last MarkerSize bytes.
Bytes ReadTrailer(Stream& stream);

}  // namespace kestrune
