/*
 * Creates the concrete dialog for each request. Messages, questions and error reports live on the
 * stack and block in exec() until closed, while their nested event loop keeps handling events.
 */
#include "QtDialogs.h"

#include "ChecksumProgressDialog.h"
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

QString QtDialogs::ChooseFile(FileOpenDialog& dialog) {
  return dialog.Run();
}

std::unique_ptr<ChecksumProgressView> QtDialogs::ShowChecksumProgress(QWidget* parent,
                                                                      const QString& file_name) {
  auto dialog = std::make_unique<ChecksumProgressDialog>(parent, title_, file_name);
  // Shown with show(), not exec(): the caller goes on at once, advances the view itself, and
  // removes it by destroying the returned pointer.
  dialog->show();
  return dialog;
}

}  // namespace kestrune
