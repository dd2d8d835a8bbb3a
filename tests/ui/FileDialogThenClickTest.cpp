#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "ModalAnswer.h"
#include "QtDialogs.h"
#include "TempDir.h"
#include "Unit1.h"
#include "WindowUnderTest.h"

namespace kestrune::testing {

// The real window with the real file dialog: once the dialog is left with Enter while its
// name completion is showing, the next click on the window must do what it says.
class FileDialogThenClickTest : public QObject {
  Q_OBJECT

 private slots:
  void firstClickAfterCompletedNameCounts_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Goto") << "Button5";
    QTest::newRow("?") << "Button4";
  }
  void firstClickAfterCompletedNameCounts() {
    QFETCH(QString, button);
    TempDir dir;
    WriteFile(dir.Path("alpha-one.bin"), PatternBytes(10));
    WriteFile(dir.Path("alpha-one.bin.crc"), PatternBytes(10));
    const QString folder = QString::fromStdString(dir.root().string());

    QtDialogs dialogs(QStringLiteral("Kestrune"));
    RecordingFolderOpener folders;
    TForm1 form(dialogs, folders);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 60000));
    form.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"))->setDirectory(folder);

    bool completion_shown = false;
    WhenModalShows([&](QWidget* dialog) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      QTest::keyClicks(name, QStringLiteral("alpha-one.bin"));
      QCompleter* completer = name->completer();
      QVERIFY(completer != nullptr);
      completion_shown = QTest::qWaitFor([&] { return completer->popup()->isVisible(); },
                                         60000);  // a generous limit: the machine may be busy
      // Enter as the keyboard gives it: to the window, which hands it to the open list.
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();

    QVERIFY(completion_shown);
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
             QDir::toNativeSeparators(folder + "/alpha-one.bin"));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // One click, as a person makes it: the window must take it.
    int help_shown = 0;
    if (button == QLatin1String("Button4")) {
      WhenModalShows([&](QWidget* box) {
        ++help_shown;
        QTest::keyClick(box, Qt::Key_Escape);
      });
    }
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    if (button == QLatin1String("Button5")) {
      QCOMPARE(folders.opened, QStringList{folder});
    } else {
      QVERIFY(QTest::qWaitFor([&] { return help_shown == 1; }, 5000));
    }
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::FileDialogThenClickTest)
#include "FileDialogThenClickTest.moc"
