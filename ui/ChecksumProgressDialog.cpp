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
constexpr int kPercent = 100;
// Each move of the bar is a value change a screen reader is told of and may speak: at most a
// few a second, so that it never falls behind what the window shows.
constexpr qint64 kMinMsBetweenMoves = 250;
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
  bar_->setRange(0, kPercent);
  bar_->setValue(0);
  bar_->setAccessibleName(label_->text());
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
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool ChecksumProgressDialog::Advance(int per_mille) {
  const int percent = qBound(0, per_mille, kPerMille) * kPercent / kPerMille;
  const bool due = !last_move_.isValid() || last_move_.elapsed() >= kMinMsBetweenMoves;
  if (percent != bar_->value() && (due || percent == kPercent)) {
    bar_->setValue(percent);
    last_move_.start();
  }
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
