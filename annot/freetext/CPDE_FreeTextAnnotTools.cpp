/*
 * Turns mouse gestures on a page into new free-text annotations, and clipboard text into a
 * typewriter annotation. The typewriter creates on the press, the text box on the release of a
 * drag, and the call-out after an arrow point and a box point have been given. All three then
 * share the same base steps: create, select and focus, record for undo, perhaps return to the
 * "Annot" tool, open the editor, and end the creating state. The order matters because changing
 * the tool closes an open editor. Gesture state lives in the tool between events and is dropped by
 * ResetTool.
 */
#include "annot/freetext/CPDE_FreeTextAnnotTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annot/framework/annot_utilities.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/freetext/freetext_create.h"
#include "annot/freetext/freetext_geometry.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

namespace {

// Where the box of a call-out made by a double click lies from the point
// (page units, for the page turned by 0, 90, 180 and 270 degrees).
constexpr float kCalloutClickX[4] = {-140, -10, 140, 10};
// Read together with the X table by quarter turn, so that the box lands on the same side on the
// screen. Unturned, the offset (-140, 10) and the 100 by 20 box made in ComputeGeometry cover x
// from -140 to -40 and y from 0 to 20 around the click; at 90 degrees, (-10, -140) gives x from
// -20 to 0 and y from -140 to -40.
constexpr float kCalloutClickY[4] = {10, -140, -10, 140};

// The right and bottom edges are outside: on a page from 0 to 600, x = 599 is in and x = 600 is
// not.
bool InPage(IPDE_PageView* pPageView, const PDE_Point& point) {
  FX_RECT page;
  pPageView->GetPageRect(page);
  return point.x >= page.left && point.x < page.right && point.y >= page.top && point.y < page.bottom;
}

// The points may come in any order, so a drag in any direction works: (50, 80) and (20, 100) give
// 20, 80, 50, 100. Equal points give an empty rectangle.
FX_RECT SpanOf(const PDE_Point& a, const PDE_Point& b) {
  return FX_RECT(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

FX_RECT ClippedToPage(IPDE_PageView* pPageView, FX_RECT rect) {
  FX_RECT page;
  pPageView->GetPageRect(page);
  rect.Intersect(page);
  return rect;
}

// The view's turn added to the page's, in degrees.
int ViewRotation(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView->GetPage();
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  IPDE_DocView* pDocView = pPageView->GetDocView();
  const int page = pPDFPage ? pPDFPage->GetPageRotation() * 90 : 0;
  // The page's own turn is brought into 0 to 270 before the view's is added, as it may be
  // negative: -90 becomes 270, and with a view turned by 180 the sum 450 gives 90.
  return (((page % 360) + 360) % 360 + (pDocView ? pDocView->GetRotation() * 90 : 0)) % 360;
}

}  // namespace

CPDE_FreeTextAnnotTWToolHandler::CPDE_FreeTextAnnotTWToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                                                 CPDE_FreeTextAnnotHandler* pHandler)
    : CPDE_FreeTextAnnotToolBase(pApp, pModule, pHandler, CPDE_FreeTextAnnot::kTypewriter) {
  // The recognition object and the host are given addresses of members of this tool, so the tool
  // must stay where it is while they are in use.
  m_Recognition.SetSource(&m_ImageSource);
  if (pApp)
    pApp->RegisterDocViewEventHandler(&m_InputHook);
}

// The hook is a member of the tool, so the host has to forget it before the tool's memory goes.
CPDE_FreeTextAnnotTWToolHandler::~CPDE_FreeTextAnnotTWToolHandler() {
  if (m_pApp)
    m_pApp->UnregisterDocViewEventHandler(&m_InputHook);
}

CPDE_FreeTextAnnotTBToolHandler::CPDE_FreeTextAnnotTBToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                                                 CPDE_FreeTextAnnotHandler* pHandler)
    : CPDE_FreeTextAnnotToolBase(pApp, pModule, pHandler, CPDE_FreeTextAnnot::kTextBox) {}

