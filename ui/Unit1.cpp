#include "Unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "CutShortChange.h"
#include "DroppedFiles.h"
#include "FailureReport.h"
#include "HelpText.h"
#include "Messages.h"
#include "PastedPath.h"
#include "PathQuery.h"
#include "ProtectCommand.h"
#include "UnprotectCommand.h"
#include "WarningColour.h"
#include "WindowInputBlock.h"
#include "WindowLook.h"
#include "WindowMessages.h"

namespace kestrune {
namespace {

constexpr int kPassMaxLength = 19;

// The checksum box holds single-byte text: Latin-1 carries every byte of a checksum file.
QString FromChecksumBytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->move(place);
  label->adjustSize();  // the label takes the width its text needs
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setGeometry(geometry);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& hint, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setToolTip(hint);
  edit->setGeometry(geometry);
  return edit;
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, FolderOpener& folder_opener, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      folder_opener_(folder_opener),
      checksum_progress_(dialogs, *this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(look::ProductCaption);
  setFont(look::ControlFont());
  resize(look::ClientGeometry.size());
  move(look::ClientGeometry.topLeft());
  CreateControls();
  SetTabOrder();
  ConnectHandlers();
  FormCreate();
}

TForm1::~TForm1() {
  FormDestroy();
}

void TForm1::FormCreate() {
  setAcceptDrops(true);
  for (QWidget* box : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(ComboBox1->lineEdit())}) {
    box->installEventFilter(this);
  }
}

void TForm1::FormDestroy() {
  setAcceptDrops(false);
}

void TForm1::CreateControls() {
  Label1 = MakeLabel(this, "Label1", QStringLiteral("Filepath"), {16, 24});
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Pass(1-19)"), {16, 56});
  Label3 = MakeLabel(
      this, "Label3",
      QStringLiteral("Waring!make sure you are has the file copy.this cannot be restored."),
      {24, 80});
  Label3->setFont(look::WarningFont());
  ColourWarning();
  Label3->adjustSize();  // again, for the larger font

  Edit1 = MakeEdit(this, "Edit1", QStringLiteral("Note:You can drag a file to this!"),
                   {72, 16, 257, 21});
  Edit1->setAccessibleName(Label1->text());
  Label1->setBuddy(Edit1);
  Button1 = MakeButton(this, "Button1", QStringLiteral("browser..."), {336, 16, 75, 25});
  Button2 = MakeButton(this, "Button2", QStringLiteral("Protect!"), {416, 48, 73, 25});
  Edit2 = MakeEdit(this, "Edit2",
                   QStringLiteral("maxlength is 19,must be number,only integer 0-9 supports."),
                   {72, 48, 257, 21});
  Edit2->setMaxLength(kPassMaxLength);
  Edit2->setAccessibleName(Label2->text());
  Label2->setBuddy(Edit2);
  Button3 = MakeButton(this, "Button3", QStringLiteral("UnProtect!"), {336, 48, 75, 25});
  Button4 = MakeButton(this, "Button4", QStringLiteral("?"), {0, 96, 75, 25});
  Button4->setAccessibleName(QStringLiteral("Help"));
  CheckBox1 = new QCheckBox(QStringLiteral("use crcchecking"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(80, 104, 137, 17);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // Enter in its text adds no item
  ComboBox1->setGeometry(272, 104, 145, 21);
  Button5 = MakeButton(this, "Button5", QStringLiteral("Goto"), {416, 16, 65, 25});

  OpenDialog1 = std::make_unique<FileOpenDialog>(
      *this, QStringLiteral("Please select file to protect or unprotect"));
}

void TForm1::SetTabOrder() {
  const QWidget* order[] = {Edit1,   Button1,   Button2,   Edit2,  Button3,
                            Button4, CheckBox1, ComboBox1, Button5};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
  }
}

template <typename Handler>
void TForm1::RunGuarded(Handler handler) noexcept {
  if (handler_running_) {
    return;
  }
  handler_running_ = true;
  try {
    handler();
  } catch (const std::exception& error) {
    dialogs_.ShowErrorReport(this, QString::fromUtf8(ReportFailure(error).text));
  }
  handler_running_ = false;
}

template <typename Handler>
void TForm1::OnClick(QPushButton* button, Handler handler) {
  connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded(handler); });
}

void TForm1::ConnectHandlers() {
  OnClick(Button1, [this] { Button1Click(); });
  OnClick(Button2, [this] { Button2Click(); });
  OnClick(Button3, [this] { Button3Click(); });
  OnClick(Button4, [this] { Button4Click(); });
  OnClick(Button5, [this] { Button5Click(); });
  // A path copied from a terminal brings its line break along, unseen in the box.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString path = WithoutLineBreaksAtEnd(text);
    if (path != text) {
      Edit1->setText(path);
    }
  });
}

// Red, the one colour not taken from the theme, in the shade that stays readable on it.
void TForm1::ColourWarning() {
  const QColor red = WarningRed(palette().color(QPalette::Window));
  QPalette warning = Label3->palette();
  if (warning.color(QPalette::WindowText) != red) {
    warning.setColor(QPalette::WindowText, red);
    Label3->setPalette(warning);  // the label's own change, which the window does not hear
  }
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    ColourWarning();
  }
  QWidget::changeEvent(event);
}

