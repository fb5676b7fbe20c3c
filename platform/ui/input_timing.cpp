/*
 * Takes the double-click interval from a process-wide override if non-zero, else from Qt's style
 * hints, else from a default.
 */
#include "platform/ui/input_timing.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace platform {

namespace {

UINT g_fixed_interval = 0;
constexpr UINT kDefaultDoubleClickMs = 500;

}  // namespace

UINT GetDoubleClickTime() {
  if (g_fixed_interval) return g_fixed_interval;
  // Style hints belong to a GUI application; a plain QCoreApplication gets the default.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kDefaultDoubleClickMs;
  const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  return ms > 0 ? static_cast<UINT>(ms) : kDefaultDoubleClickMs;
}

void SetDoubleClickTime(UINT ms) { g_fixed_interval = ms; }

}  // namespace platform
