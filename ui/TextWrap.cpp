#include "TextWrap.h"

#include <QEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTextOption>

namespace kestrune {
namespace {

QTextDocument* DocumentOf(const QLabel& label) {
  return label.findChild<QTextDocument*>();
}

bool WrapsAnywhere(const QTextDocument& document) {
  return document.defaultTextOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
}

// Selectable text is laid out in a QTextDocument of the label's own. QLabel offers no wrap mode
// of its own but keeps the document's until it lays the text out again, which asking for a
// height makes it do first. The option is set only where QLabel has put its own back: setting
// it lays the text out and paints the label again.
void Apply(QLabel& label) {
  label.heightForWidth(label.width());
  QTextDocument* document = DocumentOf(label);
  if (document == nullptr || WrapsAnywhere(*document)) {
    return;
  }
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document->setDefaultTextOption(option);
}

// Lets the label handle what makes it lay its text out anew, then wraps long words again. It
// does nothing on a paint, which only shows the text as it is laid out: asking for a height
// there lays the text out on every paint and asks for the next one, so that a dialog left
// open kept a core busy.
class AnywhereWrap final : public QObject {
 public:
  explicit AnywhereWrap(QLabel& label) : QObject(&label) {
    setObjectName(QStringLiteral("AnywhereWrap"));
    label.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Polish:
      case QEvent::FontChange:
      case QEvent::ApplicationFontChange:
      case QEvent::ContentsRectChange:
      case QEvent::StyleChange:
      case QEvent::LayoutDirectionChange:
        watched->event(event);
        Apply(*static_cast<QLabel*>(watched));
        return true;
      default:
        return false;
    }
  }
};

// QLabel goes back to breaking at word breaks only whenever it lays its text out anew (resized,
// a new font): the filter wraps long words again each time.
void WrapLongWordsAnywhere(QLabel& label) {
  label.setTextInteractionFlags(label.textInteractionFlags() | Qt::TextSelectableByMouse);
  if (label.findChild<QObject*>(QStringLiteral("AnywhereWrap"), Qt::FindDirectChildrenOnly) ==
      nullptr) {
    new AnywhereWrap(label);
  }
  Apply(label);
  label.updateGeometry();
}

}  // namespace

void WrapWithin(QLabel& label, int width) {
  label.setWordWrap(true);
  // A short text keeps its natural width; a long one wraps at `width`.
  const int natural = label.fontMetrics()
                          .boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, label.text())
                          .width();
  label.setMinimumWidth(qMin(natural, width));
  label.setMaximumWidth(width);
  WrapLongWordsAnywhere(label);
}

}  // namespace kestrune
