#pragma once

#include <QColor>

namespace kestrune {

// The WCAG 2 contrast ratio of two colours, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The red of the warning, as bright and pure as it can be while keeping a contrast of at least
// 4.5:1 against the background: a darker red on a light background, a lighter one on a dark.
QColor WarningRed(const QColor& background);

}  // namespace kestrune
