#pragma once

// Page objects a step inserted into one page: undo takes them out (keeping
// copies), redo puts the copies back where they were.

#include <memory>
#include <vector>

#include "engine/pdf/CPDF_PageObject.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDE_PDInsertUndoLisener : public CPDE_PDUndoLisener {
 public:
  CPDE_PDInsertUndoLisener(IPDE_PEDocument* pDoc, int pageIndex) : m_pDoc(pDoc), m_PageIndex(pageIndex) {}
  // Right after the object went into the page; positions of one listener
  // ascend.
  void RecordInsertedObject(const CPDF_PageObject* pObj);
  int CountRecorded() const { return static_cast<int>(m_Positions.size()); }

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  std::vector<int> m_Positions;
  std::vector<std::unique_ptr<CPDF_PageObject>> m_Held;
};