void TForm1::Button1Click() {
  // Shown as "*.*", the pattern users know for "all files"; matched as "*", since Qt's "*.*"
  // would pass over names without a dot, and those are files to protect too.
  OpenDialog1->SetNameFilter(QStringLiteral("*.* (*)"));
  const QString chosen = dialogs_.ChooseFile(*OpenDialog1);
  if (!chosen.isEmpty()) {
    Edit1->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
  }
}

void TForm1::Button2Click() {
  RunCommand(Command::Protect);
}

void TForm1::Button3Click() {
  RunCommand(Command::Unprotect);
}

void TForm1::Button4Click() {
  dialogs_.ShowMessage(this, HelpText());
}

void TForm1::Button5Click() {
  if (NamesExistingFile(PathText())) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(Edit1->text()).absolutePath());
    // The browser may fail after the window has gone.
    folder_opener_.OpenFolder(folder, [window = QPointer<TForm1>(this), folder] {
      if (window) {
        window->dialogs_.ShowMessage(window, window_messages::CannotOpenFolder(folder));
      }
    });
  }
}

void TForm1::wmdropfiles(const QMimeData& data) {
  OpenFiles(DroppedFiles(data));
}

void TForm1::OpenFiles(const QStringList& names) {
  Edit1->clear();
  setWindowTitle(QString::number(names.size()));
  for (const QString& name : names) {
    Edit1->setText(QDir::toNativeSeparators(name));  // as the system writes paths
  }
}

namespace {

bool CarriesFiles(const QDropEvent& event) {
  return event.mimeData() != nullptr && !DroppedFiles(*event.mimeData()).isEmpty();
}

}  // namespace

// Refused while a handler runs, so that the desktop shows the drop as not taken.
bool TForm1::TakesDrop(const QDropEvent& event) const {
  return !handler_running_ && CarriesFiles(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (TakesDrop(*event)) {
    event->acceptProposedAction();
  }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (TakesDrop(*event)) {
    event->acceptProposedAction();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  if (TakesDrop(*event)) {
    event->acceptProposedAction();
    RunGuarded([this, event] { wmdropfiles(*event->mimeData()); });
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (CarriesFiles(*static_cast<QDropEvent*>(event))) {
        QWidget::event(event);  // the window's own handlers, as if dropped beside the box
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// The path box's text, which commands take as UTF-8 on every system.
std::string TForm1::PathText() const {
  return Edit1->text().toUtf8().toStdString();
}

void TForm1::RunCommand(Command command) {
  const std::string pass = Edit2->text().toStdString();
  const Outcome outcome = command == Command::Protect
                              ? Protect({PathText(), pass, CheckBox1->isChecked()}, *this)
                              : Unprotect({PathText(), pass}, *this);
  if (outcome.result == Result::PassNotDigits) {
    Edit2->clear();
  }
  if (outcome.no_crash_record) {
    ShowMessage(std::string(cut_short::NoCrashRecord));
  }
}

void TForm1::CompletePendingChanges() {
  RunGuarded([this] {
    RemoveTornRecordsInStateFolder();
    const std::vector<PendingFile> pending = PendingCutShortChanges();
    if (pending.empty()) {
      return;
    }
    std::string question(cut_short::PendingQuestionHead);
    for (const PendingFile& file : pending) {
      question += "\n" + file.path;
    }
    question += "\n" + std::string(cut_short::PendingQuestionTail);
    if (AskQuestion(question) != Answer::Yes) {
      return;
    }
    for (const PendingFile& file : pending) {
      CompleteCutShortChange(*this, file.path);
    }
  });
}

// In one call, keeping the box's own text: a checksum file may hold many lines, and
// QComboBox::clear() would also empty an editable box's text.
void TForm1::ShowChecksumLines(const std::vector<std::string>& lines) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines.size()));
  for (const auto& line : lines) {
    texts << FromChecksumBytes(line);
  }
  const QString text = ComboBox1->currentText();
  ComboBox1->clear();
  ComboBox1->addItems(texts);
  ComboBox1->setEditText(text);
}

void TForm1::ShowChecksum(const std::string& checksum_text) {
  ComboBox1->setEditText(FromChecksumBytes(checksum_text));
}
void TForm1::ReportStatus(const std::string& status) {
  setWindowTitle(QString::fromStdString(status));
}
void TForm1::AskForAnotherFile() {
  Button1Click();
}
void TForm1::ShowMessage(const std::string& text) {
  dialogs_.ShowMessage(this, QString::fromStdString(text));
}
Answer TForm1::AskQuestion(const std::string& text) {
  return dialogs_.AskQuestion(this, QString::fromStdString(text));
}
bool TForm1::ChecksumProgress(const std::string& path, std::int64_t done, std::int64_t total) {
  return checksum_progress_.Report(path, done, total);
}
// Input is dropped rather than the window disabled: most checksums end unseen in a tenth of a
// second, and a window greyed for that long at each run would flicker.
void TForm1::RunChecksum(const std::function<void()>& compute) {
  const WindowInputBlock block(*this);
  checksum_progress_.Run(compute);
}
void TForm1::ChecksumEnded() {
  checksum_progress_.End();
}

}  // namespace kestrune
