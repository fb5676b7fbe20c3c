#include "app/shell/CMainFrame.h"

#include "platform/ui/drop_forwarding.h"

#include "app/shell/CPE_AddMergeFilesDlg.h"

#include <QScreen>
#include <QSocketNotifier>
#include <QToolBar>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <cstdio>

#include "api/CCmdUI.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_FileAssociation.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/file_kind_probes.h"
#include "app/core/localisation.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/dialogs/shell/CPE_PreferencesDlg.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_DockedTaskPane.h"
#include "app/shell/CPE_EditModes.h"
#include "app/shell/CPE_StartupWnd.h"
#include "app/shell/CPE_ToolReBar.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_View.h"
#include "app/shell/view_open_params.h"
#include "app/shell/shell_routines.h"
#include "app/ui/uimgr/CPE_MenuBar.h"
#include "app/ui/panes/CPE_RestartDlg.h"
#include "app/shell/CPE_Docweaver.h"
#include "api/PDFCombiner.h"
#include "app/ui/panes/CPE_RibnToolTipCtrl.h"
#include "app/ui/toolbars/CPE_FullScreenBar.h"
#include "app/shell/CPE_DocumentTabArea.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CBCGUIInfo.h"
#include "app/ui/uimgr/CPE_ActionCmdUI.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "engine/core/CFX_WideStringArray.h"
#include "engine/pdf/CFDF_Document.h"
#include "platform/paths/special_folders.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/instance_arguments.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace {

// The records of the last save of the open-document states, kept for the
// process's life, and the path of the document that was active then.
std::vector<OpenDocumentState>& States() {
  static std::vector<OpenDocumentState> states;
  return states;
}

CFX_WideString& ActiveStatePath() {
  static CFX_WideString path;
  return path;
}

// The largest window handle the services program may announce.
constexpr unsigned long long kMaxServicesHandle = 0xFFFFFFFFull;

int ShowBox(const CFX_WideString& text, UINT nStyle, const CFX_WideString& caption = {}) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), nStyle, caption, nullptr, 0, nullptr) : 0;
}

bool StartsWithNoCase(const CFX_WideString& text, std::u16string_view prefix) {
  return text.GetLength() >= static_cast<FX_STRSIZE>(prefix.size()) &&
         text.Left(static_cast<FX_STRSIZE>(prefix.size())).EqualNoCase(prefix);
}

}  // namespace

CMainFrame::CMainFrame(CPE_App* pApp) : m_pApp(pApp) {}

CMainFrame::~CMainFrame() {
  if (m_pPreTranslator && qApp)
    qApp->removeEventFilter(m_pPreTranslator);
  if (CPE_AppImpl* pHost = GetHostApp(); pHost && m_pPreTranslator)
    pHost->SetToolSwitchPoster(nullptr);
  delete m_pPreTranslator;
  m_pPreTranslator = nullptr;
  KillTimer(kPendingRequestTimer);
  if (CPE_AppImpl* pHost = GetHostApp(); pHost && m_pStartupEvent)
    pHost->UnregisterAppEventHandler(m_pStartupEvent.get());
  StopOCRDownload();
  m_pDocweaver.reset();
  m_pAddMergeFilesDlg.reset();
  ClearMergeEntries();
  delete m_pMountWatch;
  m_pMountWatch = nullptr;
  if (m_nMountFd >= 0)
    ::close(m_nMountFd);
  DestroyToolbars();
  if (CPE_MultiDocTemplate* pTemplate = m_pApp ? m_pApp->GetPDFTemplate() : nullptr)
    pTemplate->CloseAllDocuments();
  // The task pane's pages hold the modules' page handlers: they go before
  // the modules end.
  if (m_pDockedTaskPane) {
    if (CTaskPane* pPane = m_pDockedTaskPane->GetPane())
      pPane->RemoveAllPages();
  }
  if (CPE_AppImpl* pHost = GetHostApp()) {
    if (pHost->IsModulesLoaded())
      pHost->ReleaseAll();
    if (pHost->GetMainFrame() == this) {
      pHost->SetMainFrame(nullptr);
      pHost->SetMainHWnd(nullptr);
    }
  }
  // The window's children go after this body: their signals must no longer
  // reach the frame.
  if (m_pTabArea)
    m_pTabArea->disconnect(this);
  m_pActiveChild = nullptr;
  m_pMenuBarModel.reset();
  // The language file and the custom profile go with the frame.
  ReleaseLanguageDocument();
  ReleaseCustomProfile();
}

BOOL CMainFrame::LoadFrame(UINT nIDResource) {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return FALSE;
  // Window class and title.
  setObjectName(pHost->IsBrowserMode() ? QStringLiteral("classQuillonIE")
                                       : QStringLiteral("classQuillon"));
  setWindowTitle(platform::ToQString(pHost->GetAppTitle()));
  pHost->SetMainFrame(this);
  pHost->SetMainHWnd(GetSafeHwnd());
  m_bHandToolSelection = CPE_Preferences::Get().m_bHandToolSelection;

  // Document tabs: at the top, closable and movable.
  auto* pTabArea = new CPE_DocumentTabArea(this);
  m_pTabArea = pTabArea;
  m_pTabArea->setViewMode(QMdiArea::TabbedView);
  pTabArea->WatchTabBar();
  m_pTabArea->setTabPosition(QTabWidget::North);
  m_pTabArea->setTabsClosable(true);
  m_pTabArea->setTabsMovable(true);
  m_pTabArea->setDocumentMode(true);
  // Every tab as wide as the "TabWidth" preference; titles are elided.
  if (QTabBar* pTabs = m_pTabArea->findChild<QTabBar*>()) {
    pTabs->setProperty(CPDE_SkinStyel::kTabWidthProperty, CPE_Preferences::Get().m_nTabWidth);
    pTabs->setElideMode(Qt::ElideRight);
    pTabs->setExpanding(false);
  }
  setCentralWidget(m_pTabArea);
  connect(m_pTabArea, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* pWindow) { OnSubWindowActivated(pWindow); });

  pHost->LoadModules();
  CreateMenuBar();
  InstallPreTranslator();
  (void)nIDResource;
  CreateToolbars();
  pHost->LoadModuleUI();
  SetUpToolbars();
  m_pDockedTaskPane = std::make_unique<CPE_DockedTaskPane>(this);
  SetEditModePane(m_pDockedTaskPane.get());
  CreateToolReBar();
  CreateStartWindow();
  // The menu-bar command keeps its key while the menu bar is hidden.
  for (QAction* pAction : menuBar()->findChildren<QAction*>()) {
    if (pAction->data().isValid() && pAction->data().toUInt() == ID_VIEW_MENU_BAR)
      addAction(pAction);
  }
  statusBar();
  m_pDropTarget = new platform::CFX_OleDropTargetEx(this);
  m_pDropTarget->Register(this);
  resize(1100, 800);
  OnUpdateFrameTitle(TRUE);
  LaunchServicesProgram();
  return TRUE;
}

