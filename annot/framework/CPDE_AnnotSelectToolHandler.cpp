/*
 * Runs the select tool's drag: a left press on the page starts it, moves stretch a rectangle, and
 * the release selects the annotations inside. The drag lives in m_bDragging, the start point,
 * m_pPageView and m_Rect, which OnLButtonDown fills and OnLButtonUp resets. OnRButtonDown and
 * EndMarquee finish a drag through OnLButtonUp too, so that reset stays in one place. The handler
 * manager draws the mark and makes the selection.
 */
#include "annot/framework/CPDE_AnnotSelectToolHandler.h"

#include <algorithm>

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PropertyTools.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr UINT kArrowCursor = 0;

// GetKeyState sets the top bit of its result while the key is down, which makes the value
// negative.
bool KeyHeld(UINT vk) { return platform::GetKeyState(vk) < 0; }

}  // namespace

CFX_ByteString& CPDE_AnnotSelectToolHandler::GetName(CFX_ByteString& name) {
  name = "Annot";
  return name;
}

void CPDE_AnnotSelectToolHandler::RepaintViews() {
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr)
    pDoc->InvalidateOtherViews(nullptr);
}

void CPDE_AnnotSelectToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  RepaintViews();
}

void CPDE_AnnotSelectToolHandler::OnDeactivate() { RepaintViews(); }

int CPDE_AnnotSelectToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(8) ? 1 : 0;
}

// Pulls each edge into the page of the drag's view: with a page from 0 to 600 across, edges at -20
// and 700 become 0 and 600. std::clamp needs the page's left and top not to exceed its right and
// bottom.
FX_RECT CPDE_AnnotSelectToolHandler::ClampToPage(const FX_RECT& rect) {
  FX_RECT page;
  if (m_pPageView)
    m_pPageView->GetPageRect(page);
  FX_RECT out = rect;
  out.left = std::clamp(out.left, page.left, page.right);
  out.right = std::clamp(out.right, page.left, page.right);
  out.top = std::clamp(out.top, page.top, page.bottom);
  out.bottom = std::clamp(out.bottom, page.top, page.bottom);
  return out;
}

int CPDE_AnnotSelectToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  // Holding Ctrl or Shift keeps the present selection and focus. This runs before the page test,
  // so a plain click beside the page also clears them.
  if (pDoc && !KeyHeld(platform::VK_CONTROL) && !KeyHeld(platform::VK_SHIFT)) {
    pDoc->ClearSelection(1);
    pDoc->SetFocusAnnot(nullptr, 0);
  }
  m_pMgr->ClearDragMark();
  FX_RECT page;
  if (!pPageView || !pPageView->GetPageRect(page).Contains(point.x, point.y))
    return 0;
  m_bDragging = 1;
  m_nStartX = point.x;
  m_nStartY = point.y;
  // The drag stays tied to this view; later moves and the release use it rather than the view they
  // are called with.
  m_pPageView = pPageView;
  m_Rect = FX_RECT();
  return 1;
}

int CPDE_AnnotSelectToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  // Done before the drag test, so the arrow also appears while the mouse merely hovers.
  if (hWnd && platform::GetWindowResourceCursor(hWnd) != kArrowCursor)
    platform::SetWindowResourceCursor(hWnd, kArrowCursor);
  if (!m_bDragging)
    return 1;
  FX_RECT span(m_nStartX, m_nStartY, point.x, point.y);
  // The pointer may go left of or above the start: from (200, 300) to (150, 340) the sorted
  // rectangle runs from 150 to 200 across and 300 to 340 down.
  span.Normalize();
  if (span == m_Rect)
    return 1;
  // The old rectangle is kept because both areas need repainting: the old one to remove the mark,
  // the new one to show it.
  const FX_RECT previous = m_Rect;
  m_Rect = ClampToPage(span);
  m_pMgr->ClearDragMark();
  m_pMgr->SetDragMark(m_pPageView, m_Rect);
  annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(previous, 3));
  annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(m_Rect, 3));
  return 1;
}

// Works from the stored drag state alone and ignores its arguments, so other methods can call it
// to end a drag. Without a drag it still checks the selection for locks.
int CPDE_AnnotSelectToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  if (m_bDragging) {
    m_pMgr->ClearDragMark();
    m_pMgr->SelectAnnotsInRect(m_pPageView, m_Rect);
    annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(m_Rect, 3));
  }
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  bool bLocked = false;
  // Must follow SelectAnnotsInRect, so that newly selected annotations count. One locked
  // annotation is enough to switch off the format and property tools.
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i)
    bLocked = bLocked || annot::IsLocked(pDoc->GetSelectedAnnot(i));
  if (bLocked) {
    if (IPDE_FormatTools* pFormat = GetFormatTools(m_pApp))
      pFormat->Enable(0);
    if (IPDE_PropertyTools* pProperty = GetPropertyTools(m_pApp))
      pProperty->Enable(0);
  }
  m_bDragging = 0;
  m_nStartX = m_nStartY = 0;
  m_pPageView = nullptr;
  m_Rect = FX_RECT();
  return 1;
}

int CPDE_AnnotSelectToolHandler::OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  // A right press ends a running drag just as a release would, with the selection made; the result
  // is 0 either way.
  if (m_bDragging)
    OnLButtonUp(pPageView, 0, point);
  return 0;
}

IPDE_SelectionHandler* CPDE_AnnotSelectToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler(annot::kAnnotationType) : nullptr;
}

IReader_MousePtHandler* CPDE_AnnotSelectToolHandler::GetMousePtHandlerMgr() {
  // The name has to match the one CPDE_AnnotMousePointHandlerMgr reports, or the lookup will not
  // find it.
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation&GuidesLine") : nullptr;
}

// Finishes a drag when there is no mouse event at hand, taking the position from the system cursor
// and converting it from screen to window coordinates. A second call does nothing, since
// OnLButtonUp has cleared m_bDragging.
void CPDE_AnnotSelectToolHandler::EndMarquee() {
  if (!m_bDragging || !m_pPageView)
    return;
  POINT cursor;
  platform::GetCursorPos(&cursor);
  platform::ScreenToClient(m_pPageView->GetWindowHandle(), &cursor);
  PDE_Point point;
  point.x = cursor.x;
  point.y = cursor.y;
  OnLButtonUp(m_pPageView, 0, point);
}
