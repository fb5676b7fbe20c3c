/*
 * Shows a document's pages as scrollable thumbnails and turns mouse, keyboard, menu and drop input
 * into selection, navigation and page commands. A viewer object lays the pages out and draws them
 * through an owner drawer fed by a pool of render workers; finished thumbnails come back to the UI
 * thread by a queued call, which invalidates the viewer and repaints. The scroll bars hold the
 * position and the viewer follows them, so geometry is in viewport coordinates and changes with
 * each scroll. A timer polls the active document view for its page, visible part, rotation and
 * edits, and dragging the view box sends the change the other way. The selection lives here and
 * the document holds a pointer to it, so that pointer and the page locks must be given back before
 * the document is changed or the view goes away.
 */
#include "app/ui/panes/CPDE_ThumbView.h"

#include <QContextMenuEvent>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PanelWnd.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ViewerEventHandler.h"
#include "api/IReader_CustomViewer.h"
#include "api/IReader_PageOrganizeMgr.h"
#include "platform/ui/drop_forwarding.h"
#include "platform/ui/qt_string.h"
#include "api/IReader_PrintMgr.h"
#include "app/core/CPDE_ThumbRenderPool.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"

namespace {
// Permissions asked by the page commands.
constexpr DWORD kAllowPrint = 4;
constexpr int kBoxGrip = 12;     // view-box resize square and move border
constexpr int kMinBoxSize = 6;   // smallest view box while resizing
constexpr int kScrollStrip = 20; // auto-scroll strips at the top and bottom
constexpr int kSideStrip = 5;    // auto-scroll strips at the sides
constexpr int kRenderKey = 4;    // the thumbnails' render-activity key
}  // namespace

// The viewer's progress: frames are continued from a zero-delay timer.
class CPDE_ThumbView::EventHandler : public IPDE_ViewerEventHandler {
 public:
  explicit EventHandler(CPDE_ThumbView* pView) : m_pView(pView) {}
  void OnEraseBackground(CFX_DIBitmap* pBitmap) override {
    if (pBitmap)
      pBitmap->Clear(0xFFFFFFFF);
  }
  // While a frame renders, the document's render-activity key 4 is busy, so
  // that the thumbnails give way to the document's page views (smaller
  // keys).
  void OnRenderStart() override {
    // The flag set here is taken back in OnRenderFinished; a frame that starts and does not finish
    // leaves key 4 busy.
    if (m_pView->m_pDocument)
      m_pView->m_pDocument->SetPageFlag(kRenderKey, 1);
    m_pView->m_RenderTimer.start();
    // A running timer is not started again. Its 500 ms count from the first frame of a burst, so
    // continuous rendering cannot keep putting off PushViewState.
    if (!m_pView->m_ViewStateTimer.isActive())
      m_pView->m_ViewStateTimer.start();
  }
  void OnRenderFinished() override {
    if (m_pView->m_pDocument)
      m_pView->m_pDocument->SetPageFlag(kRenderKey, 0);
    m_pView->m_RenderTimer.stop();
  }
  // Told at every frame: the thumbnails the viewer draws now.
  void OnPageStateChanged(IPDE_ToRenderPage* pPage, int bInView) override {
    // The index is checked against the item list and not the viewer's page count, because the two
    // can differ: Rebuild reloads the viewer before it rebuilds the items, and ReleaseViewer
    // empties the items before it releases the viewer. A null page becomes -1 and is dropped by
    // the same test.
    const int index = pPage ? pPage->GetPageIndex() : -1;
    if (index >= 0 && index < m_pView->CountItems())
      m_pView->m_Items[static_cast<size_t>(index)]->SetShown(bInView);
  }

 private:
  // Not owned: the view owns this handler through m_pHandler.
  CPDE_ThumbView* m_pView;
};

// Building an item locks nothing. The document page is fetched and locked on the first SetShown
// with a true value, so creating the items for a long document does not load its pages.
CPP_ViewPage::CPP_ViewPage(CPDE_ThumbView* pOwner, int nPage, int bDynamicXFA)
    : m_pOwner(pOwner), m_nPage(nPage), m_bDynamicXFA(bDynamicXFA) {}

// Gives back a lock still held. It calls into the owner, so items must be destroyed while the
// owner still points to the document the page was locked in; SetDocument therefore releases the
// viewer before it changes m_pDocument.
CPP_ViewPage::~CPP_ViewPage() { SetShown(0); }

// Keeps at most one lock per item, however often the viewer reports the same state. Being told 1,
// 1, 0 locks once and unlocks once. When the document has no page object to lock, m_pLocked stays
// null, so the next frame that shows the item tries again.
void CPP_ViewPage::SetShown(int bShown) {
  m_bShown = bShown ? 1 : 0;
  if (m_bShown && !m_pLocked) {
    m_pLocked = m_pOwner->LockDocumentPage(m_nPage);
  } else if (!m_bShown && m_pLocked) {
    m_pOwner->UnlockDocumentPage(m_pLocked);
    m_pLocked = nullptr;
  }
}

// Sets up widget properties and timers only; there is no viewer until SetDocument or
// SetContentProvider supplies a provider, so the other methods must cope with a null m_pViewer.
CPDE_ThumbView::CPDE_ThumbView(QWidget* pParent) : QAbstractScrollArea(pParent) {
  setObjectName("ThumbView");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  m_pHandler = std::make_unique<EventHandler>(this);
  // A cell height of 14 pixels is an em of 12 for Arial and its stand-ins.
  m_CaptionFont = QFont(QStringLiteral("Arial"));
  m_CaptionFont.setPixelSize(12);
  m_CaptionFont.setWeight(QFont::Normal);
  m_CaptionFont.setStyleHint(QFont::SansSerif);
  setFont(m_CaptionFont);
  m_FollowTimer.setInterval(250);
  connect(&m_FollowTimer, &QTimer::timeout, this, &CPDE_ThumbView::FollowCurrentPage);
  // A zero interval fires whenever the event loop has nothing else to handle, so render slices
  // give way to input.
  m_RenderTimer.setInterval(0);
  connect(&m_RenderTimer, &QTimer::timeout, this, &CPDE_ThumbView::ContinueRender);
  m_ViewStateTimer.setSingleShot(true);
  m_ViewStateTimer.setInterval(500);
  connect(&m_ViewStateTimer, &QTimer::timeout, this, [this] {
    if (m_pViewer)
      m_pViewer->PushViewState();
  });
  // AutoScrollAt moves 10 pixels a tick vertically, so 15 ms gives at most about 660 pixels a
  // second.
  m_BandScrollTimer.setInterval(15);
  connect(&m_BandScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(true); });
  m_DropScrollTimer.setInterval(15);
  connect(&m_DropScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(false); });
}

// The teardown is done in the body while all members still exist: the items call back into this
// object to unlock their pages. The document must lose its pointer to m_Selection here, because
// that array dies with the view.
CPDE_ThumbView::~CPDE_ThumbView() {
  UnregisterFromView();
  if (m_pDocument)
    m_pDocument->SetThumbnailSelection(nullptr);
  ReleaseViewer();
}

void CPDE_ThumbView::RegisterOnActiveView() {
  IPDE_DocView* pDocView = ActiveDocView();
  if (!pDocView)
    return;
  // The tag holds the address of the IReader_ThumbnailView base, not of the widget. With several
  // bases the two addresses can differ, so whoever sets, compares or reads the tag must go through
  // the same cast, as UnregisterFromView does.
  pDocView->SetTag(reinterpret_cast<PDE_Value>(static_cast<IReader_ThumbnailView*>(this)));
  m_pTaggedView = pDocView;
}

void CPDE_ThumbView::UnregisterFromView() {
  // Only a view the document still has, and only while it keeps this view.
  if (m_pTaggedView && m_pDocument && m_pDocument->HasDocView(m_pTaggedView) &&
      m_pTaggedView->GetTag() == reinterpret_cast<PDE_Value>(static_cast<IReader_ThumbnailView*>(this)))
    m_pTaggedView->SetTag(0);
  m_pTaggedView = nullptr;
}

// ---------------------------------------------------------------------------
// Document, viewer and workers

void CPDE_ThumbView::SetDocument(IPDE_PEDocument* pDocument, IPDE_App* pApp) {
  // Must come before m_pDocument changes: it asks the old document whether the tagged view still
  // exists before touching that view.
  UnregisterFromView();
  // The pages locked in the old document are unlocked there.
  ReleaseViewer();
  // With the same document given again there is nothing to detach; the pointer is set again below.
  if (m_pDocument && m_pDocument != pDocument)
    m_pDocument->SetThumbnailSelection(nullptr);
  m_pDocument = pDocument;
  m_pApp = pApp;
  m_Selection.RemoveAll();
  m_nFocus = -1;
  if (m_pDocument)
    m_pDocument->SetThumbnailSelection(&m_Selection);
  IPDE_DocView* pDocView = ActiveDocView();
  RegisterOnActiveView();
  // Brings any value into 0..3, negative ones included: -1 gives (-1 + 4) % 4 = 3 and 6 gives 2.
  // It is set before SetContentProvider because CreateViewer hands m_nRotation to the viewer and
  // the drawer.
  m_nRotation = pDocView ? ((pDocView->GetRotation() % 4) + 4) % 4 : 0;
  SetContentProvider(m_pDocument ? m_pDocument->GetRenderContentProvider() : nullptr);
  if (m_pDocument)
    m_FollowTimer.start();
}

void CPDE_ThumbView::SetContentProvider(IPDE_ViewerContentProvider* pProvider) {
  // Drops the old viewer, since CreateViewer keeps an existing one and would go on showing the old
  // provider. When called from SetDocument this is a second release and finds nothing to do.
  ReleaseViewer();
  m_pProvider = pProvider;
  m_nCurrentPage = -1;
  m_bHasViewBox = false;
  m_ViewBox = QRect();
  Load();
  if (m_pViewer)
    m_pViewer->GoToPageEx(0, 0);
  UpdateBars();
  viewport()->update();
}

