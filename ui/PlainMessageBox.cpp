/*
 * Passes a null QIcon to MessageDialog, which then adds neither an icon label nor the spacing
 * beside it.
 */
#include "PlainMessageBox.h"

#include <QIcon>

namespace kestrune {

PlainMessageBox::PlainMessageBox(QWidget* parent, const QString& title, const QString& text)
    : MessageDialog(parent, title, text, QIcon()) {
  setObjectName(QStringLiteral("PlainMessageBox"));
}

}  // namespace kestrune
