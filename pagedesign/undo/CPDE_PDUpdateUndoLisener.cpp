/*
 * Replays the replacement of page objects by position. The three vectors run in parallel, one
 * entry per replacement, and m_Held has the copy that is off the page at the moment. Each pass
 * takes one object out, puts the held one in and holds the one taken, ready for the opposite pass.
 */
#include "pagedesign/undo/CPDE_PDUpdateUndoLisener.h"

#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/undo/page_design_undo.h"

void CPDE_PDUpdateUndoLisener::RecordOldObject(const CPDF_PageObject* pObj) {
  CPDF_Page* pPage = pObj ? GetParsedUndoPage(m_pDoc, m_PageIndex) : nullptr;
  // An entry is pushed even for a null object, as -1 with no copy, so that the indexes stay
  // aligned.
  const int index = pPage ? pPage->GetObjectIndex(pObj) : -1;
  m_OldPositions.push_back(index);
  m_Held.push_back(index >= 0 ? CloneAsArtifact(pObj) : nullptr);
}

void CPDE_PDUpdateUndoLisener::RecordNewObject(const CPDF_PageObject* pObj) {
  CPDF_Page* pPage = pObj ? GetParsedUndoPage(m_pDoc, m_PageIndex) : nullptr;
  m_NewPositions.push_back(pPage ? pPage->GetObjectIndex(pObj) : -1);
}

void CPDE_PDUpdateUndoLisener::Exchange(std::vector<int>& from, std::vector<int>& to, bool backwards) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  if (!pPage) return;
  // Entries without a recorded new object count as having none.
  m_NewPositions.resize(m_OldPositions.size(), -1);
  const int n = static_cast<int>(m_OldPositions.size());
  for (int k = 0; k < n; ++k) {
    // With old position 2 and new position 4, undo takes the object at 4 and inserts the held one
    // at 2; redo does the reverse.
    const int i = backwards ? n - 1 - k : k;
    std::unique_ptr<CPDF_PageObject> pTaken;
    if (from[i] >= 0) {
      // Whatever else is there now stays, and so does this entry.
      pTaken = TakeElementObjectAt(pPage, from[i]);
      if (!pTaken) continue;
      ReparseTextPage(m_pDoc, m_PageIndex);
    }
    if (m_Held[i] && to[i] >= 0) {
      InsertObjectAtPosition(pPage, to[i], std::move(m_Held[i]));
      ReparseTextPage(m_pDoc, m_PageIndex);
    }
    m_Held[i] = std::move(pTaken);
  }
  RewritePageContent(pPage);
}

void CPDE_PDUpdateUndoLisener::Undo(PDE_PDUndoContext*) { Exchange(m_NewPositions, m_OldPositions, true); }

void CPDE_PDUpdateUndoLisener::Redo(PDE_PDUndoContext*) { Exchange(m_OldPositions, m_NewPositions, false); }
