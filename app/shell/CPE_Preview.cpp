/*
 * Runs one pane of document pages: it holds the viewer that lays out and renders them, and one
 * slot per page for a page object. Jumps, scrolls and zooms change the viewer, then bring scroll
 * bars, listeners and the other panes of a synchronised split in line. Render events drive a zero
 * timer that renders in slices; paintEvent composes frame, annotations, tool and feedback in a
 * back buffer. Nothing is rendered before a jump sets m_bReadyToPaint. The page-size thread uses
 * the viewer too, so Detach stops it before releasing the viewer.
 */
#include "app/shell/CPE_Preview.h"
#include "app/ui/uimgr/CPE_DocMessageCtrl.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "api/IReader_TablateMgr.h"
#include "api/CCmdUI.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_PanelWnd.h"
#include "api/PDE_ViewState.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_TextSelectTool.h"
#include "api/IReader_TransHandler.h"
#include "api/CReader_Annot.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/zoom_steps.h"
#include "app/dialogs/controls/CPDE_InputMethod.h"
#include "app/shell/AccessibleViews.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_RenderEventHandler.h"
#include "app/shell/CPE_ThumbViewer.h"
#include "engine/graphics/fx_dib_rows.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_Splitter.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_handles.h"

namespace {

// The zoom limits of the page views: the first and last steps of the ladder.
constexpr double kMinZoom = 0.0833;
// Zooms are factors, not percentages: 64.0 is 6400 %. ConfigureViewer hands both limits to the
// viewer and OnUpdateCommand greys zoom in and zoom out at them, so the two stay in step through
// these constants.
constexpr double kMaxZoom = 64.0;

// Fixed zoom levels of the View menu; each sets a custom zoom.
struct ZoomPreset {
  UINT nID;
  double scale;
};
// Looked up by command id, so the order of rows is free. The ids do not follow the scale
// throughout (3208 carries 6.0 between 3216 and 3217), so the scale can't be worked out from the
// id.
constexpr ZoomPreset kZoomPresets[] = {
    {3213, 64.0}, {3214, 32.0},  {3215, 16.0},     {3216, 8.0},  {3208, 6.0},    {3217, 4.0},
    {3218, 2.0},  {3219, 1.5},   {3220, 1.25},     {3221, 1.0},  {3222, 0.75},   {3223, 0.6667},
    {3224, 0.5},  {3225, 0.3333}, {3226, 0.25},    {3227, 0.125}, {3228, 0.0833},
};

// Returns a pointer into the constant table, valid for the whole run, or null when the command is
// no zoom preset. OnCommand relies on that null to go on to its switch.
const ZoomPreset* FindZoomPreset(UINT nID) {
  for (const ZoomPreset& preset : kZoomPresets) {
    if (preset.nID == nID)
      return &preset;
  }
  return nullptr;
}
// Page Down and Page Up leave this much of the old view in sight.
constexpr int kPageOverlap = 40;
// The page gap without a user margin.
constexpr int kDefaultGap = 8;

// Atomic because SetPageSizeJobDelayForTesting writes it on one thread while the page-size thread
// reads it.
std::atomic<int> g_JobDelayMs{0};

// Turns a COLORREF (blue in the high byte, red in the low one) into opaque ARGB by swapping red
// and blue. 0x00112233 gives 0xFF332211: 0x33 moves up to the red place, 0x22 stays, 0x11 moves
// down. The top byte of the input is dropped, so the result is opaque whatever it held.
FX_ARGB ArgbOf(long colorref) {
  const auto c = static_cast<uint32_t>(colorref);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Null without a host application as well as without a main frame, so callers test the result.
CMainFrame* MainFrame() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetMainFrame() : nullptr;
}

bool IsProgramFullScreen() {
  CMainFrame* pMain = MainFrame();
  return pMain && pMain->IsFullScreen();
}

}  // namespace

CPE_Preview::CPE_Preview(QWidget* pParent) : CPE_ViewWnd(pParent) {
  setObjectName("TESSALPDEditor");
  InstallViewAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  // Qt doesn't erase the window before a paint with this attribute. paintEvent must therefore
  // cover the whole region itself, also when there is no frame to show, or old pixels would stay.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Render slices: a zero timer, so input keeps its turn between slices.
  m_RenderTimer.setInterval(0);
  // The timer keeps firing until ContinueRendering finds no more work, or FinishRendering,
  // OnRenderFinished or Detach stops it.
  m_RenderTimer.setSingleShot(false);
  connect(&m_RenderTimer, &QTimer::timeout, this, [this] { ContinueRendering(); });
  grabGesture(Qt::PanGesture);
  // The page-size readout strip, hidden until the pointer rests in the
  // lower-left quarter.
  m_pReadout = new CPE_DocMessageCtrl(this);
  m_pReadout->hide();
}

CPE_Preview::~CPE_Preview() {
  // The auto-scroller is told first that its view is gone, so it no longer points at a window that
  // is being taken down.
  if (m_pAutoScroll)
    m_pAutoScroll->SetView(nullptr);
  // Screen readers still holding the document are answered "not connected".
  ReleaseAccDocumentProxy(this);
  // The current page closes before the page objects go; its field editor
  // gives up the input method then, so that goes after.
  if (GetPageCount() > 0) {
    // FindViewPage, not GetViewPage: a page that never got an object has no close action to run
    // here, and none should be created during destruction.
    if (CPE_ViewPage* pPage = FindViewPage(m_nCurrentPage))
      pPage->RunCloseAction();
  }
  m_pInputMethod.reset();
  NotifyPreviewTarget();
  CloseTabletContext();
  // Joins the page-size thread and releases page objects and viewer. It runs while the window
  // handle still exists, because it kills timers; ReleaseHandle follows it.
  Detach();
  ReleaseHandle();
}

void CPE_Preview::CreateInputMethod() {
  if (!m_pInputMethod)
    m_pInputMethod = std::make_unique<CPDE_InputMethod>(this, nullptr);
}

IPDE_InputMethod* CPE_Preview::GetInputMethod() const { return m_pInputMethod.get(); }

void CPE_Preview::SetPageSizeJobDelayForTesting(int nMilliseconds) { g_JobDelayMs = nMilliseconds; }

// ---------------------------------------------------------------------------
// Creation and the viewer

void CPE_Preview::AttachView(CPE_View* pView) {
  // Both pointers are set before UpdateReadState, which counts pages through m_pDocument. A null
  // view clears them but leaves a viewer made earlier in place; Detach is what takes that down.
  m_pView = pView;
  m_pDocument = pView ? pView->GetDocument() : nullptr;
  UpdateReadState();
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDoc)
    CreateViewer(pDoc->GetRenderContentProvider());
}

// Creates the viewer once. With a viewer already there it returns true and ignores the provider
// passed in, so changing the provider takes a Detach first. It returns false, with nothing set up,
// when the provider has no document or the viewer can't be made.
bool CPE_Preview::CreateViewer(IPDE_ViewerContentProvider* pProvider) {
  if (m_pViewer)
    return true;
  if (!pProvider || !pProvider->GetPDFDocument())
    return false;
  m_pViewer = CreatePDViewer(pProvider, 0, 1, kLargeDocumentPages);
  if (!m_pViewer)
    return false;
  // The first frame goes on screen before the pages around it are loaded
  // and recorded (their form widgets, drawn whole): kFirstRenderMessage,
  // posted at the frame's end, starts that work.
  if (auto* pImpl = dynamic_cast<CPDE_ViewerImpl*>(m_pViewer))
    pImpl->SetFirstPrefetchDeferred(true);
  // Resolution and settings go in before the event handler is installed and the viewport gets its
  // size, so the first layout this pane hears about already uses them.
  ConfigureViewer();
  m_pHandler = std::make_unique<CPE_RenderEventHandler>(this);
  m_pViewer->SetEventHandler(m_pHandler.get());
  m_pViewer->SetViewportSize(width(), height());
  // One empty slot per page; GetViewPage fills a slot when the page is first asked for. A long
  // document thus costs a pointer per page until its pages are shown.
  m_ViewPages.resize(static_cast<size_t>(std::max(0, m_pViewer->GetPageCount())));
  RebuildShownViewPages();
  return true;
}

// Mode 2 decides by length: with a limit of 100, a document of 100 pages gives state 0 and one of
// 101 gives 1. Other modes are taken over as the state. The page count comes from the document, so
// this works before the viewer exists.
void CPE_Preview::UpdateReadState() {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  if (prefs.m_nReadMode == 2)
    m_nReadState = GetPageCount() > prefs.m_nReadPageCount ? 1 : 0;
  else
    m_nReadState = prefs.m_nReadMode;
}

// The cast is unchecked: it holds as long as the viewer behind the interface is a CPDE_ViewerImpl.
IPDE_ViewerContentProvider* CPE_Preview::GetProvider() const {
  return m_pViewer ? static_cast<CPDE_ViewerImpl*>(m_pViewer)->GetProvider() : nullptr;
}

IPDE_PEDocument* CPE_Preview::GetDocument() const {
  return m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
}

// Counts the document's pages and gives 0 without a document. Navigation uses the viewer's own
// count instead, and m_ViewPages has a size of its own, so code that mixes them takes the smaller
// one, as PageVisibilityPass does.
int CPE_Preview::GetPageCount() const {
  IPDE_PEDocument* pDoc = GetDocument();
  return pDoc ? pDoc->GetPageCount() : 0;
}

// Returns the pane to the state before CreateViewer, so that another viewer can be attached later.
// It may be called again without a viewer: the steps on the viewer are guarded and the rest only
// clears state.
void CPE_Preview::Detach() {
  DestroyThumbPopup();
  m_RenderTimer.stop();
  KillTimer(kViewStateTimer);
  KillTimer(kPageSizeJobTimer);
  // Must come before the viewer is released further down: the thread works on the viewer through a
  // plain pointer and would go on using a freed object.
  StopPageSizeJob();
  // Sizes measured for this viewer are no use to the next one.
  m_JobSizes.clear();
  m_bReadyToPaint = false;
  ReleaseViewPages();
  if (m_pViewer) {
    // A view state goes back to the viewer that made it, so it is freed while that viewer still
    // exists.
    if (m_pSavedViewState)
      m_pViewer->FreeViewState(m_pSavedViewState);
    m_pSavedViewState = nullptr;
    // The viewer holds a plain pointer to the handler. Clearing it first means no render event
    // reaches this pane during the release, and m_pHandler can be destroyed afterwards.
    m_pViewer->SetEventHandler(nullptr);
    m_pViewer->Release();
    m_pViewer = nullptr;
  }
  m_pHandler.reset();
  m_bJobStarted = false;
  m_bFirstLayoutDone = 0;
  m_nCurrentPage = 0;
  // -1 is no page, so the next SetCurrentPage counts as a change even for page 0 and runs that
  // page's open action.
  m_nPrevCurrentPage = -1;
  update();
}

// Each object gets its Release call before the vector destroys it. The shown list holds indices
// into that vector, so both are emptied together.
void CPE_Preview::ReleaseViewPages() {
  for (auto& pPage : m_ViewPages) {
    if (pPage)
      pPage->Release();
  }
  m_ViewPages.clear();
  m_ShownViewPages.clear();
}

// Lists the visible pages and also those hidden but not yet told so. The second kind must stay
// listed, because PageVisibilityPass walks this list to deliver the notice. Needed after each
// change that shifts page indices.
void CPE_Preview::RebuildShownViewPages() {
  m_ShownViewPages.clear();
  for (size_t i = 0; i < m_ViewPages.size(); ++i) {
    const CPE_ViewPage* pPage = m_ViewPages[i].get();
    if (pPage && (pPage->IsVisible() || !pPage->IsVisibilityApplied()))
      m_ShownViewPages.insert(static_cast<int>(i));
  }
}

