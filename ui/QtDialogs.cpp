#include "QtDialogs.h"

#include <QFileDialog>

#include "ErrorReport.h"
#include "PlainMessageBox.h"
#include "QuestionDialog.h"

namespace kestrune {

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
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

}  // namespace kestrune
