#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "ChecksumProgressView.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestrune {

// The progress of a slow checksum: the file's name, a bar and Cancel, which Escape and the close
// box mean too. Modal, shown without a loop of its own: the window's thread runs one while the
// checksum runs on another, and the modal state keeps input off the window beneath. It stays up
// until it is destroyed, once the checksum has ended.
class ChecksumProgressDialog final : public QDialog, public ChecksumProgressView {
  Q_OBJECT

 public:
  ChecksumProgressDialog(QWidget* parent, const QString& title, const QString& file_name);

  // The bar shows whole percents, and moves only when the percent shown changes, a few times
  // a second at most; the end is shown at once.
  bool Advance(int per_mille) override;

 public slots:
  // Cancel, Escape and the close box all come here. It only notes the cancel: hidden now, the
  // dialog would free the window beneath while the checksum is still running, and input queued
  // behind the cancel would reach it.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  bool cancelled_ = false;
  QElapsedTimer last_move_;  // since the bar last moved
};

}  // namespace kestrune
