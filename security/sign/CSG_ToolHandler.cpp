/*
 * Turns mouse input on a page into a rectangle for a signature field and hands it to Place, which
 * calls the hook or lets CSG_SignatureC place and sign. The rectangle comes from a drag, from a
 * double click with a configured size, or, with designer assist on, from a box that TimerProc
 * finds around the resting mouse. It stays in device pixels until Place converts it to page space.
 * m_pStart, m_pDragRect and m_pDragPageView together mean that a drag is under way, and m_bPlacing
 * holds off mouse moves and the timer while a field is being placed.
 */
#include "security/sign/CSG_ToolHandler.h"

#include <algorithm>
#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "api/CReader_Annot.h"
#include "api/IBaseForm.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IReader_RegistryManager.h"
#include "annot/markup/markup_utilities.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CSG_DMDetector.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignRules.h"
#include "security/sign/CSG_SignatureC.h"

namespace {

constexpr DWORD kDragColor = 0x28003296;  // alpha 40, blue 150, green 50
constexpr unsigned kUnsafeText = 20088;
constexpr const char16_t kFieldSection[] = u"Annotation\\Widget\\Signature";

CSG_ToolHandler::PlaceHook& Hook() {
  // One hook shared by all tool handlers, null until SetPlaceHook stores one. While it is set,
  // Place calls it instead of placing and signing.
  static CSG_ToolHandler::PlaceHook hook = nullptr;
  return hook;
}

bool SamePoint(const PDE_Point& a, const PDE_Point& b) { return a.x == b.x && a.y == b.y; }

FX_RECT PageRectOf(IPDE_PageView* pPageView) {
  FX_RECT rect;
  if (pPageView) pPageView->GetPageRect(rect);
  return rect;
}

bool OnPage(IPDE_PageView* pPageView, const PDE_Point& point) {
  const FX_RECT page = PageRectOf(pPageView);
  // Left and top belong to the page, right and bottom do not: on a page from 100 to 700, x = 100
  // is inside and x = 700 outside.
  return point.x >= page.left && point.x < page.right && point.y >= page.top && point.y < page.bottom;
}

void Invalidate(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (pPageView && !rect.IsEmpty()) annot::InvalidateDeviceRect(pPageView, rect);
}

void InvalidateAll(IPDE_PageView* pPageView) {
  if (HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr) platform::InvalidateRect(hWnd, nullptr);
}

}  // namespace

// ---- CSG_AssistToolColorSource ------------------------------------------------------------------

void CSG_AssistToolColorSource::SetSource(CFX_DIBitmap* pBitmap, int x, int y) {
  m_pBitmap = pBitmap;
  m_nLeft = x;
  m_nTop = y;
}

RECT CSG_AssistToolColorSource::GetRect() {
  RECT rect{0, 0, 0, 0};
  if (!m_pBitmap) return rect;
  rect.left = m_nLeft;
  rect.top = m_nTop;
  // The edges name the last pixel, not the one after it: a bitmap 600 wide placed at 0 has right =
  // 599.
  rect.right = m_nLeft + m_pBitmap->GetWidth() - 1;
  rect.bottom = m_nTop + m_pBitmap->GetHeight() - 1;
  return rect;
}

DWORD CSG_AssistToolColorSource::GetColor(int x, int y) {
  if (!m_pBitmap) return 0;
  // The position is made relative to the bitmap's corner first. A pixel 0xFF336699 is returned as
  // 0x00996633: red and blue change places, green stays and alpha is dropped.
  const FX_ARGB argb = m_pBitmap->GetPixel(x - m_nLeft, y - m_nTop);
  // 0xAARRGGBB to 0x00BBGGRR.
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// ---- CSG_ToolHandler ---------------------------------------------------------------------------

void CSG_ToolHandler::SetPlaceHook(PlaceHook hook) { Hook() = hook; }

CSG_ToolHandler::CSG_ToolHandler(CSG_Module* pModule) : m_pModule(pModule) {
  m_Recognition.SetSource(&m_ColorSource);
}

// A timer still running would otherwise fire for a handler that is gone.
CSG_ToolHandler::~CSG_ToolHandler() { EndTimer(); }

IPDE_PlatformHandler* CSG_ToolHandler::GetSystemHandler() const {
  return ::GetPlatformHandler(m_pModule ? m_pModule->GetApp() : nullptr);
}

int CSG_ToolHandler::IsAssistOn() {
  IBaseForm* pForm = GetBaseForm(m_pModule ? m_pModule->GetApp() : nullptr);
  return pForm && pForm->IsDesignerAssistOn() ? 1 : 0;
}

void CSG_ToolHandler::OnActivate(int) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  if (HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr) {
    platform::SetFocus(hWnd);
    platform::InvalidateRect(hWnd, nullptr);
  }
}

