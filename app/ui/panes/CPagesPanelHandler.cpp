/*
 * Runs the panel of page thumbnails. The handler keeps the panel windows in m_Windows, looked up
 * by document and parent; a window makes its view on the first Show, and the view wraps the
 * thumbnail list. A page activated there is opened in the document's active view, and LocatePage
 * carries the visible area the other way. Windows store the CPDF_Document and look up the
 * application's document for it when needed, so a lookup may give null and is checked. Init has to
 * run before windows are created, because they receive the application pointer from it.
 */
#include "app/ui/panes/CPagesPanelHandler.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "platform/ui/window_handles.h"

namespace {

// The page the document's active view shows, -1 when none.
int CurrentPageOf(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPageIndex() : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// View

CPDE_PagesPanelView::CPDE_PagesPanelView(CPDE_PagesPanelWnd* pOwner, QWidget* pParent)
    : QWidget(pParent), m_pOwner(pOwner) {
  setObjectName(QStringLiteral("PagesPanelView"));
  // paintEvent fills the whole view with white itself.
  setAutoFillBackground(false);
  // The thumbnails fill the whole view, after a resize as after a show: no
  // empty strip is left above them once the panel is resized.
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  m_pThumbView = new CPDE_ThumbView(this);
  m_pThumbView->SetPanelWnd(pOwner);
  pLayout->addWidget(m_pThumbView);
  // The document and its active view are looked up at each activation, not stored, so the jump
  // goes to the view that is active at that moment.
  connect(m_pThumbView, &CPDE_ThumbView::pageActivated, this, [this](int nPage) {
    IPDE_PEDocument* pDoc = m_pOwner ? m_pOwner->GetPEDocument() : nullptr;
    if (IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr)
      pView->GotoPage(nPage);
  });
  m_pThumbView->SetCurrentPageSource([this] { return CurrentPageOf(m_pOwner ? m_pOwner->GetPEDocument() : nullptr); });
}

void CPDE_PagesPanelView::Rebuild() {
  IPDE_PEDocument* pDoc = m_pOwner ? m_pOwner->GetPEDocument() : nullptr;
  // The first load binds the document; later ones only rebuild (the
  // selection stays, the cached thumbnails go).
  if (pDoc && m_pThumbView->GetDocument() == pDoc)
    m_pThumbView->Rebuild();
  else
    m_pThumbView->SetDocument(pDoc, m_pOwner ? m_pOwner->GetApp() : nullptr);
}

void CPDE_PagesPanelView::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

// ---------------------------------------------------------------------------
// Panel window

CPDE_PagesPanelWnd::CPDE_PagesPanelWnd(IPDE_App* pApp, CPagesPanelHandler* pProvider, CPDF_Document* pDoc,
                                       HWND hParent)
    : m_pApp(pApp), m_pProvider(pProvider), m_pDoc(pDoc), m_hParent(hParent) {}

// The window deletes its view itself, although the view also has the host widget as its parent. If
// the panel was never shown there is nothing to delete.
CPDE_PagesPanelWnd::~CPDE_PagesPanelWnd() { delete m_pView.data(); }

IPDE_PEDocument* CPDE_PagesPanelWnd::GetPEDocument() const {
  return m_pApp && m_pDoc ? m_pApp->GetDocumentByHandle(m_pDoc) : nullptr;
}

// Returns 1 only when this call made the view; 0 stands both for a view that exists already and
// for a missing host widget.
int CPDE_PagesPanelWnd::CreateView() {
  if (m_pView)
    return 0;
  QWidget* pParent = platform::GetHandleWidget(m_hParent);
  if (!pParent)
    return 0;
  m_pView = new CPDE_PagesPanelView(this, pParent);
  m_pView->Rebuild();
  return 1;
}

// Works only while this window's document is the active one. nPage is used only with a custom
// viewer; otherwise the page comes from the active view, whatever number was passed.
int CPDE_PagesPanelWnd::LocatePage(int nPage) {
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!m_pView || !pActive || pActive->GetPDFDocument() != m_pDoc)
    return 0;
  CPDE_ThumbView* pThumbs = m_pView->GetThumbView();
  // A custom viewer shows the page as a whole: the given page is marked
  // without a visible area.
  if (pActive->GetCustomViewer()) {
    pThumbs->ShowViewBox(nPage, CFX_FloatRect());
    return 1;
  }
  // Otherwise the part of its current page the active view shows.
  IPDE_DocView* pDocView = pActive->GetActiveDocView();
  IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return 0;
  CFX_FloatRect rect;
  pPageView->GetVisiblePageRect(rect);
  pThumbs->ShowViewBox(pPage->GetPageIndex(), rect);
  return 1;
}

void CPDE_PagesPanelWnd::Show() {
  // The first show makes the view, loads the thumbnails and marks the
  // current page once the panel is laid out; every show repaints at once
  // and scrolls to the current page.
  const int bCreated = CreateView();
  // The pointer is tested, not the result of CreateView, because 0 is also the normal answer from
  // the second show on.
  if (!m_pView)
    return;
  CPDE_ThumbView* pThumbs = m_pView->GetThumbView();
  if (bCreated) {
    m_pView->show();
    pThumbs->PostLocateCurrentPage(1);
  }
  m_pView->show();
  pThumbs->repaint();
  pThumbs->PostLocateCurrentPage(0);
}

void CPDE_PagesPanelWnd::SetRotation(int nQuarterTurns) {
  if (m_pView)
    m_pView->GetThumbView()->SetRotation(nQuarterTurns);
}

void CPDE_PagesPanelWnd::GetSelectedPages(CFX_ArrayTemplate<int>& pages) {
  // Emptied first, so a panel without a view reports no pages rather than the caller's old
  // content.
  pages.RemoveAll();
  if (m_pView)
    m_pView->GetThumbView()->GetSelectedPages(pages);
}

HWND CPDE_PagesPanelWnd::GetHwnd() { return m_pView ? platform::GetWidgetHandle(m_pView.data()) : nullptr; }

// Does nothing before the first show; CreateView loads the thumbnails then anyway.
void CPDE_PagesPanelWnd::Reload() {
  if (m_pView)
    m_pView->Rebuild();
}

// ---------------------------------------------------------------------------
// Selection and page-change handlers

CFX_ByteString& CPagesPanelSelHandler::GetType(CFX_ByteString& type) {
  type = "Pages";
  return type;
}

// A document must keep at least one page, so one with a single page always gives 0. From two pages
// on, either of the two permissions is enough.
int CPagesPanelSelHandler::CanDelete(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!m_pApp || !m_pApp->GetPageOrganizeMgr() || !pDoc || pDoc->GetPageCount() < 2)
    return 0;
  return pDoc->IsAllowed(8) || pDoc->IsAllowed(1024) ? 1 : 0;
}

