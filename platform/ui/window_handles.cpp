#include "platform/ui/window_handles.h"

#include "platform/ui/MessageWindow.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <unordered_map>

namespace platform {
namespace {

constexpr char kHandleProperty[] = "folivane_hwnd";

// Widget handles are counted from far above the message windows' own, so
// the two kinds never meet.
std::atomic<uintptr_t> g_next_widget_handle{0x40000000};

std::unordered_map<uintptr_t, QPointer<QWidget>>& Handles() {
  static auto* handles = new std::unordered_map<uintptr_t, QPointer<QWidget>>();
  return *handles;
}

void Register(HWND hwnd, QWidget* widget) {
  const uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
  Handles()[key] = widget;
  widget->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(key));
  QObject::connect(widget, &QObject::destroyed, [key]() { Handles().erase(key); });
}

}  // namespace

HWND GetWidgetHandle(QWidget* widget) {
  if (!widget)
    return nullptr;
  const QVariant stored = widget->property(kHandleProperty);
  if (stored.isValid())
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(stored.toULongLong()));
  HWND hwnd = reinterpret_cast<HWND>(g_next_widget_handle++);
  Register(hwnd, widget);
  return hwnd;
}

void AssociateWidget(HWND hwnd, QWidget* widget) {
  if (!hwnd || !widget)
    return;
  Register(hwnd, widget);
}

QWidget* GetHandleWidget(HWND hwnd) {
  auto it = Handles().find(reinterpret_cast<uintptr_t>(hwnd));
  if (it != Handles().end())
    return it->second.data();
  // A message window that is a widget itself (a view window).
  return dynamic_cast<QWidget*>(MessageWindow::FromHandle(hwnd));
}

BOOL InvalidateRect(HWND hwnd, const WinRect* rect) {
  QWidget* widget = GetHandleWidget(hwnd);
  if (!widget)
    return FALSE;
  if (rect)
    widget->update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
  else
    widget->update();
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, int32_t* x, int32_t* y) {
  QWidget* widget = GetHandleWidget(hwnd);
  if (!widget || !x || !y)
    return FALSE;
  const QPoint global = widget->mapToGlobal(QPoint(*x, *y));
  *x = global.x();
  *y = global.y();
  return TRUE;
}

}  // namespace platform