void CSG_ToolHandler::OnDeactivate() {
  // With -1 IsEnabled answers 0 until a mode is set again.
  m_nMode = -1;
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  InvalidateAll(pView ? pView->GetCurrentPageView() : nullptr);
  // Runs before the hover view is cleared below, since it needs that view to repaint the
  // proposal's area.
  CancelProposal();
  EndTimer();
  m_pDragPageView = nullptr;
  m_pHoverPageView = nullptr;
  m_pDragRect.reset();
  m_pStart.reset();
  m_bDragging = 0;
}

int CSG_ToolHandler::IsEnabled() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  CSG_Signatures* pList = pDoc ? m_pModule->GetOrCreateDocSignatures(pDoc) : nullptr;
  // Only modes 0 and 2 can be enabled, and mode 2 only as long as the document has no signed
  // field. Asking also creates the document's signature list if there was none.
  if (!pList || (m_nMode != 0 && m_nMode != 2)) return 0;
  if (!SG_CanAddSignature(pDoc) || !SG_CanCertify(pDoc, 0)) return 0;
  return m_nMode == 0 || pList->CountSigned() == 0 ? 1 : 0;
}

// OnLButtonDown sets the three together. Dropping m_pStart alone is enough to end the capture,
// which OnLButtonUp and OnLButtonDblClk do before they place anything.
int CSG_ToolHandler::IsCapturing() { return m_pDragPageView && m_pDragRect && m_pStart ? 1 : 0; }

void CSG_ToolHandler::ReturnToPreviousTool() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (!pApp) return;
  if (IPDE_Tool* pPrevious = m_pPreviousTool) {
    // Cleared before the switch, so the stored tool is used once; a later call without a new one
    // goes to "Annot".
    m_pPreviousTool = nullptr;
    pApp->SetCurrentTool(pPrevious, 0, 0);
  } else {
    pApp->SetCurrentToolByName("Annot", 0);
  }
}

int CSG_ToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView || !OnPage(pPageView, point)) return 0;
  IPDE_PEPage* pPage = pPageView->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
  // Tested before any drag state or mouse capture is set, so turning the press down leaves nothing
  // to clean up.
  if (m_pModule->GetInstantlySign() && pdf && HasUnsafeSignature(pdf->GetParser()) == 1) {
    IPDE_App* pApp = m_pModule->GetApp();
    IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
    CFX_WideString text;
    pApp->LoadLangString(text, "Quillon", kUnsafeText);
    if (pUIMgr) pUIMgr->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, CFX_WideString(), nullptr, 0, nullptr);
    ReturnToPreviousTool();
    return 0;
  }
  m_pStart = std::make_unique<PDE_Point>(point);
  m_pDragRect = std::make_unique<FX_RECT>(point.x, point.y, point.x, point.y);
  m_pDragPageView = pPageView;
  m_ButtonDown = point;
  if (HWND hWnd = pPageView->GetWindowHandle()) {
    // With the capture, moves and the button's release still arrive when the mouse has left the
    // window; OnLButtonUp releases it.
    platform::SetCapture(hWnd);
    platform::SetFocus(hWnd);
  }
  m_bDragging = 1;
  return 1;
}

