#pragma once

// The menu commands that a document's named actions and the menu-item picker
// may run: 49 menu-item names, compared exactly.
//
// Documents name these commands with their own names; the frame's menus name
// many of them otherwise ("GoBack" is the item "PreviousView"), some only by
// their display text, and a few commands live in the task pane only. The
// alias table below is the one place where the two sets of names meet.

#include "engine/core/CFX_ByteString.h"

int CountMenuActionNames();
const char* GetMenuActionName(int index);
bool IsMenuActionName(const CFX_ByteString& name);

// Where the frame keeps the command of an action name that its menus do not
// use: exactly one of the three is set.
struct MenuActionAlias {
  const char* action;
  const char* itemName;    // the menu item with this key name
  int nCmdId;              // the menu item with this command (named by its text)
  const char* paneButton;  // the button of this name on the task pane's "Pages" page
};

// The alias of an action name; null when the frame's menus use the name as it
// is, or when this program has no such command.
const MenuActionAlias* FindMenuActionAlias(const CFX_ByteString& name);
