// A file's change as both commands make it: the file held exclusively from its opening to its
// closing, the change asked whether it may begin right before its first write.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "FileIdentity.h"
#include "Interaction.h"
#include "Outcome.h"
#include "Stream.h"

namespace kestrune {

struct HeldChange {
  Result result;
  FileIdentity file;  // which file was held, whatever its name is by now
};

// Opens the file at `path` exclusively, runs `change` on it and closes it. Unexpected failures
// throw (KestruneError), the file closed.
HeldChange ChangeHeldFile(const std::string& path, const std::function<Result(Stream&)>& change);

// Right before a file's first write, after every question: whether the interaction lets the
// change begin; when it does, the status line says that it is under way.
bool BeginChange(Interaction& interaction, std::string_view status);

}  // namespace kestrune
