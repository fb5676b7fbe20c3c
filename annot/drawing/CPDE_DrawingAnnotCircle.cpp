/*
 * Connects the circle annotation to the shape helpers in the drawing namespace, which receive the
 * object itself and do the XFDF, appearance, defaults and rectangle work. The class adds no
 * fields, so the point and path code here works from the shape rectangle or from its arguments.
 */
#include "annot/drawing/CPDE_DrawingAnnotCircle.h"

#include "annot/drawing/drawing_appearance.h"
#include "annot/markup/markup_paths.h"

void CPDE_DrawingAnnotCircle::ExportXFDF(CXML_Element* pElement) {
  drawing::ExportShapeXFDF(this, pElement, true);
}

void CPDE_DrawingAnnotCircle::ImportXFDF(CXML_Element* pElement) {
  drawing::ImportShapeXFDF(this, pElement);
}

void CPDE_DrawingAnnotCircle::ResetAppearance() {
  drawing::WriteShapeAppearance(this, true);
}

// The point returned is the middle of the right edge, where the popup's notes are positioned: a
// shape from (10, 20) to (110, 60) gives (110, 40).
void CPDE_DrawingAnnotCircle::GetCenter(float& x, float& y) {
  const CFX_FloatRect shape = GetShapeRect();
  x = shape.right;
  y = (shape.bottom + shape.top) / 2;
}

void CPDE_DrawingAnnotCircle::SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                                               const CFX_WideString& flag) {
  (void)flag;
  drawing::SaveShapeDefaults(this, pRegistry, kSection);
}

void CPDE_DrawingAnnotCircle::BuildEllipsePath(CFX_ByteString& text, float left, float right,
                                               float bottom, float top, float angle) {
  // The arguments arrive as left, right, bottom, top, but the rectangle takes left, bottom, right,
  // top.
  MKA_BuildEllipse(text, CFX_FloatRect(left, bottom, right, top), angle);
}

CFX_FloatRect CPDE_DrawingAnnotCircle::GetShapeRect() {
  return drawing::GetShapeRect(this);
}

void CPDE_DrawingAnnotCircle::SetShapeRect(const CFX_FloatRect& rect) {
  drawing::SetShapeRect(this, rect);
}

void CPDE_DrawingAnnotCircle::SetRectDifferences(const CFX_FloatRect& rd) {
  drawing::SetRectDifferences(this, rd);
}

CFX_FloatRect CPDE_DrawingAnnotCircle::GetRectDifferences() {
  return drawing::GetRectDifferences(this);
}
