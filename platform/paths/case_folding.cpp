/*
 * Builds the folded copy in one pass, one or two units at a time, so names can be compared by
 * plain equality of the results.
 */
#include "platform/paths/case_folding.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace platform {

std::u16string FoldCase(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    UChar32 c = text[i];
    size_t n = 1;
    // A surrogate without its partner is taken as a single unit and comes out unchanged.
    if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
      n = 2;
    }
    UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (f > 0xFFFF) {
      out.push_back(static_cast<char16_t>(U16_LEAD(f)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(f)));
    } else {
      out.push_back(static_cast<char16_t>(f));
    }
    i += n;
  }
  return out;
}

}  // namespace platform
