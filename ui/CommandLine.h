// What the program was asked to do on its command line, once Qt has taken its own options.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrune {

struct CommandLine {
  enum class Action {
    OpenWindow,  // the window, with `files` in it as if dropped (none: as it always starts)
    PrintHelp,   // `text` to standard output, success
    PrintVersion,
    Refuse,  // `text` to standard error, exit code kUsageExitCode
  };
  Action action = Action::OpenWindow;
  QStringList files;  // full names, as a drop gives them
  QString text;
};

// The exit code of a command line that cannot be obeyed, as for other command-line tools.
inline constexpr int kUsageExitCode = 2;

// `arguments` as QCoreApplication::arguments() has them, the program's name first. Relative
// file names are taken from the current folder.
CommandLine ParseCommandLine(const QStringList& arguments);

// What can be answered before QApplication exists, which cannot start without a display:
// --help, --version and unknown long options, read from the program's own arguments (the name
// first). OpenWindow, with no files, when the window is to start. Single-dash options are
// left to Qt.
CommandLine ParseBeforeQt(const QStringList& arguments);

// How many of the arguments, the name first, QApplication is handed: those before the first
// "--". Qt takes its own options out wherever they are, and after "--" they are file names. The
// rest is parsed with what QApplication leaves: arguments() + arguments.mid(ArgumentsForQt()).
qsizetype ArgumentsForQt(const QStringList& arguments);

}  // namespace kestrune
