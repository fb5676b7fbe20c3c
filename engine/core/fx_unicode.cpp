/*
 * Classifies UTF-16 code units by asking ICU for their general category, joining type and bidi
 * class, then packs the answers into one word per unit. The first lookup fills a table for the
 * whole 16-bit range, and later lookups are plain array reads.
 */
#include "engine/core/fx_unicode.h"

#include <unicode/uchar.h>

#include <array>

namespace {

bool IsArabicBlock(UChar32 c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x0870 && c <= 0x08FF);
}

bool IsArabicPresentationForm(UChar32 c) {
  return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

DWORD CharType(UChar32 c) {
  // Tab goes first: its category is control, so the switch would return Control.
  if (c == 0x09) return FX_CHARTYPE_Tab;
  int8_t category = u_charType(c);
  switch (category) {
    case U_SPACE_SEPARATOR:
      return FX_CHARTYPE_Space;
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
      return FX_CHARTYPE_Combination;
    case U_FORMAT_CHAR:
    case U_CONTROL_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return FX_CHARTYPE_Control;
    default:
      break;
  }
  if (c >= '0' && c <= '9') return FX_CHARTYPE_Numeric;
  if (IsArabicPresentationForm(c)) return FX_CHARTYPE_ArabicForm;
  // Marks have already left through the switch, so only letters are asked for a joining type. The
  // digit U+0660 is no letter and ends as ArabicNormal.
  if (IsArabicBlock(c)) {
    if (category == U_OTHER_LETTER || category == U_MODIFIER_LETTER) {
      switch (u_getIntPropertyValue(c, UCHAR_JOINING_TYPE)) {
        case U_JT_RIGHT_JOINING:
          return FX_CHARTYPE_ArabicRightJoining;
        case U_JT_DUAL_JOINING:
          return FX_CHARTYPE_ArabicDualJoining;
        case U_JT_JOIN_CAUSING:
        case U_JT_LEFT_JOINING:
          return FX_CHARTYPE_ArabicJoinCausing;
        default:
          break;
      }
    }
    return FX_CHARTYPE_ArabicNormal;
  }
  return FX_CHARTYPE_Normal;
}

DWORD Compute(UChar32 c) {
  // Beh U+0628 has bidi class 13 and dual joining: 13 << 6 | 8 << 11 gives 0x4340.
  DWORD bidi = static_cast<DWORD>(u_charDirection(c)) & 31;
  return (bidi << FX_BIDICLASSBITS) | CharType(c);
}

// All 65536 words, computed once on first use.
const std::array<DWORD, 0x10000>& Table() {
  static const auto* table = [] {
    auto* t = new std::array<DWORD, 0x10000>();
    for (UChar32 c = 0; c < 0x10000; ++c) (*t)[c] = Compute(c);
    return t;
  }();
  return *table;
}

}  // namespace

DWORD FX_GetUnicodeProperties(FX_WCHAR wch) {
  return Table()[wch];
}
