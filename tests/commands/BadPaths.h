// Paths that name no usable file, through both commands: the fixture shared by the portable
// cases and each system's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "TempDir.h"
#include "UnprotectCommand.h"

namespace kestrune::testing {

using Command = Outcome (*)(RecordingWindow&);
inline const Command kProtect = &Protect;
inline const Command kUnprotect = &Unprotect;

struct BadPathOutcome {
  int browses = 0;
  std::string report;  // the general error report, if any
  std::vector<std::string> messages;
};

inline BadPathOutcome RunCommand(Command command, const std::string& path) {
  RecordingWindow window;
  window.path = path;
  // Built, not assigned from a literal: GCC 12 at -O3 warns wrongly (-Wrestrict) on that.
  window.pass = std::string(1, '5');
  window.answers = {Answer::Yes, Answer::Yes};
  BadPathOutcome outcome;
  try {
    command(window);
  } catch (const KestruneError& error) {
    outcome.report = ErrorReportText(error);
  }
  outcome.browses = window.browse_count;
  outcome.messages = window.messages;
  return outcome;
}

class BadPaths : public ::testing::TestWithParam<Command> {
 protected:
  // A protected file, so that both commands would change it.
  std::string MakeProtectedFile(const std::string& name) {
    const std::string path = dir_.Path(name);
    ByteVector data = PatternBytes(3000);
    const std::string marker = "protect";
    data.insert(data.end(), marker.begin(), marker.end());
    WriteFile(path, data);
    return path;
  }
  TempDir dir_;
};

}  // namespace kestrune::testing
