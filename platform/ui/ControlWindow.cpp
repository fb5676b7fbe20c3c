#include "platform/ui/ControlWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include "platform/ui/key_codes.h"

namespace platform {
namespace {

const char kWindowProperty[] = "fvControlWindow";

// Keys the dialog manager keeps for itself: they move the focus, accept or
// cancel, and never reach a control as characters.
bool IsDialogKey(FX_WCHAR code) { return code == 9 || code == 13 || code == 27; }

}  // namespace

ControlWindow::ControlWindow(QWidget* widget) : QObject(widget), widget_(widget) {}

HWND ControlWindow::HandleOf(QWidget* widget) {
  if (!widget) return nullptr;
  if (auto* window = dynamic_cast<MessageWindow*>(widget)) return window->GetSafeHwnd();
  auto* control = static_cast<ControlWindow*>(
      widget->property(kWindowProperty).value<QObject*>());
  if (!control) {
    control = new ControlWindow(widget);
    widget->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(control));
  }
  return control->GetSafeHwnd();
}

QWidget* ControlWindow::WidgetOf(HWND hwnd) {
  MessageWindow* window = MessageWindow::FromHandle(hwnd);
  if (!window) return nullptr;
  if (auto* control = dynamic_cast<ControlWindow*>(window)) return control->GetWidget();
  return dynamic_cast<QWidget*>(window);
}

HWND ControlWindow::GetParentWindow() const {
  if (HWND parent = MessageWindow::GetParentWindow()) return parent;
  // The nearest enclosing window: the control's dialog.
  for (QWidget* w = widget_ ? widget_->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* window = dynamic_cast<MessageWindow*>(w)) return window->GetSafeHwnd();
  }
  return nullptr;
}

LRESULT ControlWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CHAR || !widget_) return 0;
  // Types the character: the key press that brought it, or a new one.
  delivering_ = true;
  if (pending_key_) {
    QApplication::sendEvent(widget_, pending_key_);
    pending_key_ = nullptr;
  } else {
    const QString text(QChar(static_cast<char16_t>(wParam)));
    const int key = wParam == 8 ? Qt::Key_Backspace : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget_, &press);
  }
  delivering_ = false;
  return 0;
}

void ControlWindow::OnWindowProcReplaced() {
  if (widget_) widget_->installEventFilter(this);
}

bool ControlWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_ || delivering_) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const FX_WCHAR code = CharCodeOfEvent(*key);
      if (code == 0 || IsDialogKey(code)) return false;
      // The chain decides: a procedure that passes WM_CHAR on to this
      // control's own procedure lets the key reach the widget.
      pending_key_ = key;
      CallWindowProcedure(WM_CHAR, code, 1);
      pending_key_ = nullptr;
      return true;
    }
    case QEvent::FocusIn:
      CallWindowProcedure(WM_SETFOCUS, 0, 0);
      return false;
    case QEvent::FocusOut:
      CallWindowProcedure(WM_KILLFOCUS, 0, 0);
      return false;
    default:
      return false;
  }
}

}  // namespace platform
