/*
 * Compares general graphics states by value and converts rendering intents between names and
 * numbers.
 */
#include "engine/pdf/CPDF_GeneralState.h"

#include <cstring>

void CPDF_GeneralStateData::SetBlendMode(const CFX_ByteString& mode) {
  // The last byte is kept for the terminator, which the strcmp in operator== relies on.
  size_t n = std::min<size_t>(mode.GetLength(), sizeof(m_BlendMode) - 1);
  std::memcpy(m_BlendMode, mode.c_str(), n);
  m_BlendMode[n] = 0;
}

bool CPDF_GeneralStateData::operator==(const CPDF_GeneralStateData& o) const {
  // The soft mask is compared by pointer, so two separate masks with equal content count as
  // different.
  return std::strcmp(m_BlendMode, o.m_BlendMode) == 0 && m_pSoftMask == o.m_pSoftMask &&
         m_SMaskMatrix == o.m_SMaskMatrix && m_StrokeAlpha == o.m_StrokeAlpha &&
         m_FillAlpha == o.m_FillAlpha && m_AlphaSource == o.m_AlphaSource &&
         m_RenderIntent == o.m_RenderIntent && m_Flatness == o.m_Flatness;
}

BOOL CPDF_GeneralState::IsSameValue(const CPDF_GeneralState& other) const {
  if (*this == other) return TRUE;
  // A state without data differs from one that holds the defaults.
  return GetObject() && other.GetObject() && *GetObject() == *other.GetObject();
}

namespace {
// The index is the PDFRI_ number, so the order must follow those defines: "Saturation" at index 2
// is PDFRI_SATURATION.
const char* const kIntents[] = {"RelativeColorimetric", "AbsoluteColorimetric", "Saturation",
                                "Perceptual"};
}

int CPDF_GeneralState::GetRenderIntent(const CFX_ByteString& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kIntents[i]) return i;
  return PDFRI_RELATIVECOLORIMETRIC;
}

const char* CPDF_GeneralState::GetRenderIntentName(int intent) {
  return intent >= 0 && intent < 4 ? kIntents[intent] : kIntents[0];
}
