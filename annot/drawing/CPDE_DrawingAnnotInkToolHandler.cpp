/*
 * Turns mouse drags and pen packets into strokes of an ink comment. Both inputs gather device
 * points in m_Points, the pen also pressures in m_Pressures, for the view noted at the press; the
 * end of the stroke maps them to page space and passes them to CommitStroke. That adds them to the
 * current ink or creates a comment, applies the saved settings, rebuilds the appearance and
 * records an undo step. Whether a stroke joins the current ink depends on the page, the kind of
 * input and the seconds since the last stroke ended. Until the commit, OnDraw paints the
 * unfinished stroke.
 */
#include "annot/drawing/CPDE_DrawingAnnotInkToolHandler.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <string>

#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_TablateMgr.h"
#include "api/IReader_RegistryManager.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "platform/ui/key_codes.h"

namespace {

constexpr const char16_t* kSection = u"Annotation\\Ink";
constexpr int kPaintTimer = 27;

std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock;
  return clock;
}

IReader_RegistryManager* Registry(IPDE_App* pApp) {
  return pApp ? pApp->GetRegistryManager() : nullptr;
}

// Right and bottom are the outermost points themselves, so one point gives a box without extent,
// and callers widen it before repainting. No points give the default rectangle.
FX_RECT PointsBox(const DrawingTool_DevicePointArray& points) {
  FX_RECT box;
  for (int i = 0; i < points.GetSize(); ++i) {
    const PDE_Point p = points.GetAt(i);
    if (i == 0) {
      box = FX_RECT(p.x, p.y, p.x, p.y);
      continue;
    }
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

bool SameIgnoringCase(const CFX_ByteString& a, const char* b) {
  return QString::fromUtf8(a.c_str()).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds a dot as rings of eight points, one ring per unit of thickness. Thickness 2 gives d of
// about 0.45 and 1.45 and 16 points. A thickness of 0 or less leaves the output empty, which is
// why callers test the size before they commit.
void DrawingTool_MakeInkDot(const CFX_PointF& p, int thickness, DrawingTool_PointArray& out) {
  out.RemoveAll();
  for (int r = 1; r <= thickness; ++r) {
    const float d = static_cast<float>(r) - 0.5522848f;
    const float pts[8][2] = {{-d, 0}, {-d, d}, {0, d}, {d, d}, {d, 0}, {d, -d}, {0, -d}, {-d, -d}};
    for (const auto& q : pts) out.Add(CFX_PointF(p.x + q[0], p.y + q[1]));
  }
}

void CPDE_DrawingAnnotInkToolHandler::SetClockForTesting(std::function<int64_t()> clock) {
  Clock() = std::move(clock);
}

int64_t CPDE_DrawingAnnotInkToolHandler::Now() {
  if (Clock()) return Clock()();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

CPDE_DrawingAnnotInkToolHandler::CPDE_DrawingAnnotInkToolHandler(IPDE_App* pApp,
                                                                 CPDE_DrawingAnnotModule* pModule)
    : CPDE_DrawingToolBase(pApp, pModule, "Pencil") {}

CPDE_DrawingAnnotInkToolHandler::~CPDE_DrawingAnnotInkToolHandler() {
  EndTimer();
  m_Canvas.Release();
}

IPDE_PlatformHandler* CPDE_DrawingAnnotInkToolHandler::GetSystemHandler() const {
  return GetPlatformHandler(m_pApp);
}

// Forgetting the current ink ends the group: the comment stays in its document, and the next
// stroke starts a new one.
void CPDE_DrawingAnnotInkToolHandler::EmptyLists() {
  m_Points.RemoveAll();
  m_Pressures.RemoveAll();
  DrawingTool_ClearCurrentInk();
}

void CPDE_DrawingAnnotInkToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  ResetDocuments("Ink");
}

// A stroke still being drawn is dropped, not committed: its points are emptied and both drawing
// flags cleared.
void CPDE_DrawingAnnotInkToolHandler::OnDeactivate() {
  ResetDocuments("Ink");
  EndTimer();
  m_bNoTimeOut = 0;
  m_bSinglePoint = 0;
  m_bMouseDrawing = 0;
  m_bPenDrawing = 0;
  m_pPageView = nullptr;
  EmptyLists();
  // The context the page view handed over is closed here.
  if (m_pTabletContext) {
    IReader_TablateMgr* pMgr = m_pApp ? m_pApp->GetTabletMgr() : nullptr;
    if (pMgr && pMgr->Initialize()) pMgr->CloseContext(m_pTabletContext);
  }
  m_pTabletContext = nullptr;
}

void CPDE_DrawingAnnotInkToolHandler::OnDocClosed(IPDE_PEDocument* pDoc) {
  DrawingTool_RemoveCurrentInkOfDocument(pDoc);
  // The views may be gone already: forget them without asking them.
  EndTimer();
  m_pPageView = nullptr;
  m_pPenView = nullptr;
  m_bMouseDrawing = 0;
  m_bPenDrawing = 0;
}

// The page view must be forgotten here, as moves, painting and the timer go by m_pPageView and do
// nothing for a stroke when it is null. An unfinished stroke is lost.
void CPDE_DrawingAnnotInkToolHandler::OnPagesWillChange() {
  EmptyLists();
  m_bMouseDrawing = 0;
  m_bPenDrawing = 0;
  m_pPageView = nullptr;
}

int CPDE_DrawingAnnotInkToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nKey;
  (void)nFlags;
  return m_bPenDrawing || m_bMouseDrawing;
}

int CPDE_DrawingAnnotInkToolHandler::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

int CPDE_DrawingAnnotInkToolHandler::IsEnabled() { return CanDrawOnActiveDocument(); }

int CPDE_DrawingAnnotInkToolHandler::IsCapturing() {
  if (platform::GetKeyState(platform::VK_CONTROL) < 0) return 0;
  return m_bPenDrawing || m_bMouseDrawing || m_bPenActive;
}

IPDE_SelectionHandler* CPDE_DrawingAnnotInkToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_DrawingAnnotInkToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

void CPDE_DrawingAnnotInkToolHandler::LoadSettings() {
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  CFX_WideString timeOut(u"2");
  if (pRegistry) pRegistry->GetString(timeOut, kSection, u"TimeOut", u"2");
  if (QString::fromStdU16String(timeOut.c_str()).trimmed() == QStringLiteral("-1")) {
    m_bNoTimeOut = 1;
  } else {
    m_bNoTimeOut = 0;
    // Its leading decimal number, as atoi reads it (0 for none).
    const std::string text = QString::fromStdU16String(timeOut.c_str()).trimmed().toStdString();
    // Text after the number is ignored and text without one gives 0: "3.5" is 3. strtoll stops at
    // the limits of long long and the clamp brings the value into int, so an overlong number ends
    // as INT_MAX.
    m_nTimeOut = static_cast<int>(
        std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT_MIN, INT_MAX));
  }
  CFX_WideString allow(u"No");
  if (pRegistry) pRegistry->GetString(allow, kSection, u"AllowCreate", u"No");
  m_bSinglePoint = allow != CFX_WideString(u"No") ? 1 : 0;
}

// The current ink counts only if the view's document holds it; a head from another document gives
// null. The page is not compared here, so callers that need the same page test it themselves.
CPDE_DrawingAnnotInk* CPDE_DrawingAnnotInkToolHandler::HeadIn(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  auto* pHead = dynamic_cast<CPDE_DrawingAnnotInk*>(DrawingTool_GetCurrentInk(0));
  return pHead && pDoc && pDoc->HasAnnot(pHead) ? pHead : nullptr;
}

PDE_Point CPDE_DrawingAnnotInkToolHandler::Clamped(IPDE_PageView* pPageView,
                                                   const PDE_Point& point) {
  FX_RECT page;
  if (!pPageView) return point;
  pPageView->GetPageRect(page);
  // Right and bottom lie just outside the page, hence the 1: on a page from 0 to 600 a pointer at
  // 700 becomes 599. std::max keeps the upper limit from falling below the lower one on an empty
  // page.
  return PDE_Point{std::clamp(point.x, page.left, std::max(page.left, page.right - 1)),
                   std::clamp(point.y, page.top, std::max(page.top, page.bottom - 1))};
}

// ---------------------------------------------------------------------------
// Mouse

int CPDE_DrawingAnnotInkToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags,
                                                   const PDE_Point& point) {
  // While pen packets are coming in, the mouse press is ignored, so that one movement is not
  // recorded by both inputs.
  if (m_bTabletInput && m_bPenActive) return 0;
  FX_RECT page;
  if (!pPageView) return 0;
  pPageView->GetPageRect(page);
  if (point.x < page.left || point.x >= page.right || point.y < page.top || point.y >= page.bottom)
    return 0;
  IPDE_PEDocument* pDoc = pPageView->GetPage() ? pPageView->GetPage()->GetDocument() : nullptr;
  if (pDoc) {
    pDoc->KillFocusAnnot();
    pDoc->ClearSelectedAnnots();
  }
  m_nStrokeStart = Now();
  // A mouse stroke never extends a pen stroke's pressures: a pressure list
  // left from a pen stroke starts afresh.
  if (m_Pressures.GetSize() > 0) {
    m_Points.RemoveAll();
    m_Pressures.RemoveAll();
  }
  if (CPDE_DrawingAnnotInk* pHead = HeadIn(pPageView)) {
    CFX_ByteString type;
    // Ink of the type "PSI" is left to pen strokes; a mouse stroke, which has no pressures, starts
    // a new comment instead.
    if (SameIgnoringCase(pHead->GetInkType(type), "PSI")) EmptyLists();
  }
  LoadSettings();
  if (m_bNoTimeOut) {
    BeginMouseStroke(pPageView, nFlags, point);
  } else {
    // The gap runs from the end of the last stroke to this press. With a limit of 2 and an end at
    // 100, a press at 101 joins the current ink and one at 102 opens a new group. The absolute
    // value makes a clock that was set back count as a gap too.
    if (std::llabs(m_nStrokeStart - m_nLastStrokeEnd) >= m_nTimeOut) {
      m_bGroupOpen = 0;
      DrawingTool_ClearCurrentInk();
    }
    if (!m_bGroupOpen) {
      // A new group takes its own press as the reference, so the gap tested below is 0; with the
      // old end time a stroke after a long pause would be turned away.
      m_nLastStrokeEnd = m_nStrokeStart;
      m_bGroupOpen = 1;
    }
    if (std::llabs(m_nStrokeStart - m_nLastStrokeEnd) < m_nTimeOut)
      BeginMouseStroke(pPageView, nFlags, point);
  }
  return 1;
}