void CPDE_ThumbView::CreateViewer() {
  // Safe to call again: Load and Rebuild both do, and an existing viewer is kept. Without a
  // provider there is nothing to show and m_pViewer stays null.
  if (m_pViewer || !m_pProvider)
    return;
  // The pool, the drawer and the provider are built in this order because each is given a raw
  // pointer to the one before it. ReleaseViewer takes them down in reverse.
  m_pPool = std::make_unique<CPDE_ThumbRenderPool>(m_pProvider->GetPDFDocument());
  m_pDrawer = std::make_unique<CPDE_ThumbOwnerDrawer>(m_pPool.get());
  m_pThumbProvider = std::make_unique<CPDE_ThumbContentProvider>(m_pProvider, m_pDrawer.get());
  // Workers only tell the UI thread; the cache is filled there.
  m_pPool->SetReadyCallback([this] {
    // Many finished thumbnails share one queued call: the first worker to turn the flag from false
    // to true posts it, and the others see true and post nothing. OnThumbnailsReady lowers the
    // flag again.
    if (!m_bReadyPosted.exchange(true))
      QMetaObject::invokeMethod(this, [this] { OnThumbnailsReady(); }, Qt::QueuedConnection);
  });
  CPDF_Document* pDoc = m_pProvider->GetPDFDocument();
  // The starting point for CheckEdits, which redraws when the document's count differs from this
  // one.
  m_nEditCount = pDoc ? pDoc->GetEditCount() : 0;
  m_pPool->SetPageHold([this](int nPage, bool bHold) { HoldWorkerPage(nPage, bHold); });
  m_pViewer = CreatePDViewer(m_pThumbProvider.get(), 1, 0, 0);
  if (!m_pViewer)
    return;
  m_pViewer->SetEventHandler(m_pHandler.get());
  // The layers as the active document view shows them (the document's
  // default configuration without one), for the viewer and the workers.
  if (pDoc) {
    // The viewer and the workers get a context owned by this object, with the document view's
    // layer states merged in. The pointers handed out below therefore do not depend on how long
    // the document view lives, only on ReleaseViewer's order.
    m_pOCContext = std::make_unique<CPDF_OCContext>(pDoc, CPDF_OCContext::View);
    IPDE_DocView* pDocView = ActiveDocView();
    if (CPDF_OCContext* pViewContext = pDocView ? pDocView->GetOCContext() : nullptr)
      m_pOCContext->MergeContext(pViewContext);
    if (CPDF_RenderOptions* pOptions = m_pViewer->GetRenderOptions())
      pOptions->m_pOCContext = m_pOCContext.get();
    m_pPool->SetOCContext(m_pOCContext.get());
  }
  m_pViewer->SetRotation(m_nRotation);
  m_pDrawer->SetRotation(m_nRotation);
}

const CPP_ViewPage* CPDE_ThumbView::GetItem(int nPage) const {
  return nPage >= 0 && nPage < CountItems() ? m_Items[static_cast<size_t>(nPage)].get() : nullptr;
}

void CPDE_ThumbView::DeleteItems() { m_Items.clear(); }

// Makes one item per page. Deleting the old items drops their locks, and the new ones take locks
// only as the next frames report them shown.
void CPDE_ThumbView::RebuildItems() {
  if (m_pDocument)
    m_pDocument->SetThumbnailSelection(&m_Selection);
  DeleteItems();
  CPDF_Document* pDoc = m_pProvider ? m_pProvider->GetPDFDocument() : nullptr;
  // The document's own count is preferred; the viewer's count serves providers that have no engine
  // document.
  const int count = pDoc ? pDoc->GetPageCount() : ViewerPageCount();
  const int xfa = m_pProvider ? m_pProvider->IsDynamicXFA() : 0;
  // A negative count must not reach the cast, where it would become a huge size and make reserve
  // throw.
  m_Items.reserve(static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i)
    m_Items.push_back(std::make_unique<CPP_ViewPage>(this, i, xfa));
}

// Returns the locked page, or null when there is no document or no such page. The caller keeps the
// pointer and gives it back to UnlockDocumentPage, which needs the same page and not the number,
// since numbers shift as pages are edited.
IPDE_PEPage* CPDE_ThumbView::LockDocumentPage(int nPage) {
  IPDE_PEPage* pPage = m_pDocument ? m_pDocument->GetPage(nPage) : nullptr;
  if (pPage)
    pPage->LockPage();
  return pPage;
}

void CPDE_ThumbView::UnlockDocumentPage(IPDE_PEPage* pPage) {
  // A page deleted from the document meanwhile went with its lock.
  if (pPage && m_pDocument && m_pDocument->HasPage(pPage))
    pPage->UnlockPage();
}

void CPDE_ThumbView::HoldWorkerPage(int nPage, bool bHold) {
  // A worker reads the page in parts, and between them the document is the
  // UI's: locked, the page's objects are not let go meanwhile.
  if (bHold) {
    // One entry is recorded per hold, so two holds on page 7 make two entries and each release
    // removes one. A page that could not be locked leaves no entry.
    if (IPDE_PEPage* pPage = LockDocumentPage(nPage))
      m_WorkerLocks.emplace_back(nPage, pPage);
    return;
  }
  auto it = std::find_if(m_WorkerLocks.begin(), m_WorkerLocks.end(),
                         [nPage](const std::pair<int, IPDE_PEPage*>& lock) { return lock.first == nPage; });
  // The release of a hold that locked nothing ends here, without unlocking somebody else's lock.
  if (it == m_WorkerLocks.end())
    return;
  // The pointer is copied out first because erase invalidates the iterator.
  IPDE_PEPage* pPage = it->second;
  m_WorkerLocks.erase(it);
  UnlockDocumentPage(pPage);
}

void CPDE_ThumbView::ReleaseViewer() {
  // Undoes CreateViewer, and does nothing harmful when there is no viewer. m_pDocument must still
  // be the document whose pages were locked.
  m_RenderTimer.stop();
  m_ViewStateTimer.stop();
  // Workers first: they read the document the viewer's provider gives (and
  // the pages they held are unlocked once they let go of them).
  if (m_pPool)
    m_pPool->Clear();
  DeleteItems();
  // The viewer goes before the provider and the drawer it draws through. The layer context goes
  // last, because both the viewer's render options and the pool were given a raw pointer to it.
  if (m_pViewer)
    m_pViewer->Release();
  m_pViewer = nullptr;
  m_pThumbProvider.reset();
  m_pDrawer.reset();
  m_pPool.reset();
  m_pOCContext.reset();
}

void CPDE_ThumbView::Load() {
  // The first load of a provider: it starts at the default zoom, where Rebuild keeps the zoom, the
  // selection and the viewer.
  CreateViewer();
  if (!m_pViewer)
    return;
  m_pViewer->SetResolution(logicalDpiX(), logicalDpiY());
  // A pane collapsed to nothing still gives the viewer a viewport of at least 1 by 1.
  m_pViewer->SetViewportSize(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  RebuildItems();
  m_pViewer->SetZoom(1, kDefaultZoom, -1, -1, 1);
}

void CPDE_ThumbView::Rebuild() {
  // For a document whose pages were added, removed or moved. The cached thumbnails are dropped
  // because a page number may now stand for another page.
  if (m_pPool)
    m_pPool->Clear();
  CreateViewer();
  if (!m_pViewer)
    return;
  m_pViewer->SetResolution(logicalDpiX(), logicalDpiY());
  m_pViewer->SetViewportSize(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  m_pViewer->Reload(1);
  RebuildItems();
  // The selection is kept; pages that are gone leave it.
  const int count = ViewerPageCount();
  // Runs backwards, so that RemoveAt shifts only entries already checked.
  for (int i = m_Selection.GetSize() - 1; i >= 0; --i) {
    if (m_Selection.GetAt(i) >= count)
      m_Selection.RemoveAt(i);
  }
  if (m_nFocus >= count)
    m_nFocus = -1;
  // The mark moves to the last page when its own is gone: with page 9 current and 5 pages left it
  // becomes 4, and with no pages left -1. The focus, by contrast, is simply dropped above.
  if (m_nCurrentPage >= count)
    m_nCurrentPage = count ? count - 1 : -1;
  UpdateBars();
  // Paints at once instead of queueing an update, so the pane is up to date when this returns.
  viewport()->repaint();
}

void CPDE_ThumbView::SetRotation(int nRotation) {
  // Accepts any integer and reduces it to 0..3 quarter turns. An unchanged value ends early, which
  // matters because FollowCurrentPage calls this on every tick that it handles.
  nRotation = ((nRotation % 4) + 4) % 4;
  if (nRotation == m_nRotation)
    return;
  m_nRotation = nRotation;
  if (!m_pViewer)
    return;
  m_pViewer->SetRotation(nRotation);
  m_pDrawer->SetRotation(nRotation);
  UpdateBars();
  // The box is kept in page coordinates as well, and those survive the turn. Its viewport
  // rectangle is computed again after UpdateBars, when the new layout and scroll position are in
  // place.
  if (m_bHasViewBox && m_nCurrentPage >= 0)
    m_ViewBox = PageToView(m_nCurrentPage, m_ViewBoxPage);
  if (m_nCurrentPage >= 0)
    EnsureVisible(m_nCurrentPage);
  viewport()->update();
}

void CPDE_ThumbView::CheckEdits() {
  // Reached from the follow timer, so while the pane is visible and the left button is up, an edit
  // shows within about a quarter of a second without any notice from the editing code.
  CPDF_Document* pDoc = m_pProvider ? m_pProvider->GetPDFDocument() : nullptr;
  if (!pDoc || !m_pPool || pDoc->GetEditCount() == m_nEditCount)
    return;
  // Some page changed: thumbnails are drawn again as they are shown (the
  // old ones stay until then).
  m_nEditCount = pDoc->GetEditCount();
  m_pPool->MarkAllStale();
  m_pViewer->Invalidate();
  viewport()->update();
}

void CPDE_ThumbView::OnThumbnailsReady() {
  // Lowered before the results are collected. A worker that finishes during or after the
  // collection then posts a new call; lowering it afterwards could leave that result waiting with
  // no call on its way.
  m_bReadyPosted = false;
  if (!m_pPool || !m_pViewer)
    return;
  // Repaints only when something arrived. Painting asks the pool for thumbnails, so an
  // unconditional update here could keep the pane painting for nothing.
  if (m_pPool->DeliverResults() > 0) {
    m_pViewer->Invalidate();
    viewport()->update();
  }
}

int CPDE_ThumbView::ViewerPageCount() const { return m_pViewer ? m_pViewer->GetPageCount() : 0; }

// Must be called after each change of the viewer's zoom, rotation, pages or viewport size. A range
// is the content less the client area: 1000 pixels of content in 400 give 0..600, and content that
// fits gives 0..0, which hides a bar shown as needed.
void CPDE_ThumbView::UpdateBars() {
  const int width = m_pViewer ? m_pViewer->GetContentWidth() : 0;
  const int height = m_pViewer ? m_pViewer->GetContentHeight() : 0;
  const QSize client = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, width - client.width()));
  horizontalScrollBar()->setPageStep(client.width());
  verticalScrollBar()->setRange(0, std::max(0, height - client.height()));
  verticalScrollBar()->setPageStep(client.height());
  const double zoom = m_pViewer ? m_pViewer->GetZoom() : 0.0;
  // A twentieth of the client, scaled by the zoom: 600 pixels high at zoom 0.5 gives 30 * 0.5 =
  // 15. The floor of 1 keeps the arrows working in a tiny pane, where the division gives 0.
  verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(zoom * (client.height() / 20))));
  horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(zoom * (client.width() / 20))));
  if (m_pViewer) {
    horizontalScrollBar()->setValue(m_pViewer->GetScrollX());
    verticalScrollBar()->setValue(m_pViewer->GetScrollY());
    m_pViewer->Invalidate();
  }
}

