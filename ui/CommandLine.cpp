#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "WindowLook.h"

namespace kestrune {
namespace {

const QString kUsage = QStringLiteral("Usage: kestrune [--help] [--version] [--] [FILE...]");

#ifdef _WIN32
// A window program writes to cmd's console once cmd has taken it back.
const QString kConsoleNote = QStringLiteral(
    "\n"
    "cmd does not wait for a window program: its prompt may come before this text or\n"
    "write over it. Through a pipe cmd waits, and the text comes whole:\n"
    "  kestrune.exe --version | more\n");
#else
const QString kConsoleNote;
#endif

// The window's own help is for the window; this is for the shell.
QString ShellHelp() {
  return kUsage +
         QStringLiteral(
             "\n"
             "Makes a file unusable in place, and usable again, with a numeric pass.\n"
             "\n"
             "  FILE...    files or folders to start with, as if dropped on the window:\n"
             "             the path box takes the last, the caption shows the count\n"
             "  --help     show this help and exit\n"
             "  --version  show the version and exit\n"
             "  --         end of options: every argument after it is a file\n"
             "\n"
             "Qt's own options, such as -platform or -style, are taken as well.\n") +
         kConsoleNote;
}

// As a drop names it: absolute, a folder without its trailing separator.
QString FullName(const QString& name) {
  QString full = QFileInfo(name).absoluteFilePath();
  // The size check keeps the root folder "/" from becoming an empty name.
  while (full.size() > 1 && full.endsWith(QLatin1Char('/'))) {
    full.chop(1);
  }
  return full;
}

const QString kEndOfOptions = QStringLiteral("--");

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help(QStringLiteral("help"));
  const QCommandLineOption version(QStringLiteral("version"));
  parser.addOption(help);
  parser.addOption(version);

  CommandLine line;
  // Errors are tested first, so "--help --bogus" is refused; help in turn wins over version.
  if (!parser.parse(arguments)) {
    line.action = CommandLine::Action::Refuse;
    line.text = QStringLiteral("kestrune: %1\n%2\n").arg(parser.errorText(), kUsage);
  } else if (parser.isSet(help)) {
    line.action = CommandLine::Action::PrintHelp;
    line.text = ShellHelp();
  } else if (parser.isSet(version)) {
    line.action = CommandLine::Action::PrintVersion;
    line.text = look::ProductCaption + QLatin1Char('\n');
  } else {
    for (const QString& name : parser.positionalArguments()) {
      line.files << FullName(name);
    }
  }
  return line;
}

qsizetype ArgumentsForQt(const QStringList& arguments) {
  // The search skips the program's name. For {kestrune, -style, fusion, --, a.txt} the result is
  // 3: Qt gets the first three, and "--" stays with the rest, where the parser needs it to take
  // what follows as files.
  const qsizetype end = arguments.indexOf(kEndOfOptions, 1);
  return end < 0 ? arguments.size() : end;
}

CommandLine ParseBeforeQt(const QStringList& arguments) {
  QStringList long_options{arguments.value(0)};
  for (qsizetype i = 1; i < ArgumentsForQt(arguments); ++i) {
    // Qt has not yet removed its own options, so "-style" would be refused as unknown here. Of
    // "-style fusion --version" only "--version" is kept.
    if (arguments.at(i).startsWith(kEndOfOptions)) {
      long_options << arguments.at(i);
    }
  }
  return ParseCommandLine(long_options);
}

}  // namespace kestrune
