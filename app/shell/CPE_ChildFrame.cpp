#include "app/shell/CPE_ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/core/CPE_AppImpl.h"
#include "api/CCmdUI.h"
#include "api/CReader_CaptionBar.h"
#include "api/CReader_Toolbar.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/doc/CPDF_Metadata.h"
#include "app/dialogs/shell/CPDF_DlgProperties.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_PaneReBar.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_Splitter.h"
#include "app/shell/CPE_View.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "app/ui/panes/CPDE_BmkTreeCtrl.h"
#include "api/IPDE_PanelHandler.h"
#include "platform/ui/window_handles.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/qt_string.h"

CPE_ChildFrame::CPE_ChildFrame(CPE_Document* pDoc, QWidget* pParent) : QMdiSubWindow(pParent), m_pDocument(pDoc) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The inner container: the panels' dock area at the left, the view under
  // the strip of caption bars at the right.
  // Above both, the band area of tool panes once a module adds one.
  auto* pClient = new QWidget(this);
  auto* pColumn = new QVBoxLayout(pClient);
  pColumn->setContentsMargins(0, 0, 0, 0);
  pColumn->setSpacing(0);
  auto* pBody = new QWidget(pClient);
  pColumn->addWidget(pBody, 1);
  auto* pRow = new QHBoxLayout(pBody);
  pRow->setContentsMargins(0, 0, 0, 0);
  pRow->setSpacing(0);
  m_pDockArea = new QWidget(pBody);
  m_pDockArea->setObjectName("NavPanelDock");
  auto* pDock = new QVBoxLayout(m_pDockArea);
  pDock->setContentsMargins(0, 0, 0, 0);
  m_pDockArea->hide();
  pRow->addWidget(m_pDockArea);
  auto* pPane = new QWidget(pBody);
  auto* pLayout = new QVBoxLayout(pPane);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->setSpacing(0);
  m_pCaptionArea = new QWidget(pPane);
  auto* pCaptions = new QVBoxLayout(m_pCaptionArea);
  pCaptions->setContentsMargins(0, 0, 0, 0);
  pCaptions->setSpacing(0);
  pLayout->addWidget(m_pCaptionArea);
  // The view is the first pane of the window's splitter, made in its place.
  m_pSplitter = new CPE_Splitter(this, pDoc, nullptr, pPane);
  m_pView = new CPE_View(pDoc, m_pSplitter->GetFirstPaneParent());
  m_pSplitter->SetFirstPane(m_pView);
  pLayout->addWidget(m_pSplitter, 1);
  pRow->addWidget(pPane, 1);
  setWidget(pClient);
  m_NavPanelMgr.SetOwnerFrame(this);
  m_NavPanelMgr.SetDockArea(m_pDockArea);
  // The panels' layout is written once the first page shows (the view lets
  // the writes go), not at each step of the window's build.
  m_NavPanelMgr.HoldSaves(1);
  m_NavPanelMgr.SetPanelCreator([this] { CreateNavPanels(m_pDocument, 0); });
  if (m_pDocument)
    m_pDocument->AddFrame(this);
}

CPE_ChildFrame::~CPE_ChildFrame() {
  DestroyNavPanels();
  if (m_pDocument)
    m_pDocument->RemoveFrame(this);
  CPE_AppImpl* pApp = GetHostApp();
  if (CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr)
    pMain->OnChildFrameDestroyed(this);
}

void CPE_ChildFrame::InitialUpdateFrame(CPE_Document* pDoc, BOOL bMakeVisible) {
  m_bShownOnTabs = bMakeVisible ? 1 : 0;
  if (m_pView)
    m_pView->OnInitialUpdate();
  OnUpdateFrameTitle(TRUE);
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (!pMain || !bMakeVisible || !pDoc)
    return;
  pMain->AddChildFrame(this);
}

