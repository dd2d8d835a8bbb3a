// The window in the desktop's language, run once for each of German, French, Arabic and
// Italian (KESTRUNE_TEST_LANGUAGE, with LANGUAGE set to it and LANG to C.UTF-8, a locale every
// C library has): translated where the program has a translation, wholly English where it has
// none, the system's reasons included, and mirrored for a language written right to left.
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "DesktopLanguage.h"
#include "Errors.h"
#include "FailureReport.h"
#include "LockHolder.h"
#include "QuestionDialog.h"
#include "WindowUnderTest.h"

namespace kestrune::testing {
namespace {

// What the window should say in the language under test.
struct Expected {
  bool translated;
  QString protect;   // Button2
  QString filepath;  // Label1
  QString yes;       // Qt's own
  QString no;
  QString look_in;  // in Qt's file dialog
  QString protect_done;
  QString protected_caption;
  QString confirm_unprotect;
  QString cannot_open;   // a file's name and the system's reason follow
  QString no_such_file;  // the C library's reason for ENOENT
  QString fate_put_back;
  QString in_use;  // the program's own reason for a file another process holds
};

const QString kEnglishNoSuchFile = QStringLiteral("No such file or directory");

Expected ForLanguage(const QByteArray& language) {
  if (language == "de") {
    return {true,
            QStringLiteral("Schützen!"),
            QStringLiteral("Datei"),
            QStringLiteral("&Ja"),
            QStringLiteral("&Nein"),
            QStringLiteral("Suchen in:"),
            QStringLiteral("Die Datei ist geschützt. Viel Glück heute!"),
            QStringLiteral("geschützt"),
            QStringLiteral("Wollen Sie die Datei wirklich freigeben? Achten Sie darauf, dass der "
                           "eingegebene Code zu 100 % stimmt."),
            QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden. %2."),
            QStringLiteral("Datei oder Verzeichnis nicht gefunden"),
            QStringLiteral("Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr verfügbar. "
                           "Alles Geschriebene wurde rückgängig gemacht."),
            QStringLiteral("Der Prozess kann nicht auf die Datei zugreifen, da sie von einem "
                           "anderen Prozess verwendet wird")};
  }
  if (language == "fr") {
    return {true,
            QStringLiteral("Protéger\u00a0!"),
            QStringLiteral("Fichier"),
            QStringLiteral("&Oui"),
            QStringLiteral("&Non"),
            QStringLiteral("Voir dans :"),
            QStringLiteral("Le fichier est protégé. Bonne chance pour aujourd’hui\u00a0!"),
            QStringLiteral("protégé"),
            QStringLiteral("Voulez-vous vraiment libérer ce fichier\u00a0? Vérifiez que le code "
                           "saisi est correct à 100\u00a0%."),
            QStringLiteral("Impossible d’ouvrir le fichier «\u00a0%1\u00a0». %2."),
            QStringLiteral("Aucun fichier ou dossier de ce type"),
            QStringLiteral("Erreur d’écriture\u00a0: Aucun espace disponible sur le périphérique. "
                           "Tout ce qui avait été écrit a été remis en place."),
            QStringLiteral("Le processus ne peut pas accéder au fichier car ce fichier est "
                           "utilisé par un autre processus")};
  }
  // Arabic and Italian: no translation, so English throughout, Qt's buttons and the C
  // library's reasons included.
  return {false,
          QStringLiteral("Protect!"),
          QStringLiteral("Filepath"),
          QStringLiteral("&Yes"),
          QStringLiteral("&No"),
          QStringLiteral("Look in:"),
          QStringLiteral("encrypt done,good luck today"),
          QStringLiteral("encrypt ok"),
          QStringLiteral("do you realy want to unprotect this.see the code your enter is 100% "
                         "correctly"),
          QStringLiteral("Cannot open file \"%1\". %2."),
          kEnglishNoSuchFile,
          QStringLiteral("Stream write error: No space left on device. What was written has been "
                         "put back."),
          QStringLiteral("The process cannot access the file because it is being used by another "
                         "process")};
}

// Every control of the window that shows a text of its own.
QList<QWidget*> TextControls(TForm1& form) {
  QList<QWidget*> controls;
  for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isWindow()) {
      continue;  // the file dialog
    }
    if (qobject_cast<QAbstractButton*>(control) != nullptr ||
        qobject_cast<QLabel*>(control) != nullptr) {
      controls << control;
    }
  }
  return controls;
}