int CPDE_DrawingAnnotInkToolHandler::BeginMouseStroke(IPDE_PageView* pPageView, UINT nFlags,
                                                      const PDE_Point& point) {
  if (m_Points.GetSize() > 0) {
    m_Points.RemoveAll();
    m_Pressures.RemoveAll();
  }
  // A stroke on another page starts a new comment.
  if (CPDE_DrawingAnnotInk* pHead = HeadIn(pPageView)) {
    IPDE_PEDocument* pDoc = pPageView->GetPage()->GetDocument();
    IPDE_DocView* pDocView = pDoc->GetActiveDocView();
    IPDE_PageView* pHeadView =
        pDocView && pHead->GetPage() ? pDocView->GetPageView(pHead->GetPage()->GetPageIndex())
                                     : nullptr;
    if (pHeadView != pPageView) DrawingTool_ClearCurrentInk();
  }
  // The press is stored at once so that a click without a move has its one point; otherwise the
  // first point comes from the first move.
  if (m_bSinglePoint) m_Points.Add(point);
  m_bMouseDrawing = 1;
  m_StartPoint = m_LastPoint = point;
  m_pPageView = pPageView;
  m_SelectRect = FX_RECT();
  // Ctrl is noted at the press and holds until EndMouseStroke, so letting go of the key during the
  // drag does not turn selecting into drawing.
  if (nFlags & MK_CONTROL) m_bCtrl = 1;
  return 0;
}

