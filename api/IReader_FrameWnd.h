#pragma once

// What the user-interface objects (UI manager, menus, toolbars, panes) ask of
// a frame window and of the frame's companions. The frames (main frame,
// in-place frame, child frames) sit above the UI library and implement these;
// the UI objects find a frame from its window handle with
// platform::MessageWindow::FromHandle and a cast to IReader_FrameWnd.
// Every operation has a default body: a frame answers only what it has.

#include "api/pde_ui_types.h"

class QMainWindow;
class QMenuBar;
class QWidget;
class CCmdUI;
class CPE_ToolsUIMgr;
class CReader_MenuBar;
class CReader_Toolbar;

// The kind of frame, which decides whose toolbar set and panes an operation
// uses.
enum PDE_FrameKind {
  PDE_FRAME_OTHER = 0,
  PDE_FRAME_MAIN = 1,       // the application's main window
  PDE_FRAME_INPLACE = 2,    // the frame of a document edited in place
  PDE_FRAME_CHILD = 3,      // a document window
  PDE_FRAME_CONTAINER = 4,  // a container's frame that hosts an in-place frame's bars
};

// The main frame's notice strip: a small window with one flag.
class IReader_NoticeStrip {
 public:
  virtual ~IReader_NoticeStrip() = default;
  virtual HWND GetHWnd() { return nullptr; }
  virtual QWidget* GetWidget() { return nullptr; }
  virtual int GetFlag() { return 0; }
  virtual void SetFlag(int nFlag) { (void)nFlag; }
};

// The main frame's document-tab area, which can reserve room for the notice
// strip at the right end of its tab row and hosts embedded windows there.
class IReader_MDITabArea {
 public:
  virtual ~IReader_MDITabArea() = default;
  virtual QWidget* GetWidget() { return nullptr; }
  virtual int IsStripShown() { return 0; }
  virtual void SetStripShown(int bShown) { (void)bShown; }
  virtual int GetStripMode() { return 0; }
  virtual void SetStripMode(int nMode) { (void)nMode; }
  // Recomputes the tab row for the present strip state.
  virtual void RecalcLayout() {}
  virtual int HasEmbeddedWindow(QWidget* pWnd) { (void)pWnd; return 0; }
  virtual void AddEmbeddedWindow(QWidget* pWnd) { (void)pWnd; }
  virtual void RemoveEmbeddedWindow(QWidget* pWnd) { (void)pWnd; }
  // Queues a relayout as after a restore-size event.
  virtual void PostSizeRestored() {}
};

// A frame's task pane: one page of tool groups at a time, pages named after
// their registered task-pane tools.
class IReader_TaskPane {
 public:
  virtual ~IReader_TaskPane() = default;
  virtual HWND GetHWnd() { return nullptr; }
  virtual CFX_ByteString GetActivePageName() { return CFX_ByteString(); }
  // Adds the page from the registered tool when missing; 0 when refused.
  virtual int ActivatePageByName(CFX_ByteString name) { (void)name; return 0; }
  virtual void ShowPane(int bShow, int bDelay, int bActivate) { (void)bShow; (void)bDelay; (void)bActivate; }
  virtual int RemovePage(CFX_ByteString name) { (void)name; return 0; }
  virtual int GetValue() { return 0; }
};

// The navigation panels of a document frame.
class IReader_NavPanelMgr {
 public:
  virtual ~IReader_NavPanelMgr() = default;
  virtual int IsSuppressed() { return 0; }
  virtual void SetSuppressed(int bSuppressed) { (void)bSuppressed; }
  virtual void SetChanged(int bChanged) { (void)bChanged; }
  virtual void ShowPanel(const char* name, int bShow) { (void)name; (void)bShow; }
  virtual void ShowPanels(int bShow, int bRelayout) { (void)bShow; (void)bRelayout; }
  // 1 when the panel is absent, not visible or not the shown tab of its bar.
  virtual int IsPanelHidden(const char* name) { (void)name; return 1; }
  // Shows or hides the panel's tab in its tabbed bar (reselecting first
  // when it is the active tab); 0 when the panel or its tab is not found.
  virtual int ShowPanelTab(const char* name, int bShow) { (void)name; (void)bShow; return 0; }
  virtual void AddHiddenTabName(CFX_ByteString name) { (void)name; }
  virtual void RemoveHiddenTabName(CFX_ByteString name) { (void)name; }
};