CFX_WideString CPE_ChildFrame::GetFrameText() {
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pDocument || !pApp || !pApp->GetMainFrame())
    return platform::FromQString(windowTitle());
  CPE_DocumentImpl* pDocImpl = m_pDocument->GetDocumentImpl();
  // A name given to the document stands as it is.
  if (pDocImpl && !pDocImpl->GetDisplayName().IsEmpty())
    return pDocImpl->GetDisplayName();
  CFX_WideString label = m_pDocument->GetTitle();
  // The document asked to be named by its title.
  CPDF_Document* pPDFDoc = m_pDocument->GetEngineDocument();
  if (pPDFDoc && m_pDocument->IsDisplayDocTitle()) {
    // The title as the document properties read it: the XMP metadata's when
    // the catalog has some (and it is the newer), else the information
    // dictionary's.
    CPDF_Metadata metadata;
    CPDF_Dictionary* pInfo = nullptr;
    {
      std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
      CPDF_Dictionary* pRoot = pPDFDoc->GetRoot();
      if (pRoot && pRoot->KeyExist("Metadata"))
        metadata.LoadDoc(pPDFDoc);
      pInfo = pPDFDoc->GetInfo();
    }
    const CFX_WideString title = GetDocInfoValue(metadata.IsLoaded() ? &metadata : nullptr, pInfo, "Title");
    if (!title.IsEmpty())
      label = title.GetLength() > kMaxTitleLength ? title.Left(kMaxTitleLength) : title;
  }
  if (m_pDocument->IsSecured()) {
    label += u" (";
    label += LoadLangString("Quillon", 6068);
    label += u")";
  }
  // A damaged file that opened only after its objects were rebuilt says so,
  // as does one with a page drawn with part of its content left out.
  if (m_pDocument->IsRepaired() || m_pDocument->HasDamagedPages()) {
    label += u" (";
    label += LoadLangString("Quillon", 6069);
    label += u")";
  }
  if (pDocImpl && pDocImpl->IsModified())
    label += u" *";
  return label;
}

void CPE_ChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  (void)bAddToTitle;
  setWindowTitle(platform::ToQString(GetFrameText()));
}

int CPE_ChildFrame::CloseFrame() {
  m_NavPanelMgr.SaveState(1);
  if (m_nCloseCount > 0)
    return 0;
  ++m_nCloseCount;
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDocImpl = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDocImpl && m_pDocument->GetFrames().size() <= 1 && m_bAskToSave && m_bShownOnTabs) {
    pDocImpl->ClearSelection(1);
    int bCancel = 0;
    const int handled = pApp ? pApp->RaiseDocQueryClose(pDocImpl, &bCancel) : 0;
    if (handled && bCancel) {
      --m_nCloseCount;
      return 0;
    }
    // A modified document is saved, left or kept open as the user answers,
    // unless a handler answered the query for it.
    if (!handled && m_pDocument->PromptSaveOnClose(m_bAllowCancel) == IDCANCEL) {
      --m_nCloseCount;
      return 0;
    }
    pDocImpl->SetClosing(1);
  }
  // A close requested without asking (or without Cancel) was for this time
  // only.
  m_bAskToSave = 1;
  m_bAllowCancel = 1;
  // Closing the last document in full screen leaves full screen first.
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (pMain && pMain->IsFullScreen() && pMain->GetChildFrames().size() == 1 && isVisible() && m_pView)
    m_pView->LeaveFullScreen();
  --m_nCloseCount;
  if (m_pDocument && m_pDocument->GetFrames().size() <= 1)
    m_pDocument->OnCloseDocument();  // destroys this frame with the document
  else
    DestroyFrame();
  return 1;
}

void CPE_ChildFrame::DestroyFrame() {
  if (m_bDestroying)
    return;
  m_bDestroying = true;
  // Handlers told of the frame's making are told of its end, while its view
  // still shows the document.
  if (m_bFrameCreatedRaised && m_pView && m_pView->GetDocViewImpl()) {
    if (CPE_AppImpl* pApp = GetHostApp())
      pApp->RaiseDocFrameDestroy(m_pView->GetDocViewImpl(), GetSafeHwnd());
  }
  if (m_pXFABar) {
    CPE_AppImpl* pApp = GetHostApp();
    if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
      pUIMgr->DestroyCaptionBar(m_pXFABar);
    m_pXFABar = nullptr;
  }
  ReleaseThumbnails();
  // The panel handlers drop this frame's panel windows with the frame.
  m_NavPanelMgr.SaveState(1);
  DestroyNavPanels();
  if (m_pDocument) {
    m_pDocument->RemoveFrame(this);
    m_pDocument = nullptr;
  }
  if (m_pView)
    m_pView->OnDocumentClosed();
  CPE_AppImpl* pApp = GetHostApp();
  if (CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr)
    pMain->OnChildFrameDestroyed(this);
  hide();
  deleteLater();
}

