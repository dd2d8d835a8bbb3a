#pragma once

#include <QString>

namespace kestrune {

// The caption of the message boxes: the executable's file name without its folder, cut at
// its first ".", every character after the first in lower case ("KesTrune.bin" -> "Kestrune").
QString ApplicationTitle(const QString& executable_path);

}  // namespace kestrune
