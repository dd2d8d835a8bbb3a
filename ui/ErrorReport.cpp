#include "ErrorReport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include "DialogFit.h"
#include "ScreenCentre.h"
#include "TextWrap.h"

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
  // QMessageBox would let the text take up to the whole width of a small screen, and cut a
  // word that does not fit it.
  // Qt's own name for the box's text; should a later Qt name it otherwise, Qt's wrapping stays.
  label_ = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label_ != nullptr) {
    WrapWithin(*label_, ScreenOf(parent)->availableGeometry().width() / 2);
  }
}

void ErrorReport::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  WrapAndWiden();
  FitAndCentre(*this);
}

bool ErrorReport::event(QEvent* event) {
  const bool handled = QMessageBox::event(event);
  if (event->type() == QEvent::LayoutRequest && isVisible()) {
    WrapAndWiden();
  }
  return handled;
}

// QMessageBox sizes itself anew at every layout request, and forgets the wrapping of long
// words and the caption's width as it does.
void ErrorReport::WrapAndWiden() {
  if (label_ != nullptr) {
    WrapLongWordsAnywhere(*label_);
  }
  layout()->invalidate();
  if (layout()->hasHeightForWidth()) {  // a text long enough to wrap
    // QMessageBox caps its width at 1000 pixels, narrower than half a large screen and the icon.
    const int wide = qMax(width(), layout()->totalMinimumSize().width());
    setFixedSize(wide, layout()->totalHeightForWidth(wide));
  }
  WidenToCaption(*this);
  // The requests made by what was just done would only undo it.
  QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

}  // namespace kestrune
