/*
 * Runs the page-object item first and the paragraph handler second in both directions, with
 * handler code 0 for undo, 1 for redo and 2 on destruction.
 */
#include "contentedit/undo/CPDE_CE_TouchupUndoItem.h"

CPDE_CE_TouchupUndoItem::~CPDE_CE_TouchupUndoItem() {
  if (m_Paragraphs.Handler) m_Paragraphs.Handler(m_Paragraphs.UndoList, 2);
  if (m_pObjects) m_pObjects->Release();
}

void CPDE_CE_TouchupUndoItem::Undo() {
  if (m_pObjects) m_pObjects->Undo();
  if (m_Paragraphs.Handler) m_Paragraphs.Handler(m_Paragraphs.UndoList, 0);
}

void CPDE_CE_TouchupUndoItem::Redo() {
  if (m_pObjects) m_pObjects->Redo();
  if (m_Paragraphs.Handler) m_Paragraphs.Handler(m_Paragraphs.UndoList, 1);
}
