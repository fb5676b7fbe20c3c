#pragma once

// Annotations a step removed from one page: undo adds their dictionaries
// back at their former indexes (last removed first), redo deletes them
// again.

#include <utility>
#include <vector>

#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDF_Dictionary;
class IPDE_PEPage;

class CPDE_PDAnnotRemoveUndoLisener : public CPDE_PDUndoLisener {
 public:
  explicit CPDE_PDAnnotRemoveUndoLisener(IPDE_PEPage* pPage);
  // Just before the annotation at that index is deleted.
  void RecordRemovedAnnot(int index);
  int CountRecorded() const { return static_cast<int>(m_Records.size()); }

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  std::vector<std::pair<CPDF_Dictionary*, int>> m_Records;
};
