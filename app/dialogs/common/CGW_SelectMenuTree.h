#pragma once

// "Menu Item Selection": the command an execute-menu-item action runs,
// picked from a tree that mirrors the main menu bar, limited to the commands
// an action may run (the 49 names) and the menus that lead to them.

#include "api/IPDE_App.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CReader_Menu;
class CReader_MenuItem;
class QTreeWidget;
class QTreeWidgetItem;

class CGW_SelectMenuTree : public platform::CDialogEx {
 public:
  CGW_SelectMenuTree(IPDE_App* pApp, QWidget* parent, const CFX_ByteString& initialName);

  BOOL OnInitDialog() override;

  QTreeWidget* GetTree() const;
  // A menu title as the tree shows it: no '&', cut before a tab that is not
  // the first character, spaces trimmed.
  static CFX_WideString CleanTitle(const CFX_WideString& title);

  // The chosen command's name (empty until a command is selected).
  CFX_ByteString m_ChosenName;

 private:
  void FillMenu(QTreeWidgetItem* parent, CReader_Menu* menu, int depth);
  void OnSelectionChanged();

  IPDE_App* m_pApp;
  CFX_ByteString m_InitialName;
  std::vector<CReader_MenuItem*> m_Allowed;
};
