// The progress of a slow checksum in the real window. Its own program: its pread replaces the
// C library's, so that reading a file of the test's folder is as slow as a slow disk, or waits
// until the test lets it go on. The view's own clock runs in real time.
#include <QAccessible>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "CRC.h"
#include "ChecksumProgressDialog.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "ModalAnswer.h"
#include "PlainMessageBox.h"
#include "QtDialogs.h"
#include "SlowChecksumProgress.h"
#include "SlowReads.h"
#include "WindowUnderTest.h"

namespace kestrune::testing {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
// 512 pieces of 128 KiB, 8 ms each at 16 MiB/s on each of two threads: about 2 s, four times
// the wait before the progress shows.
constexpr std::int64_t kSlowFileSize = 64 * kMiB;
constexpr std::int64_t kSlowBytesPerSecond = 16 * kMiB;
// Read at the disk's speed, it ends in a fraction of the wait, after several reports.
constexpr std::int64_t kQuickFileSize = 16 * kMiB;
constexpr qint64 kNotBeforeMs = 400;

const QString kTitle = QStringLiteral("Kestrune");
const QString kFileName = QStringLiteral("big film.bin");

void MakeBigFile(const std::string& path, std::int64_t size) {
  MakeSparseFile(path, size, PatternBytes(4096));
}

void SlowDown(const TempDir& dir) {
  SlowReadsTo(std::filesystem::canonical(dir.root()).string(), kSlowBytesPerSecond);
}

// The checksum's reads wait for the test: it lets them go once it has seen what it waits for.
void HoldReads(const TempDir& dir) {
  HoldReadsOf(std::filesystem::canonical(dir.root()).string());
}

// The file's last bytes, read alone: the whole of it is slow to read under the sanitizers.
std::string Ending(const std::string& path, std::size_t count) {
  std::ifstream file(FsPath(path), std::ios::binary);
  file.seekg(-static_cast<std::streamoff>(count), std::ios::end);
  std::string ending(count, '\0');
  file.read(ending.data(), static_cast<std::streamsize>(count));
  return ending;
}

// Its size and CRC-32 stand for its bytes.
std::pair<std::uintmax_t, std::uint32_t> Fingerprint(const std::string& path) {
  std::uint32_t crc = 0;
  return {std::filesystem::file_size(FsPath(path)), GetFileCrc32(path, crc) ? crc : 0};
}

// Counts the paint events that reach a widget.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint ? 1 : 0;
    return false;
  }
};

// As WhenModalShows, for the next plain message box.
void WhenMessageShows(std::function<void(PlainMessageBox*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
    auto* box = qobject_cast<PlainMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    timer->stop();
    timer->deleteLater();
    action(box);
  });
  timer->start();
}

// A part of a dialog, by its object name.
template <typename T>
T* PartOf(QWidget& dialog, const char* name) {
  auto* part = dialog.findChild<T*>(QString::fromLatin1(name));
  if (part == nullptr) {
    qFatal("no %s", name);
  }
  return part;
}

// Sets `shown` once the scripted dialogs have shown a progress view, for a computing thread
// that waits for it.
void WhenShownByScript(const ScriptedDialogs& dialogs, std::atomic<bool>& shown) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [&dialogs, &shown, timer] {
    if (dialogs.progress.isEmpty()) {
      return;
    }
    timer->deleteLater();
    timer->stop();
    shown = true;
    shown.notify_all();
  });
  timer->start();
}