int CPagesPanelSelHandler::HasSelection(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pDoc;
  (void)pSelection;
  return 1;
}

int CPagesPanelSelHandler::CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pDoc;
  (void)pSelection;
  return 1;
}

// Reloads only the panel window that is active for this document; a missing document, provider or
// window ends it quietly.
void CPagesPanel_POEventHandler::Rebuild(IPDE_PEDocument* pDoc) {
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  IPDE_PanelWnd* pWnd = pPDFDoc && m_pProvider ? m_pProvider->GetActivePanelWnd(pPDFDoc) : nullptr;
  if (pWnd)
    pWnd->Reload();
}

// ---------------------------------------------------------------------------
// Panel handler

CPagesPanelHandler::~CPagesPanelHandler() {
  // The application was given raw pointers to both handlers, so they are unregistered while they
  // still exist. The windows point back to this handler and are cleared before its members go.
  if (m_pApp) {
    if (m_pSelHandler)
      m_pApp->UnregisterSelectionHandler(m_pSelHandler.get());
    if (m_pEventHandler)
      m_pApp->UnregisterPOEventHandler(m_pEventHandler.get());
  }
  m_Windows.Clear();
}

// Both handlers are made even without an application, but are then not registered.
void CPagesPanelHandler::Init(IPDE_App* pApp) {
  m_pApp = pApp;
  m_pSelHandler = std::make_unique<CPagesPanelSelHandler>(pApp, this);
  m_pEventHandler = std::make_unique<CPagesPanel_POEventHandler>(pApp, this);
  if (pApp) {
    pApp->RegisterSelectionHandler(m_pSelHandler.get());
    pApp->RegisterPOEventHandler(m_pEventHandler.get());
  }
}

CFX_WideString CPagesPanelHandler::GetTitle() {
  CFX_WideString title;
  if (m_pApp)
    m_pApp->LoadLangString(title, "Quillon", 19905);
  // Used without an application as well as for an empty language string.
  return title.IsEmpty() ? CFX_WideString(u"Pages") : title;
}

IPDE_PanelWnd* CPagesPanelHandler::CreatePanelWnd(CPDF_Document* pDoc, HWND hParent) {
  m_pLastDoc = pDoc;
  // The view is made when the panel is first shown.
  return m_Windows.Add(std::make_unique<CPDE_PagesPanelWnd>(m_pApp, this, pDoc, hParent));
}

IPDE_PanelWnd* CPagesPanelHandler::FindPanelWnd(CPDF_Document* pDoc, HWND hParent) {
  return m_Windows.Find(pDoc, hParent);
}

void CPagesPanelHandler::DestroyPanelWnd(CPDF_Document* pDoc, HWND hParent) {
  m_Windows.Destroy(pDoc, hParent);
}

// The flag is set whatever the load returns, so a failed load is not tried again. Without an
// application it stays unset, and a call after Init still loads the image.
CFX_DIBitmap* CPagesPanelHandler::GetIcon() {
  if (!m_bIconLoaded && m_pApp) {
    m_pIcon = m_pApp->LoadCachedImage(nullptr, 545);
    m_bIconLoaded = 1;
  }
  return m_pIcon;
}

// The window made active here is the one GetActivePanelWnd returns, and so the one that is
// reloaded on page changes.
IPDE_PanelWnd* CPagesPanelHandler::SetActivePanelWnd(CPDF_Document* pDoc, HWND hParent) {
  return m_Windows.SetActive(pDoc, hParent);
}

IPDE_PanelWnd* CPagesPanelHandler::GetActivePanelWnd(CPDF_Document* pDoc) {
  return m_Windows.GetActive(pDoc);
}
