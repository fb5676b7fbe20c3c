#include "engine/pdf/CPDF_Number.h"

#include <cmath>

#include "engine/core/fx_number_text.h"

int CPDF_Number::GetInteger() const {
  if (m_bInteger) return m_Integer;
  if (!std::isfinite(m_Float)) return 0;
  if (m_Float >= 2147483647.0f) return 2147483647;
  if (m_Float <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(m_Float);
}

CFX_ByteString CPDF_Number::GetText() const {
  if (m_bInteger) return CFX_ByteString::FormatInteger(m_Integer);
  return CFX_ByteString(FX_FloatToText(m_Float));
}
