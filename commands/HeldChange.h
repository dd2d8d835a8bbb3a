// A file's change as both commands make it: the file held exclusively from its opening to its
// closing, the change asked whether it may begin right before its first write.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ChangeRecorder.h"
#include "FileIdentity.h"
#include "Interaction.h"
#include "Outcome.h"
#include "RecordKeeper.h"
#include "Stream.h"

namespace kestrune {

struct HeldChange {
  Result result;
  FileId file;  // which file was held, whatever its name is by now
  // The change's record, still on disk when the change was written: the command removes it
  // (Remove) once the checksum file's step is done, and any orderly end removes it anyway.
  std::unique_ptr<RecordKeeper> record;
};

// What the record of a command's change says of it.
struct RecordPlan {
  RecordedCommand command;
  ChecksumStepDue checksum_step;
  const std::uint32_t* pass_check = nullptr;  // read when the record is written (RecordKeeper)
  RecordRun* run = nullptr;  // the run the change is one of; none: a run of its own
};

// Opens the file at `path` exclusively, runs `change` on it with the recorder that its
// StreamChange::Commit must be given, and closes it. Unexpected failures throw
// (KestruneError), the file closed; the record stays only when the failure may have damaged
// the file, for the next run to complete the change.
HeldChange ChangeHeldFile(const std::string& path, const RecordPlan& plan,
                          const std::function<Result(Stream&, ChangeRecorder&)>& change);

// Right before a file's first write, after every question: whether the interaction lets the
// change begin; when it does, the status line says that it is under way.
bool BeginChange(Interaction& interaction, std::string_view status);

}  // namespace kestrune
