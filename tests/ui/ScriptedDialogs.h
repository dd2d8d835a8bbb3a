// Dialogs that answer from a script and record what they were asked, so that window tests
// never wait on a real modal loop.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <memory>
#include <new>

#include "Dialogs.h"

namespace kestrune::testing {

// The progress of one checksum as the window would have shown it.
struct ScriptedProgress {
  QString file_name;
  qint64 shown_at_ms = 0;  // on QElapsedTimer's clock: msecsSinceReference()
  QList<int> per_mille;    // every Advance
  bool closed = false;
};

class ScriptedProgressView final : public ChecksumProgressView {
 public:
  ScriptedProgressView(std::shared_ptr<ScriptedProgress> record, bool cancels)
      : record_(std::move(record)), cancels_(cancels) {}
  ~ScriptedProgressView() override { record_->closed = true; }
  bool Advance(int per_mille) override {
    record_->per_mille << per_mille;
    return !cancels_;
  }

 private:
  std::shared_ptr<ScriptedProgress> record_;
  const bool cancels_;
};

class ScriptedDialogs final : public Dialogs {
 public:
  QStringList messages;
  QStringList questions;
  QStringList error_reports;
  QQueue<Answer> answers;      // No when it runs out
  QQueue<QString> file_names;  // what the file dialog returns in turn; empty is cancel
  int file_dialogs = 0;
  QList<std::shared_ptr<ScriptedProgress>> progress;  // each view in turn
  bool progress_cancels = false;  // every view answers Cancel at its first Advance
  bool progress_throws = false;   // no view can be made: std::bad_alloc instead
  // When set, it shows the progress views: a real dialog among scripted answers.
  Dialogs* real_progress = nullptr;
  // When set, it shows the messages too, which are still recorded.
  Dialogs* real_messages = nullptr;

  void ShowMessage(QWidget* parent, const QString& text) override {
    messages << text;
    if (real_messages != nullptr) {
      real_messages->ShowMessage(parent, text);
    }
  }
  Answer AskQuestion(QWidget*, const QString& text) override {
    questions << text;
    return answers.isEmpty() ? Answer::No : answers.dequeue();
  }
  void ShowErrorReport(QWidget*, const QString& text) override { error_reports << text; }
  QString ChooseFile(FileOpenDialog&) override {
    ++file_dialogs;
    return file_names.isEmpty() ? QString() : file_names.dequeue();
  }
  std::unique_ptr<ChecksumProgressView> ShowChecksumProgress(QWidget* parent,
                                                             const QString& file_name) override {
    if (real_progress != nullptr) {
      return real_progress->ShowChecksumProgress(parent, file_name);
    }
    if (progress_throws) {
      throw std::bad_alloc();
    }
    QElapsedTimer now;
    now.start();
    progress << std::make_shared<ScriptedProgress>(
        ScriptedProgress{file_name, now.msecsSinceReference(), {}, false});
    return std::make_unique<ScriptedProgressView>(progress.last(), progress_cancels);
  }
};

}  // namespace kestrune::testing
