#include "FolderOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#ifndef Q_OS_WIN
#include <QProcess>
#endif

namespace kestrune {

#ifdef Q_OS_WIN

// ShellExecute tells at once whether the folder could be opened.
void DesktopFolderOpener::OpenFolder(const QString& folder, std::function<void()> failed) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
    failed();
  }
}

#else

// QDesktopServices only tells whether xdg-open could be started, not whether it found a file
// browser, so xdg-open is run here and its exit status looked at. It may not return until the
// browser is closed: nothing waits for it. Should the program end first, the application
// takes it down with it: the browser it started is a process of its own and stays open.
void DesktopFolderOpener::OpenFolder(const QString& folder, std::function<void()> failed) {
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(QStringLiteral("xdg-open"));
  process->setArguments({QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if (status != QProcess::NormalExit || code != 0) {
                       failed();
                     }
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, failed](QProcess::ProcessError error) {
                     if (error == QProcess::FailedToStart) {
                       process->deleteLater();
                       failed();
                     }
                   });
  process->start();
}

#endif

}  // namespace kestrune
