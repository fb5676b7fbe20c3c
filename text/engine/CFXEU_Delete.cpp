/*
 * Reverses or repeats one forward deletion, with the caret set explicitly before each call because
 * the edit's operations work from it.
 */
#include "text/engine/CFXEU_Delete.h"

#include "text/engine/CFX_Edit.h"

CFXEU_Delete::CFXEU_Delete(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                           const CFVT_WordPlace& wpNewPlace, uint16_t word, int32_t charset,
                           const CFVT_SecProps& SecProps, const CFVT_WordProps& WordProps,
                           int32_t bSecEnd)
    : m_pEdit(pEdit),
      m_wpOld(wpOldPlace),
      m_wpNew(wpNewPlace),
      m_Word(word),
      m_nCharset(charset),
      m_SecProps(SecProps),
      m_WordProps(WordProps),
      m_bSecEnd(bSecEnd) {}

CFXEU_Delete::~CFXEU_Delete() = default;

void CFXEU_Delete::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpNew);
  // A flag, not a comparison of the two places, tells whether a section break was deleted; if so,
  // m_Word and m_nCharset are not used.
  if (m_bSecEnd)
    m_pEdit->InsertReturnEx(&m_SecProps, &m_WordProps, 0, 1);
  else
    m_pEdit->InsertWordEx(m_Word, m_nCharset, &m_WordProps, 0, 1, 1, 0);
}

void CFXEU_Delete::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  // The caret returns to where the deletion was made, so DeleteEx meets the same character or
  // break.
  m_pEdit->SetCaretPlace(m_wpOld);
  m_pEdit->DeleteEx(0, 1);
}
