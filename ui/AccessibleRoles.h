// What assistive technology is told some of the program's windows and boxes are, where Qt's
// own guess for a widget of their class is not what a user meets.
#pragma once

#include <QAccessible>

class QLineEdit;
class QWidget;

namespace kestrune {

// `widget` is presented as `role` (a frame for a window of plain QWidget, an alert for a
// dialog), with Qt's usual name, description and state for a widget.
void PresentAs(QWidget& widget, QAccessible::Role role);

// The box takes a pass: assistive technology meets a password field and hears a mask for each
// character typed or removed (the style's password character), while the box shows the digits
// as typed. Call it before any other event filter is installed on the box.
void PresentAsPassField(QLineEdit& box);

}  // namespace kestrune
