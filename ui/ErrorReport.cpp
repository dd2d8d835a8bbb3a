#include "ErrorReport.h"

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

}  // namespace kestrune
