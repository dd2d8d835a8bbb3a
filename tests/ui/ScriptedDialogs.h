// Dialogs that answer from a script and record what they were asked, so that window tests
// never wait on a real modal loop.
#pragma once

#include <QFileDialog>
#include <QQueue>
#include <QStringList>

#include "Dialogs.h"

namespace kestrune::testing {

class ScriptedDialogs final : public Dialogs {
 public:
  QStringList messages;
  QStringList questions;
  QStringList error_reports;
  QQueue<Answer> answers;      // No when it runs out
  QQueue<QString> file_names;  // what the file dialog returns in turn; empty is cancel
  int file_dialogs = 0;
  QString file_dialog_title;
  QStringList file_dialog_filters;

  void ShowMessage(QWidget*, const QString& text) override { messages << text; }
  Answer AskQuestion(QWidget*, const QString& text) override {
    questions << text;
    return answers.isEmpty() ? Answer::No : answers.dequeue();
  }
  void ShowErrorReport(QWidget*, const QString& text) override { error_reports << text; }
  QString ChooseFile(QFileDialog& dialog) override {
    ++file_dialogs;
    file_dialog_title = dialog.windowTitle();
    file_dialog_filters = dialog.nameFilters();
    return file_names.isEmpty() ? QString() : file_names.dequeue();
  }
};

}  // namespace kestrune::testing
