#pragma once

// The model of the main frame's menu bar (see CReader_MenuBar): one popup
// item per top-level menu, named after the frame's reference menu. The main
// frame makes it right after its CPE_MenuBar and fills it once with
// LoadFromMenuBar.

#include <QPointer>

#include <vector>

#include "api/CReader_MenuBar.h"

class QMenu;
class CPE_MenuBar;
class CPE_MenuItemImpl;

class CPE_MenuBarImpl : public CReader_MenuBar {
 public:
  explicit CPE_MenuBarImpl(CPE_MenuBar* pBar);
  ~CPE_MenuBarImpl() override;
  CPE_MenuBarImpl(const CPE_MenuBarImpl&) = delete;
  CPE_MenuBarImpl& operator=(const CPE_MenuBarImpl&) = delete;

  // CReader_MenuBar:
  int InsertItem(CReader_MenuItem* pItem, int nIndex, int bInsertFlag) override;
  int GetItemIndex(CReader_MenuItem* pItem) override;
  int GetItemIndexByName(CFX_ByteString name) override;
  CReader_MenuItem* GetItem(int index) override;
  int GetItemCount() override { return static_cast<int>(m_Items.size()); }
  CReader_MenuItem* FindItemByName(CFX_ByteString name, int bRecursive) override;
  void RemoveItem(CReader_MenuItem* pItem) override;

  // Builds the model from the bar's menus; item names come from the names
  // menu's entries at the same positions (the entry's own text when empty).
  void LoadFromMenuBar(CPE_MenuBar* pBar, HMENU hNamesMenu);
  // The name of the item anywhere in the tree with that command; ids 0, -1
  // and 57616 (the first recent file) never match and leave the name as is.
  void GetItemNameByCommand(int nCmdId, CFX_ByteString& name);
  int FindCommandIdByName(const CFX_ByteString& name, int bRecursive);
  CPE_MenuBar* GetBar() const;

 private:
  QPointer<CPE_MenuBar> m_pBar;
  std::vector<CPE_MenuItemImpl*> m_Items;
};