// The document goes before this frame (deleted later): the thumbnail views
// stop their workers and forget it now.
void CPE_ChildFrame::ReleaseThumbnails() {
  for (CPDE_ThumbView* pThumbs : findChildren<CPDE_ThumbView*>())
    pThumbs->SetDocument(nullptr, nullptr);
}

void CPE_ChildFrame::OnDocumentClosed() {
  ReleaseThumbnails();
  m_pDocument = nullptr;
  if (m_pView)
    m_pView->OnDocumentClosed();
}

void CPE_ChildFrame::OnMDIActivate(BOOL bActivate) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDocImpl = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (!pApp || !pDocImpl)
    return;
  if (bActivate) {
    CPE_View* pView = GetActivePane();
    if (!pView || !pView->GetShowView())
      return;
    pApp->SetActiveDocument(pDocImpl);
    pDocImpl->SetActiveDocView(pView->GetDocViewImpl());
    pView->UpdatePageNumberBox(pView->GetCurrentPage());
    pApp->RaiseDocActivate(pDocImpl);
    SetActivePanelWnds();
    // Full screen or read mode, entered or left while another document was
    // shown, reaches this one now.
    ApplyDisplayState();
    if (CPE_Preview* pPreview = pView->GetPreview())
      pPreview->StopAutoScroll();
    pView->setFocus();
  } else {
    if (pApp->GetActiveDocument() == pDocImpl)
      pApp->SetActiveDocument(nullptr);
    pApp->RaiseDocDeactivate(pDocImpl);
    // The page-number box of the toolbar shows nothing without a document.
    IReader_UIMgr* pUIMgr = pApp->GetUIMgr();
    CMainFrame* pMain = pApp->GetMainFrame();
    CReader_Toolbar* pBar = pUIMgr && pMain ? pUIMgr->GetToolbarByName("Basic", pMain->GetSafeHwnd(), 0) : nullptr;
    CReader_ToolbarButton* pButton = pBar ? pBar->FindButton("GoToPage") : nullptr;
    if (QWidget* pEdit = pButton ? pButton->GetControlWnd() : nullptr) {
      if (auto* pLine = qobject_cast<QLineEdit*>(pEdit))
        pLine->clear();
      else if (auto* pInner = pEdit->findChild<QLineEdit*>())
        pInner->clear();
    }
  }
}

int CPE_ChildFrame::RaiseFrameCreatedOnce() {
  if (m_bFrameCreatedRaised)
    return 0;
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pView && m_pView->GetDocViewImpl())
    pApp->RaiseDocFrameCreated(m_pView->GetDocViewImpl(), GetSafeHwnd());
  m_bFrameCreatedRaised = 1;
  ShowUnsupportedXFABar();
  return 1;
}

void CPE_ChildFrame::ShowUnsupportedXFABar() {
  // A dynamic XFA form opened with its PDF pages (there is no XFA layer):
  // the frame says so in a warning strip the user can close.
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (m_pXFABar || !pUIMgr || !m_pDocument || m_pDocument->GetDocumentKindAtOpen() != 1 ||
      m_pDocument->GetDocumentKind() != 0)
    return;
  m_pXFABar = pUIMgr->CreateCaptionBar(GetSafeHwnd(), 2, 1);
  if (!m_pXFABar)
    return;
  m_pXFABar->SetText(LoadLangString("Quillon", kUnsupportedXFAText), 1, 0);
  m_pXFABar->Show(1, 0, 0);
}

int CPE_ChildFrame::CreateNavPanels(CPE_Document* pDoc, int bRestoreLayout) {
  if (m_bPanelsCreated)
    return 0;
  (void)pDoc;
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (CPE_ChildFrame* pActive = pMain ? pMain->GetActiveChildFrame() : nullptr; pActive && pActive != this)
    pActive->GetNavPanelMgrImpl()->SaveState(0);
  AddNavPanels();
  int restored = 0;
  if (bRestoreLayout && m_pDocument && !(pApp && pApp->IsBrowserMode()))
    restored = m_NavPanelMgr.RestoreFileLayout(HistoryKeyOfDocument());
  m_NavPanelMgr.Attach(restored);
  m_bLayoutRestored = restored;
  m_bPanelsCreated = 1;
  return 1;
}

