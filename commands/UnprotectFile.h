// The change of Unprotect on a file that the command holds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ChangeRecorder.h"
#include "Layout.h"
#include "Outcome.h"
#include "Stream.h"

namespace kestrune {

// Refuses a file that is too small or does not end in "protect", and, given the check of the
// pass that protected it (`pass_check`, PassCheck.h), a key whose unscrambled blocks do not
// give that check (WrongPass): before the question, which a refused pass would only make the
// user answer for nothing. Then asks `confirm` while holding it (Declined when not), then
// `may_begin` whether the change may begin (Stopped, with nothing written, when not), then
// unscrambles both blocks and writes "noprote" over the trailer as one change that is on disk
// before it returns Done. `file` is held exclusively: a FileStream, or in tests a stream that fails
// on purpose. Unexpected failures throw, saying what the file holds. Given a recorder, the
// change's Commit tells it of the change before its first write.
Result UnprotectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& confirm,
                         const std::function<bool()>& may_begin,
                         std::optional<std::uint32_t> pass_check = std::nullopt,
                         ChangeRecorder* recorder = nullptr);

}  // namespace kestrune
