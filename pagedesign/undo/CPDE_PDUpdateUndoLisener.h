#pragma once

// Element objects of one page replaced by new ones: one entry per replaced
// object with its old position and copy and the new object's position (-1
// where there was none). Undo puts the old ones back in place of the new,
// redo the other way round.

#include <memory>
#include <vector>

#include "engine/pdf/CPDF_PageObject.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDE_PDUpdateUndoLisener : public CPDE_PDUndoLisener {
 public:
  CPDE_PDUpdateUndoLisener(IPDE_PEDocument* pDoc, int pageIndex) : m_pDoc(pDoc), m_PageIndex(pageIndex) {}
  // Before the replacement (null: there was no old object). When several
  // objects are replaced, record them all before removing any.
  void RecordOldObject(const CPDF_PageObject* pObj);
  // After it (null: no new object).
  void RecordNewObject(const CPDF_PageObject* pObj);
  int CountEntries() const { return static_cast<int>(m_OldPositions.size()); }

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  // Exchanges each entry's object at `from` for its held copy at `to`.
  void Exchange(std::vector<int>& from, std::vector<int>& to, bool backwards);

  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  std::vector<int> m_OldPositions;
  std::vector<std::unique_ptr<CPDF_PageObject>> m_Held;
  std::vector<int> m_NewPositions;
};
