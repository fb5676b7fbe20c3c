#pragma once

// A frame window for widget tests of the user-interface objects: an
// offscreen QMainWindow that is a platform::MessageWindow and implements
// IReader_FrameWnd with simple, inspectable companions (accelerator table,
// menu bar, toolbar set, task pane, document-tab area, notice strip,
// navigation panels). It routes WM_COMMAND and command updates through the
// UI manager the way the main frame does, and records what reached it.
// Frame issues reuse it to test their parts against the UI objects.

#include <QMainWindow>

#include <memory>
#include <vector>

#include "api/IReader_FrameWnd.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/ResourceModule.h"

class CPE_MenuBar;
class CPE_MenuBarImpl;
class CPE_UIMgrImpl;

namespace fvtest {

// The document-tab area: a plain widget that records its strip state.
class TestTabArea : public IReader_MDITabArea {
 public:
  explicit TestTabArea(QWidget* pWidget) : m_pWidget(pWidget) {}
  QWidget* GetWidget() override { return m_pWidget; }
  int IsStripShown() override { return m_bStripShown; }
  void SetStripShown(int bShown) override { m_bStripShown = bShown; }
  int GetStripMode() override { return m_nStripMode; }
  void SetStripMode(int nMode) override { m_nStripMode = nMode; }
  void RecalcLayout() override { ++m_nRelayouts; }
  int HasEmbeddedWindow(QWidget* pWnd) override;
  void AddEmbeddedWindow(QWidget* pWnd) override { m_Embedded.push_back(pWnd); }
  void RemoveEmbeddedWindow(QWidget* pWnd) override;
  void PostSizeRestored() override { ++m_nSizePosts; }

  QWidget* m_pWidget;
  int m_bStripShown = 0;
  int m_nStripMode = 0;
  int m_nRelayouts = 0;
  int m_nSizePosts = 0;
  std::vector<QWidget*> m_Embedded;
};

class TestNoticeStrip : public IReader_NoticeStrip {
 public:
  explicit TestNoticeStrip(QWidget* pWidget) : m_pWidget(pWidget) {}
  QWidget* GetWidget() override { return m_pWidget; }
  int GetFlag() override { return m_nFlag; }
  void SetFlag(int nFlag) override { m_nFlag = nFlag; }

  QWidget* m_pWidget;
  int m_nFlag = 0;
};

class TestTaskPane : public IReader_TaskPane {
 public:
  HWND GetHWnd() override { return m_hWnd; }
  CFX_ByteString GetActivePageName() override { return m_ActivePage; }
  int ActivatePageByName(CFX_ByteString name) override;
  void ShowPane(int bShow, int bDelay, int bActivate) override { m_bShown = bShow; }
  int RemovePage(CFX_ByteString name) override;
  int GetValue() override { return 0; }

  HWND m_hWnd = nullptr;
  CFX_ByteString m_ActivePage;
  std::vector<CFX_ByteString> m_Pages;  // pages that exist (or can be added)
  int m_bShown = 0;
};

class TestNavPanelMgr : public IReader_NavPanelMgr {
 public:
  int IsSuppressed() override { return m_bSuppressed; }
  void SetSuppressed(int bSuppressed) override { m_bSuppressed = bSuppressed; }
  void SetChanged(int bChanged) override { m_bChanged = bChanged; }
  void ShowPanel(const char* name, int bShow) override;
  void ShowPanels(int bShow, int bRelayout) override { m_bPanelsShown = bShow; }
  int IsPanelHidden(const char* name) override;
  int ShowPanelTab(const char* name, int bShow) override;
  void AddHiddenTabName(CFX_ByteString name) override { m_HiddenTabs.push_back(name); }
  void RemoveHiddenTabName(CFX_ByteString name) override;

  int m_bSuppressed = 0;
  int m_bChanged = 0;
  int m_bPanelsShown = 1;
  std::vector<CFX_ByteString> m_Panels;        // existing panels
  std::vector<CFX_ByteString> m_ShownPanels;
  std::vector<CFX_ByteString> m_HiddenTabs;
};

class CTestFrameWnd : public QMainWindow, public platform::MessageWindow, public IReader_FrameWnd {
 public:
  // The frame registers its toolbar set with the UI manager (when given).
  explicit CTestFrameWnd(CPE_UIMgrImpl* pUIMgr = nullptr, int nKind = PDE_FRAME_MAIN);
  ~CTestFrameWnd() override;

