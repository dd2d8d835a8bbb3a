#pragma once

#include <QDialog>

class QIcon;
class QLabel;
class QPushButton;

namespace kestrune {

// What the program's message boxes share: the text as plain text, wrapped to at most half the
// screen's width with its own line breaks kept and long words (a path) wrapped anywhere, an
// icon beside it if any, one OK that answers both Enter and Escape, the box centred on the
// screen. Built of plain widgets, so that no Qt version's inner workings change how it looks.
class MessageDialog : public QDialog {
  Q_OBJECT

 protected:
  // `icon` may be null: no icon, and the text takes its place.
  MessageDialog(QWidget* parent, const QString& title, const QString& text, const QIcon& icon);

  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* ok_;
};

}  // namespace kestrune
