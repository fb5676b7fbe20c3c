/*
 * Restores a rich selection piece by piece, each item inserting its own character or break, while
 * redo removes the whole range in one call.
 */
#include "text/engine/CFXEU_ClearRich.h"

#include "text/engine/CFX_Edit.h"

CFXEU_ClearRich::CFXEU_ClearRich(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                                 const CFVT_WordPlace& wpNewPlace, const CFVT_WordRange& range,
                                 uint16_t word, int32_t charset, const CFVT_SecProps& SecProps,
                                 const CFVT_WordProps& WordProps)
    : m_pEdit(pEdit),
      m_wpOld(wpOldPlace),
      m_wpNew(wpNewPlace),
      m_wrSel(range),
      m_Word(word),
      m_nCharset(charset),
      m_SecProps(SecProps),
      m_WordProps(WordProps) {}

CFXEU_ClearRich::~CFXEU_ClearRich() = default;

void CFXEU_ClearRich::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  // Insertion happens at m_wpOld; m_wpNew only serves to tell a break from a character.
  m_pEdit->SetCaretPlace(m_wpOld);
  if (m_wpNew.nSecIndex != m_wpOld.nSecIndex)
    m_pEdit->InsertReturnEx(&m_SecProps, &m_WordProps, 0, 0);
  else
    m_pEdit->InsertWordEx(m_Word, m_nCharset, &m_WordProps, 0, 0, 1, 0);
  // Selecting the range is left to one item of the group, so it is not repeated for each
  // character.
  if (IsFirst())
    RestoreSelection();
}

void CFXEU_ClearRich::Redo() {
  // One ClearEx covers the whole range, so the other items must do nothing.
  if (!m_pEdit || !IsLast())
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetSel(m_wrSel.BeginPos, m_wrSel.EndPos);
  m_pEdit->ClearEx(0, 1);
}

void CFXEU_ClearRich::RestoreSelection() {
  if (!m_pEdit)
    return;
  m_pEdit->RepaintInsertion(m_wrSel.BeginPos, m_wrSel.EndPos);
  m_pEdit->SetSel(m_wrSel.BeginPos, m_wrSel.EndPos);
}
