/*
 * Puts deleted text back at the start of its range, or selects that range and deletes it again.
 */
#include "text/engine/CFXEU_Clear.h"

#include "text/engine/CFX_Edit.h"

CFXEU_Clear::CFXEU_Clear(CFX_Edit* pEdit, const CFVT_WordRange& wrSel,
                         const CFX_WideString& swText)
    : m_pEdit(pEdit), m_wrSel(wrSel), m_swText(swText) {}

CFXEU_Clear::~CFXEU_Clear() = default;

void CFXEU_Clear::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->SetCaretPlace(m_wrSel.BeginPos);
  m_pEdit->InsertTextEx(m_swText, 1, nullptr, nullptr, 0, 1, 1, 0);
  // The restored text ends up selected, as the range was.
  m_pEdit->SetSel(m_wrSel.BeginPos, m_wrSel.EndPos);
}

void CFXEU_Clear::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  // ClearEx takes no range, so the selection must be set first.
  m_pEdit->SetSel(m_wrSel.BeginPos, m_wrSel.EndPos);
  m_pEdit->ClearEx(0, 1);
}