void CPDE_ThumbView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (m_pViewer)
    m_pViewer->SetViewportSize(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  UpdateBars();
}

void CPDE_ThumbView::scrollContentsBy(int, int) {
  // The viewer follows the scroll bars' values, the positions they hold now,
  // for every document: the value is what a thumb drag moves (the bars
  // track), so there is no second, reported position that could lag behind
  // it, as a window's scroll message can for a document embedded in another
  // program.
  if (m_pViewer) {
    // Equal values are skipped, so a bar that UpdateBars has just set from the viewer's position
    // is not written back to it.
    if (m_pViewer->GetScrollX() != horizontalScrollBar()->value())
      m_pViewer->SetScrollX(horizontalScrollBar()->value());
    if (m_pViewer->GetScrollY() != verticalScrollBar()->value())
      m_pViewer->SetScrollY(verticalScrollBar()->value(), 0, 0);
  }
  viewport()->update();
}

void CPDE_ThumbView::wheelEvent(QWheelEvent* event) {
  const int lines = QApplication::wheelScrollLines();
  const int delta = event->angleDelta().y();
  int dy = 0;
  if (lines < 0)
    dy = delta > 0 ? -viewport()->height() : viewport()->height();
  else
    dy = -(delta / 6) * lines;  // one notch of 120 with 3 lines: 60 pixels
  // Only the bar is moved. It limits the value to its range and, if the value changes,
  // scrollContentsBy passes it on to the viewer.
  verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
  event->accept();
}

// One timer tick has three outcomes: without a viewer the timer stops; while a page view with a
// smaller key is busy the slice is skipped and the timer keeps running to try again; otherwise a
// slice runs, and the timer stops once the viewer reports nothing left to do.
void CPDE_ThumbView::ContinueRender() {
  // A slice runs only while no page view of the document renders.
  if (!m_pViewer || ((!m_pDocument || m_pDocument->IsPageRangeClear(kRenderKey)) && !m_pViewer->ContinueRender()))
    m_RenderTimer.stop();
  viewport()->update();
}

// ---------------------------------------------------------------------------
// Geometry

