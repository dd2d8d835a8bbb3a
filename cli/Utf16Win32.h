// UTF-8, the program's own encoding, and UTF-16, the one of Windows' wide calls.
#pragma once

#include <string>
#include <string_view>

namespace kestrune::cli {

// What has no form in the other becomes U+FFFD: a byte that is not UTF-8, or an unpaired
// surrogate (which a name on NTFS may hold, though nobody types one).
std::string Utf8(std::wstring_view text);
std::wstring Utf16(std::string_view text);

}  // namespace kestrune::cli