void CMainFrame::SetUpMenuItems(QMenu* pMenu) {
  pMenu->setToolTipsVisible(true);
  // Each time the menu opens its items show the state of their commands.
  connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu]() { UpdateMenuItems(pMenu); });
  for (QAction* pAction : pMenu->actions()) {
    if (pAction->menu()) {
      SetUpMenuItems(pAction->menu());
      continue;
    }
    if (pAction->isSeparator() || !pAction->data().isValid())
      continue;
    const UINT nID = pAction->data().toUInt();
    // The key shown after a tab is only shown: keys reach commands through
    // the accelerator tables.
    CFX_WideString prompt, tip;
    if (GetMessageString(nID, prompt))
      pAction->setStatusTip(platform::ToQString(prompt));
    if (GetToolTipText(nID, tip))
      pAction->setToolTip(platform::ToQString(tip));
  }
}

namespace {

bool IsRecentFileCommand(UINT nID) {
  return nID >= CPE_RecentFileList::kFirstCommand && nID <= CPE_RecentFileList::kLastCommand;
}

}  // namespace

void CMainFrame::UpdateMenuItems(QMenu* pMenu) {
  // The Recent Files submenu is built afresh each time it opens.
  for (QAction* pAction : pMenu->actions()) {
    const UINT nID = pAction->data().isValid() ? pAction->data().toUInt() : 0;
    if (m_pApp && IsRecentFileCommand(nID)) {
      m_pApp->UpdateRecentMenu(pMenu);
      return;
    }
  }
  // The Toolbars menu lists the modules' toolbars after the frame's own
  // "View" entry, in the order they were made.
  if (m_pToolsUIMgr) {
    for (QAction* pAction : pMenu->actions()) {
      if (pAction->data().isValid() && pAction->data().toUInt() == ID_VIEW_VIEW_TOOLBAR) {
        m_pToolsUIMgr->UpdateToolbarMenus(this, pMenu, nullptr, ID_VIEW_VIEW_TOOLBAR, 1);
        break;
      }
    }
  }
  for (QAction* pAction : pMenu->actions()) {
    if (pAction->menu() || pAction->isSeparator() || !pAction->data().isValid())
      continue;
    CPE_ActionCmdUI cmdUI(pAction);
    OnUpdateCommandUI(&cmdUI);
  }
}

// ---------------------------------------------------------------------------
// Toolbars

void CMainFrame::CreateToolbars() {
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  if (!pUIMgr)
    return;
  CBCGUIInfo::Create();
  CPE_RibnToolTipCtrl::Install();
  m_pToolsUIMgr = pUIMgr->CreateToolsUIMgr(this);
}

void CMainFrame::SetUpToolbars() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!m_pToolsUIMgr || !pHost)
    return;
  // The frame's own toolbars until modules bring them: "Basic" and "View".
  if (!m_pToolsUIMgr->FindToolbarByName("Basic"))
    m_pToolsUIMgr->CreateDefaultToolbars(this);
  m_pToolsUIMgr->SetUpDefaultToolbars(this);
  // The modules' toolbars ("Format" among them) before the saved layout
  // places them.
  pHost->LoadModuleToolPaneButtons();
  if (!m_pToolsUIMgr->LoadToolbarLayout(this))
    m_pToolsUIMgr->ResetToolbarLayout(this, 1);
  if (pHost->GetRegistryManager()->GetInt(u"Windows", u"TBL", 0))
    m_pToolsUIMgr->LockToolbars(1, 1);
  m_pToolbarUpdate = new CPE_ToolbarUpdatePass(this, this);
  m_pToolbarUpdate->RunNow();
}

void CMainFrame::DestroyToolbars() {
  delete m_pToolbarUpdate;
  m_pToolbarUpdate = nullptr;
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  if (pUIMgr && m_pToolsUIMgr)
    pUIMgr->DestroyToolsUIMgr(m_pToolsUIMgr);
  m_pToolsUIMgr = nullptr;
}

QMenuBar* CMainFrame::GetMenuBarWnd() { return menuBar(); }

void CMainFrame::PlaceFloatingToolbar(CReader_Toolbar* pToolbar) {
  if (m_pToolsUIMgr)
    m_pToolsUIMgr->PlaceFloatingToolbar(this, dynamic_cast<CPE_ToolBarImpl*>(pToolbar));
}

int CMainFrame::OnUpdateCommandUI(CCmdUI* pCmdUI) {
  if (!pCmdUI)
    return 0;
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  if (UpdateModuleCommandWhileAutoScrolling(pCmdUI))
    return 1;
  if (pUIMgr && pUIMgr->OnFrameUpdateCommand(this, pCmdUI))
    return 1;
  if (m_pActiveChild && m_pActiveChild->OnUpdateSplitCommand(pCmdUI))
    return 1;
  // The active document view decides its own commands.
  CPE_View* pCommandView = m_pActiveChild ? m_pActiveChild->GetCommandPane(pCmdUI->m_nID) : nullptr;
  if (pCommandView && pCommandView->OnUpdateCommandUI(pCmdUI))
    return 1;
  if (OnUpdateModeCommand(pCmdUI))
    return 1;
  if (OnFrameUpdateCommand(pCmdUI))
    return 1;
  switch (pCmdUI->m_nID) {
    // The commands the frame carries out itself.
    case ID_FILE_OPEN:
    case ID_OPEN_FROM_START:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_EDIT_PREFERENCES:
      pCmdUI->Enable(TRUE);
      return 1;
    case ID_FILE_CLOSE:
    case ID_VIEW_DOC_PROPERTIES:
    case 57603:  // Save, Save As and Save As a Copy need a document
    case 3160:
    case 3271:
      pCmdUI->Enable(GetActiveChildFrame() != nullptr);
      return 1;
    case 3229:  // the zoom, Marquee Zoom, hand and reload items without a view:
    case 3230:  // unchecked, and greyed without a view (nothing to act on)
    case 3231:
    case 3232:
    case 3362:
    case 3266:
    case 5095:
    case 6112:
      pCmdUI->Enable(GetActiveView() != nullptr);
      pCmdUI->SetCheck(0);
      return 1;
    default:
      if (OnUpdateOutsideCommand(pCmdUI))
        return 1;
      // Nobody else carries the command out: it is the document view's, and
      // without a document it would do nothing.
      if (IsRecentFileCommand(pCmdUI->m_nID))
        return 0;
      pCmdUI->Enable(GetActiveView() != nullptr);
      return 1;
  }
}

CPE_FullScreenBar* CMainFrame::ShowFullScreenBar() {
  if (!m_pFullScreenBar) {
    m_pFullScreenBar = new CPE_FullScreenBar();
    m_pFullScreenBar->Create(this, CPE_FullScreenBar::kBarStyle, CPE_FullScreenBar::kStandardToolbarId);
    m_pFullScreenBar->AddExitButton(GetSafeHwnd());
  }
  QTabBar* pTabs = m_pTabArea ? m_pTabArea->findChild<QTabBar*>() : nullptr;
  m_pFullScreenBar->FloatAt(
      CPE_FullScreenBar::PlacementIn(geometry(), pTabs && pTabs->isVisible()));
  m_pFullScreenBar->ShowBar(true);
  return m_pFullScreenBar;
}

void CMainFrame::LeaveFullScreen() {
  if (!m_bFullScreen)
    return;
  ExitFullScreen();
}

void CMainFrame::ExitFullScreenIfNoDocuments() {
  if (m_bFullScreen && GetChildFrames().empty())
    LeaveFullScreen();
}