void CPE_Preview::ConfigureViewer() {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  const int dpi = platform::GetDpiProvider()->GetLogicalDpi();
  // The settings below turn the page sizes into pixels at this resolution.
  m_pViewer->SetResolution(dpi, dpi);
  PDE_ViewerSettings settings;
  settings.rotation = 0;
  // A stored preference outside the known range falls back to a default: zoom mode 4 (fit width),
  // layout 1 (continuous), zoom 1.0. A zoom mode of 0 or 9, for instance, becomes 4.
  settings.zoomMode = prefs.m_nZoomMode >= 1 && prefs.m_nZoomMode <= 7 ? prefs.m_nZoomMode : 4;
  settings.layoutMode = prefs.m_nDisplayMode >= 0 && prefs.m_nDisplayMode <= 3 ? prefs.m_nDisplayMode : 1;
  settings.facingCount = 2;
  settings.hGap = settings.vGap = settings.fitGap = kDefaultGap;
  settings.hMargin = settings.vMargin = 0;
  settings.zoom = prefs.m_dDefaultZoom > 0 ? prefs.m_dDefaultZoom : 1.0;
  settings.maxZoom = kMaxZoom;
  settings.minZoom = kMinZoom;
  // Without annotation handlers the viewer draws the annotations' own
  // appearances with the pages (kept with the rendered frames, so scrolling
  // does not draw them again); with handlers the page objects paint them
  // over the pages through the handlers at every paint.
  CPE_AppImpl* pApp = GetHostApp();
  m_bViewerDrawsAnnots = !(pApp && pApp->GetAnnotHandlerMgr());
  settings.drawAnnotations = m_bViewerDrawsAnnots ? 1 : 0;
  m_pViewer->SetViewSettings(settings);
  if (CPDF_RenderOptions* pOptions = m_pViewer->GetRenderOptions()) {
    pOptions->m_BackColor = 0xFFFFFFFF;
    pOptions->m_ForeColor = 0xFF000000;
    pOptions->m_ColorMode = RENDER_COLOR_NORMAL;
    pOptions->m_Flags |= RENDER_CLEARTYPE;
  }
}

// Brings the viewer in line with the current preferences. The jumps GoToPage, GoToPagePoint and
// GoToDest call it before they move, so a changed gap or layout is in force when the target
// position is worked out.
void CPE_Preview::ApplyPreferences() {
  if (!m_pViewer)
    return;
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  if (GetDocument())
    m_bViewStateDirty = 1;
  // A document of one page, or none, is shown as a single page in normal order, whatever the
  // layout was before.
  if (GetPageCount() <= 1) {
    SetPageLayoutMode(0);
    SetColumns(0);
  }
  m_pViewer->SetShowTransparencyGrid(prefs.m_bGridVisible ? 1 : 0);
  SetPageColors(prefs.m_bReplacePageClr, prefs.m_bCustomizeClr, prefs.m_bUseTwoClr, ArgbOf(prefs.m_nPageForeClr),
                ArgbOf(prefs.m_nPageBackClr));
  // Full screen leaves one pixel between and around pages. Elsewhere the user's margin counts only
  // when it is switched on; otherwise the gap is 8.
  if (IsProgramFullScreen()) {
    m_pViewer->SetPageGap(1, 1);
    m_pViewer->SetFitMargin(1);
  } else {
    const int gap = prefs.m_bUserMargin ? prefs.m_nMarginSize : kDefaultGap;
    m_pViewer->SetPageGap(gap, gap);
    m_pViewer->SetFitMargin(gap);
  }
  // The layout mode is passed back unchanged; the call is there for the facing count, where 0 or
  // less becomes 2.
  m_pViewer->SetPageLayoutMode(m_pViewer->GetPageLayoutMode(), prefs.m_nFacingNumber > 0 ? prefs.m_nFacingNumber : 2);
  if (CPDF_RenderOptions* pOptions = m_pViewer->GetRenderOptions()) {
    // Smooth text on the screen's subpixels unless the highlight type asks
    // otherwise.
    if (prefs.m_nHilightType)
      pOptions->m_Flags &= ~RENDER_CLEARTYPE;
    else
      pOptions->m_Flags |= RENDER_CLEARTYPE;
    if (m_bShowLineWeights)
      pOptions->m_Flags &= ~RENDER_THINLINE;
    else
      pOptions->m_Flags |= RENDER_THINLINE;
  }
}

void CPE_Preview::SetPageLayoutMode(int nMode) {
  // Synchronised panes show single pages.
  if (GetSyncSplitter())
    nMode = 0;
  if (m_pViewer)
    m_pViewer->SetPageLayoutMode(nMode, m_pViewer->GetFacingCount());
}

void CPE_Preview::SetColumns(int nColumns) {
  // The viewer's column setting is its reverse-order flag: nonzero lays the
  // pages out from the last one.
  if (!m_pViewer)
    return;
  // Other numbers of columns make no difference: 1 and 5 both set the flag to 1.
  m_pViewer->SetReverseView(nColumns ? 1 : 0);
  if (!m_bSplitSync)
    return;
  if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this)) {
    // The flag goes straight to the other panes' viewers. Calling SetColumns on them would send
    // each of them round all the panes again.
    pSplitter->ForEachPane([this, nColumns](CPE_Preview* pPane) {
      if (pPane != this && pPane->GetViewer())
        pPane->GetViewer()->SetReverseView(nColumns ? 1 : 0);
    });
  }
}

void CPE_Preview::SetShowLineWeights(int bShow) {
  m_bShowLineWeights = bShow ? 1 : 0;
  if (!m_pViewer)
    return;
  // The flag is the reverse of the setting: line weights shown means thin lines off.
  // ApplyPreferences derives it from the same member, so a later jump keeps the choice.
  if (CPDF_RenderOptions* pOptions = m_pViewer->GetRenderOptions()) {
    if (m_bShowLineWeights)
      pOptions->m_Flags &= ~RENDER_THINLINE;
    else
      pOptions->m_Flags |= RENDER_THINLINE;
  }
  // The viewer's frame is marked stale before the repaint is asked for; update() alone would not
  // tell the viewer that the pages look different now.
  m_pViewer->Invalidate();
  update();
}

void CPE_Preview::SetPageColors(int bReplace, int bCustomize, int bTwoColors, FX_ARGB foreground,
                                FX_ARGB background) {
  if (!m_pViewer)
    return;
  CPDF_RenderOptions* pOptions = m_pViewer->GetRenderOptions();
  if (!pOptions)
    return;
  // Without replacement the mode is normal even if two colours are asked for. With it, two colours
  // or grey is chosen. Without custom colours the pair is black on white, so the colours passed in
  // have no effect then.
  const int mode = !bReplace ? RENDER_COLOR_NORMAL : bTwoColors ? RENDER_COLOR_TWOCOLOR : RENDER_COLOR_GRAY;
  const FX_ARGB back = bCustomize ? background : 0xFFFFFFFF;
  const FX_ARGB fore = bCustomize ? foreground : 0xFF000000;
  // Only a change renders the pages again.
  if (pOptions->m_ColorMode == mode && pOptions->m_BackColor == back && pOptions->m_ForeColor == fore)
    return;
  m_pViewer->SetUsePageColor(bReplace ? 1 : 0);
  pOptions->m_ColorMode = mode;
  pOptions->m_BackColor = back;
  pOptions->m_ForeColor = fore;
  m_pViewer->Invalidate();
}

// Resizing keeps the page objects at the indices that remain, adds empty slots for new pages and
// destroys those past the new end. The page-moving methods therefore put the slots in their new
// order before calling this.
void CPE_Preview::ReloadPages() {
  DestroyThumbPopup();
  if (!m_pViewer)
    return;
  // The viewer reloads first, because the slots are then sized by its new page count.
  m_pViewer->Reload(1);
  m_ViewPages.resize(static_cast<size_t>(std::max(0, m_pViewer->GetPageCount())));
  RebuildShownViewPages();
}

void CPE_Preview::InvalidateViewer() {
  if (m_pViewer)
    m_pViewer->Invalidate();
}

void CPE_Preview::UpdatePageDisplay() {
  m_nInputPage = -1;
  m_nRightPage = -1;
  if (m_pView)
    m_pView->UpdatePageNumberBox(m_nCurrentPage);
}

// ---------------------------------------------------------------------------
// Navigation

void CPE_Preview::ViewChanged() {
  if (!m_pViewer)
    return;
  // Records the new position in the back and forward history. Moves within the history go through
  // AfterHistoryStep instead, since a push here would add a new entry for the step back itself.
  m_pViewer->PushViewState();
  UpdateScrollBars();
  update();
  emit viewChanged();
}

// Shows a page and tells everyone who follows: history, scroll bars, listeners, transition, a
// custom viewer and the synchronised panes. A page out of range becomes page 0: asking for index
// 12 in a document of 10 pages shows the first one.
void CPE_Preview::GoToPage(int nPage, int bScroll) {
  if (!m_pViewer)
    return;
  m_HeldPlace.held = false;
  if (nPage < 0 || nPage >= m_pViewer->GetPageCount())
    nPage = 0;
  // From here on the pane may render. It must be set before ViewChanged, because the scroll bars
  // stay disabled while it is false; ApplyZoom and paintEvent look at it as well.
  m_bReadyToPaint = true;
  ApplyPreferences();
  m_pViewer->GoToPageEx(nPage, bScroll);
  ViewChanged();
  RunPageTransition(nPage);
  IPDE_PEDocument* pDoc = GetDocument();
  if (m_pView && pDoc && pDoc->GetCustomViewer())
    m_pView->SendMessage(CPE_View::kPageChangedMessage, static_cast<WPARAM>(nPage));
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncGoToPage(this, nPage);
}

// Like GoToPage, but scrolls to a point in page coordinates. The notice to the view is posted
// rather than sent, so it is handled after this call has returned.
void CPE_Preview::GoToPagePoint(int nPage, float x, float y) {
  if (!m_pViewer)
    return;
  m_HeldPlace.held = false;
  if (nPage < 0 || nPage >= m_pViewer->GetPageCount())
    nPage = 0;
  m_bReadyToPaint = true;
  ApplyPreferences();
  m_pViewer->ScrollToPagePoint(nPage, x, y);
  ViewChanged();
  RunPageTransition(nPage);
  IPDE_PEDocument* pDoc = GetDocument();
  if (m_pView && pDoc && pDoc->GetCustomViewer())
    m_pView->PostMessage(CPE_View::kPageChangedMessage, static_cast<WPARAM>(nPage));
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncGoToPagePoint(this, nPage, x, y);
}

void CPE_Preview::HoldPagePointUntilShown(int nPage, float x, float y) {
  // Held only while there is a viewer and the window hasn't been painted on screen. Until then
  // each resizeEvent with a real size scrolls to this point again, so a window that gets its final
  // size in several steps still opens at the right place. The first visible paint or any jump
  // drops it.
  m_HeldPlace = {m_pViewer && !(isVisible() && m_bPainted), nPage, x, y};
}

// The array stays the caller's: it is used during the call and not released here, as
// MovePageKeepView shows by releasing it afterwards.
void CPE_Preview::GoToDest(CPDF_Array* pDest) {
  if (!m_pViewer || !pDest)
    return;
  m_HeldPlace.held = false;
  m_bReadyToPaint = true;
  ApplyPreferences();
  m_pViewer->GoToDestination(pDest);
  ViewChanged();
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  // -1 when there is no engine document to resolve the page with; RunPageTransition turns down a
  // negative page.
  const int nPage = pPDFDoc ? CPDF_Dest(pDest).GetPageIndex(pPDFDoc) : -1;
  RunPageTransition(nPage);
  IPDE_PEDocument* pDoc = GetDocument();
  if (m_pView && pDoc && pDoc->GetCustomViewer())
    m_pView->SendMessage(CPE_View::kPageChangedMessage, static_cast<WPARAM>(nPage));
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncGoToDest(this, pDest);
}

