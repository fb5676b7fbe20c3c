/*
 * Keeps a shading's matrix, clip and bounding box in step when the object is transformed.
 */
#include "engine/pdf/CPDF_ShadingObject.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

void CPDF_ShadingObject::Transform(const CFX_Matrix& matrix) {
  m_Matrix.Concat(matrix);
  TransformClipPath(matrix);
  // Comes last, since the box is computed from the matrix and clip just changed.
  CalcBoundingBox();
}

void CPDF_ShadingObject::CalcBoundingBox() {
  CFX_FloatRect rect = m_ClipPath.GetClipBox();
  CPDF_Dictionary* pDict = m_pShading ? m_pShading->GetDict() : nullptr;
  if (pDict && pDict->GetArray("BBox")) {
    CFX_FloatRect bbox = pDict->GetRect("BBox");
    m_Matrix.TransformRect(bbox);
    // Without a clip the mapped BBox stands alone.
    if (m_ClipPath.IsNull()) rect = bbox; else rect.Intersect(bbox);
  }
  m_Left = rect.left;
  m_Right = rect.right;
  m_Bottom = rect.bottom;
  m_Top = rect.top;
}