CPDE_FreeTextAnnotCOToolHandler::CPDE_FreeTextAnnotCOToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                                                 CPDE_FreeTextAnnotHandler* pHandler)
    : CPDE_FreeTextAnnotToolBase(pApp, pModule, pHandler, CPDE_FreeTextAnnot::kCallout) {}

// The menu hands back the pointer stored as the item's user data in LoadUI.
void CPDE_FreeTextAnnotToolBase::ActivateProc(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_FreeTextAnnotToolBase*>(userData);
  if (pTool && pTool->m_pApp)
    pTool->m_pApp->SetCurrentTool(pTool, 1, 0);
}

int CPDE_FreeTextAnnotToolBase::EnabledProc(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_FreeTextAnnotToolBase*>(userData);
  // The active document is checked here as well, so the menu item is off while nothing is open.
  return pTool && pTool->m_pApp && pTool->m_pApp->GetActiveDocument() ? pTool->IsEnabled() : 0;
}

int CPDE_FreeTextAnnotToolBase::CurrentProc(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_FreeTextAnnotToolBase*>(userData);
  return pTool && pTool->m_pApp && pTool->m_pApp->GetCurrentTool() == pTool ? 1 : 0;
}

// Create asks this again, so a tool that is still current cannot add an annotation to a document
// that does not permit it.
int CPDE_FreeTextAnnotToolBase::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0;
  if (pDoc->GetDocumentKind() == 1)
    return 0;
  return pDoc->IsAllowed(0x20) ? 1 : 0;
}

// Applies the same two conditions as IsEnabled, but to the document whose permissions changed. A
// tool that is not current has nothing to give up.
void CPDE_FreeTextAnnotToolBase::OnPermissionsChanged(IPDE_PEDocument* pDoc) {
  if (!m_pApp || !pDoc || m_pApp->GetCurrentTool() != this)
    return;
  if (pDoc->GetDocumentKind() == 1 || !pDoc->IsAllowed(0x20))
    m_pApp->SetCurrentToolByName("Annot", 0);
}

void CPDE_FreeTextAnnotToolBase::OnDeactivate() {
  // A free text still being typed into ends with the tool, keeping its text.
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  CFX_ByteString type;
  pDoc->GetSelectionType(type);
  // Other kinds of selection survive a change of tool; just the three free-text editors are
  // closed.
  if (type == "FreeTextSelectHandler_TW" || type == "FreeTextSelectHandler_TB" || type == "FreeTextSelectHandler_CO")
    pDoc->ClearSelection(1);
}

int CPDE_FreeTextAnnotToolBase::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

IPDE_SelectionHandler* CPDE_FreeTextAnnotToolBase::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_FreeTextAnnotToolBase::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

IPDE_Annot* CPDE_FreeTextAnnotToolBase::BaseAnnot() { return GetBaseAnnot(m_pApp); }

void CPDE_FreeTextAnnotToolBase::ShowToolCursor(IPDE_PageView* pPageView) {
  MKA_SetWindowCursor(pPageView, kFreeTextToolCursor);
}

void CPDE_FreeTextAnnotToolBase::ShowIdleCursor(IPDE_PageView* pPageView) {
  MKA_SetAnnotCursor(m_pApp, pPageView, 2);
}

// Returns null when there is no page, no document or no permission, and the callers then skip all
// later steps. The annotation starts with empty text and the shared last-used format.
CPDE_FreeTextAnnot* CPDE_FreeTextAnnotToolBase::Create(IPDE_PageView* pPageView, const PDE_Point& point,
                                                       const FX_RECT& rect) {
  if (!pPageView || !m_pModule || !m_pHandler || !IsEnabled())
    return nullptr;
  IPDE_PEPage* pPage = pPageView->GetPage();
  if (!pPage || !pPage->GetDocument())
    return nullptr;
  return CreateFreeTextAnnot(pPageView, point, m_nKind, *m_pModule->GetFreeTextFormat(), rect, CFX_WideString(), 1);
}

