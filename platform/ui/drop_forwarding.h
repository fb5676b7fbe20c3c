#pragma once

// Drag and drop for windows that are not document views: the Qt drag
// events of a widget become the window messages 3000 (enter), 3001 (over),
// 3003 then 3002 (drop with a choice of effect, then drop) and 3004 (leave,
// followed by 1374), sent to the window with a CFX_OleDropInfo record in
// wParam. The window's answer is the event's result: a DROPEFFECT for enter,
// over and drop-ex (-1: not handled, the plain drop follows), non-zero for a
// handled drop. A window that does not handle the messages answers 0, which
// refuses the drop.
//
// The drag's data stands for the data object (QMimeData); local files come
// as text/uri-list entries.

#include <QObject>
#include <QPointer>

#include <functional>

#include "platform/ui/win_ui_types.h"

class QMimeData;
class QWidget;

namespace platform {

class MessageWindow;

using DROPEFFECT = int;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = static_cast<int>(0x80000000u);

constexpr UINT WM_OLE_DRAGENTER = 3000;
constexpr UINT WM_OLE_DRAGOVER = 3001;
constexpr UINT WM_OLE_DROP = 3002;
constexpr UINT WM_OLE_DROPEX = 3003;
constexpr UINT WM_OLE_DRAGLEAVE = 3004;
constexpr UINT WM_OLE_AFTERLEAVE = 1374;

// The record of one drag event; it lives for the duration of the message.
struct CFX_OleDropInfo {
  const QMimeData* m_pDataObject = nullptr;
  DWORD m_dwKeyState = 0;   // MK_ flags
  DROPEFFECT m_dropEffect = 0;
  DROPEFFECT m_dropList = 0;
  int32_t m_x = 0;          // client coordinates of the window
  int32_t m_y = 0;
};

// The MK_ flags of a drag's mouse buttons (left, right, middle) and of
// Shift, Ctrl and Alt.
DWORD DragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Whether the drag's data holds files ("FileContents" or local file entries).
bool DragHasFiles(const QMimeData* data);

class CFX_OleDropTargetEx : public QObject {
 public:
  // The messages go to the widget's MessageWindow; `handler` (when given)
  // receives them instead.
  using Handler = std::function<LRESULT(UINT message, CFX_OleDropInfo* info)>;
  explicit CFX_OleDropTargetEx(QObject* parent = nullptr);
  ~CFX_OleDropTargetEx() override;

  // Registers the target for a widget (accepting drops from now on); a
  // widget has one target. FALSE without a widget.
  BOOL Register(QWidget* widget, Handler handler = nullptr);
  void Revoke();
  QWidget* GetWidget() const { return m_pWidget; }
  // The target registered for a widget, or null.
  static CFX_OleDropTargetEx* FromWidget(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LRESULT Send(UINT message, CFX_OleDropInfo* info);

  QPointer<QWidget> m_pWidget;
  Handler m_Handler;
};

// DROPEFFECT flags from Qt actions and back.
DROPEFFECT EffectsFromActions(Qt::DropActions actions);
Qt::DropAction ActionFromEffect(DROPEFFECT effect);

}  // namespace platform