void CPE_ChildFrame::AddNavPanels() {
  if (m_NavPanelMgr.CountPanelBars() > 0)
    return;
  // One bar per registered panel handler, in registration order (Pages
  // first); the handler makes the panel window inside its bar.
  CPE_AppImpl* pApp = GetHostApp();
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  // The panel windows are looked up by this document when they go.
  m_pPanelDocument = pPDFDoc;
  const int count = pApp ? pApp->CountPanelHandlers() : 0;
  for (int i = 0; i < count; ++i) {
    IPDE_PanelHandler* pHandler = pApp->GetPanelHandlerAt(i);
    if (!pHandler)
      continue;
    CPE_DockControlBar* pBar = m_NavPanelMgr.CreatePanelBar(pHandler->GetTitle());
    HWND hBar = platform::GetWidgetHandle(pBar);
    IPDE_PanelWnd* pWnd = pHandler->CreatePanelWnd(pPDFDoc, hBar);
    if (!pWnd) {
      m_NavPanelMgr.RemovePanelBar(pBar);
      continue;
    }
    PanelBarInfo info;
    info.m_TabTitle = pHandler->GetTabTitle();
    info.m_Title = pHandler->GetTitle();
    info.m_Name = pHandler->GetName();
    info.m_pIcon = pHandler->GetIcon();
    info.m_pPanelWnd = pWnd;
    info.m_nIndex = i;
    m_NavPanelMgr.SetupPanel(info, m_NavPanelMgr.CountPanelBars() - 1);
    pHandler->SetActivePanelWnd(pPDFDoc, hBar);
  }
}

void CPE_ChildFrame::SetActivePanelWnds() {
  CPE_AppImpl* pApp = GetHostApp();
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  for (int i = 0; pApp && pPDFDoc && i < pApp->CountPanelHandlers(); ++i) {
    IPDE_PanelHandler* pHandler = pApp->GetPanelHandlerAt(i);
    CPE_DockControlBar* pBar = i < m_NavPanelMgr.CountPanelBars() ? m_NavPanelMgr.GetPanelBar(i) : nullptr;
    if (pHandler && pBar)
      pHandler->SetActivePanelWnd(pPDFDoc, platform::GetWidgetHandle(pBar));
  }
}

void CPE_ChildFrame::DestroyNavPanels() {
  if (m_bPanelsDestroyed)
    return;
  m_bPanelsDestroyed = 1;
  if (m_pDockArea)
    m_pDockArea->hide();
  CPE_AppImpl* pApp = GetHostApp();
  CPDF_Document* pPDFDoc = m_pPanelDocument;
  for (int i = 0; pApp && i < m_NavPanelMgr.CountPanelBars(); ++i) {
    CPE_DockControlBar* pBar = m_NavPanelMgr.GetPanelBar(i);
    IPDE_PanelHandler* pHandler = pApp->GetPanelHandler(pBar->GetPanelInfo().m_Name);
    if (pHandler && pBar->GetPanelInfo().m_pPanelWnd)
      pHandler->DestroyPanelWnd(pPDFDoc, platform::GetWidgetHandle(pBar));
    // The bar outlives the panel window: it must not reach it again.
    pBar->ForgetPanelWnd();
  }
}

CFX_WideString CPE_ChildFrame::HistoryKeyOfDocument() const {
  if (!m_pDocument)
    return CFX_WideString();
  // The frame is made before the document records its path name.
  CFX_WideString path = m_pDocument->GetPathName();
  if (path.IsEmpty() && m_pDocument->GetDocumentImpl())
    m_pDocument->GetDocumentImpl()->GetFilePath(path, 1, 1);
  return path.IsEmpty() ? path : CPE_FileHistory::MakeKey(path);
}

