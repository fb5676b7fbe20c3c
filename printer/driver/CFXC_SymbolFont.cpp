/*
 * Sets each character as one byte and looks its width up in a table that Init fills from the face.
 * The object number is taken on construction, so text can refer to the font before WriteFont
 * writes it.
 */
#include "printer/driver/CFXC_SymbolFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

#include "printer/driver/pdf_encoders.h"

CFXC_SymbolFont::CFXC_SymbolFont(CFXC_JobContext* job)
    : CFXC_Font(job), m_nObjNum(job->NextObjectNumber()) {}

BOOL CFXC_SymbolFont::Init(IFIMETRICS* metrics) {
  FT_Face face = GetFace();
  // Without a face or a symbol map the widths stay 0 and Init still succeeds.
  if (!face || FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) return TRUE;
  for (int code = 0; code < 256; ++code) {
    const FT_UInt glyph = FT_Get_Char_Index(face, 0xF000 + code);
    // Code 0x41 is looked up as U+F041; a code without a glyph gets width 0.
    m_Widths[code] = glyph ? static_cast<uint16_t>(std::max(0, GetGlyphWidth(glyph))) : 0;
  }
  return TRUE;
}

void CFXC_SymbolFont::EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount,
                                 int* objnum, int* width, BOOL vertical) {
  *code = unicode & 0xFF;
  *byteCount = 1;
  *objnum = m_nObjNum;
  *width = m_Widths[*code];
}

void CFXC_SymbolFont::WriteFont() {
  const int descriptor = m_pJob->NextObjectNumber();
  CFXC_Dictionary font;
  SetLiteral(&font, "/Type", "/Font");
  SetLiteral(&font, "/BaseFont", "/" + EscapeName(m_FaceName));
  SetLiteral(&font, "/Subtype", "/TrueType");
  SetReference(&font, "/FontDescriptor", descriptor);
  SetSimpleFontWidths(&font, m_Widths);
  m_pJob->WriteObject(m_nObjNum, &font);
  WriteDescriptor(descriptor, 0);
}
