/*
 * Translates Win32-style window calls into operations on Qt widgets. Most functions turn the
 * handle into a widget, answer FALSE, null, zero or empty when there is none, and otherwise read
 * or change the widget directly. Controls inside a CDialog are the exception: their text, lookup
 * and check state go through the dialog, while widgets outside one are handled by their Qt type.
 * Message calls go to the MessageWindow behind the handle, and destruction runs its procedure
 * before the widget is let go.
 */
#include "platform/ui/window_functions.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include "platform/ui/CDialog.h"
#include "platform/ui/ControlWindow.h"
#include "platform/ui/qt_string.h"

namespace platform {
namespace {

const char kCtrlIdProperty[] = "fvCtrlId";

// The CDialog that holds a control, and the control's id there.
CDialog* OwningDialog(QWidget* widget) {
  // The search starts at the parent, so a dialog is not its own owner, and with nested dialogs the
  // nearest one wins.
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* dialog = dynamic_cast<CDialog*>(w)) return dialog;
  }
  return nullptr;
}

// Validity is tested rather than the value, so a control whose id is 0 still counts as having one.
bool HasControlId(const QWidget* widget) { return widget->property(kCtrlIdProperty).isValid(); }

// Walks depth first, each window ahead of its own descendants. Plain container widgets are not
// listed, but their children are still visited, so controls inside a layout panel or group are
// found.
void CollectChildren(QWidget* widget, std::vector<HWND>* out) {
  for (QObject* object : widget->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child) continue;
    if (HasControlId(child) || dynamic_cast<MessageWindow*>(child))
      out->push_back(WindowFromWidget(child));
    CollectChildren(child, out);
  }
}

// An HBRUSH is the address of one of these.
struct Brush {
  COLORREF color;
};

// QRect's right and bottom are the last pixels inside, while RECT's lie one past them. A QRect at
// 10, 20 sized 100 by 50 has right 109 and bottom 69, and becomes 10, 20, 110, 70.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

HWND WindowFromWidget(QWidget* widget) { return ControlWindow::HandleOf(widget); }

QWidget* WidgetFromWindow(HWND hwnd) { return ControlWindow::WidgetOf(hwnd); }

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  MessageWindow* window = MessageWindow::FromHandle(hwnd);
  return window ? window->GetWindowLongPtr(index) : 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  MessageWindow* window = MessageWindow::FromHandle(hwnd);
  return window ? window->SetWindowLongPtr(index, value) : 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

void PostQuitMessage(int exitCode) {
  // The exit is queued rather than called at once, so events posted to the application earlier run
  // first. Without an application there is no loop to end and the call does nothing.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        app, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
  }
}

BOOL DestroyWindow(HWND hwnd) {
  MessageWindow* window = MessageWindow::FromHandle(hwnd);
  if (!window) return FALSE;
  // The widget is remembered now because the handle no longer leads to it once released. The
  // QPointer turns null if a message handler deletes the widget.
  QPointer<QWidget> widget = WidgetFromWindow(hwnd);
  window->CallWindowProcedure(WM_DESTROY, 0, 0);
  // The window is looked up again before each step, since handling the previous message may have
  // destroyed it or released its handle, leaving the old pointer dangling.
  if ((window = MessageWindow::FromHandle(hwnd))) window->CallWindowProcedure(WM_NCDESTROY, 0, 0);
  if ((window = MessageWindow::FromHandle(hwnd))) window->ReleaseHandle();
  if (widget) {
    widget->hide();
    // Deferred so that a window can be destroyed from one of its own handlers, whose code is still
    // on the call stack.
    widget->deleteLater();
  }
  return TRUE;
}

HWND GetParent(HWND hwnd) {
  MessageWindow* window = MessageWindow::FromHandle(hwnd);
  return window ? window->GetParentWindow() : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  QWidget* widget = WidgetFromWindow(dialog);
  if (!widget) return nullptr;
  if (auto* cdialog = dynamic_cast<CDialog*>(widget))
    return WindowFromWidget(cdialog->GetDlgItem(static_cast<UINT>(id)));
  // Outside a CDialog the search covers all descendants, not just direct children, and takes the
  // first match. Ids should therefore be unique below the window.
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    if (HasControlId(child) && child->property(kCtrlIdProperty).toUInt() == static_cast<UINT>(id))
      return WindowFromWidget(child);
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  QWidget* widget = WidgetFromWindow(hwnd);
  // A result of 0 can mean either no id or an id of 0.
  return widget && HasControlId(widget) ? static_cast<int>(widget->property(kCtrlIdProperty).toUInt())
                                        : 0;
}

