#include <QApplication>

#include "AppIdentity.h"
#include "ApplicationTitle.h"
#include "FolderOpener.h"
#include "QtDialogs.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(kestrune::AppId());
  QGuiApplication::setWindowIcon(kestrune::AppIcon());
  kestrune::QtDialogs dialogs(kestrune::ApplicationTitle(QCoreApplication::applicationFilePath()));
  kestrune::DesktopFolderOpener folder_opener;
  kestrune::TForm1 Form1(dialogs, folder_opener);
  Form1.show();
  return QApplication::exec();
}