QRect CPDE_ThumbView::PageRect(int nPage) {
  // Gives the page image's place in viewport coordinates, empty when there is no such page.
  // FX_RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
  // itself: left 10 and right 110 make a width of 100 and a right() of 109. This is why +1 and -1
  // appear wherever the two kinds meet.
  IPDE_ToRenderPage* pPage = m_pViewer ? m_pViewer->GetPage(nPage) : nullptr;
  if (!pPage)
    return QRect();
  FX_RECT r;
  pPage->GetPageRect(r, 1);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QRect CPDE_ThumbView::CellRect(int nPage) {
  // The same as PageRect, then widened by GetPageBox to the whole cell, including the strip under
  // the page that holds the caption. Hit tests for clicks use PageRect; layout, scrolling and
  // drops use this one.
  IPDE_ToRenderPage* pPage = m_pViewer ? m_pViewer->GetPage(nPage) : nullptr;
  if (!pPage)
    return QRect();
  FX_RECT r;
  pPage->GetPageRect(r, 1);
  pPage->GetPageBox(r);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Answers from the current layout and scroll position. An item's own IsShown tells instead what
// the viewer reported while drawing, which can lag behind a scroll.
bool CPDE_ThumbView::IsShown(int nPage) {
  const QRect cell = CellRect(nPage);
  return !cell.isEmpty() && cell.intersects(viewport()->rect());
}

std::vector<int> CPDE_ThumbView::ShownList() {
  std::vector<int> shown;
  const int count = ViewerPageCount();
  if (!count)
    return shown;
  // Thumbnails on screen form one run in page order.
  int first = m_pViewer->GetPageAtY(0);
  // The page at the top edge is only a starting guess. The first loop steps back over earlier
  // cells still in sight, such as the rest of the same row, and the second steps forward when the
  // guess itself is out of sight. If nothing is in sight, first reaches count and the list stays
  // empty.
  first = std::clamp(first, 0, count - 1);
  while (first > 0 && IsShown(first - 1))
    --first;
  while (first < count && !IsShown(first))
    ++first;
  for (int i = first; i < count && IsShown(i); ++i)
    shown.push_back(i);
  return shown;
}

// Only the page image counts, not its margin or caption. A point there gives -1, which
// mousePressEvent takes as the start of a selection band.
int CPDE_ThumbView::PageAt(const QPoint& pt) {
  for (int i : ShownList()) {
    if (PageRect(i).contains(pt))
      return i;
  }
  return -1;
}

// Builds the transform from page space to the viewport for the page's present rectangle. It is out
// of date after a scroll, zoom or turn, so callers build it anew each time.
bool CPDE_ThumbView::PageMatrix(int nPage, CFX_Matrix& matrix) {
  const QRect rect = PageRect(nPage);
  if (!m_pProvider || rect.isEmpty())
    return false;
  CPDF_Page* pPage = m_pProvider->GetPDFPage(nPage);
  CPDF_Page loaded;
  if (!pPage) {
    // Providers without engine pages: the page's boxes read here.
    CPDF_Document* pDoc = m_pProvider->GetPDFDocument();
    CPDF_Dictionary* pDict = pDoc ? pDoc->GetPage(nPage) : nullptr;
    if (!pDict || !loaded.Load(pDoc, pDict, FALSE))
      return false;
    // Points at the local page, which is declared outside this block so that it lives until
    // GetDisplayMatrix has run.
    pPage = &loaded;
  }
  pPage->GetDisplayMatrix(matrix, rect.left(), rect.top(), rect.width(), rect.height(), m_nRotation);
  return true;
}

QRect CPDE_ThumbView::PageToView(int nPage, const CFX_FloatRect& rect) {
  // Page space has y growing upwards and the viewport downwards, so top and bottom are ordered
  // with min and max after the transform. Edges are rounded to the nearest pixel and then made
  // inclusive: a left edge of 10.4 and a right edge of 50.6 become 10 and 51, giving pixels 10 to
  // 50.
  CFX_Matrix matrix;
  if (!PageMatrix(nPage, matrix))
    return QRect();
  CFX_FloatRect r = rect;
  matrix.TransformRect(r);
  const int left = static_cast<int>(r.left + 0.5f);
  const int right = static_cast<int>(r.right + 0.5f);
  const int top = static_cast<int>(std::min(r.top, r.bottom) + 0.5f);
  const int bottom = static_cast<int>(std::max(r.top, r.bottom) + 0.5f);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

CFX_FloatRect CPDE_ThumbView::ViewToPage(int nPage, const QRect& rect) {
  CFX_Matrix matrix;
  if (!PageMatrix(nPage, matrix))
    return CFX_FloatRect();
  const CFX_Matrix inverse = matrix.GetInverse();
  // Adding 1 turns the last pixels into outer edges, so the full width and height are converted.
  // Without it each trip through PageToView and back would shrink the box by a pixel.
  CFX_FloatRect r(static_cast<float>(rect.left()), static_cast<float>(rect.top()),
                  static_cast<float>(rect.right() + 1), static_cast<float>(rect.bottom() + 1));
  inverse.TransformRect(r);
  // The inverse transform swaps top and bottom, and rotation can swap the sides too; callers
  // expect an ordered rectangle.
  r.Normalize();
  return r;
}

void CPDE_ThumbView::EnsureVisible(int nPage, bool bEvenShown) {
  // Scrolls vertically by the least needed to bring a cell in. A cell that is even partly visible
  // counts as shown and is left alone unless bEvenShown is set.
  const QRect cell = CellRect(nPage);
  if (cell.isEmpty() || (!bEvenShown && IsShown(nPage)))
    return;
  // A cell ending above the viewport's bottom edge comes to the top, any
  // other to the bottom.
  const int height = viewport()->height();
  const int bottom = cell.bottom() + 1;
  // In a viewport 400 high, a cell from -120 to 30 gives dy = -120 and lands at the top; a cell
  // whose lower edge is at 550 gives dy = 150 and lands at the bottom.
  const int dy = bottom < height ? cell.top() : bottom - height;
  if (dy)
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

// ---------------------------------------------------------------------------
// Current page and view box

IPDE_DocView* CPDE_ThumbView::ActiveDocView() const {
  return m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
}

bool CPDE_ThumbView::ReadViewBox(int& nPage, CFX_FloatRect& rect) {
  // Returns false and leaves both outputs untouched when there is no page view to read. A non-null
  // view implies a non-null m_pDocument, because ActiveDocView got it from there.
  IPDE_DocView* pDocView = ActiveDocView();
  if (!pDocView || m_pDocument->GetCustomViewer())
    return false;
  IPDE_PageView* pPageView = pDocView->GetCurrentPageView();
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return false;
  nPage = pPage->GetPageIndex();
  pPageView->GetVisiblePageRect(rect);
  return true;
}

// Moves the mark without a view box, for hosts that only know a page number. An index out of range
// means no current page.
void CPDE_ThumbView::SetCurrentPage(int nPage) {
  if (!m_pViewer || nPage < 0 || nPage >= ViewerPageCount())
    nPage = -1;
  // Scrolling happens only when the page changes. Otherwise the follow timer would pull the
  // thumbnails back each time the user scrolls away from the current page.
  if (nPage == m_nCurrentPage)
    return;
  m_nCurrentPage = nPage;
  if (nPage >= 0)
    EnsureVisible(nPage);
  viewport()->update();
}

void CPDE_ThumbView::ShowViewBox(int nPage, const CFX_FloatRect& rect) {
  // While the user drags the box, m_ViewBox belongs to the mouse handlers; an update from the
  // document view would snap it back under the pointer.
  if (m_DragMode == DragMode::kBoxMove || m_DragMode == DragMode::kBoxResize)
    return;
  // Must be worked out before m_nCurrentPage is overwritten below.
  const bool moved = nPage != m_nCurrentPage;
  if (nPage < 0 || nPage >= ViewerPageCount())
    return;
  m_nCurrentPage = nPage;
  m_ViewBoxPage = rect;
  m_bHasViewBox = !rect.IsEmpty();
  m_ViewBox = m_bHasViewBox ? PageToView(nPage, rect) : QRect();
  if (moved)
    EnsureVisible(nPage);
  viewport()->update();
}

void CPDE_ThumbView::SetCurrentPageSource(std::function<int()> source) {
  m_CurrentSource = std::move(source);
  if (m_CurrentSource || m_pDocument)
    m_FollowTimer.start();
  else
    m_FollowTimer.stop();
  FollowCurrentPage();
}

void CPDE_ThumbView::FollowCurrentPage() {
  // Nothing is followed while the pane is hidden, to save work, or while the left button is down,
  // so that a drag or click is not disturbed by scrolling.
  if (!isVisible() || m_bLeftDown)
    return;
  // Thumbnails turn with the document view.
  if (IPDE_DocView* pDocView = ActiveDocView())
    SetRotation(pDocView->GetRotation());
  CheckEdits();
  int page = -1;
  CFX_FloatRect rect;
  if (ReadViewBox(page, rect)) {
    // Ticks that find the same page and the same visible part do nothing, which keeps an idle pane
    // from repainting four times a second.
    if (page != m_nCurrentPage || !(rect == m_ViewBoxPage) || !m_bHasViewBox)
      ShowViewBox(page, rect);
    return;
  }
  if (m_CurrentSource)
    SetCurrentPage(m_CurrentSource());
}

// Scrolls to the current page on request and returns 1 when one was found. Unlike the follow timer
// it also asks a custom viewer for its page, and it aligns the cell even if it is partly in sight.
int CPDE_ThumbView::LocateCurrentPage(int bMark) {
  if (!m_pViewer || viewport()->rect().isEmpty() || ViewerPageCount() == 0)
    return 0;
  int page = -1;
  CFX_FloatRect rect;
  bool bHasRect = false;
  if (m_pDocument) {
    // Only while the host's active document is the one shown here.
    IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : m_pDocument;
    // The engine documents are compared, not the wrappers, so a different wrapper around the same
    // PDF still counts as the document shown here.
    if (!pActive || pActive->GetPDFDocument() != m_pDocument->GetPDFDocument())
      return 0;
    if (IReader_CustomViewer* pCustom = pActive->GetCustomViewer()) {
      page = pCustom->GetCurrentPage(pActive);
    } else {
      IPDE_DocView* pDocView = pActive->GetActiveDocView();
      IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
      IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
      if (!pPage)
        return 0;
      page = pPage->GetPageIndex();
      pPageView->GetVisiblePageRect(rect);
      bHasRect = true;
    }
  } else if (m_CurrentSource) {
    page = m_CurrentSource();
  }
  if (page < 0 || page >= ViewerPageCount())
    return 0;
  // The current page's cell is aligned even when it is already in sight.
  EnsureVisible(page, true);
  UpdateBars();
  // The mark is that page's, with the part the view shows (a custom viewer
  // shows the page whole): drawn by the panel window when there is one. It
  // is given the page found, so that a custom viewer's page is the one
  // marked.
  if (bMark && m_pPanelWnd && m_pPanelWnd->LocatePage(page))
    return 1;
  if (bMark && m_pDocument)
    ShowViewBox(page, bHasRect ? rect : CFX_FloatRect());
  else
    SetCurrentPage(page);
  return 1;
}

void CPDE_ThumbView::PostLocateCurrentPage(int bMark) {
  // Runs once control is back in the event loop. Passing this as the context cancels the call if
  // the view is destroyed first.
  QTimer::singleShot(0, this, [this, bMark] { LocateCurrentPage(bMark); });
}

QString CPDE_ThumbView::CaptionText(int nPage) const {
  // Tries the document's label, then the engine's page label, and last the plain number counted
  // from 1, so index 0 reads "1". An empty label counts as none.
  if (m_pDocument) {
    CFX_WideString label;
    m_pDocument->GetPageLabel(label, nPage);
    if (!label.IsEmpty())
      return QString::fromStdU16String(label.ToU16String());
  }
  CPDF_Document* pDoc = m_pProvider ? m_pProvider->GetPDFDocument() : nullptr;
  if (!pDoc)
    return QString::number(nPage + 1);
  const CFX_WideString label = CPDF_PageLabel(pDoc).GetLabel(nPage);
  return label.IsEmpty() ? QString::number(nPage + 1) : QString::fromStdU16String(label.ToU16String());
}

// ---------------------------------------------------------------------------
// Painting

void CPDE_ThumbView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // A document the host no longer lists as open (it is closing) is not
  // drawn.
  if (m_pDocument && m_pApp && !m_pApp->IsDocumentOpen(m_pDocument)) {
    painter.fillRect(viewport()->rect(), Qt::white);
    return;
  }
  if (m_pDrawer)
    m_pPool->NextFrame();
  // The host's hooks before and after the thumbnails are drawn.
  const PDE_Value self = reinterpret_cast<PDE_Value>(static_cast<IReader_ThumbnailView*>(this));
  if (m_pApp)
    m_pApp->Reserved202(self, reinterpret_cast<PDE_Value>(&painter));
  // Starts a frame, during which the event handler is told of the start, the pages shown and the
  // end. Item locks and the render timer therefore change inside this paint.
  CFX_DIBitmap* pBitmap = m_pViewer ? m_pViewer->Render(1) : nullptr;
  if (!pBitmap) {
    painter.fillRect(viewport()->rect(), Qt::white);
    if (m_pApp)
      m_pApp->Reserved203(self, reinterpret_cast<PDE_Value>(&painter));
    return;
  }
  // The thumbnails come from the cache: finishing the frame only copies.
  while (m_pViewer->ContinueRender()) {
  }
  // QImage uses the viewer's buffer in place without copying, so it must be drawn before anything
  // makes the viewer render again.
  const QImage image(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                     QImage::Format_RGB32);
  painter.drawImage(0, 0, image);
  DrawDecorations(painter);
  if (m_pApp)
    m_pApp->Reserved203(self, reinterpret_cast<PDE_Value>(&painter));
  // Comes last, so that the thumbnails needed on screen have been requested before their
  // neighbours.
  PrefetchNeighbours();
}

void CPDE_ThumbView::PrefetchNeighbours() {
  // One screenful after the shown thumbnails and one before, so that
  // scrolling finds them drawn.
  const std::vector<int> shown = ShownList();
  if (shown.empty() || !m_pDrawer)
    return;
  // With pages 10 to 15 shown the span is 6: pages 16 to 21 are requested first, then 9 down to 4,
  // nearest first in both directions. The pixel size goes along, so the drawings match what a
  // later scroll will need.
  const int count = ViewerPageCount();
  const int span = static_cast<int>(shown.size());
  auto ask = [this](int page) {
    const QRect rect = PageRect(page);
    if (!rect.isEmpty())
      m_pDrawer->Prefetch(page, rect.width(), rect.height());
  };
  for (int i = shown.back() + 1; i < count && i <= shown.back() + span; ++i)
    ask(i);
  for (int i = shown.front() - 1; i >= 0 && i >= shown.front() - span; --i)
    ask(i);
}

void CPDE_ThumbView::DrawDecorations(QPainter& painter) {
  // Draws over the finished thumbnails, back to front: frames and selection tint, captions, the
  // view box, then the selection band. The captions have a loop of their own so that no cell's
  // tint can cover a neighbour's text.
  const bool boxWanted = ActiveDocView() != nullptr;
  const std::vector<int> shown = ShownList();
  const QRect client = viewport()->rect();
  for (int i : shown) {
    const QRect cellRect = CellRect(i);
    const QRect page = PageRect(i);
    // The page's frame: the page rectangle grown by one pixel, each edge in
    // the button face colour and then in black at alpha 79.
    const QRect frame = page.adjusted(-1, -1, 1, 1);
    const QLine edges[] = {{frame.topLeft(), frame.topRight()},
                           {frame.bottomLeft(), frame.bottomRight()},
                           {frame.topLeft(), frame.bottomLeft()},
                           {frame.topRight(), frame.bottomRight()}};
    painter.save();
    painter.setClipRect(client);
    for (const QColor& colour : {palette().color(QPalette::Button), QColor(0, 0, 0, 79)}) {
      painter.setPen(QPen(colour, 0));
      for (const QLine& edge : edges)
        painter.drawLine(edge);
    }
    painter.restore();
    if (IsSelected(i)) {
      // The bands between the cell and the page, stronger for the focus.
      const QColor fill = i == m_nFocus ? QColor(0, 25, 220, 143) : QColor(0, 25, 220, 79);
      // The framed page is cut out of the cell, so the tint colours only the margin and the
      // caption strip and the page itself keeps its colours.
      QRegion bands(cellRect);
      bands -= QRegion(frame);
      for (const QRect& r : bands)
        painter.fillRect(r, fill);
      if (i == m_nFocus) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the -1 that keeps the outline inside the cell.
        painter.drawRect(cellRect.adjusted(0, 0, -1, -1));
      }
    }
  }
  // The captions: the page's label on one line, centred in the strip from
  // the page's bottom to the cell's bottom, cut at its end.
  painter.setFont(m_CaptionFont);
  painter.setPen(Qt::black);
  for (int i : shown) {
    const QRect cellRect = CellRect(i);
    const QRect page = PageRect(i);
    // From the pixel below the page to the cell's last pixel: a page ending at 199 in a cell
    // ending at 219 leaves rows 200 to 219, 20 high. A cell without such a strip gets no caption.
    const QRect caption(QPoint(page.left(), page.bottom() + 1), QPoint(page.right(), cellRect.bottom()));
    if (caption.height() <= 0)
      continue;
    const QString text = painter.fontMetrics().elidedText(CaptionText(i), Qt::ElideRight, caption.width());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
  // The view box on the current page, from the document view unless the
  // user is dragging it.
  if (boxWanted && m_DragMode != DragMode::kBoxMove && m_DragMode != DragMode::kBoxResize) {
    int page = -1;
    CFX_FloatRect rect;
    // Read again at every paint, so the box also follows the document view between two timer ticks
    // and moves along when the thumbnails scroll.
    if (m_nCurrentPage >= 0 && IsShown(m_nCurrentPage) && ReadViewBox(page, rect) && page == m_nCurrentPage) {
      m_ViewBoxPage = rect;
      m_ViewBox = rect.IsEmpty() ? QRect() : PageToView(page, rect);
      m_bHasViewBox = !m_ViewBox.isEmpty();
    } else if (m_nCurrentPage < 0 || !IsShown(m_nCurrentPage)) {
      // With the current page out of sight the viewport box is emptied, so mousePressEvent cannot
      // grab a box that is not drawn.
      m_ViewBox = QRect();
    }
  }
  if (!m_ViewBox.isEmpty()) {
    QPen pen(QColor::fromRgba(kViewBoxColor), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_ViewBox.adjusted(1, 1, 0, 0));
  }
  if (!m_Band.isEmpty()) {
    // The band is an outline only, as a focus rectangle is.
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_Band.adjusted(0, 0, -1, -1));
  }
}

// ---------------------------------------------------------------------------
// Selection

bool CPDE_ThumbView::IsSelected(int nPage) const {
  for (int i = 0; i < m_Selection.GetSize(); ++i) {
    if (m_Selection.GetAt(i) == nPage)
      return true;
  }
  return false;
}

void CPDE_ThumbView::AddToSelection(int nPage) {
  if (nPage >= 0 && !IsSelected(nPage))
    m_Selection.Add(nPage);
}

void CPDE_ThumbView::RemoveFromSelection(int nPage) {
  // Backwards, because RemoveAt moves the later entries down.
  for (int i = m_Selection.GetSize() - 1; i >= 0; --i) {
    if (m_Selection.GetAt(i) == nPage)
      m_Selection.RemoveAt(i);
  }
}

void CPDE_ThumbView::SortedSelection(CFX_ArrayTemplate<int>& pages) const {
  std::vector<int> sorted = GetSelection();
  pages.RemoveAll();
  for (int page : sorted)
    pages.Add(page);
}

void CPDE_ThumbView::GetSelectedPages(CFX_ArrayTemplate<int>& pages) const { SortedSelection(pages); }

std::vector<int> CPDE_ThumbView::GetSelection() const {
  // The array itself is in the order of selecting; commands get this ascending copy. As a copy it
  // also stays intact when the selection is cleared afterwards.
  std::vector<int> sorted;
  for (int i = 0; i < m_Selection.GetSize(); ++i)
    sorted.push_back(m_Selection.GetAt(i));
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void CPDE_ThumbView::SetSelection(const std::vector<int>& pages, int nFocus) {
  m_Selection.RemoveAll();
  for (int page : pages) {
    // Pages that do not exist are skipped, and AddToSelection drops repeats. The focus is stored
    // as given.
    if (page >= 0 && page < ViewerPageCount())
      AddToSelection(page);
  }
  m_nFocus = nFocus;
  viewport()->update();
}

void CPDE_ThumbView::ClearSelection() {
  m_Selection.RemoveAll();
  m_nFocus = -1;
  viewport()->update();
}

void CPDE_ThumbView::MarkThumbnailSelection() {
  if (m_pDocument)
    m_pDocument->SetSelection("Thumbnail", nullptr);
}

void CPDE_ThumbView::SelectByClick(int nHit, Qt::KeyboardModifiers mods) {
  // A click counts only when press and release hit the same page; releasing elsewhere or on empty
  // ground clears the selection in all three modes.
  const bool same = nHit >= 0 && nHit == m_nPressHit;
  if (mods & Qt::ControlModifier) {
    if (!same) {
      m_Selection.RemoveAll();
      m_nFocus = -1;
    } else if (IsSelected(nHit)) {
      RemoveFromSelection(nHit);
    } else {
      AddToSelection(nHit);
      m_nFocus = nHit;
    }
  } else if (mods & Qt::ShiftModifier) {
    m_Selection.RemoveAll();
    if (!same) {
      m_nFocus = -1;
    } else if (m_nFocus >= 0 && m_nFocus != nHit) {
      // Selects the range between the focus and the page, and leaves the focus as the anchor: with
      // focus 5, a Shift+click on 2 selects 2 to 5, and a following one on 8 selects 5 to 8. Plain
      // Add is enough because the array was just emptied and a range has no repeats.
      for (int i = std::min(m_nFocus, nHit); i <= std::max(m_nFocus, nHit); ++i)
        m_Selection.Add(i);
    } else {
      m_Selection.Add(nHit);
      m_nFocus = nHit;
    }
  } else {
    m_Selection.RemoveAll();
    m_nFocus = -1;
    if (same) {
      m_Selection.Add(nHit);
      m_nFocus = nHit;
    }
  }
}

void CPDE_ThumbView::SelectByRect(const QRect& band, const QPoint& release) {
  // Selects the pages whose image touches the band. The focus goes to the page under the pointer
  // at release, or failing that to the selected page nearest to it.
  std::vector<int> list = ShownList();
  const int count = ViewerPageCount();
  if (list.empty() || band.isEmpty())
    return;
  // Thumbnails scrolled out during the drag are reached through their
  // layout rectangles.
  int first = list.front();
  // Works outwards from the pages in sight and stops at the first one wholly above the band; the
  // loop after it does the same downwards. This relies on the layout running from top to bottom in
  // page order.
  while (first > 0 && PageRect(first - 1).bottom() >= band.top())
    list.insert(list.begin(), --first);
  int last = list.back();
  while (last + 1 < count && PageRect(last + 1).top() <= band.bottom())
    list.push_back(++last);
  for (int i : list) {
    const QRect page = PageRect(i);
    if (!page.intersects(band))
      continue;
    AddToSelection(i);
    if (page.contains(release))
      m_nFocus = i;
  }
  // Distance is taken to the page centres: with the release at (100, 100), a centre at (100, 160)
  // is 60 away and one at (180, 100) is 80 away, so the first gets the focus. The value -1 marks
  // that nothing has been measured yet.
  if (m_Selection.GetSize() > 0 && m_nFocus < 0) {
    double best = -1;
    for (int i = 0; i < m_Selection.GetSize(); ++i) {
      const QPointF centre = QRectF(PageRect(m_Selection.GetAt(i))).center();
      const double d = std::hypot(centre.x() - release.x(), centre.y() - release.y());
      if (best < 0 || d < best) {
        best = d;
        m_nFocus = m_Selection.GetAt(i);
      }
    }
  }
}

void CPDE_ThumbView::GoToPage(int nPage) {
  // Without a document view the host is asked through the signal instead.
  if (IPDE_DocView* pDocView = ActiveDocView())
    pDocView->GotoPage(nPage);
  else
    emit pageActivated(nPage);
}

void CPDE_ThumbView::GoToFocusedPage() {
  if (m_nFocus < 0)
    return;
  // Navigates only when the page differs from the marked one. The mark is then moved at once,
  // without waiting for the follow timer to report the new page.
  if (m_nFocus != m_nCurrentPage)
    GoToPage(m_nFocus);
  m_nCurrentPage = m_nFocus;
}

// ---------------------------------------------------------------------------
// Mouse

void CPDE_ThumbView::mousePressEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  const int hit = PageAt(pt);
  if (event->button() == Qt::RightButton) {
    // Only recorded: the selection changes in OnRightRelease, which compares this hit with the one
    // under the menu request.
    m_nPressHit = hit;
    m_bRightDown = true;
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  setFocus(Qt::MouseFocusReason);
  m_bLeftDown = true;
  m_nPressHit = hit;
  const QRect box = m_ViewBox;
  // The grip is the 12-pixel square inside the lower right corner: a box at (100, 100) of 80 by 60
  // has it at x 168 to 179 and y 148 to 159. The move border reaches 12 pixels inwards on all
  // sides, and 12 outwards above and below but not at the sides. mouseMoveEvent repeats these
  // rectangles to choose the cursor, so both places must agree.
  const QRect grip(box.right() + 1 - kBoxGrip, box.bottom() + 1 - kBoxGrip, kBoxGrip, kBoxGrip);
  const QRect border = box.adjusted(0, -kBoxGrip, 0, kBoxGrip);
  const QRect inner = box.adjusted(kBoxGrip, kBoxGrip, -kBoxGrip, -kBoxGrip);
  // The order of the tests matters. Off a page a press starts a band even where the border reaches
  // beyond it, and the grip is tried before the border because it lies within it.
  if (hit < 0) {
    m_DragMode = DragMode::kBand;
    if (m_Selection.GetSize() > 0)
      ClearSelection();
  } else if (!box.isEmpty() && grip.contains(pt)) {
    m_DragMode = DragMode::kBoxResize;
  } else if (!box.isEmpty() && border.contains(pt) && !inner.contains(pt)) {
    m_DragMode = DragMode::kBoxMove;
  } else {
    m_DragMode = DragMode::kNone;
  }
  m_PressPoint = m_LastPoint = pt;
}

void CPDE_ThumbView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  // Ignores a drag whose press went to another widget; m_PressPoint and the drag mode would be
  // left over from something else.
  if (((event->buttons() & Qt::LeftButton) && !m_bLeftDown) || ((event->buttons() & Qt::RightButton) && !m_bRightDown))
    return;
  const QRect box = m_ViewBox;
  const QRect grip(box.right() + 1 - kBoxGrip, box.bottom() + 1 - kBoxGrip, kBoxGrip, kBoxGrip);
  const QRect border = box.adjusted(0, -kBoxGrip, 0, kBoxGrip);
  const QRect inner = box.adjusted(kBoxGrip, kBoxGrip, -kBoxGrip, -kBoxGrip);
  const QPoint delta = pt - m_LastPoint;
  if (m_bLeftDown && m_DragMode == DragMode::kBand) {
    // Started whether or not the pointer is in a scroll strip; AutoScrollTick stops the timer on
    // its first tick that scrolls nothing.
    m_BandScrollTimer.start();
    m_Band = QRect(m_PressPoint, pt).normalized();
    viewport()->update();
  } else if ((m_bLeftDown && m_DragMode == DragMode::kBoxResize) || (!box.isEmpty() && grip.contains(pt))) {
    // This branch serves two cases: a resize in progress, wherever the pointer is, and plain
    // hovering over the grip, which changes only the cursor.
    viewport()->setCursor(Qt::SizeFDiagCursor);
    if (m_bLeftDown && m_DragMode == DragMode::kBoxResize) {
      QRect next = m_ViewBox;
      next.setRight(next.right() + delta.x());
      next.setBottom(next.bottom() + delta.y());
      if (next.width() < kMinBoxSize)
        next.setWidth(kMinBoxSize);
      else if (next.height() < kMinBoxSize)
        next.setHeight(kMinBoxSize);
      // The page's edges are applied after the size changes, so dragging past the page stops the
      // box at its right and bottom edge. The upper left corner stays fixed throughout.
      const QRect page = PageRect(m_nCurrentPage);
      next.setRight(std::min(next.right(), page.right()));
      next.setBottom(std::min(next.bottom(), page.bottom()));
      m_ViewBox = next;
      viewport()->update();
    }
  } else if ((m_bLeftDown && m_DragMode == DragMode::kBoxMove) ||
             (!box.isEmpty() && border.contains(pt) && !inner.contains(pt))) {
    viewport()->setCursor(Qt::SizeAllCursor);
    if (m_bLeftDown && m_DragMode == DragMode::kBoxMove) {
      const QRect page = PageRect(m_nCurrentPage);
      QRect next = m_ViewBox;
      // Each axis moves only while the box stays inside the page.
      const QRect dx = next.translated(delta.x(), 0);
      // In whole pixels this means that the box's left is not before the page's left and its right
      // not beyond the page's right. Testing the axes apart lets the box slide along one edge
      // while the pointer runs outside it.
      if (dx.left() > page.left() - 1 && dx.right() < page.right() + 1)
        next = dx;
      const QRect dy = next.translated(0, delta.y());
      if (dy.top() > page.top() - 1 && dy.bottom() < page.bottom() + 1)
        next = dy;
      if (next != m_ViewBox) {
        m_ViewBox = next;
        viewport()->update();
        CFX_Matrix matrix;
        // The document view scrolls during the drag: the box's centre is taken back to page
        // coordinates and made the point to scroll to. The box on screen stays where the pointer
        // put it, because ShowViewBox and the painting leave it alone in this drag mode.
        if (PageMatrix(m_nCurrentPage, matrix)) {
          const QPointF centre = QRectF(next).center();
          float x = static_cast<float>(centre.x());
          float y = static_cast<float>(centre.y());
          matrix.GetInverse().TransformPoint(x, y);
          if (IPDE_DocView* pDocView = ActiveDocView())
            pDocView->ScrollToPagePoint(m_nCurrentPage, x, y);
        }
      }
    }
  } else {
    viewport()->unsetCursor();
  }
  m_LastPoint = pt;
}

void CPDE_ThumbView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  const int hit = PageAt(pt);
  if (event->button() == Qt::RightButton) {
    // The menu comes with the context-menu request (on the press or the
    // release, as the platform sends it).
    m_bRightDown = false;
    return;
  }
  // A release without a press seen here must not end in a click.
  if (event->button() != Qt::LeftButton || !m_bLeftDown)
    return;
  m_BandScrollTimer.stop();
  m_bLeftDown = false;
  MarkThumbnailSelection();
  switch (m_DragMode) {
    case DragMode::kBand: {
      const QRect band = QRect(m_PressPoint, pt).normalized();
      // Cleared before the selection and navigation, so no later paint shows the finished band.
      m_Band = QRect();
      SelectByRect(band, pt);
      GoToFocusedPage();
      break;
    }
    // Nothing is left to do: the view was scrolled with each step of the move.
    case DragMode::kBoxMove:
      break;
    case DragMode::kBoxResize: {
      // Unlike a move, a resize reaches the document view only now, as a zoom to the part of the
      // page inside the box.
      const CFX_FloatRect rect = ViewToPage(m_nCurrentPage, m_ViewBox);
      m_ViewBoxPage = rect;
      if (IPDE_DocView* pDocView = ActiveDocView())
        pDocView->ZoomToRect(m_nCurrentPage, rect.left, rect.right, rect.bottom, rect.top);
      break;
    }
    case DragMode::kNone:
      SelectByClick(hit, event->modifiers());
      GoToFocusedPage();
      break;
  }
  m_DragMode = DragMode::kNone;
  viewport()->unsetCursor();
  viewport()->update();
}

void CPDE_ThumbView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  QPoint at = event->pos();
  if (event->reason() == QContextMenuEvent::Mouse) {
    // The selection is settled before the menu is built, so the commands act on the page under the
    // pointer.
    const int hit = PageAt(at);
    // A request without a press seen here (the press went elsewhere).
    if (!m_bRightDown)
      m_nPressHit = hit;
    m_bRightDown = false;
    OnRightRelease(hit, event->modifiers());
  } else {
    // The menu key: at the focused thumbnail.
    const QRect cell = PageRect(m_nFocus >= 0 ? m_nFocus : m_nCurrentPage);
    at = cell.isEmpty() ? viewport()->rect().center() : cell.center();
  }
  if (QMenu* pMenu = BuildContextMenu(this)) {
    // popup returns while the menu is still open, so the menu cannot be deleted here and deletes
    // itself when it closes.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    pMenu->popup(viewport()->mapToGlobal(at));
  }
}

