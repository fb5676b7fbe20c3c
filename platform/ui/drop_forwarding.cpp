/*
 * Watches a widget's drag events through an event filter and turns them into numbered messages
 * carrying a CFX_OleDropInfo. Register ties a target to the widget with the filter and a dynamic
 * property, eventFilter builds the record, and Send passes it to the handler or the widget's
 * MessageWindow. The answer, read as DROPEFFECT flags, is translated back into the Qt action that
 * accepts or ignores the event. Revoke undoes the tie and also runs on destruction.
 */
#include "platform/ui/drop_forwarding.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/ui/MessageWindow.h"

namespace platform {
namespace {

// Key of the property that leads from a widget back to its target; FromWidget depends on it.
constexpr const char* kTargetProperty = "fvOleDropTarget";

}  // namespace

DWORD DragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  DWORD state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  if (modifiers & Qt::AltModifier) state |= MK_ALT;
  return state;
}

bool DragHasFiles(const QMimeData* data) {
  if (!data) return false;
  // This format counts as files by itself; otherwise one local URL is enough, so a drag of web
  // links alone gives false.
  if (data->hasFormat(QStringLiteral("FileContents"))) return true;
  if (!data->hasUrls()) return false;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return true;
  return false;
}

DROPEFFECT EffectsFromActions(Qt::DropActions actions) {
  DROPEFFECT effects = DROPEFFECT_NONE;
  if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
  if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
  return effects;
}

// Reduces a set of flags to one action, move before copy before link: copy and move together (3)
// give MoveAction.
Qt::DropAction ActionFromEffect(DROPEFFECT effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

CFX_OleDropTargetEx::CFX_OleDropTargetEx(QObject* parent) : QObject(parent) {}

CFX_OleDropTargetEx::~CFX_OleDropTargetEx() { Revoke(); }

CFX_OleDropTargetEx* CFX_OleDropTargetEx::FromWidget(QWidget* widget) {
  if (!widget) return nullptr;
  return dynamic_cast<CFX_OleDropTargetEx*>(widget->property(kTargetProperty).value<QObject*>());
}

BOOL CFX_OleDropTargetEx::Register(QWidget* widget, Handler handler) {
  if (!widget) return FALSE;
  // A window has one drop target: an earlier one is revoked first.
  if (CFX_OleDropTargetEx* other = FromWidget(widget); other && other != this) other->Revoke();
  // Must come before the assignments below: it detaches this target from an earlier widget and
  // clears both members.
  Revoke();
  m_pWidget = widget;
  m_Handler = std::move(handler);
  widget->setAcceptDrops(true);
  widget->setProperty(kTargetProperty, QVariant::fromValue<QObject*>(this));
  widget->installEventFilter(this);
  return TRUE;
}

void CFX_OleDropTargetEx::Revoke() {
  if (!m_pWidget) return;
  m_pWidget->removeEventFilter(this);
  // The property is cleared only while it still names this target, so another target's
  // registration is not wiped.
  if (FromWidget(m_pWidget) == this) m_pWidget->setProperty(kTargetProperty, QVariant());
  m_pWidget = nullptr;
  m_Handler = nullptr;
}

LRESULT CFX_OleDropTargetEx::Send(UINT message, CFX_OleDropInfo* info) {
  // A handler replaces the window entirely. With neither a handler nor a MessageWindow the answer
  // is 0, which refuses the drag or drop.
  if (m_Handler) return m_Handler(message, info);
  auto* window = dynamic_cast<MessageWindow*>(m_pWidget.data());
  return window ? window->SendMessage(message, reinterpret_cast<WPARAM>(info), 0) : 0;
}

bool CFX_OleDropTargetEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_pWidget) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      CFX_OleDropInfo info;
      info.m_pDataObject = drag->mimeData();
      info.m_dwKeyState = DragKeyState(drag->buttons(), drag->modifiers());
      info.m_x = static_cast<int32_t>(drag->position().x());
      info.m_y = static_cast<int32_t>(drag->position().y());
      const UINT message = event->type() == QEvent::DragEnter ? WM_OLE_DRAGENTER : WM_OLE_DRAGOVER;
      // The answer is limited to what the drag source offers: an answer of 3 (copy and move) from
      // a copy-only source becomes 1, copy.
      const DROPEFFECT effect = static_cast<DROPEFFECT>(Send(message, &info)) & EffectsFromActions(drag->possibleActions());
      const Qt::DropAction action = ActionFromEffect(effect);
      if (action == Qt::IgnoreAction) {
        drag->ignore();
      } else {
        drag->setDropAction(action);
        drag->accept();
      }
      return true;
    }
    case QEvent::DragLeave: {
      Send(WM_OLE_DRAGLEAVE, nullptr);
      Send(WM_OLE_AFTERLEAVE, nullptr);
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // The record is on the stack and its data object belongs to the event, so a receiver must
      // not keep either pointer after Send returns.
      CFX_OleDropInfo info;
      info.m_pDataObject = drop->mimeData();
      info.m_dropEffect = EffectsFromActions(drop->dropAction());
      info.m_dropList = EffectsFromActions(drop->possibleActions());
      info.m_x = static_cast<int32_t>(drop->position().x());
      info.m_y = static_cast<int32_t>(drop->position().y());
      const LRESULT chosen = Send(WM_OLE_DROPEX, &info);
      bool dropped = false;
      Qt::DropAction action = drop->dropAction();
      // -1 has all bits set and would read as a move in ActionFromEffect, so it is tested first.
      // The plain drop then answers just yes or no, and the action Qt proposed stays in force.
      if (static_cast<DROPEFFECT>(chosen) == -1) {
        CFX_OleDropInfo plain;
        plain.m_pDataObject = drop->mimeData();
        plain.m_dropEffect = info.m_dropEffect;
        plain.m_x = info.m_x;
        plain.m_y = info.m_y;
        dropped = Send(WM_OLE_DROP, &plain) != 0;
      } else {
        action = ActionFromEffect(static_cast<DROPEFFECT>(chosen));
        dropped = action != Qt::IgnoreAction;
      }
      if (dropped) {
        drop->setDropAction(action);
        drop->accept();
      } else {
        drop->ignore();
      }
      // True stops the event here, so the widget's own drop handlers don't see it, even when the
      // drop was refused.
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform
