/*
 * Pairs a fill and a stroke colour in one block that page objects can share, so equal colours need
 * no copies. The getters return null while no data is set, and callers must check for that.
 */
#pragma once

#include "engine/pdf/CPDF_Color.h"
#include "engine/pdf/CPDF_SharedState.h"

struct CPDF_ColorStateData {
  CPDF_Color m_FillColor;
  CPDF_Color m_StrokeColor;
  bool operator==(const CPDF_ColorStateData& o) const {
    return m_FillColor == o.m_FillColor && m_StrokeColor == o.m_StrokeColor;
  }
};

// Fill and stroke colours of a page object, shared.
class CPDF_ColorState : public CPDF_SharedState<CPDF_ColorStateData> {
 public:
  const CPDF_Color* GetFillColor() const { return GetObject() ? &GetObject()->m_FillColor : nullptr; }
  const CPDF_Color* GetStrokeColor() const { return GetObject() ? &GetObject()->m_StrokeColor : nullptr; }
  BOOL IsSameValue(const CPDF_ColorState& other) const;
};
