/*
 * Decides whether two text states are equal, first by the handles' own == and then field by field.
 */
#include "engine/pdf/CPDF_TextState.h"

#include <cstring>

// m_FontName is not compared, so states that differ only in the resource name are equal.
bool CPDF_TextStateData::operator==(const CPDF_TextStateData& o) const {
  return m_pFont == o.m_pFont && m_pFontDict == o.m_pFontDict && m_FontSize == o.m_FontSize &&
         m_CharSpace == o.m_CharSpace && m_WordSpace == o.m_WordSpace &&
         m_HorzScale == o.m_HorzScale && m_Rise == o.m_Rise &&
         std::memcmp(m_Matrix, o.m_Matrix, sizeof(m_Matrix)) == 0 &&
         std::memcmp(m_CTM, o.m_CTM, sizeof(m_CTM)) == 0 && m_TextMode == o.m_TextMode;
}

BOOL CPDF_TextState::IsSameValue(const CPDF_TextState& other) const {
  if (*this == other) return TRUE;
  return GetObject() && other.GetObject() && *GetObject() == *other.GetObject();
}