void CMainFrame::InitAfterLoad() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  if (m_pAccelMgr)
    m_pAccelMgr->ReloadAccelerators();
  if (GetLanguageDocument())
    RetranslateMainMenu();
  CFX_WideString tool;
  pHost->GetRegistryManager()->GetString(tool, u"CmnSettings\\General", u"CurrentTool", u"Hand");
  // Only the two start tools are honoured; any other name leaves the tool
  // the host chose.
  if (tool == u"Hand" || tool == u"Select Text")
    pHost->SetCurrentToolByName(tool.UTF8Encode().c_str(), 0);
  InitTaskPanesMenu();
  SetReadModeMenuImage();
  if (m_pToolReBar)
    m_pToolReBar->LoadState(pHost->GetRegistryManager(), CFX_WideString());
  // The menu bar comes back as the user left it (always docked).
  if (auto* pMenuBar = dynamic_cast<CPE_MenuBar*>(menuBar()); pMenuBar && pMenuBar->LoadState())
    m_bMenuBarShown = pMenuBar->isVisibleTo(this) ? 1 : 0;
  RestoreWindowPlacement();
}

namespace {

constexpr const FX_WCHAR* kPlacementSection = u"Windows\\MainFrame";
constexpr const FX_WCHAR* kPlacementValue = u"Placement";

}  // namespace

void CMainFrame::SaveWindowPlacement() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  // The normal place also while maximised, so un-maximising returns there.
  const QRect place = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (place.isEmpty())
    return;
  CFX_WideString text;
  text.Format(u"%d %d %d %d %d", place.x(), place.y(), place.width(), place.height(), isMaximized() ? 1 : 0);
  pHost->GetRegistryManager()->WriteString(kPlacementSection, kPlacementValue, text.c_str());
}

