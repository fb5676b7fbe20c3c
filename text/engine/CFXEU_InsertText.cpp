/*
 * Removes an inserted string by selecting it between its two stored places and clearing the
 * selection, and puts it back at the first place in one call.
 */
#include "text/engine/CFXEU_InsertText.h"

#include "text/engine/CFX_Edit.h"

CFXEU_InsertText::CFXEU_InsertText(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                                   const CFVT_WordPlace& wpNewPlace,
                                   const CFX_WideString& swText, int32_t charset,
                                   const CFVT_SecProps* pSecProps,
                                   const CFVT_WordProps* pWordProps)
    : m_pEdit(pEdit),
      m_wpOld(wpOldPlace),
      m_wpNew(wpNewPlace),
      m_swText(swText),
      m_nCharset(charset),
      m_SecProps(pSecProps ? *pSecProps : CFVT_SecProps(0, 0, 0, 1, 0)),
      m_WordProps(pWordProps ? *pWordProps : CFVT_WordProps()),
      m_bHasSecProps(pSecProps != nullptr),
      m_bHasWordProps(pWordProps != nullptr) {}

CFXEU_InsertText::~CFXEU_InsertText() = default;

void CFXEU_InsertText::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  // The stored places fit when the text is as it was right after the insertion, so later edits
  // must be undone first.
  m_pEdit->SetSel(m_wpOld, m_wpNew);
  m_pEdit->ClearEx(0, 1);
}

void CFXEU_InsertText::Redo() {
  // Redo, unlike Undo, also does nothing unless IsLast() holds.
  if (!m_pEdit || !IsLast())
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wpOld);
  m_pEdit->InsertTextEx(m_swText, m_nCharset, m_bHasSecProps ? &m_SecProps : nullptr,
                        m_bHasWordProps ? &m_WordProps : nullptr, 0, 1, 1, 0);
}