// Scrolls so that a page point lies in the middle of the window. The page is shown first so that
// it has a place on screen. In a window of 800 by 600 with the point at (500, 700), the content
// moves by (100, 400). An index past the end is limited to the last page.
void CPE_Preview::CentreOnPagePoint(int nPage, float x, float y) {
  if (!m_pViewer)
    return;
  nPage = std::min(nPage, m_pViewer->GetPageCount() - 1);
  if (nPage != GetCurrentPage())
    GoToPage(nPage, 0);
  CPE_ViewPage* pPage = GetViewPage(nPage);
  if (!pPage)
    return;
  int dx = 0;
  int dy = 0;
  pPage->PagePointToDevice(x, y, &dx, &dy);
  ScrollPointToPoint(width() / 2, height() / 2, dx, dy);
}

// Changes the current page and runs the page actions around it: close on the old page, then open
// on the new one. The previous page is tracked apart from the current one. After Detach they are
// -1 and 0, so going to page 0 runs its open action, yet sends no message and no signal because
// the current page stays 0.
void CPE_Preview::SetCurrentPage(int nPage) {
  const bool changed = nPage != m_nPrevCurrentPage;
  if (changed) {
    // A page action can itself lead back here. While one switch is under way, a nested switch is
    // ignored, so the actions of two switches don't interleave.
    if (m_bInPageSwitch)
      return;
    m_bInPageSwitch = 1;
    if (CPE_ViewPage* pOld = FindViewPage(m_nPrevCurrentPage))
      pOld->RunCloseAction();
  }
  const int old = m_nCurrentPage;
  m_nCurrentPage = nPage;
  if (changed) {
    if (CPE_ViewPage* pNew = FindViewPage(nPage))
      pNew->RunOpenAction();
    m_nPrevCurrentPage = nPage;
    m_bInPageSwitch = 0;
  }
  IPDE_PEDocument* pDoc = GetDocument();
  IPDE_DocView* pActive = pDoc ? pDoc->GetActiveDocView() : nullptr;
  // The view hears of the change only when it is the document's active one. The signal below goes
  // out for each real change, active or not.
  if (m_pView && pActive && pActive == m_pView->GetDocViewImpl() && old != nPage) {
    m_pView->PostMessage(CPE_View::kPageChangedMessage, static_cast<WPARAM>(nPage));
  }
  if (old != nPage)
    emit currentPageChanged(nPage);
}

int CPE_Preview::GetCurrentPage() const { return m_pViewer ? m_pViewer->GetCurrentPage() : 0; }

// Gives the page point under the window's top left corner, used to keep the place across a new
// layout or new page sizes. If a page covers 100 to 700 across and -300 to 500 down, the corner
// (0, 0) is moved to (100, 0) on the page. Without a page or with an empty rectangle the point is
// (0, 0). Each output may be null.
void CPE_Preview::GetTopLeftPagePoint(int* pPage, float* pX, float* pY) {
  const int page = GetCurrentPage();
  float x = 0;
  float y = 0;
  if (CPE_ViewPage* pView = m_pViewer ? GetViewPage(page) : nullptr) {
    FX_RECT rect;
    pView->GetPageRect(rect, 1);
    if (!rect.IsEmpty()) {
      // The window's corner, limited to the page.
      const int cx = std::clamp(0, rect.left, rect.right);
      const int cy = std::clamp(0, rect.top, rect.bottom);
      pView->DevicePointToPage(cx, cy, &x, &y);
    }
  }
  if (pPage)
    *pPage = page;
  if (pX)
    *pX = x;
  if (pY)
    *pY = y;
}

void CPE_Preview::GetPageInfo(int* pPage, float* pX, float* pY, int* pZoomMode, double* pZoom, int* pFacing,
                              int* pLayout, int* pCover) {
  // Without a viewer the outputs are left untouched, so callers set them beforehand.
  if (!m_pViewer)
    return;
  GetTopLeftPagePoint(pPage, pX, pY);
  const int layout = m_pViewer->GetPageLayoutMode();
  if (pZoomMode)
    *pZoomMode = m_pViewer->GetZoomMode();
  if (pZoom)
    *pZoom = m_pViewer->GetZoom();
  // Facing is derived from the layout: 1 for facing (2) and continuous facing (3), 0 for the two
  // single-page layouts.
  if (pFacing)
    *pFacing = layout == 2 || layout == 3 ? 1 : 0;
  if (pLayout)
    *pLayout = layout;
  if (pCover)
    *pCover = m_pViewer->GetCoverPage();
}

// ---------------------------------------------------------------------------
// Scrolling

void CPE_Preview::AfterHorizontalScroll(int oldX, int bQuiet) {
  // Callers pass the offset from before the move. If it is unchanged, for instance at the edge of
  // the content, no repaint, signal or message to the other panes follows.
  if (!m_pViewer || m_pViewer->GetScrollX() == oldX)
    return;
  m_bViewStateDirty = 1;
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = m_pViewer->GetScrollX();
  SetScrollInfo(SB_HORZ, info);
  update();
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncScroll(this, 0, m_pViewer->GetScrollX());
  emit viewChanged();
  if (!bQuiet)
    LetHandFollowScroll();
}

void CPE_Preview::AfterVerticalScroll(int oldY, int bQuiet) {
  if (!m_pViewer || m_pViewer->GetScrollY() == oldY)
    return;
  // The page-number box comes up with each vertical move that changed something, and is placed
  // again below, once the scroll bars have settled.
  ShowPageNumberBox(1);
  m_bViewStateDirty = 1;
  // A page flip may have changed the content size as well.
  SyncScrollBars();
  update();
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncScroll(this, 1, m_pViewer->GetScrollY());
  PlacePageNumberBox();
  emit viewChanged();
  if (!bQuiet)
    LetHandFollowScroll();
}

// Scrolling moves the page under a resting pointer without a mouse event. The hand tool is given a
// move at the pointer's present place, so that it can react to what lies there now. Other tools,
// and a tool in the middle of a drag, get none.
void CPE_Preview::LetHandFollowScroll() {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pTool || pTool->IsCapturing())
    return;
  CFX_ByteString name;
  pTool->GetName(name);
  if (QString::fromUtf8(name.c_str()).compare(QStringLiteral("Hand"), Qt::CaseInsensitive) != 0)
    return;
  // The tool reads client coordinates everywhere else, so the pointer is
  // given to it in them here too.
  const QPoint pos = mapFromGlobal(QCursor::pos());
  PDE_Point point;
  point.x = pos.x();
  point.y = pos.y();
  pTool->OnMouseMove(GetPageView(GetCurrentPage()), 0, point);
}

// Returns how far the view really moved, which can differ from the request: if 10 pixels are left
// below and 50 are asked for, the result is {0, 10}. Without a viewer it is {0, 0}.
std::pair<int, int> CPE_Preview::ScrollBy(int dx, int dy, int bStayInRow) {
  if (!m_pViewer)
    return {0, 0};
  const int oldX = m_pViewer->GetScrollX();
  const int oldY = m_pViewer->GetScrollY();
  m_pViewer->ScrollBy(dx, dy, bStayInRow);
  AfterHorizontalScroll(oldX);
  AfterVerticalScroll(oldY);
  PlacePageNumberBox();
  return {m_pViewer->GetScrollX() - oldX, m_pViewer->GetScrollY() - oldY};
}

// Brings what is at (x1, y1) to (x0, y0) by scrolling the difference. Nothing happens when the
// content fits the window both ways; if it overflows in one direction, both are passed on.
void CPE_Preview::ScrollPointToPoint(int x0, int y0, int x1, int y1) {
  if (!m_pViewer)
    return;
  if (height() >= m_pViewer->GetContentHeight() && width() >= m_pViewer->GetContentWidth())
    return;
  ScrollBy(x1 - x0, y1 - y0, 1);
}

void CPE_Preview::SetScrollX(int x) {
  if (!m_pViewer)
    return;
  const int oldX = m_pViewer->GetScrollX();
  m_pViewer->SetScrollX(x);
  AfterHorizontalScroll(oldX);
}

void CPE_Preview::SetScrollY(int y, int bStayInRow) {
  if (!m_pViewer)
    return;
  const int oldY = m_pViewer->GetScrollY();
  m_pViewer->SetScrollY(y, 1, bStayInRow);
  AfterVerticalScroll(oldY);
}

void CPE_Preview::ScrollByWheel(int delta) {
  if (!m_pViewer)
    return;
  const int oldY = m_pViewer->GetScrollY();
  // A positive delta moves the view up, hence the minus. The cast keeps the low 16 bits as a
  // signed number, so 65416 counts as -120 and scrolls down by 120 pixels.
  m_pViewer->ScrollBy(0, -static_cast<int16_t>(delta), 0);
  AfterVerticalScroll(oldY);
}

void CPE_Preview::PageDown() {
  if (!m_pViewer)
    return;
  // Fit page shows whole pages: the next page instead of a scroll.
  if (m_pViewer->GetZoomMode() == 3) {
    // Posted to the view as a command rather than done here, so the step takes the same way as the
    // menu's.
    if (m_pView)
      m_pView->PostMessage(WM_COMMAND, ID_VIEW_NEXT_PAGE);
    return;
  }
  // A window 600 high moves by 560. One of 30 would give -10, so the lower limit of 1 keeps the
  // direction right in very low windows.
  ScrollBy(0, std::max(1, height() - kPageOverlap), 0);
}

void CPE_Preview::PageUp() {
  if (!m_pViewer)
    return;
  if (m_pViewer->GetZoomMode() == 3) {
    if (m_pView)
      m_pView->PostMessage(WM_COMMAND, ID_VIEW_PREVIOUS_PAGE);
    return;
  }
  // The limit is applied before the sign, so a very low window still moves up by at least one
  // pixel.
  ScrollBy(0, -std::max(1, height() - kPageOverlap), 0);
}

void CPE_Preview::OnHScroll(int nCode, int nPos) {
  if (!m_pViewer)
    return;
  const int oldX = m_pViewer->GetScrollX();
  switch (nCode) {
    case SB_LINEUP: m_pViewer->ScrollBy(-m_nLineStepX, 0, 0); break;
    case SB_LINEDOWN: m_pViewer->ScrollBy(m_nLineStepX, 0, 0); break;
    // Sideways a page is the full window width, without the overlap kept in vertical paging.
    case SB_PAGEUP: m_pViewer->ScrollBy(-width(), 0, 0); break;
    case SB_PAGEDOWN: m_pViewer->ScrollBy(width(), 0, 0); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: m_pViewer->SetScrollX(nPos); break;
    case SB_LEFT: m_pViewer->SetScrollX(0); break;
    case SB_RIGHT: m_pViewer->SetScrollX(m_pViewer->GetContentWidth() - width()); break;
    default: break;
  }
  AfterHorizontalScroll(oldX);
}