// The width a button's or a check box's text needs inside it, by the style's own measure.
int WidthNeeded(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    return label->fontMetrics().horizontalAdvance(label->text());
  }
  auto* button = qobject_cast<QAbstractButton*>(control);
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const int text = button->fontMetrics().horizontalAdvance(button->text());
  if (qobject_cast<QCheckBox*>(button) != nullptr) {
    return text + button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button) +
           button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button);
  }
  return text + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
}

// The places (%1 to %9) that a text has.
QSet<QString> PlacesIn(const QString& text) {
  QSet<QString> places;
  static const QRegularExpression place(QStringLiteral("%[1-9]"));
  for (const QRegularExpressionMatch& match : place.globalMatch(text)) {
    places << match.captured();
  }
  return places;
}

// Every source of a translation file, with its context.
QList<QPair<QByteArray, QByteArray>> SourcesIn(const QString& ts_file) {
  QList<QPair<QByteArray, QByteArray>> sources;
  QFile file(ts_file);
  if (!file.open(QIODevice::ReadOnly)) {
    return sources;
  }
  QXmlStreamReader xml(&file);
  QByteArray context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) {
      continue;
    }
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText().toUtf8();
    } else if (xml.name() == QLatin1String("source")) {
      sources.append({context, xml.readElementText().toUtf8()});
    }
  }
  return sources;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT

  QByteArray language_ = qgetenv("KESTRUNE_TEST_LANGUAGE");
  Expected expected_ = ForLanguage(language_);
  std::unique_ptr<DesktopLanguage> desktop_;
  std::unique_ptr<WindowUnderTest> window_;

 private slots:
  void initTestCase() {
    QVERIFY2(!language_.isEmpty(), "KESTRUNE_TEST_LANGUAGE names the language under test");
    // The C library speaks the language before the window decides: without its translations
    // (libc-l10n) the test could not tell an English reason from one made English.
    QVERIFY2(
        language_ == "ar" || QString::fromLocal8Bit(std::strerror(ENOENT)) != kEnglishNoSuchFile,
        "the C library has no translation for the language under test");
    desktop_ = std::make_unique<DesktopLanguage>();
  }
  void init() { window_ = std::make_unique<WindowUnderTest>(); }
  void cleanup() { window_.reset(); }

  void windowSpeaksTheLanguageOrWhollyEnglish() {
    QCOMPARE(desktop_->Translated(), expected_.translated);
    QCOMPARE(window_->Find<QPushButton>("Button2")->text(), expected_.protect);
    QCOMPARE(window_->Find<QLabel>("Label1")->text(), expected_.filepath);
    QCOMPARE(window_->Find<QLineEdit>("Edit1")->accessibleName(), expected_.filepath);
  }

  void questionHasQtsOwnButtonsInTheLanguage() {
    QuestionDialog question(&window_->form, QStringLiteral("?"));
    const QList<QAbstractButton*> buttons = question.buttons();
    QStringList texts;
    for (const QAbstractButton* button : buttons) {
      texts << button->text();
    }
    texts.sort();
    QStringList expected = {expected_.yes, expected_.no};
    expected.sort();
    QCOMPARE(texts, expected);
  }

  // Qt's own file dialog, as the window builds it, speaks the window's language.
  void fileDialogSpeaksTheLanguage() {
    const auto* dialog = window_->form.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
    QVERIFY(dialog != nullptr);
    const auto* look_in = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(look_in != nullptr);
    QCOMPARE(look_in->text(), expected_.look_in);
    QCOMPARE(dialog->windowTitle() == QStringLiteral("Please select file to protect or unprotect"),
             !expected_.translated);
  }

  // The commands' texts reach the window in English and are shown translated.
  void commandsSpeakTheLanguage() {
    const std::string path = window_->dir.Path("a.bin");
    WriteFile(path, PatternBytes(3000, 7));
    window_->Find<QLineEdit>("Edit1")->setText(QString::fromStdString(path));
    window_->Find<QLineEdit>("Edit2")->setText(QStringLiteral("1234"));
    window_->Click("Button2");
    QCOMPARE(window_->dialogs.messages, QStringList{expected_.protect_done});
    QCOMPARE(window_->form.windowTitle(), expected_.protected_caption);
    window_->Click("Button3");  // answered No
    QCOMPARE(window_->dialogs.questions, QStringList{expected_.confirm_unprotect});
  }

  // Each sentence in one language: the program's, and the system's reason in it too.
  void errorReportIsWhollyInOneLanguage() {
    const std::string path = window_->dir.Path("missing.bin");
    const FileOpenError missing(path, std::error_code(ENOENT, std::generic_category()));
    QCOMPARE(QString::fromStdString(ReportFailure(missing, WindowTranslation()).text),
             expected_.cannot_open.arg(QString::fromStdString(path), expected_.no_such_file));
    const StreamWriteError full(std::error_code(ENOSPC, std::generic_category()),
                                FileFate::PutBack);
    QCOMPARE(QString::fromStdString(ReportFailure(full, WindowTranslation()).text),
             expected_.fate_put_back);
    // English stays English whatever is loaded: kestrune-cli and the logs read it.
    QCOMPARE(QString::fromStdString(ReportFailure(missing).text),
             ForLanguage("").cannot_open.arg(QString::fromStdString(path), expected_.no_such_file));
  }

  // The window's own report of a failure, through its one place for them.
  void windowReportsAFailureInTheLanguage() {
    const std::string path = window_->dir.Path("held.bin");
    WriteFile(path, PatternBytes(3000, 8));
    const LockHolder other(path);
    window_->Find<QLineEdit>("Edit1")->setText(QString::fromStdString(path));
    window_->Find<QLineEdit>("Edit2")->setText(QStringLiteral("1234"));
    window_->Click("Button2");
    QCOMPARE(window_->dialogs.error_reports, QStringList{expected_.cannot_open.arg(
                                                 QString::fromStdString(path), expected_.in_use)});
  }

  // Each text of the translation built into the window is there and has the places of its
  // source: a part left out or numbered wrongly would show a path or a reason nowhere.
  void everyTextIsTranslatedWithItsPlaces() {
    if (!expected_.translated) {
      QSKIP("no translation for this language");
    }
    const auto sources = SourcesIn(QStringLiteral(KESTRUNE_TRANSLATIONS_DIR "/kestrune_") +
                                   QString::fromLatin1(language_) + QStringLiteral(".ts"));
    QVERIFY(sources.size() > 50);
    for (const auto& [context, source] : sources) {
      const QString translated =
          QCoreApplication::translate(context.constData(), source.constData());
      QVERIFY2(!translated.isEmpty(), source.constData());
      QCOMPARE(PlacesIn(translated), PlacesIn(QString::fromUtf8(source)));
    }
  }

  // A right-to-left language places each control where its mirror image is; the others as
  // the window was drawn.
  void placesMirrorRightToLeft() {
    const bool mirrored = language_ == "ar";
    const int width = window_->form.width();
    const QRect browse = window_->Find<QPushButton>("Button1")->geometry();
    QCOMPARE(browse, mirrored ? QRect(width - 336 - 75, 16, 75, 25) : QRect(336, 16, 75, 25));
    const QRect path = window_->Find<QLineEdit>("Edit1")->geometry();
    QCOMPARE(path, mirrored ? QRect(width - 72 - 257, 16, 257, 21) : QRect(72, 16, 257, 21));
    // English, untranslated, still reads from left to right.
    QCOMPARE(window_->Find<QPushButton>("Button2")->layoutDirection(), Qt::LeftToRight);
    const QLabel* label = window_->Find<QLabel>("Label1");
    QCOMPARE(label->geometry().right(), mirrored ? width - 1 - 16 : 16 + label->width() - 1);
  }

  // Every text fits its control, no control covers another, and all stay in the window.
  void everyTextFitsItsControl() {
    QList<QWidget*> controls;
    for (QWidget* control : window_->form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isWindow()) {
        controls << control;
      }
    }
    for (QWidget* control : TextControls(window_->form)) {
      QVERIFY2(WidthNeeded(control) <= control->width(), qPrintable(control->objectName()));
    }
    for (QWidget* control : controls) {
      // "Protect!" was drawn reaching one pixel past the window's edge.
      QVERIFY2(window_->form.rect().adjusted(-1, 0, 1, 0).contains(control->geometry()),
               qPrintable(control->objectName()));
      // The warning's line and the row below it share two lines of pixels, as drawn; a control
      // that grew into its neighbour on its row would cover it over the row's height.
      for (QWidget* other : controls) {
        const QRect shared = control->geometry().intersected(other->geometry());
        QVERIFY2(
            other == control || 2 * shared.height() < std::min(control->height(), other->height()),
            qPrintable(control->objectName() + QStringLiteral(" ") + other->objectName() +
                       QStringLiteral(" ") + QString::number(shared.height())));
      }
    }
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::LanguageTest)
#include "LanguageTest.moc"
