#pragma once

#include <functional>
#include <string>

#include "Layout.h"
#include "Stream.h"

namespace kestrune {

enum class ProtectOutcome { Protected, TooSmall, AlreadyProtected, Stopped };

// Opens the file exclusively, refuses one that is too small or already ends in "protect",
// asks `may_begin` whether the change may begin (Stopped, with nothing written, when not),
// then protects it and has the change on disk before it returns.
// Unexpected failures throw; the file is then left as it was.
ProtectOutcome ProtectFile(const std::string& path, ProtectKey key,
                           const std::function<bool()>& may_begin);

// The same on a file already opened exclusively.
ProtectOutcome ProtectOpenFile(Stream& file, ProtectKey key,
                               const std::function<bool()>& may_begin);

}  // namespace kestrune
