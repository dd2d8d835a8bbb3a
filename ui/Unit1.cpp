#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>

#include "AccessibleRoles.h"
#include "CaptionNotice.h"
#include "CutShortChange.h"
#include "DesktopLanguage.h"
#include "DroppedFiles.h"
#include "FailureReport.h"
#include "HelpText.h"
#include "Messages.h"
#include "PastedPath.h"
#include "PathQuery.h"
#include "ProtectCommand.h"
#include "ScreenCentre.h"
#include "UnprotectCommand.h"
#include "WarningColour.h"
#include "WindowInputBlock.h"
#include "WindowLook.h"
#include "WindowMessages.h"
#include "WindowScale.h"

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

// The width a button needs for its text, by the style's own margins.
int WidthForText(const QPushButton& button) {
  const QStyle& style = *button.style();
  return button.fontMetrics().horizontalAdvance(button.text()) +
         2 * (style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
              style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
}

// Enter presses the focused button, as on Windows: a button that is its own default while it
// has the focus, which also shows it as the one Enter presses. A button keeps its place and
// grows to the right where a translated text needs more room.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);
  button->setGeometry(geometry);
  if (const int needed = WidthForText(*button); needed > geometry.width()) {
    button->resize(needed, geometry.height());
  }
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
      scale_(QApplication::font(), ScreenOf(nullptr)->logicalDotsPerInch()),
      checksum_progress_(dialogs, *this) {
  setObjectName(QStringLiteral("Form1"));
  PresentAs(*this, QAccessible::Window);  // a frame, as every top-level window is
  setWindowTitle(look::ProductCaption);
  setFont(scale_.Font(look::ControlFont()));
  resize(scale_.Length(look::ClientGeometry.width()), scale_.Length(look::ClientGeometry.height()));
  move(look::ClientGeometry.topLeft());  // kept where it was designed, as a form's position is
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
  Label1 = MakeLabel(this, "Label1", tr("Filepath"), scale_.Place({16, 24}));
  Label2 = MakeLabel(this, "Label2", tr("Pass(1-19)"), scale_.Place({16, 56}));
  Label3 = MakeLabel(this, "Label3",
                     tr("Waring!make sure you are has the file copy.this cannot be restored."),
                     scale_.Place({24, 80}));
  Label3->setFont(scale_.Font(look::WarningFont()));
  ColourWarning();
  Label3->adjustSize();                      // again, for the larger font
  setAccessibleDescription(Label3->text());  // heard whenever the window is read

  Edit1 = MakeEdit(this, "Edit1", tr("Note:You can drag a file to this!"),
                   scale_.Geometry({72, 16, 257, 21}));
  Edit1->setAccessibleName(Label1->text());
  Label1->setBuddy(Edit1);
  Button1 = MakeButton(this, "Button1", tr("browser..."), scale_.Geometry({336, 16, 75, 25}));
  Button2 = MakeButton(this, "Button2", tr("Protect!"), scale_.Geometry({416, 48, 73, 25}));
  Edit2 = MakeEdit(this, "Edit2", tr("maxlength is 19,must be number,only integer 0-9 supports."),
                   scale_.Geometry({72, 48, 257, 21}));
  Edit2->setMaxLength(kPassMaxLength);
  Edit2->setAccessibleName(Label2->text());
  PresentAsPassField(*Edit2);
  Label2->setBuddy(Edit2);
  Button3 = MakeButton(this, "Button3", tr("UnProtect!"), scale_.Geometry({336, 48, 75, 25}));
  Button4 = MakeButton(this, "Button4", QStringLiteral("?"), scale_.Geometry({0, 96, 75, 25}));
  Button4->setAccessibleName(tr("Help"));
  CheckBox1 = new QCheckBox(tr("use crcchecking"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(scale_.Geometry({80, 104, 137, 17}));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // Enter in its text adds no item
  ComboBox1->setGeometry(scale_.Geometry({272, 104, 145, 21}));
  ComboBox1->setAccessibleName(tr("Checksum"));
  ComboBox1->lineEdit()->setAccessibleName(ComboBox1->accessibleName());
  Button5 = MakeButton(this, "Button5", tr("Goto"), scale_.Geometry({416, 16, 65, 25}));

  caption_notice_ = std::make_unique<CaptionNotice>(*this);
  OpenDialog1 =
      std::make_unique<FileOpenDialog>(*this, tr("Please select file to protect or unprotect"));
  MirrorForRightToLeft();
}

// The controls are placed by fixed coordinates from the left, which Qt does not mirror; for a
// desktop whose language is written from right to left each goes where its mirror image is.
// Their texts read in the direction of the window's translation: English, where it has none,
// reads from left to right ("Protect!", not "!Protect").
void TForm1::MirrorForRightToLeft() {
  if (DesktopLocale().textDirection() != Qt::RightToLeft) {
    return;
  }
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!control->isWindow()) {  // the file dialog places itself
      control->setGeometry(QStyle::visualRect(Qt::RightToLeft, rect(), control->geometry()));
    }
  }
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
    dialogs_.ShowErrorReport(
        this, QString::fromStdString(ReportFailure(error, WindowTranslation()).text));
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
  // F1 is the help, as "?" is.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { RunGuarded([this] { Button4Click(); }); });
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

namespace {

// The size of the window with the frame the window manager puts around it. The frame is known
// once the window has been shown; before, it is taken to be as wide as Qt's own window frames.
QSize FramedSize(const QWidget& window) {
  const QSize framed = window.frameGeometry().size();
  if (framed != window.size()) {
    return framed;
  }
  const QStyle* style = window.style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return window.size() + QSize(2 * border, title + 2 * border);
}

}  // namespace

// A window larger than designed, or a small screen, would reach past the screen's edge: the
// window moves back just enough to be wholly on it. Shown again after being minimised, it stays.
// A window's position is that of its frame.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    const QPoint kept =
        KeptWithin(QRect(pos(), FramedSize(*this)), ScreenOf(this)->availableGeometry());
    if (kept != pos()) {
      move(kept);
    }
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
  ShowCaption(QString::number(names.size()));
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
    QString question = TranslatedText(std::string(cut_short::PendingQuestionHead));
    for (const PendingFile& file : pending) {
      question += QLatin1Char('\n') + QString::fromStdString(file.path);
    }
    question += QLatin1Char('\n') + TranslatedText(std::string(cut_short::PendingQuestionTail));
    if (dialogs_.AskQuestion(this, question) != Answer::Yes) {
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
  ShowCaption(TranslatedText(status));
}

// Some outcomes are shown in the caption alone ("encrypt ok", the count of files dropped): a
// screen reader is told them too.
void TForm1::ShowCaption(const QString& caption) {
  setWindowTitle(caption);
  caption_notice_->Tell(caption);
}
void TForm1::AskForAnotherFile() {
  Button1Click();
}
void TForm1::ShowMessage(const std::string& text) {
  dialogs_.ShowMessage(this, TranslatedText(text));
}
void TForm1::ShowNote(const Wording& note) {
  dialogs_.ShowMessage(this, QString::fromStdString(note.Text(WindowTranslation())));
}
Answer TForm1::AskQuestion(const std::string& text) {
  return dialogs_.AskQuestion(this, TranslatedText(text));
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
