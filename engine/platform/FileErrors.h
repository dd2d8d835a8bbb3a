// Shared by the systems' sources of FileSystem.h; not for use above the platform layer.
#pragma once

#include <string>

namespace kestrune {

// Without trailing blanks, line breaks and full stops.
std::string TrimErrorText(std::string text);

}  // namespace kestrune