void CPDE_ThumbView::OnRightRelease(int nHit, Qt::KeyboardModifiers mods) {
  setFocus(Qt::MouseFocusReason);
  MarkThumbnailSelection();
  // A right click on a selected page keeps the whole selection, so a command can apply to all of
  // it. An unselected page replaces the selection, or joins it with Ctrl. On empty ground a plain
  // right click keeps the selection and Ctrl empties it.
  if (mods & Qt::ControlModifier) {
    if (nHit < 0)
      m_Selection.RemoveAll();
    else if (!IsSelected(nHit) && nHit == m_nPressHit)
      AddToSelection(nHit);
  } else if (nHit >= 0 && !IsSelected(nHit) && nHit == m_nPressHit) {
    m_Selection.RemoveAll();
    AddToSelection(nHit);
  }
  // On empty ground the focus becomes -1, and then the insert and swap commands have no page to
  // work from and do nothing.
  m_nFocus = nHit;
  viewport()->update();
}

bool CPDE_ThumbView::AutoScrollAt(const QPoint& pt) {
  const QRect client = viewport()->rect();
  // In a pane this small the opposite strips would meet and leave no place without scrolling.
  if (client.width() <= 2 * kSideStrip || client.height() <= 2 * kScrollStrip)
    return false;
  int dx = 0;
  int dy = 0;
  // The corners belong to neither direction. In a viewport 200 wide and 400 high, x 5 to 194 with
  // y 0 to 19 scrolls up and with y 380 to 399 down, while x 0 to 4 or 195 to 199 with y 20 to 379
  // scrolls sideways.
  const bool inColumns = pt.x() >= kSideStrip && pt.x() < client.width() - kSideStrip;
  if (inColumns && pt.y() >= 0 && pt.y() < kScrollStrip)
    dy = -10;
  else if (inColumns && pt.y() >= client.height() - kScrollStrip && pt.y() < client.height())
    dy = 10;
  else if (pt.y() >= kScrollStrip && pt.y() < client.height() - kScrollStrip && pt.x() >= 0 && pt.x() < kSideStrip)
    dx = -2;
  else if (pt.y() >= kScrollStrip && pt.y() < client.height() - kScrollStrip && pt.x() >= client.width() - kSideStrip &&
           pt.x() < client.width())
    dx = 2;
  if (!dx && !dy)
    return false;
  const int oldX = horizontalScrollBar()->value();
  const int oldY = verticalScrollBar()->value();
  horizontalScrollBar()->setValue(oldX + dx);
  verticalScrollBar()->setValue(oldY + dy);
  // The distance really moved is measured, because the bars stop at their ends: from value 4 a
  // step of -10 moves only -4. No movement at all gives false, which ends the timer.
  const int movedX = horizontalScrollBar()->value() - oldX;
  const int movedY = verticalScrollBar()->value() - oldY;
  if (!movedX && !movedY)
    return false;
  // The band stays anchored to the content.
  m_PressPoint -= QPoint(movedX, movedY);
  m_LastPoint -= QPoint(movedX, movedY);
  return true;
}

