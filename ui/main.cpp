#include <QApplication>

#include "ApplicationTitle.h"
#include "QtDialogs.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kestrune::QtDialogs dialogs(kestrune::ApplicationTitle(QCoreApplication::applicationFilePath()));
  kestrune::TForm1 Form1(dialogs);
  Form1.show();
  return QApplication::exec();
}