CPDE_BmkTreeCtrl* CPE_ChildFrame::GetBookmarkTree() const {
  return m_pDockArea ? m_pDockArea->findChild<CPDE_BmkTreeCtrl*>() : nullptr;
}

void CPE_ChildFrame::ApplyDisplayState() {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  const int fullScreen = pMain && pMain->IsFullScreen();
  const int keepPanels = prefs.m_bFullScreenDisplayBookmark ? 1 : 0;
  if (fullScreen) {
    if (m_nDisplayState != 1) {
      // Full screen shows the pane the user worked in, alone, without
      // scroll bars; the split comes back when it ends. The state comes
      // first: the panes laid out on the way ask for no bars.
      m_nDisplayState = 1;
      if (m_pSplitter) {
        m_SavedSplit = m_pSplitter->GetSplitState();
        m_pSplitter->KeepOnlyPane(GetActivePane());
        m_pSplitter->SetSharedBarState(3, 0);
      }
      if (m_pView && !m_pView->IsFullScreen())
        m_pView->ApplyFullScreenLayout();
      m_bSavedFullScreenPanels = keepPanels;
      m_NavPanelMgr.ShowPanels(keepPanels, 1);
    } else {
      if (m_bSavedFullScreenPanels == keepPanels)
        return;
      m_NavPanelMgr.ShowPanels(keepPanels, 1);
      m_bSavedFullScreenPanels = keepPanels;
      return;
    }
  } else if (m_nDisplayState == 1) {
    // Leaving full screen goes back to read mode when it is on.
    const int readMode = pMain && pMain->IsReadMode();
    m_nDisplayState = readMode ? 2 : 0;
    if (m_pView)
      m_pView->LeaveFullScreenLayout();
    if (m_pSplitter) {
      m_pSplitter->SetSharedBarState(3, 1);
      m_pSplitter->RestoreSplitState(m_SavedSplit);
      m_SavedSplit = CPE_Splitter::SplitState();
    }
    if (!readMode)
      m_NavPanelMgr.ShowPanels(1, 0);
  } else if (pMain && pMain->IsReadMode()) {
    // A frame reached in read mode (another document's tab) takes it.
    if (m_nDisplayState == 2)
      return;
    if (m_pView)
      m_pView->ClearFullScreenLayout();
    m_NavPanelMgr.ShowPanels(0, 1);
    m_nDisplayState = 2;
  } else if (m_nDisplayState == 2) {
    // Read mode ended while another frame was active.
    m_NavPanelMgr.ShowPanels(1, 0);
    m_nDisplayState = 0;
  } else {
    return;
  }
  if (m_pDocument && m_pDocument->GetDocumentImpl() && pApp)
    pApp->RaiseDocFrameStateChanged(m_pDocument->GetDocumentImpl());
}

void CPE_ChildFrame::NotifyFrameUpdated() {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pDocument && m_pDocument->GetDocumentImpl())
    pApp->RaiseDocFrameUpdated(m_pDocument->GetDocumentImpl());
}

BOOL CPE_ChildFrame::OnCommand(UINT nID) {
  switch (nID) {
    case ID_WINDOW_SPLIT:
    case ID_WINDOW_SPREADSHEET_SPLIT:
      if (m_pDocument && m_pDocument->GetDocumentImpl())
        m_pDocument->GetDocumentImpl()->ClearSelection(1);
      if (!m_pSplitter || m_nDisplayState == 1)
        return TRUE;
      if (nID == ID_WINDOW_SPLIT) {
        m_pSplitter->OnSplitCommand();
      } else {
        // The panes are made again: a running auto scroll stops first.
        if (CPE_View* pView = GetActivePane(); pView && pView->GetPreview())
          pView->GetPreview()->StopAutoScroll();
        m_pSplitter->OnSpreadsheetSplitCommand();
      }
      return TRUE;
    default:
      return GetCommandPane(nID) ? GetCommandPane(nID)->OnCommand(nID) : FALSE;
  }
}

