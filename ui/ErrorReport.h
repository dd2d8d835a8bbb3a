#pragma once

#include <QMessageBox>

class QLabel;

namespace kestrune {

// The general error report: the application title, the error icon, one OK, plain text wrapped
// to at most half the screen's width (a long path too), centred on the screen.
class ErrorReport : public QMessageBox {
  Q_OBJECT

 public:
  ErrorReport(QWidget* parent, const QString& title, const QString& text);

  // The text as shown.
  QLabel* label() const { return label_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void WrapAndWiden();

  QLabel* label_;
};

}  // namespace kestrune
