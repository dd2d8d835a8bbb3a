#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "FolderOpener.h"
#include "HelpText.h"
#include "StandInXdgOpen.h"
#include "WindowUnderTest.h"

namespace kestrune::testing {

// Receives what the desktop would be asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  // setUrlHandler() finds this by its name as a string, so it must stay a slot called "open" that
  // takes one QUrl.
  void open(const QUrl& url) { urls << url; }
};

class DropGotoHelpTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowUnderTest> window_;

  // A drag that enters, moves over and drops on the widget, as the desktop delivers it.
  // Returns whether the drop was taken.
  static bool DropOn(QWidget* target, const QMimeData& data) {
    // The middle of the widget, which may fall on half a pixel: a width of 25 gives 12.5. The
    // enter and move events take whole pixels, so they get 13.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent through QApplication rather than to the widget's handler, so that a widget which takes
    // no drops lets its parents have the event. Enter must come first, as it settles which widget
    // gets the move and the drop.
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag, as no drop would follow it on a desktop.
    if (!enter.isAccepted()) {
      return false;
    }
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
  static std::unique_ptr<QMimeData> FilesData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QStringList text;
    for (const QString& path : paths) {
      urls << QUrl::fromLocalFile(path);
      text << urls.last().toString();
    }
    data->setUrls(urls);
    data->setText(text.join(QLatin1Char('\n')));  // file managers offer the URLs as text too
    return data;
  }
  QWidget* Target(const QString& where) {
    if (where == QLatin1String("path box")) {
      return window_->Find<QLineEdit>("Edit1");
    }
    if (where == QLatin1String("pass box")) {
      return window_->Find<QLineEdit>("Edit2");
    }
    if (where == QLatin1String("checksum box")) {
      // The editable part of the combo box is a widget of its own, and it is the one under the
      // mouse.
      return window_->Find<QComboBox>("ComboBox1")->lineEdit();
    }
    if (where == QLatin1String("label")) {
      return window_->Find<QLabel>("Label3");
    }
    // Serves "window", and also any name not listed above.
    return &window_->form;
  }
  QString MakeFile(const std::string& name) {
    const QString path = window_->Path(name);
    // The name may hold folders of its own, which have to exist before the file can be written.
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
    WriteFile(path.toStdString(), PatternBytes(10));
    return path;
  }

 private slots:
  void init() {
    window_ = std::make_unique<WindowUnderTest>();
    QVERIFY(window_->exposed);
  }
  void cleanup() { window_.reset(); }

  void dropAnywhereFillsPathBoxAndCaption_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("names");
    const QStringList one = {"one.bin"};
    const QStringList three = {"a.bin", "b.bin", "c.bin"};
    const QStringList odd = {"with spaces and \xc3\xa4\xc3\xb6 \xe2\x82\xac.bin"};
    // Longer than the 254 characters that would arrive of a name cut short.
    const QStringList long_name = {QString(120, QLatin1Char('d')) + "/" +
                                   QString(120, QLatin1Char('e')) + "/" +
                                   QString(60, QLatin1Char('n')) + ".bin"};
    for (const char* where : {"window", "path box", "pass box", "checksum box", "label"}) {
      QTest::addRow("one file on %s", where) << where << one;
    }
    QTest::addRow("three files on window") << "window" << three;
    QTest::addRow("three files on path box") << "path box" << three;
    QTest::addRow("spaces and non-ASCII") << "window" << odd;
    QTest::addRow("over 300 characters") << "path box" << long_name;
  }
  void dropAnywhereFillsPathBoxAndCaption() {
    QFETCH(QString, where);
    QFETCH(QStringList, names);
    QStringList paths;
    for (const QString& name : names) {
      paths << MakeFile(name.toStdString());
    }
    auto* path_box = window_->Find<QLineEdit>("Edit1");
    auto* pass_box = window_->Find<QLineEdit>("Edit2");
    // The old path must be replaced, not added to, and the pass must survive, even when the drop
    // lands on the pass box itself.
    path_box->setText(QStringLiteral("before"));
    pass_box->setText(QStringLiteral("12"));

    // The events only point to the data. The temporary lives until the end of this statement,
    // which is long enough for DropOn().
    QVERIFY(DropOn(Target(where), *FilesData(paths)));

    // Of several files the last one fills the box, while the caption counts them all: three files
    // give c.bin and "3".
    QCOMPARE(path_box->text(), QDir::toNativeSeparators(paths.last()));  // as the system has it
    QCOMPARE(window_->form.windowTitle(), QString::number(paths.size()));
    QCOMPARE(pass_box->text(), QStringLiteral("12"));
    QCOMPARE(window_->Find<QComboBox>("ComboBox1")->currentText(), QString());
  }

  void droppedFolderFillsPathBoxAndProtectThenBrowses() {
    const QString folder = window_->Path("folder");
    std::filesystem::create_directory(folder.toStdString());
    // The folder is dropped with a slash at its end, and the box must show it without one.
    QVERIFY(DropOn(&window_->form, *FilesData({folder + "/"})));
    QCOMPARE(window_->Find<QLineEdit>("Edit1")->text(), folder);
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("1"));
    window_->Find<QLineEdit>("Edit2")->setText(QStringLiteral("1"));
    window_->Click("Button2");
    QCOMPARE(window_->dialogs.file_dialogs, 1);
    QVERIFY(window_->dialogs.messages.isEmpty());
  }

  void dropWithoutLocalFilesIsRefusedAndTextStillDropsIntoBoxes() {
    QMimeData web;
    // This drop does carry a URL, so having URLs is not enough to be accepted: they must name
    // local files.
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.bin"))});
    QVERIFY(!DropOn(&window_->form, web));
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("Kestrune 1.0"));
    QMimeData text;
    text.setText(QStringLiteral("plain words"));
    QVERIFY(!DropOn(&window_->form, text));
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("Kestrune 1.0"));
  }

  void gotoOpensTheFolderOfAnExistingFileOnly_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("empty box") << QString() << QStringList();
    QTest::newRow("missing file") << "missing.bin" << QStringList();
    QTest::newRow("folder") << "folder" << QStringList();
    // An empty string in the list stands for the test's root folder, while an empty list means
    // that nothing may be opened.
    QTest::newRow("file") << "file.bin" << QStringList{QString()};
    QTest::newRow("file in an odd folder")
        << "a;rm -rf ~/--help/file.bin" << QStringList{"a;rm -rf ~/--help"};
  }
  void gotoOpensTheFolderOfAnExistingFileOnly() {
    QFETCH(QString, path);
    QFETCH(QStringList, opened);
    // Every row gets the same files and folders, so "folder" is refused for being a folder and not
    // for being absent.
    std::filesystem::create_directories(window_->Path("folder").toStdString());
    std::filesystem::create_directories(window_->Path("a;rm -rf ~/--help").toStdString());
    MakeFile("file.bin");
    MakeFile("a;rm -rf ~/--help/file.bin");
    const QString root = QString::fromStdString(window_->dir.root().string());
    // The empty row must leave the box empty; with the root put in front it would test a folder
    // instead.
    window_->Find<QLineEdit>("Edit1")->setText(path.isEmpty() ? path : root + "/" + path);
    window_->Click("Button5");
    QStringList expected;
    for (const QString& folder : opened) {
      expected << QDir::toNativeSeparators(folder.isEmpty() ? root : root + "/" + folder);
    }
    QCOMPARE(window_->folders.opened, expected);
  }

  void gotoTellsWhenNoFileBrowserCouldBeStarted() {
    MakeFile("file.bin");
    window_->folders.fails = true;
    window_->Find<QLineEdit>("Edit1")->setText(window_->Path("file.bin"));
    window_->Click("Button5");
    const QString root = QString::fromStdString(window_->dir.root().string());
    QCOMPARE(window_->folders.opened, QStringList{root});
    QCOMPARE(
        window_->dialogs.messages,
        QStringList{QStringLiteral("Cannot open folder \"%1\". No file browser could be started.")
                        .arg(root)});
  }

