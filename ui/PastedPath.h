#pragma once

#include <QString>

namespace kestrune {

// The text without the line breaks at its end that a path copied from a terminal brings along.
QString WithoutLineBreaksAtEnd(const QString& text);

}  // namespace kestrune
