#pragma once

#include <QMessageBox>
#include <QPushButton>

#include "Interaction.h"

namespace kestrune {

// The question of the information kind: caption "Information", the information icon,
// "&Yes" (the default, answering Enter and Y) and "&No" (answering Escape and N), centred
// on the screen.
class QuestionDialog : public QMessageBox {
  Q_OBJECT

 public:
  QuestionDialog(QWidget* parent, const QString& text);

  // Yes or No for its buttons; Cancel when it was closed some other way.
  Answer answer() const;

 private:
  QPushButton* yes_;
  QPushButton* no_;
  // Set by a click, by Y, N, Enter or Escape; the close box clicks nothing.
  QAbstractButton* answered_ = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kestrune
