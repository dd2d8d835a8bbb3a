#pragma once

class QLabel;

namespace kestrune {

// Wraps the label's plain text within `width`: at word breaks, and anywhere inside a word too
// long for a line (a path). The text is kept exactly as given, so it selects and copies whole.
void WrapWithin(QLabel& label, int width);

// Makes the label wrap over-long words anywhere, from now on. QLabel goes back to breaking at
// word breaks only whenever it lays its text out anew (resized, a new font, its word wrap
// switched, as QMessageBox does while it sizes itself): call again after switching it.
void WrapLongWordsAnywhere(QLabel& label);

}  // namespace kestrune
