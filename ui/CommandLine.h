// What the program was asked to do on its command line, once Qt has taken its own options.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrune {

struct CommandLine {
  enum class Action {
    kOpenWindow,  // the window, with `files` in it as if dropped (none: as it always starts)
    kPrintHelp,   // `text` to standard output, success
    kPrintVersion,
    kRefuse,  // `text` to standard error, exit code kUsageExitCode
  };
  Action action = Action::kOpenWindow;
  QStringList files;  // full names, as a drop gives them
  QString text;
};

// The exit code of a command line that cannot be obeyed, as for other command-line tools.
inline constexpr int kUsageExitCode = 2;

// `arguments` as QCoreApplication::arguments() has them, the program's name first. Relative
// file names are taken from the current folder.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace kestrune
