// The window, when it starts, asks about the changes that a crash cut short, names their
// files, and completes them on Yes, saying so; on No it leaves them for later.
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "CutShortChanges.h"
#include "FileImages.h"
#include "WindowUnderTest.h"

namespace kestrune::testing {
namespace {

constexpr ProtectKey kKey = 4711;

class PendingChangesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The records go to a state folder of this test's own (on Windows, under %LOCALAPPDATA%).
    const std::string state = state_dir_.Path("state");
#ifdef _WIN32
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(state));
#else
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
#endif
  }

  void yesCompletesEachChangeAndSaysSo() {
    WindowUnderTest window;
    QVERIFY(window.exposed);
    const std::string first = window.dir.Path("film é.avi");
    const std::string second = window.dir.Path("日本.bin");
    const ByteVector plain = PatternBytes(3000, 5);
    for (const std::string& path : {first, second}) {
      WriteFile(path, plain);
      LeaveProtectCutShort(path, kKey);
    }
    window.dialogs.answers.enqueue(Answer::Yes);
    window.form.CompletePendingChanges();

    QCOMPARE(window.dialogs.questions.size(), 1);
    const QString question = window.dialogs.questions.first();
    QVERIFY(
        question.startsWith("A change of these files was cut short (crash, power cut or "
                            "kill):\n"));
    QVERIFY(question.contains(QString::fromStdString(first)));
    QVERIFY(question.contains(QString::fromStdString(second)));
    QVERIFY(question.endsWith("\nComplete them now?"));
    QCOMPARE(window.dialogs.messages,
             QStringList({"a protect cut short (crash, power cut or kill) has been completed",
                          "a protect cut short (crash, power cut or kill) has been completed"}));
    QVERIFY(window.dialogs.error_reports.isEmpty());
    for (const std::string& path : {first, second}) {
      QVERIFY(ReadFile(path) == ProtectedForm(plain, kKey));
    }
    QVERIFY(!std::filesystem::exists(state_dir_.Path("state/kestrune")));
  }

  void noLeavesThemForTheNextRun() {
    WindowUnderTest window;
    const std::string path = window.dir.Path("data.bin");
    const ByteVector plain = PatternBytes(3000, 6);
    WriteFile(path, plain);
    LeaveProtectCutShort(path, kKey);
    window.dialogs.answers.enqueue(Answer::No);
    window.form.CompletePendingChanges();
    QCOMPARE(window.dialogs.questions.size(), 1);
    QVERIFY(window.dialogs.messages.isEmpty());
    QVERIFY(ReadFile(path) == plain);

    window.dialogs.answers.enqueue(Answer::Yes);
    window.form.CompletePendingChanges();
    QVERIFY(ReadFile(path) == ProtectedForm(plain, kKey));
  }

  void nothingPendingAsksNothing() {
    WindowUnderTest window;
    window.form.CompletePendingChanges();
    QVERIFY(window.dialogs.questions.isEmpty());
    QVERIFY(window.dialogs.messages.isEmpty());
  }

 private:
  TempDir state_dir_;
};

}  // namespace
}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::PendingChangesTest)
#include "PendingChangesTest.moc"