int CPDE_DrawingAnnotInkToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags,
                                                 const PDE_Point& point) {
  (void)nFlags;
  if (m_bPenActive) return 0;
  // A Ctrl-drag selecting ink shows the framework's drag cursor instead.
  if (m_bMouseDrawing && m_pPageView && m_bCtrl)
    MKA_SetAnnotCursor(m_pApp, pPageView, 2);
  else
    MKA_SetWindowCursor(pPageView, kDrawingCursorId);
  if (!m_bMouseDrawing || !m_pPageView) return 1;
  // The stroke belongs to the view it began in, so the clamp uses m_pPageView even when the
  // pointer is over another view.
  const PDE_Point p = Clamped(m_pPageView, point);
  if (m_bCtrl) {
    const FX_RECT before = m_SelectRect;
    m_SelectRect = FX_RECT(std::min(m_StartPoint.x, p.x), std::min(m_StartPoint.y, p.y),
                           std::max(m_StartPoint.x, p.x), std::max(m_StartPoint.y, p.y));
    if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp)) {
      pBase->ClearDragMark();
      pBase->SetDragMark(m_pPageView, m_SelectRect);
    }
    DrawingTool_InvalidateDeviceRect(m_pPageView, annot::UnionOf(before, m_SelectRect));
  } else {
    // With dots allowed, repeated positions are skipped, so a click that reports moves without
    // distance still has one point and is recognised as a dot.
    if (!m_bSinglePoint || p.x != m_LastPoint.x || p.y != m_LastPoint.y) m_Points.Add(p);
    // The live polyline is painted in the view's paint.
    DrawingTool_InvalidateDeviceRect(
        m_pPageView, annot::Inflated(PointsBox(m_Points), 4 + static_cast<int>(
                                                               2 * m_pPageView->GetZoomScale())));
  }
  m_LastPoint = p;
  return 1;
}

