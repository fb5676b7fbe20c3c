#include "engine/pdf/CPDF_Number.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/fx_number_text.h"

int CPDF_Number::GetInteger() const {
  if (m_bInteger) {
    if (m_Integer > INT32_MAX) return INT32_MAX;
    if (m_Integer < INT32_MIN) return INT32_MIN;
    return static_cast<int>(m_Integer);
  }
  if (!std::isfinite(m_Float)) return 0;
  if (m_Float >= 2147483647.0f) return 2147483647;
  if (m_Float <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(m_Float);
}

CFX_ByteString CPDF_Number::GetText() const {
  if (m_bInteger) return CFX_ByteString(std::to_string(m_Integer).c_str());
  return CFX_ByteString(FX_FloatToText(m_Float));
}
