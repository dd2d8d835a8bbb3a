#pragma once

#include <QObject>

class QWidget;

namespace kestrune {

// While it lives, the user's input to one window and its controls is dropped: clicks, keys, the
// wheel, drops, a close. The window keeps its look; it only does not answer. For the time a
// command keeps the event loop running without a modal dialog up, so that nothing starts a
// second command on the file the first one holds, and nothing changes the boxes it read.
class WindowInputBlock final : public QObject {
 public:
  explicit WindowInputBlock(QWidget& window);
  ~WindowInputBlock() override;
  WindowInputBlock(const WindowInputBlock&) = delete;
  WindowInputBlock& operator=(const WindowInputBlock&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
};

}  // namespace kestrune