void CMainFrame::RestoreWindowPlacement() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  CFX_WideString text;
  pHost->GetRegistryManager()->GetString(text, kPlacementSection, kPlacementValue, u"");
  int x = 0, y = 0, width = 0, height = 0, maximized = 0;
  if (std::sscanf(text.UTF8Encode().c_str(), "%d %d %d %d %d", &x, &y, &width, &height, &maximized) != 5)
    return;
  if (width < 200 || height < 150)
    return;
  // Only a place that still lies on one of the screens' work areas: a
  // screen unplugged since must not leave the window out of reach.
  const QRect place(x, y, width, height);
  bool onScreen = false;
  for (QScreen* pScreen : QGuiApplication::screens()) {
    const QRect area = pScreen->availableGeometry();
    const QRect common = area.intersected(place);
    onScreen = onScreen || (common.width() >= 100 && common.height() >= 50);
  }
  if (!onScreen)
    return;
  setGeometry(place);
  if (maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------------------
// Document tabs

void CMainFrame::AddChildFrame(CPE_ChildFrame* pFrame) {
  if (!m_pTabArea || !pFrame)
    return;
  m_pTabArea->addSubWindow(pFrame);
  pFrame->showMaximized();
  m_pTabArea->setActiveSubWindow(pFrame);
  // While the frame is disabled (a progress window of Create PDF holds it)
  // no tab can become active: the new one does once the frame is enabled.
  m_pPendingActiveChild = m_pTabArea->activeSubWindow() == pFrame ? nullptr : pFrame;
  UpdateStartWindowVisibility();
  // Read mode or full screen as the preferences ask, once the window is up.
  QTimer::singleShot(0, this, [this] { ApplyOpenMode(); });
}

void CMainFrame::OnChildFrameDestroyed(CPE_ChildFrame* pFrame) {
  if (m_pActiveChild == pFrame)
    m_pActiveChild = nullptr;
  QTimer::singleShot(0, this, [this] {
    UpdateStartWindowVisibility();
    KeepTabsMaximized();
  });
  OnUpdateFrameTitle(TRUE);
}

void CMainFrame::KeepTabsMaximized() {
  if (m_bMaximizingTabs || !m_pTabArea)
    return;
  m_bMaximizingTabs = true;
  // Maximising a tab activates it: the active one is maximised last, so it
  // stays the active one.
  QMdiSubWindow* pActive = m_pTabArea->activeSubWindow();
  for (CPE_ChildFrame* pFrame : GetChildFrames()) {
    if (pFrame != pActive && !pFrame->isMaximized())
      pFrame->showMaximized();
  }
  auto* pActiveFrame = dynamic_cast<CPE_ChildFrame*>(pActive);
  if (pActiveFrame && pActiveFrame->isVisible() && !pActiveFrame->IsDestroying() && !pActive->isMaximized())
    pActive->showMaximized();
  if (pActiveFrame && !pActiveFrame->IsDestroying() && m_pTabArea->activeSubWindow() != pActive)
    m_pTabArea->setActiveSubWindow(pActive);
  m_bMaximizingTabs = false;
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* pWindow) {
  CPE_ChildFrame* pFrame = dynamic_cast<CPE_ChildFrame*>(pWindow);
  KeepTabsMaximized();
  if (pFrame == m_pActiveChild)
    return;
  if (m_pActiveChild)
    m_pActiveChild->OnMDIActivate(FALSE);
  m_pActiveChild = pFrame;
  if (pFrame)
    pFrame->OnMDIActivate(TRUE);
  if (pFrame && pFrame == m_pPendingActiveChild)
    m_pPendingActiveChild = nullptr;
  OnUpdateFrameTitle(TRUE);
}

void CMainFrame::ActivatePendingChild() {
  CPE_ChildFrame* pFrame = m_pPendingActiveChild;
  m_pPendingActiveChild = nullptr;
  if (pFrame && m_pTabArea && m_pTabArea->subWindowList().contains(pFrame))
    m_pTabArea->setActiveSubWindow(pFrame);
}

CPE_ChildFrame* CMainFrame::GetActiveChildFrame() const { return m_pActiveChild; }

HWND CMainFrame::GetActiveChildFrameWindow() { return m_pActiveChild ? m_pActiveChild->GetSafeHwnd() : nullptr; }

CPE_View* CMainFrame::GetActiveView() const {
  return m_pActiveChild ? m_pActiveChild->GetActivePane() : nullptr;
}

HWND CMainFrame::GetActiveViewHWnd() {
  CPE_View* pView = GetActiveView();
  return pView ? pView->GetSafeHwnd() : nullptr;
}

int CMainFrame::WaitForViewWorker() {
  CPE_View* pView = GetActiveView();
  return pView ? pView->WaitForBackgroundWorker() : 1;
}

std::vector<CPE_ChildFrame*> CMainFrame::GetChildFrames() const {
  std::vector<CPE_ChildFrame*> frames;
  if (!m_pTabArea)
    return frames;
  for (QMdiSubWindow* pWindow : m_pTabArea->subWindowList(QMdiArea::CreationOrder)) {
    auto* pFrame = dynamic_cast<CPE_ChildFrame*>(pWindow);
    if (pFrame && pFrame->CanShowOnMDITabs() && pFrame->isVisible() && !pFrame->IsDestroying())
      frames.push_back(pFrame);
  }
  return frames;
}

int CMainFrame::CountDocumentTabs() const { return static_cast<int>(GetChildFrames().size()); }

void CMainFrame::ActivateFrame(CPE_ChildFrame* pFrame) {
  if (!pFrame || !m_pTabArea)
    return;
  if (!pFrame->isVisible())
    pFrame->showMaximized();
  m_pTabArea->setActiveSubWindow(pFrame);
}

void CMainFrame::ActivateDocumentWindow(CPE_ChildFrame* pFrame, int bRedraw) {
  if (!pFrame)
    return;
  ActivateFrame(pFrame);
  if (CPE_View* pView = pFrame->GetActivePane())
    ApplyOpenParameters(pView);
  if (bRedraw)
    pFrame->repaint();
}

int CMainFrame::BringDocumentForward(CPE_Document* pDoc) {
  if (!pDoc || pDoc->GetFrames().empty())
    return 0;
  ActivateDocumentWindow(pDoc->GetFrames().front(), 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Opening files

int CMainFrame::OpenFileByExtension(const CFX_WideString& pathIn, CPE_Document** ppDoc,
                                    int bQuiet, int bActivate, int nOption, int bAddToRecent) {
  if (ppDoc)
    *ppDoc = nullptr;
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return 0;
  // A password handed over for this open is gone when it ends, whatever
  // road it took.
  struct PasswordEnd {
    CPE_AppImpl* pHost;
    ~PasswordEnd() { pHost->WipePendingOpenPassword(); }
  } passwordEnd{pHost};
  if (pHost->OpenByFileType(pathIn) == 1 || pHost->RaiseOpenFile(pathIn) == 1)
    return 1;
  if (pathIn.IsEmpty())
    return 0;
  CFX_WideString path = pathIn;
  const CFX_WideString ext = GetPathExtension(path);
  const CFX_WideString bare = ext.IsEmpty() ? ext : ext.Mid(1);
  CPE_Document* pDoc = nullptr;
  if (IsPdfExtension(path) || pHost->CanOpenByFileType(path) || IsPdfFile(path) ||
      ext.EqualNoCase(u".lnk") || bare.EqualNoCase(u"xdp")) {
    if (ext.EqualNoCase(u".lnk")) {
      const CFX_WideString target = ResolveShortcut(path);
      if (!target.IsEmpty())
        path = target;
    }
    CPE_MultiDocTemplate* pTemplate = m_pApp->GetPDFTemplate();
    if (!pTemplate)
      return 0;
    CPE_Document* pOpen = nullptr;
    if (pTemplate->MatchDocType(path, &pOpen) == CPE_MultiDocTemplate::yesAlreadyOpen) {
      BringDocumentForward(pOpen);
      if (ppDoc)
        *ppDoc = pOpen;
      return 2;
    }
    // Every file opened here gets its window; activate only decides
    // whether that window takes the keyboard focus (below), so that a
    // module's request without it opens no hidden document.
    CPE_OpenDocOptions options;
    options.path = path;
    options.bMakeVisible = TRUE;
    options.openValue = static_cast<PDE_Value>(nOption);
    options.bAddToRecent = bAddToRecent;
    pDoc = pTemplate->OpenDocumentFileEx(options);
  } else if (bare.EqualNoCase(u"xfdf") || IsFdfExtension(path)) {
    OpenFormDataFile(path, bare.EqualNoCase(u"xfdf"), &pDoc, bActivate, nOption, bAddToRecent);
  } else {
    if (!bQuiet) {
      CFX_WideString text = LoadLangString("Quillon", 5328);
      text += u"\"";
      text += path;
      text += u"\".";
      ShowBox(text, MB_ICONINFORMATION);
    }
    return 0;
  }
  if (!pDoc)
    return 0;
  if (ppDoc)
    *ppDoc = pDoc;
  if (CPE_View* pView = GetActiveView()) {
    pView->update();
    if (bActivate)
      pView->setFocus();
  }
  return 1;
}

CPE_Document* CMainFrame::OpenWithFormData(const CFX_WideString& dataPath,
                                           const CFX_WideString& pdfPath, BOOL bXfdf,
                                           int bActivate, int nOption, int bAddToRecent) {
  CPE_MultiDocTemplate* pTemplate = m_pApp->GetPDFTemplate();
  if (!pTemplate || pdfPath.IsEmpty())
    return nullptr;
  CPE_Document* pDoc = nullptr;
  if (pTemplate->MatchDocType(pdfPath, &pDoc) == CPE_MultiDocTemplate::yesAlreadyOpen) {
    BringDocumentForward(pDoc);
  } else {
    CPE_OpenDocOptions options;
    options.path = pdfPath;
    options.bMakeVisible = TRUE;  // activate is the focus only
    options.openValue = static_cast<PDE_Value>(nOption);
    options.bAddToRecent = bAddToRecent;
    pDoc = pTemplate->OpenDocumentFileEx(options);
  }
  if (!pDoc)
    return nullptr;
  pDoc->SetDataFilePath(dataPath);
  if (bXfdf)
    pDoc->ImportXfdfIntoViews();
  else
    pDoc->ImportFdfIntoViews();
  return pDoc;
}

int CMainFrame::OpenFormDataFile(const CFX_WideString& dataPath, BOOL bXfdf, CPE_Document** ppDoc,
                                 int bActivate, int nOption, int bAddToRecent) {
  // A data file that cannot be read (a folder, a device, no rights) is an
  // error of that file alone: said so, and nothing else is opened or asked.
  if (FileExists(dataPath) && !IsReadableFile(dataPath)) {
    ShowBox(dataPath + u"\n" + LoadLangString("Quillon", 61697), MB_ICONEXCLAMATION);
    return 0;
  }
  CFX_WideString target;
  if (bXfdf) {
    target = GetXfdfTargetPath(dataPath);
  } else if (std::unique_ptr<CFDF_Document> pFdf =
                 CFDF_Document::ParseFile(dataPath.UTF8Encode().c_str())) {
    target = PdfFileSpecToPath(pFdf->GetWin32Path());
  }
  CPE_Document* pDoc = nullptr;
  if (!target.IsEmpty()) {
    if (IsUrlPath(target)) {
      // A data file that names its document by address: ask before going
      // there, and open only web addresses in the browser.
      CFX_WideString url = target;
      url.Replace(u"\\", u"/");
      CFX_WideString question;
      question.Format(LoadLangString("Quillon", 5395).c_str(), url.c_str());
      if (ShowBox(question, MB_YESNO | MB_ICONEXCLAMATION, LoadLangString("Quillon", 5396)) ==
          IDYES)
        OpenWebAddress(url);
      return 0;
    }
    CFX_WideString pdfPath = ToLocalPath(target);
    if (!IsAbsolutePathName(pdfPath))
      pdfPath = ToLocalPath(GetPathFolder(dataPath)) + pdfPath;
    pDoc = OpenWithFormData(dataPath, pdfPath, bXfdf, bActivate, nOption, bAddToRecent);
  }
  if (!pDoc) {
    const CFX_WideString& named = target.IsEmpty() ? dataPath : target;
    std::vector<CFX_WideString> files;
    if (!ShowOpenFileDialog(this, GetPathFileTitle(ToLocalPath(named)) + u".pdf", FALSE, &files))
      return 0;
    m_wsLastFolder = GetPathFolder(files.front());
    pDoc = OpenWithFormData(dataPath, files.front(), bXfdf, bActivate, nOption, bAddToRecent);
  }
  if (ppDoc)
    *ppDoc = pDoc;
  return pDoc ? 1 : 0;
}

void CMainFrame::UpdateRecentFileList(int nMode, const CFX_WideString& path) {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  CFX_WideStringArray list;
  pHost->GetRecentFiles(list);
  bool found = false;
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i] == path) {
      found = true;
      if (nMode == 0)
        list.RemoveAt(i);
      break;
    }
  }
  if (!found)
    list.Add(path);
  pHost->RaiseRecentFileListChanged(&list);
}