// The tab sheet of the Document Properties dialog, to which handlers add pages.
class IReader_DocPropertiesSheet {
 public:
  virtual ~IReader_DocPropertiesSheet() = default;
  virtual int AddPage(CFX_WideString title, void* pPage, int nOrder) { (void)title; (void)pPage; (void)nOrder; return 0; }
  // The object whose properties are shown.
  virtual void* GetOwner() { return nullptr; }
};

class IReader_FrameWnd {
 public:
  virtual ~IReader_FrameWnd() = default;
  virtual int GetFrameKind() { return PDE_FRAME_OTHER; }
  virtual HWND GetFrameHWnd() { return nullptr; }
  virtual QMainWindow* GetMainWindow() { return nullptr; }

  // Bars.
  virtual CPE_ToolsUIMgr* GetToolsUIMgr() { return nullptr; }
  virtual CReader_MenuBar* GetMenuBar() { return nullptr; }
  virtual QMenuBar* GetMenuBarWnd() { return nullptr; }
  // Floats a toolbar at the frame's placement for new floating bars.
  virtual void PlaceFloatingToolbar(CReader_Toolbar* pToolbar) { (void)pToolbar; }
  // Runs the show/hide-all-toolbars command.
  virtual void ToggleToolbars() {}

  // State.
  virtual int IsFullScreen() { return 0; }
  virtual int AreToolbarsHidden() { return 0; }
  // While set, module commands are updated as disabled and the frame does
  // not offer commands to command-message handlers.
  virtual int IsBlocking() { return 0; }

  // Companions.
  virtual IReader_TaskPane* GetTaskPane() { return nullptr; }
  virtual IReader_MDITabArea* GetMDITabArea() { return nullptr; }
  virtual IReader_NoticeStrip* GetNoticeStrip() { return nullptr; }
  virtual IReader_NavPanelMgr* GetNavPanelMgr() { return nullptr; }

  // Accelerators by command: 1 found / removed / added.
  virtual int FindAccelerator(int nCmdId, PDE_Accel* pAccel) { (void)nCmdId; (void)pAccel; return 0; }
  virtual int RemoveAccelerator(int nCmdId) { (void)nCmdId; return 0; }
  virtual int AddAccelerator(const PDE_Accel& accel) { (void)accel; return 0; }

  // The frame's state update of one command (module commands through the
  // UI manager, then its own handlers); 1 when something decided it.
  virtual int OnUpdateCommandUI(CCmdUI* pCmdUI) { (void)pCmdUI; return 0; }

  // Document windows (main frame): refresh the tabs; the active child frame
  // (null when none); the window of the active view.
  virtual void UpdateMDITabs() {}
  virtual HWND GetActiveChildFrame() { return nullptr; }
  virtual HWND GetActiveViewHWnd() { return nullptr; }
  // The active view's background worker: while it is busy, waits for it to
  // end and gives 0; 1 when the view has no work running (or there is no
  // view).
  virtual int WaitForViewWorker() { return 1; }
  // A container frame: the in-place frame whose bars it hosts.
  virtual HWND GetInPlaceFrame() { return nullptr; }
  // An in-place frame: the container frame that hosts its bars.
  virtual HWND GetContainerFrame() { return nullptr; }
  // Places a caption bar's strip at the top of the frame's client area,
  // above the frame's other content; 0 when the frame has no place for one.
  virtual int DockCaptionBar(QWidget* pBar) { (void)pBar; return 0; }

  // A child frame: its document, an extra band of tool panes in a rebar
  // at its top, and the view's scroll bars.
  virtual IPDE_PEDocument* GetDocument() { return nullptr; }
  virtual void AddToolPane(HWND hPane, int nBandStyle) { (void)hPane; (void)nBandStyle; }
  virtual void ShowViewScrollBars(int bShow) { (void)bShow; }
};
