#pragma once

#include <QMessageBox>

namespace kestrune {

// The general error report: the application title, the error icon, one OK, plain text.
class ErrorReport : public QMessageBox {
  Q_OBJECT

 public:
  ErrorReport(QWidget* parent, const QString& title, const QString& text);
};

}  // namespace kestrune
