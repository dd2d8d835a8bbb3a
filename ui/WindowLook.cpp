#include "WindowLook.h"

#include <QStringList>

namespace kestrune::look {
namespace {

// Windows' own dialog font, 8 points (11 px at 96 dpi), then the sans fonts that take its place
// where it is missing or cannot be drawn (Qt draws no bitmap font): asked by name, as the
// style hint alone leaves the choice to the system, and Wine's is a serif (C059). Last the
// sans fonts of the Linux system that Wine runs on, which Wine offers where it has none of
// Windows' own. Elsewhere a sans as narrow.
#ifdef _WIN32
const QStringList kSansFamilies = {
    QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
    QStringLiteral("Tahoma"),        QStringLiteral("Segoe UI"),
    QStringLiteral("Arial"),         QStringLiteral("Liberation Sans"),
    QStringLiteral("Nimbus Sans"),   QStringLiteral("DejaVu Sans")};
#else
const QStringList kSansFamilies = {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                                   QStringLiteral("DejaVu Sans")};
#endif

QFont SansOfPixelSize(int pixels) {
  QFont font(kSansFamilies.front());
  font.setFamilies(kSansFamilies);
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