void CPDE_ThumbView::AutoScrollTick(bool bBand) {
  // The pointer is asked for directly, because a mouse held still in a strip sends no move events
  // while the content goes on scrolling.
  const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
  if (!AutoScrollAt(pt)) {
    (bBand ? m_BandScrollTimer : m_DropScrollTimer).stop();
    return;
  }
  // The content moved under a resting pointer, so the band is stretched again from the shifted
  // press point. During a file drag there is no band and only the scrolling counts.
  if (bBand && m_bLeftDown && m_DragMode == DragMode::kBand) {
    m_Band = QRect(m_PressPoint, pt).normalized();
    m_LastPoint = pt;
  }
  viewport()->update();
}

// ---------------------------------------------------------------------------
// Keys

int CPDE_ThumbView::KeyTarget(int key, int from) {
  // Returns the page a navigation key leads to, or -1 for other keys and for an empty document,
  // which keyPressEvent passes on to the base class.
  const int count = ViewerPageCount();
  if (count == 0)
    return -1;
  from = std::clamp(from, 0, count - 1);
  switch (key) {
    case Qt::Key_Home:
      return 0;
    case Qt::Key_End:
      return count - 1;
    case Qt::Key_Left:
      return std::max(0, from - 1);
    case Qt::Key_Right:
      return std::min(count - 1, from + 1);
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // The next cell with the same left edge in another row is the one above or below. With 8
      // pages in 3 columns, Down from page 4 gives 7; from page 5 no later cell shares the column,
      // so the last page, 7, is taken. Up falls back to page 0 in the same way.
      const QRect cell = CellRect(from);
      const int step = key == Qt::Key_Up ? -1 : 1;
      for (int i = from + step; i >= 0 && i < count; i += step) {
        const QRect other = CellRect(i);
        if (other.left() == cell.left() && other.top() != cell.top())
          return i;
      }
      return key == Qt::Key_Up ? 0 : count - 1;
    }
    default:
      return -1;
  }
}

