// The window speaks the desktop's language where it has a translation for it, and English
// otherwise, wholly: the system's reasons for an error included.
#pragma once

#include <QString>
#include <QTranslator>
#include <string>

#include "FailureReport.h"  // Translation

namespace kestrune {

// The program's translation and Qt's own for the desktop's language, installed for as long
// as it lives, and the direction in which the window's texts read, the translation's. Nothing of
// Qt's when the program has no translation for the language, so that Qt's buttons do not speak
// another language than the window.
class DesktopLanguage {
 public:
  // `translations`: where the program's translations are (the program's resources).
  explicit DesktopLanguage(const QString& translations = QStringLiteral(":/i18n"));
  ~DesktopLanguage();
  DesktopLanguage(const DesktopLanguage&) = delete;
  DesktopLanguage& operator=(const DesktopLanguage&) = delete;

  // Whether the window is translated.
  bool Translated() const { return translated_; }

 private:
  QTranslator program_;
  QTranslator qt_;
  bool translated_ = false;
};

// The desktop's first language, as the user ranks them (LANGUAGE before LC_MESSAGES and LANG).
// The window's places are mirrored where it is written from right to left, whether or not the
// window has its translation.
QLocale DesktopLocale();

// A text of the commands (KESTRUNE_TEXT), translated; itself where there is no translation.
QString TranslatedText(const std::string& source);

// What the commands take to translate a Wording's sources and reasons.
Translation WindowTranslation();

}  // namespace kestrune
