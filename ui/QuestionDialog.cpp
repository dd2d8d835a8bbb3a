#include "QuestionDialog.h"

#include <QPushButton>

#include "DialogFit.h"

namespace kestrune {

QuestionDialog::QuestionDialog(QWidget* parent, const QString& text) : QMessageBox(parent) {
  setObjectName(QStringLiteral("QuestionDialog"));
  setWindowTitle(tr("Information"));
  setIcon(QMessageBox::Information);
  setTextFormat(Qt::PlainText);
  setText(text);
  // Qt's own buttons, in Qt's own words for them and its translations of those.
  yes_ = addButton(QMessageBox::Yes);
  no_ = addButton(QMessageBox::No);
  yes_->setObjectName(QStringLiteral("YesButton"));
  no_->setObjectName(QStringLiteral("NoButton"));
  setDefaultButton(yes_);
  setEscapeButton(no_);
  connect(this, &QMessageBox::buttonClicked, this,
          [this](QAbstractButton* button) { answered_ = button; });
}

void QuestionDialog::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  FitAndCentre(*this);
}

Answer QuestionDialog::answer() const {
  if (answered_ == yes_) {
    return Answer::Yes;
  }
  return answered_ == no_ ? Answer::No : Answer::Cancel;
}

}  // namespace kestrune
