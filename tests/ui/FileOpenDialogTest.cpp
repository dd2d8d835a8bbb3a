// Qt's file-open dialog as the window keeps it: one dialog for the window's life.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "FileOpenDialog.h"
#include "ModalAnswer.h"
#include "QtDialogs.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

const QString kTitle = QStringLiteral("Please select file to protect or unprotect");

// Types the name into the dialog's name box and presses Enter.
void TypeName(QWidget* dialog, const QString& name) {
  auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(box != nullptr);
  box->setText(name);
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

class FileOpenDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void acceptsTypedNameThatDoesNotExist() {
    TempDir dir;
    QWidget owner;
    FileOpenDialog dialog(owner, kTitle);
    owner.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"))
        ->setDirectory(QString::fromStdString(dir.root().string()));
    QString caption;
    WhenModalShows([&caption](QWidget* modal) {
      caption = modal->windowTitle();
      TypeName(modal, QStringLiteral("not-there.bin"));
    });
    // As Qt writes paths ("/" on every system).
    QCOMPARE(QtDialogs(QStringLiteral("Kestrune")).ChooseFile(dialog),
             QDir::fromNativeSeparators(QString::fromStdString(dir.Path("not-there.bin"))));
    QCOMPARE(caption, kTitle);
  }

  // Never the desktop's dialog, which would record what it showed in the user's configuration,
  // whatever platform theme the desktop has.
  void isQtsOwnWidgetDialog() {
    QWidget owner;
    FileOpenDialog dialog(owner, kTitle);
    QVERIFY(owner.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"))
                ->testOption(QFileDialog::DontUseNativeDialog));
  }

  void cancelGivesNothing() {
    QWidget owner;
    FileOpenDialog dialog(owner, kTitle);
    WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QVERIFY(QtDialogs(QStringLiteral("Kestrune")).ChooseFile(dialog).isEmpty());
  }

  void opensAgainInTheFolderItShowedLast() {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.root().string());
    QWidget owner;
    FileOpenDialog dialog(owner, kTitle);
    owner.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"))->setDirectory(folder);
    WhenModalShows([](QWidget* modal) { TypeName(modal, QStringLiteral("first.bin")); });
    QVERIFY(!dialog.Run().isEmpty());

    QString shown;
    WhenModalShows([&shown](QWidget* modal) {
      shown = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(dialog.Run().isEmpty());
    QCOMPARE(shown, QDir(folder).absolutePath());
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::FileOpenDialogTest)

#include "FileOpenDialogTest.moc"
