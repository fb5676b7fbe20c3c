/*
 * Forwards to the edit's own history, and only when it reports a step to take.
 */
#include "annot/popups/CPopup_EditUndoItem.h"

#include "text/controls/CPWL_EditCtrl.h"

void CPopup_EditUndoItem::Undo() {
  if (m_pEdit && m_pEdit->CanUndo())
    m_pEdit->Undo();
}

void CPopup_EditUndoItem::Redo() {
  if (m_pEdit && m_pEdit->CanRedo())
    m_pEdit->Redo();
}
