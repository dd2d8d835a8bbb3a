#include <QApplication>
#include <cstdio>

#include "AppIdentity.h"
#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "FolderOpener.h"
#include "NoSettings.h"
#include "QtDialogs.h"
#include "Unit1.h"

namespace {

// The exit code when the command line is answered without the window, or -1 to go on.
int Answer(const kestrune::CommandLine& command_line) {
  switch (command_line.action) {
    case kestrune::CommandLine::Action::kPrintHelp:
    case kestrune::CommandLine::Action::kPrintVersion:
      std::fputs(qPrintable(command_line.text), stdout);
      return 0;
    case kestrune::CommandLine::Action::kRefuse:
      std::fputs(qPrintable(command_line.text), stderr);
      return kestrune::kUsageExitCode;
    case kestrune::CommandLine::Action::kOpenWindow:
      break;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  // A lone --help or --version is answered before QApplication, which cannot start without a
  // display. Anything else waits for it: a lone -reverse is Qt's, not unknown.
  if (argc == 2) {
    const kestrune::CommandLine alone = kestrune::ParseCommandLine(
        {QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[1])});
    if (alone.action != kestrune::CommandLine::Action::kOpenWindow &&
        alone.action != kestrune::CommandLine::Action::kRefuse) {
      return Answer(alone);
    }
  }
  QApplication application(argc, argv);
  // Everything else is read only now: QApplication has taken its own options (-platform,
  // -style, ...) out of the arguments, so what is left is ours.
  const kestrune::CommandLine command_line =
      kestrune::ParseCommandLine(QCoreApplication::arguments());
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