std::vector<HWND> EnumChildWindows(HWND hwnd) {
  std::vector<HWND> out;
  if (QWidget* widget = WidgetFromWindow(hwnd)) CollectChildren(widget, &out);
  // The list is a snapshot: windows made or destroyed later do not change it, so a caller that
  // destroys windows while looping must expect dead handles.
  return out;
}

HWND GetComboBoxEdit(HWND comboBox) {
  auto* combo = qobject_cast<QComboBox*>(WidgetFromWindow(comboBox));
  // A combo box has a line edit only while it is editable.
  return combo && combo->lineEdit() ? WindowFromWidget(combo->lineEdit()) : nullptr;
}

BOOL SetWindowTextW(HWND hwnd, const FX_WCHAR* text) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget) return FALSE;
  const QString value = ToQString(std::u16string_view(text ? text : u""));
  // The order of the tests matters. A CDialog embedded in another window is not top-level, yet its
  // text is its title, so it must be caught before the search for an owning dialog treats it as a
  // control. GetWindowTextW tests in the same order, so that it reads the text from where this
  // call put it.
  if (widget->isWindow() || dynamic_cast<CDialog*>(widget)) {
    widget->setWindowTitle(value);
  } else if (CDialog* dialog = OwningDialog(widget)) {
    // The dialog gets the first say over its controls; the type tests below serve widgets with no
    // CDialog above them.
    dialog->SetControlText(widget, value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else {
    widget->setWindowTitle(value);
  }
  return TRUE;
}

CFX_WideString GetWindowTextW(HWND hwnd) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget) return CFX_WideString();
  if (widget->isWindow() || dynamic_cast<CDialog*>(widget)) return FromQString(widget->windowTitle());
  if (CDialog* dialog = OwningDialog(widget)) return FromQString(dialog->GetControlText(widget));
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return FromQString(edit->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQString(button->text());
  return FromQString(widget->windowTitle());
}

BOOL SetDlgItemTextW(HWND dialog, int id, const FX_WCHAR* text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

CFX_WideString GetDlgItemTextW(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? GetWindowTextW(item) : CFX_WideString();
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  if (auto* cdialog = dynamic_cast<CDialog*>(WidgetFromWindow(dialog))) {
    if (!cdialog->GetDlgItem(static_cast<UINT>(id))) return FALSE;
    cdialog->CheckDlgButton(static_cast<UINT>(id), check);
    return TRUE;
  }
  auto* button = qobject_cast<QAbstractButton*>(WidgetFromWindow(GetDlgItem(dialog, id)));
  if (!button) return FALSE;
  // Only BST_CHECKED checks the button; every other value clears it.
  button->setChecked(check == BST_CHECKED);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  if (auto* cdialog = dynamic_cast<CDialog*>(WidgetFromWindow(dialog)))
    return cdialog->IsDlgButtonChecked(static_cast<UINT>(id));
  auto* button = qobject_cast<QAbstractButton*>(WidgetFromWindow(GetDlgItem(dialog, id)));
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget) return FALSE;
  // Taken before the change. Qt also reports a widget as disabled while a parent is, so TRUE does
  // not prove that this widget was disabled itself.
  const BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
  widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  QWidget* widget = WidgetFromWindow(hwnd);
  return widget && widget->isEnabled() ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
  // Asked before the focus moves, otherwise the new holder could be returned.
  const HWND previous = GetFocus();
  if (QWidget* widget = WidgetFromWindow(hwnd)) widget->setFocus(Qt::OtherFocusReason);
  return previous;
}

HWND GetFocus() {
  QWidget* widget = QApplication::focusWidget();
  return widget ? WindowFromWidget(widget) : nullptr;
}

