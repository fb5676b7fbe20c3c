#pragma once

// Complex-script shaping for the text editor: the glyphs a run of characters
// becomes in one font, with ligatures and contextual forms, and how many
// glyphs each character produced.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_Font;

// What shaping produced, in the logical order of the input characters.
struct FXFM_ShapedGlyphs {
  // Glyph indices of the font, the glyphs of character 0 first.
  std::vector<DWORD> glyphs;
  // One entry per UTF-16 unit of the input: how many glyphs of `glyphs`
  // belong to it; 0 when it was merged into an earlier character's glyph (a
  // ligature), and 0 for the second unit of a surrogate pair.
  std::vector<int> glyphCounts;
};

class IFXFM_FontEdit {
 public:
  // The shaper of this engine (OpenType layout through HarfBuzz); null when
  // it cannot be had.
  static IFXFM_FontEdit* Create();

  // Destroys the editor.
  virtual void Release() = 0;
  // The font later shaping uses (not owned; the caller keeps it alive while
  // it is selected). Null deselects. FALSE when the font cannot be shaped.
  virtual BOOL SetFont(CFX_Font* pFont) = 0;
  virtual CFX_Font* GetFont() const = 0;
  // Shapes the text with the selected font. `option` is reserved (0).
  // Returns the number of glyphs, 0 without a font or when shaping fails
  // (pResult is then emptied).
  virtual int ShapeText(const CFX_WideString& text, int option, FXFM_ShapedGlyphs* pResult) = 0;

 protected:
  virtual ~IFXFM_FontEdit() = default;
};
