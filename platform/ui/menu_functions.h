#pragma once

// Menus built from menu templates, and the item calls the system makes on a
// menu by position or by command id (GetMenuItemCount, GetMenuItemID,
// GetSubMenu, GetMenuString, ModifyMenu, EnableMenuItem, CheckMenuItem).
// A command's action carries its id as data; a popup's action has a submenu.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/ResourceModule.h"

class QAction;
class QMenu;

namespace platform {

// GetMenuItemID of a popup.
constexpr UINT kPopupItemId = 0xFFFFFFFF;

// Appends the template's items to the menu. Texts keep "&" mnemonics and a
// "\t" before the accelerator text, which Qt shows the same way.
void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items);

int GetMenuItemCount(const QMenu* menu);
// The command id at a position; 0 for a separator, kPopupItemId for a
// popup, 0 when the position is out of range.
UINT GetMenuItemID(const QMenu* menu, int position);
// The submenu at a position, null when that item is no popup.
QMenu* GetSubMenu(const QMenu* menu, int position);
CFX_WideString GetMenuString(const QMenu* menu, int position);
// Replaces the text of the item at a position; FALSE when out of range or a
// separator.
BOOL SetMenuString(QMenu* menu, int position, const CFX_WideString& text);
// The action of a command anywhere in the menu, null when absent.
QAction* FindMenuCommand(const QMenu* menu, UINT id);
BOOL SetMenuCommandText(QMenu* menu, UINT id, const CFX_WideString& text);
BOOL EnableMenuCommand(QMenu* menu, UINT id, BOOL enable);
BOOL CheckMenuCommand(QMenu* menu, UINT id, BOOL check);

}  // namespace platform
