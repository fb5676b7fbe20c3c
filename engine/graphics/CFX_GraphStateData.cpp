/*
 * Resizes the dash array together with its count, zeroing earlier entries too.
 */
#include "engine/graphics/CFX_GraphStateData.h"

void CFX_GraphStateData::SetDashCount(int count) {
  if (count < 0) count = 0;
  m_DashArray.assign(static_cast<size_t>(count), 0.0f);
  m_DashCount = count;
}
