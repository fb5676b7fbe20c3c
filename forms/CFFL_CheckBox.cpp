#include "forms/CFFL_CheckBox.h"

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_UndoItem_CheckRadio.h"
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

void WriteCheckState(CFFL_FormFiller* pFiller, bool bNewChecked) {
  CBF_Widget* pWidget = pFiller->GetWidget();
  const int bOld = pWidget->IsChecked();
  CPDF_Dictionary* pPrevious = nullptr;
  if (bNewChecked) {
    CPDF_FormField* pField = pWidget->GetFormField();
    for (int i = 0; pField && i < pField->CountControls(); ++i) {
      CPDF_FormControl* pControl = pField->GetControl(i);
      if (pControl && pControl->IsChecked()) {
        pPrevious = pControl->GetWidget();
        break;
      }
    }
  }
  pWidget->SetCheck(bNewChecked ? 1 : 0, 0);
  pWidget->UpdateField();
  pFiller->MarkDocumentModified();
  IPDE_PEDocument* pDoc = pFiller->GetDocument();
  if (IPDE_Undo* pUndo = pDoc ? GetUndo(pFiller->GetApp()) : nullptr) {
    pUndo->AddItem(pDoc,
                   new CFFL_UndoItem_CheckRadio(pFiller->GetApp(), pWidget->GetPage(), pWidget->GetAnnotDict(), bOld,
                                                pPrevious, bNewChecked ? 1 : 0),
                   0);
  }
}

int CFFL_CheckBox::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                               const PDE_Point& point) {
  if (!m_bMouseDown)
    return 0;
  CFFL_Button::OnLButtonUp(pPageView, pAnnot, nFlags, point);
  if (!m_bActive)
    return 1;
  auto* pCheck = dynamic_cast<CPWL_CheckBox*>(GetControl(pPageView, true));
  if (!pCheck)
    return 1;
  pCheck->SetCheck(!pCheck->IsChecked());
  CommitValue(pPageView);
  return 1;
}

int CFFL_CheckBox::OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  if (nKey == 13 || nKey == 32)
    return 1;
  return CFFL_Button::OnKeyDown(pAnnot, nKey, nFlags);
}

int CFFL_CheckBox::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  if (nChar != 13 && nChar != 32)
    return CFFL_Button::OnChar(pAnnot, nChar, nFlags);
  CFFL_IFormFiller* pFormFiller = GetFormFiller();
  IPDE_PageView* pPageView = GetCurPageView();
  const std::weak_ptr<int> alive = GetAliveToken();
  if (pFormFiller) {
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

int CFFL_CheckBox::IsValueChanged(IPDE_PageView* pPageView) {
  CPWL_Wnd* pControl = GetControl(pPageView, false);
  return pControl && (m_pWidget->IsChecked() != 0) != ControlChecked(pControl) ? 1 : 0;
}

void CFFL_CheckBox::WriteValue(IPDE_PageView* pPageView) {
  if (CPWL_Wnd* pControl = GetControl(pPageView, false))
    WriteCheckState(this, ControlChecked(pControl));
}

CPWL_Wnd* CFFL_CheckBox::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pCheck = new CPWL_CheckBox;
  pCheck->Create(cp);
  pCheck->SetCheck(m_pWidget->IsChecked() != 0);
  return pCheck;
}
