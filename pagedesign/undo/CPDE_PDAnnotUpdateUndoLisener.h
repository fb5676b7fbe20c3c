#pragma once

// One annotation replaced by another (replace mode), or changed in place
// (its /Rect and its appearance's /BBox and /Matrix; the same dictionary is
// recorded as old and new). Undo and redo delete the one there and add the
// other's dictionary at its index, exchanging the saved geometry in place
// mode so that the annotation object is rebuilt from it.

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDF_Dictionary;
class IPDE_PEPage;

class CPDE_PDAnnotUpdateUndoLisener : public CPDE_PDUndoLisener {
 public:
  explicit CPDE_PDAnnotUpdateUndoLisener(IPDE_PEPage* pPage);
  // A negative index: no old annotation. Mode 1 replace, 0 in place.
  void SetOldAnnot(int index, int mode);
  // A negative index: no new annotation (the old one was simply removed).
  void SetNewAnnot(int index);

  void Undo(PDE_PDUndoContext* pContext) override;
  void Redo(PDE_PDUndoContext* pContext) override;

 private:
  void Apply(CPDF_Dictionary* pFind, CPDF_Dictionary* pAdd, int index);
  void ExchangeGeometry();

  IPDE_PEDocument* m_pDoc;
  int m_PageIndex;
  int m_Mode = 1;
  int m_OldIndex = -1;
  CPDF_Dictionary* m_pOldDict = nullptr;
  int m_NewIndex = -1;
  CPDF_Dictionary* m_pNewDict = nullptr;
  CFX_FloatRect m_Rect;
  CFX_FloatRect m_BBox;
  CFX_Matrix m_Matrix;
};
