#pragma once

// The page content a header/footer shrank to make room for its texts:
// undo scales it back, redo shrinks it again.

#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDE_PDShrinkUndoLisener : public CPDE_PDUndoLisener {
 public:
  CPDE_PDShrinkUndoLisener(IPDE_PEDocument* pDoc, int pageIndex, const CFX_Matrix& shrink)
      : m_pDoc(pDoc), m_PageIndex(pageIndex), m_Shrink(shrink) {}

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  void Apply(const CFX_Matrix& matrix);

  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  CFX_Matrix m_Shrink;
};
