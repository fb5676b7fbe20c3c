#include "app/shell/CPE_View.h"

#include "api/IPDE_OCRConverter.h"
#include "platform/paths/temp_files.h"

#include "app/shell/CPE_PreViewToolPane.h"

#include <QPointer>

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "api/CCmdUI.h"
#include "api/CReader_InterForm.h"
#include "api/CReader_Toolbar.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IPDE_InputMethod.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_CustomViewer.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AccelMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_AppState.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageLabel.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/CReader_Format.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/shell/CPDF_DlgGoToPage.h"
#include "app/dialogs/shell/CPDF_DlgZoomToPage.h"
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_AutoScroll.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_Splitter.h"
#include "app/shell/CPE_StartupWnd.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/shell/CPE_ViewScrollBar.h"
#include "app/shell/mail_composer.h"
#include "app/shell/page_commands.h"
#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_PanelWnd.h"
#include "platform/ui/window_handles.h"
#include "app/shell/CReader_PrintProviderEx.h"
#include "app/shell/view_history.h"
#include "app/shell/view_open_params.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/process/process_start.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

using namespace platform;

namespace {

constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_DELETE = 3250;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_EDIT_DESELECT_ALL = 3187;
constexpr UINT ID_VIEW_GUIDES = 3178;
constexpr UINT ID_VIEW_LINE_WEIGHTS = 3301;
constexpr UINT ID_EDIT_PASTE = 57637;

bool KeyDown(UINT vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Edit commands act on the document's selection through its handler: each is
// enabled from its test, and runs (after the test where the handler must agree
// first) only with a document.
struct EditCommand {
  UINT nID;
  int (CPE_DocumentImpl::*can)();
  void (CPE_DocumentImpl::*run)();
  bool checkFirst;
};
const EditCommand kEditCommands[] = {
    {ID_EDIT_COPY, &CPE_DocumentImpl::CanCopySelection, &CPE_DocumentImpl::CopySelection, false},
    {ID_EDIT_CUT, &CPE_DocumentImpl::CanCutSelection, &CPE_DocumentImpl::CutSelection, true},
    {ID_EDIT_PASTE, &CPE_DocumentImpl::CanPasteSelection, &CPE_DocumentImpl::PasteSelection, true},
    {ID_EDIT_DELETE, &CPE_DocumentImpl::CanDeleteSelection, &CPE_DocumentImpl::DeleteSelection, true},
    {ID_EDIT_SELECT_ALL, &CPE_DocumentImpl::CanSelectAll, &CPE_DocumentImpl::SelectAll, false},
    {ID_EDIT_DESELECT_ALL, &CPE_DocumentImpl::CanDeselectAll, &CPE_DocumentImpl::DeselectAll, false},
};

const EditCommand* FindEditCommand(UINT nID) {
  for (const EditCommand& command : kEditCommands) {
    if (command.nID == nID)
      return &command;
  }
  return nullptr;
}

}  // namespace

CPE_View::CPE_View(CPE_Document* pDoc, QWidget* pParent) : QWidget(pParent), m_pDocument(pDoc) {
  auto* pLayout = new QGridLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->setSpacing(0);
  // The bars the page view drives (shared by the panes of a split window).
  m_pVBar = new CPE_ViewScrollBar(Qt::Vertical, this);
  m_pHBar = new CPE_ViewScrollBar(Qt::Horizontal, this);
  m_pVBar->setRange(0, 0);
  m_pHBar->setRange(0, 0);
  pLayout->addWidget(m_pVBar, 0, 1);
  pLayout->addWidget(m_pHBar, 1, 0);
  connect(m_pVBar, &QScrollBar::valueChanged, this, [this](int value) { OnBarMoved(SB_VERT, value); });
  connect(m_pHBar, &QScrollBar::valueChanged, this, [this](int value) { OnBarMoved(SB_HORZ, value); });
  connect(m_pVBar, &QScrollBar::sliderReleased, this, [this] { OnBarMoved(SB_VERT, -1); });
  // The document pane with page number and zoom under the page view.
  m_pToolPane = new CPE_PreViewToolPane(this, this);
  pLayout->addWidget(m_pToolPane, 2, 0, 1, 2);
  // The page view takes all the room the bars leave, also while the bars
  // are hidden (the pane under it spans both columns).
  pLayout->setColumnStretch(0, 1);
  pLayout->setRowStretch(0, 1);
  setFocusPolicy(Qt::StrongFocus);
  if (m_pDocument)
    m_pDocument->AddView(this);
}

CPE_View::~CPE_View() {
  DestroyViews();
  if (m_pDocument)
    m_pDocument->RemoveView(this);
  ReleaseHandle();
}

IPDE_InputMethod* CPE_View::GetInputMethod() const {
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->GetInputMethod() : nullptr;
}

void CPE_View::DestroyViews() {
  // Before the document goes (closing calls this first): the worker stops
  // before its next page, and nothing reads its half-built tables afterwards.
  m_bDestroying = true;
  JoinPageLabelWorker();
  // The file's history keeps the frame's own view, not a further pane's.
  if (!m_bSplitPane)
    RememberViewInHistory(this);
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDoc && pDoc->GetActiveDocView() == m_pDocView.get())
    pDoc->SetActiveDocView(nullptr);
  CPE_AppImpl* pApp = GetHostApp();
  if (m_pDocView && pApp)
    pApp->RaiseDocViewDestroy(m_pDocView.get());
  // The show view takes the page view and the rulers with it; the page
  // objects leave the document view's list on the way. What that wakes
  // (pages leaving the view settle the signatures, which repaint the
  // views) finds this view without one rather than half destroyed.
  CPE_ShowView* pShowView = m_pShowView;
  m_pShowView = nullptr;
  delete pShowView;
  if (m_pDocView) {
    if (pDoc)
      pDoc->RemoveDocView(m_pDocView.get());
    m_pDocView.reset();
  }
}

CPDF_Document* CPE_View::GetPDFDocument() const { return m_pDocument ? m_pDocument->GetEngineDocument() : nullptr; }

CPE_Preview* CPE_View::GetPreview() const { return m_pShowView ? m_pShowView->GetPreview() : nullptr; }

CPE_ChildFrame* CPE_View::FindChildFrame() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (auto* pFrame = qobject_cast<CPE_ChildFrame*>(p))
      return pFrame;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Set-up

void CPE_View::OnInitialUpdate() {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  // Once per view: the first view's settings and open actions run once.
  if (!pDoc || m_bInitialUpdateDone)
    return;
  m_bInitialUpdateDone = 1;
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp)
    pApp->StoreActiveDocument(pDoc);
  if (!m_pDocView) {
    m_pDocView = std::make_unique<CPE_DocViewImpl>(GetSafeHwnd());
    pDoc->AddDocView(m_pDocView.get());
    pDoc->SetActiveDocView(m_pDocView.get());
  }
  if (!m_pShowView) {
    m_pShowView = new CPE_ShowView(this);
    static_cast<QGridLayout*>(layout())->addWidget(m_pShowView, 0, 0);
    m_pShowView->GetPreview()->SetScrollBarCtrls(m_pHBar, m_pVBar);
    m_pShowView->SetOwnerView(this);
    setFocusProxy(m_pShowView->GetPreview());
    m_pShowView->show();
    m_pToolPane->AttachPreview(m_pShowView->GetPreview());
  }
  SendMessage(kStartPageLabelsMessage);
  CPE_ChildFrame* pFrame = FindChildFrame();
  InitialiseView(pFrame);
  // A window opened while the program shows full screen or read mode takes
  // that display at once.
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (pFrame && pApp && pApp->IsFullScreen())
    pFrame->ApplyDisplayState();
  if (pFrame && pMain && pMain->IsReadMode()) {
    pFrame->GetNavPanelMgrImpl()->ShowPanels(0, 1);
    pFrame->SetDisplayState(2);
  }
  if (pMain && pMain->GetStartWindow())
    pMain->GetStartWindow()->hide();
  // The open parameter navpanes=0 folds the panels away.
  if (pFrame && !m_bPanelsShown)
    pFrame->GetNavPanelMgrImpl()->CollapsePanels();
}

