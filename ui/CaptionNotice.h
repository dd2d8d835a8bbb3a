#pragma once

#include <QString>
#include <QTimer>

class QWidget;

namespace kestrune {

// Tells a screen reader what the window's caption now says, where an outcome is shown in the
// caption alone ("encrypt ok", the count of files dropped). An unseen notification of the window
// shows with the caption's text: screen readers speak a notification when it shows, while the
// name change of a window reaches them from Qt 6.4's bridge without the new name.
class CaptionNotice {
 public:
  explicit CaptionNotice(QWidget& window);

  // Told once the window's thread is back in an event loop, the last caption only: captions
  // set one after the other in one handler are one notice.
  void Tell(const QString& caption);

 private:
  void Show();

  QWidget* notice_;
  QString caption_;
  QTimer due_;
};

}  // namespace kestrune
