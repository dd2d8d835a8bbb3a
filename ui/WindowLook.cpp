#include "WindowLook.h"

namespace kestrune::look {
namespace {

// Windows' own dialog font, 8 points (11 px at 96 dpi); elsewhere a sans as narrow.
#ifdef _WIN32
const QString kSans = QStringLiteral("MS Sans Serif");
#else
const QString kSans = QStringLiteral("Nimbus Sans");
#endif

QFont SansOfPixelSize(int pixels) {
  QFont font(kSans);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

QFont ControlFont() {
  return SansOfPixelSize(11);
}
QFont WarningFont() {
  return SansOfPixelSize(13);
}

}  // namespace kestrune::look