// Relies on the annotation having a page with a document, which Create has checked before making
// it. It is selected first and then given the focus, before the other views are updated.
void CPDE_FreeTextAnnotToolBase::Announce(CPDE_FreeTextAnnot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot->GetPage();
  IPDE_PEDocument* pDoc = pPage->GetDocument();
  pDoc->AddSelectedAnnot(pAnnot);
  pDoc->SetFocusAnnot(pAnnot, 0);
  pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
    pMarkup->MarkAnnotCreated(pAnnot);
}

void CPDE_FreeTextAnnotToolBase::RecordCreation(CPDE_FreeTextAnnot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot->GetPage();
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pPage->GetDocument(), new CPDE_FreeTextAnnotUndo_Create(pPage, pAnnot), 0);
}

// A missing setting counts as 1, which keeps the tool; any other value selects "Annot". That
// change deactivates this tool, and OnDeactivate closes an open free-text editor, so callers must
// open the editor after this call.
void CPDE_FreeTextAnnotToolBase::ApplyKeepTool() {
  IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager();
  if (pRegistry && pRegistry->GetInt(u"Keep Tool", u"Keep Tool Selected", 1) != 1)
    if (IPDE_Tool* pAnnotTool = m_pApp->GetToolByName("Annot"))
      m_pApp->SetCurrentTool(pAnnotTool, 1, 0);
}

void CPDE_FreeTextAnnotToolBase::EndCreating(CPDE_FreeTextAnnot* pAnnot) {
  // An open edit keeps the flag until it ends: the edit writes a new
  // annotation's text as rich text and fits it to the text.
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = m_pHandler ? m_pHandler->KindHandler(m_nKind) : nullptr;
  // Has to be asked after BeginEditing, since the answer depends on whether the editor opened. If
  // it did not, the creating state ends here.
  if (!pKind || !pKind->IsEditing(pAnnot))
    pAnnot->SetCreating(0);
}

int CPDE_FreeTextAnnotToolBase::BeginEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) {
  return m_pHandler ? m_pHandler->TryBeginEdit(pPageView, pAnnot) : 0;
}

// ---------------------------------------------------------------------------
// Typewriter

int CPDE_FreeTextAnnotTWToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView || !InPage(pPageView, point))
    return 0;
  // Existing free text takes its own clicks.
  if (pPageView->GetAnnotAtPoint(point.x, point.y, "FreeText"))
    return 1;
  IPDE_PEPage* pPage = pPageView->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return 1;
  // An edit still open ends first, keeping its text.
  pDoc->ClearSelection(1);
  m_bBusy = 1;
  // A click has no size, so an empty rectangle is passed. The editor opens after ApplyKeepTool,
  // because a change of tool would close it again, and the undo step is recorded before any text
  // is typed.
  if (CPDE_FreeTextAnnot* pAnnot = Create(pPageView, point, FX_RECT())) {
    Announce(pAnnot);
    RecordCreation(pAnnot);
    ApplyKeepTool();
    BeginEditing(pPageView, pAnnot);
    EndCreating(pAnnot);
  }
  m_bBusy = 0;
  return 1;
}

int CPDE_FreeTextAnnotTWToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  ShowToolCursor(pPageView);
  // A click only places the annotation: nothing is dragged afterwards.
  platform::ReleaseCapture();
  return 1;
}

// ---------------------------------------------------------------------------
// Text box

void CPDE_FreeTextAnnotTBToolHandler::ResetTool() {
  m_bDragging = 0;
  m_pPageView = nullptr;
  // The frame drawn during a drag belongs to the annotation service and not to the tool, so it has
  // to be removed separately.
  if (IPDE_Annot* pBase = BaseAnnot())
    pBase->ClearDragMark();
}

int CPDE_FreeTextAnnotTBToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  // A press during a drag is refused, so the start point cannot change before the release or a
  // reset.
  if (!pPageView || m_bDragging || !InPage(pPageView, point))
    return 0;
  // A press on free text goes on to the annotation framework.
  if (pPageView->GetAnnotAtPoint(point.x, point.y, "FreeText"))
    return 0;
  IPDE_PEPage* pPage = pPageView->GetPage();
  if (IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr)
    pDoc->ClearSelection(1);
  m_bDragging = 1;
  m_Start = point;
  m_Last = point;
  // The page view is remembered because later moves count just for this view, and the new box goes
  // on its page.
  m_pPageView = pPageView;
  return 1;
}