void CPE_Preview::OnVScroll(int nCode, int nPos) {
  if (!m_pViewer)
    return;
  const int oldY = m_pViewer->GetScrollY();
  const int layout = m_pViewer->GetPageLayoutMode();
  switch (nCode) {
    case SB_LINEUP: m_pViewer->ScrollBy(0, -m_nLineStepY, 0); break;
    case SB_LINEDOWN: m_pViewer->ScrollBy(0, m_nLineStepY, 0); break;
    // Returns instead of breaking: the method called takes care of the follow-up work itself,
    // through ScrollBy, or posts a command.
    case SB_PAGEUP: PageUp(); return;
    case SB_PAGEDOWN: PageDown(); return;
    case SB_THUMBPOSITION:
      // The left panes of a synchronised split never show the popup in the
      // page-flipping layouts: their release scrolls as without one.
      if (m_pThumbHolder && !((layout == 0 || layout == 2) && IsSyncedLeftPane())) {
        HideThumbPopup();
        m_pViewer->SetScrollY(nPos, 0, 0);
      } else {
        m_pViewer->SetScrollY(nPos, 1, 0);
      }
      break;
    case SB_THUMBTRACK:
      // The page layouts that flip pages move on release only; the preview
      // popup shows where the box points meanwhile.
      if (layout == 1 || layout == 3)
        m_pViewer->SetScrollY(nPos, 1, 0);
      else
        ShowThumbPopup(nPos);
      break;
    case SB_TOP: m_pViewer->SetScrollY(0, 1, 0); break;
    case SB_BOTTOM: m_pViewer->SetScrollY(m_pViewer->GetContentHeight() - height(), 1, 0); break;
    default: break;
  }
  AfterVerticalScroll(oldY);
}

// ---------------------------------------------------------------------------
// History, rotation, layout, zoom

void CPE_Preview::GoBack() {
  // Does nothing at the oldest entry. The history is moved by the viewer alone; pushing a state
  // here would put a new entry in it.
  if (!m_pViewer || !m_pViewer->CanGoBack())
    return;
  m_pViewer->GoBack();
  AfterHistoryStep();
}

void CPE_Preview::GoForward() {
  if (!m_pViewer || !m_pViewer->CanGoForward())
    return;
  m_pViewer->GoForward();
  AfterHistoryStep();
}

// The view moved through its history: bars, paint, the other synchronised
// panes and the listeners follow.
void CPE_Preview::AfterHistoryStep() {
  UpdateScrollBars();
  update();
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncViewState(this);
  emit viewChanged();
}

// In the callers here a turn of 1 is clockwise and 2 counter-clockwise. Without a viewer the turn
// starts from rotation 0.
int CPE_Preview::GetNextRotation(int nTurn) {
  return RotateQuarterTurns(m_pViewer ? m_pViewer->GetRotation() : 0, nTurn);
}

void CPE_Preview::RotateClockwise() {
  if (!m_pViewer)
    return;
  // Read before the rotation, because the new layout may leave the viewer on another page;
  // GoToPage then returns to this one.
  const int page = GetCurrentPage();
  m_pViewer->SetRotation(GetNextRotation(1));
  GoToPage(page, 1);
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncRotate(this, 1);
}

void CPE_Preview::RotateCounterClockwise() {
  if (!m_pViewer)
    return;
  const int page = GetCurrentPage();
  m_pViewer->SetRotation(GetNextRotation(2));
  GoToPage(page, 1);
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncRotate(this, 0);
}

void CPE_Preview::ChangeLayoutMode(int nMode) {
  // Synchronised panes show single pages: asking them for another layout
  // changes nothing.
  if (GetSyncSplitter())
    nMode = 0;
  if (!m_pViewer || nMode == m_pViewer->GetPageLayoutMode())
    return;
  int page = 0;
  float x = 0;
  float y = 0;
  // The place must be read while the old layout stands; afterwards the page rectangles it is
  // worked out from have changed.
  GetTopLeftPagePoint(&page, &x, &y);
  SetPageLayoutMode(nMode);
  GoToPagePoint(page, x, y);
}

void CPE_Preview::ToggleCoverPage() {
  if (!m_pViewer)
    return;
  m_pViewer->SetCoverPage(m_pViewer->GetCoverPage() ? 0 : 1);
  // A cover page matters in the facing layouts, so just these are laid out at the current page
  // again. In the others the setting is kept for later.
  const int layout = m_pViewer->GetPageLayoutMode();
  if (layout == 2 || layout == 3)
    GoToPage(GetCurrentPage(), 1);
}

void CPE_Preview::ToggleReverseView() {
  if (!m_pViewer)
    return;
  SetColumns(m_pViewer->GetReverseView() ? 0 : 1);
  GoToPage(m_pView ? m_pView->GetCurrentPage() : GetCurrentPage(), 1);
}

// All zoom changes meant for the user's view end here. Mode 0 is no zoom request and is ignored.
// The anchor is the window point passed on to the viewer; SetZoom passes -1, -1 for none of its
// own.
void CPE_Preview::ApplyZoom(int nZoomMode, double zoom, int anchorX, int anchorY) {
  if (!m_pViewer || !nZoomMode)
    return;
  m_bViewStateDirty = 1;
  // Before a page is shown the zoom is not applied.
  if (!m_bReadyToPaint)
    return;
  m_pViewer->SetZoom(nZoomMode, zoom, anchorX, anchorY, 1);
  ViewChanged();
  // The request, mode and factor, is passed on rather than the zoom that resulted.
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncZoom(this, nZoomMode, zoom);
}

// Returns 0 for mode 0 and 1 otherwise, even when ApplyZoom held back because no page has been
// shown; the result says that the request was valid, not that the zoom changed.
int CPE_Preview::SetZoom(int nZoomMode, double zoom, int bCentreSelection) {
  if (!nZoomMode)
    return 0;
  ApplyZoom(nZoomMode, zoom, -1, -1);
  // The selection on the current page comes to the middle of the window.
  float x = 0;
  float y = 0;
  if (bCentreSelection && m_bReadyToPaint && GetSelectionCentre(&x, &y)) {
    if (CPE_ViewPage* pPage = GetViewPage(GetCurrentPage())) {
      // The page's place at the new zoom.
      FX_RECT placed;
      pPage->GetPageRect(placed, 1);
      int dx = 0;
      int dy = 0;
      pPage->PagePointToDevice(x, y, &dx, &dy);
      ScrollPointToPoint(width() / 2, height() / 2, dx, dy);
    }
  }
  return 1;
}

// Fills in the middle of the first selected rectangle if it lies on the current page. Page
// coordinates grow upwards, so top must be above bottom: left 100, right 300, bottom 500 and top
// 540 give (200, 520). On 0 the outputs are untouched.
int CPE_Preview::GetSelectionCentre(float* pX, float* pY) {
  IPDE_PEDocument* pDoc = GetDocument();
  void* pSelection = pDoc ? pDoc->GetSelection() : nullptr;
  if (!pSelection)
    return 0;
  // The text selection (the document's selection object is then its text
  // tool) tells its rectangles; other selections have none to tell here.
  IReader_TextSelectTool* pText = pDoc->GetTextSelectTool();
  if (pSelection != pText)
    return 0;
  int nPage = -1;
  CFX_FloatRect rect;
  if (!pText->GetFirstSelectionRect(nPage, rect) || nPage != GetCurrentPage())
    return 0;
  if (!(rect.right > rect.left && rect.top > rect.bottom))
    return 0;
  if (pX)
    *pX = (rect.left + rect.right) / 2;
  if (pY)
    *pY = (rect.bottom + rect.top) / 2;
  return 1;
}

// Sets the mode in the viewer and nothing else: no scroll bars, no history, no signal and no other
// panes. ApplyZoom is the way for a change the user should see.
void CPE_Preview::SetZoomModeOnly(int nZoomMode) {
  if (m_pViewer)
    m_pViewer->SetZoomMode(nZoomMode);
}

void CPE_Preview::ZoomIn(int bForceCustom, int bCentreSelection) {
  if (!m_pViewer)
    return;
  const std::vector<double> steps = BuildZoomSteps(m_pViewer);
  // At or past the last step there is nothing to go to. The ladder must hold at least one step for
  // back() to be valid.
  if (m_pViewer->GetZoom() >= steps.back())
    return;
  int mode = 1;
  // The second argument is the direction, 1 up and 2 down. mode starts as custom zoom and
  // FindZoomStep may change it; bForceCustom discards such a change and keeps the plain factor.
  const double step = FindZoomStep(steps, 1, m_pViewer->GetZoom(), m_pViewer, &mode);
  SetZoom(bForceCustom ? 1 : mode, step, bCentreSelection);
}

void CPE_Preview::ZoomOut(int bForceCustom, int bCentreSelection) {
  if (!m_pViewer)
    return;
  const std::vector<double> steps = BuildZoomSteps(m_pViewer);
  if (m_pViewer->GetZoom() <= steps.front())
    return;
  int mode = 1;
  const double step = FindZoomStep(steps, 2, m_pViewer->GetZoom(), m_pViewer, &mode);
  SetZoom(bForceCustom ? 1 : mode, step, bCentreSelection);
}

int CPE_Preview::IsFitWidth() const { return m_pViewer && m_pViewer->GetZoomMode() == 4 ? 1 : 0; }

int CPE_Preview::GetBarZoomMode() const { return m_pViewer ? m_pViewer->GetZoomMode() : 0; }

int CPE_Preview::IsFitPage() const { return m_pViewer && m_pViewer->GetZoomMode() == 3 ? 1 : 0; }

