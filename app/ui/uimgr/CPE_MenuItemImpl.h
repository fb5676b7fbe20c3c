#pragma once

// A menu item of the program's menu model (see CReader_MenuItem). Its "bar
// button" is the QAction that shows it in a menu or in the menu bar; a popup
// item's action opens its submenu's CPE_MenuBtn.

#include <QPointer>

#include "api/CReader_MenuItem.h"

class QAction;
class QMenu;
class QWidget;
class CPE_MenuImpl;
class CPE_MenuBarImpl;

class CPE_MenuItemImpl : public CReader_MenuItem {
 public:
  CPE_MenuItemImpl(const CFX_ByteString& name, const CFX_WideString& title,
                   const CFX_WideString& tooltip, int nCmdId, CFX_DIBitmap* pBitmap);
  ~CPE_MenuItemImpl() override;
  CPE_MenuItemImpl(const CPE_MenuItemImpl&) = delete;
  CPE_MenuItemImpl& operator=(const CPE_MenuItemImpl&) = delete;

  // CReader_MenuItem:
  void Execute() override;
  int IsEnabled() override;
  int IsChecked() override;
  int IsSeparator() override { return m_nCmdId == 0; }
  CReader_Menu* GetSubMenu() override;
  CFX_ByteString GetName() override { return m_Name; }
  CFX_WideString GetTitle() override;
  void SetTitle(CFX_WideString title) override;
  int GetCommandId() override { return m_nCmdId; }
  void SetTooltip(CFX_WideString tooltip) override;
  CFX_WideString GetTooltip() override { return m_Tooltip; }
  PDE_Value GetUserData() override { return m_UserData; }
  void SetUserData(PDE_Value userData, PDE_ReleaseProc release) override;
  void SetShortcut(int bCtrl, int bShift, int bAlt, uint8_t key) override;
  void GetShortcut(int& bCtrl, int& bShift, int& bAlt, uint8_t& key) override;
  PDE_ExecuteProc SetExecuteProc(PDE_ExecuteProc proc) override;
  PDE_ComputeEnabledProc SetEnableProc(PDE_ComputeEnabledProc proc) override;
  PDE_ComputeMarkedProc SetCheckProc(PDE_ComputeMarkedProc proc) override;
  PDE_ExecuteProc GetExecuteProc() override { return m_Execute; }
  PDE_ComputeEnabledProc GetEnableProc() override { return m_Enable; }
  PDE_ComputeMarkedProc GetCheckProc() override { return m_Check; }
  PDE_ReleaseProc GetReleaseProc() override { return m_Release; }
  CFX_WideString GetTitleWithShortcut() override;
  int SetBitmap(CFX_DIBitmap* pBitmap) override;
  int GetOption() override { return m_nOption; }
  void SetOption(int nOption) override { m_nOption = nOption; }
  int GetInsertFlag() override { return m_bInsertFlag; }
  void Reserved28(PDE_Value) override {}
  int IsVisible() override { return m_bVisible; }
  void SetButtonStyle(int nStyle) override;
  int GetButtonStyle() override { return m_nButtonStyle; }
  void SetVisible(int bVisible, int bPrevious) override;

  // Makes the menu this item's submenu (the item becomes a popup item).
  void AttachSubMenu(CPE_MenuImpl* pMenu, int nFlags);
  CPE_MenuImpl* GetSubMenuImpl() const { return m_pSubMenu; }
  void ClearSubMenu() { m_pSubMenu = nullptr; }

  QAction* GetBarButton() const { return m_pBarButton.data(); }
  // Links the action to this item (or unlinks with null).
  void SetBarButton(QAction* pAction);
  // A new action for this item (text, command, image, tooltip, visibility,
  // submenu), owned by `pParent`.
  QAction* CreateBarButton(QWidget* pParent);

  CPE_MenuImpl* GetOwningMenu() const { return m_pMenu; }
  void SetOwningMenu(CPE_MenuImpl* pMenu) { m_pMenu = pMenu; }
  CPE_MenuBarImpl* GetOwningMenuBar() const { return m_pMenuBar; }
  void SetOwningMenuBar(CPE_MenuBarImpl* pMenuBar) { m_pMenuBar = pMenuBar; }
  void SetCommandId(int nCmdId);
  // Set when the item took its command id from the pool.
  void SetHoldsPoolId(bool bHolds) { m_bHoldsPoolId = bHolds; }
  int IsTitleChanged() const { return m_bTitleChanged; }
  void ClearTitleChanged() { m_bTitleChanged = 0; }
  int IsFromWindowsMenu() const { return m_bFromWindowsMenu; }
  void SetFromWindowsMenu(int bFrom) { m_bFromWindowsMenu = bFrom; }
  void SetInsertFlag(int bInsertFlag) { m_bInsertFlag = bInsertFlag; }
  int GetImageIndex() const { return m_nImageIndex; }
  void SetImageIndex(int index) { m_nImageIndex = index; }
  CFX_DIBitmap* GetCreationBitmap() const { return m_pBitmap; }
  uint8_t GetShortcutKey() const { return m_ShortcutKey; }

 private:
  CPE_MenuBarImpl* m_pMenuBar = nullptr;
  CPE_MenuImpl* m_pMenu = nullptr;
  CPE_MenuImpl* m_pSubMenu = nullptr;
  int m_nCmdId;
  CFX_ByteString m_Name;
  CFX_WideString m_Title;
  CFX_WideString m_Tooltip;
  PDE_ExecuteProc m_Execute = nullptr;
  PDE_ComputeEnabledProc m_Enable = nullptr;
  PDE_ComputeMarkedProc m_Check = nullptr;
  PDE_ReleaseProc m_Release = nullptr;
  CFX_DIBitmap* m_pBitmap;
  PDE_Value m_UserData = 0;
  QPointer<QAction> m_pBarButton;
  int m_bShortcutCtrl = 0;
  int m_bShortcutShift = 0;
  int m_bShortcutAlt = 0;
  uint8_t m_ShortcutKey = 0;
  int m_bTitleChanged = 0;
  int m_bFromWindowsMenu = 0;
  int m_nOption = 1;
  int m_bInsertFlag = 1;
  int m_nImageIndex = -1;
  int m_bVisible = 1;
  int m_nButtonStyle = 0;
  bool m_bHoldsPoolId = false;
};
