#include "ErrorReport.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QStyle>

#include "AccessibleRoles.h"

namespace kestrune {

// The icon comes from the application's style: the dialog's own style is only set once the
// dialog exists. A screen reader meets an alert and its icon's name, as in the system's own
// error boxes: Qt's bridge to the desktop's assistive technology passes on an alert role, but no
// alert event.
ErrorReport::ErrorReport(QWidget* parent, const QString& title, const QString& text)
    : MessageDialog(parent, title, text,
                    QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)) {
  setObjectName(QStringLiteral("ErrorReport"));
  PresentAs(*this, QAccessible::AlertMessage);
  findChild<QLabel*>(QStringLiteral("MessageIcon"))->setAccessibleName(tr("Error"));
}

// As the system's own error boxes are: announced to a screen reader as an alert, and heard.
void ErrorReport::showEvent(QShowEvent* event) {
  MessageDialog::showEvent(event);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  QApplication::beep();
}

}  // namespace kestrune
