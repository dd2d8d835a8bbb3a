#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "CommandLine.h"
#include "WindowUnderTest.h"

Q_DECLARE_METATYPE(kestrune::CommandLine::Action)

namespace kestrune::testing {

// Names the command line and a drop hand to the window, and the program run as a process.
class CommandLineTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  QString previous_folder_;

  // As Qt writes paths ("/" on every system), as the command line gives them.
  QString Root() const {
    return QDir::fromNativeSeparators(QString::fromStdString(dir_.root().string()));
  }

 private slots:
  // Relative names are taken from the current folder, here a fresh one.
  void initTestCase() {
    previous_folder_ = QDir::currentPath();
    std::filesystem::create_directory(dir_.Path("folder"));
    WriteFile(dir_.Path("a.bin"), PatternBytes(10));
    WriteFile(dir_.Path("b c.bin"), PatternBytes(10));
    WriteFile(dir_.Path("folder/d.bin"), PatternBytes(10));
    QVERIFY(QDir::setCurrent(Root()));
  }
  void cleanupTestCase() { QDir::setCurrent(previous_folder_); }

  void parsesArguments_data() {
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("files");  // relative to the current folder
    QTest::addColumn<QString>("text");       // what the text must hold
    QTest::newRow("nothing") << QStringList{} << Action::OpenWindow << QStringList{} << "";
    QTest::newRow("relative name")
        << QStringList{"a.bin"} << Action::OpenWindow << QStringList{"a.bin"} << "";
    QTest::newRow("dotted relative name")
        << QStringList{"./folder/../a.bin"} << Action::OpenWindow << QStringList{"a.bin"} << "";
    QTest::newRow("absolute name")
        << QStringList{Root() + "/b c.bin"} << Action::OpenWindow << QStringList{"b c.bin"} << "";
    QTest::newRow("folder with separator")
        << QStringList{"folder/"} << Action::OpenWindow << QStringList{"folder"} << "";
    QTest::newRow("several, in order")
        << QStringList{"folder/d.bin", "b c.bin", "a.bin"} << Action::OpenWindow
        << QStringList{"folder/d.bin", "b c.bin", "a.bin"} << "";
    QTest::newRow("missing file is still named")
        << QStringList{"gone.bin"} << Action::OpenWindow << QStringList{"gone.bin"} << "";
    QTest::newRow("-- ends options") << QStringList{"--", "--version", "-x"} << Action::OpenWindow
                                     << QStringList{"--version", "-x"} << "";
    QTest::newRow("help") << QStringList{"--help"} << Action::PrintHelp << QStringList{}
                          << "Usage: kestrune [--help] [--version] [--] [FILE...]\n";
    QTest::newRow("help wins over files")
        << QStringList{"a.bin", "--help"} << Action::PrintHelp << QStringList{} << "FILE...";
    QTest::newRow("version") << QStringList{"--version"} << Action::PrintVersion << QStringList{}
                             << "Kestrune 1.0\n";
    QTest::newRow("unknown long option")
        << QStringList{"--frobnicate", "a.bin"} << Action::Refuse << QStringList{}
        << "kestrune: Unknown option 'frobnicate'.\nUsage: kestrune ";
    QTest::newRow("unknown short option")
        << QStringList{"a.bin", "-x"} << Action::Refuse << QStringList{} << "Unknown option 'x'";
    QTest::newRow("value for version") << QStringList{"--version=2"} << Action::Refuse
                                       << QStringList{} << "Unexpected value after '--version'";
  }
  void parsesArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    const CommandLine line = ParseCommandLine(QStringList{"kestrune"} + arguments);
    QCOMPARE(line.action, action);
    QStringList full;
    for (const QString& file : files) {
      full << Root() + "/" + file;
    }
    QCOMPARE(line.files, full);
    QVERIFY2(line.text.contains(text), qPrintable(line.text));
  }

  // Only --help, --version and unknown long options are answered before QApplication starts;
  // single-dash options may be Qt's, and after "--" every argument is a file.
  void answersBeforeQt_data() {
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("text");  // what the text must hold
    QTest::newRow("nothing") << QStringList{} << Action::OpenWindow << "";
    QTest::newRow("files") << QStringList{"a.bin", "b c.bin"} << Action::OpenWindow << "";
    QTest::newRow("help among Qt's options and files")
        << QStringList{"-style", "fusion", "a.bin", "--help"} << Action::PrintHelp
        << "Usage: kestrune [--help] [--version] [--] [FILE...]\n";
    QTest::newRow("version") << QStringList{"-reverse", "--version"} << Action::PrintVersion
                             << "Kestrune 1.0\n";
    QTest::newRow("unknown long option") << QStringList{"a.bin", "--bogus"} << Action::Refuse
                                         << "kestrune: Unknown option 'bogus'.\nUsage: kestrune ";
    QTest::newRow("single-dash option is left to Qt")
        << QStringList{"-x", "a.bin"} << Action::OpenWindow << "";
    QTest::newRow("after --, files")
        << QStringList{"--", "--help", "--bogus"} << Action::OpenWindow << "";
  }
  void answersBeforeQt() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, text);
    const CommandLine line = ParseBeforeQt(QStringList{"kestrune"} + arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.files, QStringList());
    QVERIFY2(line.text.contains(text), qPrintable(line.text));
  }

  // QApplication is handed only what comes before "--": it would take -reverse after it too.
  // What it leaves, with "--" and the rest behind, starts the window with the file "-reverse".
  void qtNeverSeesWhatFollowsEndOfOptions() {
    const QStringList arguments{"kestrune", "-reverse", "--", "-reverse"};
    const qsizetype for_qt = ArgumentsForQt(arguments);
    QCOMPARE(arguments.first(for_qt), (QStringList{"kestrune", "-reverse"}));
    const QStringList left_by_qt{"kestrune"};
    const CommandLine line = ParseCommandLine(left_by_qt + arguments.mid(for_qt));
    QCOMPARE(line.action, CommandLine::Action::OpenWindow);

    WindowUnderTest started;
    QVERIFY(started.exposed);
    started.form.OpenFiles(line.files);
    QCOMPARE(started.Find<QLineEdit>("Edit1")->text(),
             QDir::toNativeSeparators(Root() + "/-reverse"));
    QCOMPARE(started.form.windowTitle(), QStringLiteral("1"));
    QCOMPARE(ArgumentsForQt({"kestrune", "-reverse", "a.bin"}), qsizetype{3});  // Qt sees all
  }

  // The window started with names looks as it does after those files were dropped on it.
  void namesFillTheWindowAsADropDoes_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << QStringList{"a.bin"};
    QTest::newRow("three") << QStringList{"a.bin", "folder/d.bin", "b c.bin"};
    QTest::newRow("folder") << QStringList{"folder/"};
  }
  void namesFillTheWindowAsADropDoes() {
    QFETCH(QStringList, names);
    const CommandLine line = ParseCommandLine(QStringList{"kestrune"} + names);
    WindowUnderTest started;
    QVERIFY(started.exposed);
    started.form.OpenFiles(line.files);

    QMimeData drop;
    QList<QUrl> urls;
    for (const QString& name : names) {
      urls << QUrl::fromLocalFile(Root() + "/" + name);
    }
    drop.setUrls(urls);
    WindowUnderTest dropped;
    QVERIFY(dropped.exposed);
    dropped.form.wmdropfiles(drop);

    // The path box shows the name as the system writes it.
    const QString last = QDir::toNativeSeparators(QDir::cleanPath(Root() + "/" + names.last()));
    QCOMPARE(started.Find<QLineEdit>("Edit1")->text(), last);
    QCOMPARE(started.form.windowTitle(), QString::number(names.size()));
    QCOMPARE(started.Find<QLineEdit>("Edit1")->text(), dropped.Find<QLineEdit>("Edit1")->text());
    QCOMPARE(started.form.windowTitle(), dropped.form.windowTitle());
  }

  // The built program, on the offscreen platform the test runs on.
  void programAnswersAndExits_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("out");   // what standard output starts with
    QTest::addColumn<QString>("err");   // what standard error starts with
    QTest::addColumn<bool>("display");  // false: no platform asked for, and no display to reach
    const QString usage = QStringLiteral("Usage: kestrune [--help] [--version] [--] [FILE...]\n");
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage << "" << true;
    QTest::newRow("help without a display") << QStringList{"--help"} << 0 << usage << "" << false;
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Kestrune 1.0\n"
                             << "" << true;
    QTest::newRow("version without a display") << QStringList{"--version"} << 0 << "Kestrune 1.0\n"
                                               << "" << false;
    QTest::newRow("Qt's option is Qt's")
        << QStringList{"-platform", "offscreen", "--version"} << 0 << "Kestrune 1.0\n"
        << "" << false;
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << 2 << ""
        << "kestrune: Unknown option 'frobnicate'.\nUsage: kestrune " << true;
    QTest::newRow("unknown option without a display")
        << QStringList{"--bogus"} << 2 << ""
        << "kestrune: Unknown option 'bogus'.\nUsage: kestrune " << false;
    QTest::newRow("unknown option after a file without a display")
        << QStringList{"a.bin", "--bogus"} << 2 << ""
        << "kestrune: Unknown option 'bogus'.\n"
        << false;
    QTest::newRow("unknown option after a file") << QStringList{"a.bin", "-x"} << 2 << ""
                                                 << "kestrune: Unknown option 'x'.\n"
                                                 << true;
  }
  void programAnswersAndExits() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, display);
    QProcess program;
    // As a desktop session has it; without it Qt warns on standard error.
    TempDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(runtime.root().string()));
    if (!display) {
      // Qt would then look for a desktop's display, and abort without one.
      for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromLatin1(variable));
      }
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KESTRUNE_EXECUTABLE), arguments);
    QVERIFY(program.waitForFinished(20000));
    // Lines end in "\r\n" on Windows, where standard output and error are text streams.
    const QString stdout_text =
        QString::fromLocal8Bit(program.readAllStandardOutput()).replace("\r\n", "\n");
    const QString stderr_text =
        QString::fromLocal8Bit(program.readAllStandardError()).replace("\r\n", "\n");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exit_code);
    QVERIFY2(out.isEmpty() ? stdout_text.isEmpty() : stdout_text.startsWith(out),
             qPrintable(stdout_text));
    QVERIFY2(err.isEmpty() ? stderr_text.isEmpty() : stderr_text.startsWith(err),
             qPrintable(stderr_text));
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::CommandLineTest)
#include "CommandLineTest.moc"
