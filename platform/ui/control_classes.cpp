/*
 * Keeps a process-wide table from class name to widget factory and builds dialog controls from it.
 * One mutex guards the table, and each function takes it before calling Classes().
 */
#include "platform/ui/control_classes.h"

#include <QWidget>

#include <map>
#include <mutex>

namespace platform {

namespace {

// Class names compare without case, as window classes do.
struct NoCase {
  bool operator()(const CFX_WideString& a, const CFX_WideString& b) const {
    return a.CompareNoCase(b) < 0;
  }
};

std::mutex g_mutex;
std::map<CFX_WideString, ControlClassFactory, NoCase>& Classes() {
  // Allocated once and never deleted, so the table still exists when static destructors run at
  // exit.
  static auto* classes = new std::map<CFX_WideString, ControlClassFactory, NoCase>();
  return *classes;
}

}  // namespace

BOOL RegisterControlClass(const CFX_WideString& className, ControlClassFactory factory) {
  if (className.IsEmpty()) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  Classes().emplace(className, std::move(factory));
  return TRUE;
}

BOOL UnregisterControlClass(const CFX_WideString& className) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Classes().erase(className) > 0 ? TRUE : FALSE;
}

BOOL IsControlClassRegistered(const CFX_WideString& className) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Classes().count(className) > 0 ? TRUE : FALSE;
}

QWidget* CreateRegisteredControl(const CFX_WideString& className, QWidget* parent) {
  ControlClassFactory factory;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = Classes().find(className);
    if (it == Classes().end()) return nullptr;
    // The factory is copied under the lock and run after its release: a factory that itself
    // registers a class or creates such a control would otherwise lock the same non-recursive
    // mutex twice.
    factory = it->second;
  }
  QWidget* widget = factory ? factory(parent) : nullptr;
  // A factory that returns null ends here too, so a registered class yields a widget either way.
  if (!widget) {
    widget = new QWidget(parent);
    // The owner paints every pixel; nothing erases the background first.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setAutoFillBackground(false);
  }
  return widget;
}

}  // namespace platform