void CPE_View::InitialiseView(CPE_ChildFrame* pFrame) {
  CPE_AppImpl* pApp = GetHostApp();
  if (pFrame)
    pFrame->RaiseFrameCreatedOnce();
  if (pApp && m_pDocView)
    pApp->RaiseDocViewCreated(m_pDocView.get());
  if (pFrame && pFrame->CanShowOnMDITabs())
    pFrame->CreateNavPanels(m_pDocument, 1);
  if (!m_pDocument || !m_pDocument->GetEngineDocument())
    return;
  if (m_bSplitPane) {
    // The splitter copies the state of the pane this one was split from;
    // the document's open action and scripts ran with the first view.
    GotoPage(m_nCurrentPage, nullptr);
    return;
  }
  // The file comes back where it was left when the history knows it.
  const int restored = RestoreViewFromHistory(this);
  if (!m_bSplitPane)
    m_pDocument->ApplyViewerPreferences(this, restored);
  PostMessage(kPageReadyMessage, restored);
  if (!restored)
    GotoPage(m_nCurrentPage, nullptr);
  ApplyOpenParameters(this);
}

void CPE_View::ShowDocument(bool bReload) {
  CPE_Preview* pPreview = GetPreview();
  if (!pPreview)
    return;
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  IPDE_ViewerContentProvider* pProvider = pDoc ? pDoc->GetRenderContentProvider() : nullptr;
  if (!pProvider) {
    pPreview->Detach();
  } else if (bReload || pPreview->GetProvider() != pProvider) {
    pPreview->Detach();
    pPreview->CreateViewer(pProvider);
    GotoPage(std::min(m_nCurrentPage, std::max(0, GetPageCount() - 1)), nullptr);
  }
}

void CPE_View::OnDocumentLoaded() {
  if (!m_pShowView)
    OnInitialUpdate();
  else
    ShowDocument(true);
}

void CPE_View::OnDocumentClosed() {
  DestroyViews();
  if (m_pDocument)
    m_pDocument->RemoveView(this);
  m_pDocument = nullptr;
}

// ---------------------------------------------------------------------------
// Pages and zoom

int CPE_View::GotoPage(int nPage, CPDF_Array* pDest) {
  const int index = nPage < 0 ? 0 : nPage;
  CPDF_Document* pDoc = GetPDFDocument();
  const int count = pDoc ? pDoc->GetPageCount() : 0;
  const int target = pDest && pDoc ? CPDF_Dest(pDest).GetPageIndex(pDoc) : index;
  if (target < 0 || target >= count || !m_pShowView)
    return target;
  m_pShowView->GoTo(index, pDest);
  CPE_DocumentImpl* pDocImpl = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  IReader_CustomViewer* pCustom = pDocImpl ? pDocImpl->GetCustomViewer() : nullptr;
  if (pCustom) {
    m_pShowView->hide();
    pCustom->GotoPage(pDocImpl, index);
    m_nCurrentPage = index;
    return index;
  }
  m_pShowView->show();
  m_nCurrentPage = pDest ? target : index;
  return m_nCurrentPage;
}

void CPE_View::SetZoom(int nZoomMode, double zoom) {
  if (m_pShowView)
    m_pShowView->SetZoom(nZoomMode, zoom);
}

void CPE_View::ZoomIn() {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->ZoomIn(0, 1);
}

void CPE_View::ZoomOut() {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->ZoomOut(0, 1);
}

