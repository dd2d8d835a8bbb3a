// The real main window, shown on the offscreen platform, with scripted dialogs, a recording
// folder opener and a temporary folder for its files.
#pragma once

#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

#include "FolderOpener.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "Unit1.h"
#include "WindowScale.h"

namespace kestrune::testing {

class RecordingFolderOpener final : public FolderOpener {
 public:
  QStringList opened;
  bool fails = false;  // as when no file browser can be started
  void OpenFolder(const QString& folder, std::function<void()> failed) override {
    opened << folder;
    if (fails) {
      failed();
    }
  }
};

// The desktop's font, set for the whole application before a window is made: the window grows
// with it.
class DesktopFont {
 public:
  explicit DesktopFont(qreal points) {
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
};

class WindowUnderTest {
 public:
  // At the font it was designed for, the window has its designed geometry.
  explicit WindowUnderTest(qreal desktop_font_points = kDesignFontPoints)
      : desktop_font(desktop_font_points), form(dialogs, folders) {
    form.show();
    exposed = QTest::qWaitForWindowExposed(&form, 60000);
  }

  template <typename T>
  T* Find(const char* name) {
    auto* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
      qFatal("no %s", name);
    }
    return widget;
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  QString Path(const std::string& name) const { return QString::fromStdString(dir.Path(name)); }

  DesktopFont desktop_font;
  TempDir dir;
  ScriptedDialogs dialogs;
  RecordingFolderOpener folders;
  TForm1 form;
  bool exposed = false;
};

}  // namespace kestrune::testing
