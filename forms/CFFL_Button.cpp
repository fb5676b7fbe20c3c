#include "forms/CFFL_Button.h"

#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_FormControl.h"
#include "forms/CBF_Widget.h"
#include "platform/ui/tool_feedback.h"

int CFFL_Button::GetStateMode() {
  CPDF_FormControl* pControl = m_pWidget->GetFormControl();
  if (!pControl || pControl->GetHighlightingMode() != CPDF_FormControl::Push)
    return 0;
  if (m_bMouseDown && m_pWidget->IsWidgetAppearanceValid(2))
    return 2;
  if (m_bMouseIn && !m_bMouseDown && m_pWidget->IsWidgetAppearanceValid(1))
    return 1;
  return 0;
}

int CFFL_Button::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                        const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  (void)pPageView; (void)hDC; (void)pAnnot; (void)nOption; (void)nOption2;
  return m_pWidget->DrawAppearance(pDevice, pMatrix, GetStateMode(), nullptr);
}

void CFFL_Button::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  (void)pAnnot;
  m_bMouseIn = 1;
  InvalidateViewBox(pPageView, false);
}

void CFFL_Button::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  m_bMouseIn = 0;
  StopHint();
  IPDE_PEDocument* pDoc = GetDocument();
  if (!pDoc || pDoc->GetFocusAnnot() != pAnnot)
    m_bActive = 0;
  InvalidateViewBox(pPageView, false);
}

int CFFL_Button::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                               const PDE_Point& point) {
  (void)pAnnot; (void)nFlags; (void)point;
  m_bMouseDown = 1;
  m_bActive = 1;
  InvalidateViewBox(pPageView, true);
  return 1;
}

int CFFL_Button::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                             const PDE_Point& point) {
  (void)pAnnot; (void)nFlags; (void)point;
  m_bMouseDown = 0;
  InvalidateViewBox(pPageView, true);
  return 1;
}

int CFFL_Button::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                             const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  const UINT cursor = pBase ? pBase->GetCursor(0) : 0;
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (cursor && hWnd)
    platform::SetWindowResourceCursor(hWnd, cursor);
  if (point.x != m_LastPoint.x || point.y != m_LastPoint.y) {
    StopHint();
    BeginTimer(800);
    m_LastPoint = point;
  }
  return 1;
}
