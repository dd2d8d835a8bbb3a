/*
 * Shows how far a checksum has got and carries the user's cancel back to it. The two meet in one
 * flag: reject() sets it and the next Advance() returns false, so a cancel takes effect only when
 * progress is next reported. Both run on the window's thread, so the flag needs no lock.
 */
#include "ChecksumProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "DialogFit.h"
#include "ScreenCentre.h"
#include "TextWrap.h"
#include "WindowMessages.h"

namespace kestrune {
namespace {

constexpr int kPerMille = 1000;
// Wide enough for the bar to move visibly with each step of a few megabytes.
constexpr int kBarCharacters = 40;

}  // namespace

ChecksumProgressDialog::ChecksumProgressDialog(QWidget* parent, const QString& title,
                                               const QString& file_name)
    : QDialog(parent),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  setObjectName(QStringLiteral("ChecksumProgressDialog"));
  setWindowTitle(title);
  setModal(true);

  label_->setObjectName(QStringLiteral("ProgressText"));
  label_->setTextFormat(Qt::PlainText);
  label_->setText(window_messages::ComputingChecksum(file_name));
  WrapWithin(*label_, ScreenOf(parent)->availableGeometry().width() / 2);

  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, kPerMille);
  bar_->setValue(0);
  bar_->setMinimumWidth(kBarCharacters * fontMetrics().averageCharWidth());

  cancel_->setObjectName(QStringLiteral("CancelButton"));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  // The user cannot resize the dialog; FitAndCentre() replaces this constraint when the caption
  // needs more width.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool ChecksumProgressDialog::Advance(int per_mille) {
  // QProgressBar ignores a value outside its range, so 1003 is clamped to 1000 and still fills the
  // bar.
  bar_->setValue(qBound(0, per_mille, kPerMille));
  return !cancelled_;
}

// QDialog's close handling calls this too, and drops the close when the dialog is still visible
// afterwards.
void ChecksumProgressDialog::reject() {
  cancelled_ = true;
  cancel_->setEnabled(false);  // heard: the checksum stops when it next asks
}

void ChecksumProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitAndCentre(*this);
  cancel_->setFocus();
}

}  // namespace kestrune
