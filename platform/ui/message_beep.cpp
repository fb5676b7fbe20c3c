/*
 * Sounds the event of a message-box kind, or hands the kind to a replacement handler if one is
 * set. MessageBeep looks up the event name and starts an external player as a detached process;
 * the display bell is the fallback.
 */
#include "platform/ui/message_beep.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/win_window_types.h"

namespace platform {

namespace {

MessageBeepHandler& Handler() {
  static MessageBeepHandler handler;
  return handler;
}

void RingBell() {
  // The bell needs the widget application (not there in quiet tools).
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::beep();
}

}  // namespace

const char* MessageBeepSoundName(UINT type) {
  switch (type) {
    case MB_OK: return "bell";
    case MB_ICONHAND: return "dialog-error";
    case MB_ICONQUESTION: return "dialog-question";
    case MB_ICONEXCLAMATION: return "dialog-warning";
    case MB_ICONASTERISK: return "dialog-information";
    default: return nullptr;
  }
}

void SetMessageBeepHandler(MessageBeepHandler handler) { Handler() = std::move(handler); }

void MessageBeep(UINT type) {
  if (Handler()) {
    Handler()(type);
    return;
  }
  const char* name = MessageBeepSoundName(type);
  // Looked up once per process, so a player installed later is not noticed until a restart.
  static const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
  // The name is tested first, so no player starts without one. A player that starts but fails
  // afterwards does not ring the bell.
  if (!name || player.isEmpty() ||
      !QProcess::startDetached(player, {QStringLiteral("--id=") + QString::fromLatin1(name)}))
    RingBell();
}

}  // namespace platform