BOOL ShowWindow(HWND hwnd, int command) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget) return FALSE;
  const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
  // Every command except SW_HIDE simply shows the window.
  widget->setVisible(command != SW_HIDE);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  QWidget* widget = WidgetFromWindow(hwnd);
  return widget && widget->isVisible() ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget || !rect) return FALSE;
  const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
  *rect = ToRect(QRect(topLeft, widget->size()));
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget || !rect) return FALSE;
  *rect = ToRect(widget->rect());
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget) return FALSE;
  // The position is relative to the parent widget, or to the screen for a top-level window.
  widget->setGeometry(x, y, width, height);
  if (repaint) widget->update();
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget || !point) return FALSE;
  const QPoint p = widget->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget || !point) return FALSE;
  const QPoint p = widget->mapToGlobal(QPoint(point->x, point->y));
  *point = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  // Left and top belong to the rectangle, right and bottom do not: from 0 to 10, point 9 is inside
  // and 10 is outside. Adjacent rectangles thus never share a point.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

COLORREF GetWindowColor() {
  const QColor color = QApplication::palette().color(QPalette::Window);
  // Red sits in the lowest byte, the reverse of Qt's own order: red 0x11, green 0x22 and blue 0x33
  // give 0x332211.
  return static_cast<COLORREF>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

DWORD Edit_GetSel(HWND edit) {
  auto* line = qobject_cast<QLineEdit*>(WidgetFromWindow(edit));
  if (!line) return 0;
  // Without a selection both ends are the cursor position, so equal halves mean a bare cursor.
  int start = line->cursorPosition();
  int end = start;
  if (line->hasSelectedText()) {
    start = line->selectionStart();
    end = start + line->selectedText().size();
  }
  // Four characters selected from position 3 give start 3 and end 7, packed as 0x00070003. Each
  // half holds 16 bits, so positions above 65535 wrap.
  return static_cast<DWORD>(start & 0xFFFF) | (static_cast<DWORD>(end & 0xFFFF) << 16);
}

void Edit_SetSel(HWND edit, int start, int end) {
  auto* line = qobject_cast<QLineEdit*>(WidgetFromWindow(edit));
  if (!line) return;
  const int length = line->text().size();
  // The end is settled first because it bounds the start. In a text of 5 characters, 2 and -1
  // select the last three, while 7 and 9 both become 5 and only place the cursor at the end.
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, end);
  line->setSelection(start, end - start);
  if (start == end) line->setCursorPosition(start);
}

void Edit_ReplaceSel(HWND edit, const FX_WCHAR* text) {
  // insert() replaces the selection, or adds at the cursor when there is none. Null counts as
  // empty text and so just deletes the selection.
  if (auto* line = qobject_cast<QLineEdit*>(WidgetFromWindow(edit)))
    line->insert(ToQString(CFX_WideString(text ? text : u"")));
}

void Edit_LimitText(HWND edit, int limit) {
  // A limit of zero or less restores 32767, QLineEdit's default. Text already longer than a new
  // limit is cut to it.
  if (auto* line = qobject_cast<QLineEdit*>(WidgetFromWindow(edit)))
    line->setMaxLength(limit > 0 ? limit : 32767);
}

// The caller owns the brush and must pass it to DeleteBrush once nothing uses the handle.
HBRUSH CreateSolidBrush(COLORREF color) { return reinterpret_cast<HBRUSH>(new Brush{color}); }

HBRUSH GetNullBrush() {
  // One static object serves all callers, so the null brush is recognised by its address, not its
  // colour.
  static Brush none{0xFFFFFFFF};
  return reinterpret_cast<HBRUSH>(&none);
}

BOOL DeleteBrush(HBRUSH brush) {
  // The null brush was not allocated with new, so deleting it would corrupt the heap.
  if (!brush || brush == GetNullBrush()) return FALSE;
  delete reinterpret_cast<Brush*>(brush);
  return TRUE;
}

COLORREF GetBrushColor(HBRUSH brush) {
  // Null answers 0, the same as a black brush. Other handles are dereferenced unchecked, so they
  // must come from this code and not be deleted yet.
  return brush ? reinterpret_cast<Brush*>(brush)->color : 0;
}

}  // namespace platform
