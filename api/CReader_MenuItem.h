#pragma once

// One item of a module menu or of the menu bar: a byte-string name (the
// language-independent key), a wide title and tooltip, a command id (0 a
// separator, 1 "take one from the pool when inserted", -1 a popup item with a
// submenu), an optional 16 x 16 bitmap and keyboard shortcut, and the execute,
// enabled, checked and release callbacks with their user data. Made by
// IReader_UIMgr::CreateMenuItem and released through the UI manager or by
// the menu that holds it.

#include "api/pde_ui_types.h"

class CReader_Menu;

class CReader_MenuItem {
 public:
  virtual ~CReader_MenuItem() = default;
  virtual void Execute() {}
  virtual int IsEnabled() { return 0; }
  virtual int IsChecked() { return 0; }
  virtual int IsSeparator() { return 0; }
  virtual CReader_Menu* GetSubMenu() { return nullptr; }
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  virtual void SetTitle(CFX_WideString title) { (void)title; }
  virtual int GetCommandId() { return 0; }
  virtual void SetTooltip(CFX_WideString tooltip) { (void)tooltip; }
  virtual CFX_WideString GetTooltip() { return CFX_WideString(); }
  virtual PDE_Value GetUserData() { return 0; }
  virtual void SetUserData(PDE_Value userData, PDE_ReleaseProc release) { (void)userData; (void)release; }
  // The key is a virtual-key code; the shortcut takes effect when the item
  // is next inserted into a menu.
  virtual void SetShortcut(int bCtrl, int bShift, int bAlt, uint8_t key) { (void)bCtrl; (void)bShift; (void)bAlt; (void)key; }
  virtual void GetShortcut(int& bCtrl, int& bShift, int& bAlt, uint8_t& key) { bCtrl = bShift = bAlt = 0; key = 0; }
  virtual PDE_ExecuteProc SetExecuteProc(PDE_ExecuteProc proc) { (void)proc; return nullptr; }
  virtual PDE_ComputeEnabledProc SetEnableProc(PDE_ComputeEnabledProc proc) { (void)proc; return nullptr; }
  virtual PDE_ComputeMarkedProc SetCheckProc(PDE_ComputeMarkedProc proc) { (void)proc; return nullptr; }
  virtual PDE_ExecuteProc GetExecuteProc() { return nullptr; }
  virtual PDE_ComputeEnabledProc GetEnableProc() { return nullptr; }
  virtual PDE_ComputeMarkedProc GetCheckProc() { return nullptr; }
  virtual PDE_ReleaseProc GetReleaseProc() { return nullptr; }
  // The shown text followed by a tab and the accelerator's text when the
  // frame has an accelerator for the command.
  virtual CFX_WideString GetTitleWithShortcut() { return CFX_WideString(); }
  // Only a 16 x 16 bitmap is taken (1); the item keeps no reference to it.
  virtual int SetBitmap(CFX_DIBitmap* pBitmap) { (void)pBitmap; return 0; }
  virtual int GetOption() { return 0; }
  virtual void SetOption(int nOption) { (void)nOption; }
  virtual int GetInsertFlag() { return 0; }
  virtual void Reserved28(PDE_Value value) { (void)value; }
  virtual int IsVisible() { return 0; }
  virtual void SetButtonStyle(int nStyle) { (void)nStyle; }
  virtual int GetButtonStyle() { return 0; }
  virtual void SetVisible(int bVisible, int bPrevious) { (void)bVisible; (void)bPrevious; }
};

// Gives a menu item its title and, when one is given, its tooltip (menus
// translated or renamed); 1.
inline int SetMenuItemTexts(CReader_MenuItem* pItem, const CFX_WideString& title,
                            const CFX_WideString* pTooltip) {
  if (!pItem)
    return 1;
  pItem->SetTitle(title);
  if (pTooltip)
    pItem->SetTooltip(*pTooltip);
  return 1;
}
