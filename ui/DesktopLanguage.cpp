#include "DesktopLanguage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <clocale>

namespace kestrune {
namespace {

const QString kProgramTranslation = QStringLiteral("kestrune");
const QString kQtTranslation = QStringLiteral("qtbase");
const QString kFileNamePrefix = QStringLiteral("_");

// The C library's texts (strerror, and with it every reason the system gives for an error)
// in English: the window has no translation for the desktop's language, and a sentence half in
// one language and half in another reads worse than one wholly English.
void SystemReasonsInEnglish() {
#ifndef _WIN32
  std::setlocale(LC_MESSAGES, "C");
#endif
}

}  // namespace

DesktopLanguage::DesktopLanguage(const QString& translations) {
  const QLocale desktop = DesktopLocale();
  if (program_.load(desktop, kProgramTranslation, kFileNamePrefix, translations) &&
      QCoreApplication::installTranslator(&program_)) {
    translated_ = true;
    // Texts and Qt's dialogs read in the translation's direction; without one, English reads
    // from left to right, as it is.
    QGuiApplication::setLayoutDirection(QLocale(program_.language()).textDirection());
    // Qt's own in the language of the program's translation.
    if (qt_.load(QLocale(program_.language()), kQtTranslation, kFileNamePrefix,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(&qt_);
    }
  } else {
    SystemReasonsInEnglish();
  }
}

DesktopLanguage::~DesktopLanguage() {
  QCoreApplication::removeTranslator(&qt_);
  QCoreApplication::removeTranslator(&program_);
}

QLocale DesktopLocale() {
  const QStringList languages = QLocale::system().uiLanguages();
  return languages.isEmpty() ? QLocale::system() : QLocale(languages.constFirst());
}

QString TranslatedText(const std::string& source) {
  return QCoreApplication::translate(kTextContext, source.c_str());
}

Translation WindowTranslation() {
  return [](const char* source) { return TranslatedText(source).toStdString(); };
}

}  // namespace kestrune