int CPE_View::IsEmbeddedDocument() const {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  return pDoc && pDoc->IsEmbedded() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Page-label worker

namespace {
std::function<void()>& PageLabelStepHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void CPE_View::SetPageLabelStepHookForTesting(std::function<void()> hook) { PageLabelStepHook() = std::move(hook); }

int CPE_View::IsPageListComplete() {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  const int n = pDoc ? pDoc->GetPageCount() : 0;
  std::lock_guard<std::mutex> lock(m_PageLabelMutex);
  const int have = m_pPageLabelList ? static_cast<int>(m_pPageLabelList->size()) : 0;
  return have == n ? 1 : 0;
}

std::vector<CFX_WideString> CPE_View::GetPageLabelList() {
  if (!IsPageListComplete()) {
    // Waits for a running worker and publishes what it built at once rather
    // than when its end message comes.
    if (!m_bWorkerIdle) {
      JoinPageLabelWorker();
      PublishPageLabelResult();
    }
  }
  std::lock_guard<std::mutex> lock(m_PageLabelMutex);
  return m_pPageLabelList ? *m_pPageLabelList : std::vector<CFX_WideString>();
}

void CPE_View::StartPageLabelWorker() {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (!pDoc || m_bDestroying || !m_bWorkerIdle)
    return;
  const int n = pDoc->GetPageCount();
  {
    std::lock_guard<std::mutex> lock(m_PageLabelMutex);
    if (m_pPageLabelList && static_cast<int>(m_pPageLabelList->size()) == n)
      return;
  }
  // A finished worker whose 1061 is still queued is collected here.
  JoinPageLabelWorker();
  PublishPageLabelResult();
  // Everything the worker needs is read here, on this thread: it never sees
  // the document's label service, only the engine document under its lock.
  CPE_PageLabel* pLabels = pDoc->GetPageLabelService();
  const int bLabels = pLabels->WantsLabels() || pDoc->HasPageLabels();
  const int nVersion = pLabels->GetVersion();
  const int nGeneration = m_nLabelGeneration;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  m_bWorkerIdle = 0;
  m_PageLabelWorker = std::thread([this, pPDFDoc, n, bLabels, nVersion, nGeneration] {
    auto pResult = std::make_unique<PageLabelResult>();
    pResult->nPages = n;
    pResult->nVersion = nVersion;
    pResult->nGeneration = nGeneration;
    if (BuildPageLabelList(pPDFDoc, n, bLabels, pResult.get())) {
      std::lock_guard<std::mutex> lock(m_PageLabelMutex);
      m_pPendingLabels = std::move(pResult);
    }
    PostMessage(kPageLabelsDoneMessage);
  });
}

void CPE_View::JoinPageLabelWorker() {
  if (m_PageLabelWorker.joinable())
    m_PageLabelWorker.join();
  m_bWorkerIdle = 1;
}

void CPE_View::StopPageLabelWorker() {
  m_bStopWorker = true;
  JoinPageLabelWorker();
  m_bStopWorker = false;
  // Whatever was built describes the pages as they were.
  ++m_nLabelGeneration;
  std::lock_guard<std::mutex> lock(m_PageLabelMutex);
  m_pPendingLabels.reset();
  m_pPageLabelList.reset();
}

void CPE_View::StopBackgroundWork() { StopPageLabelWorker(); }

int CPE_View::WaitForBackgroundWorker() {
  if (m_bWorkerIdle)
    return 1;
  // Its end message finds the worker idle and leaves the result alone, so
  // the result is taken here.
  JoinPageLabelWorker();
  PublishPageLabelResult();
  UpdatePageNumberBox(m_nCurrentPage);
  return 0;
}

void CPE_View::RestartBackgroundWork() {
  if (!m_bDestroying)
    PostMessage(kStartPageLabelsMessage);
}

bool CPE_View::BuildPageLabelList(CPDF_Document* pPDFDoc, int nPages, int bLabels, PageLabelResult* pResult) {
  const auto stop = [this] {
    if (const std::function<void()>& hook = PageLabelStepHook())
      hook();
    return m_bDestroying.load() || m_bStopWorker.load();
  };
  if (!CPE_PageLabel::BuildTables(pPDFDoc, nPages, bLabels, stop, &pResult->tables))
    return false;
  const bool withLabels = pResult->tables.pEngineLabels != nullptr;
  pResult->list.reserve(static_cast<size_t>(nPages));
  // The page-number box's entries, as the document's page-label service
  // makes them; a range without a style or prefix labels its pages with
  // nothing (as documents put together from many files have): those show
  // their number.
  return CPE_PageLabel::AppendPageList(withLabels ? &pResult->tables.labels : nullptr,
                                       static_cast<size_t>(nPages), nPages,
                                       [this] { return m_bDestroying.load() || m_bStopWorker.load(); },
                                       &pResult->list);
}

void CPE_View::PublishPageLabelResult() {
  std::unique_ptr<PageLabelResult> pResult;
  {
    std::lock_guard<std::mutex> lock(m_PageLabelMutex);
    pResult = std::move(m_pPendingLabels);
  }
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (!pResult || !pDoc || m_bDestroying)
    return;
  if (pResult->nGeneration != m_nLabelGeneration || pResult->nPages != pDoc->GetPageCount())
    return;
  // The service keeps tables built on this thread meanwhile.
  pDoc->GetPageLabelService()->AdoptTables(std::move(pResult->tables), pResult->nVersion);
  auto pList = std::make_unique<std::vector<CFX_WideString>>(std::move(pResult->list));
  std::lock_guard<std::mutex> lock(m_PageLabelMutex);
  m_pPageLabelList = std::move(pList);
}

int CPE_View::GetPageLabelText(int nPage, CFX_WideString* pLabel) {
  // While the worker fills the label tables the boxes show the plain
  // number; its end message shows the label.
  CPE_DocumentImpl* pDoc = m_bWorkerIdle && m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (!pDoc)
    return 0;
  // The label caches are built when the document is first shown and
  // follow its page count.
  CPE_PageLabel* pLabels = pDoc->GetPageLabelService();
  if (pLabels->GetNumberCacheSize() == 0)
    pLabels->BuildCaches();
  else if (pLabels->GetNumberCacheSize() != pDoc->GetPageCount())
    pLabels->SyncCaches();
  if (!pDoc->HasPageLabels())
    return 0;
  CFX_WideString label;
  pDoc->GetPageLabel(label, nPage);
  // An empty label shows nothing: the boxes show the page's number instead.
  if (label.IsEmpty())
    return 0;
  if (pLabel)
    *pLabel = label;
  return 1;
}

void CPE_View::UpdatePageNumberBox(int nPage) {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (!pMain || pMain->GetActiveView() != this || !m_pDocument)
    return;
  IReader_UIMgr* pUIMgr = pApp->GetUIMgr();
  CReader_Toolbar* pBar = pUIMgr ? pUIMgr->GetToolbarByName("Basic", pMain->GetSafeHwnd(), 0) : nullptr;
  CReader_ToolbarButton* pButton = pBar ? pBar->FindButton("GoToPage") : nullptr;
  QWidget* pEdit = pButton ? pButton->GetControlWnd() : nullptr;
  if (!pEdit)
    return;
  CFX_WideString number = FormatPageNumber(GetPageCount(), nPage);
  CFX_WideString label;
  if (GetPageLabelText(nPage, &label))
    number = label + u" (" + number + u")";
  const QString text = platform::ToQString(number);
  if (auto* pLine = qobject_cast<QLineEdit*>(pEdit))
    pLine->setText(text);
  else if (auto* pCombo = qobject_cast<QComboBox*>(pEdit); pCombo && pCombo->lineEdit())
    pCombo->lineEdit()->setText(text);
  else if (auto* pInner = pEdit->findChild<QLineEdit*>())
    pInner->setText(text);
}

void CPE_View::OnGoToPageBox() {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  CReader_Toolbar* pBar = pUIMgr && pMain ? pUIMgr->GetToolbarByName("Basic", pMain->GetSafeHwnd(), 0) : nullptr;
  CReader_ToolbarButton* pButton = pBar ? pBar->FindButton("GoToPage") : nullptr;
  QWidget* pEdit = pButton ? pButton->GetControlWnd() : nullptr;
  QLineEdit* pLine = qobject_cast<QLineEdit*>(pEdit);
  if (!pLine && pEdit) {
    if (auto* pCombo = qobject_cast<QComboBox*>(pEdit))
      pLine = pCombo->lineEdit();
    else
      pLine = pEdit->findChild<QLineEdit*>();
  }
  if (!pLine)
    return;
  const QString typed = pLine->text().trimmed();
  const int page = ParsePageNumber(platform::FromQString(typed));
  if (page < 1 || page > GetPageCount()) {
    UpdatePageNumberBox(GetCurrentPage());
    if (!typed.isEmpty()) {
      const QString text =
          platform::ToQString(LoadLangString("Quillon", IDS_PAGE_NOT_FOUND)).replace(QStringLiteral("%s"), typed);
      pUIMgr->ShowMessageBox(platform::FromQString(text).c_str(), MB_ICONINFORMATION, nullptr, nullptr, 0,
                             pMain->GetSafeHwnd());
    }
    return;
  }
  GotoPage(page - 1, nullptr);
  UpdatePageNumberBox(page - 1);
}

int CPE_View::ParsePageNumber(const CFX_WideString& text) {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  // The worker never touches the label service, so this thread may build its
  // caches itself when a typed label arrives first.
  if (pDoc) {
    CPE_PageLabel* pLabels = pDoc->GetPageLabelService();
    if (pLabels->GetNumberCacheSize() == 0)
      pLabels->BuildCaches();
  }
  if (pDoc && pDoc->HasPageLabels()) {
    CFX_WideString wanted = text;
    const int paren = wanted.Find(u'(');
    if (paren > 1)
      wanted = wanted.Left(paren);
    wanted.TrimLeft();
    wanted.TrimRight();
    const int count = pDoc->GetPageCount();
    for (int i = 0; i < count; ++i) {
      CFX_WideString label;
      if (pDoc->GetPageLabel(label, i) == wanted)
        return i + 1;
    }
    // A page labelled with nothing is found by its number.
    const CFX_WideString digits = ValidateZoomText(wanted, 1);
    const int number = digits.IsEmpty() || digits.GetLength() > 9 ? 0 : platform::ToQString(digits).toInt();
    CFX_WideString label;
    if (number >= 1 && number <= count && pDoc->GetPageLabel(label, number - 1).IsEmpty())
      return number;
    return 0;
  }
  const CFX_WideString digits = ValidateZoomText(text, 1);
  if (digits.IsEmpty())
    return -1;
  return platform::ToQString(digits).toInt();
}

int CPE_View::ProcessShortcutKey(UINT nVirtKey) {
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  const bool alt = KeyDown(VK_MENU);
  UINT key = nVirtKey;
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
    key = '0' + (key - VK_NUMPAD0);
  else if (key == VK_CLEAR)
    key = '5';
  else if (key == VK_ADD)
    key = VK_OEM_PLUS;
  else if (key == VK_SUBTRACT)
    key = VK_OEM_MINUS;
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  // An embedded document has no frame of its own here: the commands go to
  // the main window in both cases.
  auto post = [pMain](UINT nID) {
    if (pMain)
      pMain->PostMessage(WM_COMMAND, nID);
  };
  const uint8_t flags = FVIRTKEY | (ctrl ? FCONTROL : 0) | (shift ? FSHIFT : 0) | (alt ? FALT : 0);
  CPE_AccelMgr* pAccel = pMain ? pMain->GetAccelMgr() : nullptr;
  const int nCmdId =
      pAccel ? pAccel->GetActiveTable().FindCommand(MakeAccelKeyCode(static_cast<uint16_t>(key), flags)) : 0;
  if (!nCmdId && !ctrl && (nVirtKey == VK_SUBTRACT || key == VK_OEM_MINUS)) {
    // Minus turns a running auto scroll round.
    CPE_Preview* pPreview = GetPreview();
    CPE_AutoScroll* pScroll = pPreview ? pPreview->GetAutoScroll() : nullptr;
    if (!pScroll || !pScroll->IsRunning())
      return 0;
    pPreview->ReverseAutoScroll();
    return 1;
  }
  if (nCmdId) {
    // The page and view navigation commands are the page window's to post;
    // any other command with Ctrl or Alt was the main frame's to translate.
    if (!pAccel->IsAcceleratorCommand(nCmdId) && (ctrl || alt))
      return 0;
    post(static_cast<UINT>(nCmdId));
    return 1;
  }
  if (key == VK_LEFT || key == VK_RIGHT) {
    if (ctrl || shift || alt)
      return 0;
    post(key == VK_LEFT ? CPE_Preview::ID_VIEW_PREVIOUS_PAGE : CPE_Preview::ID_VIEW_NEXT_PAGE);
    return 1;
  }
  if (key == VK_INSERT && ctrl) {
    PostMessage(WM_COMMAND, ID_EDIT_COPY);
    return 0;
  }
  if (key == VK_INSERT && shift) {
    PostMessage(WM_COMMAND, ID_EDIT_PASTE);
    return 0;
  }
  return 0;
}

void CPE_View::UpdateRulers(CPE_Preview* pPreview) {
  if (!m_pShowView || !pPreview || !m_pShowView->GetRulersShown())
    return;
  const FX_RECT rect = pPreview->GetPageDeviceRect(pPreview->GetCurrentPage());
  m_pShowView->SetRulerOrigins(rect.left, rect.top);
  if (IPDE_PDViewer* pViewer = pPreview->GetViewer())
    m_pShowView->SetRulerZoom(pViewer->GetZoom());
  m_pShowView->update();
  m_pShowView->ResetCrossHair();
}

// ---------------------------------------------------------------------------
// Go To Page, auto scrolling, saving and mail

void CPE_View::OnGoToPageDialog() {
  const int count = GetPageCount();
  if (count <= 0)
    return;
  const int current = GetCurrentPage();
  CPDF_DlgGoToPage dialog(current, count, nullptr, GetHostApp());
  dialog.SetActiveView(m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr, current,
                       [this](const CFX_WideString& label) { return ParsePageNumber(label); });
  if (dialog.DoModal() != IDOK)
    return;
  if (dialog.m_nPage >= 1 && dialog.m_nPage <= count)
    GotoPage(dialog.m_nPage - 1, nullptr);
}

void CPE_View::OnZoomToDialog() {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  if (!pViewer)
    return;
  CPDF_DlgZoomToPage dialog(pViewer->GetZoom(), nullptr, GetHostApp());
  if (dialog.DoModal() != IDOK)
    return;
  SetZoom(dialog.m_nZoomMode, dialog.m_fZoom);
  // Fit Visible fits the current page's content.
  if (dialog.m_nZoomMode == CPDF_DlgZoomToPage::kModeFitVisible)
    GotoPage(GetCurrentPage(), nullptr);
}

int CPE_View::ShowsPaneTools() const {
  if (IsFullScreen())
    return 0;
  CPE_Splitter* pSplitter = CPE_Splitter::Of(this);
  if (!pSplitter || (pSplitter->GetRowCount() == 1 && pSplitter->GetColumnCount() == 1))
    return 1;
  return pSplitter->GetActivePane() == this ? 1 : 0;
}

void CPE_View::UpdatePaneTools() {
  const bool shown = ShowsPaneTools() != 0;
  if (m_pToolPane && m_pToolPane->isHidden() == shown)
    m_pToolPane->setVisible(shown);
  if (CPE_Preview* pPreview = GetPreview(); pPreview && !shown)
    pPreview->ShowToolPane(0);
}

int CPE_View::IsSplitSynchronised() const { return CPE_Splitter::IsSynchronised(this); }

void CPE_View::OnAutoScrollCommand() {
  CPE_Preview* pPreview = GetPreview();
  if (!pPreview || IsSplitSynchronised())
    return;
  if (pPreview->GetAutoScroll() && pPreview->GetAutoScroll()->IsRunning())
    pPreview->StopAutoScroll();
  else
    pPreview->StartAutoScroll();
}

void CPE_View::OnSaveCommand() {
  if (!m_pDocument)
    return;
  // An embedded document is written back into its container.
  if (IsEmbeddedDocument()) {
    SendMessage(WM_COMMAND, ID_FILE_UPDATE);
    return;
  }
  if (m_nSaveNesting > 0)
    return;
  ++m_nSaveNesting;
  CPE_DocumentImpl* pDoc = m_pDocument->GetDocumentImpl();
  if (m_pDocument->NeedsNewName()) {
    m_pDocument->SaveAsWithTypes(1);
  } else if (pDoc && pDoc->GetStateValue2() == 4) {
    const CFX_WideString path = m_pDocument->ShowSaveAsDialog();
    if (!path.IsEmpty())
      m_pDocument->DoSave(path, 1, 0, 0, 0, 1, 1);
  } else {
    CFX_WideString path;
    m_pDocument->QueryPath(path, 1, 1);
    if (CPE_Document::IsReadOnlyOrUnnamed(path))
      m_pDocument->SaveToNewPath(1);
    else
      m_pDocument->OnFileSave();
  }
  --m_nSaveNesting;
}

void CPE_View::OnTestConvertCommand() {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  IPDE_OCRConverter* pConverter = pApp ? pApp->GetOCRConverter() : nullptr;
  if (!pConverter) {
    if (pUIMgr)
      pUIMgr->ShowMessageBox(u"OCR is NULL", MB_OK, nullptr, nullptr, 0, GetSafeHwnd());
    return;
  }
  IPDE_PEDocument* pDoc = pApp->GetActiveDocument();
  CFX_ArrayTemplate<int> pages;
  for (int i = 0; pDoc && i < pDoc->GetPageCount(); ++i)
    pages.Add(i);
  // A file of our own, never a fixed path another user could place.
  const std::string target = platform::CreateTempFile(std::string(), "convert-", ".docx");
  if (!target.empty() &&
      pConverter->Convert(7, CFX_WideString::FromUTF8(target.c_str()), pages, 1,
                          pConverter->GetLanguagesForUILanguage("en")))
    return;
  CFX_WideString failed = LoadLangString("Quillon", 19709);
  if (failed.IsEmpty())
    failed = u"Convert Failed!";
  if (pUIMgr)
    pUIMgr->ShowMessageBox(failed.c_str(), MB_OK, nullptr, nullptr, 0, GetSafeHwnd());
}

void CPE_View::OnEmailCommand() {
  if (!m_pDocument)
    return;
  CFX_WideString path;
  m_pDocument->QueryPath(path, 1, 1);
  CFX_WideString name;
  int madeCopy = 0;
  int saved = 0;
  // A modified document is written first (a private copy, or the file
  // itself after asking), so the mail carries what the user sees.
  m_pDocument->SaveCopyToTempFile(path, name, &madeCopy, &saved);
  ComposeMailWithAttachment(path);
}

// ---------------------------------------------------------------------------
// Full screen

int CPE_View::EnterFullScreen() {
  m_bFullScreen = 1;
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  const int result = pMain ? pMain->EnterFullScreen() : 0;
  if (result) {
    // The program-wide flag: the hand tool turns pages on clicks by it.
    CPE_AppState::Get().m_bFullScreen = 1;
    ApplyFullScreenLayout();
  }
  return result;
}

void CPE_View::ApplyFullScreenLayout() {
  m_bFullScreen = 1;
  if (m_bFullScreenLayout)
    return;
  // The child frame keeps only this pane and sets its panels for full
  // screen (there is no setting to keep the split panes).
  CPE_Preview* pPreview = GetPreview();
  // The first page change of the presentation starts from a white screen.
  if (pPreview) {
    pPreview->SetTransitionState(1);
    pPreview->ForgetViewState();
  }
  m_bFullScreenLayout = 1;
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  if (pViewer && CPE_Preferences::Get().m_nFullScreenDisplayMode == 1) {
    m_nSavedZoomMode = pViewer->GetZoomMode();
    m_SavedZoom = pViewer->GetZoom();
    m_nSavedLayout = pViewer->GetPageLayoutMode();
    m_bSavedFacing = m_nSavedLayout == 2 || m_nSavedLayout == 3 ? 1 : 0;
    pPreview->SetPageLayoutMode(0);
    SetZoom(3, 1.0);
  }
  if (pPreview) {
    pPreview->SetScrollBarsEnabled(0);
    pPreview->SyncScrollBars();
  }
  if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this))
    pSplitter->SetSharedBarState(3, 0);
  GotoPage(m_nCurrentPage, nullptr);
}

