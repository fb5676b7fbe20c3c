#include "forms/CFFL_Button.h"

#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_UndoItem_CheckRadio.h"
#include "platform/ui/tool_feedback.h"
#include "text/controls/CPWL_CheckBox.h"
#include "text/controls/CPWL_RadioButton.h"

namespace {

bool ControlChecked(CPWL_Wnd* pControl) {
  if (auto* pCheck = dynamic_cast<CPWL_CheckBox*>(pControl))
    return pCheck->IsChecked();
  if (auto* pRadio = dynamic_cast<CPWL_RadioButton*>(pControl))
    return pRadio->IsChecked();
  return false;
}

}  // namespace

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

int CFFL_Button::OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  if (IsCheckable() && (nKey == 13 || nKey == 32))
    return 1;
  return CFFL_FormFiller::OnKeyDown(pAnnot, nKey, nFlags);
}

int CFFL_Button::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  if (!IsCheckable() || (nChar != 13 && nChar != 32))
    return CFFL_FormFiller::OnChar(pAnnot, nChar, nFlags);
  IPDE_PageView* pPageView = GetCurPageView();
  const std::weak_ptr<int> alive = GetAliveToken();
  if (CFFL_IFormFiller* pFormFiller = GetFormFiller()) {
    int bChanged = 0, bExit = 0;
    pFormFiller->RunMouseUpAction(m_pWidget, pPageView, bChanged, bExit);
    if (bChanged || bExit || alive.expired())
      return 1;
  }
  // The control takes the character: it toggles (checks) itself.
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (!pControl)
    return 1;
  pControl->OnChar(static_cast<uint16_t>(nChar));
  CommitValue(pPageView);
  return 1;
}

void CFFL_Button::CheckByClick(IPDE_PageView* pPageView, bool bToggle) {
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (auto* pCheck = dynamic_cast<CPWL_CheckBox*>(pControl))
    pCheck->SetCheck(bToggle ? !pCheck->IsChecked() : true);
  else if (auto* pRadio = dynamic_cast<CPWL_RadioButton*>(pControl))
    pRadio->SetCheck(bToggle ? !pRadio->IsChecked() : true);
  else
    return;
  CommitValue(pPageView);
}

int CFFL_Button::IsValueChanged(IPDE_PageView* pPageView) {
  CPWL_Wnd* pControl = IsCheckable() ? GetControl(pPageView, false) : nullptr;
  return pControl && (m_pWidget->IsChecked() != 0) != ControlChecked(pControl) ? 1 : 0;
}

void CFFL_Button::WriteValue(IPDE_PageView* pPageView) {
  CPWL_Wnd* pControl = IsCheckable() ? GetControl(pPageView, false) : nullptr;
  if (!pControl)
    return;
  const bool bNewChecked = ControlChecked(pControl);
  const int bOld = m_pWidget->IsChecked();
  CPDF_Dictionary* pPrevious = nullptr;
  if (bNewChecked) {
    CPDF_FormField* pField = m_pWidget->GetFormField();
    for (int i = 0; pField && i < pField->CountControls(); ++i) {
      CPDF_FormControl* pFieldControl = pField->GetControl(i);
      if (pFieldControl && pFieldControl->IsChecked()) {
        pPrevious = pFieldControl->GetWidget();
        break;
      }
    }
  }
  m_pWidget->SetCheck(bNewChecked ? 1 : 0, 0);
  m_pWidget->UpdateField();
  MarkDocumentModified();
  IPDE_PEDocument* pDoc = GetDocument();
  if (IPDE_Undo* pUndo = pDoc ? GetUndo(m_pApp) : nullptr) {
    pUndo->AddItem(pDoc,
                   new CFFL_UndoItem_CheckRadio(m_pApp, m_pWidget->GetPage(), m_pWidget->GetAnnotDict(), bOld,
                                                pPrevious, bNewChecked ? 1 : 0),
                   0);
  }
}
