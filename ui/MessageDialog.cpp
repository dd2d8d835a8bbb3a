/*
 * Builds a modal box in its constructor: an optional icon, the text and a centred OK button, all
 * owned by the dialog through Qt's parent links. Size and place are settled later, in showEvent,
 * each time the box appears. The widest the text may get is fixed earlier, from the parent's
 * screen.
 */
#include "MessageDialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "DialogFit.h"
#include "ScreenCentre.h"
#include "TextWrap.h"

namespace kestrune {
namespace {

QLabel* MakeIcon(QDialog& dialog, const QIcon& icon) {
  auto* label = new QLabel(&dialog);
  label->setObjectName(QStringLiteral("MessageIcon"));
  const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
  // The size is in logical pixels; passing the device pixel ratio keeps the icon sharp on a scaled
  // screen, so 32 at ratio 2 asks for 64 real pixels.
  label->setPixmap(icon.pixmap(QSize(size, size), dialog.devicePixelRatio()));
  label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  return label;
}

QLabel* MakeText(QDialog& dialog, const QString& text) {
  auto* label = new QLabel(&dialog);
  label->setObjectName(QStringLiteral("MessageText"));
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Qt breaks lines at LF alone; a CR left in would show as a stray glyph.
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  label->setText(shown);
  // Must follow setText(), because WrapWithin measures the label's text. The parent's screen is
  // asked, as the dialog is not shown yet; without a parent it is the primary one. An available
  // width of 1920 allows the text 960.
  WrapWithin(*label, ScreenOf(dialog.parentWidget())->availableGeometry().width() / 2);
  return label;
}

}  // namespace

MessageDialog::MessageDialog(QWidget* parent, const QString& title, const QString& text,
                             const QIcon& icon)
    : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  // The icon first: it stands left of the text, and is the first thing a screen reader meets.
  QLabel* icon_label = icon.isNull() ? nullptr : MakeIcon(*this, icon);
  QLabel* text_label = MakeText(*this, text);

  ok_ = new QPushButton(tr("OK"), this);
  ok_->setObjectName(QStringLiteral("OkButton"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);  // Escape rejects: also OK

  auto* message = new QHBoxLayout;
  if (icon_label != nullptr) {
    message->addWidget(icon_label, 0, Qt::AlignTop);
    message->addSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
  }
  message->addWidget(text_label, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(message);
  layout->addLayout(buttons);
  // Ties the dialog's size to the layout's size hint, so it follows the wrapped text and the user
  // cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitAndCentre(*this);
  ok_->setFocus();
}

}  // namespace kestrune
