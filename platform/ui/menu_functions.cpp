/*
 * Builds Qt menus from templates, then reads or changes their items by position in one menu or by
 * command id through the whole tree. FillMenu stores a command's id as its action's data, and
 * FindCommand matches against that data later. Calls that take a position go through ActionAt and
 * calls that take an id go through FindMenuCommand, so a missing menu or item ends in a plain
 * failure value.
 */
#include "platform/ui/menu_functions.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/qt_string.h"

namespace platform {

namespace {

// Menus nest at most this deep, as the templates allow.
constexpr int kMaxDepth = 32;

// Separators are actions too and take up positions: in Open, separator, Exit, position 2 is Exit.
QAction* ActionAt(const QMenu* menu, int position) {
  if (!menu || position < 0) return nullptr;
  const QList<QAction*> actions = menu->actions();
  return position < actions.size() ? actions[position] : nullptr;
}

// Searches depth first, so with duplicate ids the first in menu order wins. A popup is entered but
// does not match by itself, and id 0 is refused because it stands for no command.
QAction* FindCommand(const QMenu* menu, UINT id, int depth) {
  if (!menu || depth > kMaxDepth || id == 0) return nullptr;
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      if (QAction* found = FindCommand(action->menu(), id, depth + 1)) return found;
    } else if (!action->isSeparator() && action->data().isValid() && action->data().toUInt() == id) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (item.popup) {
      QMenu* sub = menu->addMenu(ToQString(item.text));
      // Disabling the submenu also disables the action that opens it, so the entry in the parent
      // menu is grayed.
      sub->setEnabled(!item.grayed);
      FillMenu(sub, item.children);
    } else {
      QAction* action = menu->addAction(ToQString(item.text));
      action->setData(static_cast<uint>(item.id));
      action->setEnabled(!item.grayed);
      // Only items that start checked are made checkable here; CheckMenuCommand does it for the
      // others on demand.
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
    }
  }
}

int GetMenuItemCount(const QMenu* menu) {
  return menu ? static_cast<int>(menu->actions().size()) : -1;
}

UINT GetMenuItemID(const QMenu* menu, int position) {
  QAction* action = ActionAt(menu, position);
  if (!action || action->isSeparator()) return 0;
  if (action->menu()) return kPopupItemId;
  // A command without stored data also reads as 0.
  return action->data().toUInt();
}

QMenu* GetSubMenu(const QMenu* menu, int position) {
  QAction* action = ActionAt(menu, position);
  return action ? action->menu() : nullptr;
}

CFX_WideString GetMenuString(const QMenu* menu, int position) {
  QAction* action = ActionAt(menu, position);
  return action && !action->isSeparator() ? FromQString(action->text()) : CFX_WideString();
}

BOOL SetMenuString(QMenu* menu, int position, const CFX_WideString& text) {
  QAction* action = ActionAt(menu, position);
  if (!action || action->isSeparator()) return FALSE;
  action->setText(ToQString(text));
  if (action->menu()) action->menu()->setTitle(ToQString(text));
  return TRUE;
}

QAction* FindMenuCommand(const QMenu* menu, UINT id) { return FindCommand(menu, id, 0); }

BOOL SetMenuCommandText(QMenu* menu, UINT id, const CFX_WideString& text) {
  QAction* action = FindMenuCommand(menu, id);
  if (!action) return FALSE;
  action->setText(ToQString(text));
  return TRUE;
}

BOOL EnableMenuCommand(QMenu* menu, UINT id, BOOL enable) {
  QAction* action = FindMenuCommand(menu, id);
  if (!action) return FALSE;
  action->setEnabled(enable != FALSE);
  return TRUE;
}

BOOL CheckMenuCommand(QMenu* menu, UINT id, BOOL check) {
  QAction* action = FindMenuCommand(menu, id);
  if (!action) return FALSE;
  // Needed for items that FillMenu left uncheckable, which could not show a mark. Unchecking
  // leaves the item checkable.
  action->setCheckable(true);
  action->setChecked(check != FALSE);
  return TRUE;
}

}  // namespace platform
