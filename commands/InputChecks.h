#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

struct InputCheck {
  std::optional<std::int64_t> pass_number;  // set when the command goes on
  Result result = Result::Done;             // how it ends otherwise
  std::error_code error = {};               // why, when Unreachable
};

// The checks that open both commands: empties the checksum lines shown, then wants a path
// that names a regular file (otherwise it asks for another one: no such file, not a regular
// file, or unreachable) and a valid pass. Once the path names a regular file, the temporaries
// that a crash left beside its checksum file are removed (RemoveLeftTemporaries).
// The first of them, for the commands that take no pass: Done (with no pass number) when the
// path names a regular file.
InputCheck RunPathCheck(const std::string& path, Interaction& interaction);

InputCheck RunInputChecks(const std::string& path, const std::string& pass,
                          Interaction& interaction);

}  // namespace kestrune
