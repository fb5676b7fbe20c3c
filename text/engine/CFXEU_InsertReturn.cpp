/*
 * Takes a section break back by backspacing from the place after it, and makes it again by
 * inserting a return at the place before it.
 */
#include "text/engine/CFXEU_InsertReturn.h"

#include "text/engine/CFX_Edit.h"

CFXEU_InsertReturn::CFXEU_InsertReturn(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                                       const CFVT_WordPlace& wpNewPlace,
                                       const CFVT_SecProps* pSecProps,
                                       const CFVT_WordProps* pWordProps)
    : m_pEdit(pEdit),
      m_wpOld(wpOldPlace),
      m_wpNew(wpNewPlace),
      m_SecProps(pSecProps ? *pSecProps : CFVT_SecProps(0, 0, 0, 1, 0)),
      m_WordProps(pWordProps ? *pWordProps : CFVT_WordProps()),
      m_bHasSecProps(pSecProps != nullptr),
      m_bHasWordProps(pWordProps != nullptr) {}

CFXEU_InsertReturn::~CFXEU_InsertReturn() = default;

void CFXEU_InsertReturn::Undo() {
  if (!m_pEdit)
    return;
  // Word index -1 is the place ahead of a section's first character; for a break made there the
  // section-end flag is up just while the backspace runs.
  const bool bAtSectionHead = m_wpOld.nWordIndex == -1;
  if (bAtSectionHead)
    m_pEdit->SetReturnAtSectionEnd(1);
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpNew);
  m_pEdit->BackspaceEx(0, 1);
  if (bAtSectionHead)
    m_pEdit->SetReturnAtSectionEnd(0);
}

void CFXEU_InsertReturn::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpOld);
  // Props not given at construction go in as null, not as the filler values.
  m_pEdit->InsertReturnEx(m_bHasSecProps ? &m_SecProps : nullptr,
                          m_bHasWordProps ? &m_WordProps : nullptr, 0, 1);
}
