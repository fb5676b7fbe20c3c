/*
 * Undo moves the inserted objects out of the page into m_Held, one slot per position, and redo
 * moves them back, so m_Held is filled only between the two. Both end by rewriting the page
 * content.
 */
#include "pagedesign/undo/CPDE_PDInsertUndoLisener.h"

#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/undo/page_design_undo.h"

void CPDE_PDInsertUndoLisener::RecordInsertedObject(const CPDF_PageObject* pObj) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  const int index = pPage && pObj ? pPage->GetObjectIndex(pObj) : -1;
  if (index >= 0) m_Positions.push_back(index);
}

void CPDE_PDInsertUndoLisener::Undo(PDE_PDUndoContext*) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  if (!pPage) return;
  m_Held.clear();
  int removed = 0;
  // Positions 3, 4 and 5 are all taken at index 3, as each removal shifts the rest down; a failed
  // take shifts nothing and isn't counted.
  for (int position : m_Positions) {
    // Every earlier one is out already.
    m_Held.push_back(TakeElementObjectAt(pPage, position - removed));
    if (!m_Held.back()) continue;
    ++removed;
    ReparseTextPage(m_pDoc, m_PageIndex);
  }
  RewritePageContent(pPage);
}

void CPDE_PDInsertUndoLisener::Redo(PDE_PDUndoContext*) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  if (!pPage) return;
  for (size_t i = 0; i < m_Held.size() && i < m_Positions.size(); ++i) {
    if (!m_Held[i]) continue;
    InsertObjectAtPosition(pPage, m_Positions[i], std::move(m_Held[i]));
    ReparseTextPage(m_pDoc, m_PageIndex);
  }
  m_Held.clear();
  RewritePageContent(pPage);
}