int CPDE_DrawingAnnotInkToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                                 const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  if (m_bTabletInput && m_bPenActive) return 0;
  if (m_bMouseDrawing) EndMouseStroke(point);
  return 1;
}

int CPDE_DrawingAnnotInkToolHandler::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                                 const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  if (!m_bMouseDrawing) return 0;
  EndMouseStroke(point);
  return 1;
}

void CPDE_DrawingAnnotInkToolHandler::EndMouseStroke(const PDE_Point& point) {
  IPDE_PageView* pPageView = m_pPageView;
  if (pPageView && m_bCtrl) {
    DrawingTool_InvalidateDeviceRect(pPageView, m_SelectRect);
    if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp)) pBase->ClearDragMark();
    DrawingTool_SelectAnnotsOfTypeInRect(pPageView, "Ink", m_SelectRect);
  } else if (pPageView) {
    m_nLastStrokeEnd = Now();
    if (m_Points.GetSize() >= 2 || (m_bSinglePoint && m_Points.GetSize() >= 1)) {
      DrawingTool_InvalidateDeviceRect(pPageView, annot::Inflated(PointsBox(m_Points), 8));
      DrawingTool_PointArray pagePoints;
      DrawingTool_DevicePointsToPage(pPageView, m_Points, pagePoints);
      // The dot is centred on the release point, and the one stored point is replaced by the rings
      // of DrawingTool_MakeInkDot.
      if (m_bSinglePoint && pagePoints.GetSize() == 1) {
        CFX_PointF p;
        pPageView->DevicePointToPage(point.x, point.y, p.x, p.y);
        DrawingTool_MakeInkDot(p, MKA_ReadThickness(Registry(m_pApp), kSection, 1), pagePoints);
      }
      if (pagePoints.GetSize() > 0) CommitStroke(pPageView, pagePoints, nullptr, false);
    }
    m_Points.RemoveAll();
    m_Pressures.RemoveAll();
  }
  m_bCtrl = 0;
  m_bMouseDrawing = 0;
  m_pPageView = nullptr;
}