void CPE_View::LeaveFullScreenLayout() {
  m_bFullScreen = 0;
  CPE_Preview* pPreview = GetPreview();
  if (pPreview && m_bFullScreenLayout && CPE_Preferences::Get().m_nFullScreenDisplayMode == 1) {
    pPreview->SetPageLayoutMode(m_nSavedLayout);
    SetZoom(m_nSavedZoomMode, m_SavedZoom);
  }
  GotoPage(m_nCurrentPage, nullptr);
  if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this))
    pSplitter->SetSharedBarState(3, 1);
  if (pPreview) {
    pPreview->SetScrollBarsEnabled(1);
    pPreview->SyncScrollBars();
  }
  m_bFullScreenLayout = 0;
}

void CPE_View::LeaveFullScreen() {
  m_bFullScreen = 0;
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->SetTransitionState(3);
  CPE_AppImpl* pApp = GetHostApp();
  if (CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr)
    pMain->LeaveFullScreen();
  LeaveFullScreenLayout();
}

// ---------------------------------------------------------------------------
// Form data

int CPE_View::ImportFDFData() {
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pDocument || m_pDocument->GetDataFilePath().IsEmpty() || !pApp)
    return 0;
  IPDE_PEDocument* pActive = pApp->GetActiveDocument();
  CReader_InterForm* pForm = pActive ? pActive->GetFormHandler() : nullptr;
  if (!pForm)
    return 0;
  pForm->ImportFromFDFFile(m_pDocument->GetDataFilePath());
  pForm->ImportAnnotsFromFDFFile(m_pDocument->GetDataFilePath());
  return 1;
}

