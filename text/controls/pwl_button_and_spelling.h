#pragma once

// Appearance text between the edit engine and the control writers: a push
// button's caption beside, above, below or over its icon; word ranges for
// double-click selection and spelling suggestions; the wavy red lines under
// misspelt words, as appearance text and painted on a device.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/appearance/PWL_Color.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/IFX_Edit.h"

class CFX_Matrix;
class CFX_PathData;
class CFX_RenderDevice;
class CPDF_IconFit;
class CPDF_Stream;
class IFX_Edit_Iterator;
class IPWL_FontMap;
class IPWL_SpellCheck;

// Where a push button's caption goes.
enum PWL_TextPosition : int32_t {
  CaptionOnly = 0,
  IconOnly = 1,
  CaptionBelowIcon = 2,
  CaptionAboveIcon = 3,
  CaptionRightOfIcon = 4,
  CaptionLeftOfIcon = 5,
  CaptionOverlaysIcon = 6,
};

// The whole appearance of a push button in rect: the icon (a form XObject,
// may be null) placed by the icon fit, and the caption laid out in one line
// with the font map's default font, at fFontSize or at an automatic size for
// 0. Empty for an unknown position or when nothing is drawn.
CFX_ByteString GetPushButtonAppStream(const CFX_FloatRect& rcBBox, IPWL_FontMap* pFontMap,
                                      CPDF_Stream* pIconStream, CPDF_IconFit& IconFit,
                                      const CFX_WideString& sLabel, const PWL_Color& crText,
                                      float fFontSize, int32_t nLayOut, int32_t nDefaultFontIndex,
                                      CFX_Edit_FontArray* pFontArray, bool bRTL);

// Characters of words for spelling: apostrophe, hyphen-minus, A-Z, a-z and
// U+00C0..U+02AF.
bool PWL_IsSpellWordChar(uint16_t word);
bool PWL_IsArabicChar(uint16_t word);

// The overlap of two ranges, or the empty range (all indices -1).
CFVT_WordRange PWL_IntersectWordRange(const CFVT_WordRange& wr1, const CFVT_WordRange& wr2);
// The places of the first and last characters of the letter word around
// place (Arabic letters with bArabic and without bLatin).
CFVT_WordRange PWL_GetLetterWordRange(IFX_Edit* pEdit, const CFVT_WordPlace& place, bool bLatin,
                                      bool bArabic);
// The run of characters between blanks and breaks around place, kept inside
// its paragraph.
CFVT_WordRange PWL_GetWordRangeAt(IFX_Edit* pEdit, const CFVT_WordPlace& place, bool bLatin,
                                  bool bArabic);
// The bottom right of the character at place; (0, 0) when there is none.
CFX_PointF PWL_GetWordEndPoint(IFX_Edit* pEdit, const CFVT_WordPlace& place);

// A wavy line from x0 to x1 rising by step from y on every other step;
// empty for a step not above 0.
CFX_ByteString PWL_GetSquigglyAppStream(float fStartX, float fEndX, float fY, float fStep);
CFX_ByteString PWL_GetEditSquigglyAppStream(IFX_Edit_Iterator* pIterator,
                                            const CFX_PointF& ptOffset,
                                            const CFVT_WordRange& wrWord);
void PWL_AddSquigglyToPath(CFX_PathData& path, float fStartX, float fEndX, float fY, float fStep);
void PWL_AddEditSquigglyToPath(IFX_Edit* pEdit, CFX_PathData& path, const CFVT_WordRange& wrWord);
// Wavy lines under every misspelt word of the range, without colour.
CFX_ByteString PWL_GetSpellCheckAppStream(IFX_Edit* pEdit, IPWL_SpellCheck* pSpellCheck,
                                          const CFX_PointF& ptOffset,
                                          const CFVT_WordRange* pRange);
// Paints red wavy lines under misspelt words of the range (null: all).
void PWL_DrawEditSpellCheck(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            IFX_Edit* pEdit, const CFX_FloatRect& rcClip,
                            const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                            IPWL_SpellCheck* pSpellCheck);
