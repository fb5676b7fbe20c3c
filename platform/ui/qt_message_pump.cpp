/*
 * Registers a callback that processes queued Qt events; the callback runs only on the application
 * object's thread and returns at once when no application exists.
 */
#include "platform/ui/qt_message_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "platform/ocrengine/com/message_pump.h"

namespace platform {
namespace {

void PumpQtEvents() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace

void InstallQtMessagePump() { SetMessagePumpHook(&PumpQtEvents); }

}  // namespace platform
