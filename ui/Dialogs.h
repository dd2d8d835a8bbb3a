// The dialogs that the window opens, behind one interface so that tests can answer them.
#pragma once

#include <QString>
#include <memory>

#include "ChecksumProgressView.h"
#include "FileOpenDialog.h"
#include "Interaction.h"

class QWidget;

namespace kestrune {

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The plain message box: no icon, one OK.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // The question of the information kind: Yes, No, or Cancel when closed otherwise.
  virtual Answer AskQuestion(QWidget* parent, const QString& text) = 0;
  // The general error report.
  virtual void ShowErrorReport(QWidget* parent, const QString& text) = 0;
  // Runs the prepared file-open dialog; the chosen name, or empty on cancel.
  virtual QString ChooseFile(FileOpenDialog& dialog) = 0;
  // Shows the progress of a slow checksum of the file named `file_name`, modal over `parent`,
  // until the view is destroyed.
  virtual std::unique_ptr<ChecksumProgressView> ShowChecksumProgress(QWidget* parent,
                                                                     const QString& file_name) = 0;
};

}  // namespace kestrune
