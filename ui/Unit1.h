// The one window of the program.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "Dialogs.h"
#include "FileOpenDialog.h"
#include "FolderOpener.h"
#include "Interaction.h"
#include "Outcome.h"
#include "SlowChecksumProgress.h"
#include "WindowScale.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;

namespace kestrune {

class CaptionNotice;

class TForm1 final : public QWidget, public Interaction {
  Q_OBJECT

 public:
  TForm1(Dialogs& dialogs, FolderOpener& folder_opener, QWidget* parent = nullptr);
  ~TForm1() override;

  // Interaction: the commands meet the window's dialogs, caption and checksum box.
  void ShowMessage(const std::string& text) override;
  void ShowNote(const Wording& note) override;
  Answer AskQuestion(const std::string& text) override;
  void ReportStatus(const std::string& status) override;
  void ShowChecksum(const std::string& checksum_text) override;
  void ShowChecksumLines(const std::vector<std::string>& lines) override;
  void AskForAnotherFile() override;
  bool ChecksumProgress(const std::string& path, std::int64_t done, std::int64_t total) override;
  void ChecksumEnded() override;
  // On a thread of its own: a slow disk would otherwise keep the window from answering for
  // seconds.
  void RunChecksum(const std::function<void()>& compute) override;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void FormCreate();
  void FormDestroy();
  // Files or folders dropped anywhere on the window, the boxes included.
  void wmdropfiles(const QMimeData& data);
  // Full names of files or folders handed to the window, by a drop or on the command line:
  // the path box gets the last, the caption the count.
  void OpenFiles(const QStringList& names);
  // At the start: when records tell of changes cut short by a crash, a power cut or a kill,
  // asks whether to complete them, names each file, and on Yes completes each as the next
  // protect or unprotect of it would, with what each says.
  void CompletePendingChanges();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The boxes would take a dropped file as text; the window takes it instead.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A new palette, the desktop's or the window's own, gets the warning a new shade of red.
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::string PathText() const;
  void ShowCaption(const QString& caption);
  // Runs a command on the boxes' texts and adapts its outcome to them.
  void RunCommand(Command command);
  void CreateControls();
  void MirrorForRightToLeft();
  void SetTabOrder();
  void ConnectHandlers();
  void ColourWarning();
  // Every handler runs through here, one at a time: an unexpected failure becomes the general
  // error report and the program goes on.
  template <typename Handler>
  void RunGuarded(Handler handler) noexcept;
  bool TakesDrop(const QDropEvent& event) const;
  template <typename Handler>
  void OnClick(QPushButton* button, Handler handler);

  Dialogs& dialogs_;
  FolderOpener& folder_opener_;
  // The desktop's font, when the window was made, over the font it was designed for.
  const WindowScale scale_;
  SlowChecksumProgress checksum_progress_;
  // Set while a handler runs, its command, dialogs and checksum included. Input that reaches the
  // window meanwhile, past the modal dialogs (events queued behind a dialog's last one, a drop),
  // is ignored: it would start a second command on the file the first one holds. While a
  // checksum runs, its progress dialog shown or not, a WindowInputBlock keeps input off too.
  bool handler_running_ = false;

  // The controls keep the names the window is known by, scripts and tests that find them
  // included.
  QLabel* Label1;        // "Filepath", before the path box
  QLabel* Label2;        // "Pass(1-19)", before the pass box
  QLabel* Label3;        // the red warning that nothing can be restored
  QLineEdit* Edit1;      // the path box
  QPushButton* Button1;  // "browser...": the file-open dialog
  QPushButton* Button2;  // "Protect!"
  QLineEdit* Edit2;      // the pass box
  QPushButton* Button3;  // "UnProtect!"
  QPushButton* Button4;  // "?": the help text
  QCheckBox* CheckBox1;  // "use crcchecking": protect records a checksum file
  QComboBox* ComboBox1;  // the checksum box: the checksum, or the checksum file's lines
  QPushButton* Button5;  // "Goto": opens the path's folder in the file browser
  std::unique_ptr<FileOpenDialog> OpenDialog1;  // the file-open dialog, kept for its folder
  std::unique_ptr<CaptionNotice> caption_notice_;
};

}  // namespace kestrune