int CPE_View::ImportXFDFData() {
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pDocument || m_pDocument->GetDataFilePath().IsEmpty() || !pApp)
    return 0;
  IPDE_PEDocument* pActive = pApp->GetActiveDocument();
  CReader_InterForm* pForm = pActive ? pActive->GetFormHandler() : nullptr;
  if (!pForm)
    return 0;
  return pForm->ImportFromXFDFFile(m_pDocument->GetDataFilePath());
}

void CPE_View::OnFullScreenCommand() {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  const bool programFullScreen = pMain && pMain->IsFullScreen();
  if (!m_bFullScreenRequest) {
    if (programFullScreen)
      LeaveFullScreen();
    else
      EnterFullScreen();
    return;
  }
  m_bFullScreenRequest = 0;
  if (programFullScreen || !pApp)
    return;
  bool yes = true;
  if (CPE_Preferences::Get().m_bShowFullScreenPrompt) {
    CFX_WideString name;
    pApp->GetAppDisplayName(name);
    const QString text = platform::ToQString(LoadLangString("Quillon", IDS_FULL_SCREEN_QUESTION))
                             .replace(QStringLiteral("%s"), platform::ToQString(name));
    IReader_UIMgr* pUIMgr = pApp->GetUIMgr();
    const CFX_WideString wide = platform::FromQString(text);
    yes = pUIMgr && pUIMgr->ShowMessageBox(wide.c_str(), MB_YESNO | MB_ICONINFORMATION,
                                           LoadLangString("Quillon", IDS_FULL_SCREEN_CAPTION), nullptr, 0,
                                           pMain ? pMain->GetSafeHwnd() : nullptr) == IDYES;
  }
  if (yes)
    EnterFullScreen();
}

int CPE_View::OnReloadCommand() {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (!pApp || !pDoc)
    return 0;
  // Only a file written after it was opened is read again (the texts sort by time).
  const CFX_ByteString kept = pDoc->GetFileTime();
  const CFX_ByteString now = pDoc->FormatFileTime();
  if (!(kept < now))
    return 0;
  CFX_WideString path;
  m_pDocument->QueryPath(path, 1, 1);
  CFX_WideString name;
  pApp->GetAppDisplayName(name);
  const bool modified = pDoc->IsModified() != 0;
  QString text = platform::ToQString(
      LoadLangString("Quillon", modified ? IDS_RELOAD_MODIFIED_QUESTION : IDS_RELOAD_QUESTION));
  text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  const int first = text.indexOf(QStringLiteral("%s"));
  if (first >= 0)
    text.replace(first, 2, platform::ToQString(path));
  if (modified) {
    const int second = text.indexOf(QStringLiteral("%s"), first + static_cast<int>(path.GetLength()));
    if (second >= 0)
      text.replace(second, 2, platform::ToQString(name));
  }
  IReader_UIMgr* pUIMgr = pApp->GetUIMgr();
  CMainFrame* pMain = pApp->GetMainFrame();
  const CFX_WideString wide = platform::FromQString(text);
  if (!pUIMgr || pUIMgr->ShowMessageBox(wide.c_str(), MB_YESNO | MB_ICONQUESTION, nullptr, nullptr, 0,
                                        pMain ? pMain->GetSafeHwnd() : nullptr) != IDYES)
    return 0;
  // The user agreed to lose the changes: the document closes (without asking
  // to save) before it opens again, so the open does not find it still open.
  if (ReloadDocumentInPlace(this, path, 0))
    return 1;
  const CFX_WideString failed = CFX_WideString(u"The file could not be opened again:\n") + path;
  pUIMgr->ShowMessageBox(failed.c_str(), MB_OK | MB_ICONERROR, nullptr,
                         nullptr, 0, pMain ? pMain->GetSafeHwnd() : nullptr);
  return 0;
}

void CPE_View::OnContainerGone() {
  if (!m_pDocument)
    return;
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp)
    pApp->WriteLog(u"The container of \"" + m_pDocument->GetTitle() + u"\" went away; the document is closed.");
  // After the current message: the close takes this view with it.
  PostMessage(kCloseDocumentMessage);
}

// ---------------------------------------------------------------------------
// State for the records

int CPE_View::GetCurrentPage() const {
  CPE_Preview* pPreview = GetPreview();
  return pPreview && pPreview->GetViewer() ? pPreview->GetCurrentPage() : m_nCurrentPage;
}

void CPE_View::GetVisiblePagePoint(float* x, float* y) const {
  int page = 0;
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->GetTopLeftPagePoint(&page, x, y);
}

float CPE_View::GetZoom() const {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? static_cast<float>(pViewer->GetZoom()) : 1.0f;
}

int CPE_View::GetZoomMode() const {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? pViewer->GetZoomMode() : 1;
}

int CPE_View::GetPageLayoutMode() const {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? pViewer->GetPageLayoutMode() : 1;
}

int CPE_View::HasPageView() const {
  CPE_Preview* pPreview = GetPreview();
  return pPreview && pPreview->GetViewer() ? 1 : 0;
}

int CPE_View::GetPageCount() const {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? pViewer->GetPageCount() : 0;
}

