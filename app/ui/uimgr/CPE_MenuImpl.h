#pragma once

// A module menu of the program's menu model (see CReader_Menu). Its menu
// button is the CPE_MenuBtn (a QMenu) that shows its items.

#include <QPointer>

#include <vector>

#include "api/CReader_Menu.h"

class QMenu;
class CPE_MenuBtn;
class CPE_MenuItemImpl;
class CPE_UIMgrImpl;

class CPE_MenuImpl : public CReader_Menu {
 public:
  CPE_MenuImpl();
  ~CPE_MenuImpl() override;
  CPE_MenuImpl(const CPE_MenuImpl&) = delete;
  CPE_MenuImpl& operator=(const CPE_MenuImpl&) = delete;

  // CReader_Menu:
  CReader_MenuItem* GetOwnerItem() override;
  int InsertItem(CReader_MenuItem* pItem, int nPos, int bInsertFlag) override;
  CReader_Menu* AddSubMenu(CFX_ByteString name, CFX_WideString title, int nPos) override;
  int GetItemIndex(CReader_MenuItem* pItem) override;
  int GetItemIndexByName(CFX_ByteString name) override;
  CReader_MenuItem* GetItem(int index) override;
  int GetItemCount() override { return static_cast<int>(m_Items.size()); }
  CReader_MenuItem* FindItemByName(CFX_ByteString name, int bRecursive) override;
  CReader_MenuItem* FindItemByCommand(int nCmdId) override;
  void RemoveItem(CReader_MenuItem* pItem) override;
  void SetOwnerDrawHandler(IReader_MenuOwnerDrawHandler* pHandler) override { m_pOwnerDraw = pHandler; }
  CReader_MenuItem* TrackPopup(HWND hWnd, int x, int y) override;
  void LoadFromWindowsMenuWithNames(HMENU hMenu, HMENU hNamesMenu) override;
  void LoadFromWindowsMenu(HMENU hMenu) override;
  int GetFlags() override { return m_nFlags; }
  HMENU BuildWindowsMenu() override;
  void SetItemsVisible(int bVisible) override;
  IReader_MenuOwnerDrawHandler* GetOwnerDrawHandler() override { return m_pOwnerDraw; }

  void SetFlags(int nFlags) { m_nFlags = nFlags; }
  void SetOwnerItem(CPE_MenuItemImpl* pItem);
  CPE_MenuItemImpl* GetOwnerItemImpl() const { return m_pOwnerItem; }
  void ClearOwnerItem();
  // The UI manager this menu is listed with went first.
  void ClearUIMgr() { m_pUIMgr = nullptr; }
  CPE_MenuBtn* GetMenuBtn() const;
  // The menu button, made when missing.
  CPE_MenuBtn* EnsureMenuBtn();
  // Builds the items from the entries of a menu, naming them after the
  // names menu's entries at the same positions.
  void LoadFromMenu(const QMenu* pMenu, const QMenu* pNamesMenu);
  // The item with the command here or in any submenu.
  CPE_MenuItemImpl* FindItemByCommandDeep(int nCmdId);
  const std::vector<CPE_MenuItemImpl*>& GetItems() const { return m_Items; }

 private:
  int InsertItemUnregistered(CPE_MenuItemImpl* pItem, int nPos, int bInsertFlag);
  // Copies a menu's entries into the menu button and builds their items,
  // recursively; `depth` stops absurd nesting.
  void LoadEntries(const QMenu* source, const QMenu* names, int depth);

  CPE_MenuItemImpl* m_pOwnerItem = nullptr;
  CPE_UIMgrImpl* m_pUIMgr = nullptr;
  std::vector<CPE_MenuItemImpl*> m_Items;
  IReader_MenuOwnerDrawHandler* m_pOwnerDraw = nullptr;
  int m_nFlags = 1;
  QPointer<CPE_MenuBtn> m_pMenuBtn;
};
