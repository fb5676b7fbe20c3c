/*
 * Passes undo and redo of one typing step to its edit, doing nothing without an edit.
 */
#include "forms/CFFL_EditUndoItem.h"

#include "text/controls/CPWL_EditCtrl.h"

void CFFL_EditUndoItem::Undo() {
  if (m_pEdit)
    m_pEdit->Undo();
}

void CFFL_EditUndoItem::Redo() {
  if (m_pEdit)
    m_pEdit->Redo();
}

CFX_WideString CFFL_EditUndoItem::GetDescription() {
  return m_Description.IsEmpty() ? CFX_WideString(u"Input") : m_Description;
}