void CSG_ToolHandler::SnapToGrid(IPDE_PageView* pPageView, PDE_Point* pStart, PDE_Point* pMoving) {
  IPDE_Annot* pBase = GetBaseAnnot(m_pModule->GetApp());
  if (!pBase) return;
  const FX_RECT page = PageRectOf(pPageView);
  CFX_ArrayTemplate<int> xs, ys;
  pBase->GetGridLines(pPageView, xs, ys);
  // The nearest grid line at or before v, or the page edge when no line lies between them; ceilOf
  // does the same in the other direction.
  auto floorOf = [](int v, int low, const CFX_ArrayTemplate<int>& lines) {
    int best = low;
    for (int i = 0; i < lines.GetSize(); ++i)
      if (lines.GetAt(i) <= v && lines.GetAt(i) > best) best = lines.GetAt(i);
    return best;
  };
  auto ceilOf = [](int v, int high, const CFX_ArrayTemplate<int>& lines) {
    int best = high;
    for (int i = 0; i < lines.GetSize(); ++i)
      if (lines.GetAt(i) >= v && lines.GetAt(i) < best) best = lines.GetAt(i);
    return best;
  };
  // Both points are rounded outwards, so the result covers whole grid cells whichever way the
  // mouse was dragged. With lines at 20, 40 and 60, a drag from 25 to 47 gives min(20, 40) = 20
  // and max(40, 60) = 60.
  const int x0 = std::min(floorOf(pStart->x, page.left, xs), floorOf(pMoving->x, page.left, xs));
  const int y0 = std::min(floorOf(pStart->y, page.top, ys), floorOf(pMoving->y, page.top, ys));
  const int x1 = std::max(ceilOf(pStart->x, page.right, xs), ceilOf(pMoving->x, page.right, xs));
  const int y1 = std::max(ceilOf(pStart->y, page.bottom, ys), ceilOf(pMoving->y, page.bottom, ys));
  *pStart = PDE_Point{x0, y0};
  *pMoving = PDE_Point{x1, y1};
}

int CSG_ToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  MKA_SetAnnotCursor(m_pModule->GetApp(), pPageView, 2);
  if (m_bPlacing) return 1;
  if (IsAssistOn()) {
    if (!m_bDragging) {
      m_pHoverPageView = pPageView;
      m_Hover = point;
      m_nHoverState = 1;
      // Each move restarts the wait, so TimerProc looks for a box only after the mouse has rested
      // for kAssistDelayMs.
      EndTimer();
      BeginTimer(kAssistDelayMs);
    } else if (m_pHoverPageView && !SamePoint(point, m_Hover)) {
      CancelProposal();
    }
  }
  if (!m_pDragRect || !m_pStart) return 0;
  const FX_RECT page = PageRectOf(pPageView);
  PDE_Point p = point;
  if (p.x < page.left)
    p.x = page.left;
  else if (p.x > page.right)
    p.x = page.right;
  if (p.y < page.top)
    p.y = page.top;
  else if (p.y > page.bottom)
    p.y = page.bottom;
  // Snapping works on a copy: m_pStart keeps the point that was pressed, and each move snaps
  // afresh from there.
  PDE_Point start = *m_pStart;
  IPDE_Annot* pBase = GetBaseAnnot(m_pModule->GetApp());
  // Without movement nothing is snapped, as a plain click would otherwise grow to a whole grid
  // cell.
  if (pBase && pBase->IsSnapToGrid() && !SamePoint(p, m_ButtonDown)) SnapToGrid(pPageView, &start, &p);
  const FX_RECT old = *m_pDragRect;
  *m_pDragRect = FX_RECT(std::min(start.x, p.x), std::min(start.y, p.y), std::max(start.x, p.x),
                         std::max(start.y, p.y));
  // The old rectangle is part of the repainted area, so that a shrinking drag leaves no colour
  // behind.
  Invalidate(pPageView, annot::UnionOf(annot::Inflated(old, 5), *m_pDragRect));
  return 1;
}

int CSG_ToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (IsCapturing()) {
    platform::ReleaseCapture();
    if (!OnPage(m_pDragPageView, point)) {
      const FX_RECT page = PageRectOf(m_pDragPageView);
      m_pDragRect->right = std::min(m_pDragRect->right, page.right);
      m_pDragRect->bottom = std::min(m_pDragRect->bottom, page.bottom);
      m_pDragRect->left = std::max(m_pDragRect->left, page.left);
      m_pDragRect->top = std::max(m_pDragRect->top, page.top);
    }
    // From here IsCapturing answers 0, also during the message loops that Place may run.
    m_pStart.reset();
    const int assist = IsAssistOn();
    // Copied now because Place cancels the proposal before it uses the rectangle.
    if (assist && !m_Proposal.IsEmpty()) *m_pDragRect = m_Proposal;
    // A local copy, since OnDeactivate clears the member if the tool changes during Place.
    IPDE_PageView* pView = m_pDragPageView;
    // With assist on, a click without movement may place the proposal; without a proposal its
    // rectangle is empty and nothing happens. With assist off the mouse must have moved.
    if (!m_pDragRect->IsEmpty() && (assist || !SamePoint(point, m_ButtonDown))) {
      Place(pView);
      m_bDragging = 0;
    }
    InvalidateAll(pView);
  }
  (void)pPageView;
  m_pDragRect.reset();
  m_pStart.reset();
  m_pDragPageView = nullptr;
  m_bDragging = 0;
  return 1;
}

