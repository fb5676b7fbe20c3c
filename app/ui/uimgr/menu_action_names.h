#pragma once

// The menu commands that a document's named actions and the menu-item picker
// may run: 49 menu-item names, compared exactly.

#include "engine/core/CFX_ByteString.h"

int CountMenuActionNames();
const char* GetMenuActionName(int index);
bool IsMenuActionName(const CFX_ByteString& name);
