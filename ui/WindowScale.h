// The window grows with the desktop's font, as a Windows form grows with the system's dots per
// inch: its places, sizes and fonts together, so that it keeps its look at any font size.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

namespace kestrune {

// The window was laid out for an 8-point font (Windows' dialog font at 96 dpi).
inline constexpr qreal kDesignFontPoints = 8;

class WindowScale {
 public:
  // As much larger as `desktop_font` is than the design's font, never smaller: 1 at 8 points or
  // less. A font sized in pixels is taken at the screen's `logical_dpi`.
  WindowScale(const QFont& desktop_font, qreal logical_dpi);
  explicit WindowScale(qreal factor) : factor_(factor) {}

  qreal factor() const { return factor_; }
  int Length(int length) const;
  QPoint Place(QPoint place) const;
  QRect Geometry(const QRect& geometry) const;
  // The font at its scaled size, in pixels where it was given in pixels.
  QFont Font(const QFont& font) const;

 private:
  qreal factor_;
};

// Where a window of `frame` goes so that it lies within `available` (the screen less its panels):
// moved back as little as needed, and to the top left corner where it is larger.
QPoint KeptWithin(const QRect& frame, const QRect& available);

}  // namespace kestrune
