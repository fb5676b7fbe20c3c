#include "platform/ui/menu_handles.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <map>

#include "platform/ui/ResourceModule.h"
#include "platform/ui/menu_functions.h"

namespace platform {

namespace {

constexpr char kHandleProperty[] = "fvMenuHandle";

std::map<uintptr_t, QPointer<QMenu>>& Handles() {
  static std::map<uintptr_t, QPointer<QMenu>> handles;
  return handles;
}

uintptr_t& NextHandle() {
  static uintptr_t next = 0x10000;
  return next;
}

}  // namespace

HMENU HMenuFromQMenu(QMenu* menu) {
  if (!menu) return nullptr;
  const QVariant stored = menu->property(kHandleProperty);
  if (stored.isValid()) return reinterpret_cast<HMENU>(static_cast<uintptr_t>(stored.toULongLong()));
  const uintptr_t handle = NextHandle()++;
  Handles()[handle] = menu;
  menu->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(handle));
  QObject::connect(menu, &QObject::destroyed, [handle]() { Handles().erase(handle); });
  return reinterpret_cast<HMENU>(handle);
}

QMenu* QMenuFromHMenu(HMENU hMenu) {
  auto it = Handles().find(reinterpret_cast<uintptr_t>(hMenu));
  return it == Handles().end() ? nullptr : it->second.data();
}

HMENU CreatePopupMenuHandle() { return HMenuFromQMenu(new QMenu()); }

HMENU LoadMenuHandle(const CFX_ByteString& section, UINT id) {
  const ResourceModule* module = ResourceModule::Find(section);
  const MenuTemplate* menuTemplate = module ? module->GetMenu(id) : nullptr;
  if (!menuTemplate) return nullptr;
  auto* menu = new QMenu();
  FillMenu(menu, menuTemplate->items);
  return HMenuFromQMenu(menu);
}

BOOL DestroyMenuHandle(HMENU hMenu) {
  QMenu* menu = QMenuFromHMenu(hMenu);
  if (!menu) return FALSE;
  delete menu;
  return TRUE;
}

}  // namespace platform
