#include "forms/CFFL_MessageHook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>
#include <memory>
#include <thread>

#include "platform/ui/key_codes.h"

namespace {

constexpr UINT kKeyDown = 0x100;
constexpr UINT kKeyUp = 0x101;
constexpr UINT kSysKeyDown = 0x104;
constexpr UINT kSysKeyUp = 0x105;
constexpr UINT kMouseMove = 0x200;
constexpr UINT kMouseWheel = 0x20A;

// One record for the process, written by every thread's filter.
FFL_InputMessage g_LastInput;

std::map<std::thread::id, std::unique_ptr<CFFL_MessageHook>>& HookMap() {
  static std::map<std::thread::id, std::unique_ptr<CFFL_MessageHook>> map;
  return map;
}

// The message numbers of a mouse button: down, up, double click.
bool ButtonMessages(Qt::MouseButton button, UINT& down) {
  switch (button) {
    case Qt::LeftButton: down = 0x201; return true;
    case Qt::RightButton: down = 0x204; return true;
    case Qt::MiddleButton: down = 0x207; return true;
    default: return false;
  }
}

}  // namespace

bool CFFL_MessageHook::Install(KeyForward forward) {
  QCoreApplication* pApp = QCoreApplication::instance();
  if (!pApp)
    return false;
  auto pHook = std::unique_ptr<CFFL_MessageHook>(new CFFL_MessageHook(std::move(forward)));
  pApp->installEventFilter(pHook.get());
  std::unique_ptr<CFFL_MessageHook>& slot = HookMap()[std::this_thread::get_id()];
  if (slot)
    pApp->removeEventFilter(slot.get());
  slot = std::move(pHook);
  return true;
}

bool CFFL_MessageHook::Remove() {
  auto it = HookMap().find(std::this_thread::get_id());
  if (it == HookMap().end())
    return false;
  if (QCoreApplication* pApp = QCoreApplication::instance())
    pApp->removeEventFilter(it->second.get());
  HookMap().erase(it);
  return true;
}

bool CFFL_MessageHook::IsInstalled() { return HookMap().count(std::this_thread::get_id()) != 0; }

const FFL_InputMessage& CFFL_MessageHook::GetLastInput() { return g_LastInput; }

void CFFL_MessageHook::SetLastInput(UINT message, WPARAM wParam) {
  g_LastInput.message = message;
  g_LastInput.wParam = wParam;
}

bool CFFL_MessageHook::MessageOfEvent(const QEvent* pEvent, FFL_InputMessage& message) {
  UINT down = 0;
  switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
      const bool alt = (pKey->modifiers() & Qt::AltModifier) && !(pKey->modifiers() & Qt::ControlModifier);
      const bool press = pEvent->type() == QEvent::KeyPress;
      message.message = press ? (alt ? kSysKeyDown : kKeyDown) : (alt ? kSysKeyUp : kKeyUp);
      message.wParam = platform::VirtualKeyOfEvent(*pKey);
      return true;
    }
    case QEvent::MouseMove:
      message.message = kMouseMove;
      message.wParam = 0;
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      if (!ButtonMessages(static_cast<const QMouseEvent*>(pEvent)->button(), down))
        return false;
      message.message = pEvent->type() == QEvent::MouseButtonPress     ? down
                        : pEvent->type() == QEvent::MouseButtonRelease ? down + 1
                                                                      : down + 2;
      message.wParam = 0;
      return true;
    }
    case QEvent::Wheel:
      message.message = kMouseWheel;
      message.wParam = 0;
      return true;
    default:
      return false;
  }
}

bool CFFL_MessageHook::eventFilter(QObject* pWatched, QEvent* pEvent) {
  FFL_InputMessage message;
  if (!MessageOfEvent(pEvent, message))
    return false;
  g_LastInput = message;
  if (pEvent->type() != QEvent::KeyPress || !m_Forward)
    return false;
  const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
  if (pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  if (pKey->key() != Qt::Key_Home && pKey->key() != Qt::Key_End)
    return false;
  // The callback may end the editing and remove this filter: nothing of
  // it is used afterwards.
  KeyForward forward = m_Forward;
  return forward(pWatched, static_cast<UINT>(message.wParam), platform::KeyMessageFlags(*pKey));
}
