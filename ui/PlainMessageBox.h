#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestrune {

// A small modal box: the text as plain text, wrapped to at most half the screen's width with
// its own line breaks kept, no icon, one OK that answers both Enter and Escape, centred on
// the screen.
class PlainMessageBox : public QDialog {
  Q_OBJECT

 public:
  PlainMessageBox(QWidget* parent, const QString& title, const QString& text);

  QLabel* label() const { return label_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label_;
  QPushButton* ok_;
};

}  // namespace kestrune
