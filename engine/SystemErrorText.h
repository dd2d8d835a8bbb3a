// The system's words for an error, for every layer above the system boundary.
#pragma once

#include <string>
#include <system_error>

namespace kestrune {

// The system's text for an error, without trailing blanks, line breaks and full stops. One
// function with the one FileSystem.h declares: it is declared again here because the layers
// above may not include the system boundary's headers.
std::string SystemErrorText(const std::error_code& error);

}  // namespace kestrune
