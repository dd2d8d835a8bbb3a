/*
 * Finds a widget's screen and centres a dialog on it, leaving out space reserved for panels or a
 * taskbar.
 */
#include "ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kestrune {

QScreen* ScreenOf(const QWidget* widget) {
  QScreen* screen = widget ? widget->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

void MoveToScreenCentre(QWidget& dialog) {
  const QRect available = ScreenOf(&dialog)->availableGeometry();
  // The frame includes the title bar and borders, and move() places the frame's corner. A 400 by
  // 300 frame on 1920 by 1040 at the origin goes to (760, 370).
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(available.center());
  dialog.move(frame.topLeft());
}

}  // namespace kestrune
