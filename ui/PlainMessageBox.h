#pragma once

#include "MessageDialog.h"

namespace kestrune {

// The program's message: no icon.
class PlainMessageBox final : public MessageDialog {
  Q_OBJECT

 public:
  PlainMessageBox(QWidget* parent, const QString& title, const QString& text);
};

}  // namespace kestrune