void CMainFrame::AddToRecentFileList(const CFX_WideString& path) {
  if (m_pApp)
    m_pApp->AddToRecentFileList(path);
}

int CMainFrame::IsTabbedToolbarDisabled() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return 1;
  return pHost->GetRegistryManager()->GetInt(u"Windows\\Toolbars", u"TabbedToolbar", 0) == 0;
}

// ---------------------------------------------------------------------------
// Open-document states

const std::vector<OpenDocumentState>& CMainFrame::GetOpenDocumentStates() { return States(); }

const CFX_WideString& CMainFrame::GetActiveStatePath() { return ActiveStatePath(); }

void CMainFrame::SaveOpenDocumentStates() {
  const std::vector<CPE_ChildFrame*> frames = GetChildFrames();
  if (frames.empty())
    return;
  if (CPE_ChildFrame* pActive = GetActiveChildFrame()) {
    if (CPE_Document* pDoc = pActive->GetActiveDocument())
      ActiveStatePath() = pDoc->GetOwnPath();
  }
  std::vector<OpenDocumentState>& states = States();
  states.clear();
  for (size_t i = 0; i < frames.size(); ++i) {
    CPE_Document* pDoc = frames[i]->GetActiveDocument();
    CPE_DocumentImpl* pDocImpl = pDoc ? pDoc->GetDocumentImpl() : nullptr;
    if (!pDocImpl || pDocImpl->GetPageCount() < 1 || !pDocImpl->IsRestorable())
      continue;
    OpenDocumentState state;
    state.nTabNumber = static_cast<int>(i) + 1;
    state.wsPath = pDoc->GetOwnPath();
    if (CPE_View* pView = frames[i]->GetView(); pView && pView->HasPageView()) {
      state.nPage = pView->GetCurrentPage();
      pView->GetVisiblePagePoint(&state.fViewX, &state.fViewY);
      state.nLayout = pView->GetPageLayoutMode();
      state.bFacing = state.nLayout == 2 || state.nLayout == 3;
      state.fZoom = pView->GetZoom();
      state.nZoomMode = pView->GetZoomMode();
    }
    states.push_back(state);
  }
  m_bStatesSaved = 1;
}

void CMainFrame::RenameOpenDocumentState(const CFX_WideString& oldPath,
                                         const CFX_WideString& newPath) {
  for (OpenDocumentState& state : States()) {
    if (!state.wsPath.IsEmpty() && state.wsPath == oldPath) {
      state.wsPath = newPath;
      break;
    }
  }
  if (!ActiveStatePath().IsEmpty() && ActiveStatePath() == oldPath)
    ActiveStatePath() = newPath;
}

int CMainFrame::EnterFullScreen() {
  m_bFullScreen = 1;
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  menuBar()->setVisible(prefs.m_bFullScreenShowMenuBar != 0);
  if (m_pTabArea) {
    if (QTabBar* pTabs = m_pTabArea->findChild<QTabBar*>())
      pTabs->setVisible(prefs.m_bFullScreenDisplayTabBar != 0);
  }
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->RaiseEnterFullScreen();
  if (m_pToolsUIMgr && m_pToolsUIMgr->AnyToolbarVisible()) {
    m_pToolsUIMgr->RememberVisibleToolbars();
    m_pToolsUIMgr->ShowAllToolbars(0);
  }
  HideReBarForMode();
  // The document takes the screen from edge to edge: no status bar band.
  if (statusBar()->isVisible()) {
    statusBar()->hide();
    m_bStatusBarHiddenByFullScreen = 1;
  }
  // The task pane comes back when full screen ends.
  if (IPE_EditModePane* pPane = m_pEditModes ? m_pEditModes->GetPaneObject() : nullptr;
      pPane && pPane->HasWindow() && pPane->IsPaneVisible()) {
    pPane->ShowPane(0, 1, 0);
    m_bRestoreTaskPane = 1;
  }
  // Leaving full screen gives the window back as it was (maximised).
  m_PreFullScreenState = windowState() & ~Qt::WindowFullScreen;
  showFullScreen();
  if (prefs.m_bFullScreenShowExitBtn)
    ShowFullScreenBar();
  // The active document frame takes the full-screen display.
  if (m_pActiveChild)
    m_pActiveChild->ApplyDisplayState();
  return 1;
}

// ---------------------------------------------------------------------------
// Requests of other processes

bool CMainFrame::IsFrameEnabled() const {
  return isEnabled() && QApplication::activeModalWidget() == nullptr;
}

void CMainFrame::QueueOpenPath(const CFX_WideString& path) {
  if (path.IsEmpty())
    return;
  m_PendingFiles.push_back(path);
  if (!m_bTimer2Armed)
    SetTimer(kPendingRequestTimer, kPendingRequestDelayMs);
  m_bTimer2Armed = 1;
}

void CMainFrame::QueueCommandLine(const CPE_CommandLine& commandLine) {
  m_PendingCommandLines.push_back(std::make_unique<CPE_CommandLine>(commandLine));
  if (!m_bTimer2Armed)
    SetTimer(kPendingRequestTimer, kPendingRequestDelayMs);
  m_bTimer2Armed = 1;
}

void CMainFrame::OnPendingRequestTimer() {
  // A modal dialog keeps the requests waiting; the timer fires again.
  if (!IsFrameEnabled())
    return;
  KillTimer(kPendingRequestTimer);
  m_bTimer2Armed = 0;
  // Opening may show messages and run the event loop, which may queue new
  // requests: they wait for the next tick.
  std::vector<CFX_WideString> files;
  files.swap(m_PendingFiles);
  std::vector<std::unique_ptr<CPE_CommandLine>> commandLines;
  commandLines.swap(m_PendingCommandLines);
  for (const CFX_WideString& path : files) {
    CPE_Document* pDoc = nullptr;
    if (!OpenFileByExtension(path, &pDoc, 0, 1, 0, 1))
      ConvertToPdf(path);
  }
  for (auto& pCommandLine : commandLines)
    m_pApp->ExecuteCommandLine(*pCommandLine);
  if ((!m_PendingFiles.empty() || !m_PendingCommandLines.empty()) && !m_bTimer2Armed) {
    SetTimer(kPendingRequestTimer, kPendingRequestDelayMs);
    m_bTimer2Armed = 1;
  }
}

