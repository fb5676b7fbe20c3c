#pragma once

// Page objects a step removed from one page: undo puts copies back at their
// former positions, redo removes them again.

#include <memory>
#include <vector>

#include "engine/pdf/CPDF_PageObject.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDE_PDObjRemoveUndoLisener : public CPDE_PDUndoLisener {
 public:
  CPDE_PDObjRemoveUndoLisener(IPDE_PEDocument* pDoc, int pageIndex) : m_pDoc(pDoc), m_PageIndex(pageIndex) {}
  // Just before the object leaves the page.
  void RecordRemovedObject(const CPDF_PageObject* pObj);
  int CountRecorded() const { return static_cast<int>(m_Positions.size()); }

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  // Positions before this step removed anything.
  std::vector<int> m_Positions;
  // The copies while the objects are off the page (one slot per position).
  std::vector<std::unique_ptr<CPDF_PageObject>> m_Copies;
};
