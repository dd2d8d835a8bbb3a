#include "WindowLook.h"

namespace kestrune::look {
namespace {

QFont SansOfPixelSize(int pixels) {
  QFont font(QStringLiteral("Nimbus Sans"));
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
