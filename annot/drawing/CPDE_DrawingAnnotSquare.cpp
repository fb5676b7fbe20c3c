/*
 * Handles a markup annotation by passing the object itself to helpers in the drawing namespace for
 * XFDF, appearance, defaults and geometry. Only the initial visibility and the anchor point are
 * worked out here.
 */
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"

#include "annot/drawing/drawing_appearance.h"
#include "annot/framework/CPDE_Annot.h"

CPDE_DrawingAnnotSquare::CPDE_DrawingAnnotSquare(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
    : CPDE_MarkupAnnot(pPDFAnnot, pPage) {
  // Tested once, at construction, so a no-view annotation starts out not shown.
  if (GetFlags() & kAnnotFlagNoView) m_bShown = 0;
}

void CPDE_DrawingAnnotSquare::ExportXFDF(CXML_Element* pElement) {
  drawing::ExportShapeXFDF(this, pElement, false);
}

void CPDE_DrawingAnnotSquare::ImportXFDF(CXML_Element* pElement) {
  drawing::ImportShapeXFDF(this, pElement);
}

void CPDE_DrawingAnnotSquare::ResetAppearance() {
  drawing::WriteShapeAppearance(this, false);
}

void CPDE_DrawingAnnotSquare::GetCenter(float& x, float& y) {
  const CFX_FloatRect shape = GetShapeRect();
  // The point is the middle of the right edge, not of the box: left 100, right 200, bottom 50, top
  // 90 gives (200, 70).
  x = shape.right;
  y = (shape.bottom + shape.top) / 2;
}

void CPDE_DrawingAnnotSquare::SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                                               const CFX_WideString& flag) {
  (void)flag;
  // The flag is ignored, so the defaults go to kSection whatever the caller passes.
  drawing::SaveShapeDefaults(this, pRegistry, kSection);
}

void CPDE_DrawingAnnotSquare::SetShapeRect(const CFX_FloatRect& rect) {
  drawing::SetShapeRect(this, rect);
}

CFX_FloatRect CPDE_DrawingAnnotSquare::GetShapeRect() {
  return drawing::GetShapeRect(this);
}

void CPDE_DrawingAnnotSquare::SetRectDifferences(const CFX_FloatRect& rd) {
  drawing::SetRectDifferences(this, rd);
}

CFX_FloatRect CPDE_DrawingAnnotSquare::GetRectDifferences() {
  return drawing::GetRectDifferences(this);
}
