#include "app/ui/panes/CBmkPanelHandler.h"

#include <QPainter>
#include <QVBoxLayout>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "app/ui/panes/CPDE_BmkTreeCtrl.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/window_handles.h"

// ---------------------------------------------------------------------------
// View

CPDE_BmkPanelTreeView::CPDE_BmkPanelTreeView(CPDE_BmkPanelWnd* pOwner, QWidget* pParent)
    : QWidget(pParent), m_pOwner(pOwner) {
  setObjectName(QStringLiteral("BookmarkPanelView"));
  auto* pLayout = new QVBoxLayout(this);
  // One pixel left and top for the frame around the tree.
  pLayout->setContentsMargins(1, 1, 0, 0);
  m_pTree = new CPDE_BmkTreeCtrl(this);
  pLayout->addWidget(m_pTree);
  connect(m_pTree, &CPDE_BmkTreeCtrl::bookmarkActivated, this, &CPDE_BmkPanelTreeView::GoToBookmark);
  // A click in the tree that leaves a caret item ends any other kind of
  // selection in the active document.
  connect(m_pTree, &CPDE_BmkTreeCtrl::caretClicked, this, [this] {
    IPDE_App* pApp = m_pOwner ? m_pOwner->GetProvider()->GetApp() : nullptr;
    if (IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr)
      pActive->SetSelection("Bookmark", nullptr);
  });
}

void CPDE_BmkPanelTreeView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(m_pTree->geometry().adjusted(-1, -1, 0, 0));
}

void CPDE_BmkPanelTreeView::GoToBookmark(CPDF_Dictionary* pBookmark) {
  CPDF_Document* pDoc = m_pOwner ? m_pOwner->GetDocument() : nullptr;
  IPDE_App* pApp = m_pOwner ? m_pOwner->GetProvider()->GetApp() : nullptr;
  IPDE_PEDocument* pPEDoc = pApp && pDoc ? pApp->GetDocumentByHandle(pDoc) : nullptr;
  if (!pPEDoc || !pBookmark)
    return;
  IPDE_DocView* pDocView = pPEDoc->GetActiveDocView();
  if (!pDocView)
    return;
  CPDF_Bookmark bookmark(pBookmark);
  CPDF_Dest dest = bookmark.GetDest(pDoc);
  if (!dest.GetObject()) {
    if (CPDF_Action action = bookmark.GetAction())
      pDocView->ExecuteAction(action);
    return;
  }
  // A destination goes the way of a GoTo action, so the view keeps its
  // null parameters ("keep the current value") and records the move.
  auto* pGoTo = new CPDF_Dictionary;
  pGoTo->SetAtName("S", "GoTo");
  pGoTo->SetAt("D", dest.GetObject()->Clone());
  pDocView->ExecuteAction(CPDF_Action(pGoTo));
  pGoTo->Release();
}

// ---------------------------------------------------------------------------
// Panel window

CPDE_BmkPanelWnd::CPDE_BmkPanelWnd(CBmkPanelHandler* pProvider, CPDF_Document* pDoc, HWND hParent)
    : m_pProvider(pProvider), m_pDoc(pDoc), m_hParent(hParent) {}

CPDE_BmkPanelWnd::~CPDE_BmkPanelWnd() { delete m_pView.data(); }

void CPDE_BmkPanelWnd::CreateView() {
  if (m_pView)
    return;
  // A parent that is gone leaves the panel without a view window.
  QWidget* pParent = platform::GetHandleWidget(m_hParent);
  if (!pParent)
    return;
  m_pView = new CPDE_BmkPanelTreeView(this, pParent);
  // Made hidden: the panel shows it (and loads the tree) when it is shown.
  m_pView->hide();
}

int CPDE_BmkPanelWnd::LocatePage(int nPage) {
  (void)nPage;
  return 0;
}

void CPDE_BmkPanelWnd::Show() {
  CreateView();
  if (!m_pView)
    return;
  m_pView->show();
  // Every show reloads the whole tree.
  m_pView->GetTree()->LoadTree(m_pDoc);
  // The document's bookmark title search serves the tree's Find.
  IPDE_App* pApp = m_pProvider ? m_pProvider->GetApp() : nullptr;
  IPDE_PEDocument* pPEDoc = pApp && m_pDoc ? pApp->GetDocumentByHandle(m_pDoc) : nullptr;
  m_pView->GetTree()->SetTitleFinder(pPEDoc ? pPEDoc->GetBookmarkTitleFinder() : nullptr);
}

HWND CPDE_BmkPanelWnd::GetHwnd() { return m_pView ? platform::GetWidgetHandle(m_pView.data()) : nullptr; }

// ---------------------------------------------------------------------------
// Selection handler

CFX_ByteString& CBmkPanelSelHandler::GetType(CFX_ByteString& type) {
  type = "Bookmark";
  return type;
}

// ---------------------------------------------------------------------------
// Panel handler

CBmkPanelHandler::~CBmkPanelHandler() {
  m_Windows.Clear();
  if (m_pSelHandler && m_pApp)
    m_pApp->UnregisterSelectionHandler(m_pSelHandler.get());
}

void CBmkPanelHandler::Init(IPDE_App* pApp) {
  m_pApp = pApp;
  m_pSelHandler = std::make_unique<CBmkPanelSelHandler>(pApp, this);
  if (pApp)
    pApp->RegisterSelectionHandler(m_pSelHandler.get());
}

CFX_WideString CBmkPanelHandler::GetTitle() {
  CFX_WideString title;
  if (m_pApp)
    m_pApp->LoadLangString(title, "Quillon", 19904);
  return title.IsEmpty() ? CFX_WideString(u"Bookmark") : title;
}

IPDE_PanelWnd* CBmkPanelHandler::CreatePanelWnd(CPDF_Document* pDoc, HWND hParent) {
  // The view is made now; its tree is loaded each time the panel is shown.
  auto* pWnd = m_Windows.Add(std::make_unique<CPDE_BmkPanelWnd>(this, pDoc, hParent));
  pWnd->CreateView();
  return pWnd;
}

IPDE_PanelWnd* CBmkPanelHandler::FindPanelWnd(CPDF_Document* pDoc, HWND hParent) {
  return m_Windows.Find(pDoc, hParent);
}

void CBmkPanelHandler::DestroyPanelWnd(CPDF_Document* pDoc, HWND hParent) {
  m_Windows.Destroy(pDoc, hParent);
}

CFX_DIBitmap* CBmkPanelHandler::GetIcon() {
  if (!m_bIconLoaded && m_pApp) {
    m_pIcon = m_pApp->LoadCachedImage(nullptr, 231);
    m_bIconLoaded = 1;
  }
  return m_pIcon;
}

IPDE_PanelWnd* CBmkPanelHandler::SetActivePanelWnd(CPDF_Document* pDoc, HWND hParent) {
  return m_Windows.SetActive(pDoc, hParent);
}

IPDE_PanelWnd* CBmkPanelHandler::GetActivePanelWnd(CPDF_Document* pDoc) {
  return m_Windows.GetActive(pDoc);
}
