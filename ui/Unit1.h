// The one window of the program.
#pragma once

#include <QWidget>

#include "CommandWindow.h"
#include "Dialogs.h"
#include "FolderOpener.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;

namespace kestrune {

class TForm1 final : public QWidget, public CommandWindow {
  Q_OBJECT

 public:
  TForm1(Dialogs& dialogs, FolderOpener& folder_opener, QWidget* parent = nullptr);
  ~TForm1() override;

  // CommandWindow
  std::string PathText() const override;
  std::string PassText() const override;
  void ClearPass() override;
  bool CrcCheckingTicked() const override;
  void ClearChecksumItems() override;
  std::vector<std::string> ChecksumItems() const override;
  void SetChecksumItems(const std::vector<std::string>& items) override;
  void AddChecksumItem(const std::string& item) override;
  std::string ChecksumBoxText() const override;
  void SetChecksumBoxText(const std::string& text) override;
  void SetCaption(const std::string& caption) override;
  void Browse() override;
  void ShowMessage(const std::string& text) override;
  Answer AskQuestion(const std::string& text) override;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void FormCreate();
  void FormDestroy();
  // Files or folders dropped anywhere on the window, the boxes included.
  void wmdropfiles(const QMimeData& data);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The boxes would take a dropped file as text; the window takes it instead.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void ConnectHandlers();
  // Every handler runs through here: an unexpected failure becomes the general error report
  // and the program goes on.
  template <typename Handler>
  void RunGuarded(Handler handler) noexcept;
  template <typename Handler>
  void OnClick(QPushButton* button, Handler handler);

  Dialogs& dialogs_;
  FolderOpener& folder_opener_;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
  QLineEdit* Edit2;
  QPushButton* Button3;
  QPushButton* Button4;
  QCheckBox* CheckBox1;
  QComboBox* ComboBox1;
  QPushButton* Button5;
  QFileDialog* OpenDialog1;
};

}  // namespace kestrune