int CPDE_FreeTextAnnotTBToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  ShowToolCursor(pPageView);
  // A move back onto the start point leaves the last frame standing, as there is no area to show.
  if (!m_bDragging || !m_pPageView || pPageView != m_pPageView || (point.x == m_Start.x && point.y == m_Start.y))
    return 0;
  IPDE_Annot* pBase = BaseAnnot();
  if (pBase)
    pBase->ClearDragMark();
  const FX_RECT frame = ClippedToPage(pPageView, SpanOf(m_Start, point));
  if (pBase)
    pBase->SetDragMark(pPageView, frame);
  // The old frame is computed again from m_Last so that its area is repainted too; otherwise a
  // shrinking drag would leave traces. From (100, 100), with the last point (150, 140) and the new
  // one (130, 160), the union is 100, 100, 150, 160, and it is widened by 1 for the frame line.
  const FX_RECT previous = ClippedToPage(pPageView, SpanOf(m_Start, m_Last));
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(frame, previous), 1));
  m_Last = point;
  return 1;
}

int CPDE_FreeTextAnnotTBToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  // A release off the page keeps the drag going.
  if (!pPageView || !m_bDragging || !m_pPageView || !InPage(pPageView, point))
    return 0;
  // A local copy, because creating the annotation or changing the tool can run code that resets
  // the gesture and clears the member. The release may also come from another page view, but the
  // box is made on the page of the press and clipped to it.
  IPDE_PageView* pView = m_pPageView;
  if (IPDE_Annot* pBase = BaseAnnot())
    pBase->ClearDragMark();
  // A release where the press was gives an empty rectangle, and the new
  // text box its default size.
  const FX_RECT rect = ClippedToPage(pView, SpanOf(m_Start, point));
  CPDE_FreeTextAnnot* pAnnot = Create(pView, point, rect);
  if (pAnnot) {
    Announce(pAnnot);
    RecordCreation(pAnnot);
    ApplyKeepTool();
    // Follows ApplyKeepTool for the same reason as in the typewriter: the change of tool would
    // close the editor.
    BeginEditing(pView, pAnnot);
  }
  m_bDragging = 0;
  m_pPageView = nullptr;
  if (pAnnot)
    EndCreating(pAnnot);
  return 0;
}

// ---------------------------------------------------------------------------
// Call-out

bool CPDE_FreeTextAnnotCOToolHandler::ComputeGeometry(IPDE_PageView* pPageView, const PDE_Point& arrow,
                                                      const PDE_Point& boxPoint, Geometry& out) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage)
    return false;
  // Arrow and box are kept at least one page unit inside the page edges.
  CFX_FloatRect P = pPDFPage->GetPageBBox();
  P.Normalize();
  P.Deflate(1, 1);
  CFX_PointF a;
  pPageView->DevicePointToPage(arrow.x, arrow.y, a.x, a.y);
  a = ClampPointToRect(P, a);
  CFX_PointF b;
  pPageView->DevicePointToPage(boxPoint.x, boxPoint.y, b.x, b.y);
  CFX_FloatRect box;
  // The box is 100 units along the reading direction and 20 across, and the given point is the
  // middle of the edge where reading starts. For b = (200, 300), an unturned view gives x 200 to
  // 300 and y 290 to 310; at 90 degrees it is x 190 to 210 and y 300 to 400, which looks the same
  // on the screen.
  switch (ViewRotation(pPageView)) {
    case 0:
      box = CFX_FloatRect(b.x, b.y - 10, b.x + 100, b.y + 10);
      break;
    case 90:
      box = CFX_FloatRect(b.x - 10, b.y, b.x + 10, b.y + 100);
      break;
    case 180:
      box = CFX_FloatRect(b.x - 100, b.y - 10, b.x, b.y + 10);
      break;
    case 270:
      box = CFX_FloatRect(b.x - 10, b.y - 100, b.x + 10, b.y);
      break;
    default:
      break;
  }
  // The box is brought into the page before the line is computed, so knee and end fit the box as
  // it will be made and not the raw mouse point.
  box = ClampRectToBox(P, box, 0);
  CFX_PointF knee;
  CFX_PointF end;
  ComputeCalloutJoin(a, box, knee, end, 10);
  // All results go back to device units, which the drag marks and Create work with. Turning and
  // the opposite direction of the y axis can swap the sides, so the rectangle is put in order
  // afterwards.
  pPageView->PageRectToDevice(box.left, box.right, box.bottom, box.top, out.box);
  out.box.Normalize();
  pPageView->PagePointToDevice(a.x, a.y, out.arrow.x, out.arrow.y);
  pPageView->PagePointToDevice(knee.x, knee.y, out.knee.x, out.knee.y);
  pPageView->PagePointToDevice(end.x, end.y, out.end.x, out.end.y);
  return true;
}

