#include "forms/CFFL_UndoItem_ListBox.h"

#include "forms/CBF_Widget.h"

void CFFL_UndoItem_ListBox::Write(bool bUndo) {
  CBF_Widget* pWidget = FindWidget();
  if (!pWidget)
    return;
  const std::vector<int>& selection = bUndo ? m_OldSelection : m_NewSelection;
  pWidget->SetTopVisibleIndex(bUndo ? m_nOldTop : m_nNewTop);
  if (selection.empty()) {
    pWidget->ClearSelection(1);
  } else {
    // One notification, with the last option.
    pWidget->ClearSelection(0);
    for (size_t i = 0; i < selection.size(); ++i)
      pWidget->SetOptionSelection(selection[i], 1, i + 1 == selection.size() ? 1 : 0);
  }
  AfterWrite(pWidget, bUndo);
}
