// A change of a file cut short by a crash, a power cut or a kill, completed before a command
// begins on the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

class RecordRun;

// First thing of protect, unprotect and checksum on the file at `path`, once it is known to
// name a regular file: when a record of a change of it cut short is there, holds the file
// exclusively and, if every piece holds its old or its new bytes, writes the new ones as an
// ordinary change, closes it, does the checksum file's step the record names, removes the
// checksum file's temporaries and the record, and tells the interaction (ShowMessage). When a
// piece holds neither, writes nothing, keeps the record and tells that; the command must stop
// there for that file. None, silently, when there is no whole record of the file. Throws as a
// change does (KestruneError), the record kept when the file may be damaged. The state folder,
// when left empty, is removed before anything is told, unless the command is one of `run`'s:
// then that run removes it at its end.
CutShort CompleteCutShortChange(Interaction& interaction, const std::string& path,
                                RecordRun* run = nullptr);

// A change cut short that a record in the state folder tells of.
struct PendingFile {
  std::string path;  // absolute, as the record names the file
  Command command;
};

// Every change cut short that the state folder's records tell of, whatever their files are
// by now: for `recover`, and for the window when it starts. Writes nothing.
std::vector<PendingFile> PendingCutShortChanges();

// Removes the records in the state folder that are cut short themselves, and the folder when
// it is left empty: `recover` and the window's start leave nothing behind either.
void RemoveTornRecordsInStateFolder();

// Whether a change cut short of the file at `path` is waiting, and of which command: for
// status, which writes nothing.
std::optional<Command> PendingCutShortChange(const std::string& path);

}  // namespace kestrune