#ifdef Q_OS_WIN
  void desktopFolderOpenerHandsOverOneFileUrl() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    DesktopFolderOpener().OpenFolder(QStringLiteral("/tmp/a;rm -rf ~/--help"), []{});
    // The handler is registered for the whole process, and catcher dies with this function, so it
    // has to be taken out again.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls,
             QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a;rm -rf ~/--help"))});
  }
#else
  // xdg-open is run itself, with the folder as its one argument: no shell.
  void desktopFolderOpenerHandsOverOneFileUrl() {
    const StandInXdgOpen xdg_open(StandInXdgOpen::kRecords);
    // Shared with the callback, which may still be called after a failed check has ended this
    // function.
    const auto failed = std::make_shared<bool>(false);
    DesktopFolderOpener().OpenFolder(QStringLiteral("/tmp/a;rm -rf ~/--help"),
                                     [failed] { *failed = true; });
    // Another process records the arguments, so this tries again until they arrive. The URL is
    // compared encoded, with its spaces as %20, and then turned back into the same path below.
    QTRY_COMPARE(xdg_open.Arguments(),
                 QStringList{QUrl::fromLocalFile(QStringLiteral("/tmp/a;rm -rf ~/--help"))
                                 .toString(QUrl::FullyEncoded)});
    QCOMPARE(QUrl(xdg_open.Arguments().constFirst()).toLocalFile(),
             QStringLiteral("/tmp/a;rm -rf ~/--help"));
    QTest::qWait(200);  // time for a failure to be told, were there one
    QVERIFY(!*failed);
  }

  void desktopFolderOpenerTellsWhenNoBrowserStartsAndNeverWaits_data() {
    // The kind travels as an int, a type Qt's tables already know, and is cast back in the test.
    QTest::addColumn<int>("xdg_open");
    QTest::addColumn<bool>("fails");
    QTest::newRow("xdg-open finds no browser") << int(StandInXdgOpen::kFails) << true;
    QTest::newRow("no xdg-open") << int(StandInXdgOpen::kMissing) << true;
    QTest::newRow("xdg-open starts the browser") << int(StandInXdgOpen::kRecords) << false;
    QTest::newRow("xdg-open waits for the browser") << int(StandInXdgOpen::kWaits) << false;
  }
  void desktopFolderOpenerTellsWhenNoBrowserStartsAndNeverWaits() {
    QFETCH(int, xdg_open);
    QFETCH(bool, fails);
    const StandInXdgOpen stand_in{StandInXdgOpen::Kind(xdg_open)};
    const auto failed = std::make_shared<bool>(false);
    QElapsedTimer clock;
    clock.start();
    DesktopFolderOpener().OpenFolder(QStringLiteral("/tmp"), [failed] { *failed = true; });
    // The row whose xdg-open waits is the one that would use up this second if OpenFolder() waited
    // for it.
    QVERIFY2(clock.elapsed() < 1000, "waited for xdg-open");
    QVERIFY(!*failed);  // told later, from the event loop
    if (fails) {
      QTRY_VERIFY(*failed);
    } else {
      // First wait until xdg-open has run, then give a failure time to arrive. Checking the flag
      // at once would pass too early.
      QTRY_COMPARE(stand_in.Arguments().size(), 1);
      QTest::qWait(200);
      QVERIFY(!*failed);
    }
  }
#endif

  void helpShowsTheFifteenLines() {
    window_->Click("Button4");
    QCOMPARE(window_->dialogs.messages, QStringList{HelpText()});
    // Fifteen parts mean fourteen line breaks and none at the end, since a closing one would add
    // an empty part.
    const QStringList lines = HelpText().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 15);
    // The wording is compared letter by letter, odd spelling and the last line's closing space
    // included, so a change to the help text has to be made here too.
    QCOMPARE(lines.constFirst(),
             QStringLiteral("this is a tool which protect the file with no backup"));
    QCOMPARE(lines.at(3),
             QStringLiteral(
                 "you are only has only once to enter the pass.correctly will broken  the file"));
    QCOMPARE(
        lines.at(8),
        QStringLiteral(
            "more help please contact me at help@kestrune.example.org.test done at winme/winxp"));
    QCOMPARE(lines.at(13),
             QStringLiteral("note:file end must not use protect or noprote.this is our used"));
    QCOMPARE(lines.constLast(), QStringLiteral("visit https://kestrune.example.org,thanks you "));
    QVERIFY(!HelpText().endsWith(QLatin1Char('\n')));
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::DropGotoHelpTest)
#include "DropGotoHelpTest.moc"
