// One FILE through the shared command, and the line that tells what happened to it.
#pragma once

#include <functional>
#include <string>

#include "Arguments.h"
#include "BatchRecords.h"
#include "ChecksumFilesAmong.h"
#include "Terminal.h"

namespace kestrune::cli {

struct FileReport {
  bool done = false;
  std::string out;              // for standard output, with its line break; may be empty
  std::string err;              // for standard error, with its line break; may be empty
  bool may_be_damaged = false;  // a failed change could not be wholly put back
  bool set_aside = false;       // the checksum file of another FILE of the run
};

struct FileRunSettings {
  const Arguments& arguments;
  const std::string& pass;
  Terminal* terminal;  // null: questions count as No unless --yes
  Interrupts& interrupts;
  bool show_progress;
  const ChecksumFilesAmong& checksum_files;
  const BatchRecords& records;  // the crash records' state folder, shared by the run's files
};

FileReport RunOnFile(const FileRunSettings& settings, const std::string& file);

// Runs `body` for one file; an unexpected failure becomes the file's error line instead. The
// one place where kestrune-cli meets failures, for every command.
FileReport Guarded(const std::string& file, const std::function<FileReport()>& body);

}  // namespace kestrune::cli
