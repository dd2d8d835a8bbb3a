#pragma once

class QWidget;

namespace kestrune {

// The width a dialog needs for its whole caption in the title bar, beside the bar's icon and
// buttons.
int CaptionRoom(const QWidget& dialog);

// Widens a shown dialog to its caption's room, and fixes its size there.
void WidenToCaption(QWidget& dialog);

// For every dialog's showEvent, once it has its size: widens it to its caption's room, so the
// title bar never cuts the caption to an ellipsis, and centres it on its screen.
void FitAndCentre(QWidget& dialog);

}  // namespace kestrune
