#pragma once

// A module toolbar (see CReader_Toolbar): the window holder with its
// QToolBar, the button objects in display order (separators included), the
// key name, title and description, the frame it belongs to and the module's
// handler. Every toolbar belongs to one frame's toolbar set, which creates,
// lists and (when it owns it) deletes it.

#include <memory>
#include <vector>

#include "api/CReader_Toolbar.h"

class QAction;
class QMainWindow;
class IReader_FrameWnd;
class CReader_ToolbarHandler;
class CPE_InnerToolBar;
class CPE_ToolBar;
class CPE_ToolBarBtnImpl;
class CPE_ToolsUIMgr;

class CPE_ToolBarImpl : public CReader_Toolbar {
 public:
  // nKind: 0 a normal toolbar, 1 a drop-down toolbar.
  CPE_ToolBarImpl(CPE_ToolsUIMgr* pSet, int nKind);
  ~CPE_ToolBarImpl() override;
  CPE_ToolBarImpl(const CPE_ToolBarImpl&) = delete;
  CPE_ToolBarImpl& operator=(const CPE_ToolBarImpl&) = delete;

  // CReader_Toolbar:
  int Create(HWND hFrame, int bOwned) override;
  int LoadButtons(IPDE_ResourceSource* pSource, HWND hFrame, UINT nResId) override;
  int LoadModuleButtons(PDE_Value unused, HWND hFrame, UINT nResId) override;
  void SetImages(IPDE_ResourceSource* pSource, const UINT* ids24, const UINT* ids16, int nCount) override;
  void LoadImages(IPDE_ResourceSource* pModule, const UINT* ids24, const UINT* ids16, int nCount) override;
  void AddDefaultStyles() override;
  void EnableDocking(int nSides) override;
  void SetCommandTarget(HWND hWnd) override;
  int IsDropDown() override;
  int IsVisible() override;
  CReader_ToolbarButton* FindButtonByCommand(int nCmdId) override;
  void Show(int bShow, int bDelay) override;
  void SetHiddenWhenEmbedded() override { m_bHiddenWhenEmbedded = 1; }
  int EnableButton(CFX_ByteString name, int bEnable) override;
  int EnableButtonByCommand(int nCmdId, int bEnable) override;
  int SetButtonHidden(CFX_ByteString name, int bHide) override;
  int SetButtonHiddenByCommand(int nCmdId, int bHide) override;
  int SetButtonFlag(CFX_ByteString name, int nValue) override;
  CFX_ByteString GetName() override { return m_Name; }
  CFX_WideString GetTitle() override { return m_Title; }
  void SetTitle(CFX_WideString title) override;
  void SetDescription(CFX_WideString description) override { m_Description = description; }
  int GetButtonCount() override { return static_cast<int>(m_Buttons.size()); }
  CReader_ToolbarButton* GetButton(int index) override;
  CReader_ToolbarButton* FindButton(CFX_ByteString name) override;
  int GetButtonIndex(CFX_ByteString name) override;
  CReader_ToolbarButton* AddButton(const PDE_ToolbarButtonInfo* pInfo, int nPos) override;
  void SetReady() override { m_bReady = 1; }
  void UpdateSeparators() override;
  int GetOption() override { return m_nOption; }
  void SetOption(int nOption) override { m_nOption = nOption; }
  int RegisterButtonName(CFX_ByteString name) override;
  HWND GetFrame() override { return m_hFrame; }

  // Set by the toolbar set when it makes the toolbar.
  void SetName(const CFX_ByteString& name);
  void SetFrame(HWND hFrame) { m_hFrame = hFrame; }
  void SetHandler(CReader_ToolbarHandler* pHandler) { m_pHandler = pHandler; }
  CReader_ToolbarHandler* GetHandler() const { return m_pHandler; }
  void SetOwned(int bOwned) { m_bOwnedBySet = bOwned; }
  int IsOwned() const { return m_bOwnedBySet; }
  int GetMenuCommandId() const { return m_nMenuCmdId; }
  void SetMenuCommandId(int nCmdId) { m_nMenuCmdId = nCmdId; }
  CPE_ToolsUIMgr* GetSet() const { return m_pSet; }
  int IsBuiltIn() const { return m_bBuiltIn; }
  int IsHiddenWhenEmbedded() const { return m_bHiddenWhenEmbedded; }
  int IsReady() const { return m_bReady; }

