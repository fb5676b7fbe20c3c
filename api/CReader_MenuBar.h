#pragma once

// The main frame's menu bar as modules see it: its top-level items (each a
// popup item whose submenu is a CReader_Menu), named after the program's
// reference menu so that "File", "Edit" or "RecentFile" are found by name.

#include "api/pde_ui_types.h"

class CReader_MenuItem;

class CReader_MenuBar {
 public:
  virtual ~CReader_MenuBar() = default;
  // Index -1 appends. 0 when this item is already the first of its name.
  virtual int InsertItem(CReader_MenuItem* pItem, int nIndex, int bInsertFlag) { (void)pItem; (void)nIndex; (void)bInsertFlag; return 0; }
  virtual int GetItemIndex(CReader_MenuItem* pItem) { (void)pItem; return -1; }
  virtual int GetItemIndexByName(CFX_ByteString name) { (void)name; return -1; }
  virtual CReader_MenuItem* GetItem(int index) { (void)index; return nullptr; }
  virtual int GetItemCount() { return 0; }
  virtual CReader_MenuItem* FindItemByName(CFX_ByteString name, int bRecursive) { (void)name; (void)bRecursive; return nullptr; }
  virtual void RemoveItem(CReader_MenuItem* pItem) { (void)pItem; }
};
