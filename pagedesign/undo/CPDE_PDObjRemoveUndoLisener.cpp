/*
 * Copies of removed objects wait in m_Copies while off the page; undo moves them in, and redo
 * takes the objects out again to refill it.
 */
#include "pagedesign/undo/CPDE_PDObjRemoveUndoLisener.h"

#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/undo/page_design_undo.h"

void CPDE_PDObjRemoveUndoLisener::RecordRemovedObject(const CPDF_PageObject* pObj) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  const int index = pPage && pObj ? pPage->GetObjectIndex(pObj) : -1;
  if (index < 0) return;
  // The index no longer counts objects this step already removed, so their number is added back.
  // Objects at 2 and 5, removed in that order, are seen at 2 and 4 and stored as 2 and 4 + 1 = 5.
  // This relies on removals in ascending order.
  m_Positions.push_back(index + static_cast<int>(m_Positions.size()));
  m_Copies.push_back(CloneAsArtifact(pObj));
}

void CPDE_PDObjRemoveUndoLisener::Undo(PDE_PDUndoContext*) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  if (!pPage) return;
  for (size_t i = 0; i < m_Positions.size() && i < m_Copies.size(); ++i) {
    if (!m_Copies[i]) continue;
    InsertObjectAtPosition(pPage, m_Positions[i], std::move(m_Copies[i]));
    ReparseTextPage(m_pDoc, m_PageIndex);
  }
  m_Copies.clear();
  RewritePageContent(pPage);
}

void CPDE_PDObjRemoveUndoLisener::Redo(PDE_PDUndoContext*) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  if (!pPage) return;
  m_Copies.clear();
  int removed = 0;
  for (int position : m_Positions) {
    // An empty slot keeps the copies in step with the positions.
    m_Copies.push_back(TakeElementObjectAt(pPage, position - removed));
    if (!m_Copies.back()) continue;
    ++removed;
    ReparseTextPage(m_pDoc, m_PageIndex);
  }
  RewritePageContent(pPage);
}
