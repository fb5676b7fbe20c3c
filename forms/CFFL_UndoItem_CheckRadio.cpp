#include "forms/CFFL_UndoItem_CheckRadio.h"

#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "forms/CBF_Widget.h"

void CFFL_UndoItem_CheckRadio::Undo() {
  CBF_Widget* pWidget = FindWidget();
  if (!pWidget)
    return;
  if (m_bOldChecked) {
    pWidget->SetCheck(1, 1);
  } else if (CPDF_FormField* pField = pWidget->GetFormField()) {
    if (m_pPreviousDict) {
      CPDF_InterForm* pForm = pField->GetInterForm();
      CPDF_FormControl* pControl = pForm ? pForm->GetControlByDict(m_pPreviousDict) : nullptr;
      const int index = pControl ? pField->GetControlIndex(pControl) : -1;
      if (index >= 0)
        pField->CheckControl(index, TRUE, TRUE);
    } else {
      for (int i = 0; i < pField->CountControls(); ++i)
        pField->CheckControl(i, FALSE, TRUE);
    }
  }
  AfterWrite(pWidget, true);
}

void CFFL_UndoItem_CheckRadio::Redo() {
  CBF_Widget* pWidget = FindWidget();
  if (!pWidget)
    return;
  pWidget->SetCheck(m_bNewChecked, 1);
  AfterWrite(pWidget, false);
}
