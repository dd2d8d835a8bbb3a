// `status`: what a file is, told without changing it.
#pragma once

#include <optional>
#include <string>

#include "FileState.h"
#include "Interaction.h"
#include "Layout.h"  // MinFileSize, below which a file is TooSmall
#include "Outcome.h"

namespace kestrune {

struct StatusRequest {
  std::string path;  // UTF-8
};

struct StatusOutcome {
  FileState state;
  ChecksumResult checksum = ChecksumResult::None;  // None, or as CompareWithChecksumFile tells
  std::optional<Command> pending =
      std::nullopt;  // a change cut short that the next protect or unprotect completes
};

// What the file is, and when it can be read, how it compares with its checksum file as
// Unprotect would compare it, with the checksum's progress reported to the interaction.
// Changes nothing, takes no lock and asks nothing; a change of the file cut short by a crash is
// told, not completed. Throws (KestruneError) when the checksum
// file cannot be read.
StatusOutcome Status(const StatusRequest& request, Interaction& interaction);

}  // namespace kestrune
