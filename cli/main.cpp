#include "ProgramStart.h"
#include "Run.h"

namespace {

// The process could not be made safe to open files in: no file was touched, as when every file
// of the run was refused.
constexpr int kNothingDone = 1;

}  // namespace

#ifdef _WIN32
#include "CommandLineWin32.h"

// The wide entry point: the narrow arguments of main() hold only what the ANSI code page can
// spell, and a name outside it would arrive as question marks.
int wmain(int argc, wchar_t** argv) {
  if (!kestrune::PrepareProcessForChanges()) {
    return kNothingDone;
  }
  return kestrune::cli::Run(kestrune::cli::CommandLineArguments(argc, argv));
}
#else
int main(int argc, char** argv) {
  if (!kestrune::PrepareProcessForChanges()) {
    return kNothingDone;
  }
  return kestrune::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
