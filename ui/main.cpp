#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "AppIdentity.h"
#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "FolderOpener.h"
#include "NoSettings.h"
#include "ProgramStart.h"
#include "QtDialogs.h"
#include "Unit1.h"

namespace {

// The exit code when the command line is answered without the window, or -1 to go on.
int Answer(const kestrune::CommandLine& command_line) {
  switch (command_line.action) {
    case kestrune::CommandLine::Action::PrintHelp:
    case kestrune::CommandLine::Action::PrintVersion:
      std::fputs(qPrintable(command_line.text), stdout);
      return 0;
    case kestrune::CommandLine::Action::Refuse:
      std::fputs(qPrintable(command_line.text), stderr);
      return kestrune::kUsageExitCode;
    case kestrune::CommandLine::Action::OpenWindow:
      break;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  kestrune::PrepareForCommands();
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  if (const int exit_code = Answer(kestrune::ParseBeforeQt(arguments)); exit_code >= 0) {
    return exit_code;
  }
  const qsizetype for_qt = kestrune::ArgumentsForQt(arguments);
  int qt_argc = static_cast<int>(for_qt);  // as long-lived as the application, which keeps it
  QApplication application(qt_argc, argv);
  // QApplication has taken its own options (-platform, -style, ...) out of what it was handed,
  // so what is left is ours; what follows "--" it never saw.
  const kestrune::CommandLine command_line =
      kestrune::ParseCommandLine(QCoreApplication::arguments() + arguments.mid(for_qt));
  if (const int exit_code = Answer(command_line); exit_code >= 0) {
    return exit_code;
  }
  kestrune::KeepNoSettings();
  QGuiApplication::setDesktopFileName(kestrune::AppId());
  QGuiApplication::setWindowIcon(kestrune::AppIcon());
  kestrune::QtDialogs dialogs(kestrune::ApplicationTitle(QCoreApplication::applicationFilePath()));
  kestrune::DesktopFolderOpener folder_opener;
  kestrune::TForm1 Form1(dialogs, folder_opener);
  if (!command_line.files.isEmpty()) {
    Form1.OpenFiles(command_line.files);
  }
  Form1.show();
  return QApplication::exec();
}
