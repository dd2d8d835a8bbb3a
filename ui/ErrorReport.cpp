#include "ErrorReport.h"

#include <QAccessible>
#include <QApplication>
#include <QStyle>

namespace kestrune {

// The icon comes from the application's style: the dialog's own style is only set once the
// dialog exists.
ErrorReport::ErrorReport(QWidget* parent, const QString& title, const QString& text)
    : MessageDialog(parent, title, text,
                    QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)) {
  setObjectName(QStringLiteral("ErrorReport"));
}

// As the system's own error boxes are: announced to a screen reader as an alert, and heard.
void ErrorReport::showEvent(QShowEvent* event) {
  MessageDialog::showEvent(event);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  QApplication::beep();
}

}  // namespace kestrune