void CPDE_ThumbView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
  // Keys start from the focus while something is selected, and otherwise from the marked page.
  const int position = m_Selection.GetSize() > 0 && m_nFocus >= 0 ? m_nFocus : m_nCurrentPage;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (position >= 0)
      GoToPage(position);
    event->accept();
    return;
  }
  if (key == Qt::Key_Delete && plain) {
    IReader_PageOrganizeMgr* pMgr = m_pApp ? m_pApp->GetPageOrganizeMgr() : nullptr;
    const bool xfa = m_pProvider && m_pProvider->IsDynamicXFA();
    // Passes 0 for the dialog argument, where the menu's delete command passes 1. The key press is
    // accepted whatever the outcome.
    if (pMgr && !xfa && DeleteSelection(0))
      ClearSelection();
    event->accept();
    return;
  }
  const int target = KeyTarget(key, position < 0 ? 0 : position);
  if (target < 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (m_Selection.GetSize() > 0) {
    // With a selection the arrows move it, leaving just the target selected; a key that leads
    // nowhere, such as Left on page 0, keeps a multiple selection as it is.
    if (target != m_nFocus) {
      m_Selection.RemoveAll();
      m_Selection.Add(target);
      m_nFocus = target;
    }
  } else {
    // The document view does not move; the mark does.
    m_nCurrentPage = target;
  }
  EnsureVisible(target);
  viewport()->update();
  event->accept();
}

// ---------------------------------------------------------------------------
// Commands

double CPDE_ThumbView::NextZoomStep(double zoom, bool bIn) {
  // Both searches need kZoomSteps in ascending order: forwards finds the smallest larger step,
  // backwards the largest smaller one. The 1e-9 keeps rounding noise from returning the step
  // already in use.
  if (bIn) {
    for (double step : kZoomSteps) {
      if (step > zoom + 1e-9)
        return step;
    }
    return 1.0;
  }
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
    if (*it < zoom - 1e-9)
      return *it;
  }
  return 1.0;
}

int CPDE_ThumbView::SwapPartner(int nFocus, const std::vector<int>& selection, int nPageCount) {
  std::vector<int> sorted = selection;
  std::sort(sorted.begin(), sorted.end());
  // Prefers a selected page next to the focus, then the nearest selected one, then the following
  // page. With focus 5, {2, 5, 9} gives 2 (distance 3 against 4) and {4, 6} gives 4, the lower of
  // two neighbours. With nothing else selected 5 gives 6, or 4 when 5 is the last page. The
  // document needs at least two pages, which OnCommand checks.
  int nearest = -1;
  for (int page : sorted) {
    if (page == nFocus)
      continue;
    if (std::abs(page - nFocus) == 1)
      return page;
    if (nearest < 0 || std::abs(page - nFocus) < std::abs(nearest - nFocus))
      nearest = page;
  }
  if (nearest >= 0)
    return nearest;
  return nFocus + 1 < nPageCount ? nFocus + 1 : nFocus - 1;
}

int CPDE_ThumbView::DeleteSelection(int bShowDialog) {
  IReader_PageOrganizeMgr* pMgr = m_pApp ? m_pApp->GetPageOrganizeMgr() : nullptr;
  // Refused for a single-page document. The return value is the organizer's, and callers clear the
  // selection only when it is not zero.
  if (!pMgr || ViewerPageCount() <= 1 || m_Selection.GetSize() == 0)
    return 0;
  CFX_ArrayTemplate<int> pages;
  SortedSelection(pages);
  return pMgr->DeletePages(pages, bShowDialog);
}

int CPDE_ThumbView::IsCommandEnabled(UINT nID) {
  const double zoom = m_pViewer ? m_pViewer->GetZoom() : 0.0;
  switch (nID) {
    case kCmdZoomIn:
      // Zoom is compared with a tolerance, since it is a floating-point value: at 0.6667 enlarging
      // is off and at 0.0312 reducing is off. OnCommand asks here first, so NextZoomStep is not
      // called at these two ends.
      return m_pViewer && std::fabs(zoom - 0.6667) >= 0.0001;
    case kCmdZoomOut:
      return m_pViewer && std::fabs(zoom - 0.0312) >= 0.0001;
    case kCmdNone:
      return 0;
    case kCmdPrint:
      return m_pDocument && m_pDocument->IsAllowed(kAllowPrint) ? 1 : 0;
    case kCmdInsertFromClipboard: {
      const QMimeData* pData = QApplication::clipboard()->mimeData();
      return pData && (pData->hasText() || pData->hasImage());
    }
    // These need the page organizer as well, which is not tested here; BuildContextMenu and
    // OnCommand each check it themselves.
    case kCmdExtract:
    case kCmdReplace:
    case kCmdDelete:
    case kCmdSwap:
    case kCmdRotate:
    case kCmdCrop:
    case kCmdDuplicate:
    case kCmdMove:
    case kCmdSplit:
    case kCmdInsertFromFile:
    case kCmdInsertFromOpenFiles:
    case kCmdReserved5:
    case kCmdReserved6:
    case kCmdOutsideService:
    case kCmdInsertBlank:
      return 1;
    default:
      return 0;
  }
}

int CPDE_ThumbView::OnCommand(UINT nID) {
  // Returns nonzero when the command was carried out. The enabled state is tested again because a
  // call need not come from the menu, and the clipboard or the zoom may have changed while the
  // menu was open.
  if (nID == kCmdZoomIn || nID == kCmdZoomOut) {
    if (!m_pViewer || !IsCommandEnabled(nID))
      return 0;
    m_pViewer->SetZoom(1, NextZoomStep(m_pViewer->GetZoom(), nID == kCmdZoomIn), -1, -1, 1);
    UpdateBars();
    viewport()->update();
    return 1;
  }
  if (nID == kCmdPrint) {
    if (!m_pDocument || !IsCommandEnabled(nID))
      return 0;
    CFX_ArrayTemplate<int> pages;
    SortedSelection(pages);
    IReader_PrintMgr* pPrint = m_pDocument->GetPrinterMgr();
    if (!pPrint)
      return 0;
    // The job may ask to print again (a new job with the same pages).
    for (;;) {
      pPrint->SetPageList(pages);
      pPrint->Print();
      if (!pPrint->IsSummaryRequested())
        break;
      // The finished job is released before the next one is fetched; each object from
      // GetPrinterMgr must be released once.
      m_pDocument->ReleaseObject(pPrint);
      pPrint = m_pDocument->GetPrinterMgr();
      if (!pPrint)
        return 1;
    }
    m_pDocument->ReleaseObject(pPrint);
    return 1;
  }
  if (nID == kCmdOutsideService) {
    // No module of this editor keeps a service object with the host; an
    // object of unknown type is never called.
    return 0;
  }
  IReader_PageOrganizeMgr* pMgr = m_pApp ? m_pApp->GetPageOrganizeMgr() : nullptr;
  if (!pMgr || !IsCommandEnabled(nID))
    return 0;
  CFX_ArrayTemplate<int> pages;
  SortedSelection(pages);
  const int count = ViewerPageCount();
  int done = 0;
  switch (nID) {
    case kCmdExtract:
      done = pMgr->ExtractPages(pages);
      break;
    case kCmdReplace:
      done = pMgr->ReplacePages(pages);
      break;
    case kCmdDelete:
      done = DeleteSelection(1);
      break;
    case kCmdSwap:
      if (count >= 2 && m_nFocus >= 0)
        done = pMgr->SwapPages(m_nFocus, SwapPartner(m_nFocus, GetSelection(), count), 1);
      break;
    case kCmdRotate:
      done = pMgr->ShowRotateDialog(pages);
      break;
    case kCmdCrop:
      done = pMgr->CropPages(pages);
      break;
    case kCmdDuplicate:
      done = pMgr->DuplicatePages(0, pages, 1);
      break;
    case kCmdMove:
      if (count >= 2)
        done = pMgr->MovePages(0, pages, 1);
      break;
    case kCmdSplit:
      pMgr->SplitDocument();
      // Returns before the common ending, so the selection stays; the insert commands below do the
      // same.
      return 1;
    case kCmdInsertFromFile:
    case kCmdInsertFromOpenFiles:
    case kCmdReserved5:
    case kCmdReserved6:
    case kCmdInsertFromClipboard:
    case kCmdInsertBlank:
      // Inserting works from the focused page, not from the selection. Once the organizer has been
      // called the result is 1, whatever came of it.
      if (m_nFocus < 0)
        return 0;
      if (nID == kCmdInsertFromFile)
        pMgr->InsertPagesFromFile(m_nFocus);
      else if (nID == kCmdInsertFromOpenFiles)
        pMgr->InsertPagesFromOpenFiles(m_nFocus);
      else if (nID == kCmdReserved5)
        pMgr->Reserved5(m_nFocus);
      else if (nID == kCmdReserved6)
        pMgr->Reserved6(m_nFocus);
      else if (nID == kCmdInsertFromClipboard)
        pMgr->InsertPagesFromClipboard(m_nFocus);
      else
        pMgr->InsertBlankPages(m_nFocus);
      return 1;
    default:
      return 0;
  }
  // The selection is cleared only when the organizer reports success.
  if (done)
    ClearSelection();
  return done;
}

