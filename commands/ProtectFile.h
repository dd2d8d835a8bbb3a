// The change of Protect on a file that the command holds.
#pragma once

#include <cstdint>
#include <functional>

#include "ChangeRecorder.h"
#include "Layout.h"
#include "Outcome.h"
#include "Stream.h"

namespace kestrune {

// Refuses a file that is too small or already ends in "protect", asks `may_begin` whether the
// change may begin (Stopped, with nothing written, when not), then protects it and has the
// change on disk before it returns Done. `file` is held exclusively: a FileStream, or in tests
// a stream that fails on purpose. Unexpected failures throw, saying what the file holds.
// `pass_check`, when given, receives the check of the pass (PassCheck.h) of the blocks as
// they were before the change, when it is Done. Given a recorder, the change's Commit tells it
// of the change before its first write.
Result ProtectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& may_begin,
                       std::uint32_t* pass_check = nullptr, ChangeRecorder* recorder = nullptr);

}  // namespace kestrune