// Covers the box and both parts of the line, from arrow to knee and from knee to end, so that one
// repaint takes in the whole outline.
FX_RECT CPDE_FreeTextAnnotCOToolHandler::OutlineArea(const Geometry& g) {
  return annot::UnionOf(g.box, annot::UnionOf(annot::SegmentBox(g.arrow, g.knee), annot::SegmentBox(g.knee, g.end)));
}

// Compares the document views and not the page views: the mouse may pass over a neighbouring page
// while placing, and the geometry is still worked out for the page that has the arrow.
bool CPDE_FreeTextAnnotCOToolHandler::SameDocView(IPDE_PageView* pPageView) const {
  return pPageView && m_pPageView && pPageView->GetDocView() == m_pPageView->GetDocView();
}

void CPDE_FreeTextAnnotCOToolHandler::ResetTool() {
  m_bPlacing = 0;
  m_bDoubleClick = 0;
  m_pPageView = nullptr;
  m_bHasLast = false;
  if (IPDE_Annot* pBase = BaseAnnot())
    pBase->ClearDragMark();
}

// Forgets the page view together with the gesture. The double-click and last-point flags may stay,
// as the next press sets them anew before they are read.
void CPDE_FreeTextAnnotCOToolHandler::OnDocumentDeactivated() {
  if (!m_bPlacing)
    return;
  m_bPlacing = 0;
  m_pPageView = nullptr;
}

void CPDE_FreeTextAnnotCOToolHandler::StopPlacing() {
  if (IPDE_Annot* pBase = BaseAnnot())
    pBase->ClearDragMark();
  // The whole page with a margin of 8 is repainted, which removes the outline wherever it was.
  // This must come before the page view is cleared below.
  if (m_pPageView) {
    FX_RECT page;
    m_pPageView->GetPageRect(page);
    annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(page, 8));
  }
  m_bPlacing = 0;
  m_bDoubleClick = 0;
  m_pPageView = nullptr;
  m_bHasLast = false;
}

void CPDE_FreeTextAnnotCOToolHandler::OnDeactivate() {
  // Placing ends first, then the base closes an open editor. This also runs when Finish itself
  // changes the tool, while m_bPlacing is still set.
  if (m_bPlacing)
    StopPlacing();
  CPDE_FreeTextAnnotToolBase::OnDeactivate();
}

int CPDE_FreeTextAnnotCOToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nFlags;
  // Escape (27) drops the call-out being placed. The key is still reported as not handled, so
  // others can act on it.
  if (m_bPlacing && nKey == 27)
    StopPlacing();
  return 0;
}

int CPDE_FreeTextAnnotCOToolHandler::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // The right button is taken just to cancel a placement; otherwise it stays free for its usual
  // use.
  if (!m_bPlacing)
    return 0;
  StopPlacing();
  return 1;
}

