#pragma once

// The undo step of grouping comments under a head comment (kind 0) or of
// ungrouping them (kind 1). It keeps the head's and the members'
// dictionaries and the head's page, and finds the comments again each time
// it runs.

#include <vector>

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"

class CPDF_Dictionary;
class CReader_Annot;

class CPDE_MarkupAnnotGroupAnnotUndoItem : public IPDE_UndoItem {
 public:
  CPDE_MarkupAnnotGroupAnnotUndoItem(CReader_Annot* pHead, const std::vector<CReader_Annot*>& members, int nKind);

  void Undo() override { Apply(1); }
  void Redo() override { Apply(0); }
  CFX_WideString GetDescription() override;
  void Release() override;
  // Dissolves or forms the group as undo (1) or redo (0) of the kind asks.
  virtual void Apply(int bUndo);

 private:
  void Dissolve();
  void Form();

  IPDE_App* m_pApp = nullptr;
  IPDE_PEPage* m_pPage = nullptr;
  CPDF_Dictionary* m_pHeadDict = nullptr;
  std::vector<CPDF_Dictionary*> m_Members;
  int m_nKind;
};
