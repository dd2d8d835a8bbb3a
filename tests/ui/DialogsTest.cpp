#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ErrorReport.h"
#include "ModalAnswer.h"
#include "PlainMessageBox.h"
#include "QtDialogs.h"
#include "QuestionDialog.h"
#include "TempDir.h"

Q_DECLARE_METATYPE(kestrune::Answer)

namespace kestrune::testing {

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void plainMessageBoxAnswersEnterAndEscapeWithOk_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }
  void plainMessageBoxAnswersEnterAndEscapeWithOk() {
    QFETCH(int, key);
    QString title;
    bool had_icon = true;
    int buttons = 0;
    WhenModalShows([&](QWidget* box) {
      title = box->windowTitle();
      had_icon = !box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)
                      .constFirst()
                      ->pixmap()
                      .isNull();
      buttons = box->findChildren<QPushButton*>().size();
      QTest::keyClick(box, Qt::Key(key));
    });
    QtDialogs(QStringLiteral("Kestrune")).ShowMessage(nullptr, QStringLiteral("hello"));
    QCOMPARE(title, QStringLiteral("Kestrune"));
    QVERIFY(!had_icon);
    QCOMPARE(buttons, 1);
  }

  void plainMessageBoxShowsTextAsWrittenWrappedAtHalfTheScreen() {
    const QString markup = QStringLiteral("<b>x</b> <img src=\"y\">\r\nsecond line");
    PlainMessageBox box(nullptr, QStringLiteral("t"), markup);
    QCOMPARE(box.label()->textFormat(), Qt::PlainText);
    QCOMPARE(box.label()->text(), QStringLiteral("<b>x</b> <img src=\"y\">\nsecond line"));
    QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
    QVERIFY(box.okButton()->isDefault());

    PlainMessageBox long_box(
        nullptr, QStringLiteral("t"),
        QString(400, QLatin1Char('w')).replace(QLatin1String("ww"), QLatin1String("w ")));
    long_box.show();
    const int half = long_box.screen()->availableGeometry().width() / 2;
    QVERIFY(long_box.label()->width() <= half);
    QVERIFY(long_box.label()->height() > 2 * long_box.fontMetrics().height());
    const QPoint centre = long_box.screen()->availableGeometry().center();
    QVERIFY((long_box.frameGeometry().center() - centre).manhattanLength() < 20);
  }

  void questionAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Answer::Yes;
    QTest::newRow("Y") << int(Qt::Key_Y) << Answer::Yes;
    QTest::newRow("N") << int(Qt::Key_N) << Answer::No;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Answer::No;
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
    QCOMPARE(question.yesButton()->text(), QStringLiteral("&Yes"));
    QCOMPARE(question.noButton()->text(), QStringLiteral("&No"));
    QCOMPARE(question.defaultButton(), question.yesButton());
    QCOMPARE(question.escapeButton(), static_cast<QAbstractButton*>(question.noButton()));
    QCOMPARE(question.buttons().size(), 2);
  }

  void errorReportHasErrorIconAndOk() {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    WhenModalShows([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      title = box->windowTitle();
      icon = box->icon();
      text = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QtDialogs(QStringLiteral("Kestrune"))
        .ShowErrorReport(nullptr, QStringLiteral("Stream read error."));
    QCOMPARE(title, QStringLiteral("Kestrune"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("Stream read error."));
    ErrorReport report(nullptr, QStringLiteral("t"), QStringLiteral("<b>x</b>"));
    QCOMPARE(report.textFormat(), Qt::PlainText);
    QCOMPARE(report.buttons().size(), 1);
  }

  void fileDialogAcceptsTypedNameThatDoesNotExist() {
    TempDir dir;
    const QString missing = QString::fromStdString(dir.Path("not-there.bin"));
    QFileDialog dialog(nullptr, QStringLiteral("Please select file to protect or unprotect"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QString::fromStdString(dir.root().string()));
    WhenModalShows([&](QWidget* widget) {
      auto* name = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QStringLiteral("not-there.bin"));
      QTest::keyClick(name, Qt::Key_Return);
    });
    QCOMPARE(QtDialogs(QStringLiteral("Kestrune")).ChooseFile(dialog), missing);
  }

  void fileDialogCancelGivesNothing() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    WhenModalShows([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
    QVERIFY(QtDialogs(QStringLiteral("Kestrune")).ChooseFile(dialog).isEmpty());
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::DialogsTest)
#include "DialogsTest.moc"
