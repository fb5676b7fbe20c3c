#pragma once

// Text of the page: each string of the text hook becomes PDF text operators
// (Tm, Tf, colours, Tr, TD and TJ) in a per-page buffer, written wrapped in
// BT ... ET when another drawing operation or the page end needs the
// content stream.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ddi/driver_interface.h"

class CFXC_Font;
class CFXC_JobContext;
struct FXC_Type3Glyphs;

// How the glyphs of a string are painted: their colours and PDF text
// render mode, with the pen of the stroking modes (its width is set in the
// graphics state before the text).
struct TextPaint {
  uint32_t fill = 0;    // 0x00BBGGRR
  uint32_t stroke = 0;  // 0x00BBGGRR
  int mode = 0;         // 0 fill, 1 stroke, 2 fill and stroke, 3 invisible
  std::string pen;      // join, cap and miter operators ("" for mode 0 and 3)
  // Vertical glyphs placed at their vertical origins (PDF's vertical
  // writing), not as the faces named with an at sign place them.
  bool upright = false;
};

// The text state of a job: what was written since the last flush.
struct TextState {
  double a = 1, b = 0, c = 0, d = 1;  // the matrix last written with Tm
  double pointFactor = 0;             // device units to points
  double pageHeight = 0;              // device units
  double x = 0, y = 0;                // where the next glyph would start (text space)
  double lineX = 0, lineY = 0;        // the position of the last TD
  int font = 0;                       // object number last selected with Tf
  // 0: nothing written since the flush; 1: operators written, no string
  // open; 2: inside a string of an open TJ array.
  int state = 0;
  uint32_t colour = 0;        // fill, 0x00BBGGRR
  uint32_t strokeColour = 0;  // 0x00BBGGRR
  std::string buffer;
  int lineCount = 0;        // buffer size / 100 at the last line break
  int mode = 0;             // the render mode last written with Tr
  std::string pen;          // the pen operators written with it
  // The character spacing written with Tc in the open text object (text
  // space); set back to 0 before the object ends.
  double spacing = 0;
  // The characters of the glyph being encoded when it stands for more than
  // one (fonts keep them for ToUnicode); empty otherwise.
  std::u16string glyphText;
  // The document's code of the glyph being encoded when it stands for no
  // character (fonts that can keep it for the glyph do); -1 otherwise.
  int glyphCode = -1;

  // Back to identity and empty; font, colours and render mode stay.
  void Reset();
};

// `render` (null: filled) is how the string is painted, as the driver's
// text-render escape gave it; `glyphTexts` the characters of glyphs that
// stand for more than one, by their index in the string; `glyphWidths` the
// document's widths of the glyphs (thousandths of the em, -1 none), which
// the font's widths take where it has none yet; `glyphCodes` the
// document's codes of glyphs that stand for no character, by index;
// `glyphOffsets` where the glyphs lie within their pixels (1/64 pixel).
//
// Glyphs go where the string places them. A gap between two glyphs that is
// not their advance is written as a TJ number, which readers of the text
// take as a space when it is wide enough; so a string whose glyphs are
// spaced evenly (character spacing, tracking) writes that spacing as Tc, as
// part of each advance, when it is less than a space of the font, and gaps
// within a device pixel (the rounding of the positions) are not written;
// within a sixteenth of one where the glyph offsets place the glyphs within
// their pixels, so that overlapping glyphs (marks) keep the order readers
// read them in. `type3` holds the glyph procedures of a font that stands in
// for a Type 3 font: such a font is written as a Type 3 font of them.
void DrawText(CFXC_JobContext* job, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo,
              RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque,
              const TEXTRENDER* render = nullptr,
              const std::vector<std::pair<ULONG, std::u16string>>& glyphTexts = {},
              const std::vector<LONG>& glyphWidths = {},
              const std::vector<std::pair<ULONG, int>>& glyphCodes = {},
              const std::vector<std::pair<LONG, LONG>>& glyphOffsets = {},
              const FXC_Type3Glyphs* type3 = nullptr);
// Writes the pending text object into the page content.
void FlushText(CFXC_JobContext* job);
// The document font of a GDI font, created on first use.
CFXC_Font* FindOrCreateFont(CFXC_JobContext* job, FONTOBJ* pfo);
// The character of a glyph handle through the font's glyph set; 0 when none.
FX_WCHAR GlyphToUnicode(CFXC_Font* font, HGLYPH glyph);
