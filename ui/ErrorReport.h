#pragma once

#include "MessageDialog.h"

namespace kestrune {

// The general error report: the message box with the style's stop icon.
class ErrorReport final : public MessageDialog {
  Q_OBJECT

 public:
  ErrorReport(QWidget* parent, const QString& title, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kestrune
