#pragma once

// Menu handles (HMENU) for Qt menus: a handle stands for a live QMenu, so the
// menu functions (GetMenuItemCount, GetSubMenu, ...) work on the menu behind
// it. Handles are never reused: a handle of a deleted menu finds nothing.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

struct HMENU__;
using HMENU = HMENU__*;

class QMenu;

namespace platform {
struct MenuTemplate;
}

namespace platform {

// The menu's handle, made on first use; null for a null menu.
HMENU HMenuFromQMenu(QMenu* menu);
// The menu behind a handle, null when it is gone or was never one.
QMenu* QMenuFromHMenu(HMENU hMenu);
// A new, empty popup menu (CreatePopupMenu).
HMENU CreatePopupMenuHandle();
// A new menu filled from the template `id` of the resource section
// (LoadMenu); its entries are popups for a menu-bar template. Null when the
// section has no such menu.
HMENU LoadMenuHandle(const CFX_ByteString& section, UINT id);
// Deletes the menu behind the handle (DestroyMenu); FALSE for a stale handle.
BOOL DestroyMenuHandle(HMENU hMenu);

// EnableMenuItem's answers: the previous state, or -1 without the item.
constexpr int kMenuItemEnabled = 0;
constexpr int kMenuItemGrayed = 3;  // MF_GRAYED | MF_DISABLED

// Appends a command (AppendMenu); id 0 appends a separator and ignores the text.
BOOL AppendMenuHandleItem(HMENU hMenu, UINT id, const CFX_WideString& text);
// Appends a popup item with the text whose submenu is hSubMenu (AppendMenu
// with MF_POPUP); the menu owns the submenu from then on. FALSE for a stale
// handle or a menu appended to itself.
BOOL AppendMenuHandlePopup(HMENU hMenu, HMENU hSubMenu, const CFX_WideString& text);
// Checks or unchecks the command with that id anywhere in the menu
// (CheckMenuItem by command); the previous state (0 unchecked, 8 checked),
// -1 without the item.
int CheckMenuHandleItem(HMENU hMenu, UINT id, BOOL check);
// Enables the command with that id anywhere in the menu, or grays it
// (EnableMenuItem by command); the previous state.
int EnableMenuHandleItem(HMENU hMenu, UINT id, BOOL enable);
// The menu's items as a template (what the modal service shows when the menu
// is tracked); false for a stale handle.
bool GetMenuHandleTemplate(HMENU hMenu, MenuTemplate* out);

}  // namespace platform
