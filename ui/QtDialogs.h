/*
 * Implements the Dialogs interface with real windows, holding no state but the title handed over
 * at construction. Nothing about an open dialog is kept here, so a progress view belongs to
 * whoever asked for it.
 */
#pragma once

#include "Dialogs.h"

namespace kestrune {

// The real, modal dialogs.
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QString application_title) : title_(std::move(application_title)) {}

  void ShowMessage(QWidget* parent, const QString& text) override;
  Answer AskQuestion(QWidget* parent, const QString& text) override;
  void ShowErrorReport(QWidget* parent, const QString& text) override;
  QString ChooseFile(FileOpenDialog& dialog) override;
  std::unique_ptr<ChecksumProgressView> ShowChecksumProgress(QWidget* parent,
                                                             const QString& file_name) override;

 private:
  // The caption for messages, error reports and checksum progress; a question sets its own.
  QString title_;
};

}  // namespace kestrune
