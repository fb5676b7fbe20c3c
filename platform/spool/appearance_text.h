#pragma once

// Text of the appearances the printer makes for fields and comments that
// come without one: runs of a font's codes with their widths, lines
// wrapped to a width, codes as a hexadecimal string.

#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"

class CPDF_Array;
class CPDF_Font;

namespace platform {

// A run of text in a font: its codes as content bytes and its width in
// thousandths of the em. A space the font cannot encode (a no-break
// space, say) becomes its space, another character "?" (or is left out
// when the font has no "?" either).
struct AppearanceRun {
  CFX_ByteString codes;
  float width = 0;
};
AppearanceRun EncodeAppearanceRun(CPDF_Font* font, const std::u16string& text);

// Lines of a text (CR, LF or CRLF end paragraphs) wrapped at blanks (not
// at no-break spaces) so that each fits `width` points at `size` points; a
// single word wider than that stays whole.
std::vector<std::u16string> WrapAppearanceLines(CPDF_Font* font, const std::u16string& text, float width,
                                                float size);

// "<...>": the bytes as a hexadecimal string operand.
std::string HexOperand(const CFX_ByteString& bytes);

// The fill (or stroke) colour operator of a colour array of 1 (gray), 3
// (RGB) or 4 (CMYK) components; empty for none or another count.
std::string ColorOperator(const CPDF_Array* color, bool stroke);

}  // namespace platform
