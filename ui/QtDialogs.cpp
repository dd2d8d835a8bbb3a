#include "QtDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>

#include "ChecksumProgressDialog.h"
#include "ErrorReport.h"
#include "PlainMessageBox.h"
#include "QuestionDialog.h"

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

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
  PlainMessageBox box(parent, title_, text);
  box.exec();
}

Answer QtDialogs::AskQuestion(QWidget* parent, const QString& text) {
  QuestionDialog question(parent, text);
  question.exec();
  return question.answer();
}

void QtDialogs::ShowErrorReport(QWidget* parent, const QString& text) {
  ErrorReport report(parent, title_, text);
  report.exec();
}

QString QtDialogs::ChooseFile(QFileDialog& dialog) {
  const int result = dialog.exec();
  CloseCompletionLists(dialog);
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

std::unique_ptr<ChecksumProgressView> QtDialogs::ShowChecksumProgress(QWidget* parent,
                                                                      const QString& file_name) {
  auto dialog = std::make_unique<ChecksumProgressDialog>(parent, title_, file_name);
  dialog->show();
  return dialog;
}

}  // namespace kestrune
