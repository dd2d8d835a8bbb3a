#include "PlainMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "DialogFit.h"
#include "ScreenCentre.h"
#include "TextWrap.h"

namespace kestrune {

PlainMessageBox::PlainMessageBox(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent), label_(new QLabel(this)), ok_(new QPushButton(tr("OK"), this)) {
  setObjectName(QStringLiteral("PlainMessageBox"));
  setWindowTitle(title);
  setModal(true);

  label_->setObjectName(QStringLiteral("MessageText"));
  label_->setTextFormat(Qt::PlainText);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Qt breaks lines at LF alone; a CR left in would show as a stray glyph.
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  label_->setText(shown);
  WrapWithin(*label_, ScreenOf(parent)->availableGeometry().width() / 2);

  ok_->setObjectName(QStringLiteral("OkButton"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);  // Escape rejects: also OK

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PlainMessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitAndCentre(*this);
  ok_->setFocus();
}

}  // namespace kestrune