int CSG_ToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  m_pStart.reset();
  if (!pPageView || !OnPage(pPageView, point)) return 0;
  // With assist on the first click has already had its chance to place the proposal, so the second
  // adds nothing.
  if (IsAssistOn()) return 1;
  m_pDragPageView = pPageView;
  IPDE_App* pApp = m_pModule->GetApp();
  IReader_RegistryManager* pReg = pApp ? pApp->GetRegistryManager() : nullptr;
  const int w0 = pReg ? pReg->GetInt(kFieldSection, u"RectWidth", 200) : 200;
  const int h0 = pReg ? pReg->GetInt(kFieldSection, u"RectHeight", 50) : 50;
  const float zoom = pPageView->GetZoomScale();
  // The configured size counts at zoom 1: 200 by 50 becomes 300 by 75 pixels at zoom 1.5.
  const float width = w0 * zoom, height = h0 * zoom;
  FX_RECT rect(point.x, point.y, static_cast<int>(point.x + width), static_cast<int>(point.y + height));
  const FX_RECT page = PageRectOf(pPageView);
  if (rect.left < page.left) {
    rect.left = page.left;
    rect.right = static_cast<int>(rect.left + width);
  }
  // The rectangle is shifted and keeps its size. On a page ending at 900, a click at 700 with
  // width 300 gives 700 to 1000, which becomes 600 to 900.
  if (rect.right > page.right) {
    rect.right = page.right;
    rect.left = static_cast<int>(rect.right - width);
  }
  if (rect.top < page.top) {
    rect.top = page.top;
    rect.bottom = static_cast<int>(rect.top + height);
  }
  if (rect.bottom > page.bottom) {
    rect.bottom = page.bottom;
    rect.top = static_cast<int>(rect.bottom - height);
  }
  m_pDragRect = std::make_unique<FX_RECT>(rect);
  Invalidate(pPageView, annot::UnionOf(annot::Inflated(rect, 5), rect));
  Place(pPageView);
  // The button release that follows a double click then finds no capture and only resets the
  // state.
  m_pDragPageView = nullptr;
  return 1;
}

void CSG_ToolHandler::Place(IPDE_PageView* pPageView) {
  if (!pPageView || !m_pDragRect) return;
  // Copied because the member can be reset by OnDeactivate while the dialogs run.
  const FX_RECT rect = *m_pDragRect;
  // No proposal runs while the field is placed and signed: the dialogs and
  // the progressive save run their own loops, and drawing the page for a
  // proposal in between would change the document under the writer.
  EndTimer();
  CancelProposal();
  // Until this is 0 again, OnMouseMove starts no timer and TimerProc returns at once.
  m_bPlacing = 1;
  if (PlaceHook hook = Hook()) {
    hook(this, pPageView, rect);
  } else {
    CFX_FloatRect pageRect;
    pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, pageRect);
    // Device y grows downwards and page y upwards, so top and bottom may come out exchanged.
    pageRect.Normalize();
    IPDE_PEPage* pPage = pPageView->GetPage();
    IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
    if (pDoc) {
      CSG_SignatureC controller(m_pModule);
      controller.PlaceAndSign(pDoc, pPageView, pageRect, m_nMode, pPageView->GetWindowHandle(),
                              pDoc->GetDocumentKind() == 1 ? 1 : 0);
    }
  }
  m_bPlacing = 0;
  InvalidateAll(pPageView);
  m_pDragRect.reset();
}

int CSG_ToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix*) {
  (void)pPageView;  // device pixels of the view's window, whichever page
  if (!m_pDragRect || !pDevice) return 0;
  pDevice->FillRect(*m_pDragRect, kDragColor);
  return 1;
}

IPDE_SelectionHandler* CSG_ToolHandler::GetToolSelectionHandler() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  return pApp ? pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CSG_ToolHandler::GetMousePtHandlerMgr() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  return pApp ? pApp->GetMousePtHandler("Annotation") : nullptr;
}

void CSG_ToolHandler::CancelProposal() {
  if (!m_Proposal.IsEmpty()) {
    if (IPDE_Annot* pBase = GetBaseAnnot(m_pModule ? m_pModule->GetApp() : nullptr)) pBase->ClearDragMark();
    // Repainted before the rectangle and the hover view are cleared, as both are needed here. The
    // margin of 5 is the one used when the proposal was shown.
    Invalidate(m_pHoverPageView, annot::Inflated(m_Proposal, 5));
    m_Proposal = FX_RECT();
  }
  m_Hover = PDE_Point();
  m_nHoverState = 0;
  m_pHoverPageView = nullptr;
}