int CPE_Preview::IsFacingLayout() const {
  const int layout = m_pViewer ? m_pViewer->GetPageLayoutMode() : 0;
  return layout == 2 || layout == 3 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Scroll bars

void CPE_Preview::UpdateScrollBars() {
  // Also marks the viewer's frame stale. AfterVerticalScroll calls SyncScrollBars directly, since
  // a plain scroll needs the bars but not that.
  SyncScrollBars();
  if (m_pViewer)
    m_pViewer->Invalidate();
}

void CPE_Preview::SyncScrollBars() {
  SCROLLINFO h;
  SCROLLINFO v;
  h.fMask = v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // Before the first jump, without a viewer, or with the bars switched off, both are disabled and
  // their positions reset.
  if (!m_pViewer || !m_bReadyToPaint || !m_bScrollBarsEnabled) {
    SetScrollInfo(SB_HORZ, h);
    SetScrollInfo(SB_VERT, v);
    EnableScrollBar(SB_HORZ, ESB_DISABLE_BOTH);
    EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH);
    return;
  }
  // A bar that comes or goes changes the client size (and a fitted zoom the
  // content): each bar reads them again after the other one.
  EnableScrollBar(SB_HORZ, width() < m_pViewer->GetContentWidth() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  h.nMax = m_pViewer->GetContentWidth();
  h.nPos = m_pViewer->GetScrollX();
  // The page is one larger than the window because a scroll bar's highest position is nMax - nPage
  // + 1. With content 1000 wide and a window of 400, that is 1000 - 401 + 1 = 600, exactly the
  // offset that shows the right end.
  h.nPage = static_cast<UINT>(width() + 1);
  SetScrollInfo(SB_HORZ, h);
  EnableScrollBar(SB_VERT, height() < m_pViewer->GetContentHeight() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  v.nMax = m_pViewer->GetContentHeight();
  v.nPos = m_pViewer->GetScrollY();
  v.nPage = static_cast<UINT>(height() + 1);
  SetScrollInfo(SB_VERT, v);
  const int clientWidth = width();
  const int clientHeight = height();
  const double zoom = m_pViewer->GetZoom();
  // A line step is a twentieth of the window times the zoom: 600 high at 1.5 gives 30 * 1.5 = 45.
  // Small windows or zooms could round to 0, and the arrows would then do nothing, hence the
  // minimum of 1.
  m_nLineStepY = std::max(1, static_cast<int>(zoom * (clientHeight / 20)));
  m_nLineStepX = std::max(1, static_cast<int>(zoom * (clientWidth / 20)));
  if (QScrollBar* pBar = GetScrollBarCtrl(SB_VERT))
    pBar->setSingleStep(m_nLineStepY);
  if (QScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
    pBar->setSingleStep(m_nLineStepX);
}

// ---------------------------------------------------------------------------
// Rendering and painting

void CPE_Preview::ContinueRendering() {
  // Panes of a split window render one after the other.
  if (CPE_Splitter* pSplitter = CPE_Splitter::Of(this); pSplitter && pSplitter->IsOtherPaneRendering(this))
    return;
  if (!m_pViewer || !m_pViewer->ContinueRender())
    m_RenderTimer.stop();
  update();
}

// Renders to the end within the call, so it blocks for as long as that takes. The timer is stopped
// because no slices are left for it.
void CPE_Preview::FinishRendering() {
  if (!m_pViewer || !m_bReadyToPaint)
    return;
  m_pViewer->Render(1);
  while (m_pViewer->ContinueRender()) {
  }
  m_RenderTimer.stop();
  update();
}

void CPE_Preview::DrawOverlays(HDC hDC) {
  // Drawing may show or hide pages: the shown ones as of now.
  const std::vector<int> shown(m_ShownViewPages.begin(), m_ShownViewPages.end());
  for (const int i : shown) {
    // Looked up afresh for each index: drawing a page may change the list, and a page without an
    // object or no longer visible is passed over.
    CPE_ViewPage* pPage = FindViewPage(i);
    ++m_nViewPagesVisited;
    if (!pPage || !pPage->IsVisible())
      continue;
    // Asks for the page's content without holding up the paint until it is parsed.
    if (IPDE_PEPage* pPEPage = pPage->GetPage())
      pPEPage->ParsePageWithoutWaiting();
    pPage->DrawPageHighlights(hDC);
    pPage->DrawAnnotLayer(hDC);
    DrawGuides(hDC, pPage);
  }
  DrawSelectedGuide(hDC);
  if (m_pView)
    m_pView->UpdateRulers(this);
}

void CPE_Preview::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The window is seen: from now on a resize keeps the place the layout's
  // own way.
  if (isVisible()) {
    m_bPainted = true;
    m_HeldPlace.held = false;
  }
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_PEDocument* pDoc = GetDocument();
  // The document pointer alone isn't enough: the application must still list it as open. Otherwise
  // just the background is painted.
  const bool open = pDoc && pApp && pApp->IsDocumentOpen(pDoc);
  CFX_DIBitmap* pBitmap = open && m_pViewer && m_bReadyToPaint && width() > 0 && height() > 0 &&
                                  m_nTransitionState != 2
                              ? m_pViewer->Render(1)
                              : nullptr;
  const QRect clip = event->rect();
  if (!pBitmap || clip.isEmpty()) {
    // Fills the region itself, since Qt doesn't erase this window.
    painter.fillRect(clip, QColor::fromRgb(GetWorkspaceColor()));
    return;
  }
  // Drawn into a back buffer of the window's size, then copied at once.
  if (!m_pBackBuffer || m_pBackBuffer->GetWidth() != pBitmap->GetWidth() ||
      m_pBackBuffer->GetHeight() != pBitmap->GetHeight()) {
    m_pBackBuffer = std::make_unique<CFX_DIBitmap>();
    // If the buffer can't be made it is dropped, so the next paint tries again instead of drawing
    // into an unusable bitmap.
    if (!m_pBackBuffer->Create(pBitmap->GetWidth(), pBitmap->GetHeight(), FXDIB_Rgb32)) {
      m_pBackBuffer.reset();
      painter.fillRect(clip, QColor::fromRgb(GetWorkspaceColor()));
      return;
    }
  }
  CFX_DIBitmap& back = *m_pBackBuffer;
  {
    // The inner block ends this context before the buffer's bytes are read for the copy to the
    // window.
    platform::DeviceContext dc(&back);
    // FX_RECT ends one past the last pixel while QRect::right() is the last pixel itself, so the
    // edges are built from left plus width: left 10 and width 100 give 110, not 109.
    dc.SetClipRect(FX_RECT(clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()));
    IPDE_DocView* pDocView = m_pView ? m_pView->GetDocViewImpl() : nullptr;
    if (pApp)
      pApp->RaiseDocViewWillDraw(pDocView, dc.GetHandle());
    // The frame's rows under the clip, copied as they are (both bitmaps are
    // 32-bit of one size): a painter would split the copy into spans and
    // hand them to threads.
    const QRect rows = clip.intersected(QRect(0, 0, back.GetWidth(), back.GetHeight()));
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
      std::memcpy(back.GetScanline(y) + rows.left() * 4, pBitmap->GetScanline(y) + rows.left() * 4,
                  static_cast<size_t>(rows.width()) * 4);
    }
    // The order is the stacking from bottom to top: page highlights, annotations and guides, then
    // the current tool, the overlay painter, the auto-scroll marker and the window feedback.
    DrawOverlays(dc.GetHandle());
    if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr) {
      if (CFX_RenderDevice* pDevice = dc.GetRenderDevice())
        pTool->OnDraw(GetPageView(m_nCurrentPage), pDevice, nullptr);
    }
    if (m_OverlayPainter)
      m_OverlayPainter(*dc.GetPainter());
    if (m_pMarker)
      m_pMarker->Paint(*dc.GetPainter());
    platform::PaintWindowFeedback(this, *dc.GetPainter());
    if (pApp)
      pApp->RaiseDocViewDidDraw(pDocView, dc.GetHandle());
  }
  // The bytes are B, G, R, x: Qt's RGB32 on this machine. Copied rectangle
  // by rectangle of the region to paint, each under a clip of its own: an
  // unscaled image of the window's format under a rectangular clip is copied
  // row by row, where a clip of several rectangles (the window's children cut
  // it) has the copy split into spans and handed to threads.
  const QRect whole(0, 0, back.GetWidth(), back.GetHeight());
  for (const QRect& r : event->region()) {
    const QRect piece = r.intersected(whole);
    if (piece.isEmpty())
      continue;
    // The image wraps the buffer's bytes without copying them. It starts at the piece's first
    // pixel, 4 bytes per pixel, and the buffer's pitch leads it from row to row. The buffer must
    // stay unchanged until drawImage is done.
    const QImage shown(back.GetScanline(piece.top()) + piece.left() * 4, piece.width(), piece.height(),
                       back.GetPitch(), QImage::Format_RGB32);
    painter.setClipRect(piece);
    painter.drawImage(piece.topLeft(), shown);
  }
  painter.setClipping(false);
  if (!m_bToolPaneMade)
    PostMessage(kToolPaneMessage);
}

void CPE_Preview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_pViewer)
    return;
  // The viewer needs the new size first: the held place, the scroll ranges and the steps below are
  // worked out from it.
  m_pViewer->SetViewportSize(width(), height());
  // The place stays held after this, so a further resize before the first paint scrolls to it
  // again at the newer size.
  if (m_HeldPlace.held && width() > 0 && height() > 0) {
    m_pViewer->ScrollToPagePoint(m_HeldPlace.page, m_HeldPlace.x, m_HeldPlace.y);
    ViewChanged();
  }
  if (m_bReadyToPaint)
    UpdateScrollBars();
  NotifyAccDocumentMoved(this);
  if (m_pPageNumView)
    PlacePageNumberBox();
  PlaceFloatingToolPane();
}

// ---------------------------------------------------------------------------
// Commands

// Goes one page forward or back; where the next page is already shown (the
// other half of a two-page spread) it keeps going until the view changes.
void CPE_Preview::StepPage(int direction) {
  // Reads the viewer unchecked; OnCommand, which calls this, has tested it.
  const int end = m_pViewer->GetPageCount();
  // Through the document view, so that a module's custom viewer shows the
  // page too; with one, the view's page is where the step starts.
  CPE_Document* pDocument = m_pView ? m_pView->GetDocument() : nullptr;
  CPE_DocumentImpl* pImpl = pDocument ? pDocument->GetDocumentImpl() : nullptr;
  const bool custom = pImpl && pImpl->GetCustomViewer();
  // Hides the member of the same name inside this method. Going through the view is the normal
  // way; the pane's own GoToPage serves when it has no view.
  auto GoToPage = [this](int nPage, int) {
    if (m_pView)
      m_pView->GotoPage(nPage, nullptr);
    else
      CPE_Preview::GoToPage(nPage, 1);
  };
  int page = custom ? m_pView->GetRecordedPage() : GetCurrentPage();
  // Forward ends at the last page. Backward ends on the first page only once it is scrolled to the
  // top; if it isn't, the next step goes to its top.
  if (direction > 0 ? (end <= 0 || page >= end - 1) : (page < 1 && m_pViewer->GetScrollY() == 0))
    return;
  if (direction < 0 && page < 1) {
    GoToPage(0, 1);
    return;
  }
  // The state belongs to the viewer's allocation, so the deleter hands it back to the viewer
  // instead of deleting it.
  std::unique_ptr<PDE_ViewState, std::function<void(PDE_ViewState*)>> before(
      m_pViewer->SaveViewState(), [this](PDE_ViewState* p) { m_pViewer->FreeViewState(p); });
  page += direction;
  GoToPage(page, 1);
  // Example with indices 2 and 3 side by side: from 2 the step to 3 leaves the view state the
  // same, so the loop goes on to 4, where it differs, and stops. At the first or last page it ends
  // even if nothing changed.
  while (direction > 0 ? page < end - 1 : page > 0) {
    std::unique_ptr<PDE_ViewState, std::function<void(PDE_ViewState*)>> after(
        m_pViewer->SaveViewState(), [this](PDE_ViewState* p) { m_pViewer->FreeViewState(p); });
    if (!m_pViewer->IsSameViewState(before.get(), after.get()))
      break;
    page += direction;
    GoToPage(page, 1);
  }
}

// Returns TRUE for a command it knows, even if nothing had to change (first page while on it), and
// FALSE for the rest or without a viewer, so the caller can look for another handler.
BOOL CPE_Preview::OnCommand(UINT nID) {
  if (!m_pViewer)
    return FALSE;
  if (const ZoomPreset* pPreset = FindZoomPreset(nID)) {
    SetZoom(1, pPreset->scale, 1);
    return TRUE;
  }
  switch (nID) {
    case ID_VIEW_SINGLE_PAGE: ChangeLayoutMode(0); return TRUE;
    case ID_VIEW_CONTINUOUS: ChangeLayoutMode(1); return TRUE;
    case ID_VIEW_FACING: ChangeLayoutMode(2); return TRUE;
    case ID_VIEW_CONTINUOUS_FACING: ChangeLayoutMode(3); return TRUE;
    case ID_VIEW_COVER_PAGE: ToggleCoverPage(); return TRUE;
    case ID_VIEW_REVERSE: ToggleReverseView(); return TRUE;
    case ID_VIEW_ACTUAL_SIZE: SetZoom(2, 1.0, 1); return TRUE;
    case ID_VIEW_FIT_PAGE: SetZoom(3, 1.0, 1); return TRUE;
    case ID_VIEW_FIT_WIDTH: SetZoom(4, 1.0, 1); return TRUE;
    case ID_VIEW_FIT_VISIBLE:
      SetZoom(7, 1.0, 1);
      // Goes to the page again after the zoom, which the other fit modes do without.
      GoToPage(GetCurrentPage(), 1);
      return TRUE;
    case ID_VIEW_ZOOM_IN: ZoomIn(0, 1); return TRUE;
    case ID_VIEW_ZOOM_OUT: ZoomOut(0, 1); return TRUE;
    case ID_VIEW_ROTATE_RIGHT: RotateClockwise(); return TRUE;
    case ID_VIEW_ROTATE_LEFT: RotateCounterClockwise(); return TRUE;
    case ID_VIEW_NEXT_PAGE: StepPage(1); return TRUE;
    case ID_VIEW_PREVIOUS_PAGE: StepPage(-1); return TRUE;
    case ID_VIEW_FIRST_PAGE:
      if (GetCurrentPage() > 0)
        GoToPage(0, 1);
      return TRUE;
    case ID_VIEW_LAST_PAGE:
      if (m_pViewer->GetPageCount() > 0 && GetCurrentPage() < m_pViewer->GetPageCount() - 1)
        GoToPage(m_pViewer->GetPageCount() - 1, 1);
      return TRUE;
    case ID_VIEW_PREVIOUS: GoBack(); return TRUE;
    case ID_VIEW_NEXT: GoForward(); return TRUE;
    default: return FALSE;
  }
}

