#include "forms/CFFL_UndoItem_ComboBox.h"

#include "forms/CBF_Widget.h"

void CFFL_UndoItem_ComboBox::Write(bool bUndo) {
  CBF_Widget* pWidget = FindWidget();
  if (!pWidget)
    return;
  if (m_bTextForm) {
    pWidget->SetValue(bUndo ? m_OldText : m_NewText, 1);
  } else {
    const int index = bUndo ? m_nOldIndex : m_nNewIndex;
    // No option was chosen before: the selection goes.
    if (index < 0)
      pWidget->ClearSelection(1);
    else
      pWidget->SetOptionSelection(index, 1, 1);
  }
  AfterWrite(pWidget, bUndo);
}