// Lets the held reads go as the scripted view shows them: half the file once it is up, the
// rest once it has shown that half, so that it is seen at the start, in between and at the end.
void LetReadsGoAsShown(QObject& owner, const ScriptedDialogs& dialogs, std::int64_t size) {
  auto* timer = new QTimer(&owner);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [&dialogs, size, timer, half_let = false]() mutable {
    if (dialogs.progress.isEmpty() || dialogs.progress.first()->per_mille.isEmpty()) {
      return;
    }
    if (!half_let) {
      LetReadsGo(size / 2);
      half_let = true;
    } else if (dialogs.progress.first()->per_mille.last() >= 400) {
      EndSlowReads();
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

QPushButton* CancelButtonOf(QWidget& dialog) {
  return PartOf<QPushButton>(dialog, "CancelButton");
}
QProgressBar* BarOf(QWidget& dialog) {
  return PartOf<QProgressBar>(dialog, "ProgressBar");
}

void FillIn(TForm1& form, const std::string& path, bool checksum) {
  form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::fromStdString(path));
  form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("4711"));
  form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(checksum);
}

void ClickOn(TForm1& form, const char* button) {
  QTest::mouseClick(form.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// A click as the user makes it, through the window system, which keeps it from a window that a
// modal dialog blocks.
void ClickAsUser(TForm1& form, const char* button) {
  const auto* target = form.findChild<QPushButton*>(QString::fromLatin1(button));
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                    target->mapTo(&form, target->rect().center()));
}

// As WhenModalShows, for the progress dialog whether modal or not: to learn that it is.
void WhenProgressShows(TForm1& form, std::function<void(ChecksumProgressDialog*)> action) {
  auto* timer = new QTimer(&form);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&form, timer, action = std::move(action)] {
    auto* dialog = form.findChild<ChecksumProgressDialog*>();
    if (dialog == nullptr || !dialog->isVisible()) {
      return;
    }
    timer->deleteLater();
    timer->stop();
    action(dialog);
  });
  timer->start();
}

bool ProgressDialogLeft(const TForm1& form) {
  return !form.findChildren<ChecksumProgressDialog*>().isEmpty();
}

// Cancel clicked as the user clicks it, through the window system.
void CancelAsUser(ChecksumProgressDialog& dialog) {
  const QPushButton* cancel = CancelButtonOf(dialog);
  QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                    cancel->mapTo(&dialog, cancel->rect().center()));
}

// A file dragged over the window and dropped, each step offered whatever the one before got;
// whether any step was taken.
bool DropFile(QWidget& window, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = window.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return enter.isAccepted() || move.isAccepted() || drop.isAccepted();
}

// A timer that should fire every few milliseconds: how late it fired at worst tells how long the
// event loop was kept from running. At each firing it also reads the progress dialog, if up,
// through the accessibility interfaces a screen reader uses.
class LatenessProbe final : public QObject {
 public:
  static constexpr int kIntervalMs = 5;
  LatenessProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
    clock_.start();
    timer_.start();
  }
  qint64 max_lateness_ms = 0;
  int dialog_reads = 0;       // firings that found the dialog up
  int dialog_unreadable = 0;  // of those, firings where its caption or bar could not be read

 private:
  void Fire() {
    const qint64 now = clock_.elapsed();
    max_lateness_ms = std::max(max_lateness_ms, now - last_ - kIntervalMs);
    last_ = now;
    auto* dialog = qobject_cast<QWidget*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != QLatin1String("ChecksumProgressDialog")) {
      return;
    }
    ++dialog_reads;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
    auto* bar_widget = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    QAccessibleInterface* bar =
        bar_widget != nullptr ? QAccessible::queryAccessibleInterface(bar_widget) : nullptr;
    const bool readable = window != nullptr && !window->text(QAccessible::Name).isEmpty() &&
                          bar != nullptr && bar->valueInterface() != nullptr &&
                          bar->valueInterface()->currentValue().isValid();
    dialog_unreadable += readable ? 0 : 1;
  }

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
};

}  // namespace

class ChecksumProgressTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowUnderTest> window_;
  QtDialogs real_dialogs_{kTitle};

  std::string FilePath() const { return window_->dir.Path(kFileName.toStdString()); }
  // Protected through the window with its checksum recorded, quickly: the slow reads come after.
  void ProtectBigFileWithChecksum(const std::string& file) {
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    window_->Click("Button2");
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
    window_->dialogs.messages.clear();
  }
  // The real progress dialog among scripted answers to everything else.
  void ShowRealProgress() { window_->dialogs.real_progress = &real_dialogs_; }

 private slots:
  void init() {
    window_ = std::make_unique<WindowUnderTest>();
    QVERIFY(window_->exposed);
  }
  void cleanup() {
    EndSlowReads();
    window_.reset();
  }

  void quickChecksumShowsNothing() {
    const std::string file = FilePath();
    MakeBigFile(file, kQuickFileSize);
    FillIn(window_->form, file, true);
    window_->Click("Button2");
    QVERIFY(FileExists(file + ".crc"));
    window_->dialogs.answers << Answer::Yes;
    window_->Click("Button3");  // compares with the checksum file first
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("decrypt ok"));
    QVERIFY(window_->dialogs.progress.isEmpty());
  }

  void slowChecksumShowsProgressOnlyAfterAWhile() {
    const std::string file = FilePath();
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    HoldReads(window_->dir);
    LetReadsGoAsShown(window_->form, window_->dialogs, kSlowFileSize);
    QElapsedTimer clock;
    clock.start();
    window_->Click("Button2");

    QCOMPARE(window_->dialogs.progress.size(), 1);
    const ScriptedProgress& shown = *window_->dialogs.progress.first();
    QCOMPARE(shown.file_name, kFileName);
    QVERIFY2(shown.shown_at_ms - clock.msecsSinceReference() >= kNotBeforeMs,
             qPrintable(QString::number(shown.shown_at_ms - clock.msecsSinceReference())));
    QVERIFY(shown.per_mille.size() > 2);
    QVERIFY(shown.per_mille.first() < 500);  // shown while there was much left to do
    QVERIFY(std::any_of(shown.per_mille.begin(), shown.per_mille.end(),
                        [](int per_mille) { return per_mille > 0 && per_mille < 1000; }));
    QVERIFY(std::is_sorted(shown.per_mille.begin(), shown.per_mille.end()));
    QCOMPARE(shown.per_mille.last(), 1000);
    QVERIFY(shown.closed);
    QCOMPARE(window_->dialogs.messages,
             QStringList{QStringLiteral("encrypt done,good luck today")});
    QVERIFY(FileExists(file + ".crc"));
  }

  void progressDialogShowsTheFileAndTheWindowRepaintsBeneath() {
    ShowRealProgress();
    const std::string file = FilePath();
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    HoldReads(window_->dir);
    PaintCounter window_paints(window_->form);
    QElapsedTimer clock;
    qint64 shown_after = -1;
    QString caption;
    QString text;
    int first = -1;
    int later = -1;
    int paints_while_shown = -1;
    WhenModalShows([&](QWidget* modal) {
      shown_after = clock.elapsed();
      auto* dialog = qobject_cast<ChecksumProgressDialog*>(modal);
      QVERIFY(dialog != nullptr);
      caption = dialog->windowTitle();
      text = PartOf<QLabel>(*dialog, "ProgressText")->text();
      first = BarOf(*dialog)->value();
      window_paints.paints = 0;
      window_->form.update();
      // The bar's next step, by the reads alone, which go once the window beneath has been
      // repainted; its paints are counted up to the bar's last step, while the dialog is up.
      QObject::connect(BarOf(*dialog), &QProgressBar::valueChanged, dialog, [&](int value) {
        if (later < 0) {
          later = value;
        }
        paints_while_shown = window_paints.paints;
      });
      auto* repainted = new QTimer(dialog);
      repainted->setInterval(5);
      QObject::connect(repainted, &QTimer::timeout, dialog, [&, repainted] {
        if (window_paints.paints > 0) {
          repainted->stop();
          EndSlowReads();
        }
      });
      repainted->start();
    });
    clock.start();
    window_->Click("Button2");

    QVERIFY2(shown_after >= kNotBeforeMs, qPrintable(QString::number(shown_after)));
    QCOMPARE(caption, kTitle);
    QCOMPARE(text, QStringLiteral("Computing the checksum of %1\u2026").arg(kFileName));
    QVERIFY2(first < later, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(later)));
    QVERIFY(paints_while_shown > 0);
    QVERIFY(!ProgressDialogLeft(window_->form));
    QVERIFY(FileExists(file + ".crc"));
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
  }

  // The bar moves only when the percent it shows changes, and a few times a second at most:
  // each move is a value change that Qt passes on to assistive technology, and a screen reader
  // may speak every one of them.
  void progressMovesAFewTimesASecondAtMost() {
    ShowRealProgress();
    const std::string file = FilePath();
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    SlowDown(window_->dir);
    QElapsedTimer up;
    qint64 up_ms = -1;
    QList<int> values;
    int bar_maximum = -1;
    QString bar_name;
    WhenProgressShows(window_->form, [&](ChecksumProgressDialog* dialog) {
      up.start();
      bar_maximum = BarOf(*dialog)->maximum();
      bar_name = QAccessible::queryAccessibleInterface(BarOf(*dialog))->text(QAccessible::Name);
      QObject::connect(BarOf(*dialog), &QProgressBar::valueChanged, dialog,
                       [&](int value) { values << value; });
      QObject::connect(dialog, &QObject::destroyed, [&] { up_ms = up.elapsed(); });
    });
    window_->Click("Button2");
    EndSlowReads();

    QStringList shown;
    for (int value : values) {
      shown << QString::number(value);
    }
    qInfo("the bar was up %lld ms and moved %lld times: %s", static_cast<long long>(up_ms),
          static_cast<long long>(values.size()), qPrintable(shown.join(QLatin1Char(' '))));
    QVERIFY(up_ms > 0);
    QCOMPARE(bar_maximum, 100);
    QCOMPARE(bar_name, QStringLiteral("Computing the checksum of %1\u2026").arg(kFileName));
    QVERIFY(values.size() >= 2);
    QCOMPARE(values.last(), 100);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(std::adjacent_find(values.begin(), values.end()) == values.end());
    // Five a second at most, and one more for the end, which is shown at once.
    QVERIFY2(values.size() <= 2 + up_ms * 5 / 1000, qPrintable(QString::number(values.size())));
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
  }

  void windowTakesNoClicksWhileProgressIsUp() {
    ShowRealProgress();
    const std::string file = FilePath();
    ProtectBigFileWithChecksum(file);
    SlowDown(window_->dir);
    bool modal = false;
    WhenProgressShows(window_->form, [&](ChecksumProgressDialog* dialog) {
      modal = dialog->isModal();
      ClickAsUser(window_->form, "Button2");  // would run a second command on the file
      dialog->close();
    });
    window_->Click("Button3");
    QCOMPARE(window_->dialogs.messages, QStringList());
    QCOMPARE(window_->dialogs.error_reports, QStringList());
    QVERIFY(modal);
    // The same click reaches the window once the dialog is gone.
    ClickAsUser(window_->form, "Button2");
    QCOMPARE(window_->dialogs.messages,
             QStringList{QStringLiteral("hi,your file is already protect")});
  }

  // Reads slowed to a slow disk's pace: the window keeps answering and the dialog stays readable
  // all along. Cancel, clicked right after a report, is heard at once and ends the checksum
  // within 200 ms even at 1 MiB/s: the engine asks between the 32 KiB parts of each piece and
  // while it waits for the helper's, and the helper stops after the part it reads.
  void windowAnswersWhileASlowChecksumRuns_data() {
    QTest::addColumn<int>("mib_per_second");  // on each of the checksum's two threads
    QTest::newRow("1 MiB/s") << 1;
    QTest::newRow("16 MiB/s") << 16;
  }
  void windowAnswersWhileASlowChecksumRuns() {
    QFETCH(int, mib_per_second);
    ShowRealProgress();
    const std::string file = FilePath();
    ProtectBigFileWithChecksum(file);
    SlowReadsTo(std::filesystem::canonical(window_->dir.root()).string(), mib_per_second * kMiB);
    QElapsedTimer cancelled;
    WhenModalShows([&](QWidget* dialog) {
      auto* bar = BarOf(*dialog);
      const int shown_at = bar->value();  // the view shows the share it was shown with
      auto* watch = new QTimer(dialog);   // for the bar's first step after it showed
      watch->setInterval(1);
      QObject::connect(watch, &QTimer::timeout, dialog, [&, dialog, bar, watch, shown_at] {
        if (bar->value() == shown_at) {
          return;
        }
        watch->stop();
        cancelled.start();
        QTest::mouseClick(CancelButtonOf(*dialog), Qt::LeftButton);
      });
      watch->start();
    });
    std::optional<LatenessProbe> probe;
    probe.emplace();
    window_->Click("Button3");
    const qint64 cancel_ms = cancelled.isValid() ? cancelled.elapsed() : -1;
    const qint64 lateness_ms = probe->max_lateness_ms;
    const int reads = probe->dialog_reads;
    const int unreadable = probe->dialog_unreadable;
    probe.reset();
    EndSlowReads();
    qInfo(
        "reads at %d MiB/s: the event loop late by %lld ms at most; Cancel took %lld ms; "
        "the dialog read %d times, unreadable %d times",
        mib_per_second, static_cast<long long>(lateness_ms), static_cast<long long>(cancel_ms),
        reads, unreadable);
    QVERIFY(cancel_ms >= 0);
    QVERIFY2(cancel_ms <= 200, qPrintable(QString::number(cancel_ms)));
    QVERIFY(window_->dialogs.messages.isEmpty());
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
    QVERIFY2(lateness_ms <= 50, qPrintable(QString::number(lateness_ms)));
    QVERIFY(reads > 0);
    QCOMPARE(unreadable, 0);
  }

  // Before the progress shows, the window's event loop runs with no modal dialog up: the
  // window keeps its look but takes no click, key, drop or close.
  void inputBeforeTheProgressShowsIsDropped() {
    const std::string file = FilePath();
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    const QString other = window_->Path("other.bin");
    WriteFile(other.toStdString(), PatternBytes(3000));
    window_->dialogs.file_names << other;
    HoldReads(window_->dir);  // until the input is handled: the checksum runs all the while
    bool ran = false;
    bool progress_up = true;
    bool dropped = true;
    bool closed = true;
    bool looked_enabled = false;
    // Posted now, handled by the first pass of the loop: the checksum's.
    QTimer::singleShot(0, &window_->form, [&] {
      ran = true;
      progress_up = !window_->dialogs.progress.isEmpty();
      looked_enabled = window_->Find<QPushButton>("Button2")->isEnabled();
      ClickAsUser(window_->form, "Button3");
      ClickAsUser(window_->form, "Button1");
      QTest::keyClicks(window_->Find<QLineEdit>("Edit1"), QStringLiteral("x"));
      QTest::mouseClick(window_->Find<QCheckBox>("CheckBox1"), Qt::LeftButton);
      dropped = DropFile(window_->form, other);
      closed = window_->form.close();
      EndSlowReads();
    });
    window_->Click("Button2");

    QVERIFY(ran);
    QVERIFY(!progress_up);
    QVERIFY(looked_enabled);
    QVERIFY(!dropped);
    QVERIFY(!closed);
    QVERIFY(window_->form.isVisible());
    QCOMPARE(window_->Find<QLineEdit>("Edit1")->text(), QString::fromStdString(file));
    QVERIFY(window_->Find<QCheckBox>("CheckBox1")->isChecked());
    QCOMPARE(window_->dialogs.file_dialogs, 0);
    QCOMPARE(window_->dialogs.questions, QStringList());
    QCOMPARE(window_->dialogs.messages,
             QStringList{QStringLiteral("encrypt done,good luck today")});
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
    QVERIFY(FileExists(file + ".crc"));
    // Over, the window takes input again.
    QTest::keyClicks(window_->Find<QLineEdit>("Edit1"), QStringLiteral("x"));
    QCOMPARE(window_->Find<QLineEdit>("Edit1")->text(), QString::fromStdString(file + "x"));
  }

  void cancelDuringUnprotectsComparisonChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
  }
  void cancelDuringUnprotectsComparisonChangesNothing() {
    QFETCH(QString, how);
    ShowRealProgress();
    const std::string file = FilePath();
    ProtectBigFileWithChecksum(file);
    const auto protected_file = Fingerprint(file);
    const std::string checksum_text = ReadText(file + ".crc");

    SlowDown(window_->dir);
    bool shown = false;
    WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<ChecksumProgressDialog*>(modal);
      QVERIFY(dialog != nullptr);
      shown = true;
      if (how == QLatin1String("button")) {
        QTest::mouseClick(CancelButtonOf(*dialog), Qt::LeftButton);
      } else if (how == QLatin1String("escape")) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        dialog->close();  // what the close box asks of it
      }
    });
    window_->Click("Button3");
    const bool free = FileIsFree(file);
    EndSlowReads();

    QVERIFY(shown);
    QVERIFY(!ProgressDialogLeft(window_->form));
    QVERIFY(window_->dialogs.questions.isEmpty());
    QVERIFY(window_->dialogs.messages.isEmpty());
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
    QVERIFY(free);
    QVERIFY(Fingerprint(file) == protected_file);
    QCOMPARE(ReadText(file + ".crc"), checksum_text);
  }

  // Input handled in the same pass of the event loop as Cancel, right behind it: the checksum
  // is still running, so the dialog is still up and the window starts nothing. Through the
  // window system the dialog's modal state keeps a click off the window; sent to the button
  // itself, past that state, the window's own refusal does.
  void inputRightBehindCancelStartsNothing_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("as_user");
    QTest::newRow("Protect! clicked") << "Button2" << true;
    QTest::newRow("Protect! past the modal state") << "Button2" << false;
    QTest::newRow("browser... clicked") << "Button1" << true;
    QTest::newRow("browser... past the modal state") << "Button1" << false;
    QTest::newRow("a file dropped") << "drop" << false;
  }
  void inputRightBehindCancelStartsNothing() {
    QFETCH(QString, input);
    QFETCH(bool, as_user);
    ShowRealProgress();
    const std::string file = FilePath();
    ProtectBigFileWithChecksum(file);
    const auto protected_file = Fingerprint(file);
    const std::string checksum_text = ReadText(file + ".crc");
    const QString other = window_->Path("other.bin");
    WriteFile(other.toStdString(), PatternBytes(3000));
    window_->dialogs.file_names << other;  // what the file dialog would give, were it opened

    SlowDown(window_->dir);
    bool shown = false;
    bool up_after_cancel = false;
    bool cancel_enabled = true;
    bool dropped = false;
    WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<ChecksumProgressDialog*>(modal);
      QVERIFY(dialog != nullptr);
      shown = true;
      CancelAsUser(*dialog);
      up_after_cancel = dialog->isVisible();
      cancel_enabled = CancelButtonOf(*dialog)->isEnabled();
      if (input == QLatin1String("drop")) {
        dropped = DropFile(window_->form, other);
      } else if (as_user) {
        ClickAsUser(window_->form, qPrintable(input));
      } else {
        ClickOn(window_->form, qPrintable(input));
      }
    });
    window_->Click("Button3");
    const bool free = FileIsFree(file);
    EndSlowReads();

    QVERIFY(shown);
    QVERIFY(up_after_cancel);
    QVERIFY(!cancel_enabled);
    QVERIFY(!dropped);
    QVERIFY(!ProgressDialogLeft(window_->form));
    QCOMPARE(window_->dialogs.messages, QStringList());
    QCOMPARE(window_->dialogs.error_reports, QStringList());
    QCOMPARE(window_->dialogs.questions, QStringList());
    QCOMPARE(window_->dialogs.file_dialogs, 0);
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
    QCOMPARE(window_->Find<QLineEdit>("Edit1")->text(), QString::fromStdString(file));
    QVERIFY(free);
    QVERIFY(Fingerprint(file) == protected_file);
    QCOMPARE(ReadText(file + ".crc"), checksum_text);
    // Once the command is over, the window takes a click again.
    window_->Click("Button2");
    QCOMPARE(window_->dialogs.messages,
             QStringList{QStringLiteral("hi,your file is already protect")});
  }

  // The first report of a checksum, 0 bytes before it reads, starts the wait, not the time it
  // took to open the file; a report of nothing done, of an empty file too, leaves the bar empty.
  // The computation stands in for the engine's, on the thread the window runs it on.
  void waitStartsAtTheFirstReportAndNothingDoneIsAnEmptyBar() {
    TForm1& form = window_->form;
    std::atomic<bool> view_shown{false};
    qint64 first_report_ms = 0;
    bool went_on = false;
    WhenShownByScript(window_->dialogs, view_shown);
    form.RunChecksum([&] {
      // Opening takes a while on a slow disk: the progress waits for the first report.
      std::this_thread::sleep_for(std::chrono::milliseconds(SlowChecksumProgress::kUnseenMs));
      QElapsedTimer now;
      now.start();
      first_report_ms = now.msecsSinceReference();
      went_on = form.ChecksumProgress("empty.bin", 0, 0);
      view_shown.wait(false);
      went_on = went_on && form.ChecksumProgress("empty.bin", 0, kMiB);
    });
    form.ChecksumEnded();
    QVERIFY(went_on);
    QCOMPARE(window_->dialogs.progress.size(), 1);
    const ScriptedProgress& shown = *window_->dialogs.progress.first();
    QVERIFY2(shown.shown_at_ms - first_report_ms >= kNotBeforeMs,
             qPrintable(QString::number(shown.shown_at_ms - first_report_ms)));
    QVERIFY(!shown.per_mille.isEmpty());
    QCOMPARE(shown.per_mille.count(0), shown.per_mille.size());
    QVERIFY(shown.closed);
  }

  void cancelEndsTheChecksumAtOnce() {
    const std::string file = FilePath();
    ProtectBigFileWithChecksum(file);
    SlowDown(window_->dir);
    window_->dialogs.progress_cancels = true;
    window_->Click("Button3");
    QCOMPARE(window_->dialogs.progress.size(), 1);
    QCOMPARE(window_->dialogs.progress.first()->per_mille.size(), 1);
    QVERIFY(window_->dialogs.progress.first()->closed);
    QVERIFY(window_->dialogs.questions.isEmpty());
    QVERIFY(window_->dialogs.messages.isEmpty());
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
  }

  // All through the real dialogs: the progress, then the two messages.
  void cancelDuringProtectsChecksumLeavesTheFileProtectedWithoutChecksum() {
    ShowRealProgress();
    window_->dialogs.real_messages = &real_dialogs_;
    const std::string file = FilePath();
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    SlowDown(window_->dir);
    bool cancelled = false;
    QStringList messages;
    // The progress stays up until the checksum, cancelled, has stopped.
    const std::function<void(PlainMessageBox*)> acknowledge = [&](PlainMessageBox* box) {
      messages << PartOf<QLabel>(*box, "MessageText")->text();
      QTest::mouseClick(PartOf<QPushButton>(*box, "OkButton"), Qt::LeftButton);
      if (messages.size() < 2) {
        WhenMessageShows(acknowledge);
      }
    };
    WhenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<ChecksumProgressDialog*>(modal);
      QVERIFY(dialog != nullptr);
      cancelled = true;
      QTest::mouseClick(CancelButtonOf(*dialog), Qt::LeftButton);
      WhenMessageShows(acknowledge);
    });
    window_->Click("Button2");
    EndSlowReads();

    QVERIFY(cancelled);
    QCOMPARE(messages, (QStringList{QStringLiteral("crccheck not got able"),
                                    QStringLiteral("encrypt done,good luck today")}));
    QCOMPARE(window_->dialogs.messages, messages);
    QCOMPARE(window_->form.windowTitle(), QStringLiteral("encrypt ok"));
    QVERIFY(!FileExists(file + ".crc"));
    QCOMPARE(Ending(file, 7), std::string("protect"));
    QCOMPARE(std::filesystem::file_size(FsPath(file)), std::uintmax_t(kSlowFileSize + 7));
  }

  // The progress view cannot be made: what that throws does not cross the event loop (Qt lets
  // no exception through it and warns of one), the checksum stops, its thread is waited for,
  // and only then is the failure reported. The file stays protected, without a checksum file.
  void aProgressViewThatCannotBeMadeIsReportedOnceTheChecksumHasStopped() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("exception")));
    window_->dialogs.progress_throws = true;
    const std::string file = FilePath();
    MakeBigFile(file, kSlowFileSize);
    FillIn(window_->form, file, true);
    SlowDown(window_->dir);
    window_->Click("Button2");
    EndSlowReads();
    QCOMPARE(window_->dialogs.error_reports, QStringList{QStringLiteral("Out of memory.")});
    QVERIFY(!FileExists(file + ".crc"));
    QCOMPARE(Ending(file, 7), std::string("protect"));
    QCOMPARE(std::filesystem::file_size(FsPath(file)), std::uintmax_t(kSlowFileSize + 7));
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::ChecksumProgressTest)
#include "ChecksumProgressTest.moc"
