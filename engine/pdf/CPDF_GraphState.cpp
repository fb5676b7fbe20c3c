/*
 * Compares two line states by value, so that separately held but equal data still counts as the
 * same.
 */
#include "engine/pdf/CPDF_GraphState.h"

BOOL CPDF_GraphState::IsSameValue(const CPDF_GraphState& other) const {
  if (*this == other) return TRUE;
  const CFX_GraphStateData* a = GetObject();
  const CFX_GraphStateData* b = other.GetObject();
  // Missing data on one side is not treated as default values.
  if (!a || !b) return FALSE;
  return a->m_LineCap == b->m_LineCap && a->m_LineJoin == b->m_LineJoin &&
         a->m_LineWidth == b->m_LineWidth && a->m_MiterLimit == b->m_MiterLimit &&
         a->m_DashPhase == b->m_DashPhase && a->m_DashCount == b->m_DashCount &&
         a->m_DashArray == b->m_DashArray;
}
