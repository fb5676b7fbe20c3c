#pragma once

// A module menu or submenu: an ordered list of CReader_MenuItem. Made by
// IReader_UIMgr::CreateMenu (or as the submenu of an item) and shown as a
// context menu with TrackPopup.

#include "api/pde_ui_types.h"

class CReader_MenuItem;

// Draws the items of a menu that a module paints itself.
class IReader_MenuOwnerDrawHandler {
 public:
  virtual ~IReader_MenuOwnerDrawHandler() = default;
  virtual void MeasureItem(int& cx, int& cy, CReader_MenuItem* pItem) { (void)cx; (void)cy; (void)pItem; }
  virtual void DrawItem(CReader_MenuItem* pItem, HDC hDC, int left, int top, int right, int bottom) { (void)pItem; (void)hDC; (void)left; (void)top; (void)right; (void)bottom; }
};

class CReader_Menu {
 public:
  virtual ~CReader_Menu() = default;
  virtual CReader_MenuItem* GetOwnerItem() { return nullptr; }
  // Inserts at the position (beyond the end appends). With a nonzero insert
  // flag the menu deletes the item when it goes. 0 when this item is already
  // the first item of its name in the menu.
  virtual int InsertItem(CReader_MenuItem* pItem, int nPos, int bInsertFlag) { (void)pItem; (void)nPos; (void)bInsertFlag; return 0; }
  virtual CReader_Menu* AddSubMenu(CFX_ByteString name, CFX_WideString title, int nPos) { (void)name; (void)title; (void)nPos; return nullptr; }
  virtual int GetItemIndex(CReader_MenuItem* pItem) { (void)pItem; return -1; }
  virtual int GetItemIndexByName(CFX_ByteString name) { (void)name; return -1; }
  virtual CReader_MenuItem* GetItem(int index) { (void)index; return nullptr; }
  virtual int GetItemCount() { return 0; }
  virtual CReader_MenuItem* FindItemByName(CFX_ByteString name, int bRecursive) { (void)name; (void)bRecursive; return nullptr; }
  virtual CReader_MenuItem* FindItemByCommand(int nCmdId) { (void)nCmdId; return nullptr; }
  virtual void RemoveItem(CReader_MenuItem* pItem) { (void)pItem; }
  virtual void SetOwnerDrawHandler(IReader_MenuOwnerDrawHandler* pHandler) { (void)pHandler; }
  // Shows the menu as a context menu at the screen point and returns the
  // chosen item (null when nothing was chosen).
  virtual CReader_MenuItem* TrackPopup(HWND hWnd, int x, int y) { (void)hWnd; (void)x; (void)y; return nullptr; }
  virtual void LoadFromWindowsMenuWithNames(HMENU hMenu, HMENU hNamesMenu) { (void)hMenu; (void)hNamesMenu; }
  virtual void LoadFromWindowsMenu(HMENU hMenu) { (void)hMenu; }
  virtual int GetFlags() { return 0; }
  // A new popup menu of the present items; the caller destroys it.
  virtual HMENU BuildWindowsMenu() { return nullptr; }
  virtual void SetItemsVisible(int bVisible) { (void)bVisible; }
  virtual IReader_MenuOwnerDrawHandler* GetOwnerDrawHandler() { return nullptr; }
};
