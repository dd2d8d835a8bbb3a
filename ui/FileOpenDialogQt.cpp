#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>

#include "FileOpenDialog.h"

namespace kestrune {
namespace {

// Enter in the file name box while its completion list is open reaches the box first, and the
// dialog takes it and closes; the list, a popup window of its own that belongs to no dialog,
// stays open and keeps Qt's popup grab, so the next click on the window would only close it.
void CloseCompletionLists(const QWidget& dialog) {
  for (const QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
    if (box->completer() != nullptr && box->completer()->popup()->isVisible()) {
      box->completer()->popup()->hide();
    }
  }
}

}  // namespace

FileOpenDialog::FileOpenDialog(QWidget& owner, const QString& title)
    : dialog_(new QFileDialog(&owner, title)) {
  // Qt's own widget dialog, whatever the desktop: with a platform theme (GTK, the
  // xdg-desktop-portal) Qt would show the desktop's dialog instead, which records the files and
  // folders it showed in the user's configuration, and the program writes no settings. First,
  // before any other property, as the option asks.
  dialog_->setOption(QFileDialog::DontUseNativeDialog);
  dialog_->setObjectName(QStringLiteral("OpenDialog1"));
  dialog_->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_->setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  dialog_->setOption(QFileDialog::HideNameFilterDetails);
  dialog_->setSizeGripEnabled(true);
}

void FileOpenDialog::SetNameFilter(const QString& filter) {
  dialog_->setNameFilter(filter);
}

QString FileOpenDialog::Run() {
  const int result = dialog_->exec();
  CloseCompletionLists(*dialog_);
  if (result != QDialog::Accepted || dialog_->selectedFiles().isEmpty()) {
    return {};
  }
  return dialog_->selectedFiles().constFirst();
}

}  // namespace kestrune