QRect CPE_View::GetPageRect(int index) const {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  IPDE_ToRenderPage* pPage = pViewer ? pViewer->GetPage(index) : nullptr;
  if (!pPage)
    return QRect();
  FX_RECT rect;
  pPage->GetPageRect(rect, 1);
  return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// ---------------------------------------------------------------------------
// Commands and messages

BOOL CPE_View::OnCommand(UINT nID) {
  // Rotations and history steps: the panels follow a changed rotation.
  if (nID == CPE_Preview::ID_VIEW_ROTATE_RIGHT || nID == CPE_Preview::ID_VIEW_ROTATE_LEFT ||
      nID == CPE_Preview::ID_VIEW_PREVIOUS || nID == CPE_Preview::ID_VIEW_NEXT) {
    CPE_Preview* pPreview = GetPreview();
    IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
    const int before = pViewer ? pViewer->GetRotation() : 0;
    const BOOL handled = RunViewCommand(nID);
    if (pViewer && GetPreview() == pPreview && pPreview->GetViewer() == pViewer && pViewer->GetRotation() != before)
      NotifyPanelsRotation();
    return handled;
  }
  return RunViewCommand(nID);
}

void CPE_View::NotifyPanelsRotation() {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_ChildFrame* pFrame = FindChildFrame();
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  if (!pApp || !pFrame || !pViewer || !pPDFDoc)
    return;
  CPE_NavPanelMgr* pMgr = pFrame->GetNavPanelMgrImpl();
  for (int i = 0; i < pApp->CountPanelHandlers(); ++i) {
    IPDE_PanelHandler* pHandler = pApp->GetPanelHandlerAt(i);
    CPE_DockControlBar* pBar = pHandler ? pMgr->FindPanel(pHandler->GetName()) : nullptr;
    if (!pBar)
      continue;
    if (IPDE_PanelWnd* pWnd = pHandler->FindPanelWnd(pPDFDoc, platform::GetWidgetHandle(pBar)))
      pWnd->SetRotation(pViewer->GetRotation());
  }
}

BOOL CPE_View::RunViewCommand(UINT nID) {
  // Showing the panels, or one panel, from read mode leaves read mode; the
  // toggle records whether this view's panels are shown.
  if (CPE_ChildFrame* pFrame = FindChildFrame();
      pFrame && (nID == CPE_NavPanelMgr::kCmdTogglePanels ||
                 (nID >= CPE_NavPanelMgr::kFirstPanelCmd && nID <= CPE_NavPanelMgr::kLastPanelCmd))) {
    CPE_NavPanelMgr* pMgr = pFrame->GetNavPanelMgrImpl();
    CPE_AppImpl* pApp = GetHostApp();
    CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
    if (nID == CPE_NavPanelMgr::kCmdTogglePanels) {
      if (pMgr->IsSuppressed())
        return TRUE;
      int show = 0;
      if (pMgr->AreAllPanelsHidden()) {
        if (pMain && pMain->IsReadMode())
          pMain->ExitReadMode();
        show = 1;
      }
      m_bPanelsShown = show;
      pMgr->ShowAllPanels(show);
      return TRUE;
    }
    if (pMain && pMain->IsReadMode())
      pMain->ExitReadMode();
  }
  // The navigation panels' commands go to the frame's panel manager.
  if (CPE_ChildFrame* pFrame = FindChildFrame(); pFrame && pFrame->GetNavPanelMgrImpl()->OnCommand(nID))
    return TRUE;
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (IReader_CustomViewer* pCustom = pDoc ? pDoc->GetCustomViewer() : nullptr) {
    if (pCustom->OnCmdMsg(pDoc, nID, 0))
      return TRUE;
  }
  // Save, Save As and Save As a Copy.
  if ((nID == ID_FILE_SAVE || nID == ID_FILE_SAVE_AS || nID == 3271) && m_pDocument) {
    CPE_Document* pDocument = m_pDocument;
    if (nID == ID_FILE_SAVE)
      OnSaveCommand();
    else if (nID == ID_FILE_SAVE_AS)
      pDocument->OnFileSaveAs();
    else
      pDocument->OnFileSaveCopy();
    return TRUE;
  }
  switch (nID) {
    case 33358:
    case 33359:
    case 33360:
      return TRUE;
    case ID_VIEW_AUTO_SCROLL:
      OnAutoScrollCommand();
      return TRUE;
    case CMainFrame::ID_VIEW_READ_MODE: {
      // The main frame's read mode, on or off; not from full screen.
      CPE_AppImpl* pApp = GetHostApp();
      CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
      if (pMain && !pMain->IsFullScreen()) {
        if (pMain->IsReadMode())
          pMain->ExitReadMode();
        else
          pMain->EnterReadMode();
      }
      return TRUE;
    }
    case ID_GOTO_PAGE_DIALOG:
      OnGoToPageDialog();
      return TRUE;
    case ID_VIEW_ZOOM_TO:
      OnZoomToDialog();
      return TRUE;
    case ID_FILE_EMAIL:
      OnEmailCommand();
      return TRUE;
    case 33357:
      OnTestConvertCommand();
      return TRUE;
    case ID_CLOSE_WINDOW:
    case ID_FILE_CLOSE:
      // After the current message, as the window's own close; an embedded
      // document is closed by its container.
      if (nID == ID_FILE_CLOSE && IsEmbeddedDocument())
        return TRUE;
      if (CPE_ChildFrame* pFrame = FindChildFrame()) {
        QPointer<CPE_ChildFrame> frame(pFrame);
        QMetaObject::invokeMethod(
            pFrame,
            [frame] {
              if (frame)
                frame->CloseFrame();
            },
            Qt::QueuedConnection);
      }
      return TRUE;
    default:
      break;
  }
  if (nID == ID_FILE_PRINT) {
    OnFilePrint();
    return TRUE;
  }
  if (nID == ID_TOOL_HAND || nID == ID_TOOL_MARQUEE_ZOOM) {
    CPE_AppImpl* pApp = GetHostApp();
    if (IPDE_Tool* pTool = pApp ? pApp->GetToolByName(nID == ID_TOOL_HAND ? "Hand" : "Marquee Zoom") : nullptr)
      pApp->SetCurrentTool(pTool, 1, 0);
    return TRUE;
  }
  if (nID == ID_VIEW_FULL_SCREEN) {
    OnFullScreenCommand();
    return TRUE;
  }
  if (nID == ID_FILE_RELOAD) {
    OnReloadCommand();
    return TRUE;
  }
  if (nID == ID_GOTO_PAGE_BOX) {
    OnGoToPageBox();
    return TRUE;
  }
  if (nID == ID_VIEW_RULERS && m_pShowView) {
    m_pShowView->SetRulersShown(m_pShowView->GetRulersShown() ? 0 : 1);
    if (CPE_Preview* pPreview = GetPreview()) {
      UpdateRulers(pPreview);
      pPreview->update();
    }
    if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this))
      pSplitter->SyncRulersShown(this, m_pShowView->GetRulersShown());
    return TRUE;
  }
  if (nID == ID_VIEW_GUIDES && m_pShowView) {
    // The ruler menu's Show Guides toggles the same flag and repaints.
    return m_pShowView->OnCommand(CPE_ShowView::ID_RULER_SHOW_GUIDES);
  }
  if (nID == ID_VIEW_LINE_WEIGHTS) {
    CPE_Preview* pPreview = GetPreview();
    if (pPreview && pDoc && !pDoc->GetCustomViewer()) {
      pPreview->SetShowLineWeights(pPreview->GetShowLineWeights() ? 0 : 1);
      if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this))
        pSplitter->SyncShowLineWeights(pPreview, pPreview->GetShowLineWeights());
    }
    return TRUE;
  }
  if (const EditCommand* pEdit = FindEditCommand(nID)) {
    if (pDoc && (!pEdit->checkFirst || (pDoc->*pEdit->can)()))
      (pDoc->*pEdit->run)();
    return TRUE;
  }
  if (m_pShowView && m_pShowView->OnCommand(nID))
    return TRUE;
  if (RunPageCommand(this, nID))
    return TRUE;
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->OnCommand(nID) : FALSE;
}

