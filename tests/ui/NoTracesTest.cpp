// Every dialog of the window, opened for real, leaves nothing behind in the user's folders.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "FolderOpener.h"
#include "LockHolder.h"
#include "ModalAnswer.h"
#include "NoSettings.h"
#include "QtDialogs.h"
#include "TempDir.h"
#include "Unit1.h"

namespace kestrune::testing {
namespace {

// The folders where a program keeps what it remembers of the user, each fresh and empty.
struct UserFolders {
  TempDir home;
  // HOME must stay first: the constructor compares each entry with variables[0] to give HOME the
  // top folder and the others a subfolder named after the variable. Contents() spells those three
  // names again, so a variable added here must be added there too.
  const char* variables[4] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};

  UserFolders() {
    for (const char* variable : variables) {
      const std::string folder = home.Path(variable == variables[0] ? "" : variable);
      std::filesystem::create_directories(folder);
      qputenv(variable, QByteArray::fromStdString(folder));
    }
  }
  // Walks everything below the top folder, hidden entries included, and leaves out the three
  // subfolders the constructor made. Only the last part of a path is compared, so XDG_CONFIG_HOME
  // itself is skipped while XDG_CONFIG_HOME/x.conf is reported.
  QStringList Contents() const {
    QStringList found;
    QDirIterator it(QString::fromStdString(home.root().string()),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString entry = it.next();
      if (!QStringList{"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}.contains(
              QFileInfo(entry).fileName())) {
        found << entry;
      }
    }
    return found;
  }
};

class RecordingFolderOpener final : public FolderOpener {
 public:
  void OpenFolder(const QString&, std::function<void()>) override {}
};

}  // namespace

class NoTracesTest : public QObject {
  Q_OBJECT

 public:
  explicit NoTracesTest(const UserFolders& folders) : folders_(folders) {}

 private:
  // Held by reference, so the folders must outlive the test; main declares them first.
  const UserFolders& folders_;

  // Call it before the click that opens the dialog: the click returns only once the dialog is
  // closed, so the key has to come from a timer already running.
  static void Answer(Qt::Key key) {
    WhenModalShows([key](QWidget* modal) { QTest::keyClick(modal, key); });
  }

 private slots:
  void everyDialogOfTheWindowLeavesNoTrace() {
    QVERIFY(folders_.Contents().isEmpty());
    TempDir files;
    const std::string file = files.Path("letter.txt");
    WriteFile(file, PatternBytes(3000));
    {
      QtDialogs dialogs(QStringLiteral("Kestrune"));
      RecordingFolderOpener opener;
      TForm1 form(dialogs, opener);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form, 60000));
      auto* path = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
      auto* pass = form.findChild<QLineEdit*>(QStringLiteral("Edit2"));
      const auto click = [&form](const char* name) {
        QTest::mouseClick(form.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
      };

      Answer(Qt::Key_Escape);  // the file dialog, cancelled
      click("Button1");
      WhenModalShows([&files](QWidget* dialog) {
        qobject_cast<QFileDialog*>(dialog)->setDirectory(
            QString::fromStdString(files.root().string()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("letter.txt"));
        QTest::keyClick(name, Qt::Key_Return);
      });
      click("Button1");
      QCOMPARE(path->text(), QString::fromStdString(file));

      pass->setText(QStringLiteral("7"));
      Answer(Qt::Key_Return);  // the plain message box: done
      click("Button2");
      pass->setText(QStringLiteral("7"));
      Answer(Qt::Key_N);  // the question
      click("Button3");
      {
        const LockHolder other(file);
        Answer(Qt::Key_Return);  // the error report
        click("Button2");
      }
      Answer(Qt::Key_Return);  // the help, a plain message box
      click("Button4");
      QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
    QCoreApplication::processEvents();
    const QStringList left = folders_.Contents();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
  }
};

}  // namespace kestrune::testing

// Written out because QTEST_MAIN would make the application itself, leaving no place to set the
// folders before it.
int main(int argc, char** argv) {
  // Set before the application is made: Qt reads them as it starts.
  const kestrune::testing::UserFolders folders;
  QApplication application(argc, argv);
  kestrune::KeepNoSettings();
  kestrune::testing::NoTracesTest test(folders);
  return QTest::qExec(&test, argc, argv);
}

#include "NoTracesTest.moc"
