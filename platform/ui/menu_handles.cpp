/*
 * Maps opaque handles to live Qt menus and offers the calls that create, fill, change and delete a
 * menu by handle. HMenuFromQMenu enters a menu in a table once and writes the number into a
 * property of the menu, so the lookup works both ways. Calls that take a handle first resolve it
 * with QMenuFromHMenu and answer a stale one with their failure value. The table and the counter
 * have no lock, so use them on the GUI thread, as Qt menus require.
 */
#include "platform/ui/menu_handles.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <map>

#include "platform/ui/ResourceModule.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/qt_string.h"

namespace platform {

namespace {

// The number kept here makes repeated requests for one menu return the same handle.
constexpr char kHandleProperty[] = "fvMenuHandle";

std::map<uintptr_t, QPointer<QMenu>>& Handles() {
  static std::map<uintptr_t, QPointer<QMenu>> handles;
  return handles;
}

// Starts above zero, so a real handle is never mistaken for a null one.
uintptr_t& NextHandle() {
  static uintptr_t next = 0x10000;
  return next;
}

QAction* FindCommand(const QMenu* menu, UINT id) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (QMenu* sub = action->menu()) {
      if (QAction* found = FindCommand(sub, id)) return found;
    } else if (action->data().toUInt() == id) {
      return action;
    }
  }
  return nullptr;
}

// The reverse of FillMenu: a separator carries only its flag, a popup its children instead of an
// id, and a command its id.
void CollectItems(const QMenu* menu, std::vector<MenuItemTemplate>* items) {
  for (const QAction* action : menu->actions()) {
    MenuItemTemplate item;
    if (action->isSeparator()) {
      item.separator = true;
    } else {
      item.text = FromQString(action->text());
      item.grayed = !action->isEnabled();
      item.checked = action->isChecked();
      if (const QMenu* sub = action->menu()) {
        item.popup = true;
        CollectItems(sub, &item.children);
      } else {
        item.id = action->data().toUInt();
      }
    }
    items->push_back(std::move(item));
  }
}

}  // namespace

HMENU HMenuFromQMenu(QMenu* menu) {
  if (!menu) return nullptr;
  const QVariant stored = menu->property(kHandleProperty);
  if (stored.isValid()) return reinterpret_cast<HMENU>(static_cast<uintptr_t>(stored.toULongLong()));
  const uintptr_t handle = NextHandle()++;
  Handles()[handle] = menu;
  menu->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(handle));
  // Captures the number and not the menu, which is already being torn down when the signal fires.
  // Without this the table would keep a row for each deleted menu.
  QObject::connect(menu, &QObject::destroyed, [handle]() { Handles().erase(handle); });
  return reinterpret_cast<HMENU>(handle);
}

QMenu* QMenuFromHMenu(HMENU hMenu) {
  auto it = Handles().find(reinterpret_cast<uintptr_t>(hMenu));
  return it == Handles().end() ? nullptr : it->second.data();
}

// The menu has no parent: it lives until DestroyMenuHandle, or until the menu it was appended to
// is destroyed.
HMENU CreatePopupMenuHandle() { return HMenuFromQMenu(new QMenu()); }

HMENU LoadMenuHandle(const CFX_ByteString& section, UINT id) {
  const ResourceModule* module = ResourceModule::Find(section);
  const MenuTemplate* menuTemplate = module ? module->GetMenu(id) : nullptr;
  if (!menuTemplate) return nullptr;
  // Created only after the template is found, so a failed load leaves nothing to delete.
  auto* menu = new QMenu();
  FillMenu(menu, menuTemplate->items);
  return HMenuFromQMenu(menu);
}

BOOL DestroyMenuHandle(HMENU hMenu) {
  QMenu* menu = QMenuFromHMenu(hMenu);
  if (!menu) return FALSE;
  // The destroyed signal removes the table row, so the handle is stale from here on.
  delete menu;
  return TRUE;
}

BOOL AppendMenuHandleItem(HMENU hMenu, UINT id, const CFX_WideString& text) {
  QMenu* menu = QMenuFromHMenu(hMenu);
  if (!menu) return FALSE;
  if (id == 0) {
    menu->addSeparator();
  } else {
    QAction* action = menu->addAction(ToQString(text));
    // CheckMenuHandleItem and EnableMenuHandleItem find the command by this value.
    action->setData(static_cast<uint>(id));
  }
  return TRUE;
}

BOOL AppendMenuHandlePopup(HMENU hMenu, HMENU hSubMenu, const CFX_WideString& text) {
  QMenu* menu = QMenuFromHMenu(hMenu);
  QMenu* sub = QMenuFromHMenu(hSubMenu);
  if (!menu || !sub || menu == sub) return FALSE;
  sub->setTitle(ToQString(text));
  // Destroying the menu destroys its submenus, as on Windows.
  sub->setParent(menu, sub->windowFlags());
  // addMenu does not take ownership, hence the new parent above. The window flags are passed along
  // there because setParent would otherwise reset them and the submenu would no longer be a popup
  // window.
  menu->addMenu(sub);
  return TRUE;
}

int CheckMenuHandleItem(HMENU hMenu, UINT id, BOOL check) {
  QMenu* menu = QMenuFromHMenu(hMenu);
  QAction* action = menu ? FindCommand(menu, id) : nullptr;
  if (!action) return -1;
  // Read before the change, since callers get the old state back.
  const int previous = action->isChecked() ? 8 : 0;  // MF_CHECKED
  action->setCheckable(true);
  action->setChecked(check != FALSE);
  return previous;
}

int EnableMenuHandleItem(HMENU hMenu, UINT id, BOOL enable) {
  QMenu* menu = QMenuFromHMenu(hMenu);
  QAction* action = menu ? FindCommand(menu, id) : nullptr;
  if (!action) return -1;
  const int previous = action->isEnabled() ? kMenuItemEnabled : kMenuItemGrayed;
  action->setEnabled(enable != FALSE);
  return previous;
}

// For a stale handle the output is left as it was; otherwise its former contents are replaced.
bool GetMenuHandleTemplate(HMENU hMenu, MenuTemplate* out) {
  const QMenu* menu = QMenuFromHMenu(hMenu);
  if (!menu || !out) return false;
  *out = MenuTemplate();
  CollectItems(menu, &out->items);
  return true;
}

}  // namespace platform
