#include "WindowScale.h"

#include <QtMath>

namespace kestrune {
namespace {

constexpr qreal kPointsPerInch = 72;

qreal PointsOf(const QFont& font, qreal logical_dpi) {
  if (font.pointSizeF() > 0) {
    return font.pointSizeF();
  }
  return font.pixelSize() > 0 && logical_dpi > 0 ? font.pixelSize() * kPointsPerInch / logical_dpi
                                                 : kDesignFontPoints;
}

}  // namespace

WindowScale::WindowScale(const QFont& desktop_font, qreal logical_dpi)
    : factor_(qMax(qreal(1), PointsOf(desktop_font, logical_dpi) / kDesignFontPoints)) {}

int WindowScale::Length(int length) const {
  return qRound(length * factor_);
}

QPoint WindowScale::Place(QPoint place) const {
  return {Length(place.x()), Length(place.y())};
}

// Each edge is scaled, not the size, so that controls that met still meet.
QRect WindowScale::Geometry(const QRect& geometry) const {
  const QPoint top_left = Place(geometry.topLeft());
  const QPoint end = Place(geometry.topLeft() + QPoint(geometry.width(), geometry.height()));
  return {top_left, QSize(end.x() - top_left.x(), end.y() - top_left.y())};
}

QFont WindowScale::Font(const QFont& font) const {
  QFont scaled = font;
  if (font.pixelSize() > 0) {
    scaled.setPixelSize(Length(font.pixelSize()));
  } else {
    scaled.setPointSizeF(font.pointSizeF() * factor_);
  }
  return scaled;
}

QPoint KeptWithin(const QRect& frame, const QRect& available) {
  const int x = qMax(available.left(), qMin(frame.left(), available.right() + 1 - frame.width()));
  const int y = qMax(available.top(), qMin(frame.top(), available.bottom() + 1 - frame.height()));
  return {x, y};
}

}  // namespace kestrune
