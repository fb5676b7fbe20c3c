#pragma once

// Unicode properties of UTF-16 code units, one 32-bit word each:
//   bits 6-10   the Unicode bidi class (FX_BIDICLASS_*)
//   bits 11-14  the character type (FX_CHARTYPE_*)
// Other bits are zero. Surrogate code units have the general type and bidi
// class L.

#include "engine/core/fx_system.h"

#define FX_BIDICLASSBITS 6
#define FX_BIDICLASSBITSMASK (31 << FX_BIDICLASSBITS)
#define FX_CHARTYPEBITS 11
#define FX_CHARTYPEBITSMASK (15 << FX_CHARTYPEBITS)

// Bidi classes, numbered as ICU numbers them.
enum FX_BIDICLASS {
  FX_BIDICLASS_L = 0,
  FX_BIDICLASS_R = 1,
  FX_BIDICLASS_EN = 2,
  FX_BIDICLASS_ES = 3,
  FX_BIDICLASS_ET = 4,
  FX_BIDICLASS_AN = 5,
  FX_BIDICLASS_CS = 6,
  FX_BIDICLASS_B = 7,
  FX_BIDICLASS_S = 8,
  FX_BIDICLASS_WS = 9,
  FX_BIDICLASS_ON = 10,
  FX_BIDICLASS_LRE = 11,
  FX_BIDICLASS_LRO = 12,
  FX_BIDICLASS_AL = 13,
  FX_BIDICLASS_RLE = 14,
  FX_BIDICLASS_RLO = 15,
  FX_BIDICLASS_PDF = 16,
  FX_BIDICLASS_NSM = 17,
  FX_BIDICLASS_BN = 18,
  FX_BIDICLASS_FSI = 19,
  FX_BIDICLASS_LRI = 20,
  FX_BIDICLASS_RLI = 21,
  FX_BIDICLASS_PDI = 22,
};

// Character types, already shifted into bits 11-14.
enum FX_CHARTYPE {
  FX_CHARTYPE_Unknown = 0,
  FX_CHARTYPE_Tab = (1 << FX_CHARTYPEBITS),
  FX_CHARTYPE_Space = (2 << FX_CHARTYPEBITS),
  FX_CHARTYPE_Control = (3 << FX_CHARTYPEBITS),      // format and control characters
  FX_CHARTYPE_Combination = (4 << FX_CHARTYPEBITS),  // combining marks
  FX_CHARTYPE_Numeric = (5 << FX_CHARTYPEBITS),      // ASCII digits
  FX_CHARTYPE_Normal = (6 << FX_CHARTYPEBITS),
  // Arabic letters by joining kind.
  FX_CHARTYPE_ArabicRightJoining = (7 << FX_CHARTYPEBITS),  // alef, dal, reh, waw, ...
  FX_CHARTYPE_ArabicDualJoining = (8 << FX_CHARTYPEBITS),   // beh, seen, lam, ...
  FX_CHARTYPE_ArabicJoinCausing = (9 << FX_CHARTYPEBITS),   // tatweel, left-joining
  FX_CHARTYPE_ArabicNormal = (10 << FX_CHARTYPEBITS),       // other Arabic-block characters
  FX_CHARTYPE_ArabicForm = (11 << FX_CHARTYPEBITS),         // presentation forms
  FX_CHARTYPE_Arabic = FX_CHARTYPE_ArabicRightJoining,      // first of the Arabic types
};

// The property word of one UTF-16 code unit.
DWORD FX_GetUnicodeProperties(FX_WCHAR wch);

inline FX_CHARTYPE FX_GetCharType(FX_WCHAR wch) {
  return static_cast<FX_CHARTYPE>(FX_GetUnicodeProperties(wch) & FX_CHARTYPEBITSMASK);
}

inline FX_BIDICLASS FX_GetBidiClass(FX_WCHAR wch) {
  return static_cast<FX_BIDICLASS>((FX_GetUnicodeProperties(wch) & FX_BIDICLASSBITSMASK) >>
                                   FX_BIDICLASSBITS);
}

// True for the Arabic letter, Arabic-block and presentation-form types.
inline bool FX_IsArabicCharType(FX_CHARTYPE type) {
  return type >= FX_CHARTYPE_Arabic && type <= FX_CHARTYPE_ArabicForm;
}