LRESULT CMainFrame::OnCopyData(const COPYDATASTRUCT* pData) {
  if (!pData || !pData->lpData || pData->cbData == 0)
    return 0;
  const char* bytes = static_cast<const char*>(pData->lpData);
  const std::string narrow(bytes, strnlen(bytes, pData->cbData));
  if (narrow.empty())
    return 0;
  // The services program: "folvane:handle:<decimal>" announces its window,
  // "folvane:addon:<name>" a downloaded add-on.
  const size_t colon = narrow.find(':');
  if (colon != std::string::npos && colon > 0 && narrow.compare(0, colon, "folvane") == 0) {
    const std::string rest = narrow.substr(colon + 1);
    const size_t second = rest.find(':');
    if (second != std::string::npos && second > 0 && rest.compare(0, second, "handle") == 0) {
      // The handle stays an opaque number: only decimal digits in range.
      const std::string value = rest.substr(second + 1);
      bool digits = !value.empty() && value.size() <= 10;
      unsigned long long number = 0;
      for (char c : value) {
        digits = digits && c >= '0' && c <= '9';
        if (digits)
          number = number * 10 + static_cast<unsigned>(c - '0');
      }
      if (digits && number <= kMaxServicesHandle)
        m_ServicesWnd = static_cast<PDE_Value>(number);
    } else if (second != std::string::npos && second > 0 && rest.compare(0, second, "addon") == 0) {
      // "folvane:addon:<name>": the add-on has been downloaded; the module
      // that asked for it hears so through its recorded callback.
      const std::string name = rest.substr(second + 1);
      if (CPE_AppImpl* pHost = GetHostApp(); pHost && !name.empty())
        pHost->RunAddonRequest(CFX_ByteString(name.c_str(), static_cast<FX_STRSIZE>(name.size())));
    }
    return 0;
  }

  CPE_AppImpl* pHost = GetHostApp();
  // The argument vector of a second start.
  if (platform::HasInstanceArgumentsTag(pData->lpData, pData->cbData)) {
    std::vector<CFX_WideString> args;
    if (!platform::ParseInstanceArguments(pData->lpData, pData->cbData, &args))
      return 0;  // malformed: nothing of it is used
    return OnSecondStartArguments(args);
  }

  const size_t units = pData->cbData / 2;
  const FX_WCHAR* wide = static_cast<const FX_WCHAR*>(pData->lpData);
  size_t length = 0;
  while (length < units && wide[length] != 0)
    ++length;
  CFX_WideString text(wide, static_cast<FX_STRSIZE>(length));

  if (StartsWithNoCase(text, u"TessalUpdaterData:")) {
    const bool bAllNamed = StartsWithNoCase(text, u"TessalUpdaterData:mts_lang");
    CFX_WideString names = text.Mid(18);
    for (FX_STRSIZE end = names.Find(u':'); end >= 0; end = names.Find(u':')) {
      const CFX_ByteString name = names.Left(end).UTF8Encode();
      names = names.Mid(end + 1);
      const std::function<void()>* pCallback = pHost ? pHost->GetUpdateHandler(name) : nullptr;
      if (!pCallback || !*pCallback)
        continue;
      if (bAllNamed || name == "Eastern Asian Language Support" || GetActiveView())
        (*pCallback)();
    }
    return 0;
  }

  // Any other text is not taken as a command line: cut at "|", a file name
  // holding "|" would become several arguments and switches. Second starts
  // of an earlier release sent that; they now raise no request here.
  WipeSecret(text);
  return 0;
}

LRESULT CMainFrame::OnSecondStartArguments(const std::vector<CFX_WideString>& args) {
  CPE_AppImpl* pHost = GetHostApp();
  CPE_CommandLine* pCommandLine = m_pApp->GetCommandLine();
  pCommandLine->Parse(args);
  if (pCommandLine->HasSwitch(u"pwd")) {
    CFX_WideString password;
    pCommandLine->GetSwitchValueOr(password, u"pwd", 0, CFX_WideString());
    if (pHost)
      pHost->SetPendingOpenPassword(password);
    WipeSecret(password);
    pCommandLine->WipeSwitchValues(u"pwd");
  }
  if (pCommandLine->HasSwitch(u"FromCreator")) {
    // The creator brought its own window forward: only take the foreground.
    raise();
    activateWindow();
  } else {
    if (isMinimized())
      showNormal();
    raise();
    activateWindow();
    show();
    update();
  }
  const int nFiles = pCommandLine->GetSwitchValueCount(u"file");
  if (nFiles > 0) {
    if (IsFrameEnabled()) {
      for (int i = 0; i < nFiles; ++i) {
        CFX_WideString path;
        pCommandLine->GetSwitchValueOr(path, u"file", i, CFX_WideString());
        if (!path.IsEmpty()) {
          QueueOpenPath(path);
          break;
        }
      }
      return 0;
    }
  } else if (pCommandLine->HasSwitch(u"p") || pCommandLine->HasSwitch(u"t")) {
    // Held back while a dialog is open: it has not printed yet (answer 0).
    if (!IsFrameEnabled()) {
      QueueCommandLine(*pCommandLine);
      return 0;
    }
    // The answer tells the second start whether it printed.
    const LRESULT printed = m_pApp->ExecuteCommandLine(*pCommandLine);
    if (pHost)
      pHost->RaiseCommandLineHandled();
    return printed;
  }
  if (pHost)
    pHost->RaiseCommandLineHandled();
  return 0;
}

void CMainFrame::LaunchServicesProgram() {
  const std::string folder = platform::GetProgramDir();
  if (folder.empty())
    return;
  const std::string program = folder + "/FolivaneCoreServices.exe";
  if (::access(program.c_str(), X_OK) != 0)
    return;
  CPE_AppImpl* pHost = GetHostApp();
  const int nLanguage = pHost ? (pHost->GetLanguageId() & 0xFFFF) : 0;
  char parameters[128];
  std::snprintf(parameters, sizeof(parameters), "PDFArgs=pptr=%lld&pid=%d&plang=%d",
                static_cast<long long>(reinterpret_cast<intptr_t>(GetSafeHwnd())),
                static_cast<int>(::getpid()), nLanguage);
  GetProgramStarter()({program, parameters});
}

// ---------------------------------------------------------------------------
// Prompts, tooltips and title

CFX_WideString CMainFrame::CommandTextFromUI(UINT nID) const {
  // A toolbar button's tooltip, else the first menu item's text.
  CFX_WideString text;
  if (m_pToolsUIMgr) {
    if (CReader_ToolbarButton* pButton = m_pToolsUIMgr->FindButtonByCommand(static_cast<int>(nID)))
      text = pButton->GetTooltip();
  }
  if (text.IsEmpty()) {
    CPE_AppImpl* pHost = GetHostApp();
    if (auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr)
      text = pUIMgr->GetMenuItemTextByCommand(static_cast<int>(nID));
  }
  return text;
}

BOOL CMainFrame::GetMessageString(UINT nID, CFX_WideString& text) {
  text.Empty();
  CPE_AppImpl* pHost = GetHostApp();
  if (CPE_AppImpl::MessageTextHook hook = pHost ? pHost->GetMessageTextHook() : nullptr)
    hook(nID, text);
  if (text.IsEmpty())
    text = LoadLangString("Quillon", nID);
  if (text.IsEmpty())
    text = CommandTextFromUI(nID);
  if (text.IsEmpty() && m_pToolsUIMgr) {
    // A toolbar's own command on the View menu.
    if (CPE_ToolBarImpl* pToolbar = m_pToolsUIMgr->FindToolbarByCommand(static_cast<int>(nID)))
      text = LoadLangString("Quillon", 5525) + u" " + CFX_WideString::FromUTF8(pToolbar->GetName().c_str());
  }
  const FX_STRSIZE lineFeed = text.Find(u'\n');
  if (lineFeed >= 0)
    text = text.Left(lineFeed);
  return !text.IsEmpty();
}