  // Builds the menu bar window and its model from a menu template and the
  // reference (names) template, as the main frame does.
  void LoadMenuBar(const platform::MenuTemplate& menu, const platform::MenuTemplate& names);
  CPE_MenuBar* GetMenuBarWindow() const { return m_pMenuBarWnd; }
  CPE_MenuBarImpl* GetMenuBarModel() const { return m_pMenuBarModel.get(); }

  // Commands that reached the frame (WM_COMMAND), and those the UI manager
  // did not handle.
  const std::vector<int>& ReceivedCommands() const { return m_Received; }
  const std::vector<int>& UnhandledCommands() const { return m_Unhandled; }
  std::vector<std::pair<UINT, LPARAM>> m_OtherMessages;

  // Accelerators.
  std::vector<PDE_Accel> m_Accelerators;

  // State the tests set.
  int m_bFullScreen = 0;
  int m_bToolbarsHidden = 0;
  int m_bBlocking = 0;
  int m_nToggleToolbars = 0;
  int m_nMDITabUpdates = 0;
  HWND m_hActiveChild = nullptr;
  HWND m_hActiveView = nullptr;
  IPDE_PEDocument* m_pDocument = nullptr;
  std::vector<std::pair<HWND, int>> m_ToolPanes;
  int m_nScrollBarsShown = -1;
  TestTaskPane m_TaskPane;
  TestNavPanelMgr m_NavPanels;
  std::unique_ptr<TestTabArea> m_pTabArea;
  std::unique_ptr<TestNoticeStrip> m_pNoticeStrip;

  // IReader_FrameWnd:
  int GetFrameKind() override { return m_nKind; }
  HWND GetFrameHWnd() override { return GetSafeHwnd(); }
  QMainWindow* GetMainWindow() override { return this; }
  CPE_ToolsUIMgr* GetToolsUIMgr() override { return m_pToolsUIMgr; }
  CReader_MenuBar* GetMenuBar() override;
  QMenuBar* GetMenuBarWnd() override;
  void ToggleToolbars() override { ++m_nToggleToolbars; }
  int IsFullScreen() override { return m_bFullScreen; }
  int AreToolbarsHidden() override { return m_bToolbarsHidden; }
  int IsBlocking() override { return m_bBlocking; }
  IReader_TaskPane* GetTaskPane() override { return &m_TaskPane; }
  IReader_MDITabArea* GetMDITabArea() override { return m_pTabArea.get(); }
  IReader_NoticeStrip* GetNoticeStrip() override { return m_pNoticeStrip.get(); }
  IReader_NavPanelMgr* GetNavPanelMgr() override { return &m_NavPanels; }
  int FindAccelerator(int nCmdId, PDE_Accel* pAccel) override;
  int RemoveAccelerator(int nCmdId) override;
  int AddAccelerator(const PDE_Accel& accel) override;
  int OnUpdateCommandUI(CCmdUI* pCmdUI) override;
  void UpdateMDITabs() override { ++m_nMDITabUpdates; }
  HWND GetActiveChildFrame() override { return m_hActiveChild; }
  HWND GetActiveViewHWnd() override { return m_hActiveView; }
  IPDE_PEDocument* GetDocument() override { return m_pDocument; }
  void AddToolPane(HWND hPane, int nBandStyle) override { m_ToolPanes.emplace_back(hPane, nBandStyle); }
  void ShowViewScrollBars(int bShow) override { m_nScrollBarsShown = bShow; }
  // Caption bars stack above the document area; toolbars float at the
  // frame's placement for new floating bars.
  int DockCaptionBar(QWidget* pBar) override;
  void PlaceFloatingToolbar(CReader_Toolbar* pToolbar) override;
  QWidget* GetCaptionArea() const { return m_pCaptionArea; }

  // platform::MessageWindow:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CPE_UIMgrImpl* m_pUIMgr;
  int m_nKind;
  CPE_ToolsUIMgr* m_pToolsUIMgr = nullptr;
  QWidget* m_pCaptionArea = nullptr;
  CPE_MenuBar* m_pMenuBarWnd = nullptr;
  std::unique_ptr<CPE_MenuBarImpl> m_pMenuBarModel;
  std::vector<int> m_Received;
  std::vector<int> m_Unhandled;
};

}  // namespace fvtest