// ---------------------------------------------------------------------------
// The comment

void CPDE_DrawingAnnotInkToolHandler::CommitStroke(IPDE_PageView* pPageView,
                                                   const DrawingTool_PointArray& points,
                                                   const DrawingTool_FloatArray* pPressures,
                                                   bool bPen) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc) return;
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  const int opacity = MKA_ReadOpacity(pRegistry, kSection, bPen ? 100 : 96);
  const int color = MKA_ReadColor(pRegistry, kSection, 255);
  const int thickness = MKA_ReadThickness(pRegistry, kSection, bPen ? 2 : 1);
  // The head is extended only on its own page: a stroke's points are in
  // the space of the page it was drawn on.
  CPDE_DrawingAnnotInk* pTarget = HeadIn(pPageView);
  if (pTarget && pTarget->GetPage() != pPage) pTarget = nullptr;
  const bool bCreated = pTarget == nullptr;
  CPDF_Array* pOldInk = nullptr;
  CPDF_Array* pOldPressure = nullptr;
  if (pTarget) {
    // The lists are copied before the stroke is added, since adding it changes them; for a new
    // comment both copies stay null.
    pOldInk = DrawingTool_CopyArray(pTarget->GetInkListArray());
    pOldPressure = DrawingTool_CopyArray(pTarget->GetPressureListArray());
  } else {
    pTarget = dynamic_cast<CPDE_DrawingAnnotInk*>(pPage->CreateAnnot("Ink", CFX_FloatRect()));
  }
  if (!pTarget) {
    if (pOldInk) pOldInk->Release();
    if (pOldPressure) pOldPressure->Release();
    return;
  }
  CPDE_DateTime oldDate;
  pTarget->GetModDate(oldDate);
  const CPDE_DateTime now;
  // 4 is the Print bit of the PDF annotation flags, so the ink is printed with the page.
  pTarget->SetFlags(4);
  // Colour, width and opacity are set on the comment as a whole: a stroke joining it under changed
  // settings restyles the earlier strokes too.
  pTarget->SetColor(static_cast<COLORREF>(color), 0);
  pTarget->SetBorderWidth(thickness);
  pTarget->SetOpacity(opacity);
  if (pPressures)
    pTarget->AddStrokeWithPressure(points, *pPressures);
  else
    pTarget->AddStroke(points);
  pTarget->SetTitle(MKA_ReadAuthor(pDoc, pRegistry, kSection, MKA_GetDefaultAuthor(m_pApp)));
  pTarget->SetSubject(u"Ink");
  if (bCreated) pTarget->SetCreationDate(now);
  pTarget->SetModDate(now);
  // The appearance is built from the strokes and their style, so both must be set by now.
  pTarget->ResetAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pTarget);
  pDoc->SetModified();
  pDoc->ClearSelectedAnnots();
  FinishGesture();
  const CFX_FloatRect r = pTarget->GetAnnotRect();
  FX_RECT device;
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
  // Page y grows upwards and device y downwards, so the mapped edges may be crossed and are put in
  // order before widening.
  device.Normalize();
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(device, 24));
  CPDE_MarkupAnnotPopup* pPopup = pTarget->GetPopup(true);
  if (pPopup) {
    pPopup->CreateNote(nullptr, 0);
    float x = 0, y = 0;
    pTarget->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
    pPopup->RefreshNoteFromAnnot(nullptr);
    // The popup's dictionary is added to the page only when it is not there yet; a second stroke
    // in the same comment would otherwise add it again.
    if (CReader_Annot* pPopupAnnot = pPopup->GetPopupAnnot())
      if (CPDF_Annot* pPDF = pPopupAnnot->GetPDFAnnot())
        if (!pPage->GetAnnotByDict(pPDF->GetAnnotDict()))
          pPage->AddAnnotFromDict(pPDF->GetAnnotDict(), -1);
  }
  // Mouse strokes make the comment the head; pen strokes join the group.
  if (!bPen) DrawingTool_ClearCurrentInk();
  DrawingTool_AddCurrentInk(pTarget);
  // The item gets both states of the strokes and of the pressures. The new ones are copied after
  // the stroke was added and before a later one can change them.
  auto* pItem = new CPDE_DrawingAnnotUndoInk(
      pPage, pTarget->GetAnnotDict(), pOldInk, DrawingTool_CopyArray(pTarget->GetInkListArray()),
      bCreated ? 1 : 0, this, bPen ? 1 : 0, pOldPressure,
      DrawingTool_CopyArray(pTarget->GetPressureListArray()));
  pItem->m_Description = bPen ? u"Create Ink" : u"Ink";
  pItem->m_pPopupDict = pPopup ? pPopup->GetPopupDict() : nullptr;
  pItem->m_Date = now;
  pItem->m_OldModDate = oldDate;
  pItem->m_NewModDate = now;
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  MKA_MarkAnnotCreated(m_pApp, pTarget);
}

