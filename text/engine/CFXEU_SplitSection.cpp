/*
 * Writes a stored flag value for one section through the edit's text object, with undo and redo
 * sharing one routine.
 */
#include "text/engine/CFXEU_SplitSection.h"

#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_VariableText.h"

CFXEU_SplitSection::CFXEU_SplitSection(IFX_Edit* pEdit, int32_t nSecIndex, int32_t nUndoValue,
                                       int32_t nRedoValue)
    : m_pEdit(pEdit), m_nSecIndex(nSecIndex), m_nUndoValue(nUndoValue), m_nRedoValue(nRedoValue) {}

CFXEU_SplitSection::~CFXEU_SplitSection() = default;

void CFXEU_SplitSection::Apply(int32_t nValue) {
  // Without an edit or a text object nothing happens.
  IFX_VariableText* pVT = m_pEdit ? m_pEdit->GetVariableText() : nullptr;
  if (!pVT)
    return;
  // Exactly 1 sets the break; 0 and other values clear it.
  if (nValue == 1)
    pVT->SetSectionBreak(m_nSecIndex);
  else
    pVT->ClearSectionBreak(m_nSecIndex);
}

void CFXEU_SplitSection::Undo() { Apply(m_nUndoValue); }

void CFXEU_SplitSection::Redo() { Apply(m_nRedoValue); }