int CPDE_FreeTextAnnotCOToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView || !InPage(pPageView, point))
    return 0;
  // While placing the press is swallowed: the release makes the call-out.
  if (m_bPlacing || pPageView->GetAnnotAtPoint(point.x, point.y, "FreeText"))
    return 1;
  IPDE_PEPage* pPage = pPageView->GetPage();
  if (IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr)
    pDoc->ClearSelection(1);
  m_bPlacing = 1;
  m_pPageView = pPageView;
  // The arrow is kept in page units, so it stays on its spot when the view scrolls or zooms before
  // the box is placed. The device point beside it serves to tell a plain click from a drag.
  pPageView->DevicePointToPage(point.x, point.y, m_Arrow.x, m_Arrow.y);
  m_ArrowDevice = point;
  m_bDoubleClick = 0;
  m_bHasLast = false;
  return 1;
}

int CPDE_FreeTextAnnotCOToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView || !m_bPlacing || !InPage(pPageView, point))
    return 0;
  // The call-out is not made yet: the release that follows reads this flag and picks the box
  // position itself.
  m_bDoubleClick = 1;
  return 1;
}

int CPDE_FreeTextAnnotCOToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (m_bPlacing)
    ShowToolCursor(pPageView);
  else
    ShowIdleCursor(pPageView);
  if (!m_bPlacing || !SameDocView(pPageView))
    return 0;
  PDE_Point arrow;
  // Worked out again at each move, because the view may have changed since the press.
  m_pPageView->PagePointToDevice(m_Arrow.x, m_Arrow.y, arrow.x, arrow.y);
  Geometry g;
  if (!ComputeGeometry(m_pPageView, arrow, point, g))
    return 0;
  if (IPDE_Annot* pBase = BaseAnnot()) {
    pBase->ClearDragMark();
    pBase->SetDragMark(m_pPageView, g.box);
    pBase->AddDragMarkPoint(m_pPageView, g.arrow, 6, 2);
    pBase->AddDragMarkPoint(m_pPageView, g.knee, 2, 2);
    pBase->AddDragMarkPoint(m_pPageView, g.end, 2, 2);
  }
  annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(OutlineArea(g), 1));
  // The outline of the move before is rebuilt from its mouse point in page units, so its present
  // place on the screen is repainted even after scrolling. The first move after a press has no
  // earlier outline.
  if (m_bHasLast) {
    PDE_Point last;
    m_pPageView->PagePointToDevice(m_Last.x, m_Last.y, last.x, last.y);
    Geometry before;
    if (ComputeGeometry(m_pPageView, arrow, last, before))
      annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(OutlineArea(before), 1));
  }
  m_pPageView->DevicePointToPage(point.x, point.y, m_Last.x, m_Last.y);
  m_bHasLast = true;
  return 1;
}

// Takes the page view as a parameter because the tool change inside can run StopPlacing, which
// clears the member. When no geometry or annotation results, just the gesture ends.
void CPDE_FreeTextAnnotCOToolHandler::Finish(IPDE_PageView* pPageView, const PDE_Point& arrow,
                                             const PDE_Point& boxPoint) {
  if (IPDE_Annot* pBase = BaseAnnot())
    pBase->ClearDragMark();
  Geometry g;
  CPDE_FreeTextAnnot* pAnnot = nullptr;
  if (ComputeGeometry(pPageView, arrow, boxPoint, g))
    pAnnot = Create(pPageView, g.arrow, g.box);
  if (pAnnot) {
    Announce(pAnnot);
    BeginEditing(pPageView, pAnnot);
    // The creation is recorded while the editor may already be open, and before the tool can
    // change.
    RecordCreation(pAnnot);
    ApplyKeepTool();
    // A return to the select tool ended the edit: it opens again.
    BeginEditing(pPageView, pAnnot);
    EndCreating(pAnnot);
  }
  m_bPlacing = 0;
  m_bDoubleClick = 0;
  m_pPageView = nullptr;
  m_bHasLast = false;
}

