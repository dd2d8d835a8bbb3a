#pragma once

#include <functional>
#include <string>

#include "Layout.h"
#include "Stream.h"

namespace kestrune {

enum class ProtectOutcome { Protected, TooSmall, AlreadyProtected };

// Opens the file exclusively, refuses one that is too small or already ends in "protect",
// calls `on_change_start`, then protects it and has the change on disk before it returns.
// Unexpected failures throw; the file is then left as it was.
ProtectOutcome ProtectFile(const std::string& path, ProtectKey key,
                           const std::function<void()>& on_change_start);

// The same on a file already opened exclusively.
ProtectOutcome ProtectOpenFile(Stream& file, ProtectKey key,
                               const std::function<void()>& on_change_start);

}  // namespace kestrune