// ---------------------------------------------------------------------------
// Pen

void CPDE_DrawingAnnotInkToolHandler::OnTabletContextClosed() {
  // The context is closed already; forgetting it keeps OnDeactivate from closing it a second time.
  m_pTabletContext = nullptr;
  m_bPenActive = 0;
}

int CPDE_DrawingAnnotInkToolHandler::SetTabletContext(void* pContext) {
  if (!pContext) return 0;
  // The handler closes this context itself in OnDeactivate. m_bPenActive waits for the first
  // packet, so the mouse can draw until then.
  m_pTabletContext = pContext;
  m_bPenActive = 0;
  return 1;
}

int CPDE_DrawingAnnotInkToolHandler::OnTabletPacket(IPDE_PageView* pPageView, void* pPacket,
                                                    void* pAxisRanges) {
  m_bPenActive = 1;
  if (!pPageView || !pPacket || !pAxisRanges) return 0;
  MKA_SetWindowCursor(pPageView, kPenCursorId);
  const DWORD* packet = static_cast<const DWORD*>(pPacket);
  const DWORD* context = static_cast<const DWORD*>(pAxisRanges);
  QScreen* pScreen = QGuiApplication::primaryScreen();
  const int cx = pScreen ? pScreen->size().width() : 0;
  const int cy = pScreen ? pScreen->size().height() : 0;
  const double extX = context[24] ? context[24] : 1, extY = context[25] ? context[25] : 1;
  // Tablet units become screen pixels, rounded by the 0.5. On a screen 1920 wide with an extent of
  // 10000, 2500 gives 480.
  const int X = static_cast<int>(static_cast<float>(cx * packet[5] / extX) + 0.5f);
  // The tablet's y grows upwards, so it is subtracted from the height: 2500 of 10000 on a screen
  // 1080 high gives 810.
  const int Y = static_cast<int>(static_cast<float>(cy - cy * packet[6] / extY) + 0.5f);
  // The pen takes over: the mouse stroke is finished at the pen's position, in the view it began
  // in, and the emptied lists keep the pen from adding to that comment.
  if (m_bMouseDrawing) {
    PDE_Point client{0, 0};
    if (m_pPageView) m_pPageView->ScreenToClient(X, Y, client.x, client.y);
    EndMouseStroke(client);
    EmptyLists();
  }
  PDE_Point client{0, 0};
  pPageView->ScreenToClient(X, Y, client.x, client.y);
  // The system cursor follows the pen where the platform lets programs
  // move it.
  const QString platform = QGuiApplication::platformName();
  if (platform != QStringLiteral("offscreen") && !platform.startsWith(QStringLiteral("wayland")))
    QCursor::setPos(X, Y);
  const DWORD buttons = packet[4];
  // The low word must be 0 for a packet to draw; the high word tells what happens. 0x00020000
  // starts a stroke, 0x00010000 ends it and 0 continues it, while 0x00020001 draws nothing.
  if ((buttons & 0xFFFF) != 0) return 1;
  const float pressure = static_cast<float>(packet[7]);
  switch (buttons >> 16) {
    case 0: PenMove(client, pressure); break;
    case 1: PenEnd(client, pressure); break;
    case 2: PenBegin(pPageView, client, pressure); break;
    default: break;
  }
  return 1;
}