QMenu* CPDE_ThumbView::BuildContextMenu(QWidget* pParent) {
  struct Item {
    UINT id;
    const char* text;
  };
  // A row without text stands for a separator.
  static const Item kItems[] = {
      {kCmdInsertFromFile, "Insert Pages from &File..."},
      {kCmdInsertFromOpenFiles, "Insert Pages from &Open Files..."},
      {kCmdInsertFromClipboard, "Insert Pages from &Clipboard"},
      {kCmdInsertBlank, "Insert &Blank Pages..."},
      {0, nullptr},
      {kCmdExtract, "E&xtract Pages..."},
      {kCmdReplace, "&Replace Pages..."},
      {kCmdDelete, "&Delete Pages..."},
      {kCmdDuplicate, "D&uplicate Pages..."},
      {kCmdSwap, "S&wap Pages..."},
      {kCmdMove, "&Move Pages..."},
      {kCmdRotate, "Ro&tate Pages..."},
      {kCmdCrop, "Cr&op Pages..."},
      {kCmdSplit, "Sp&lit Document..."},
      {0, nullptr},
      {kCmdPrint, "&Print Pages..."},
      {0, nullptr},
      {kCmdZoomIn, "Enlarge Page Thumbnails"},
      {kCmdZoomOut, "Reduce Page Thumbnails"},
  };
  auto* pMenu = new QMenu(pParent);
  pMenu->setObjectName("ThumbViewMenu");
  IReader_PageOrganizeMgr* pMgr = m_pApp ? m_pApp->GetPageOrganizeMgr() : nullptr;
  for (const Item& item : kItems) {
    if (!item.text) {
      pMenu->addSeparator();
      continue;
    }
    QAction* pAction = pMenu->addAction(QString::fromUtf8(item.text));
    pAction->setData(item.id);
    // Zoom and print do not go through the organizer, so they stay available in a host that has
    // none.
    const bool needsOrganizer = item.id != kCmdZoomIn && item.id != kCmdZoomOut && item.id != kCmdPrint;
    pAction->setEnabled(IsCommandEnabled(item.id) && (!needsOrganizer || pMgr));
    const UINT id = item.id;
    // The id is captured by value, as the loop moves on. With this as the context the connection
    // ends when the view is destroyed.
    connect(pAction, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
  return pMenu;
}

// ---------------------------------------------------------------------------
// Drag and drop

int CPDE_ThumbView::InsertionIndexAt(const QPoint& pt) {
  // Returns the index the new pages would take, from 0 up to the page count for a place after the
  // last page, or -1 when the point is on no row or in a gap between two cells.
  const std::vector<int> shown = ShownList();
  const QRect client = viewport()->rect();
  // Stretching a cell to both edges of the client lets a point beside the thumbnails still find
  // their row.
  auto widened = [&client](QRect r) {
    r.setLeft(client.left());
    r.setRight(client.right());
    return r;
  };
  // The row: the first thumbnail whose cell, widened to the client's
  // edges, holds the point.
  size_t found = shown.size();
  for (size_t i = 0; i < shown.size(); ++i) {
    if (widened(CellRect(shown[i])).contains(pt)) {
      found = i;
      break;
    }
  }
  if (found == shown.size())
    return -1;
  const QRect row = widened(CellRect(shown[found]));
  size_t first = found;
  size_t last = found;
  // Cells that lie wholly inside the stretched one belong to the same row.
  while (first > 0 && row.contains(CellRect(shown[first - 1])))
    --first;
  while (last + 1 < shown.size() && row.contains(CellRect(shown[last + 1])))
    ++last;
  for (size_t i = first; i <= last; ++i) {
    QRect cell = CellRect(shown[i]);
    // The outer cells of the row take in the space up to the client's edges, so a drop left of the
    // row goes before it and a drop to the right goes after it.
    if (i == first)
      cell.setLeft(client.left());
    if (i == last)
      cell.setRight(client.right());
    if (!cell.contains(pt))
      continue;
    const int index = shown[i];
    const QRect original = CellRect(index);
    const int count = ViewerPageCount();
    // If the next page (or the previous one, at the end) starts at the same left edge, the pages
    // stand in a single column and the halves are upper and lower instead of left and right. A
    // document of one page counts as a single column.
    const int neighbour = index + 1 < count ? index + 1 : index - 1;
    const bool singleColumn = neighbour < 0 || CellRect(neighbour).left() == original.left();
    if (singleColumn) {
      // A cell with its top at 100 and a height of 80 splits at 140: y 139 inserts before the
      // page, y 140 after it.
      const bool lower = pt.y() >= cell.top() + cell.height() / 2;
      return lower ? index + 1 : index;
    }
    // The right half runs from the middle of the (widened) cell.
    const bool right = pt.x() >= cell.left() + cell.width() / 2;
    return right ? index + 1 : index;
  }
  return -1;
}

LRESULT CPDE_ThumbView::OnDropMessage(UINT nMsg, CPDE_OleDropInfopg* pInfo) {
  switch (nMsg) {
    case kDragOver: {
      // Each move restarts the scrolling, so it begins when the pointer enters a strip and the
      // timer ends by itself outside one.
      m_DropScrollTimer.start();
      const QMimeData* pData = pInfo ? pInfo->m_pDataObject : nullptr;
      // Local files, or file contents offered by another program: copy. A
      // web link is no file.
      return platform::DragHasFiles(pData) ? 1 : 0;
    }
    case kDrop: {
      // Stored before the checks, so it describes the latest drop even when that drop is refused.
      m_nLastDropIndex = pInfo ? InsertionIndexAt(pInfo->m_Point) : -1;
      IReader_PageOrganizeMgr* pMgr = m_pApp ? m_pApp->GetPageOrganizeMgr() : nullptr;
      const QMimeData* pData = pInfo ? pInfo->m_pDataObject : nullptr;
      if (!pMgr || !pData || m_nLastDropIndex < 0 || !pData->hasUrls())
        return 0;
      // Each dropped PDF's pages go in at the index, the files in their
      // order; other files are refused by the organizer.
      const QList<QUrl> urls = pData->urls();
      int done = 0;
      // All files go in at the same index, so the last is inserted first: A and B dropped at 3
      // insert B at 3, then A at 3, which pushes B behind it. The result is nonzero if at least
      // one file was taken.
      for (auto it = urls.crbegin(); it != urls.crend(); ++it) {
        if (it->isLocalFile())
          done |= pMgr->InsertFileAt(m_nLastDropIndex, platform::FromQString(it->toLocalFile()));
      }
      return done;
    }
    case kDropEx:
      // The value -1 means not handled here and tells dropEvent to follow up with kDrop.
      return -1;
    default:
      return 0;
  }
}

void CPDE_ThumbView::dragEnterEvent(QDragEnterEvent* event) {
  CPDE_OleDropInfopg info;
  info.m_pDataObject = event->mimeData();
  info.m_dwKeyState = platform::DragKeyState(event->buttons(), event->modifiers());
  info.m_Point = event->position().toPoint();
  OnDropMessage(kDragEnter, &info);
  // The drag must be accepted here for move events to follow.
  if (OnDropMessage(kDragOver, &info))
    event->acceptProposedAction();
  else
    event->ignore();
}

void CPDE_ThumbView::dragMoveEvent(QDragMoveEvent* event) {
  CPDE_OleDropInfopg info;
  info.m_pDataObject = event->mimeData();
  info.m_dwKeyState = platform::DragKeyState(event->buttons(), event->modifiers());
  info.m_Point = event->position().toPoint();
  if (OnDropMessage(kDragOver, &info)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CPDE_ThumbView::dragLeaveEvent(QDragLeaveEvent* event) {
  // After the drag has left, no message would restart or need the scrolling.
  m_DropScrollTimer.stop();
  OnDropMessage(kDragLeave, nullptr);
  event->accept();
}

void CPDE_ThumbView::dropEvent(QDropEvent* event) {
  m_DropScrollTimer.stop();
  CPDE_OleDropInfopg info;
  info.m_pDataObject = event->mimeData();
  info.m_nDropEffect = static_cast<int>(event->proposedAction());
  info.m_nDropList = static_cast<int>(event->possibleActions());
  info.m_Point = event->position().toPoint();
  // Asks with kDropEx first and goes on to kDrop only on -1; any other answer is taken as final.
  LRESULT taken = OnDropMessage(kDropEx, &info);
  if (taken == -1)
    taken = OnDropMessage(kDrop, &info);
  if (taken)
    event->acceptProposedAction();
  else
    event->ignore();
}

bool CPDE_ThumbView::event(QEvent* event) {
  // Enter and the arrows reach the view ahead of the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* pKey = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the key to this widget as an ordinary key press
    // instead of firing a shortcut. With Ctrl, Shift or Alt held the key is left to the shortcuts.
    const bool plain = !(pKey->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
    switch (pKey->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Delete:
        if (plain) {
          event->accept();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QAbstractScrollArea::event(event);
}

// ---------------------------------------------------------------------------
// IReader_ThumbnailView

void CPDE_ThumbView::GetThumbnailRect(FX_RECT& rect, int nPage) {
  const QRect r = PageRect(nPage);
  // The +1 turns QRect's last pixels into FX_RECT's outer edges, the reverse of PageRect.
  rect = r.isEmpty() ? FX_RECT() : FX_RECT(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void CPDE_ThumbView::GetShownRange(int& nFirst, int& nLast) {
  // The thumbnails the viewer drew in its last frame.
  const int count = CountItems();
  int first = 0;
  while (first < count && !m_Items[static_cast<size_t>(first)]->IsShown())
    ++first;
  if (first == count)
    return;
  // Only the first unbroken run of shown items is reported. nFirst and nLast are in-out: with
  // nothing shown both keep the caller's values, and nLast also keeps its value when the run
  // reaches the last page.
  nFirst = first;
  int last = first;
  while (last + 1 < count && m_Items[static_cast<size_t>(last + 1)]->IsShown())
    ++last;
  if (last < count - 1)
    nLast = last;
}

CPDF_Page* CPDE_ThumbView::GetPageValue(int nPage) {
  // Gives the engine page only for a page that has a page view in the active document view, and
  // null otherwise.
  IPDE_DocView* pDocView = ActiveDocView();
  IPDE_PageView* pPageView = pDocView ? pDocView->GetPageView(nPage) : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return nullptr;
  // The page is parsed before it is handed out, so the caller does not get one whose content has
  // not been read.
  pPage->ParsePage();
  return pPage->GetPDFPage();
}

int CPDE_ThumbView::GetPageCount() { return ViewerPageCount(); }

// Counts what the viewer reported while drawing, as GetShownRange does, and not what the current
// scroll position would show.
int CPDE_ThumbView::GetShownCount() {
  return static_cast<int>(std::count_if(m_Items.begin(), m_Items.end(),
                                        [](const std::unique_ptr<CPP_ViewPage>& pItem) { return pItem->IsShown(); }));
}
