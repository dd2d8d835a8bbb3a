// What a front end tells of a command that an unexpected failure ended. Each front end catches
// what a command throws in one place and hands it here.
#pragma once

#include <exception>
#include <string>

#include "Wording.h"

namespace kestrune {

struct FailureReport {
  // The general error report's text: the program's own message with its closing ".", or plain
  // words for what is not the program's own (no library's internal text reaches the user).
  std::string text;
  // The file may be damaged and should be restored from a copy: the failure came in the
  // middle of a change that could not be wholly put back.
  bool may_be_damaged = false;
};

// The report of `error`, every source translated by `translation`; in English without one.
FailureReport ReportFailure(const std::exception& error, const Translation& translation = nullptr);

}  // namespace kestrune
