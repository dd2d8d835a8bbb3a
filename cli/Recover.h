// `recover [--list] [FILE...]`: the changes that a crash, a power cut or a kill cut short,
// completed (or only listed), one line each.
#pragma once

#include "Arguments.h"
#include "Terminal.h"

namespace kestrune::cli {

// Without FILE, every change the state folder's records tell of; with FILE, those files'. A
// line per change on standard output; a failure is the file's error line on standard error.
// Returns the exit status: 0 all completed or listed, 1 one was not there any more or failed,
// 3 one cannot be completed or may be damaged.
int RunRecover(const Arguments& arguments, Interrupts& interrupts);

}  // namespace kestrune::cli
