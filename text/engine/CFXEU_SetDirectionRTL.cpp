/*
 * Sets one new direction over a range on redo, and on undo gives the edit the stored list of
 * earlier directions with the old default.
 */
#include "text/engine/CFXEU_SetDirectionRTL.h"

#include <utility>

#include "text/engine/CFX_Edit.h"

CFXEU_SetDirectionRTL::CFXEU_SetDirectionRTL(CFX_Edit* pEdit, const CFVT_WordRange& range,
                                             int32_t bRTL, int32_t nOldDefault,
                                             std::vector<int32_t> oldDirections)
    : m_pEdit(pEdit),
      m_wrSel(range),
      m_bRTL(bRTL),
      m_nOldDefault(nOldDefault),
      m_OldDirections(std::move(oldDirections)) {}

CFXEU_SetDirectionRTL::~CFXEU_SetDirectionRTL() = default;

void CFXEU_SetDirectionRTL::Undo() {
  // Passes the range kept since the change, because the list's entries stand for the sections of
  // that range.
  if (m_pEdit)
    m_pEdit->RestoreDirections(m_wrSel, m_nOldDefault, m_OldDirections);
}

void CFXEU_SetDirectionRTL::Redo() {
  if (m_pEdit)
    m_pEdit->SetDirectionRTLEx(m_bRTL, m_wrSel, 1, 0);
}
