#pragma once

#include <QString>

namespace kestrune {

// What "?" shows: fifteen lines separated by CR LF, no break after the last.
QString HelpText();

}  // namespace kestrune
