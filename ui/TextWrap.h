#pragma once

class QLabel;

namespace kestrune {

// Wraps the label's plain text within `width`: at word breaks, and anywhere inside a word too
// long for a line (a path). The text is kept exactly as given, so it selects and copies whole.
void WrapWithin(QLabel& label, int width);

}  // namespace kestrune
