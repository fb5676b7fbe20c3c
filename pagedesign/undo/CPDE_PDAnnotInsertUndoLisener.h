#pragma once

// Annotations a step added to one page: undo deletes them, redo adds their
// dictionaries again at the recorded indexes. The dictionaries stay objects
// of the document meanwhile.

#include <utility>
#include <vector>

#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDF_Dictionary;
class IPDE_PEPage;

class CPDE_PDAnnotInsertUndoLisener : public CPDE_PDUndoLisener {
 public:
  explicit CPDE_PDAnnotInsertUndoLisener(IPDE_PEPage* pPage);
  // The annotation now at that index of the page.
  void RecordInsertedAnnot(int index);
  int CountRecorded() const { return static_cast<int>(m_Records.size()); }

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  std::vector<std::pair<CPDF_Dictionary*, int>> m_Records;
};
