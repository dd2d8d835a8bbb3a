#pragma once

#include <QString>

namespace kestrune {

// Opens a folder in the desktop's file browser.
class FolderOpener {
 public:
  virtual ~FolderOpener() = default;
  virtual void OpenFolder(const QString& folder) = 0;
};

// Hands the folder to the desktop as one file URL: no shell, so any name is only a name.
class DesktopFolderOpener final : public FolderOpener {
 public:
  void OpenFolder(const QString& folder) override;
};

}  // namespace kestrune
