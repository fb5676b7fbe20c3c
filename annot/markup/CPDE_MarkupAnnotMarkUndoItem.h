#pragma once

// The undo step of setting a comment's "Marked" (1) or "Unmarked" (0) mark
// in the state model "Marked".

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"

class CPDF_Dictionary;

class CPDE_MarkupAnnotMarkUndoItem : public IPDE_UndoItem {
 public:
  CPDE_MarkupAnnotMarkUndoItem(CPDF_Dictionary* pAnnotDict, IPDE_PEPage* pPage, int bMarked)
      : m_pPage(pPage), m_pAnnotDict(pAnnotDict), m_bMarked(bMarked) {}

  void Undo() override { Apply(!m_bMarked); }
  void Redo() override { Apply(m_bMarked); }
  CFX_WideString GetDescription() override { return u"Set Status"; }

 private:
  void Apply(int bMarked);

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  int m_bMarked;
};
