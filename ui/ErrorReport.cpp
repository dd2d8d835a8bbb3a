#include "ErrorReport.h"

namespace kestrune {

ErrorReport::ErrorReport(QWidget* parent, const QString& title, const QString& text)
    : QMessageBox(parent) {
  setObjectName(QStringLiteral("ErrorReport"));
  setWindowTitle(title);
  setIcon(QMessageBox::Critical);
  setTextFormat(Qt::PlainText);
  setText(text);
  setStandardButtons(QMessageBox::Ok);
  setDefaultButton(QMessageBox::Ok);
  setEscapeButton(QMessageBox::Ok);
}

}  // namespace kestrune