BOOL CMainFrame::GetToolTipText(UINT nID, CFX_WideString& tip) {
  tip.Empty();
  if (nID == 0)
    return FALSE;
  const CFX_WideString text = LoadLangString("Quillon", nID);
  if (!text.IsEmpty()) {
    const FX_STRSIZE lineFeed = text.Find(u'\n');
    if (lineFeed >= 0)
      tip = text.Mid(lineFeed + 1);
  } else {
    tip = CommandTextFromUI(nID);
  }
  return !tip.IsEmpty();
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  (void)bAddToTitle;
  if (!m_pTabArea)
    return;
  CPE_AppImpl* pHost = GetHostApp();
  CFX_WideString appTitle = pHost ? pHost->GetAppTitle() : CFX_WideString(u"Folivane");
  CFX_WideString title = appTitle;
  CPE_ChildFrame* pActive = GetActiveChildFrame();
  if (pActive && CountDocumentTabs() > 0) {
    CFX_WideString part = pActive->GetFrameText();
    CFX_WideString trimmed = appTitle;
    trimmed.Trim();
    title = trimmed.IsEmpty() ? part : part + u" - " + appTitle;
  }
  const QString qTitle = platform::ToQString(title);
  if (windowTitle() != qTitle)
    setWindowTitle(qTitle);
}

// ---------------------------------------------------------------------------
// Drops

LRESULT CMainFrame::OnDropMessage(UINT message, const platform::CFX_OleDropInfo* pInfo) {
  const QMimeData* pData = pInfo ? pInfo->m_pDataObject : nullptr;
  switch (message) {
    case platform::WM_OLE_DRAGENTER:
    case platform::WM_OLE_DRAGOVER:
      // Files or text can be dropped (copied) while the frame takes drops.
      // The enter answers as a move does: a refused enter ends the drag here.
      return m_bDropEnabled && isEnabled() && pData && (pData->hasUrls() || pData->hasText())
                 ? platform::DROPEFFECT_COPY
                 : platform::DROPEFFECT_NONE;
    case platform::WM_OLE_DROP:
      return OnDropData(pData) ? 1 : 0;
    case platform::WM_OLE_DROPEX:
      return -1;
    default:
      return 0;
  }
}

BOOL CMainFrame::OnDropData(const QMimeData* pData) {
  if (!pData || !m_bDropEnabled || !isEnabled())
    return FALSE;
  if (pData->hasUrls()) {
    std::vector<CFX_WideString> paths;
    for (const QUrl& url : pData->urls()) {
      if (url.isLocalFile())
        paths.push_back(platform::FromQString(url.toLocalFile()));
    }
    if (!paths.empty()) {
      OpenDroppedPaths(paths, TRUE);
      return TRUE;
    }
  }
  return pData->hasText() && OnDropText(platform::FromQString(pData->text().trimmed()));
}

void CMainFrame::OnDropFiles(const std::vector<CFX_WideString>& paths) {
  activateWindow();
  CPE_AppImpl* pHost = GetHostApp();
  // A handler that takes the whole drop takes every file of it.
  std::vector<CFX_WideString> drop = paths;
  if (!pHost || pHost->RaiseDropFiles(&drop))
    return;
  OpenDroppedPaths(paths, FALSE);
}

void CMainFrame::OpenDroppedPaths(const std::vector<CFX_WideString>& paths, BOOL bOfferData) {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  for (CFX_WideString path : paths) {
    if (bOfferData && pHost->NotifyDropData(&path))
      continue;
    if (path.Find(u".lnk") >= 0) {
      const CFX_WideString target = ResolveShortcut(path);
      if (!target.IsEmpty())
        path = target;
    }
    if (pHost->RaiseDropFile(path))
      continue;
    CPE_Document* pDoc = nullptr;
    if (!OpenFileByExtension(path, &pDoc, 1, 1, 0, 1))
      ConvertToPdf(path);
  }
}

int CMainFrame::ConvertToPdf(const CFX_WideString& path) {
  (void)path;
  return 1;
}

BOOL CMainFrame::OnDropText(const CFX_WideString& text) {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost || text.IsEmpty())
    return FALSE;
  if (pHost->OpenByFileType(text) == 1)
    return TRUE;
  if (IsPdfExtension(text) || IsFdfExtension(text) || pHost->CanOpenByFileType(text)) {
    CPE_MultiDocTemplate* pTemplate = m_pApp->GetPDFTemplate();
    CPE_Document* pOpen = nullptr;
    if (pTemplate && pTemplate->MatchDocType(text, &pOpen) == CPE_MultiDocTemplate::yesAlreadyOpen)
      BringDocumentForward(pOpen);
    else if (pTemplate)
      pTemplate->OpenDocumentFile(&text, TRUE);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Commands, messages and timers

BOOL CMainFrame::OnCommand(UINT nID) {
  // Module commands (menu items, toolbar buttons, caption bars) first.
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  if (pUIMgr && pUIMgr->OnFrameCommand(this, static_cast<int>(nID)))
    return TRUE;
  // The window's own commands (splitting), then the active document view,
  // as the framework routes commands.
  if (nID == CPE_ChildFrame::ID_WINDOW_SPLIT || nID == CPE_ChildFrame::ID_WINDOW_SPREADSHEET_SPLIT)
    return m_pActiveChild ? m_pActiveChild->OnCommand(nID) : FALSE;
  if (CPE_View* pView = m_pActiveChild ? m_pActiveChild->GetCommandPane(nID) : nullptr; pView && pView->OnCommand(nID))
    return TRUE;
  if (OnModeCommand(nID))
    return TRUE;
  if (OnFrameCommand(nID))
    return TRUE;
  switch (nID) {
    case CPE_FullScreenBar::kExitCommand:
      if (m_bFullScreen)
        LeaveFullScreen();
      else
        EnterFullScreen();
      return TRUE;
    case ID_FILE_OPEN:
    case ID_OPEN_FROM_START:
      OnFileOpen();
      return TRUE;
    case ID_OPEN_AND_EDIT:
      OnFileOpen();
      // The task pane's content-editing page, left shown when it already is.
      if (m_pEditModes && !(m_pEditModes->HasEditMode() && m_pEditModes->GetEditModeGroup() == "ContentEditing"))
        m_pEditModes->SwitchEditMode("ContentEditing");
      if (CPE_AppImpl* pHost = GetHostApp())
        pHost->SetCurrentToolByName("EditTextAndImages", 1);
      return TRUE;
    case ID_FILE_CLOSE:
      if (CPE_ChildFrame* pFrame = GetActiveChildFrame())
        pFrame->CloseFrame();
      return TRUE;
    case ID_APP_EXIT:
      close();
      return TRUE;
    case ID_VIEW_DOC_PROPERTIES:
      if (CPE_View* pView = GetActiveView())
        pView->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
      return TRUE;
    case ID_OCR_ADDON:
      OnOcrAddonCommand();
      return TRUE;
    case ID_EDIT_PREFERENCES:
      RunPreferencesDialog(GetHostApp(), this);
      return TRUE;
    case ID_LANGUAGE_ENGLISH:
      SetLanguageId(0);
      CPE_RestartDlg::AskRestart(this, GetSafeHwnd());
      return TRUE;
    default:
      if (OnOutsideCommand(nID))
        return TRUE;
      return m_pApp ? m_pApp->OnCommand(nID) : FALSE;
  }
}

void CMainFrame::OnFileOpen() {
  std::vector<CFX_WideString> files;
  if (!ShowOpenFileDialog(this, CFX_WideString(), TRUE, &files))
    return;
  m_wsLastFolder = GetPathFolder(files.front());
  for (const CFX_WideString& path : files) {
    CPE_Document* pDoc = nullptr;
    const int result = OpenFileByExtension(path, &pDoc, 1, 1, 0, 1);
    if (result)
      UpdateRecentFileList(result, path);
  }
}

void CMainFrame::OnStartupChecks(WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  // The first-run marker goes.
  if (CPE_AppImpl* pHost = GetHostApp()) {
    IReader_RegistryManager* pStore = pHost->GetRegistryManager();
    pStore->GetInt(u"SetUp", u"bFirst", 0);
    pStore->DeleteSection(u"SetUp");
  }
  // Asked to: a program that is not the desktop's PDF reader becomes it,
  // quietly (the Help menu's command is the one that reports).
  if (wParam && !IsDefaultPdfViewer(nullptr, nullptr))
    RegisterFileTypes();
}

void CMainFrame::OnRestart(WPARAM bReopenLastFiles) {
  CPE_App::SetRestartPending(1);
  SendMessage(WM_CLOSE, 0, 0);
  if (isVisible())
    return;  // the close was refused: nothing is restarted
  // The new process gets an argument vector: no shell reads the path.
  const std::string self = platform::GetProgramPath();
  const std::string program = platform::GetProgramDir() + self.substr(self.rfind('/'));
  std::vector<std::string> argv = {program, "/restart"};
  if (bReopenLastFiles)
    argv.push_back("/openlastfile");
  // The close let go of the single-instance server: the new process
  // becomes the running program.
  GetProgramStarter()(argv);
}

LRESULT CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam)) ? 0 : 1;
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_CLOSE:
      close();
      return 0;
    case kStartupChecksMessage:
      OnStartupChecks(wParam, lParam);
      return 0;
    case kRestartMessage:
      OnRestart(wParam);
      return 1;
    case platform::WM_OLE_DRAGENTER:
    case platform::WM_OLE_DRAGOVER:
    case platform::WM_OLE_DROP:
    case platform::WM_OLE_DROPEX:
    case platform::WM_OLE_DRAGLEAVE:
      return OnDropMessage(message, reinterpret_cast<const platform::CFX_OleDropInfo*>(wParam));
    case kActivateByPathMessage: {
      std::unique_ptr<CFX_WideString> pPath(reinterpret_cast<CFX_WideString*>(lParam));
      const CFX_WideString& current = CPE_Preferences::Get().m_wsActiveDocName;
      if ((pPath && !pPath->IsEmpty()) || current.IsEmpty()) {
        if (pPath && !pPath->IsEmpty())
          ActivateOrCloseDocumentByPath(*pPath, 1, 0);
      } else {
        ActivateOrCloseDocumentByPath(current, 1, 0);
      }
      return 1;
    }
    default: {
      const LRESULT result = OnOutsideMessage(message, wParam, lParam);
      if (result >= 0)
        return result;
      return OnFrameMessage(message, wParam, lParam);
    }
  }
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kPointerWatchTimer:
    case kPointerWatchTimer2:
      if (!frameGeometry().contains(QCursor::pos()))
        KillTimer(kPointerWatchTimer2);
      break;
    case kPendingRequestTimer:
      OnPendingRequestTimer();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Closing

