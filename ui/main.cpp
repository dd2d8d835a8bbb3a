#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AppIdentity.h"
#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "DesktopLanguage.h"
#include "FolderOpener.h"
#include "NoSettings.h"
#include "ProgramStart.h"
#include "QtDialogs.h"
#include "Unit1.h"

#ifdef _WIN32
// After the program's own headers, which its macros would rename.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
// A window program has no console of its own, and its standard streams lead nowhere unless
// they were redirected: the text goes there (UTF-8), or else to the console of the program
// that started this one (cmd, PowerShell), where there is one.
void Print(const QString& text, bool error) {
  std::FILE* const stream = error ? stderr : stdout;
  const HANDLE handle = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
      ::GetFileType(handle) != FILE_TYPE_UNKNOWN) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
    return;
  }
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) {
    return;  // ERROR_ACCESS_DENIED: attached already
  }
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return;
  }
  // cmd has shown its prompt already, as it does not wait for a window program: the text
  // begins on a line of its own.
  const std::wstring wide = (QStringLiteral("\n") + text).toStdWString();
  DWORD written = 0;
  ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  ::CloseHandle(console);
}
#else
void Print(const QString& text, bool error) {
  std::fputs(qPrintable(text), error ? stderr : stdout);
}
#endif

// The program's arguments, the name first. On Windows from the wide command line, as argv
// holds only what the ANSI code page can spell, taken apart by nearly the rules of the C
// runtime that made argv; where the two do not count the same arguments, argv it is.
QStringList ProgramArguments(int argc, char** argv) {
  QStringList arguments;
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count && count == argc; ++i) {
      arguments << QString::fromWCharArray(wide[i]);
    }
    ::LocalFree(wide);
  }
  if (arguments.size() == argc) {
    return arguments;
  }
  arguments.clear();
#endif
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  return arguments;
}

// What QApplication left of the arguments it was handed (`original`): it takes its options out
// of argv and keeps the others' pointers, so each one left is found by its pointer there.
QStringList LeftByQt(const QStringList& arguments, const std::vector<char*>& original, int left,
                     char** argv) {
  QStringList kept;
  for (int i = 0; i < left; ++i) {
    for (std::size_t j = 0; j < original.size(); ++j) {
      if (original[j] == argv[i]) {
        kept << arguments[static_cast<qsizetype>(j)];
        break;
      }
    }
  }
  return kept;
}

// The exit code when the command line is answered without the window, or -1 to go on.
int Answer(const kestrune::CommandLine& command_line) {
  switch (command_line.action) {
    case kestrune::CommandLine::Action::PrintHelp:
    case kestrune::CommandLine::Action::PrintVersion:
      Print(command_line.text, false);
      return 0;
    case kestrune::CommandLine::Action::Refuse:
      Print(command_line.text, true);
      return kestrune::kUsageExitCode;
    case kestrune::CommandLine::Action::OpenWindow:
      break;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!kestrune::PrepareProcessForChanges()) {
    return EXIT_FAILURE;  // before anything is opened, the window included
  }
  const QStringList arguments = ProgramArguments(argc, argv);
  if (const int exit_code = Answer(kestrune::ParseBeforeQt(arguments)); exit_code >= 0) {
    return exit_code;
  }
  const qsizetype for_qt = kestrune::ArgumentsForQt(arguments);
  int qt_argc = static_cast<int>(for_qt);  // as long-lived as the application, which keeps it
  const std::vector<char*> handed(argv, argv + qt_argc);
  QApplication application(qt_argc, argv);
  // QApplication has taken its own options (-platform, -style, ...) out of what it was handed,
  // so what is left is ours; what follows "--" it never saw.
  const kestrune::CommandLine command_line = kestrune::ParseCommandLine(
      LeftByQt(arguments, handed, qt_argc, argv) + arguments.mid(for_qt));
  if (const int exit_code = Answer(command_line); exit_code >= 0) {
    return exit_code;
  }
  kestrune::KeepNoSettings();
  const kestrune::DesktopLanguage language;
  QGuiApplication::setDesktopFileName(kestrune::AppId());
  QGuiApplication::setWindowIcon(kestrune::AppIcon());
  kestrune::QtDialogs dialogs(kestrune::ApplicationTitle(QCoreApplication::applicationFilePath()));
  kestrune::DesktopFolderOpener folder_opener;
  kestrune::TForm1 Form1(dialogs, folder_opener);
  if (!command_line.files.isEmpty()) {
    Form1.OpenFiles(command_line.files);
  }
  Form1.show();
  // Once the window is up: a change that a crash cut short is asked about over it.
  QTimer::singleShot(0, &Form1, [&Form1] { Form1.CompletePendingChanges(); });
  return QApplication::exec();
}
