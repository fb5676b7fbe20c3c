#include "engine/pdf/CPDF_Number.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/fx_number_text.h"

// A number that is not held in its container's word (see CPDF_ValueSlot)
// takes a 48-byte heap block, not 64.
static_assert(sizeof(CPDF_Object) == 32 && sizeof(CPDF_Number) == 40);

int CPDF_Number::GetInteger() const {
  if (IsInteger()) return ClampToInt(m_Integer);
  if (!std::isfinite(m_Float)) return 0;
  if (m_Float >= 2147483647.0f) return 2147483647;
  if (m_Float <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(m_Float);
}

CFX_ByteString CPDF_Number::GetText() const {
  if (IsInteger()) return CFX_ByteString(std::to_string(m_Integer).c_str());
  return CFX_ByteString(FX_FloatToText(m_Float));
}