int CMainFrame::CloseCheck() {
  CPE_AppImpl* pHost = GetHostApp();
  CPE_MultiDocTemplate* pTemplate = m_pApp ? m_pApp->GetPDFTemplate() : nullptr;
  if (!pHost || !pTemplate)
    return 1;
  for (CPE_Document* pDoc : std::vector<CPE_Document*>(pTemplate->GetDocuments())) {
    CPE_DocumentImpl* pDocImpl = pDoc->GetDocumentImpl();
    int bCancel = 0;
    if (pDocImpl && pHost->RaiseDocQueryClose(pDocImpl, &bCancel) && bCancel)
      return 0;
    // Nothing is lost on the way out: each modified document asks first.
    if (pDoc->PromptSaveOnClose(1) == IDCANCEL)
      return 0;
  }
  return 1;
}

BOOL CMainFrame::OnClose() {
  m_bClosing = 1;
  LeaveFullScreen();
  CPE_AppImpl* pHost = GetHostApp();
  if (CPE_App::IsRestartPending() || CPE_Preferences::Get().m_bLastSession) {
    SaveOpenDocumentStates();
    StoreLastSession();
    if (CPE_App::IsRestartPending())
      CPE_Preferences::Get().m_bReopenOnce = 1;  // the restarted program reopens them
  }
  if (m_pToolsUIMgr)
    m_pToolsUIMgr->SaveToolbarButtons();
  if (m_pAccelMgr)
    m_pAccelMgr->SaveUserAccelerators();
  // A refused close leaves the window as the user had it.
  if (!CloseCheck()) {
    m_bClosing = 0;
    return FALSE;
  }
  // The list as stored, with what other programs added, fitted to its size.
  if (m_pApp)
    m_pApp->UpdateRecentFiles(nullptr);
  // Read mode is not a layout to keep: the bars it hid are saved visible.
  if (m_bReadMode)
    ExitReadMode();
  if (m_pToolsUIMgr) {
    // The "Format" toolbar is never restored visible: editors show it.
    if (CPE_ToolBarImpl* pFormat = m_pToolsUIMgr->FindToolbarByName("Format"); pFormat && pFormat->IsVisible())
      pFormat->Show(0, 0);
    m_pToolsUIMgr->SaveToolbarLayout(this);
  }
  SaveToolReBarState();
  SaveWindowPlacement();
  if (auto* pMenuBar = dynamic_cast<CPE_MenuBar*>(menuBar()))
    pMenuBar->SaveState();
  // Only now that the close was agreed: the sections are written afresh by
  // the preference save that follows.
  if (pHost) {
    IReader_RegistryManager* pStore = pHost->GetRegistryManager();
    pStore->DeleteSection(u"Settings");
    pStore->DeleteSection(u"Windows\\ControlBars-Summary");
    CPE_Preferences::Get().SaveAll();
  }
  if (CPE_MultiDocTemplate* pTemplate = m_pApp ? m_pApp->GetPDFTemplate() : nullptr)
    pTemplate->CloseAllDocuments();
  // The closed documents put their views into the file history first.
  if (pHost)
    pHost->SaveFileHistory();
  if (m_pApp)
    m_pApp->OnMainFrameClosed();
  return TRUE;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  StopAutoScrolling();
  if (OnClose())
    event->accept();
  else
    event->ignore();
}

void CMainFrame::HideToolbarsForViewer() {
  // Hidden the way F8 hides them, so F8 brings them back and leaving read
  // mode does not.
  if (m_pToolsUIMgr && m_pToolsUIMgr->AnyToolbarVisible()) {
    m_pToolsUIMgr->RememberVisibleToolbars();
    m_pToolsUIMgr->ShowAllToolbars(platform::SW_HIDE);
    m_bToolbarsHidden = 1;
  }
}

int CMainFrame::HideMenuBar(int nReason) {
  if (!IsMenuBarVisible())
    return 0;
  menuBar()->hide();
  if (!m_bFullScreen)
    m_bMenuBarShown = 0;
  m_nMenuBarHiddenReason = nReason;
  return 1;
}

void CMainFrame::CenterWindow() {
  if (QScreen* pScreen = screen()) {
    QRect area = frameGeometry();
    area.moveCenter(pScreen->availableGeometry().center());
    move(area.topLeft());
  }
}
