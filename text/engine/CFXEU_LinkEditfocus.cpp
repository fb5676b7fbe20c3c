/*
 * Moves the caret of a combined edit to a stored edit and index, in one direction of the undo list
 * per item.
 */
#include "text/engine/CFXEU_LinkEditfocus.h"

#include "text/engine/IFX_EditCombiation.h"

CFXEU_LinkEditfocus::CFXEU_LinkEditfocus(IFX_EditCombiation* pEditComb, int32_t nEditIndex,
                                         int32_t nCaretIndex, int32_t nKind)
    : m_pEditComb(pEditComb),
      m_nEditIndex(nEditIndex),
      m_nCaretIndex(nCaretIndex),
      m_nKind(nKind) {}

CFXEU_LinkEditfocus::~CFXEU_LinkEditfocus() = default;

void CFXEU_LinkEditfocus::Undo() {
  // An item of kind 1 is passed over here and acts in Redo.
  if (m_pEditComb && m_nKind == 0)
    m_pEditComb->SetCaret(m_nEditIndex, m_nCaretIndex);
}

void CFXEU_LinkEditfocus::Redo() {
  if (m_pEditComb && m_nKind == 1)
    m_pEditComb->SetCaret(m_nEditIndex, m_nCaretIndex);
}
