#include "WindowInputBlock.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace kestrune {
namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

// On the application, which sees every event before the widget it is for, the controls' own
// filters included.
WindowInputBlock::WindowInputBlock(QWidget& window) : window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

WindowInputBlock::~WindowInputBlock() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowInputBlock::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInput(event->type()) || !watched->isWidgetType()) {
    return false;
  }
  if (static_cast<QWidget*>(watched)->window() != &window_) {
    return false;
  }
  event->ignore();  // a drop shows as not taken, a close as refused
  return true;
}

}  // namespace kestrune