// Returns 1 when the command is one of the pane's, with enabled and checked state set, and 0
// otherwise. The conditions mirror those in the command methods, so a change in one belongs in the
// other.
int CPE_Preview::OnUpdateCommand(CCmdUI* pCmdUI) {
  if (!pCmdUI || !m_pViewer)
    return 0;
  const int pages = m_pViewer->GetPageCount();
  const int layout = m_pViewer->GetPageLayoutMode();
  const int zoomMode = m_pViewer->GetZoomMode();
  const double zoom = m_pViewer->GetZoom();
  // The panes of a synchronised split show single pages at one custom zoom.
  const bool sync = m_pView && m_pView->IsSplitSynchronised();
  switch (pCmdUI->m_nID) {
    case ID_VIEW_SINGLE_PAGE:
      pCmdUI->Enable(TRUE);
      // With one page or none the single layout is shown as checked whatever the viewer reports,
      // matching ApplyPreferences, which forces it.
      pCmdUI->SetCheck(pages <= 1 || layout == 0);
      return 1;
    case ID_VIEW_CONTINUOUS:
    case ID_VIEW_FACING:
    case ID_VIEW_CONTINUOUS_FACING:
      if (sync) {
        pCmdUI->Enable(FALSE);
        return 1;
      }
      pCmdUI->Enable(pages > 1);
      // Needs the four layout commands to have consecutive ids in the order of the modes: the
      // distance from ID_VIEW_SINGLE_PAGE is the layout number, 1 to 3 here.
      pCmdUI->SetCheck(pages > 1 && layout == static_cast<int>(pCmdUI->m_nID - ID_VIEW_SINGLE_PAGE));
      return 1;
    case ID_VIEW_COVER_PAGE:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(m_pViewer->GetCoverPage() ? 1 : 0);
      return 1;
    case ID_VIEW_REVERSE:
      pCmdUI->Enable(pages > 1);
      pCmdUI->SetCheck(m_pViewer->GetReverseView() ? 1 : 0);
      return 1;
    case ID_VIEW_ACTUAL_SIZE:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(zoomMode == 2);
      return 1;
    case ID_VIEW_FIT_PAGE:
      pCmdUI->Enable(!sync);
      pCmdUI->SetCheck(!sync && zoomMode == 3);
      return 1;
    case ID_VIEW_FIT_WIDTH:
      pCmdUI->Enable(!sync);
      pCmdUI->SetCheck(!sync && zoomMode == 4);
      return 1;
    case ID_VIEW_FIT_VISIBLE: {
      // Fit visible isn't offered in the facing layouts.
      const bool allowed = !sync && layout != 2 && layout != 3;
      pCmdUI->Enable(allowed);
      pCmdUI->SetCheck(allowed && zoomMode == 7);
      return 1;
    }
    case ID_VIEW_ZOOM_IN:
      pCmdUI->Enable(zoom < kMaxZoom);
      return 1;
    case ID_VIEW_ZOOM_OUT:
      pCmdUI->Enable(zoom > kMinZoom);
      return 1;
    case ID_VIEW_ROTATE_RIGHT:
    case ID_VIEW_ROTATE_LEFT:
      pCmdUI->Enable(TRUE);
      return 1;
    case ID_VIEW_NEXT_PAGE:
    case ID_VIEW_LAST_PAGE:
      pCmdUI->Enable(pages >= 2 && GetCurrentPage() + 1 < pages);
      return 1;
    case ID_VIEW_PREVIOUS_PAGE:
    case ID_VIEW_FIRST_PAGE:
      pCmdUI->Enable(pages >= 2 && GetCurrentPage() > 0);
      return 1;
    case ID_VIEW_PREVIOUS:
      pCmdUI->Enable(m_pViewer->CanGoBack());
      return 1;
    case ID_VIEW_NEXT:
      pCmdUI->Enable(m_pViewer->CanGoForward());
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Render events

FX_ARGB CPE_Preview::GetWorkspaceColor() {
  if (!CPDE_SkinStyel::GetInstance())
    return kWorkspaceColor;
  // A colour of -1 means that the skin sets none, and the default is used; any other value is
  // converted from COLORREF order.
  const COLORREF color = CPDE_SkinStyel::GetDocumentBackground();
  return color == static_cast<COLORREF>(-1) ? kWorkspaceColor : ArgbOf(static_cast<long>(color));
}

void CPE_Preview::OnEraseBackground(CFX_DIBitmap* pBitmap) {
  if (!pBitmap)
    return;
  const bool fullScreen = IsProgramFullScreen();
  IPDE_PEDocument* pDoc = GetDocument();
  // Full screen has its own background colour, except for an embedded document, which keeps the
  // workspace colour.
  const FX_ARGB color =
      fullScreen && !(pDoc && pDoc->IsEmbedded()) ? ArgbOf(CPE_Preferences::Get().m_nFullScreenBgClr) : GetWorkspaceColor();
  // The pages the frame draws whole cover their areas: only around them.
  if (m_pViewer)
    FXDIB_FillAround(pBitmap, static_cast<CPDE_ViewerImpl*>(m_pViewer)->GetDrawnPageAreas(), color);
  else
    pBitmap->Clear(color);
}

void CPE_Preview::OnDrawPageDecoration(CFX_DIBitmap* pBitmap, int nPage) {
  IPDE_ToRenderPage* pItem = m_pViewer ? m_pViewer->GetPage(nPage) : nullptr;
  CFX_FxgeDevice device;
  // Without a bitmap, a laid-out page or a device on the bitmap the page goes without its edge
  // lines.
  if (!pBitmap || !pItem || !device.Attach(pBitmap))
    return;
  FX_RECT rect;
  pItem->GetPageRect(rect, 0);
  const FX_RECT client(0, 0, pBitmap->GetWidth(), pBitmap->GetHeight());
  for (int side = 1; side <= 4; ++side)
    DrawEdgeLine(nullptr, &device, rect, client, side);
}

void CPE_Preview::OnPageStateChanged(int nPage, int bInView) {
  // Pages out of view get no page object just for being laid out.
  CPE_ViewPage* pPage = bInView ? GetViewPage(nPage) : FindViewPage(nPage);
  if (pPage) {
    // Here a page is only added to the shown list. One that just went out of view stays listed
    // until PageVisibilityPass has told it; removing it now would lose that notice.
    pPage->SetVisible(bInView);
    if (pPage->IsVisible() || !pPage->IsVisibilityApplied())
      m_ShownViewPages.insert(nPage);
  }
}

void CPE_Preview::OnRenderStart() {
  m_RenderTimer.start();
  // Until the first layout has settled, each render start sets the timer again. When it fires,
  // OnTimer records the view state if it is dirty and marks the first layout as done.
  if (!m_bFirstLayoutDone)
    SetTimer(kViewStateTimer, 500);
  NotifyPreviewTarget();
  m_bRendering = 1;
  if (IPDE_PEDocument* pDoc = GetDocument())
    pDoc->SetPageFlag(0, 1);
  if (m_pDocument)
    m_pDocument->SetRenderingStarted();
}

// The target comes as an untyped pointer and is cast unchecked, so whatever is registered there
// must be an IPDE_SelectionCompanion.
void CPE_Preview::NotifyPreviewTarget() {
  CPE_AppImpl* pApp = GetHostApp();
  if (void* pTarget = pApp ? pApp->GetPreviewTarget() : nullptr)
    static_cast<IPDE_SelectionCompanion*>(pTarget)->OnViewRefresh();
}

void CPE_Preview::OnRenderFinished() {
  m_RenderTimer.stop();
  if (m_pView && m_pView->GetDocViewImpl())
    m_pView->GetDocViewImpl()->OnRenderFinished(0);
  update();
  // Posted, so both run after the viewer has returned from this event. Visibility goes first: the
  // current page is then settled before the panels are told about the first render.
  PostMessage(kPageVisibilityMessage);
  PostMessage(kFirstRenderMessage);
  // Documents below the limit don't get the thread. The zero timer starts it from the event loop,
  // and m_bJobStarted keeps later frames from starting it again.
  if (m_pViewer && m_pViewer->GetPageCount() >= kLargeDocumentPages && !m_bJobStarted)
    SetTimer(kPageSizeJobTimer, 0);
  SetTimer(kRenderDoneTimer, 0);
  // Cleared before the document is asked about its views, so the page flag no longer reflects this
  // pane's finished render.
  m_bRendering = 0;
  if (IPDE_PEDocument* pDoc = GetDocument())
    pDoc->SetPageFlag(0, pDoc->AnyViewInState1());
  // A page just drawn with part of its content left out, or with an object
  // read past damage: the titles say the document is damaged.
  if (m_pDocument && !m_bDamageShown && (m_pDocument->HasDamagedPages() || m_pDocument->IsRepaired())) {
    // Set once for this pane, so the titles aren't refreshed at each later frame.
    m_bDamageShown = true;
    m_pDocument->RefreshTitles(TRUE);
  }
}

void CPE_Preview::OnLayoutChanged(int nPage) {
  (void)nPage;
  UpdateScrollBars();
  update();
}

void CPE_Preview::OnPageShown(int nPage) {
  // A scroll flipped this pane to another page: the synchronised panes
  // show that page too.
  if (CPE_Splitter* pSplitter = GetSyncSplitter())
    pSplitter->SyncGoToPage(this, nPage);
  RunPageTransition(nPage);
  UpdateScrollBars();
  update();
}

// ---------------------------------------------------------------------------
// Page transitions

void CPE_Preview::ForgetViewState() {
  if (m_pViewer && m_pSavedViewState)
    m_pViewer->FreeViewState(m_pSavedViewState);
  // With no saved state the next RunPageTransition has nothing to compare with and treats the view
  // as changed.
  m_pSavedViewState = nullptr;
}

// Plays the page's transition in full screen. It returns 1 when the page was taken through to
// state 3, with or without an effect, and 0 when there was nothing to play. While the state is 2,
// paintEvent shows just the background; in state 1, before the first page, the effect starts from
// white.
int CPE_Preview::RunPageTransition(int nPage) {
  if (!m_pViewer)
    return 0;
  PDE_ViewState* pState = m_pViewer->SaveViewState();
  // The same view as last time means that no page turned, for example on a repeated jump to the
  // same place. The new state is freed at once; otherwise it replaces the saved one, which then
  // belongs to this pane.
  if (m_pSavedViewState && m_pViewer->IsSameViewState(pState, m_pSavedViewState)) {
    m_pViewer->FreeViewState(pState);
    return 0;
  }
  if (m_pSavedViewState)
    m_pViewer->FreeViewState(m_pSavedViewState);
  m_pSavedViewState = pState;
  // The view moved by other means, so a pending automatic page turn would come at the wrong
  // moment.
  if (m_bAutoAdvance) {
    KillTimer(kAutoAdvanceTimer);
    m_bAutoAdvance = 0;
  }
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pView || !m_pView->IsFullScreen() || !pApp || pApp->CountTransitionHandlers() <= 0)
    return 0;
  // In state 1 there is no earlier page, and -1 lets the page already current get its transition
  // too.
  const int previous = m_nTransitionState == 1 ? -1 : m_pView->GetCurrentPage();
  if (nPage < 0 || nPage >= GetPageCount() || nPage == previous)
    return 0;
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  CPDF_Dictionary* pPageDict = pPDFDoc ? pPDFDoc->GetPage(nPage) : nullptr;
  CPDF_Dictionary* pTrans = pPageDict ? pPageDict->GetDict("Trans") : nullptr;
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  // Neither the page nor the preferences name an effect: the page simply appears, and state 3 lets
  // it paint.
  if (!pTrans && prefs.m_wsFullScreenTransType.IsEmpty()) {
    m_nTransitionState = 3;
    return 1;
  }
  IReader_TransHandler* pHandler = nullptr;
  CPDF_Dictionary* pOwned = nullptr;
  if (pTrans) {
    // The page's own transition wins over the preferences. Style R is a plain replacement in PDF,
    // so no effect is run.
    const CFX_ByteString style = pTrans->GetString("S");
    if (style == "R")
      return 0;
    pHandler = pApp->GetTransitionByStyle(style);
  } else {
    // Stands in for the missing page entry and is filled by the handler. It belongs to this call,
    // so each way out from here releases it.
    pOwned = new CPDF_Dictionary;
    pTrans = pOwned;
    pHandler = pApp->GetTransitionByTitle(prefs.m_wsFullScreenTransType);
    if (pHandler) {
      pHandler->InitParams(pTrans);
      // Going back may use its own direction (never for blinds).
      const bool back = previous >= 0 && nPage < previous;
      // Going from page 5 to 4 uses the second direction preference if the user switched that on;
      // going from 4 to 5 uses the first. The effect's parameters must be set up before the
      // direction is changed in them.
      const bool useBack = prefs.m_nFullScreenTransNav && back && pHandler->GetStyleName() != "Blinds";
      pHandler->SetDirection(pTrans, useBack ? prefs.m_wsFullScreenTransDOP : prefs.m_wsFullScreenTransDI);
      const CFX_ByteString style = pTrans->GetString("S");
      if (style == "R") {
        pOwned->Release();
        return 0;
      }
      if (style == "Fly")
        pTrans->SetAtNumber("SS", 20.0f);
    }
  }
  if (!pHandler) {
    if (pOwned)
      pOwned->Release();
    return 0;
  }
  const int duration = pPageDict ? pPageDict->GetInteger("Dur") : 0;
  CFX_DIBitmap target;
  if (target.Create(std::max(1, width()), std::max(1, height()), FXDIB_Rgb32)) {
    if (m_nTransitionState == 1) {
      target.Clear(0xFFFFFFFF);
      m_nTransitionState = 2;
    }
    if (CFX_DIBitmap* pFrame = m_pViewer->Render(0)) {
      platform::DeviceContext dc(&target);
      const QImage image(pFrame->GetBuffer(), pFrame->GetWidth(), pFrame->GetHeight(), pFrame->GetPitch(),
                         QImage::Format_RGB32);
      dc.GetPainter()->drawImage(0, 0, image);
      DrawOverlays(dc.GetHandle());
    }
    // Set before the effect runs, so that a paint arriving meanwhile doesn't put the finished page
    // on screen early.
    m_nTransitionState = 2;
    platform::DeviceContext screen(&target);
    pHandler->Run(pTrans, screen.GetHandle(), 0, 0, width(), height(), &target, duration);
  }
  if (duration > 0) {
    // Dur is given in seconds and the timer takes milliseconds: 5 becomes 5000. When it fires,
    // OnTimer posts the next-page command.
    SetTimer(kAutoAdvanceTimer, static_cast<UINT>(duration) * 1000);
    m_bAutoAdvance = 1;
  }
  if (pOwned)
    pOwned->Release();
  m_nTransitionState = 3;
  return 1;
}

bool CPE_Preview::IsAutoAdvancePending() const { return m_bAutoAdvance != 0; }

void CPE_Preview::NotifyPanelsOfPage(int nPage) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_ChildFrame* pFrame = m_pView ? m_pView->FindChildFrame() : nullptr;
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  if (!pApp || !pFrame || !pPDFDoc)
    return;
  CPE_NavPanelMgr* pMgr = pFrame->GetNavPanelMgrImpl();
  for (int i = 0; i < pApp->CountPanelHandlers(); ++i) {
    IPDE_PanelHandler* pHandler = pApp->GetPanelHandlerAt(i);
    CPE_DockControlBar* pBar = pHandler ? pMgr->FindPanel(pHandler->GetName()) : nullptr;
    // Panels that are closed or hidden aren't told.
    if (!pBar || !pBar->isVisible())
      continue;
    if (IPDE_PanelWnd* pWnd = pHandler->FindPanelWnd(pPDFDoc, platform::GetWidgetHandle(pBar)))
      pWnd->LocatePage(nPage);
  }
}

