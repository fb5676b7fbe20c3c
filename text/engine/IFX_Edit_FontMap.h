#pragma once

// The font table a text is laid out and written with: a small integer font
// index per character stands for one entry of the map for the map's life.
// Every operation that takes a font index answers a neutral value (-1, 0,
// null, an empty string) for an index the map does not hold.
//
// Style flags are PDF font-descriptor bits: 0x40 italic, 0x40000 bold.
// Charsets are Windows charset numbers; 1 is the default charset and
// 0x7FFFFFFF any charset.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/IFXFM_FontEdit.h"

class CFX_Font;
class CPDF_Font;

// The any-charset value of embedded fonts whose charset is unknown.
constexpr int32_t kFXFontAnyCharset = 0x7FFFFFFF;
// Charset bit of FindOrAddFont: only the name itself, no fallback face.
constexpr int32_t kFXFontStrictName = 0x20000000;

class IFX_Edit_FontMap {
 public:
  // "FXF<index>"; "FXFX" for an index the map does not hold.
  virtual CFX_ByteString GetPDFFontAlias(int32_t nFontIndex) { return "FXFX"; }
  virtual CFX_ByteString GetFontName(int32_t nFontIndex) { return CFX_ByteString(); }
  virtual int32_t GetCharset(int32_t nFontIndex) { return -1; }
  // The device font, for ascent, descent and glyphs.
  virtual CFX_Font* GetFXFont(int32_t nFontIndex) { return nullptr; }
  // The document font to write the text with; the text's characters join
  // the font's subset when it is embedded.
  virtual CPDF_Font* GetPDFFont(int32_t nFontIndex, const CFX_WideString& text,
                                int32_t bForceEmbed) {
    return nullptr;
  }
  // Thousandths of the em.
  virtual int32_t GetCharWidth(int32_t nFontIndex, int32_t nCharCode, int32_t nOption) { return 0; }
  // -1 when the font has no code for the character.
  virtual int32_t CharCodeFromUnicode(int32_t nFontIndex, uint16_t word) { return -1; }
  // Shapes the characters with the font chosen by SetShapingFont; returns the
  // glyph count, 0 when shaping is not possible.
  virtual int32_t ShapeText(const CFX_WideString& text, int32_t nOption,
                            FXFM_ShapedGlyphs& glyphs) {
    return 0;
  }
  virtual int32_t GlyphFromCharCode(int32_t nFontIndex, int32_t nCharCode) { return -1; }
  virtual int32_t CharSetFromUnicode(uint16_t word, int32_t nOldCharset) { return 1; }
  // An entry that can show the character, added when needed; -1 when none.
  virtual int32_t GetWordFontIndex(uint16_t word, const CFX_ByteString& fontName, int32_t nFlags,
                                   int32_t nCharset, int32_t bEmbed, int32_t bVertical) {
    return -1;
  }
  // The entry of a family, added when bAdd is set; -1 when none can be had.
  virtual int32_t FindOrAddFont(const CFX_ByteString& fontName, int32_t nCharset, int32_t nFlags,
                                int32_t bAdd, int32_t bEmbed, int32_t bVertical) {
    return -1;
  }
  virtual int32_t IsEmbeddedFont(int32_t nFontIndex) { return 0; }
  virtual int32_t IsVerticalFont(int32_t nFontIndex) { return 0; }
  virtual int32_t SetShapingFont(int32_t nFontIndex) { return 0; }
  virtual int32_t CharCodeFromGlyph(int32_t nFontIndex, int32_t nGlyph) { return 0; }
  // First UTF-16 unit of the code's text; 0 when unknown.
  virtual uint16_t UnicodeFromCharCode(int32_t nFontIndex, int32_t nCharCode) { return 0; }
  virtual bool HasGlyph(int32_t nFontIndex, uint16_t word) { return false; }
  // 1 when the entry's font came embedded in a document.
  virtual int32_t GetFontEntryFlags(int32_t nFontIndex) { return 0; }
  virtual int32_t AddFontByFXFont(CFX_Font* pFont, const CFX_ByteString& fontName,
                                  int32_t nCharset, int32_t nExtraFlag) {
    return -1;
  }
  virtual int32_t AddFontByPDFFont(CPDF_Font* pFont, const CFX_ByteString& fontName,
                                   int32_t nCharset, int32_t nExtraFlag) {
    return -1;
  }

 protected:
  virtual ~IFX_Edit_FontMap() = default;
};
