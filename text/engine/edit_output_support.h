#pragma once

// Pieces shared by the drawing, page-object and appearance-stream output of
// an edit: decoration strips, colours and the special document fonts.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/edit_engine_support.h"

class CPDF_Font;

namespace fxedit {

// The render style of simulated bold (filled and stroked).
constexpr int32_t kSimulatedBold = 11;

// Keeps the edit iterator's place as the caller left it.
using PlaceKeeper = PlaceSaver<IFX_Edit_Iterator>;

// The underline strip under a word: from y + 0.35 d to y + 0.25 d (d, the
// descent, is negative).
CFX_FloatRect GetUnderlineStrip(const CFVT_Word& word);
// The strike-out strip: a quarter descent below the middle of the word.
CFX_FloatRect GetStrikeOutStrip(const CFVT_Word& word);
// An empty running strip takes the word's strip; otherwise both are united.
void AddDecorationStrip(CFX_FloatRect& strip, const CFX_FloatRect& wordStrip);
bool IsStripEmpty(const CFX_FloatRect& strip);

// A props colour (red in the lowest byte) with an alpha, as ARGB.
FX_ARGB PropsColorToARGB(uint32_t color, uint16_t alpha);

// Document fonts that take looked-up char codes and write no word space:
// composite (Type 0) and Type 3 fonts.
bool IsSpecialFont(const CPDF_Font* pFont);
// Fonts whose codes come from Unicode: Unicode-compatible or special ones.
bool TakesLookedUpCodes(const CPDF_Font* pFont);

}  // namespace fxedit
