#include "PlainMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ScreenCentre.h"

namespace kestrune {

PlainMessageBox::PlainMessageBox(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent), label_(new QLabel(this)), ok_(new QPushButton(tr("OK"), this)) {
  setObjectName(QStringLiteral("PlainMessageBox"));
  setWindowTitle(title);
  setModal(true);

  label_->setObjectName(QStringLiteral("MessageText"));
  label_->setTextFormat(Qt::PlainText);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label_->setWordWrap(true);
  // Qt breaks lines at LF alone; a CR left in would show as a stray glyph.
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  label_->setText(shown);
  const QScreen* screen = ScreenOf(parent);
  const int half_screen = screen->availableGeometry().width() / 2;
  // A short text keeps its natural width; a long one wraps at half the screen.
  label_->setMinimumWidth(
      qMin(label_->fontMetrics()
               .boundingRect(QRect(0, 0, half_screen, 0), Qt::TextWordWrap, shown)
               .width(),
           half_screen));
  label_->setMaximumWidth(half_screen);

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
  MoveToScreenCentre(*this);
  ok_->setFocus();
}

}  // namespace kestrune