int CPE_View::OnUpdateCommandUI(CCmdUI* pCmdUI) {
  if (!pCmdUI)
    return 0;
  if (CPE_ChildFrame* pFrame = FindChildFrame(); pFrame && pFrame->GetNavPanelMgrImpl()->OnUpdateCommandUI(pCmdUI))
    return 1;
  if (pCmdUI->m_nID == ID_TOOL_HAND || pCmdUI->m_nID == ID_TOOL_MARQUEE_ZOOM) {
    CPE_AppImpl* pApp = GetHostApp();
    IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
    CFX_ByteString name;
    if (pTool)
      pTool->GetName(name);
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(name == (pCmdUI->m_nID == ID_TOOL_HAND ? "Hand" : "Marquee Zoom"));
    return 1;
  }
  if (pCmdUI->m_nID == ID_VIEW_RULERS) {
    pCmdUI->Enable(m_pShowView != nullptr);
    pCmdUI->SetCheck(m_pShowView && m_pShowView->GetRulersShown());
    return 1;
  }
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  switch (pCmdUI->m_nID) {
    case ID_VIEW_AUTO_SCROLL: {
      CPE_Preview* pPreview = GetPreview();
      const bool sync = IsSplitSynchronised();
      pCmdUI->Enable(!sync && pPreview && pPreview->GetViewer());
      pCmdUI->SetCheck(!sync && pPreview && pPreview->GetAutoScroll() && pPreview->GetAutoScroll()->IsRunning());
      return 1;
    }
    case ID_GOTO_PAGE_DIALOG:
    case ID_GOTO_PAGE_BOX:
      // Nothing decides their state: the view handles them, so they are on.
      pCmdUI->Enable(TRUE);
      return 1;
    case ID_VIEW_ZOOM_TO:
      // A custom viewer keeps the state it set.
      if (!(pDoc && pDoc->GetCustomViewer()))
        pCmdUI->Enable(TRUE);
      return 1;
    case CMainFrame::ID_VIEW_READ_MODE: {
      CPE_AppImpl* pApp = GetHostApp();
      CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
      pCmdUI->Enable(pMain && !pMain->IsFullScreen());
      pCmdUI->SetCheck(pMain && pMain->IsReadMode() ? 1 : 0);
      return 1;
    }
    case ID_FILE_SAVE:
      pCmdUI->Enable(pDoc && !IsEmbeddedDocument() && pDoc->IsModified());
      return 1;
    case ID_FILE_SAVE_AS:
      pCmdUI->Enable(pDoc && pDoc->GetNamedObject("SaveAs") != nullptr);
      return 1;
    case ID_FILE_EMAIL:
      pCmdUI->Enable(pDoc && pDoc->GetNamedObject("Email") != nullptr);
      return 1;
    case ID_FILE_CLOSE:
      pCmdUI->Enable(!IsEmbeddedDocument());
      return 1;
    case ID_FILE_PRINT:
      // A document that forbids printing turns the command off.
      pCmdUI->Enable(m_pDocument && pDoc && m_pDocument->CanPrintDocument());
      return 1;
    case ID_VIEW_GUIDES:
      pCmdUI->Enable(m_pShowView != nullptr);
      pCmdUI->SetCheck(m_pShowView && m_pShowView->GetGuidesShown());
      return 1;
    case ID_VIEW_LINE_WEIGHTS: {
      CPE_Preview* pPreview = GetPreview();
      const bool on = pPreview && pDoc && !pDoc->GetCustomViewer();
      pCmdUI->Enable(on);
      pCmdUI->SetCheck(on && pPreview->GetShowLineWeights());
      return 1;
    }
    default:
      break;
  }
  if (const EditCommand* pEdit = FindEditCommand(pCmdUI->m_nID)) {
    pCmdUI->Enable(pDoc && (pDoc->*pEdit->can)());
    return 1;
  }
  if (UpdatePageCommand(this, pCmdUI))
    return 1;
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->OnUpdateCommand(pCmdUI) : 0;
}

void CPE_View::PostReload(const CFX_WideString& path) {
  m_PendingReloads.push_back(path);
  PostMessage(kReloadMessage, 0, 0);
}

LRESULT CPE_View::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The page view's input method sees every message first (input-language
  // changes reach the view).
  if (CPE_Preview* pPreview = GetPreview(); pPreview && pPreview->GetInputMethod() &&
                                            pPreview->GetInputMethod()->HandleMessage(message, wParam, lParam))
    return 1;
  if (message == WM_COMMAND && LOWORD(wParam) == 3185 && m_pDocument) {
    // Document Properties, at the current page.
    ShowDocumentPropertiesDialog(m_pDocument, GetCurrentPage(), window());
    return 0;
  }
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  switch (message) {
    case CPE_DocumentImpl::kFocusAnnotMessage:
      return pDoc ? pDoc->OnPostedFocusChange(reinterpret_cast<CReader_Annot*>(wParam)) : 0;
    case kPageReadyMessage:
      // Once per document; a view that took its place from the file's
      // history does not follow the open action's destination.
      if (!m_pDocument || m_pDocument->HaveOpenActionsRun())
        return 1;
      m_pDocument->SetOpenActionsRun();
      if (m_pDocument->GetDocumentKind() != 1) {
        m_pDocument->RunDocumentJavaScripts();
        m_pDocument->ExecuteOpenAction(wParam ? 1 : 0);
      }
      // Opened from a form data file (the document's own road, as from the
      // command line): the data fill the form.
      if (pDoc && pDoc->GetStateValue2() == 3)
        ImportFDFData();
      else if (pDoc && pDoc->GetStateValue2() == 5)
        ImportXFDFData();
      return 1;
    case kPageChangedMessage:
      m_nCurrentPage = static_cast<int>(wParam);
      UpdatePageNumberBox(m_nCurrentPage);
      if (CPE_Preview* pPreview = GetPreview(); pPreview && pPreview->isVisible())
        pPreview->ShowPageSizeReadout(m_nCurrentPage);
      return 1;
    case kCloseDocumentMessage:
      if (m_pDocument)
        m_pDocument->OnCloseDocument();
      return 0;
    case kReloadMessage: {
      if (m_PendingReloads.empty())
        return 0;
      const CFX_WideString path = m_PendingReloads.front();
      m_PendingReloads.pop_front();
      ReloadDocumentInPlace(this, path, static_cast<PDE_Value>(wParam));
      return 0;
    }
    case kMailRequestMessage:
      return 0;
    case kStartPageLabelsMessage:
      StartPageLabelWorker();
      return 1;
    case kPageLabelsDoneMessage:
      if (!m_bWorkerIdle) {
        JoinPageLabelWorker();
        PublishPageLabelResult();
        UpdatePageNumberBox(m_nCurrentPage);
      }
      // Pages changed while it ran: build again.
      if (!IsPageListComplete())
        StartPageLabelWorker();
      return 1;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam)) ? 0 : 1;
    default:
      return 0;
  }
}

void CPE_View::OnBarMoved(int nBar, int value) {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  QScrollBar* pBar = nBar == SB_VERT ? m_pVBar : m_pHBar;
  const int position = value < 0 ? pBar->value() : value;
  const int code = value < 0 ? SB_THUMBPOSITION : pBar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
  if (IReader_CustomViewer* pCustom = pDoc ? pDoc->GetCustomViewer() : nullptr) {
    if (nBar == SB_VERT)
      pCustom->OnVScroll(pDoc, static_cast<UINT>(code), static_cast<UINT>(position));
    else
      pCustom->OnHScroll(pDoc, static_cast<UINT>(code), static_cast<UINT>(position));
    return;
  }
  CPE_Preview* pPreview = GetPreview();
  if (!pPreview)
    return;
  if (nBar == SB_VERT)
    pPreview->OnVScroll(code, position);
  else
    pPreview->OnHScroll(code, position);
}

void CPE_View::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (IReader_CustomViewer* pCustom = pDoc ? pDoc->GetCustomViewer() : nullptr)
    pCustom->OnSize(pDoc, 0, 0, width(), height(), 1);
}

void CPE_View::wheelEvent(QWheelEvent* event) {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (IReader_CustomViewer* pCustom = pDoc ? pDoc->GetCustomViewer() : nullptr) {
    const QPoint at = event->position().toPoint();
    PDE_Point point;
    point.x = at.x();
    point.y = at.y();
    pCustom->OnMouseWheel(pDoc, 0, static_cast<short>(event->angleDelta().y()), point);
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}

void CPE_View::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (IReader_CustomViewer* pCustom = pDoc ? pDoc->GetCustomViewer() : nullptr)
    pCustom->OnSetFocus(pDoc, GetSafeHwnd());
  else if (m_pShowView)
    m_pShowView->setFocus();
}

