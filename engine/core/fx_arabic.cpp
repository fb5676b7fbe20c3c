/*
 * Converts Arabic text between nominal letters and presentation forms through ICU's u_shapeArabic.
 * Both public functions go through Shape and differ only in the option bits they pass.
 */
#include "engine/core/fx_arabic.h"

#include <unicode/ushape.h>

#include <string>

namespace {

CFX_WideString Shape(const CFX_WideString& text, uint32_t options) {
  int32_t length = text.GetLength();
  if (length == 0) return text;
  const UChar* source = reinterpret_cast<const UChar*>(text.c_str());
  UErrorCode status = U_ZERO_ERROR;
  // This first call has no buffer and only measures, so U_BUFFER_OVERFLOW_ERROR is its normal
  // outcome. The status must be reset before the second call, because ICU functions return at once
  // when handed a failure code.
  int32_t needed = u_shapeArabic(source, length, nullptr, 0, options, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return text;
  std::u16string out(static_cast<size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  int32_t written =
      u_shapeArabic(source, length, reinterpret_cast<UChar*>(out.data()), needed, options, &status);
  if (U_FAILURE(status)) return text;
  out.resize(static_cast<size_t>(written));
  return CFX_WideString(out);
}

}  // namespace

CFX_WideString FX_ShapeArabic(const CFX_WideString& text, BOOL keepLength) {
  uint32_t options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL |
                     (keepLength ? U_SHAPE_LENGTH_FIXED_SPACES_NEAR : U_SHAPE_LENGTH_GROW_SHRINK);
  return Shape(text, options);
}

CFX_WideString FX_UnshapeArabic(const CFX_WideString& text) {
  return Shape(
      text, U_SHAPE_LETTERS_UNSHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK);
}
