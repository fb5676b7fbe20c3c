#pragma once

// What a font mapper records when it loads another face in place of the one
// asked for: the family found, the charset, weight and italic angle wanted,
// and flags that describe the substitution.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

#define FXFONT_SUBST_MM 0x01         // multiple-master face adjusted to the weight
#define FXFONT_SUBST_GLYPHPATH 0x04  // glyphs drawn as paths
#define FXFONT_SUBST_CLEARTYPE 0x08
#define FXFONT_SUBST_TRANSFORM 0x10  // italic or bold simulated by transforming glyphs
#define FXFONT_SUBST_NONSYMBOL 0x20
#define FXFONT_SUBST_EXACT 0x40      // the face found has the name asked for
#define FXFONT_SUBST_STANDARD 0x80   // a built-in standard face stands in
#define FXFONT_SUBST_SYSFILE 0x100   // the face comes from a system font file

class CFX_SubstFont {
 public:
  CFX_SubstFont() = default;

  CFX_ByteString m_Family;
  int m_Charset = 0;
  DWORD m_SubstFlags = 0;
  int m_Weight = 0;       // 100..900, 0 when not given
  int m_ItalicAngle = 0;  // degrees, negative leans right
  BOOL m_bSubstCJK = FALSE;
  int m_WeightCJK = 0;
  BOOL m_bItalicCJK = FALSE;
};
