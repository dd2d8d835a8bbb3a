/*
 * Relative luminance feeds the contrast ratio, and the search for the warning's red measures each
 * candidate with it until one is readable.
 */
#include "WarningColour.h"

#include <algorithm>
#include <cmath>

namespace kestrune {
namespace {

constexpr double kReadable = 4.5;

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = Luminance(a);
  const double second = Luminance(b);
  // Ordering the two makes arguments interchangeable; 0.05 keeps black from dividing by zero:
  // white on black gives 1.05 / 0.05 = 21.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor WarningRed(const QColor& background) {
  const bool light_background =
      ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white);
  // Red stays the only hue: darker lowers red alone, lighter raises green and blue together.
  for (int step = 0; step < 255; ++step) {
    const QColor red = light_background ? QColor(255 - step, 0, 0) : QColor(255, step, step);
    // The first match is the purest red: on white, 255 reaches only about 4.0, and 238 is the
    // first to pass.
    if (ContrastRatio(red, background) >= kReadable) {
      return red;
    }
  }
  return light_background ? QColor(1, 0, 0) : QColor(255, 254, 254);
}

}  // namespace kestrune
