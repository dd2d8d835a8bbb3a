// The window's file-open dialog: its caption and filter, and running it over the window.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace kestrune {

// On Windows it is the system's own dialog: Qt's keeps the folders it showed in the registry
// when it is destroyed, whatever the application's settings, and the program writes no
// settings. Elsewhere it is Qt's own widget dialog, never the desktop's (FileOpenDialogQt.cpp):
// a child of the window named OpenDialog1 that lives as long as the window, so that it opens
// again in the folder it showed last.
class FileOpenDialog {
 public:
  // `title` is the dialog's caption; `owner` stays disabled while the dialog runs.
  FileOpenDialog(QWidget& owner, const QString& title);
  FileOpenDialog(const FileOpenDialog&) = delete;
  FileOpenDialog& operator=(const FileOpenDialog&) = delete;

  // One filter as Qt writes it: what is shown, then the patterns in parentheses.
  void SetNameFilter(const QString& filter);

  // Runs the dialog modally: the full path of the file chosen or typed (which need not
  // exist), or empty when it was cancelled.
  QString Run();

 private:
#ifdef Q_OS_WIN
  const QString title_;
  QString name_filter_;
  QWidget& owner_;
#else
  QFileDialog* dialog_;  // a child of the owner, who deletes it
#endif
};

}  // namespace kestrune
