#pragma once

// The MDI child frame of one document window: a tab of the main frame's
// document area holding the document's view. It builds the tab label, asks
// the document event handlers whether the document may close, and tells the
// host when its document becomes active or inactive.
// The client is an inner container: its left dock area holds the
// navigation panels (none until panel handlers exist), the caption-bar strip
// and the view fill the rest.

#include <QMdiSubWindow>

#include "app/shell/CPE_Splitter.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"

#include "api/IReader_FrameWnd.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"

class CPDF_Document;
class CReader_CaptionBar;
class CPE_Document;
class CPE_View;

class CPE_ChildFrame : public QMdiSubWindow, public platform::MessageWindow, public IReader_FrameWnd {
  Q_OBJECT

 public:
  // The close request: wParam the ask-to-save flag, lParam the allow-cancel
  // flag of the save prompt.
  static constexpr UINT kCloseRequestMessage = WM_USER + 31;

  explicit CPE_ChildFrame(CPE_Document* pDoc, QWidget* pParent = nullptr);
  ~CPE_ChildFrame() override;

  // Split (two rows) and spreadsheet split (four panes): the view splitter.
  static constexpr UINT ID_WINDOW_SPLIT = 3175;
  static constexpr UINT ID_WINDOW_SPREADSHEET_SPLIT = 3176;
  // Document titles longer than this are cut on the tab.
  static constexpr int kMaxTitleLength = 1024;

  CPE_View* GetView() const { return m_pView; }
  // The pane of the view splitter that has (or last had) the focus; the
  // view when the window is not split.
  CPE_View* GetActivePane() const;
  // The pane a command goes to: the active one, except that the view history
  // steps of a four-pane window belong to its top-left pane.
  CPE_View* GetCommandPane(UINT nID) const;
  class CPE_Splitter* GetSplitter() const { return m_pSplitter; }
  // Enable and check states of Split and Spreadsheet Split: 1 when the
  // command is one of them.
  int OnUpdateSplitCommand(class CCmdUI* pCmdUI);
  CPE_Document* GetActiveDocument() const { return m_pDocument; }
  CPE_NavPanelMgr* GetNavPanelMgrImpl() { return &m_NavPanelMgr; }
  QWidget* GetDockArea() const { return m_pDockArea; }
  // Raises the frame-created event of the document once: 1 when it did now.
  int RaiseFrameCreatedOnce();
  // The text of the strip shown over a dynamic XFA form's PDF pages.
  static constexpr UINT kUnsupportedXFAText = 5136;
  CReader_CaptionBar* GetUnsupportedXFABar() const { return m_pXFABar; }
  // Builds the navigation panels of the registered panel handlers once: 1
  // when built now.
  int CreateNavPanels(CPE_Document* pDoc, int bRestoreLayout);
  // Every panel handler whose bar is at its own index makes that bar's
  // panel window its active one for the document.
  void SetActivePanelWnds();
  int ArePanelsCreated() const { return m_bPanelsCreated; }
  // The bookmark tree of the frame's panel (null before the panels exist).
  // The bookmark panel's tree, null without that panel.
  class CPDE_BmkTreeCtrl* GetBookmarkTree() const;
  // Aligns panels and view with full screen and read mode: 0 normal, 1 full
  // screen applied, 2 read mode applied.
  void ApplyDisplayState();
  int GetDisplayState() const { return m_nDisplayState; }
  void SetDisplayState(int nState) { m_nDisplayState = nState; }
  void NotifyFrameUpdated();
  BOOL OnCommand(UINT nID);

  // Adds the frame to the main frame's document area and shows it when
  // bMakeVisible (only then is it listed on the tabs).
  void InitialUpdateFrame(CPE_Document* pDoc, BOOL bMakeVisible);
  int CanShowOnMDITabs() const { return m_bShownOnTabs; }
  // The tab label: the document title, " (SECURED)" for a secured file and
  // " *" for a modified document.
  CFX_WideString GetFrameText();
  void OnUpdateFrameTitle(BOOL bAddToTitle);
  // 1 when the frame closed, 0 when the user or a handler cancelled or a
  // close was already running.
  int CloseFrame();
  // Takes the frame away at once (the document closes or failed to open).
  void DestroyFrame();
  bool IsDestroying() const { return m_bDestroying; }
  // The document is being deleted.
  void OnDocumentClosed();
  // Thumbnail views stop their workers and forget the closing document.
  void ReleaseThumbnails();
  // The frame became the active tab (or stopped being it).
  void OnMDIActivate(BOOL bActivate);
  void SetAskToSave(int bAsk, int bAllowCancel) {
    m_bAskToSave = bAsk;
    m_bAllowCancel = bAllowCancel;
  }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // What the user-interface objects ask of a document frame: its caption
  // bars stack above the view.
  int GetFrameKind() override { return PDE_FRAME_CHILD; }
  IReader_NavPanelMgr* GetNavPanelMgr() override { return &m_NavPanelMgr; }
  HWND GetFrameHWnd() override { return GetSafeHwnd(); }
  int DockCaptionBar(QWidget* pBar) override;
  // Tool panes of modules: bands of an area docked at the frame's top,
  // made on the first pane.
  void AddToolPane(HWND hPane, int nBandStyle) override;
  class CPE_PaneReBar* GetPaneReBar() const { return m_pPaneReBar; }
  void ShowViewScrollBars(int bShow) override;
  QWidget* GetCaptionArea() const { return m_pCaptionArea; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The client is laid out again: the document's handlers hear of it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The navigation panels in table order: Pages, then Bookmark.
  void AddNavPanels();
  // Asks each panel's handler to destroy this frame's panel window.
  void DestroyNavPanels();
  // The key of the document's file in the view history.
  CFX_WideString HistoryKeyOfDocument() const;
  // The warning strip of a dynamic XFA form opened with its PDF pages.
  void ShowUnsupportedXFABar();

  CPE_Document* m_pDocument;
  CPE_View* m_pView = nullptr;
  class CPE_Splitter* m_pSplitter = nullptr;
  QWidget* m_pCaptionArea = nullptr;
  QWidget* m_pDockArea = nullptr;
  class CPE_PaneReBar* m_pPaneReBar = nullptr;
  CPE_NavPanelMgr m_NavPanelMgr;
  // The engine document the panel windows were made for.
  CPDF_Document* m_pPanelDocument = nullptr;
  int m_bPanelsDestroyed = 0;
  int m_bFrameCreatedRaised = 0;
  CReader_CaptionBar* m_pXFABar = nullptr;
  int m_bPanelsCreated = 0;
  int m_bLayoutRestored = 0;
  int m_nDisplayState = 0;
  // The split that full screen put away.
  CPE_Splitter::SplitState m_SavedSplit;
  int m_bSavedFullScreenPanels = 0;
  int m_bAskToSave = 1;
  int m_bAllowCancel = 1;
  int m_nCloseCount = 0;
  int m_bShownOnTabs = 1;
  bool m_bDestroying = false;
};
