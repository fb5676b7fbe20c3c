#pragma once

// The window handle of a control: a dialog's controls are plain Qt widgets,
// and each gets a handle of its own the first time one is asked for. The
// handle lives as long as the widget.
//
// The control's own procedure handles WM_CHAR (the key is typed into the
// widget) and passes focus changes on. Once another procedure replaces it,
// the control's key presses arrive as WM_CHAR and its focus changes as
// WM_SETFOCUS and WM_KILLFOCUS through the chain, so that a filter can drop
// characters or correct the text when the focus leaves.

#include <QObject>
#include <QPointer>

#include "platform/ui/MessageWindow.h"

class QKeyEvent;
class QWidget;

namespace platform {

class ControlWindow : public QObject, public MessageWindow {
 public:
  // The handle of a widget: its own when it is a window, else its control
  // window's (made on first use). Null for null.
  static HWND HandleOf(QWidget* widget);
  // The widget behind a handle (a window widget or a control), null when
  // the handle names neither.
  static QWidget* WidgetOf(HWND hwnd);

  QWidget* GetWidget() const { return widget_; }
  HWND GetParentWindow() const override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnWindowProcReplaced() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ControlWindow(QWidget* widget);

  QPointer<QWidget> widget_;
  QKeyEvent* pending_key_ = nullptr;  // the key press being passed through the chain
  bool delivering_ = false;           // the key press is on its way into the widget
};

}  // namespace platform