void CSG_ToolHandler::TimerProc() {
  // Ends the timer first, so one rest of the mouse gives one search.
  EndTimer();
  if (m_bPlacing) return;
  IPDE_PageView* pPageView = m_pHoverPageView;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage) return;
  // No proposal over a form widget.
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
    CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
    if (!pDict || pDict->GetString("Subtype") != "Widget") continue;
    float x = 0, y = 0;
    pPageView->DevicePointToPage(m_Hover.x, m_Hover.y, x, y);
    CFX_FloatRect rect = pDict->GetRect("Rect");
    // A PDF rectangle may name any two opposite corners; the test below needs left below right and
    // bottom below top.
    rect.Normalize();
    if (x >= rect.left && x <= rect.right && y >= rect.bottom && y <= rect.top) {
      CancelProposal();
      return;
    }
  }
  // Set by OnMouseMove and cleared at the end, so a hover point that was already searched is not
  // searched again.
  if (m_nHoverState == 1) {
    IPDE_PEDocument* pDoc = pPage->GetDocument();
    CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
    CPDF_Dictionary* pPageDict = pdf ? pdf->GetPage(pPage->GetPageIndex()) : nullptr;
    CFX_DIBitmap* pBitmap = pPageDict ? m_pModule->RenderPageBitmap(pdf, pPageDict) : nullptr;
    if (!pBitmap) return;
    // The bitmap shows the crop box at one pixel per point, rows from its
    // top down: the recogniser works in those pixels.
    CFX_FloatRect crop = pPageDict->KeyExist("CropBox") ? pPageDict->GetRect("CropBox") : pPageDict->GetRect("MediaBox");
    crop.Normalize();
    m_ColorSource.SetSource(pBitmap, 0, 0);
    m_Recognition.SetSource(&m_ColorSource);
    float fx = 0, fy = 0;
    pPageView->DevicePointToPage(m_Hover.x, m_Hover.y, fx, fy);
    // From page space to bitmap pixels, rounded to the nearest. With a crop box from (10, 20) to
    // (310, 420), the point (60.2, 400) gives px = 50 and py = 20.
    const int px = static_cast<int>(fx - crop.left + 0.5f);
    const int py = static_cast<int>(crop.top - fy + 0.5f);
    RECT box{0, 0, 0, 0};
    // The recogniser is asked only about points that lie inside the bitmap.
    if (px < 0 || py < 0 || px >= pBitmap->GetWidth() || py >= pBitmap->GetHeight() ||
        !m_Recognition.FindEnclosingBox(px, py, box)) {
      CancelProposal();
      return;
    }
    const long w = std::abs(box.right - box.left), h = std::abs(box.bottom - box.top);
    // The area is measured in bitmap pixels, one per point, so the limit does not depend on the
    // view's zoom.
    if (w * h > kMaxProposalArea) {
      CancelProposal();
      return;
    }
    // Back to page space, right and top one further.
    CFX_FloatRect pageBox(crop.left + std::min(box.left, box.right), crop.top - std::max(box.top, box.bottom),
                          crop.left + std::max(box.left, box.right) + 1,
                          crop.top - std::min(box.top, box.bottom) + 1);
    // In the same crop box, a found box with left 40, top 15, right 90 and bottom 35 becomes left
    // 50, bottom 385, right 101 and top 406.
    pageBox.Normalize();
    FX_RECT device;
    // This call takes left, right, bottom, top, while the rectangle above was built as left,
    // bottom, right, top.
    pPageView->PageRectToDevice(pageBox.left, pageBox.right, pageBox.bottom, pageBox.top, device);
    device.Normalize();
    // Resting again in the same box changes and repaints nothing. For another box the old mark is
    // cleared before the new one is set, and both areas are repainted.
    if (!(device == m_Proposal)) {
      IPDE_Annot* pBase = GetBaseAnnot(m_pModule->GetApp());
      if (pBase && !m_Proposal.IsEmpty()) pBase->ClearDragMark();
      const FX_RECT old = m_Proposal;
      m_Proposal = device;
      if (pBase) pBase->SetDragMark(pPageView, m_Proposal);
      Invalidate(pPageView, annot::Inflated(old.IsEmpty() ? device : annot::UnionOf(old, device), 5));
    }
  }
  m_nHoverState = 0;
}