int CPDE_DrawingAnnotInkToolHandler::PenBegin(IPDE_PageView* pPageView, const PDE_Point& point,
                                              float pressure) {
  if (!pPageView) return 0;
  const bool bOtherView = pPageView != m_pPenView;
  m_pPenView = pPageView;
  m_pPageView = pPageView;
  FX_RECT page;
  pPageView->GetPageRect(page);
  if (point.x < page.left || point.x >= page.right || point.y < page.top || point.y >= page.bottom)
    return 0;
  m_bPenDrawing = 1;
  m_nStrokeStart = Now();
  LoadSettings();
  // A new group starts in another view, after the time limit or when points and pressures do not
  // pair up. A gap equal to the limit still joins here, whereas a mouse press with such a gap
  // starts anew.
  if (bOtherView || std::llabs(m_nStrokeStart - m_nLastStrokeEnd) > m_nTimeOut ||
      m_Points.GetSize() != m_Pressures.GetSize()) {
    EmptyLists();
  } else if (CPDE_DrawingAnnotInk* pHead = HeadIn(pPageView)) {
    CFX_ByteString type;
    // Strokes with pressures join only ink of the type "PSI", the counterpart of the test in
    // OnLButtonDown.
    if (!SameIgnoringCase(pHead->GetInkType(type), "PSI")) EmptyLists();
  }
  m_Points.RemoveAll();
  m_Pressures.RemoveAll();
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  m_Canvas.SetColor(static_cast<COLORREF>(MKA_ReadColor(pRegistry, kSection, 255)));
  const float zoom = pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1;
  const int w = static_cast<int>(zoom * static_cast<float>(MKA_ReadThickness(pRegistry, kSection, 2)));
  if (m_Canvas.GetWidth() != w) m_Canvas.SetWidth(w);
  m_Canvas.ResetCanvas(0, 0, 0x220);
  m_Canvas.BeginPath();
  PenAddPoint(point, pressure, CPDE_DrawingAnnotPaintModuleMgr::kFirstPoint);
  BeginTimer(kPaintTimer);
  return 1;
}

void CPDE_DrawingAnnotInkToolHandler::PenAddPoint(const PDE_Point& point, float pressure,
                                                  int flags) {
  // Points and pressures are added in pairs, which keeps both lists the same length. The raw
  // pressure is divided by 1024, so 512 is stored as 0.5.
  m_Points.Add(point);
  m_Pressures.Add(pressure / 1024.0f);
  m_Canvas.AddPoint(static_cast<float>(point.x), static_cast<float>(point.y), pressure / 1024.0f,
                    flags);
  m_Canvas.Paint();
}

int CPDE_DrawingAnnotInkToolHandler::PenMove(const PDE_Point& point, float pressure) {
  if (!m_pPageView) return 0;
  if (m_bPenDrawing)
    PenAddPoint(Clamped(m_pPageView, point), pressure, CPDE_DrawingAnnotPaintModuleMgr::kNextPoint);
  return 1;
}

