/*
 * Transforms every object of the page by the stored matrix on redo and by its inverse on undo,
 * then rewrites the content.
 */
#include "pagedesign/undo/CPDE_PDShrinkUndoLisener.h"

#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "pagedesign/undo/page_design_undo.h"

void CPDE_PDShrinkUndoLisener::Apply(const CFX_Matrix& matrix) {
  CPDF_Page* pPage = GetParsedUndoPage(m_pDoc, m_PageIndex);
  if (!pPage) return;
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) pPage->GetNextObject(pos)->Transform(matrix);
  RewritePageContent(pPage);
}

void CPDE_PDShrinkUndoLisener::Undo(PDE_PDUndoContext*) {
  // A matrix without an inverse leaves the page as it is.
  if (m_Shrink.IsInvertible()) Apply(m_Shrink.GetInverse());
}

void CPDE_PDShrinkUndoLisener::Redo(PDE_PDUndoContext*) { Apply(m_Shrink); }