// ---------------------------------------------------------------------------
// Timers and own messages

void CPE_Preview::OnTimer(UINT_PTR id) {
  // Timers repeat until killed, so the cases for a single action kill theirs first. An unknown id
  // is killed too, or it would keep firing for nothing.
  switch (id) {
    case kAutoScrollTimer:
      // Sideways only while the marker shows.
      if (m_pAutoScroll)
        m_pAutoScroll->OnTimer(m_pMarker && m_pMarker->IsShown(), true);
      else
        KillTimer(kAutoScrollTimer);
      break;
    case kViewStateTimer:
      // Scrolling and zooming just mark the state as dirty; here several such moves become one
      // history entry.
      if (m_bViewStateDirty && m_pViewer) {
        m_pViewer->PushViewState();
        m_bViewStateDirty = 0;
      }
      m_bFirstLayoutDone = 1;
      KillTimer(kViewStateTimer);
      break;
    case kAutoAdvanceTimer:
      KillTimer(kAutoAdvanceTimer);
      m_bAutoAdvance = 0;
      if (m_pView)
        m_pView->PostMessage(WM_COMMAND, ID_VIEW_NEXT_PAGE);
      break;
    case kFullScreenNextTimer:
    case kFullScreenPreviousTimer:
      KillTimer(id);
      if (CMainFrame* pMain = MainFrame())
        pMain->SendMessage(WM_COMMAND, id == kFullScreenNextTimer ? ID_VIEW_NEXT_PAGE : ID_VIEW_PREVIOUS_PAGE);
      break;
    case kRenderDoneTimer:
      KillTimer(kRenderDoneTimer);
      break;
    case kToolPaneTimer:
      KillTimer(kToolPaneTimer);
      ShowToolPane(0);
      break;
    case kHoverTimer:
      KillTimer(kHoverTimer);
      OnHoverTimer();
      break;
    case kPageSizeJobTimer:
      KillTimer(kPageSizeJobTimer);
      StartPageSizeJob();
      break;
    case kPageNumberBoxTimer:
      ShowPageNumberBox(0);
      break;
    default:
      KillTimer(id);
      break;
  }
}

void CPE_Preview::PageVisibilityPass() {
  // The smaller of both counts, since the document and the slots can disagree while pages are
  // being added or removed.
  const int count = std::min(GetPageCount(), static_cast<int>(m_ViewPages.size()));
  const int current = m_pViewer ? m_pViewer->GetCurrentPage() : 0;
  // In page order, as they were listed when the pass began (the notices it
  // sends may show or hide pages, which the next pass applies).
  const std::vector<int> listed(m_ShownViewPages.begin(), m_ShownViewPages.end());
  for (const int i : listed) {
    if (i >= count)
      break;
    CPE_ViewPage* pPage = m_ViewPages[static_cast<size_t>(i)].get();
    ++m_nViewPagesVisited;
    if (!pPage)
      continue;
    pPage->ApplyVisibility();
    // The current page counts as changed only when it is really visible, so its open action
    // doesn't run for a page that isn't on screen.
    if (pPage->IsVisible() && i == current)
      SetCurrentPage(i);
  }
  // Hidden and told so: out of the list until shown again.
  for (const int i : listed) {
    // Looked up again through the checked accessor: the notices of the first loop may have changed
    // which pages exist or are shown.
    const CPE_ViewPage* pPage = FindViewPage(i);
    if (!pPage || (!pPage->IsVisible() && pPage->IsVisibilityApplied()))
      m_ShownViewPages.erase(i);
  }
}

