#include "text/engine/CFXEU_InsertWord.h"

#include "text/engine/CFX_Edit.h"

CFXEU_InsertWord::CFXEU_InsertWord(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                                   const CFVT_WordPlace& wpNewPlace, uint16_t word,
                                   int32_t charset, const CFVT_WordProps* pWordProps)
    : m_pEdit(pEdit),
      m_wpOld(wpOldPlace),
      m_wpNew(wpNewPlace),
      m_Word(word),
      m_nCharset(charset),
      m_WordProps(pWordProps ? *pWordProps : CFVT_WordProps()),
      m_bHasWordProps(pWordProps != nullptr) {}

CFXEU_InsertWord::~CFXEU_InsertWord() = default;

void CFXEU_InsertWord::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpNew);
  m_pEdit->BackspaceEx(0, 1);
}

void CFXEU_InsertWord::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpOld);
  // Props the caller did not give are not invented on redo: the text picks
  // them again as it did the first time.
  m_pEdit->InsertWordEx(m_Word, m_nCharset, m_bHasWordProps ? &m_WordProps : nullptr, 0, 1, 1, 0);
}