int CPDE_DrawingAnnotInkToolHandler::PenEnd(const PDE_Point& point, float pressure) {
  EndTimer();
  IPDE_PageView* pPageView = m_pPageView;
  if (pPageView && m_bPenDrawing) {
    PenAddPoint(Clamped(pPageView, point), pressure, CPDE_DrawingAnnotPaintModuleMgr::kLastPoint);
    DrawingTool_InvalidateDeviceRect(pPageView, m_Canvas.GetPaintedArea());
    m_Canvas.ClearPaintedArea();
    // A tap leaves at least two points, one from PenBegin and the last one just added, so it is
    // recognised by equal positions and not by the count.
    bool bAllEqual = true;
    for (int i = 1; i < m_Points.GetSize(); ++i)
      if (m_Points.GetAt(i).x != m_Points.GetAt(0).x || m_Points.GetAt(i).y != m_Points.GetAt(0).y)
        bAllEqual = false;
    if (!m_bSinglePoint && bAllEqual) {
      // Nothing is made; the keep-tool setting still applies.
      m_Points.RemoveAll();
      m_Pressures.RemoveAll();
      FinishGesture();
    } else {
      DrawingTool_PointArray pagePoints;
      DrawingTool_DevicePointsToPage(pPageView, m_Points, pagePoints);
      DrawingTool_FloatArray pressures;
      DrawingTool_CopyFloatArray(m_Pressures, pressures);
      if (m_bSinglePoint && pagePoints.GetSize() == 1) {
        DrawingTool_MakeInkDot(pagePoints.GetAt(0),
                               MKA_ReadThickness(Registry(m_pApp), kSection, 2), pagePoints);
        const float p = pressure / 1024.0f;
        pressures.RemoveAll();
        // The dot has more points than were measured, so the pressure at lifting is repeated to
        // keep one value per point.
        for (int i = 0; i < pagePoints.GetSize(); ++i) pressures.Add(p);
      }
      if (pagePoints.GetSize() > 0) CommitStroke(pPageView, pagePoints, &pressures, true);
      // Pen strokes keep their points only until the comment holds them.
      m_Points.RemoveAll();
      m_Pressures.RemoveAll();
    }
  }
  m_nLastStrokeEnd = Now();
  m_bPenDrawing = 0;
  // Only the comparison with the next stroke's view keeps the pen's view.
  m_pPageView = nullptr;
  return 1;
}

void CPDE_DrawingAnnotInkToolHandler::OnPaintTimer() {
  if (!m_bPenDrawing || !m_bTabletInput || !m_pPageView) return;
  // The canvas collects the area painted since the last tick. Clearing it after the repaint
  // request keeps the next tick to the new part of the stroke.
  const FX_RECT area = m_Canvas.GetPaintedArea();
  if (area.IsEmpty()) return;
  annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(area, 2));
  m_Canvas.ClearPaintedArea();
}

int CPDE_DrawingAnnotInkToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                             const CFX_Matrix* pMatrix) {
  (void)pMatrix;
  // Only the view the stroke is drawn in shows it; a null pPageView is let through.
  if (!pDevice || !m_pPageView || (pPageView && pPageView != m_pPageView)) return 1;
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  const FX_ARGB color = DrawingTool_ArgbOf(static_cast<COLORREF>(MKA_ReadColor(pRegistry, kSection, 255)));
  // The points are in device pixels already, so the matrix is not applied. The winding rule lets
  // the outline overlap itself without the gaps of an even-odd fill.
  if (m_bPenDrawing) {
    // The pen's outline so far, filled as the canvas paints it.
    if (CFX_PathData* pOutline = m_Canvas.GetOutlinePath())
      pDevice->DrawPath(pOutline, nullptr, nullptr, color, 0, FXFILL_WINDING);
    return 1;
  }
  if (!m_bMouseDrawing || m_bCtrl || m_Points.GetSize() < 2) return 1;
  CFX_PathData path;
  for (int i = 0; i < m_Points.GetSize(); ++i) {
    const float x = static_cast<float>(m_Points.GetAt(i).x);
    const float y = static_cast<float>(m_Points.GetAt(i).y);
    if (i == 0)
      path.MoveTo(x, y);
    else
      path.LineTo(x, y);
  }
  CFX_GraphStateData state;
  const float zoom = m_pPageView->GetZoomScale() > 0 ? m_pPageView->GetZoomScale() : 1;
  // The width is cut to whole pixels and is at least 1: thickness 2 at zoom 1 gives 2.83 and so 2,
  // thickness 1 at zoom 0.25 gives 0.35 and so 1.
  state.m_LineWidth = std::max(
      1.0f, std::trunc(std::sqrt(2.0f) * zoom *
                       static_cast<float>(MKA_ReadThickness(pRegistry, kSection, 2))));
  pDevice->DrawPath(&path, nullptr, &state, 0, color, 0);
  return 1;
}
