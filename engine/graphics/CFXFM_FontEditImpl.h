#pragma once

// IFXFM_FontEdit over HarfBuzz. The HarfBuzz face is made from the device
// font's own program bytes (the same face index), so its glyph indices are
// the device font's and shaping never touches the FreeType face, which other
// threads may be drawing with.

#include "engine/graphics/IFXFM_FontEdit.h"

struct hb_font_t;

class CFXFM_FontEditImpl final : public IFXFM_FontEdit {
 public:
  CFXFM_FontEditImpl();

  void Release() override;
  BOOL SetFont(CFX_Font* pFont) override;
  CFX_Font* GetFont() const override { return m_pFont; }
  int ShapeText(const CFX_WideString& text, int option, FXFM_ShapedGlyphs* pResult) override;

 private:
  ~CFXFM_FontEditImpl() override;
  void ClearFont();

  CFX_Font* m_pFont = nullptr;
  // The program bytes the HarfBuzz font was made from, to notice a font
  // object that was replaced at the same address.
  const uint8_t* m_pFontData = nullptr;
  hb_font_t* m_pHbFont = nullptr;
};
