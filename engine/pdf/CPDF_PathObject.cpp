/*
 * Computes a path's box from its points, widened for stroke width and miter, maps it by the
 * matrix, and redoes it after a transform.
 */
#include "engine/pdf/CPDF_PathObject.h"

void CPDF_PathObject::Transform(const CFX_Matrix& matrix) {
  m_Matrix.Concat(matrix);
  TransformClipPath(matrix);
  CalcBoundingBox();
}

void CPDF_PathObject::CalcBoundingBox() {
  if (m_Path.GetPointCount() == 0) {
    m_Left = m_Right = m_Bottom = m_Top = 0;
    return;
  }
  CFX_FloatRect rect;
  float width = m_GraphState.GetObject() ? m_GraphState->m_LineWidth : 1.0f;
  float miter = m_GraphState.GetObject() ? m_GraphState->m_MiterLimit : 10.0f;
  if (m_bStroke && width != 0)
    rect = m_Path.GetBoundingBox(width, miter);
  else
    rect = m_Path.GetBoundingBox();
  m_Matrix.TransformRect(rect);
  // Grown after the matrix has been applied, so the half unit is not scaled by m_Matrix.
  if (m_bStroke && width == 0) rect.Inflate(0.5f, 0.5f);  // a hairline still covers a pixel
  m_Left = rect.left;
  m_Right = rect.right;
  m_Bottom = rect.bottom;
  m_Top = rect.top;
}