int CPDE_FreeTextAnnotCOToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView || !m_bPlacing || !InPage(pPageView, point) || !SameDocView(pPageView))
    return 0;
  // Copied for the same reason, and used in place of the view that got the release: the mouse may
  // be over another page of the same document view.
  IPDE_PageView* pView = m_pPageView;
  if (m_bDoubleClick) {
    CFX_PointF p;
    pView->DevicePointToPage(point.x, point.y, p.x, p.y);
    // The quarter turn is the index into the offset tables: 180 degrees gives 2, hence (140, -10).
    const int quarter = ViewRotation(pView) / 90;
    if (ViewRotation(pView) % 90 == 0) {
      p.x += kCalloutClickX[quarter];
      p.y += kCalloutClickY[quarter];
    }
    PDE_Point boxPoint;
    pView->PagePointToDevice(p.x, p.y, boxPoint.x, boxPoint.y);
    Finish(pView, point, boxPoint);
    return 1;
  }
  // The release of the first click lies on the press point and just leaves the arrow set; the box
  // follows the mouse until a later release. A press dragged elsewhere makes the call-out at its
  // own release.
  if (point.x == m_ArrowDevice.x && point.y == m_ArrowDevice.y)
    return 0;
  PDE_Point arrow;
  pView->PagePointToDevice(m_Arrow.x, m_Arrow.y, arrow.x, arrow.y);
  Finish(pView, arrow, point);
  return 1;
}

int CPDE_FreeTextAnnotPasteHandler::CanPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool)
    pTool->GetName(name);
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  (void)pDoc;
  // Pasting text as a comment is offered just while the "Hand" tool is current, and it needs a
  // document that permits it and text on the clipboard.
  return name == "Hand" && pActive && pActive->IsAllowed(0x20) && platform::IsClipboardTextAvailable() ? 1 : 0;
}

int CPDE_FreeTextAnnotPasteHandler::DoPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!pDoc || pDoc->GetDocumentKind() == 1 || !m_pModule)
    return 0;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  if (!pPageView)
    return 0;
  FX_RECT page;
  pPageView->GetPageRect(page);
  PDE_Point point;
  // The default place is a third of the way into the page: with the left edge at 40 and a width of
  // 600, x is 240.
  point.x = page.left + pPageView->GetPageWidth() / 3;
  point.y = page.top + pPageView->GetPageHeight() / 3;
  // The point the context menu was opened at, when there is one.
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  PDE_Point stored;
  if (pUIMgr && pUIMgr->GetStoredPoint(&stored)) {
    POINT pt{stored.x, stored.y};
    // The stored point is in screen units, while the annotation is made from a point in the viewer
    // window.
    if (HWND hViewer = pDocView->GetViewerWindow())
      platform::ScreenToClient(hViewer, &pt);
    point.x = pt.x;
    point.y = pt.y;
  }
  const CFX_WideString text = platform::GetClipboardText();
  // An empty clipboard leaves before the undo group is opened, so no group is left without its
  // end.
  if (text.IsEmpty())
    return 0;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Typing", 1);
  IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager();
  const int def = m_pApp->IsRTLLanguage();
  const int dir = pRegistry ? pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirection", def) : def;
  const int on = pRegistry ? pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirectionEnabled", def) : def;
  FreeTextFormat* pFormat = m_pModule->GetFreeTextFormat();
  // Right alignment needs both the direction and its enabling flag to be set. Each falls back to
  // the application's right-to-left state, so with nothing stored a right-to-left language gives 2
  // and others give 0. The value goes into the shared format and so also applies to later
  // annotations.
  pFormat->nAlign = dir && on ? 2 : 0;
  CPDE_FreeTextAnnot* pAnnot =
      CreateFreeTextAnnot(pPageView, point, CPDE_FreeTextAnnot::kTypewriter, *pFormat, FX_RECT(), text, 0);
  if (pAnnot && pUndo)
    pUndo->AddItem(pDoc, new CPDE_FreeTextAnnotUndo_Create(pAnnot->GetPage(), pAnnot), 0);
  if (pAnnot)
    if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
      pMarkup->MarkAnnotCreated(pAnnot);
  // The group is closed even when no annotation was made, so that later undo steps do not end up
  // inside it.
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  pDoc->SetModified();
  return pAnnot ? 1 : 0;
}
