/*
 * Drives the program's main window as a user would and checks what comes of it: the layout,
 * colours, fonts, keys and accessibility of the controls, and the files, captions and messages
 * that the commands leave behind. Each test finds controls by object name, fills the boxes, clicks
 * a button and then reads what the scripted dialogs recorded or what is on disk. Dialog answers
 * must be queued before the click that needs them, because an empty queue answers No or cancel.
 * The recorded lists grow through a whole test, so a test with several commands looks at the last
 * message. init() gives each run a new window, and with it new dialogs and a new folder.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "ApplicationTitle.h"
#include "CRC.h"
#include "ChecksumFile.h"
#include "FileImages.h"
#include "FileSystem.h"
#include "HelpText.h"
#include "LockHolder.h"
#include "WindowUnderTest.h"

namespace kestrune::testing {
namespace {

// The warning's red on window backgrounds, worked out by hand: the purest red with a contrast
// of 4.5:1 or more, darker on a light background, lighter on a dark one.
struct WarningOn {
  QColor window;
  QColor red;
};
// The limits follow from the relative luminance formula, (lighter + 0.05) / (darker + 0.05). On
// white, red 0xee gives about 4.53:1, while 0xef falls just short at about 4.497:1, so 0xee is the
// purest that passes. On black, pure red already reaches about 5.25:1 and needs no lightening.
const WarningOn kWarnings[] = {
    {QColor(0xef, 0xef, 0xef), QColor(0xdc, 0x00, 0x00)},  // Fusion's light grey: 4.52:1
    {QColor(0x35, 0x35, 0x35), QColor(0xff, 0x6e, 0x6e)},  // a dark theme's grey: 4.50:1
    {QColor(0xff, 0xff, 0xff), QColor(0xee, 0x00, 0x00)},
    {QColor(0x00, 0x00, 0x00), QColor(0xff, 0x00, 0x00)},  // pure red is readable on black
    {QColor(0x80, 0x80, 0x80), QColor(0x3a, 0x00, 0x00)},  // mid grey leaves a dark red only
};

// Looks the background up by exact colour, with no nearest match: a palette added to a test needs
// its own row in kWarnings first.
QColor ExpectedWarning(const QColor& window) {
  for (const WarningOn& warning : kWarnings) {
    if (warning.window == window) {
      return warning.red;
    }
  }
  // qFatal ends the program, so an unlisted background stops the whole run rather than failing one
  // test, and no value has to be returned after it.
  qFatal("no expected warning colour on %s", qPrintable(window.name()));
}

// The QPalette constructor derives the remaining roles from the one colour. Window and WindowText
// are then set outright, in all colour groups, so that the test knows both exactly.
QPalette WindowColoured(QColor window, QColor text) {
  QPalette palette(window);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

}  // namespace

// Qt Test runs the private slots as tests, except init and cleanup, which surround each run, and
// those ending in _data, which fill the table for the slot of the same name. A slot with a table
// runs once per row, so every row starts with a fresh window.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Owns the window together with its dialogs and folder. The three pointers below reach into it
  // and are valid only from init() until cleanup().
  std::unique_ptr<WindowUnderTest> window_;
  ScriptedDialogs* dialogs_ = nullptr;
  TForm1* form_ = nullptr;
  TempDir* dir_ = nullptr;

  template <typename T>
  T* Find(const char* name) {
    return window_->Find<T>(name);
  }
  QString Path(const char* name) const { return window_->Path(name); }
  void Click(const char* button) { window_->Click(button); }

 private slots:
  // A failed check in here makes Qt Test skip the test function itself, so the tests may rely on
  // an exposed window and on the pointers being set.
  void init() {
    window_ = std::make_unique<WindowUnderTest>();
    QVERIFY(window_->exposed);
    dialogs_ = &window_->dialogs;
    form_ = &window_->form;
    dir_ = &window_->dir;
  }
  // Runs after a failed test too, so no window outlives its own test and takes the focus or
  // palette events meant for the next one.
  void cleanup() { window_.reset(); }

  // size() leaves the window frame out while pos() is the frame's corner, so the two checks hold
  // whatever decorations the desktop adds.
  void windowStartsWithProductCaptionAndClientSize() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kestrune 1.0"));
    QCOMPARE(form_->size(), QSize(488, 130));
    QCOMPARE(form_->pos(), QPoint(183, 146));
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
  }

  // The geometries are relative to the window and are the same ones WindowScaleTest.cpp multiplies
  // by its font factor. A control that is moved or resized has to be changed in both tables.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    // A control listed without a hint is expected to have an empty tooltip, so one added by
    // accident fails its row.
    const auto row = [](const char* name, const char* kind, QRect geometry, const char* text,
                        const char* hint = "") {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << geometry
                          << QString::fromLatin1(text) << QString::fromLatin1(hint);
    };
    row("Edit1", "QLineEdit", {72, 16, 257, 21}, "", "Note:You can drag a file to this!");
    row("Button1", "QPushButton", {336, 16, 75, 25}, "browser...");
    row("Button2", "QPushButton", {416, 48, 73, 25}, "Protect!");
    row("Edit2", "QLineEdit", {72, 48, 257, 21}, "",
        "maxlength is 19,must be number,only integer 0-9 supports.");
    row("Button3", "QPushButton", {336, 48, 75, 25}, "UnProtect!");
    row("Button4", "QPushButton", {0, 96, 75, 25}, "?");
    row("CheckBox1", "QCheckBox", {80, 104, 137, 17}, "use crcchecking");
    row("ComboBox1", "QComboBox", {272, 104, 145, 21}, "");
    row("Button5", "QPushButton", {416, 16, 65, 25}, "Goto");
  }
  // One function serves every kind of control, and the text is read through whichever base class
  // the widget casts to. className() names the most derived class that has Q_OBJECT, so replacing
  // a control with a subclass that declares the macro fails here even if it looks the same.
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->toolTip(), hint);
    QString shown;
    // QAbstractButton covers the push buttons and the check box alike.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      shown = button->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      shown = edit->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // For an editable combo box this is the text in its edit field, which can be there without
      // any item in the list. The item count is therefore checked separately.
      shown = combo->currentText();
      QVERIFY(combo->isEditable());
      QCOMPARE(combo->count(), 0);
    }
    QCOMPARE(shown, text);
  }

  // Labels keep their place and take the width their text needs, which must end before the
  // control to their right.
  void labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");
    // The room is the distance from the label's left edge to what lies right of it: Edit1 starts
    // at 72 and the label at 16, which leaves 56 pixels. Label3 has no neighbour and may run to
    // the window's edge, 488 - 24 = 464.
    QTest::newRow("Label1") << "Label1" << QPoint(16, 24) << "Filepath" << 72 - 16;
    QTest::newRow("Label2") << "Label2" << QPoint(16, 56) << "Pass(1-19)" << 72 - 16;
    QTest::newRow("Label3") << "Label3" << QPoint(24, 80)
                            << "Waring!make sure you are has the file copy.this cannot be restored."
                            << 488 - 24;
  }
  // The width is held from both sides: at least what the text takes in the font really used, at
  // most the room before the next control. A wider substitute font can therefore fail this test
  // without any change to the layout.
  void labels() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(int, room);
    auto* label = form_->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), place);
    QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->width(), "text cut off");
    QVERIFY2(label->width() <= room, qPrintable(QString::number(label->width())));
  }

  void warningIsRedAndLarger() {
    auto* warning = Find<QLabel>("Label3");
    const QColor red = warning->palette().color(QPalette::WindowText);
    // The window's own background decides which red is expected, so the desktop's palette at the
    // time of the run must be one that kWarnings lists.
    QCOMPARE(red, ExpectedWarning(form_->palette().color(QPalette::Window)));
    QCOMPARE(warning->font().pixelSize(), 13);
    QCOMPARE(Find<QLabel>("Label1")->font().pixelSize(), 11);
    // The red must stay on the warning alone, and the other captions follow the window's text
    // colour.
    QCOMPARE(Find<QLabel>("Label1")->palette().color(QPalette::WindowText),
             form_->palette().color(QPalette::WindowText));
  }

  // The font drawn is one of the sans families asked for, never the system's own choice (a
  // serif under Wine, which has none of Windows' fonts unless given them).
  void captionsAreDrawnInASansAskedFor() {
    // QFont holds what was asked for and QFontInfo what the system matched to it. Comparing the
    // two shows whether the match came from the list or from a fallback outside it.
    for (const char* name : {"Label1", "Label3"}) {
      const QFont font = Find<QLabel>(name)->font();
      QCOMPARE(font.styleHint(), QFont::SansSerif);
      // More than one family must be asked for, so that a system without the first still has
      // another to match.
      QVERIFY2(font.families().size() > 1, name);
      // Without the foundry that fontconfig may add: "Nimbus Sans [urw]".
      const QString drawn = QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0);
      qInfo("%s is drawn in %s, %d px", name, qPrintable(drawn), QFontInfo(font).pixelSize());
      QVERIFY2(font.families().contains(drawn), qPrintable(drawn));
    }
  }

  // Five palettes, each set once for the whole application and once for the window only, give ten
  // rows. The two ways differ because an application palette arrives by an event and a window's
  // own palette is applied directly.
  void warningStaysRedAndReadableOnEveryPalette_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("whole_application");
    // The factory hands over ownership of the style. It is needed only for its standard palette,
    // which is copied into the table before the style is deleted.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::pair<const char*, QPalette> palettes[] = {
        {"Fusion light", fusion->standardPalette()},
        {"dark", WindowColoured(QColor(53, 53, 53), Qt::white)},
        {"white", WindowColoured(Qt::white, Qt::black)},
        {"black", WindowColoured(Qt::black, Qt::white)},
        {"mid grey", WindowColoured(QColor(128, 128, 128), Qt::black)},
    };
    for (const auto& [name, palette] : palettes) {
      QTest::addRow("%s, the desktop's", name) << palette << true;
      QTest::addRow("%s, the window's", name) << palette << false;
    }
  }
  void warningStaysRedAndReadableOnEveryPalette() {
    QFETCH(QPalette, palette);
    QFETCH(bool, whole_application);
    // The application's palette outlives the window, so it is kept here to be put back for the
    // tests that follow.
    const QPalette before = QApplication::palette();
    if (whole_application) {
      QApplication::setPalette(palette);
      QCoreApplication::processEvents();  // the desktop's palette reaches the window by an event
    } else {
      form_->setPalette(palette);
    }
    // Both colours are read before the old palette is restored, since restoring it may change them
    // again.
    const QColor red = Find<QLabel>("Label3")->palette().color(QPalette::WindowText);
    const QColor window = form_->palette().color(QPalette::Window);
    // Restored before the first check, because a failing QCOMPARE or QVERIFY2 returns at once and
    // would leave the test palette in force.
    QApplication::setPalette(before);
    // Proves that the palette arrived. Without this, a window that ignored it would still show the
    // right red for its old background and the row would pass.
    QCOMPARE(window, palette.color(QPalette::Window));
    const QColor expected = ExpectedWarning(window);
    QVERIFY2(
        red == expected,
        qPrintable(
            QStringLiteral("%1 on %2, not %3").arg(red.name(), window.name(), expected.name())));
  }

  // Three endings, each put in by pasting and by setText, give six rows. Pasting goes through the
  // box's input handling and setText does not, so one can work while the other fails.
  void pathBoxDropsLineBreaksAtTheEnd_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("pasted");
    for (const bool pasted : {true, false}) {
      const char* how = pasted ? "pasted" : "set";
      QTest::addRow("LF, %s", how) << "\n" << pasted;
      QTest::addRow("CR LF, %s", how) << "\r\n" << pasted;
      QTest::addRow("two CR LF, %s", how) << "\r\n\r\n" << pasted;
    }
  }
  void pathBoxDropsLineBreaksAtTheEnd() {
    QFETCH(QString, ending);
    QFETCH(bool, pasted);
    const QString file = Path("copied from a terminal.bin");
    WriteFile(file.toStdString(), PatternBytes(3000));
    auto* path = Find<QLineEdit>("Edit1");
    if (pasted) {
      QGuiApplication::clipboard()->setText(file + ending);
      // The paste shortcut is sent to the box itself as a key press, so the text takes the same
      // way in as a user's paste.
      path->setFocus();
      QTest::keyClick(path, Qt::Key_V, Qt::ControlModifier);
    } else {
      path->setText(file + ending);
    }
    QCOMPARE(path->text(), file);
    // And the command takes it as the file it names.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("1"));
    Click("Button2");
    // A path that names no file would make the command open the file dialog, so a count of zero
    // shows that the cleaned path was accepted.
    QCOMPARE(dialogs_->file_dialogs, 0);
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("encrypt done,good luck today")});
  }

  // Follows Qt's focus chain from Edit1 and notes each stop Tab would make among the window's
  // direct children.
  void tabOrderFollowsTheTable() {
    const QStringList expected = {"Edit1",   "Button1",   "Button2",   "Edit2",  "Button3",
                                  "Button4", "CheckBox1", "ComboBox1", "Button5"};
    QWidget* widget = Find<QLineEdit>("Edit1");
    QStringList order;
    for (int i = 0; i < expected.size(); ++i) {
      order << widget->objectName();
      // Steps over widgets that Tab does not stop at and over those inside another control, such
      // as the edit field within the combo box. The chain is a ring, so after the last control the
      // search comes round to Edit1 and ends there.
      do {
        widget = widget->nextInFocusChain();
      } while (!(widget->focusPolicy() & Qt::TabFocus) || widget->parentWidget() != form_);
    }
    QCOMPARE(order, expected);
  }

  // Enter, the keypad's too, presses the focused button as Space does, as on Windows.
  void keysPressTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("Enter on ?") << "Button4" << int(Qt::Key_Return) << "help";
    QTest::newRow("keypad Enter on ?") << "Button4" << int(Qt::Key_Enter) << "help";
    QTest::newRow("Space on ?") << "Button4" << int(Qt::Key_Space) << "help";
    QTest::newRow("Enter on browser...") << "Button1" << int(Qt::Key_Return) << "file dialog";
    QTest::newRow("Enter on Protect!") << "Button2" << int(Qt::Key_Return) << "file dialog";
    QTest::newRow("Enter on UnProtect!") << "Button3" << int(Qt::Key_Return) << "file dialog";
    QTest::newRow("Enter on Goto") << "Button5" << int(Qt::Key_Return) << "folder";
  }
  void keysPressTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    const QString file = Path("a file.bin");
    WriteFile(file.toStdString(), PatternBytes(10));
    // The path decides what a button does. Goto needs a file that exists, while browser...,
    // Protect! and UnProtect! are given an empty box, with which they open the file dialog that
    // the row counts.
    Find<QLineEdit>("Edit1")->setText(button == QLatin1String("Button5") ? file : QString());
    form_->activateWindow();
    // Focus and hasFocus() depend on the window being active, which the window system grants only
    // after a while.
    QVERIFY(QTest::qWaitForWindowActive(form_));
    auto* target = form_->findChild<QPushButton*>(button);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    // All three effects are checked in every row, the absent ones as empty or zero, so a key that
    // triggers two things or presses a neighbouring button fails as well.
    const QStringList help =
        outcome == QLatin1String("help") ? QStringList{HelpText()} : QStringList();
    QCOMPARE(dialogs_->messages, help);
    QCOMPARE(dialogs_->file_dialogs, outcome == QLatin1String("file dialog") ? 1 : 0);
    QCOMPARE(window_->folders.opened.size(), outcome == QLatin1String("folder") ? 1 : 0);
  }

  // F1 opens the help wherever the focus is, and Enter in a box presses no button.
  void f1OpensTheHelpFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"Edit1", "Button1", "Button2", "Edit2", "Button3", "Button4",
                             "CheckBox1", "ComboBox1", "Button5"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }
  // The help must come up once, without a file dialog and without touching the caption.
  void f1OpensTheHelpFromEveryControl() {
    QFETCH(QString, control);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    auto* widget = form_->findChild<QWidget*>(control);
    widget->setFocus(Qt::TabFocusReason);
    // The focus can land on a child of the named control, as with the edit field of an editable
    // combo box. The keys go to the widget that really has it, as typed ones would.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused == widget || focused->parentWidget() == widget);
    // Enter is tried on the boxes only, since on a button it rightly presses it. It comes before
    // F1 so that the message list must still be empty at that point.
    if (qobject_cast<QPushButton*>(widget) == nullptr) {
      QTest::keyClick(focused, Qt::Key_Return);
      QCOMPARE(dialogs_->messages, QStringList());
      QCOMPARE(dialogs_->file_dialogs, 0);
    }
    QTest::keyClick(focused, Qt::Key_F1);
    QCOMPARE(dialogs_->messages, QStringList{HelpText()});
    QCOMPARE(dialogs_->file_dialogs, 0);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kestrune 1.0"));
  }

  // A buddy label lends its text to the box as the accessible name. Button4 shows only a question
  // mark, so it must carry a spoken name of its own.
  void screenReadersHearTheLabels() {
    QCOMPARE(Find<QLabel>("Label1")->buddy(), Find<QLineEdit>("Edit1"));
    QCOMPARE(Find<QLabel>("Label2")->buddy(), Find<QLineEdit>("Edit2"));
    const auto name_of = [](QWidget* w) {
      return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    QCOMPARE(name_of(Find<QLineEdit>("Edit1")), QStringLiteral("Filepath"));
    QCOMPARE(name_of(Find<QLineEdit>("Edit2")), QStringLiteral("Pass(1-19)"));
    QCOMPARE(name_of(Find<QPushButton>("Button4")), QStringLiteral("Help"));
  }

  // What a screen reader is told each part of the window is: the window a frame that names its
  // warning, every box named, the pass box a password field whose digits are never read out
  // while it shows them as typed.
  void everyPartSaysWhatItIs() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kestrune 1.0"));
    QCOMPARE(window->text(QAccessible::Description),
             QStringLiteral("Waring!make sure you are has the file copy.this cannot be restored."));
    QAccessibleInterface* checksum =
        QAccessible::queryAccessibleInterface(Find<QComboBox>("ComboBox1"));
    QCOMPARE(checksum->role(), QAccessible::ComboBox);
    QCOMPARE(checksum->text(QAccessible::Name), QStringLiteral("Checksum"));

    auto* pass_box = Find<QLineEdit>("Edit2");
    QTest::keyClicks(pass_box, QStringLiteral("4711"));
    // Normal echo mode means the digits stay visible on screen, so the masking checked below
    // cannot come from the box's own password mode.
    QCOMPARE(pass_box->echoMode(), QLineEdit::Normal);
    QCOMPARE(pass_box->displayText(), QStringLiteral("4711"));
    QAccessibleInterface* pass = QAccessible::queryAccessibleInterface(pass_box);
    QCOMPARE(pass->role(), QAccessible::EditableText);
    QVERIFY(pass->state().passwordEdit);
    QVERIFY(pass->state().editable);
    QVERIFY(pass->state().focusable);
    QCOMPARE(pass->text(QAccessible::Name), QStringLiteral("Pass(1-19)"));
    // The masked text keeps its length: four typed digits are reported as four characters with the
    // cursor at 4, so a user can still follow the typing.
    QCOMPARE(pass->text(QAccessible::Value).size(), 4);
    QVERIFY(pass->textInterface() != nullptr);
    QCOMPARE(pass->textInterface()->characterCount(), 4);
    QCOMPARE(pass->textInterface()->cursorPosition(), 4);
    const QString read = pass->textInterface()->text(0, 4);
    QCOMPARE(read.size(), 4);
    // A reader can fetch the content as the value or through the text interface, and neither may
    // contain a digit.
    for (const QString& heard : {pass->text(QAccessible::Value), read}) {
      QVERIFY2(!heard.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(heard));
    }
    // The path box is read as it is.
    auto* path_box = Find<QLineEdit>("Edit1");
    // The same digits as in the pass box, so that masking applied to every box would show here.
    path_box->setText(QStringLiteral("/tmp/4711"));
    QAccessibleInterface* path = QAccessible::queryAccessibleInterface(path_box);
    QVERIFY(!path->state().passwordEdit);
    QCOMPARE(path->text(QAccessible::Value), QStringLiteral("/tmp/4711"));
  }

  // An outcome shown in the caption alone reaches a screen reader too: a notification that
  // shows with the caption's text, once the window is back in its event loop, the last caption
  // of a handler only.
  void captionsOutcomeIsToldAsANotification() {
    auto* notice = form_->findChild<QWidget*>(QStringLiteral("CaptionNotice"));
    QVERIFY(notice != nullptr);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(told->role(), QAccessible::Notification);
    QVERIFY(!notice->isVisible());
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);

    const QString file = Path("film.bin");
    WriteFile(file.toStdString(), PatternBytes(3000));
    // The same path is given twice, and the notice then reads 2.
    form_->OpenFiles({file, file});
    // The notice follows only when the event loop runs, so this check and the one after Protect!
    // poll with QTRY. The caption itself is set within the click and can be compared at once.
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("2"));
    QVERIFY(!told->state().invisible);

    Find<QLineEdit>("Edit2")->setText(QStringLiteral("4711"));
    Click("Button2");
    QCOMPARE(form_->windowTitle(), QStringLiteral("encrypt ok"));
    QTRY_COMPARE(told->text(QAccessible::Name), QStringLiteral("encrypt ok"));
    QVERIFY(notice->isVisible());
    // One pixel is enough for the notice to count as visible, which accessibility needs, while
    // leaving practically nothing to see.
    QCOMPARE(notice->size(), QSize(1, 1));
  }

  // Twenty digits are typed and nineteen stay: the last one is dropped and the earlier ones do not
  // shift.
  void passBoxRefusesTwentiethCharacter() {
    auto* pass = Find<QLineEdit>("Edit2");
    QTest::keyClicks(pass, QStringLiteral("12345678901234567890"));
    QCOMPARE(pass->text(), QStringLiteral("1234567890123456789"));
  }

  // No file name is queued, so the dialog counts as cancelled. The command must then leave path,
  // caption and messages alone, but the old item put in the checksum list beforehand is gone.
  void protectWithEmptyPathOpensFileDialogAndNothingElse() {
    Find<QComboBox>("ComboBox1")->addItem(QStringLiteral("old"));
    Click("Button2");
    QCOMPARE(dialogs_->file_dialogs, 1);
#ifndef Q_OS_WIN  // the system's own dialog there, checked through the packaged program
    // The scripted ChooseFile never shows the dialog, but the window has set it up as its child,
    // so its title and filter can be read afterwards.
    const auto* file_dialog = form_->findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
    QVERIFY(file_dialog != nullptr);
    QCOMPARE(file_dialog->windowTitle(),
             QStringLiteral("Please select file to protect or unprotect"));
    QCOMPARE(file_dialog->nameFilters(), QStringList{QStringLiteral("*.* (*)")});
#endif
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->error_reports.isEmpty());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kestrune 1.0"));
    QCOMPARE(Find<QComboBox>("ComboBox1")->count(), 0);
    QVERIFY(Find<QLineEdit>("Edit1")->text().isEmpty());
  }

  void browseTakesChosenOrTypedNameAndCancelKeepsPath() {
    auto* path = Find<QLineEdit>("Edit1");
    // Answers for three clicks in turn: a chosen file, a cancel and a typed name. Neither name
    // exists on disk, so the box takes what the dialog returns without checking it.
    dialogs_->file_names << Path("chosen.bin") << QString() << Path("typed-but-missing.bin");
    Click("Button1");
    QCOMPARE(path->text(), Path("chosen.bin"));
    Click("Button1");  // cancelled
    QCOMPARE(path->text(), Path("chosen.bin"));
    Click("Button1");
    QCOMPARE(path->text(), Path("typed-but-missing.bin"));
    // That name is no file, so the next command opens the dialog again.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("1"));
    Click("Button2");
    // Three from the browse button and one from Protect!, which finds the queue empty and so is
    // cancelled.
    QCOMPARE(dialogs_->file_dialogs, 4);
  }

  // Follows one protection to all the places it reports to: message, caption, checksum box and the
  // record beside the file.
  void protectsThroughTheWindowWithChecksum() {
    const std::string file = dir_->Path("movie.avi");
    const ByteVector data = PatternBytes(10000);
    WriteFile(file, data);
    Find<QLineEdit>("Edit1")->setText(QString::fromStdString(file));
    QTest::keyClicks(Find<QLineEdit>("Edit2"), QStringLiteral("0012"));
    Find<QCheckBox>("CheckBox1")->setChecked(true);
    Click("Button2");

    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("encrypt done,good luck today")});
    QVERIFY(dialogs_->error_reports.isEmpty());
    QCOMPARE(form_->windowTitle(), QStringLiteral("encrypt ok"));
    std::uint32_t crc = 0;
    // Taken from the file as it is after the command, so the recorded checksum must be that of the
    // protected content. The pass check below is worked out from the original data instead.
    QVERIFY(GetFileCrc32(file, crc));
    const QString text = QString::fromStdString(ChecksumText(crc));
    auto* box = Find<QComboBox>("ComboBox1");
    QCOMPARE(box->currentText(), text);
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), text);
    // The check of the pass on the second line; the box shows the checksum line only.
    QCOMPARE(QString::fromStdString(ReadText(file + ".crc")),
             text + "\r\n" + QString::fromStdString(PassCheckText(data)) + "\r\n");
  }

  // The file is first protected with 4242 and then released with 4243. Content and record are kept
  // in between, to show that the refusal changes neither.
  void wrongPassIsRefusedWithAPlainMessageBeforeTheQuestion() {
    const std::string file = dir_->Path("movie.avi");
    WriteFile(file, PatternBytes(10000));
    Find<QLineEdit>("Edit1")->setText(QString::fromStdString(file));
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("4242"));
    Find<QCheckBox>("CheckBox1")->setChecked(true);
    Click("Button2");
    const ByteVector protected_file = ReadFile(file);
    const std::string record = ReadText(file + ".crc");

    Find<QLineEdit>("Edit2")->setText(QStringLiteral("4243"));
    // Yes is waiting on purpose: were the question asked after all, the release would go ahead and
    // the comparisons below would fail, not only the check on the questions.
    dialogs_->answers << Answer::Yes;
    Click("Button3");
    QVERIFY(dialogs_->questions.isEmpty());
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral(
                 "the pass is not the one this file was protected with; nothing was written"));
    QVERIFY(dialogs_->error_reports.isEmpty());
    auto* box = Find<QComboBox>("ComboBox1");
    QCOMPARE(box->count(), 1);
    // Puts the shown item in front of what follows the first line of the record. With a record of
    // A, CR LF, B, CR LF this gives the record again only if the item is exactly A, so the box
    // must show the first line and nothing else.
    QCOMPARE(box->itemText(0).toStdString() + "\r\n" + record.substr(record.find("\r\n") + 2),
             record);
    QCOMPARE(ReadFile(file), protected_file);
    QCOMPARE(ReadText(file + ".crc"), record);
  }

  // The whole round trip with the right pass. Its result is not the original file byte for byte,
  // as a marker stays at the end.
  void protectThenUnprotectThroughTheWindow() {
    const std::string file = dir_->Path("movie.avi");
    const ByteVector data = PatternBytes(10000);
    WriteFile(file, data);
    Find<QLineEdit>("Edit1")->setText(QString::fromStdString(file));
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("4242"));
    Find<QCheckBox>("CheckBox1")->setChecked(true);
    Click("Button2");
    QVERIFY(FileExists(file + ".crc"));

    // Without this the scripted answer would be No.
    dialogs_->answers << Answer::Yes;
    Click("Button3");
    QCOMPARE(dialogs_->questions,
             QStringList{QStringLiteral(
                 "do you realy want to unprotect this.see the code your enter is 100% correctly")});
    QCOMPARE(form_->windowTitle(), QStringLiteral("decrypt ok"));
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral(
                 "decrypt done,don't forgot when don't want to use the file.use me protect it"));
    // The original 10000 bytes followed by the seven of the marker, 10007 in all.
    ByteVector released = data;
    for (const char c : std::string("noprote")) {
      released.push_back(static_cast<std::uint8_t>(c));
    }
    QCOMPARE(ReadFile(file), released);
    // The record goes with the protection it belonged to.
    QVERIFY(!FileExists(file + ".crc"));
    QVERIFY(dialogs_->error_reports.isEmpty());
  }

  // What the user typed in the box must survive every change of the list: emptying it, filling it
  // from empty and replacing it.
  void checksumBoxTextSurvivesTheEmptyingOfItsList() {
    auto* box = Find<QComboBox>("ComboBox1");
    box->addItem(QStringLiteral("1"));
    box->setEditText(QStringLiteral("typed"));
    form_->ShowChecksumLines({});
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->currentText(), QStringLiteral("typed"));
    // The delicate case: QComboBox makes the first item added to an empty list the current one,
    // which would put that item's text in the edit field.
    form_->ShowChecksumLines({"2"});
    QCOMPARE(box->currentText(), QStringLiteral("typed"));
    // Loaded lines replace the items; every byte of them comes back as it was.
    const std::vector<std::string> lines = {"-1", " 7 ", "\xff\xfe\x80"};
    form_->ShowChecksumLines(lines);
    QCOMPARE(box->count(), 3);
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) {
      // Latin-1 maps each byte to one character and back, so even bytes that are not valid UTF-8,
      // such as 0xff 0xfe 0x80, return unchanged. Blanks around a number must stay too.
      items.push_back(box->itemText(i).toLatin1().toStdString());
    }
    QVERIFY(items == lines);
    QCOMPARE(box->currentText(), QStringLiteral("typed"));
  }

  void lockedFileShowsErrorReportAndWindowGoesOn() {
    const std::string file = dir_->Path("locked.bin");
    WriteFile(file, PatternBytes(3000));
    Find<QLineEdit>("Edit1")->setText(QString::fromStdString(file));
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("5"));
    {
      // The lock is held only to the end of this block, so the first click meets a locked file and
      // the second one, with the same window and boxes, a free one.
      const LockHolder other(file);
      Click("Button2");
    }
    QCOMPARE(dialogs_->error_reports,
             QStringList{QStringLiteral("Cannot open file \"%1\". The process cannot access the "
                                        "file because it is being used by another process.")
                             .arg(QString::fromStdString(file))});
    QVERIFY(dialogs_->messages.isEmpty());
    // The failed attempt must not have written a byte, or the second one would start from a
    // damaged file.
    QCOMPARE(ReadFile(file), PatternBytes(3000));
    Click("Button2");  // released now
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("encrypt done,good luck today")});
  }

  // The title is the file name without its folder, cut at its first dot, with the letters after
  // the first in lower case. /opt/KesTrune.bin gives KesTrune and then Kestrune. The first letter
  // stays as it is, so kestrune is not capitalised, and a dot in a folder name does not count.
  void applicationTitle_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/kestrune"
                           << "kestrune";
    QTest::newRow("mixed case with extension") << "/opt/KesTrune.bin"
                                               << "Kestrune";
    QTest::newRow("several dots") << "a.b.c"
                                  << "a";
    QTest::newRow("capital first") << "/x/KESTRUNE"
                                   << "Kestrune";
    QTest::newRow("dotted folder") << "/x.y/Tool"
                                   << "Tool";
  }
  void applicationTitle() {
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(executable), title);
  }
};

}  // namespace kestrune::testing

// The macro supplies main() with the application object that widgets need. The test class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(kestrune::testing::WindowTest)
#include "WindowTest.moc"
