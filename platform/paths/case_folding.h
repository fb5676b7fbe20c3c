#pragma once

// Names that compare without case (registry keys and values, profile sections
// and keys) are compared through their case-folded form: Unicode default case
// folding, code point by code point, surrogate pairs folded as one character.

#include <string>
#include <string_view>

namespace platform {

std::u16string FoldCase(std::u16string_view text);

}  // namespace platform
