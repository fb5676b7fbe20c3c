#pragma once

// Formatting of one character of rich text.

#include <cstdint>

// Bits of CFVT_WordProps::nWordStyle.
#define FXFONT_UNDERLINE 0x02
#define FXFONT_LINETHROUGH 0x04
#define PVTWORD_STYLE_ITALIC 0x40
#define PVTWORD_STYLE_BOLD 0x40000
// Keeps the character out of its line's ascent and descent.
#define PVTWORD_STYLE_NOLINEMETRICS 0x100

// CFVT_WordProps::nScriptType.
#define PVTWORD_SCRIPT_NORMAL 0
#define PVTWORD_SCRIPT_SUPER 1
#define PVTWORD_SCRIPT_SUB 2

struct CFVT_WordProps {
  CFVT_WordProps() = default;
  // Every value but the line key, which becomes -1.
  CFVT_WordProps(int32_t fontIndex, float fontSize, uint32_t wordColor = 0, int32_t scriptType = 0,
                 uint32_t wordStyle = 0, float charSpace = 0, float horzScale = 100,
                 float leadOffset = 0, float rise = 0, uint32_t strokeColor = 0,
                 int32_t renderStyle = 0, float strokeWidth = 0, float wordSpace = 0,
                 int32_t charCode = -1, uint16_t alpha = 255)
      : nFontIndex(fontIndex),
        fFontSize(fontSize),
        dwWordColor(wordColor),
        dwStrokeColor(strokeColor),
        nScriptType(scriptType),
        nWordStyle(wordStyle),
        fCharSpace(charSpace),
        fHorzScale(horzScale),
        fWordSpace(wordSpace),
        fLeadOffset(leadOffset),
        fRise(rise),
        nRenderStyle(renderStyle),
        fStrokeWidth(strokeWidth),
        nCharCode(charCode),
        nAlpha(alpha) {}

  CFVT_WordProps(const CFVT_WordProps&) = default;
  CFVT_WordProps& operator=(const CFVT_WordProps&) = default;

  int32_t nFontIndex = -1;
  float fFontSize = 0;
  uint32_t dwWordColor = 0;    // red in the lowest byte, then green, blue
  uint32_t dwStrokeColor = 0;
  int32_t nScriptType = PVTWORD_SCRIPT_NORMAL;
  uint32_t nWordStyle = 0;
  float fCharSpace = 0;
  float fHorzScale = 100;
  float fWordSpace = 0;
  float fLeadOffset = 0;
  float fRise = 0;
  int32_t nRenderStyle = 0;
  int32_t nLineKey = -1;       // section * 65536 + line, kept by the edit
  float fStrokeWidth = 0;
  int32_t nCharCode = -1;      // explicit code in the font; -1 = from Unicode
  uint16_t nAlpha = 255;
};
