#include "CaptionNotice.h"

#include <QWidget>

#include "AccessibleRoles.h"

namespace kestrune {

// One pixel in the corner, drawing nothing and taking no input or focus: a widget of no size
// is not showing to assistive technology.
CaptionNotice::CaptionNotice(QWidget& window) : notice_(new QWidget(&window)) {
  notice_->setObjectName(QStringLiteral("CaptionNotice"));
  notice_->setGeometry(0, 0, 1, 1);
  notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_->setFocusPolicy(Qt::NoFocus);
  notice_->hide();
  PresentAs(*notice_, QAccessible::Notification);
  due_.setSingleShot(true);
  due_.setInterval(0);
  QObject::connect(&due_, &QTimer::timeout, notice_, [this] { Show(); });
}

void CaptionNotice::Tell(const QString& caption) {
  caption_ = caption;
  due_.start();
}

void CaptionNotice::Show() {
  notice_->hide();
  notice_->setAccessibleName(caption_);
  notice_->show();
}

}  // namespace kestrune