void CPE_ChildFrame::AddToolPane(HWND hPane, int nBandStyle) {
  QWidget* pPane = platform::GetHandleWidget(hPane);
  auto* pColumn = widget() ? qobject_cast<QVBoxLayout*>(widget()->layout()) : nullptr;
  if (!pPane || !pColumn)
    return;
  if (!m_pPaneReBar) {
    m_pPaneReBar = new CPE_PaneReBar(widget(), CPE_PaneReBar::kBandBorders);
    pColumn->insertWidget(0, m_pPaneReBar);
  }
  m_pPaneReBar->AddBand(pPane, nBandStyle);
}

void CPE_ChildFrame::ShowViewScrollBars(int bShow) {
  // An embedded document's view shows or hides its own bars; otherwise the
  // splitter keeps them hidden (panes, splits and full screen included)
  // until they are shown again.
  if (m_pView && m_pView->IsEmbeddedDocument()) {
    if (CPE_Preview* pPreview = m_pView->GetPreview())
      pPreview->ShowScrollBar(SB_BOTH, bShow);
    return;
  }
  if (!m_pSplitter)
    return;
  m_pSplitter->SetScrollBarsHidden(bShow ? 0 : 1);
  m_pSplitter->SetSharedBarState(3, bShow);
}

int CPE_ChildFrame::DockCaptionBar(QWidget* pBar) {
  if (!pBar || !m_pCaptionArea)
    return 0;
  pBar->setParent(m_pCaptionArea);
  m_pCaptionArea->layout()->addWidget(pBar);
  pBar->show();
  return 1;
}

LRESULT CPE_ChildFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  switch (message) {
    case CPE_CaptionBarImpl::kHideBarMessage:
      return pUIMgr ? pUIMgr->OnHideCaptionBarMessage(wParam, lParam) : 0;
    case WM_COMMAND:
      // Caption-bar buttons of the document's bars, then the frame's and
      // the view's commands.
      if (pUIMgr && pUIMgr->OnCaptionBarCommand(LOWORD(wParam)))
        return 0;
      return OnCommand(LOWORD(wParam)) ? 0 : 1;
    case kCloseRequestMessage:
      m_bAskToSave = static_cast<int>(wParam);
      m_bAllowCancel = static_cast<int>(lParam);
      CloseFrame();
      return 1;
    case WM_CLOSE:
      CloseFrame();
      return 0;
    default:
      return 0;
  }
}

void CPE_ChildFrame::resizeEvent(QResizeEvent* event) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDocImpl = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pApp && pDocImpl && widget()) {
    const QRect client = contentsRect();
    pApp->RaiseDocFrameLayout(pDocImpl, GetSafeHwnd(), client.left(), client.top(), client.right() + 1,
                              client.bottom() + 1);
  }
  QMdiSubWindow::resizeEvent(event);
}

void CPE_ChildFrame::closeEvent(QCloseEvent* event) {
  if (m_bDestroying || CloseFrame()) {
    event->accept();
    return;
  }
  event->ignore();
}

CPE_View* CPE_ChildFrame::GetActivePane() const {
  CPE_View* pPane = m_pSplitter ? m_pSplitter->GetActivePane() : nullptr;
  return pPane ? pPane : m_pView;
}

CPE_View* CPE_ChildFrame::GetCommandPane(UINT nID) const {
  if ((nID == CPE_Preview::ID_VIEW_PREVIOUS || nID == CPE_Preview::ID_VIEW_NEXT) && m_pSplitter &&
      m_pSplitter->IsFourPaneMode()) {
    if (CPE_View* pTopLeft = m_pSplitter->GetPane(0, 0))
      return pTopLeft;
  }
  return GetActivePane();
}

int CPE_ChildFrame::OnUpdateSplitCommand(CCmdUI* pCmdUI) {
  if (!pCmdUI || (pCmdUI->m_nID != ID_WINDOW_SPLIT && pCmdUI->m_nID != ID_WINDOW_SPREADSHEET_SPLIT))
    return 0;
  const int bFullScreen = m_nDisplayState == 1;
  pCmdUI->Enable(m_pSplitter && !bFullScreen && !m_pSplitter->IsSplitRefused());
  const int bChecked = m_pSplitter && (pCmdUI->m_nID == ID_WINDOW_SPLIT ? m_pSplitter->IsSplitChecked()
                                                                         : m_pSplitter->IsFourPaneMode());
  pCmdUI->SetCheck(bChecked ? 1 : 0);
  return 1;
}
