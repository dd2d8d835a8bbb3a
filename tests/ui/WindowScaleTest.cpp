// The window grows with the desktop's font, places, sizes and fonts together, and stays on the
// screen, a small one at twice the scale too (the second run of this program, with
// QT_SCALE_FACTOR=2 on a 1280x900 screen).
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "WindowUnderTest.h"

namespace kestrune::testing {
namespace {

struct Designed {
  const char* name;
  QRect geometry;
};
const Designed kControls[] = {
    {"Edit1", {72, 16, 257, 21}},      {"Button1", {336, 16, 75, 25}},
    {"Button2", {416, 48, 73, 25}},    {"Edit2", {72, 48, 257, 21}},
    {"Button3", {336, 48, 75, 25}},    {"Button4", {0, 96, 75, 25}},
    {"CheckBox1", {80, 104, 137, 17}}, {"ComboBox1", {272, 104, 145, 21}},
    {"Button5", {416, 16, 65, 25}},
};

int Scaled(int length, qreal factor) {
  return qRound(length * factor);
}
QRect Scaled(const QRect& rect, qreal factor) {
  const QPoint top_left(Scaled(rect.left(), factor), Scaled(rect.top(), factor));
  return {top_left, QPoint(Scaled(rect.left() + rect.width(), factor) - 1,
                           Scaled(rect.top() + rect.height(), factor) - 1)};
}

void AddFontSizes() {
  QTest::addColumn<qreal>("points");
  QTest::addColumn<qreal>("factor");
  QTest::newRow("6 pt, never smaller") << 6.0 << 1.0;
  QTest::newRow("8 pt, as designed") << 8.0 << 1.0;
  QTest::newRow("9 pt") << 9.0 << 1.125;
  QTest::newRow("11 pt") << 11.0 << 1.375;
  QTest::newRow("12 pt") << 12.0 << 1.5;
  QTest::newRow("16 pt, twice") << 16.0 << 2.0;
}

}  // namespace

class WindowScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void windowGrowsWithTheDesktopsFont_data() { AddFontSizes(); }
  void windowGrowsWithTheDesktopsFont() {
    QFETCH(qreal, points);
    QFETCH(qreal, factor);
    WindowUnderTest window(points);
    QVERIFY(window.exposed);
    QCOMPARE(window.form.size(), QSize(Scaled(488, factor), Scaled(130, factor)));
    for (const Designed& control : kControls) {
      auto* widget = window.form.findChild<QWidget*>(QString::fromLatin1(control.name));
      QCOMPARE(widget->geometry(), Scaled(control.geometry, factor));
    }
    QCOMPARE(window.Find<QLabel>("Label1")->font().pixelSize(), Scaled(11, factor));
    QCOMPARE(window.Find<QLabel>("Label3")->font().pixelSize(), Scaled(13, factor));
    QCOMPARE(window.Find<QPushButton>("Button2")->font().pixelSize(), Scaled(11, factor));
    QCOMPARE(window.Find<QLabel>("Label3")->pos(), QPoint(Scaled(24, factor), Scaled(80, factor)));
    // Every caption still fits its place.
    for (const char* name : {"Label1", "Label2", "Label3"}) {
      auto* label = window.Find<QLabel>(name);
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
      QVERIFY2(label->geometry().right() < window.form.width(), name);
    }
    QVERIFY(window.Find<QLabel>("Label1")->geometry().right() <
            window.Find<QWidget>("Edit1")->geometry().left());
    for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5"}) {
      auto* button = window.Find<QPushButton>(name);
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
    }
  }

  // Wherever it fits, the window lies wholly on the screen's free part, Goto and Protect!
  // included; where it is too wide, it starts at the left edge.
  void windowStaysOnTheScreen_data() { AddFontSizes(); }
  void windowStaysOnTheScreen() {
    QFETCH(qreal, points);
    WindowUnderTest window(points);
    QVERIFY(window.exposed);
    const QRect available = window.form.screen()->availableGeometry();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
      QCOMPARE(available.size(), QSize(640, 450));  // 1280x900 at twice the scale
    }
    const QRect frame = window.form.frameGeometry();
    qInfo("screen %dx%d, window %d,%d %dx%d", available.width(), available.height(), frame.x(),
          frame.y(), frame.width(), frame.height());
    if (frame.width() > available.width()) {
      QCOMPARE(frame.left(), available.left());  // too wide: from the left edge
      return;
    }
    QVERIFY(available.contains(frame));
    for (const char* name : {"Button2", "Button5", "ComboBox1"}) {
      auto* control = window.Find<QWidget>(name);
      const QRect on_screen(control->mapToGlobal(QPoint(0, 0)), control->size());
      QVERIFY2(available.contains(on_screen), name);
    }
    // Where it fits as designed, it is where it was designed to be.
    const QRect designed(QPoint(183, 146), window.form.size());
    if (available.contains(designed.adjusted(0, 0, frame.width() - window.form.width(),
                                             frame.height() - window.form.height()))) {
      QCOMPARE(window.form.pos(), QPoint(183, 146));
    }
  }
};

}  // namespace kestrune::testing

QTEST_MAIN(kestrune::testing::WindowScaleTest)
#include "WindowScaleTest.moc"
