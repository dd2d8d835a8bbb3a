// The window's fixed look: product caption, fonts and placement.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "KestruneVersion.h"

namespace kestrune::look {

inline const QString ProductCaption = QStringLiteral("Kestrune " KESTRUNE_VERSION);
inline constexpr QRect ClientGeometry{183, 146, 488, 130};

// A narrow sans in which every caption fits the place its control has; its families, in order
// of choice, are all sans-serif.
QFont ControlFont();  // 11 px
QFont WarningFont();  // 13 px

}  // namespace kestrune::look
