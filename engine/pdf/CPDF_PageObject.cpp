/*
 * Copies shared states, type-specific content and the box from one page object to another, maps
 * the box to device integers, and gives a new object its starting states. CopyFrom builds on
 * CopyStates and the subclass's CopyContent.
 */
#include "engine/pdf/CPDF_PageObject.h"

void CPDF_PageObject::CopyStates(const CPDF_PageObject& src) {
  m_ClipPath = src.m_ClipPath;
  m_GraphState = src.m_GraphState;
  m_ColorState = src.m_ColorState;
  m_TextState = src.m_TextState;
  m_GeneralState = src.m_GeneralState;
  m_ContentMark = src.m_ContentMark;
}

bool CPDF_PageObject::CopyFrom(const CPDF_PageObject& src) {
  if (src.GetType() != GetType()) return false;
  if (&src == this) return true;
  CopyStates(src);
  // The type check above lets each CopyContent cast src to its own class.
  CopyContent(src);
  m_Left = src.m_Left;
  m_Right = src.m_Right;
  m_Top = src.m_Top;
  m_Bottom = src.m_Bottom;
  return true;
}

FX_RECT CPDF_PageObject::GetBBox(const CFX_Matrix* pMatrix) const {
  CFX_FloatRect rect = GetRect();
  if (pMatrix) pMatrix->TransformRect(rect);
  return rect.GetOutterRect();
}

void CPDF_PageObject::TransformClipPath(const CFX_Matrix& matrix) {
  // An object without a clip has nothing to move, so its null clip path stays null.
  if (m_ClipPath.IsNull()) return;
  m_ClipPath.Transform(matrix);
}

void CPDF_PageObject::DefaultStates() {
  m_ClipPath.SetNull();
  m_ContentMark.SetNull();
  m_GraphState.New();
  CPDF_ColorStateData* pColors = m_ColorState.New();
  pColors->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICEGRAY);
  pColors->m_StrokeColor.SetDeviceColorSpace(PDFCS_DEVICEGRAY);
  m_TextState.New();
  m_GeneralState.New();
}