  // The window once it was created in a frame, else null.
  CPE_ToolBar* GetToolBarWnd() const;
  CPE_InnerToolBar* GetHolder() const { return m_pHolder.get(); }
  int GetControlId() const;
  bool IsFloating() const;
  const std::vector<CPE_ToolBarBtnImpl*>& GetButtons() const { return m_Buttons; }
  CPE_ToolBarBtnImpl* FindButtonByCommandId(int nCmdId) const;
  CPE_ToolBarBtnImpl* FindButtonObject(const CFX_ByteString& name) const;

  // Loads a toolbar resource; built-in loading keeps the resource's command
  // ids and marks the toolbar and its buttons built-in.
  int LoadResourceButtons(IPDE_ResourceSource* pSource, UINT nResId, int bBuiltIn, int bModule);
  // Inserts an existing object without any check (-1: at the end).
  void AddButtonObject(CPE_ToolBarBtnImpl* pButton, int nPos);
  CPE_ToolBarBtnImpl* AddSeparator(int nPos);
  CPE_ToolBarBtnImpl* AddFavoriteCopy(CPE_ToolBarBtnImpl* pSource, int nPos);
  // Removes the button at that position from the window and deletes it,
  // with the separators that would stand doubled or at the end.
  void RemoveButton(int index);
  void RemoveButtonObject(CPE_ToolBarBtnImpl* pButton);
  // Names each non-separator button after the name at its position.
  void SetButtonNames(const std::vector<CFX_ByteString>& names);
  // Titles of the built-in buttons in order, separators included (id 0:
  // an empty text).
  void SetButtonTexts(const std::vector<UINT>& textIds);
  void AttachDropDown(int nCmdId, CPE_ToolBarImpl* pDropDown);
  void SetAllButtonsImageOnly();
  void SetDockSite(IReader_FrameWnd* pFrame);
  int HasButtonNamedInFrame(const CFX_ByteString& name) const;
  CFX_WideString GetMenuText() const;
  void SaveHiddenButtons();
  int LoadSavedButtons();
  // The window of a toolbar made on demand: visible, default styles,
  // docked at the top.
  int CreateWindowDefault();
  // Shows every button's image again (after images were added).
  void RefreshButtonImages();
  // A button object of this toolbar is being deleted.
  void OnButtonDestroyed(CPE_ToolBarBtnImpl* pButton);

 private:
  // Places the window in the frame's main window.
  int CreateWindowIn(IReader_FrameWnd* pFrame, bool bVisible);
  // The frame for Create with a null frame: the in-place frame while the
  // active document is embedded, else the main frame.
  IReader_FrameWnd* FrameForCreate(HWND hFrame) const;
  // The frame for loading: the container frame while in place, else the
  // main frame.
  IReader_FrameWnd* FrameForLoading() const;
  void EnableCustomize();
  QAction* MakeBarAction(int nCmdId, int nResId);

  int m_nMenuCmdId = 0;
  int m_bBuiltIn = 0;
  int m_bHiddenWhenEmbedded = 0;
  std::vector<CPE_ToolBarBtnImpl*> m_Buttons;
  int m_nOption = 0;
  CReader_ToolbarHandler* m_pHandler = nullptr;
  std::unique_ptr<CPE_InnerToolBar> m_pHolder;
  HWND m_hFrame = nullptr;
  CFX_ByteString m_Name;
  CFX_WideString m_Title = CFX_WideString(u" ");
  CFX_WideString m_Description;
  int m_bOwnsHolder = 1;
  int m_bReady = 0;
  int m_bOwnedBySet = 1;
  CPE_ToolsUIMgr* m_pSet;
  // Objects dropped from the list while embedded; deleted with the toolbar.
  std::vector<CPE_ToolBarBtnImpl*> m_Dropped;
};