LRESULT CPE_Preview::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The input method sees each message first, and one that it handles goes no further.
  if (m_pInputMethod && m_pInputMethod->HandleMessage(message, wParam, lParam))
    return 1;
  switch (message) {
    case kPageVisibilityMessage:
      PageVisibilityPass();
      return 1;
    case kFirstRenderMessage:
      NotifyPanelsOfPage(-1);
      if (auto* pImpl = dynamic_cast<CPDE_ViewerImpl*>(m_pViewer))
        pImpl->RunDeferredPrefetch();
      // The window has settled around its first page: the panels' layout
      // is written now.
      if (CPE_ChildFrame* pFrame = m_pView ? m_pView->FindChildFrame() : nullptr)
        pFrame->GetNavPanelMgrImpl()->HoldSaves(0);
      // Asked of the document, not the pane, so the event is raised once even when several panes
      // show the document.
      if (m_pDocument && m_pView && m_pView->GetDocViewImpl() && !m_pDocument->IsFirstRenderRaised()) {
        m_pDocument->SetFirstRenderRaised();
        if (CPE_AppImpl* pApp = GetHostApp())
          pApp->RaiseDocViewFirstRender(m_pView->GetDocViewImpl());
      }
      return 1;
    case kPageSizesReadyMessage:
      OnPageSizesReady();
      return 1;
    case kPageParsedMessage: {
      auto* pPage = reinterpret_cast<IPDE_PEPage*>(wParam);
      // The page object at the page's index; a look along all of them only
      // when it is not there (the pages changed places since).
      CPE_ViewPage* pViewPage = nullptr;
      if (CPE_ViewPage* pAt = pPage ? FindViewPage(pPage->GetPageIndex()) : nullptr; pAt && pAt->GetPage() == pPage) {
        pViewPage = pAt;
      } else {
        for (auto& p : m_ViewPages) {
          if (p && p->GetPage() == pPage)
            pViewPage = p.get();
        }
      }
      if (CPE_AppImpl* pApp = GetHostApp())
        pApp->RaisePageParsed(pPage, pViewPage ? pViewPage->IsVisible() : 0);
      return 1;
    }
    case kToolPaneMessage:
      // Set before the pane is created, so that a paint caused by the creation doesn't ask for
      // another one.
      m_bToolPaneMade = true;
      return CreateFloatingToolPane();
    case kTabletPacketMessage:
      return OnTabletPacketMessage(static_cast<UINT>(wParam), reinterpret_cast<void*>(lParam));
    case kTabletContextOpenMessage:
    case kTabletInfoChangeMessage:
      return 1;
    case kTabletProximityMessage:
      OnTabletProximity();
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// The page-size job

void CPE_Preview::StartPageSizeJob() {
  if (m_bJobStarted || !m_pViewer)
    return;
  // The flags are reset before the thread starts, because the thread reads and writes them.
  // m_bJobStarted stays set after the job ends and is cleared by Detach, so there is one run per
  // viewer.
  m_bJobStarted = true;
  m_bJobStop = 0;
  m_bJobDone = false;
  // The thread gets its own copies of the viewer pointer and window handle, so it doesn't read
  // members that the window's thread may change. The viewer itself stays alive because Detach
  // joins the thread first.
  IPDE_PDViewer* pViewer = m_pViewer;
  const HWND hWnd = GetSafeHwnd();
  m_Job = std::thread([this, pViewer, hWnd] {
    std::vector<std::pair<float, float>> sizes;
    // Waits in slices of 5 ms, so a stop request is noticed quickly instead of after the whole
    // delay.
    if (const int delay = g_JobDelayMs.load(); delay > 0) {
      for (int waited = 0; waited < delay && !m_bJobStop.load(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int complete = m_bJobStop.load() ? 0 : pViewer->MeasurePageSizes(sizes, &m_bJobStop);
    // Sizes are stored and the message posted only for a complete measurement. They are written
    // before the post, and the receiver joins the thread before reading them. A stopped job stores
    // nothing and sends nothing.
    if (complete) {
      m_JobSizes = std::move(sizes);
      m_bJobDone = true;
      platform::PostMessage(hWnd, kPageSizesReadyMessage, 0, 0);
    } else {
      m_bJobDone = true;
    }
  });
}

void CPE_Preview::StopPageSizeJob() {
  if (!m_Job.joinable())
    return;
  // Both the flag and the viewer's stop flag are raised before the join; without them it would
  // wait for the whole document to be measured. The viewer's flag is lowered afterwards so that it
  // can work again.
  m_bJobStop = 1;
  if (m_pViewer)
    m_pViewer->SetStopFlag(1);
  m_Job.join();
  if (m_pViewer)
    m_pViewer->SetStopFlag(0);
}

void CPE_Preview::OnPageSizesReady() {
  // The message may arrive while the thread is still finishing. Joining makes its writes visible
  // here and leaves the thread object free to be assigned or destroyed.
  if (m_Job.joinable())
    m_Job.join();
  // A message that arrives after Detach finds the sizes cleared and does nothing.
  if (!m_pViewer || m_JobSizes.empty())
    return;
  int page = 0;
  float x = 0;
  float y = 0;
  // Read before the new sizes go in. Real sizes move the pages, and returning to the same page
  // point keeps the reader's place.
  GetTopLeftPagePoint(&page, &x, &y);
  m_pViewer->InstallPageSizes(m_JobSizes);
  m_JobSizes.clear();
  m_pViewer->Reload(0);
  GoToPagePoint(page, x, y);
}

// ---------------------------------------------------------------------------
// Page objects

CPE_ViewPage* CPE_Preview::FindViewPage(int nPage) const {
  // Gives the object only if it exists: null means out of range or not created yet. Use it where a
  // page must not be created just by asking; GetViewPage creates it.
  if (nPage < 0 || nPage >= static_cast<int>(m_ViewPages.size()))
    return nullptr;
  return m_ViewPages[static_cast<size_t>(nPage)].get();
}

CPE_ViewPage* CPE_Preview::GetViewPage(int nPage) {
  const int count = static_cast<int>(m_ViewPages.size());
  if (count < 1 || nPage < 0 || nPage >= count)
    return nullptr;
  std::unique_ptr<CPE_ViewPage>& pSlot = m_ViewPages[static_cast<size_t>(nPage)];
  if (pSlot)
    return pSlot.get();
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  CPE_PageImpl* pPage = pDoc ? pDoc->GetPageImpl(nPage) : nullptr;
  // The slot stays empty, so a later call tries again.
  if (!pPage)
    return nullptr;
  pSlot = std::make_unique<CPE_ViewPage>(this, pPage);
  return pSlot.get();
}

IPDE_PageView* CPE_Preview::GetPageView(int nPage) {
  CPE_ViewPage* pPage = GetViewPage(nPage);
  return pPage ? pPage->GetPageView() : nullptr;
}

// Returns the first shown page, in page order, that takes the point, or -1. The cheap test against
// the page box, edges included, comes before the exact HitTest. The result may go straight to
// GetViewPage, which answers -1 with null.
int CPE_Preview::PageIndexAtPoint(int x, int y, int bUseBox) {
  const int count = GetPageCount();
  // Only shown pages take a hit (CPE_ViewPage::HitTest).
  const std::vector<int> shown(m_ShownViewPages.begin(), m_ShownViewPages.end());
  for (const int i : shown) {
    if (i >= count)
      break;
    ++m_nViewPagesVisited;
    // Only pages in view can hold the point.
    IPDE_ToRenderPage* pItem = m_pViewer ? m_pViewer->GetPage(i) : nullptr;
    if (!pItem)
      continue;
    FX_RECT box;
    pItem->GetPageBox(box);
    if (x < box.left || x > box.right || y < box.top || y > box.bottom)
      continue;
    CPE_ViewPage* pPage = GetViewPage(i);
    if (pPage && pPage->HitTest(x, y, bUseBox))
      return i;
  }
  return -1;
}

CPE_ViewPage* CPE_Preview::ViewPageAtPoint(int x, int y) { return GetViewPage(PageIndexAtPoint(x, y)); }

// An empty rectangle for a page without an object.
FX_RECT CPE_Preview::GetPageDeviceRect(int nPage) {
  FX_RECT rect;
  if (CPE_ViewPage* pPage = FindViewPage(nPage))
    pPage->GetPageRect(rect, 0);
  return rect;
}

void CPE_Preview::OnViewPagesDeleted(int nFirst, int nCount, int bReload) {
  const int old = static_cast<int>(m_ViewPages.size());
  if (nFirst < 0 || nCount <= 0 || nFirst >= old)
    return;
  // Pages after the gap move down and are told their new index: deleting 2 pages at index 3 of 10
  // turns pages 5 to 9 into 3 to 7. A count that reaches past the end is cut to what is there.
  nCount = std::min(nCount, old - nFirst);
  for (int i = nFirst + nCount; i < old; ++i) {
    if (CPE_ViewPage* pPage = m_ViewPages[static_cast<size_t>(i)].get())
      pPage->SetPageIndex(i - nCount);
  }
  // From back to front, so that erasing one slot doesn't shift those still to be erased.
  for (int i = nFirst + nCount - 1; i >= nFirst; --i) {
    if (m_ViewPages[static_cast<size_t>(i)])
      m_ViewPages[static_cast<size_t>(i)]->Release();
    m_ViewPages.erase(m_ViewPages.begin() + i);
  }
  // The list still holds the old indices, and it must be right even when no reload follows.
  RebuildShownViewPages();
  if (bReload)
    ReloadPages();
}

// Takes over the page objects. Inserting 2 at index 1 of 5 slots turns 1 to 4 into 3 to 6, and the
// new ones become 1 and 2. An index equal to the size appends. With an index out of range the
// objects passed in are destroyed on return.
void CPE_Preview::OnViewPagesInserted(int nAt, std::vector<std::unique_ptr<CPE_ViewPage>> pages) {
  const int old = static_cast<int>(m_ViewPages.size());
  if (nAt < 0 || nAt > old)
    return;
  const int count = static_cast<int>(pages.size());
  for (int i = nAt; i < old; ++i) {
    if (CPE_ViewPage* pPage = m_ViewPages[static_cast<size_t>(i)].get())
      pPage->SetPageIndex(i + count);
  }
  for (int i = 0; i < count; ++i) {
    if (pages[static_cast<size_t>(i)])
      pages[static_cast<size_t>(i)]->SetPageIndex(nAt + i);
  }
  m_ViewPages.insert(m_ViewPages.begin() + nAt, std::make_move_iterator(pages.begin()),
                     std::make_move_iterator(pages.end()));
  ReloadPages();
}

// Moves the listed pages to stand in front of slot nAt; none is destroyed. With pages A B C D E,
// nAt 4 and the list 0, 2: C and then A are taken out, nAt drops to 2, and the result is B D C A
// E.
void CPE_Preview::RemoveViewPages(int nAt, const std::vector<int>& indices) {
  const int old = static_cast<int>(m_ViewPages.size());
  if (nAt < 0 || nAt > old)
    return;
  // Taken out from the last list entry to the first, put back in that order.
  std::vector<std::unique_ptr<CPE_ViewPage>> collected;
  std::vector<bool> removed(static_cast<size_t>(old), false);
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    // The index is the low 16 bits of the entry. Repeated entries and those past the end are
    // skipped, so no slot is emptied twice.
    const int index = *it & 0xFFFF;
    if (index >= old || removed[static_cast<size_t>(index)])
      continue;
    removed[static_cast<size_t>(index)] = true;
    collected.push_back(std::move(m_ViewPages[static_cast<size_t>(index)]));
    // nAt counts slots of the old order, so each page removed from in front of it lowers it by
    // one. The comparison uses the value lowered so far, which fits a list in ascending order,
    // walked here from its highest index.
    if (index < nAt)
      --nAt;
  }
  std::vector<std::unique_ptr<CPE_ViewPage>> rest;
  for (int i = 0; i < old; ++i) {
    if (!removed[static_cast<size_t>(i)])
      rest.push_back(std::move(m_ViewPages[static_cast<size_t>(i)]));
  }
  nAt = std::clamp(nAt, 0, static_cast<int>(rest.size()));
  rest.insert(rest.begin() + nAt, std::make_move_iterator(collected.begin()),
              std::make_move_iterator(collected.end()));
  m_ViewPages = std::move(rest);
  for (int i = 0; i < static_cast<int>(m_ViewPages.size()); ++i) {
    if (m_ViewPages[static_cast<size_t>(i)])
      m_ViewPages[static_cast<size_t>(i)]->SetPageIndex(i);
  }
  ReloadPages();
}

void CPE_Preview::SwapViewPages(int i, int j) {
  const int count = static_cast<int>(m_ViewPages.size());
  if (i < 0 || j < 0 || i >= count || j >= count)
    return;
  // The objects change places and are then told their new index. Empty slots swap as well, and i
  // equal to j does no harm.
  std::swap(m_ViewPages[static_cast<size_t>(i)], m_ViewPages[static_cast<size_t>(j)]);
  if (m_ViewPages[static_cast<size_t>(i)])
    m_ViewPages[static_cast<size_t>(i)]->SetPageIndex(i);
  if (m_ViewPages[static_cast<size_t>(j)])
    m_ViewPages[static_cast<size_t>(j)]->SetPageIndex(j);
  ReloadPages();
}

void CPE_Preview::MovePageKeepView(int i, int j) {
  if (!m_pViewer)
    return;
  const int reference = GetCurrentPage();
  // If the current page is one of the two, its content changes place, and the view just goes to
  // whichever page now has that index. Otherwise the exact spot is kept.
  const bool untouched = reference != i && reference != j;
  CFX_FloatRect area;
  if (untouched) {
    if (CPE_ViewPage* pPage = FindViewPage(reference); pPage && pPage->IsVisible())
      pPage->GetVisiblePageRect(area);
  }
  SwapViewPages(i, j);
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  // An area that stayed empty, because the page had no object or wasn't visible, falls through to
  // the plain jump below.
  if (untouched && pPDFDoc && area.right > area.left && area.top > area.bottom) {
    CFX_ArrayTemplate<float> params;
    params.Add(area.left);
    params.Add(area.top);
    params.Add(static_cast<float>(m_pViewer->GetZoom()));
    CPDF_Array* pDest = CPE_DocViewImpl::BuildDest(pPDFDoc, reference, 1, &params);
    GoToDest(pDest);
    // The destination was made for this one jump, and GoToDest doesn't take it over.
    pDest->Release();
    return;
  }
  GoToPage(reference, 1);
}

// Repaints just the places of the annotations with the given subtype, or of all of them when it is
// null. Without a handler manager nothing is repainted here.
void CPE_Preview::RepaintAnnots(const char* subtype) {
  // Pages hold annotation objects only when the annotation framework (its
  // handler manager) is there; it knows where each one is drawn.
  CPE_AppImpl* pApp = GetHostApp();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  if (!pMgr)
    return;
  for (const std::unique_ptr<CPE_ViewPage>& pViewPage : m_ViewPages) {
    IPDE_PEPage* pPage = pViewPage ? pViewPage->GetPage() : nullptr;
    // Pages out of view have nothing on screen to refresh.
    if (!pPage || !pViewPage->IsVisible())
      continue;
    for (int i = 0; i < pPage->CountAnnots(); ++i) {
      CReader_Annot* pAnnot = pPage->GetAnnot(i);
      if (!pAnnot || (subtype && pAnnot->GetType() != subtype))
        continue;
      FX_RECT device;
      pMgr->GetViewBBox(device, pViewPage->GetPageView(), pAnnot);
      if (device.IsEmpty())
        continue;
      // A pixel around for anti-aliased edges.
      update(QRect(device.left - 1, device.top - 1, device.Width() + 2, device.Height() + 2));
    }
  }
}
