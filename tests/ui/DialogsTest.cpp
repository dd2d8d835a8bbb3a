#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

#include "CpuTime.h"
#include "ErrorReport.h"
#include "HelpText.h"
#include "ModalAnswer.h"
#include "PlainMessageBox.h"
#include "QtDialogs.h"
#include "QuestionDialog.h"

// Lets Answer be a column of a test table, which stores its cells as Qt meta-types. It stands
// outside the namespace because the macro specialises a template of Qt's own.
Q_DECLARE_METATYPE(kestrune::Answer)

namespace kestrune::testing {
namespace {

// Opens one of the real dialogs: "message", "error report" or "question".
void Open(const QString& kind, const QString& title, const QString& text) {
  QtDialogs dialogs(title);
  if (kind == QLatin1String("message")) {
    dialogs.ShowMessage(nullptr, text);
  } else if (kind == QLatin1String("error report")) {
    dialogs.ShowErrorReport(nullptr, text);
  } else {
    // Whatever is not one of the two kinds above ends here, so a table row has to spell its kind
    // exactly. The answer is dropped; questionAnswers() calls AskQuestion itself to see it.
    dialogs.AskQuestion(nullptr, text);
  }
}

// A path of 4,000 characters, of folders of about 100 characters each.
QString LongPath() {
  QString path;
  // Each round adds "/" and 99 equal letters, 100 characters in all, so 40 rounds give exactly
  // 4,000 and left() has nothing to cut. The letters run from a to z and start again, so round 27
  // is a folder of a's once more.
  for (int i = 0; path.size() < 4000; ++i) {
    path += QLatin1Char('/') + QString(99, QLatin1Char('a' + i % 26));
  }
  return path.left(4000);
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The message has no icon, the error report the style's stop sign; both have one OK alone.
  void messageAndErrorReportAnswerEnterAndEscapeWithOk_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::newRow("message, Enter") << "message" << int(Qt::Key_Return);
    QTest::newRow("message, Escape") << "message" << int(Qt::Key_Escape);
    QTest::newRow("error report, Enter") << "error report" << int(Qt::Key_Return);
    QTest::newRow("error report, Escape") << "error report" << int(Qt::Key_Escape);
  }
  void messageAndErrorReportAnswerEnterAndEscapeWithOk() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    // These start with values that fail the comparisons below, so the test cannot pass if the
    // callback never runs.
    QString title;
    QImage icon;
    QString ok;
    int buttons = 0;
    bool closed = false;
    WhenModalShows([&](QWidget* box) {
      title = box->windowTitle();
      // Only direct children count, and the first one is taken: in the error report that has to be
      // the icon's label, so adding another label before it breaks this test. In the message the
      // first label must hold no picture.
      icon = box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)
                 .constFirst()
                 ->pixmap()
                 .toImage();
      const auto all = box->findChildren<QPushButton*>();
      buttons = all.size();
      ok = all.isEmpty() ? QString() : all.constFirst()->text();
      QTest::keyClick(box, Qt::Key(key));
      // keyClick delivers the key before it returns, so a box that took it is already hidden here.
      closed = !box->isVisible();
    });
    Open(kind, QStringLiteral("Kestrune"), QStringLiteral("hello"));
    QCOMPARE(title, QStringLiteral("Kestrune"));
    QCOMPARE(buttons, 1);
    QCOMPARE(ok, QStringLiteral("OK"));
    QVERIFY(closed);
    if (kind == QLatin1String("message")) {
      QVERIFY(icon.isNull());
    } else {
      const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
      const QImage stop = QApplication::style()
                              ->standardIcon(QStyle::SP_MessageBoxCritical)
                              .pixmap(QSize(size, size))
                              .toImage();
      // Two null images would compare equal, so a style without this icon must fail here first.
      QVERIFY(!stop.isNull());
      // Images in different pixel formats compare unequal even when they look the same, so both
      // are brought to one format.
      QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32),
               stop.convertToFormat(QImage::Format_ARGB32));
    }
  }

  void plainMessageBoxShowsTextAsWrittenWrappedAtHalfTheScreen() {
    const QString markup = QStringLiteral("<b>x</b> <img src=\"y\">\r\nsecond line");
    PlainMessageBox box(nullptr, QStringLiteral("t"), markup);
    const auto* text = box.findChild<QLabel*>(QStringLiteral("MessageText"));
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->text(), QStringLiteral("<b>x</b> <img src=\"y\">\nsecond line"));
    QVERIFY(box.findChild<QPushButton*>(QStringLiteral("OkButton"))->isDefault());

    // Replacing each "ww" by "w " turns the 400 letters into 200 one-letter words, which gives the
    // text a place to wrap after every second character.
    PlainMessageBox long_box(
        nullptr, QStringLiteral("t"),
        QString(400, QLatin1Char('w')).replace(QLatin1String("ww"), QLatin1String("w ")));
    long_box.show();
    const int half = long_box.screen()->availableGeometry().width() / 2;
    const auto* long_text = long_box.findChild<QLabel*>(QStringLiteral("MessageText"));
    QVERIFY(long_text->width() <= half);
    QVERIFY(long_text->height() > 2 * long_box.fontMetrics().height());
    const QPoint centre = long_box.screen()->availableGeometry().center();
    // The distance is the sum of both axes: 9 across and 10 down passes, 10 and 10 does not.
    QVERIFY((long_box.frameGeometry().center() - centre).manhattanLength() < 20);
  }

  // Every line fits: none wider than the text's place, none below it, and the box on the
  // screen's middle.
  void longTextWrapsWithinHalfTheScreen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    const QString path = LongPath();
    const QString name = QString(600, QLatin1Char('n'));  // wider than the screen
    const QString report = QStringLiteral("Cannot open file \"%1\". Permission denied.");
    QTest::newRow("error report, long path") << "error report"
                                             << "MessageText" << report.arg(path);
    QTest::newRow("error report, one long name") << "error report"
                                                 << "MessageText" << name;
    QTest::newRow("message, long path") << "message"
                                        << "MessageText" << path;
    QTest::newRow("message, one long name") << "message"
                                            << "MessageText" << name;
  }
  void longTextWrapsWithinHalfTheScreen() {
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QString shown;
    bool checked = false;
    WhenModalShows([&](QWidget* box) {
      const auto cleanup = qScopeGuard([box] { QTest::keyClick(box, Qt::Key_Return); });
      QVERIFY(QTest::qWaitForWindowExposed(box, 60000));
      auto* text_label = box->findChild<QLabel*>(label);
      QVERIFY(text_label != nullptr);
      const QRect screen = box->screen()->availableGeometry();
      shown = text_label->text();
      QVERIFY(text_label->textInteractionFlags() & Qt::TextSelectableByMouse);
      QVERIFY2(text_label->width() <= screen.width() / 2,
               qPrintable(QString::number(text_label->width())));
      QVERIFY(text_label->height() >= text_label->heightForWidth(text_label->width()));
      QVERIFY(text_label->height() > 3 * text_label->fontMetrics().height());
      auto* document = text_label->findChild<QTextDocument*>();
      QVERIFY(document != nullptr);
      QVERIFY2(document->idealWidth() <= text_label->contentsRect().width(),
               qPrintable(QStringLiteral("%1 > %2 (%3 %4)")
                              .arg(document->idealWidth())
                              .arg(text_label->contentsRect().width())
                              .arg(document->textWidth())
                              .arg(document->defaultTextOption().wrapMode())));
      QVERIFY(box->frameGeometry().left() >= screen.left());
      QVERIFY(box->frameGeometry().right() <= screen.right());
      QVERIFY((box->frameGeometry().center() - screen.center()).x() < 20);
      QVERIFY((box->frameGeometry().center() - screen.center()).x() > -20);
      checked = true;
    });
    Open(kind, QStringLiteral("Kestrune"), text);
    QVERIFY(checked);
    QCOMPARE(shown, text);  // as given: it selects and copies whole
  }

  void captionIsNeverCutToAnEllipsis_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    const QString long_title = QStringLiteral("Kestrune, which makes a file unusable in place");
    QTest::newRow("message") << "message" << long_title;
    QTest::newRow("error report") << "error report" << long_title;
    QTest::newRow("question") << "question" << QString();
  }
  void captionIsNeverCutToAnEllipsis() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QString caption;
    int width = 0;
    int needed = 0;
    WhenModalShows([&](QWidget* box) {
      caption = box->windowTitle();
      // Measures with the font Qt names for title bars, made bold. With a title bar 30 pixels high
      // and a font of 17, the buttons add 3 * 30 = 90 to the caption's width.
      QFont font = QApplication::font("QMdiSubWindowTitleBar");
      font.setBold(true);
      // The caption, and three buttons about as wide as the title bar is high.
      needed = QFontMetrics(font).horizontalAdvance(caption) +
               3 * qMax(box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box),
                        QFontMetrics(font).height());
      width = box->width();
      QTest::keyClick(box, Qt::Key_Return);
    });
    Open(kind, title, QStringLiteral("ok"));
    // The question's row gives an empty title, which here stands for the dialog's own caption.
    QCOMPARE(caption, title.isEmpty() ? QStringLiteral("Information") : title);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
  }

  void questionAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Answer::Yes;
    QTest::newRow("Y") << int(Qt::Key_Y) << Answer::Yes;
    QTest::newRow("N") << int(Qt::Key_N) << Answer::No;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Answer::No;
    // Key 0 means no key: the box is closed as by its title bar. That must give Cancel, while
    // Escape gives No, so the two ways out may not be merged.
    QTest::newRow("close box") << 0 << Answer::Cancel;
  }
  void questionAnswers() {
    QFETCH(int, key);
    QFETCH(Answer, answer);
    WhenModalShows([key](QWidget* box) {
      if (key == 0) {
        box->close();
      } else {
        QTest::keyClick(box, Qt::Key(key));
      }
    });
    QCOMPARE(QtDialogs(QStringLiteral("Kestrune")).AskQuestion(nullptr, QStringLiteral("go?")),
             answer);
  }

  void questionIsCentredOnTheScreenNotOnItsWindow() {
    QWidget window;
    // A dialog centred on this small window would have its middle near 109,59, well away from the
    // middle of a usual screen.
    window.setGeometry(10, 10, 200, 100);
    window.show();
    QPoint centre;
    QPoint screen_centre;
    WhenModalShows([&](QWidget* box) {
      centre = box->frameGeometry().center();
      screen_centre = box->screen()->availableGeometry().center();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QtDialogs(QStringLiteral("Kestrune")).AskQuestion(&window, QStringLiteral("go?"));
    QVERIFY2((centre - screen_centre).manhattanLength() < 20,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
  }

  void questionIsOfTheInformationKind() {
    QuestionDialog question(nullptr, QStringLiteral("<i>go</i>?"));
    QCOMPARE(question.windowTitle(), QStringLiteral("Information"));
    QCOMPARE(question.icon(), QMessageBox::Information);
    QCOMPARE(question.textFormat(), Qt::PlainText);
    auto* yes = question.findChild<QPushButton*>(QStringLiteral("YesButton"));
    auto* no = question.findChild<QPushButton*>(QStringLiteral("NoButton"));
    QVERIFY(yes != nullptr && no != nullptr);
    QCOMPARE(yes->text(), QStringLiteral("&Yes"));
    QCOMPARE(no->text(), QStringLiteral("&No"));
    QCOMPARE(question.defaultButton(), yes);
    // escapeButton() returns the base class pointer, and QCOMPARE wants the same type on both
    // sides.
    QCOMPARE(question.escapeButton(), static_cast<QAbstractButton*>(no));
    QCOMPARE(question.buttons().size(), 2);
  }

  // A dialog left open with nothing happening takes next to no processor time: its text is
  // laid out when it is shown, resized or given a new font, not at every paint.
  void anOpenDialogCostsNothingWhileNothingHappens_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("the help") << "message" << HelpText();
    QTest::newRow("a plain message") << "message" << QStringLiteral("decrypt done");
    QTest::newRow("the error report, a long path")
        << "error report"
        << QStringLiteral("Cannot open file \"%1\". Permission denied.").arg(LongPath());
    QTest::newRow("a question") << "question" << QStringLiteral("go on?");
  }
  void anOpenDialogCostsNothingWhileNothingHappens() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    constexpr int kIdleMs = 3000;
    std::int64_t cpu_ms = -1;
    WhenModalShows([&](QWidget* box) {
      const auto cleanup = qScopeGuard([box] { QTest::keyClick(box, Qt::Key_Escape); });
      QVERIFY(QTest::qWaitForWindowExposed(box));
      QTest::qWait(200);  // what showing it brought along: layouts, the first paints
      const std::int64_t before = ProcessCpuMs();
      QTest::qWait(kIdleMs);
      cpu_ms = ProcessCpuMs() - before;
    });
    Open(kind, QStringLiteral("Kestrune"), text);
    qInfo("%s open for %d ms took %lld ms of processor time", qPrintable(kind), kIdleMs,
          static_cast<long long>(cpu_ms));
    QVERIFY(cpu_ms >= 0);
    // A tenth of a core at most, leaving ample room for a machine under load.
    QVERIFY2(cpu_ms < kIdleMs / 10, qPrintable(QString::number(cpu_ms)));
  }

  // A screen reader meets the error report as an alert with an "Error" icon, as the system's
  // own error boxes, and the plain message as a dialog.
  void errorReportIsAnAlert_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("role");
    QTest::newRow("error report") << "error report" << int(QAccessible::AlertMessage);
    QTest::newRow("message") << "message" << int(QAccessible::Dialog);
  }
  void errorReportIsAnAlert() {
    QFETCH(QString, kind);
    QFETCH(int, role);
    int shown_role = -1;
    QString name;
    QStringList icon_names;
    QString ok_name;
    WhenModalShows([&](QWidget* box) {
      QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(box);
      shown_role = dialog->role();
      name = dialog->text(QAccessible::Name);
      for (QLabel* icon : box->findChildren<QLabel*>(QStringLiteral("MessageIcon"))) {
        icon_names << QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name);
      }
      ok_name = QAccessible::queryAccessibleInterface(
                    box->findChild<QPushButton*>(QStringLiteral("OkButton")))
                    ->text(QAccessible::Name);
      QTest::keyClick(box, Qt::Key_Return);
    });
    Open(kind, QStringLiteral("Kestrune"), QStringLiteral("Cannot open file \"x\"."));
    QCOMPARE(shown_role, role);
    QCOMPARE(name, QStringLiteral("Kestrune"));
    QCOMPARE(icon_names,
             kind == QLatin1String("error report") ? QStringList{"Error"} : QStringList());
    QCOMPARE(ok_name, QStringLiteral("OK"));
  }

  // Its text as given, never read as markup; its line breaks kept.
  void errorReportShowsTextAsWritten() {
    QString text;
    // Starts with a value other than the expected one, so PlainText can only have come from the
    // label.
    Qt::TextFormat format = Qt::AutoText;
    WhenModalShows([&](QWidget* box) {
      const auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"));
      text = label->text();
      format = label->textFormat();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QtDialogs(QStringLiteral("Kestrune"))
        .ShowErrorReport(nullptr, QStringLiteral("<b>Stream</b> read error.\r\nsecond line"));
    QCOMPARE(text, QStringLiteral("<b>Stream</b> read error.\nsecond line"));
    QCOMPARE(format, Qt::PlainText);
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::DialogsTest)
#include "DialogsTest.moc"
