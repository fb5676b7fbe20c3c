/*
 * Draws a signature field in use and answers the mouse, focus and timer events for it. A press and
 * its release share one button flag, which also selects the focus outline, and a release on a
 * signed field starts validation. Entering or moving over a widget records the annotation and its
 * view, and the timer later shows the hint from that record. Both are bare pointers, so Forget has
 * to run before the hovered annotation is destroyed.
 */
#include "security/sign/CSG_Filler.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "annot/markup/markup_utilities.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "text/controls/FieldActionData.h"

namespace {

// Alpha 0x96 is 150 of 255 and green 0x32 is 50; used for the focused field while the button is
// down.
constexpr FX_ARGB kPressedFocus = 0x96003200;

IPDE_PEDocument* DocOf(CReader_Annot* pAnnot) {
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  return page ? page->GetDocument() : nullptr;
}

}  // namespace

CSG_Filler::CSG_Filler(CSG_AnnotHandler* pHandler, CSG_Module* pModule) : m_pHandler(pHandler), m_pModule(pModule) {}

// A timer left running could call TimerProc on a destroyed object.
CSG_Filler::~CSG_Filler() { EndTimer(); }

IPDE_PlatformHandler* CSG_Filler::GetSystemHandler() const {
  return GetPlatformHandler(m_pModule ? m_pModule->GetApp() : nullptr);
}

FX_RECT& CSG_Filler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  const FX_RECT r = sigfield::DeviceRectOf(pPageView, pAnnot);
  // Five device units are added on each side: (100, 200, 180, 230) becomes (95, 195, 185, 235).
  rect = FX_RECT(r.left - 5, r.top - 5, r.right + 5, r.bottom + 5);
  return rect;
}

int CSG_Filler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                       const CFX_Matrix*, int, int) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  if (!field || !widget || !pDevice) return 0;
  const FX_RECT rect = sigfield::DeviceRectOf(pPageView, pAnnot);
  // Only an unsigned field that is not yet ready to sign gets the fill.
  if (field->IsUnsigned() && !sigfield::IsReadyToSign(field)) sigfield::FillFieldHighlight(rect, pDevice);
  IPDE_PEDocument* doc = DocOf(pAnnot);
  if (doc && doc->GetFocusAnnot() == pAnnot) {
    if (m_bButtonDown) sigfield::DrawRectOutlineArgb(rect, kPressedFocus, pDevice);
    else DrawFocusRect(pDevice, rect);
  }
  widget->DrawHighlight(pDevice, hDC, pPageView);
  // The field's status icon at its top-left corner, over the highlight.
  if (CFX_DIBitmap* icon = sigfield::GetStatusIcon(m_pModule, field, 0)) pDevice->SetDIBits(icon, rect.left, rect.top);
  return 1;
}

// Triggers as the handlers pass them: 0 enter, 1 exit, 2 button down, 3 button up, 4 focus, 5
// blur.
void CSG_Filler::RunTrigger(CReader_Annot* pAnnot, int nTrigger, IPDE_PageView* pPageView) {
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  if (!widget || !widget->HasAAction(nTrigger)) return;
  // An action can run a script or open a window that moves the mouse focus; while this is set,
  // OnMouseEnter and OnMouseExit ignore what that causes.
  m_bRunning = 1;
  FieldActionData data;
  data.modifier = platform::GetKeyState(platform::VK_CONTROL) < 0 ? 1 : 0;
  data.shift = (platform::GetKeyState(platform::VK_SHIFT) & 0x8000) ? 1 : 0;
  data.rc = 1;
  widget->DoAAction(nTrigger, &data, pPageView);
  m_bRunning = 0;
}

void CSG_Filler::Repaint(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (CBF_Widget* widget = sigfield::WidgetOf(pAnnot))
    sigfield::InvalidatePageRect(widget->GetPage(), pPageView, widget->GetAnnotRect(), 1);
}

void CSG_Filler::RestartHint() {
  EndTimer();
  BeginTimer(kHintDelay);
  ++m_nHintStarts;
}

// Another annotation than the hovered one changes nothing. For the hovered one the timer stops
// first, so that TimerProc cannot use the pointer.
void CSG_Filler::Forget(CReader_Annot* pAnnot) {
  if (!pAnnot || pAnnot != m_pHovered) return;
  EndTimer();
  if (CBF_Widget* widget = sigfield::WidgetOf(pAnnot)) widget->ReleaseHint();
  m_pHovered = nullptr;
  m_pHoveredView = nullptr;
  m_bButtonDown = 0;
}

void CSG_Filler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (m_bRunning) return;
  m_pHovered = pAnnot;
  m_pHoveredView = pPageView;
  RunTrigger(pAnnot, 0, pPageView);
}

void CSG_Filler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (m_bRunning) return;
  if (CBF_Widget* hovered = sigfield::WidgetOf(m_pHovered)) hovered->ReleaseHint();
  m_pHovered = nullptr;
  m_pHoveredView = nullptr;
  // OnMouseEnter already sets the hovered annotation, so a return at the very same point would
  // look like no movement in OnMouseMove. The value (-1, -1) makes that first move start the hint
  // timer.
  m_LastPoint = PDE_Point{-1, -1};
  EndTimer();
  RunTrigger(pAnnot, 1, pPageView);
}

int CSG_Filler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point&) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  // Read-only stops an unsigned field only; a signed one still takes the click, because the
  // release validates it. A refused press also returns 1.
  if (!field || !widget || !widget->IsVisible() || (widget->IsReadOnly() && field->IsUnsigned())) return 1;
  // Set before the repaint, as OnDraw reads it to choose the pressed outline.
  m_bButtonDown = 1;
  IPDE_PEDocument* doc = DocOf(pAnnot);
  if (doc && doc->GetFocusAnnot() != pAnnot) doc->SetFocusAnnot(pAnnot, 0);
  Repaint(pPageView, pAnnot);
  RunTrigger(pAnnot, 2, pPageView);
  return 1;
}

int CSG_Filler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point&) {
  // A release without an accepted press does nothing, so a refused field is never validated.
  if (!m_bButtonDown) return 1;
  m_bButtonDown = 0;
  Repaint(pPageView, pAnnot);
  IPDE_PEDocument* doc = DocOf(pAnnot);
  if (doc && doc->GetFocusAnnot() == pAnnot) doc->SetFocusAnnot(nullptr, 0);
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  if (field && !field->IsUnsigned()) {
    if (ISG_FieldUI* ui = m_pHandler->GetFieldUI()) ui->ValidateSignature(field, pPageView);
    RunTrigger(pAnnot, 3, pPageView);
  }
  return 1;
}

int CSG_Filler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point& point) {
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  if (!widget || widget->IsReadOnly() || !widget->IsVisible()) return 0;
  MKA_SetAnnotCursor(m_pModule->GetApp(), pPageView, 0);
  // Only a real movement or a new widget restarts the wait. Repeated events at one point would
  // otherwise keep pushing the hint back.
  if (pAnnot != m_pHovered || point.x != m_LastPoint.x || point.y != m_LastPoint.y) {
    m_pHovered = pAnnot;
    m_pHoveredView = pPageView;
    EndTimer();
    widget->ReleaseHint();
    RestartHint();
    m_LastPoint = point;
  }
  return 1;
}

int CSG_Filler::OnMouseWheel(IPDE_PageView*, CReader_Annot*, UINT, short, const PDE_Point&) {
  // Scrolling can move the page under a resting cursor, so the hint is taken down and its full
  // delay starts again. The result stays 0 in either case.
  EndTimer();
  if (CBF_Widget* hovered = sigfield::WidgetOf(m_pHovered)) {
    hovered->ReleaseHint();
    RestartHint();
  }
  return 0;
}

int CSG_Filler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point& point) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  IPDE_PEDocument* doc = DocOf(pAnnot);
  if (!field || !widget || !doc || !widget->IsVisible()) return 0;
  // These limits apply to an unsigned field; a signed one keeps its menu in a read-only widget or
  // without permission 0x100.
  if (field->IsUnsigned() && (widget->IsReadOnly() || !doc->IsAllowed(0x100))) return 0;
  ISG_FieldUI* ui = m_pHandler->GetFieldUI();
  if (!ui || !pPageView) return 0;
  PDE_Point screen;
  // The event's point is relative to the page view, while the menu is placed in screen
  // coordinates.
  pPageView->ClientToScreen(point.x, point.y, screen.x, screen.y);
  return ui->ShowFieldContextMenu(field, screen, pPageView->GetWindowHandle(), 1) ? 1 : 0;
}

// Focus events bring no page view, so the one showing the annotation's page in the active document
// view is used. The result is null when no view is active, and the action then runs without one.
IPDE_PageView* CSG_Filler::FocusView(CReader_Annot* pAnnot) {
  IPDE_PEDocument* doc = DocOf(pAnnot);
  IPDE_DocView* view = doc ? doc->GetActiveDocView() : nullptr;
  return view && pAnnot ? view->GetPageView(pAnnot->GetPage()->GetPageIndex()) : nullptr;
}

int CSG_Filler::OnSetFocus(CReader_Annot* pAnnot) {
  RunTrigger(pAnnot, 4, FocusView(pAnnot));
  return 1;
}

int CSG_Filler::OnKillFocus(CReader_Annot* pAnnot) {
  RunTrigger(pAnnot, 5, FocusView(pAnnot));
  return 1;
}

void CSG_Filler::TimerProc() {
  // Ending the timer here makes the hint appear once per rest rather than every 800 ms.
  EndTimer();
  CBF_Widget* widget = sigfield::WidgetOf(m_pHovered);
  HWND hWnd = m_pHoveredView ? m_pHoveredView->GetWindowHandle() : nullptr;
  QWidget* view = hWnd ? platform::GetHandleWidget(hWnd) : nullptr;
  if (!widget || !view) return;
  // The widget under the cursor, in its own coordinates.
  const QPoint screen = QCursor::pos();
  // No hint when another window or control covers the view at the cursor.
  if (QApplication::widgetAt(screen) != view) return;
  const QPoint client = view->mapFromGlobal(screen);
  POINT at;
  at.x = client.x();
  at.y = client.y();
  widget->ShowHint(hWnd, at, CFX_WideString());
}
