#pragma once

class QScreen;
class QWidget;

namespace kestrune {

// The screen the widget is on, or the primary screen.
QScreen* ScreenOf(const QWidget* widget);

// Moves a shown dialog to the middle of its screen's available area.
void MoveToScreenCentre(QWidget& dialog);

}  // namespace kestrune
