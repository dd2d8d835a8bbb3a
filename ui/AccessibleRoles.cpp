#include "AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>

namespace kestrune {
namespace {

// The role a widget is to be presented as, kept on the widget itself.
constexpr char kRoleProperty[] = "kestruneAccessibleRole";
constexpr char kPassFieldProperty[] = "kestrunePassField";
// Set while the pass box handles input that may change its text.
constexpr char kEditingProperty[] = "kestrunePassFieldEditing";

QString MaskFor(const QLineEdit& box, qsizetype length) {
  const QChar mask(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box));
  return QString(length, mask);
}

// A pass box as a password field: the role and state assistive technology knows one by, and
// its text as a mask of the same length, so that reading the box never reads out the pass.
class PassFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PassFieldAccessible(QLineEdit* box)
      : QAccessibleWidget(box, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.passwordEdit = true;
    state.editable = !Box()->isReadOnly();
    state.readOnly = Box()->isReadOnly();
    state.selectableText = true;
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? Masked() : QAccessibleWidget::text(kind);
  }
  // No text while the box handles input: Qt tells assistive technology what was typed, the
  // digits themselves, and its bridge passes such news on only from a box that has text.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return Box()->property(kEditingProperty).toBool()
                 ? nullptr
                 : static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // The text interface, over the mask.
  void selection(int selection_index, int* start, int* end) const override {
    *start = *end = 0;
    if (selection_index == 0 && Box()->hasSelectedText()) {
      *start = Box()->selectionStart();
      *end = *start + static_cast<int>(Box()->selectedText().size());
    }
  }
  int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { Box()->deselect(); }
  void setSelection(int, int start, int end) override { Box()->setSelection(start, end - start); }
  int cursorPosition() const override { return Box()->cursorPosition(); }
  void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Masked().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Box()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
  QString Masked() const { return MaskFor(*Box(), Box()->text().size()); }
};

// Lets the pass box handle what may change its text while its text is hidden from assistive
// technology, then tells what changed as masks: a screen reader speaks a mask for each digit
// typed, as in any password field.
class PassFieldEditing final : public QObject {
 public:
  explicit PassFieldEditing(QLineEdit& box) : QObject(&box) { box.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::ContextMenu:
      case QEvent::Drop:
        break;
      default:
        return false;
    }
    auto* box = static_cast<QLineEdit*>(watched);
    const QString before = box->text();
    box->setProperty(kEditingProperty, true);
    box->event(event);
    box->setProperty(kEditingProperty, false);
    TellChange(*box, before);
    return true;
  }

 private:
  // What lies between the parts the two texts share at their start and at their end was
  // removed and typed.
  static void TellChange(QLineEdit& box, const QString& before) {
    const QString after = box.text();
    if (after == before || !QAccessible::isActive()) {
      return;
    }
    qsizetype start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) {
      ++start;
    }
    qsizetype end = 0;
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
      ++end;
    }
    const int position = static_cast<int>(start);
    if (const qsizetype removed = before.size() - start - end; removed > 0) {
      QAccessibleTextRemoveEvent event(&box, position, MaskFor(box, removed));
      QAccessible::updateAccessibility(&event);
    }
    if (const qsizetype typed = after.size() - start - end; typed > 0) {
      QAccessibleTextInsertEvent event(&box, position, MaskFor(box, typed));
      QAccessible::updateAccessibility(&event);
    }
    QAccessibleTextCursorEvent moved(&box, box.cursorPosition());
    QAccessible::updateAccessibility(&moved);
  }
};

// What the widget was marked to be presented as, if anything: asked before Qt's own factory.
QAccessibleInterface* Presentation(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  if (widget->property(kPassFieldProperty).toBool()) {
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
      return new PassFieldAccessible(box);
    }
  }
  const QVariant role = widget->property(kRoleProperty);
  return role.isValid()
             ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()))
             : nullptr;
}

// Whether the interface Qt has for the widget is the one it is marked for.
bool IsPresented(QAccessibleInterface& made, const QWidget& widget) {
  if (widget.property(kPassFieldProperty).toBool()) {
    return dynamic_cast<PassFieldAccessible*>(&made) != nullptr;
  }
  return made.role() == widget.property(kRoleProperty).toInt();
}

// Qt keeps each factory once, however often it is installed. An interface Qt made for the
// widget while it was being built, before it was marked, gives way to the one it is marked for.
void Present(QWidget& widget, const char* property, const QVariant& value) {
  QAccessible::installFactory(&Presentation);
  widget.setProperty(property, value);
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget);
  if (made != nullptr && !IsPresented(*made, widget)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

}  // namespace

void PresentAs(QWidget& widget, QAccessible::Role role) {
  Present(widget, kRoleProperty, static_cast<int>(role));
}

void PresentAsPassField(QLineEdit& box) {
  Present(box, kPassFieldProperty, true);
  new PassFieldEditing(box);
}

}  // namespace kestrune
