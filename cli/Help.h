// What --help and a usage error show, made from the table of options.
#pragma once

#include <optional>
#include <string>

#include "Arguments.h"

namespace kestrune::cli {

// Every form of the command line, one "usage:" line after the other.
std::string UsageText();
// The whole help without a command; a command's own after one.
std::string HelpText(std::optional<Verb> verb);

}  // namespace kestrune::cli
