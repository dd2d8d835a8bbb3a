#pragma once

#include <QIcon>
#include <QString>

namespace kestrune {

// The reverse-DNS name of the desktop entry, so the desktop matches the window to its menu
// entry and taskbar icon.
QString AppId();

// The program's icon: a sheet held shut by a padlock.
QIcon AppIcon();

}  // namespace kestrune