// ---------------------------------------------------------------------------
// What the document and modules ask of the view window

HWND CPE_View::GetChildFrameHandle() {
  CPE_ChildFrame* pFrame = FindChildFrame();
  return pFrame ? pFrame->GetSafeHwnd() : nullptr;
}

int CPE_View::GetChildFrameState() {
  CPE_ChildFrame* pFrame = FindChildFrame();
  return pFrame ? pFrame->GetDisplayState() : 0;
}

CPDF_OCContext* CPE_View::GetViewerOCContext() {
  CPE_Preview* pPreview = GetPreview();
  if (!pPreview || !pPreview->GetViewer())
    return nullptr;
  if (CPDF_OCContext* pSet = pPreview->GetRenderContext().pOCContext)
    return pSet;
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  return pDoc ? pDoc->GetOCProperties() : nullptr;
}

void CPE_View::InvalidateViewer() {
  if (CPE_Preview* pPreview = GetPreview()) {
    pPreview->InvalidateViewer();
    pPreview->update();
  }
}

int CPE_View::IsViewerAutoScrolling() {
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->IsAutoScrolling() : 0;
}

PDE_Value CPE_View::GetPageDisplayValue(int nPage) {
  CPE_Preview* pPreview = GetPreview();
  CPE_ViewPage* pPage = pPreview ? pPreview->FindViewPage(nPage) : nullptr;
  IPDE_PageView* pPageView = pPage ? pPage->GetPageView() : nullptr;
  return reinterpret_cast<PDE_Value>(pPageView);
}

int CPE_View::IsFacingLayout() {
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->IsFacingLayout() : 0;
}

void CPE_View::SetPageLayoutMode(int nMode) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->SetPageLayoutMode(nMode);
}

void CPE_View::SetCoverPage(int bCover) {
  CPE_Preview* pPreview = GetPreview();
  if (IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr)
    pViewer->SetCoverPage(bCover);
}

void CPE_View::SetZoomMode(int nZoomMode) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->SetZoomModeOnly(nZoomMode);
}

void CPE_View::GetClientSize(int& w, int& h) {
  w = width();
  h = height();
}

void CPE_View::OnDisplayNameChanged() {
  // A view in an in-place frame has no child frame: the name is only kept.
  CPE_ChildFrame* pFrame = FindChildFrame();
  if (!pFrame)
    return;
  pFrame->OnUpdateFrameTitle(TRUE);
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (pMain && pFrame->isVisible())
    pMain->OnUpdateFrameTitle(TRUE);
}

void CPE_View::ShowShowView(int bShow) {
  if (!m_pShowView)
    return;
  m_pShowView->setVisible(bShow != 0);
  if (bShow) {
    if (CPE_Preview* pPreview = GetPreview())
      pPreview->UpdateScrollBars();
  }
}

HWND CPE_View::GetScrollBar(int bVertical) {
  (void)bVertical;
  // The bars are this window's children, not windows of their own.
  return nullptr;
}

HWND CPE_View::GetViewerWindowHandle() {
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->GetSafeHwnd() : nullptr;
}

IPDE_PageView* CPE_View::GetPageViewOf(int nPage) {
  CPE_Preview* pPreview = GetPreview();
  return pPreview ? pPreview->GetPageView(nPage) : nullptr;
}

IPDE_PageView* CPE_View::GetPageViewAtPoint(int x, int y) { return HitTestPageView(x, y, 1); }

IPDE_PageView* CPE_View::HitTestPageView(int x, int y, int nFlag) {
  CPE_Preview* pPreview = GetPreview();
  const int nPage = pPreview ? pPreview->PageIndexAtPoint(x, y, nFlag) : -1;
  return nPage >= 0 ? pPreview->GetPageView(nPage) : nullptr;
}

void CPE_View::SetViewZoomAt(int nZoomMode, double zoom, int x, int y) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->ApplyZoom(nZoomMode, zoom, x, y);
}

int CPE_View::GetViewReverseView() {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? pViewer->GetReverseView() : 0;
}

int CPE_View::GetViewRotation() {
  CPE_Preview* pPreview = GetPreview();
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? pViewer->GetRotation() : 0;
}

void CPE_View::GoPreviousView() {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->GoBack();
}

void CPE_View::GoNextView() {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->GoForward();
}

void CPE_View::ScrollViewBy(int dx, int dy, int& scrolledX, int& scrolledY) {
  scrolledX = scrolledY = 0;
  if (CPE_Preview* pPreview = GetPreview()) {
    const auto moved = pPreview->ScrollBy(dx, dy, 0);
    scrolledX = moved.first;
    scrolledY = moved.second;
  }
}

int CPE_View::ScrollViewByDrag(int x0, int y0, int x1, int y1) {
  CPE_Preview* pPreview = GetPreview();
  if (!pPreview || !pPreview->GetViewer())
    return 0;
  pPreview->ScrollPointToPoint(x0, y0, x1, y1);
  return 1;
}

void CPE_View::ZoomViewStep(int bIn) {
  if (CPE_Preview* pPreview = GetPreview()) {
    if (bIn)
      pPreview->ZoomIn(1, 0);
    else
      pPreview->ZoomOut(1, 0);
  }
}

void CPE_View::ScrollToPagePoint(int nPage, float x, float y) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->CentreOnPagePoint(nPage, x, y);
}

// ---------------------------------------------------------------------------
// Page operations of the document

void CPE_View::ReloadViewPages() {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->ReloadPages();
}

void CPE_View::InsertViewPages(int nFirst, int nCount) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->OnViewPagesInserted(nFirst, std::vector<std::unique_ptr<CPE_ViewPage>>(static_cast<size_t>(std::max(0, nCount))));
}

void CPE_View::RemoveViewPages(int nFirst, int nCount) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->OnViewPagesDeleted(nFirst, nCount, 1);
}

void CPE_View::MoveViewPages(int nInsertBefore, const std::vector<int>& pages) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->RemoveViewPages(nInsertBefore, pages);
}

void CPE_View::SwapViewPages(int nPage, int nOther) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->MovePageKeepView(nPage, nOther);
}

void CPE_View::UpdateViewPages(int nPage) {
  // The page's display object goes (its page object is about to be made
  // again) and the viewer draws the page afresh.
  if (CPE_Preview* pPreview = GetPreview()) {
    if (nPage >= 0 && nPage < pPreview->GetPageCount()) {
      pPreview->OnViewPagesDeleted(nPage, 1, 0);
      pPreview->OnViewPagesInserted(nPage, std::vector<std::unique_ptr<CPE_ViewPage>>(1));
    }
    pPreview->InvalidateViewer();
    pPreview->update();
  }
}

void CPE_View::UpdatePageDisplay() {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->UpdatePageDisplay();
}

void CPE_View::GoToPagePoint(int nPage, float x, float y) {
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->GoToPagePoint(nPage, x, y);
}

void CPE_View::GetPagePosition(int& nPage, float& x, float& y) {
  nPage = 0;
  x = y = 0;
  if (CPE_Preview* pPreview = GetPreview())
    pPreview->GetTopLeftPagePoint(&nPage, &x, &y);
}

IReader_PrintProvider* CPE_View::GetPrintProvider() {
  if (!m_pPrintProvider)
    m_pPrintProvider = std::make_unique<CReader_PrintProviderEx>(this);
  return m_pPrintProvider.get();
}

// ---------------------------------------------------------------------------
// Navigation panels of the frame (the document's page mode asks for them)

void CPE_View::ShowNavPanel(const CFX_ByteString& name) {
  if (CPE_ChildFrame* pFrame = FindChildFrame())
    pFrame->GetNavPanelMgrImpl()->ShowPanel(name.c_str(), 1);
}

void CPE_View::RestoreNavPanels() {
  if (CPE_ChildFrame* pFrame = FindChildFrame())
    pFrame->GetNavPanelMgrImpl()->ShowPanels(1, 1);
}
