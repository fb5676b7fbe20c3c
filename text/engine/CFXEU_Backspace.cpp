/*
 * Reverses or repeats one backspace by placing the caret and calling the edit's own insert or
 * backspace operation.
 */
#include "text/engine/CFXEU_Backspace.h"

#include "text/engine/CFX_Edit.h"

CFXEU_Backspace::CFXEU_Backspace(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                                 const CFVT_WordPlace& wpNewPlace, uint16_t word,
                                 int32_t charset, const CFVT_SecProps& SecProps,
                                 const CFVT_WordProps& WordProps)
    : m_pEdit(pEdit),
      m_wpOld(wpOldPlace),
      m_wpNew(wpNewPlace),
      m_Word(word),
      m_nCharset(charset),
      m_SecProps(SecProps),
      m_WordProps(WordProps) {}

CFXEU_Backspace::~CFXEU_Backspace() = default;

void CFXEU_Backspace::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  // The caret goes where the backspace left it, so the insertion lands in the gap.
  m_pEdit->SetCaretPlace(m_wpNew);
  // Places in different sections mean a break was removed: from (1, 0, -1) to (0, 0, 7) a return
  // is inserted.
  if (m_wpNew.nSecIndex != m_wpOld.nSecIndex)
    m_pEdit->InsertReturnEx(&m_SecProps, &m_WordProps, 0, 1);
  else
    m_pEdit->InsertWordEx(m_Word, m_nCharset, &m_WordProps, 0, 1, 1, 0);
}

void CFXEU_Backspace::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpOld);
  m_pEdit->BackspaceEx(0, 1);
}
