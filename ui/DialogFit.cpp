#include "DialogFit.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "ScreenCentre.h"

namespace kestrune {
namespace {

// Room for the window icon and three buttons (minimise, maximise, close), each about as wide as
// the title bar is high, as most window managers draw them.
constexpr int kTitleBarButtons = 4;

}  // namespace

int CaptionRoom(const QWidget& dialog) {
  // The font Qt itself takes for title bars; bold, as many window managers draw captions.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int bar = qMax(dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog),
                       metrics.height());
  return metrics.horizontalAdvance(dialog.windowTitle()) + kTitleBarButtons * bar +
         2 * metrics.averageCharWidth();
}

void WidenToCaption(QWidget& dialog) {
  const int needed = qMin(CaptionRoom(dialog), ScreenOf(&dialog)->availableGeometry().width());
  if (dialog.width() < needed) {
    QLayout* layout = dialog.layout();
    // A layout of fixed size would take the width back at its next activation.
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    layout->activate();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(needed) : dialog.height();
    dialog.setFixedSize(needed, height);
  }
}

void FitAndCentre(QWidget& dialog) {
  WidenToCaption(dialog);
  MoveToScreenCentre(dialog);
}

}  // namespace kestrune
