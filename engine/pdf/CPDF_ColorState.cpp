/*
 * Compares two colour states by handle first, then by their colours.
 */
#include "engine/pdf/CPDF_ColorState.h"

BOOL CPDF_ColorState::IsSameValue(const CPDF_ColorState& other) const {
  if (*this == other) return TRUE;
  return GetObject() && other.GetObject() && *GetObject() == *other.GetObject();
}
