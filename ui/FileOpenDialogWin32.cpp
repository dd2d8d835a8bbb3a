#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <QDir>
#include <QWidget>
#include <string>
#include <vector>

#include "FileOpenDialog.h"

namespace kestrune {
namespace {

// Room for a name as long as the system's long paths.
constexpr std::size_t kNameRoom = 32768;

// "*.* (*)" becomes the pair "*.*" and "*", each ended by a zero, and a zero after the pairs.
std::wstring SystemFilter(const QString& qt_filter) {
  QString shown = qt_filter;
  QString patterns = QStringLiteral("*");
  const qsizetype open = qt_filter.lastIndexOf(u'(');
  if (open > 0 && qt_filter.endsWith(u')')) {
    shown = qt_filter.left(open).trimmed();
    patterns = qt_filter.mid(open + 1, qt_filter.size() - open - 2).simplified();
    patterns.replace(u' ', u';');
  }
  std::wstring filter = (shown + QChar(u'\0') + patterns + QChar(u'\0')).toStdWString();
  filter.push_back(L'\0');
  return filter;
}

}  // namespace

FileOpenDialog::FileOpenDialog(QWidget& owner, const QString& title)
    : title_(title), owner_(owner) {}

void FileOpenDialog::SetNameFilter(const QString& filter) {
  name_filter_ = filter;
}

QString FileOpenDialog::Run() {
  const std::wstring title = title_.toStdWString();
  const std::wstring filter = SystemFilter(name_filter_);
  std::vector<wchar_t> name(kNameRoom, L'\0');
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  // A window of the offscreen platform, as in tests, has no system window to own the dialog.
  const auto owner = reinterpret_cast<HWND>(owner_.window()->winId());
  request.hwndOwner = IsWindow(owner) ? owner : nullptr;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = name.data();
  request.nMaxFile = static_cast<DWORD>(name.size());
  request.lpstrTitle = title.c_str();
  // A typed name need not exist. The dialog leaves the working folder and the user's recent
  // documents as they were.
  request.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                  OFN_DONTADDTORECENT | OFN_LONGNAMES;
  if (!GetOpenFileNameW(&request)) {
    return {};  // cancelled, or the dialog could not be shown: as cancelled, nothing chosen
  }
  return QDir::fromNativeSeparators(QString::fromWCharArray(name.data()));
}

}  // namespace kestrune
