#pragma once

#include <functional>
#include <string>

#include "Layout.h"
#include "Stream.h"

namespace kestrune {

enum class UnprotectOutcome { Unprotected, TooSmall, NotProtected, Declined, Stopped };

// Opens the file exclusively, refuses one that is too small or does not end in "protect",
// asks `confirm` while holding it, then `may_begin` whether the change may begin (Stopped, with
// nothing written, when not), then unscrambles both blocks and
// writes "noprote" over the trailer as one change that is on disk before it returns.
// Unexpected failures throw; the file is then left as it was.
UnprotectOutcome UnprotectFile(const std::string& path, ProtectKey key,
                               const std::function<bool()>& confirm,
                               const std::function<bool()>& may_begin);

// The same on a file already opened exclusively.
UnprotectOutcome UnprotectOpenFile(Stream& file, ProtectKey key,
                                   const std::function<bool()>& confirm,
                                   const std::function<bool()>& may_begin);

}  // namespace kestrune
