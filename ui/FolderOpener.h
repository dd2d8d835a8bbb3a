#pragma once

#include <QString>
#include <functional>

namespace kestrune {

// Opens a folder in the desktop's file browser.
class FolderOpener {
 public:
  virtual ~FolderOpener() = default;
  // Returns at once; `failed` runs, later or at once, when no file browser could be started.
  virtual void OpenFolder(const QString& folder, std::function<void()> failed) = 0;
};

// Hands the folder to the desktop as one file URL: no shell, so any name is only a name.
class DesktopFolderOpener final : public FolderOpener {
 public:
  void OpenFolder(const QString& folder, std::function<void()> failed) override;
};

}  // namespace kestrune
