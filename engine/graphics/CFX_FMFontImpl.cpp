/*
 * Translates between character codes, Unicode and glyph indices of a device font, where the
 * meaning of a code depends on the scheme chosen at construction. Under kWinAnsi and kUnicode a
 * code reaches its glyph by way of Unicode, with a fallback to the font's own char codes under
 * kUnicode; under kBuiltin it is a byte looked up in the program's own encoding. Two tables, byte
 * to glyph and glyph to Unicode, are built on first use and kept for the object's life. Building
 * them selects charmaps on the font's FreeType face, which stays on the last one selected.
 */
#include "engine/graphics/CFX_FMFontImpl.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// WinAnsi bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Returns -1 for a character outside the code page. 0x20AC is entry 0 and gives 0x80, while 0x2122
// is entry 25 and gives 0x99.
int WinAnsiFromUnicode(DWORD unicode) {
  if ((unicode >= 0x20 && unicode < 0x7F) || (unicode >= 0xA0 && unicode <= 0xFF))
    return static_cast<int>(unicode);
  for (int i = 0; i < 32; ++i) {
    // Empty entries are skipped, or U+0000 would match the first gap and come back as 0x81.
    if (kWinAnsiHigh[i] && kWinAnsiHigh[i] == unicode)
      return 0x80 + i;
  }
  return -1;
}

DWORD UnicodeFromWinAnsi(int code) {
  if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
    return static_cast<DWORD>(code);
  // Gaps in the table yield 0, the same answer as for codes out of range, so callers have one
  // value to test.
  if (code >= 0x80 && code < 0xA0)
    return kWinAnsiHigh[code - 0x80];
  return 0;
}

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
// bits give 0xD83D and lower ten bits 0xDE00. Zero and values past 0x10FFFF give an empty string.
CFX_WideString WideFromCodePoint(DWORD cp) {
  if (cp == 0 || cp > 0x10FFFF)
    return CFX_WideString();
  if (cp < 0x10000) {
    FX_WCHAR unit = static_cast<FX_WCHAR>(cp);
    return CFX_WideString(&unit, 1);
  }
  FX_WCHAR pair[2] = {static_cast<FX_WCHAR>(0xD800 + ((cp - 0x10000) >> 10)),
                      static_cast<FX_WCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
  return CFX_WideString(pair, 2);
}

// Glyph of a byte code through the program's own encoding (the built-in
// Type 1 encoding, or a symbol cmap); 0 when none.
DWORD LookupByteCode(CFX_Font* pFont, int code) {
  FXFT_Face face = pFont->GetFace();
  if (!face || code < 0 || code > 0xFF)
    return 0;
  // The first of these charmaps the face has settles the answer, even when it has no glyph for the
  // code. The font's own lookup at the end is reached only if none can be selected.
  for (FT_Encoding encoding : {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                               FT_ENCODING_MS_SYMBOL}) {
    if (FT_Select_Charmap(face, encoding) != 0)
      continue;
    FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    // Symbol charmaps often place their characters at 0xF000 plus the byte, so 0x41 is tried again
    // as 0xF041.
    if (glyph == 0 && encoding == FT_ENCODING_MS_SYMBOL)
      glyph = FT_Get_Char_Index(face, 0xF000 + static_cast<FT_ULong>(code));
    return glyph;
  }
  return pFont->GetGlyphIndexFromCharCode(static_cast<DWORD>(code));
}

}  // namespace

CFX_FMFontImpl::CFX_FMFontImpl(std::shared_ptr<CFX_Font> pFont, CodeScheme scheme)
    : m_pFont(std::move(pFont)), m_Scheme(scheme) {}

CFX_FMFontImpl::~CFX_FMFontImpl() = default;

CFX_FMFontImpl* CFX_FMFontImpl::Wrap(CFX_Font* pFont) {
  if (!pFont)
    return nullptr;
  // Not owned: the caller keeps the device font alive.
  std::shared_ptr<CFX_Font> observed(pFont, [](CFX_Font*) {});
  return new CFX_FMFontImpl(std::move(observed), CodeScheme::kUnicode);
}

// The object deletes itself, so it must come from new, as in Wrap, and must not be used
// afterwards.
void CFX_FMFontImpl::Release() { delete this; }

CFX_Font* CFX_FMFontImpl::GetDeviceFont() { return m_pFont.get(); }

// Returns -1 when the font has no code for the character, unlike CharCodeFromGlyph, which returns
// 0.
int CFX_FMFontImpl::CharCodeFromUnicode(FX_WCHAR unicode) {
  switch (m_Scheme) {
    case CodeScheme::kWinAnsi:
      return WinAnsiFromUnicode(unicode);
    case CodeScheme::kBuiltin: {
      // Symbol-area code points name the byte directly.
      if (unicode >= 0xF020 && unicode <= 0xF0FF)
        return unicode - 0xF000;
      // There is no direct way from Unicode to a built-in code, so the glyph is found first and
      // then the lowest byte from 0x20 up that shows the same glyph.
      DWORD glyph = m_pFont->GetGlyphIndexFromUnicode(unicode);
      if (glyph == 0)
        return -1;
      for (int code = 0x20; code < 0x100; ++code) {
        if (GlyphFromByteCode(code) == glyph)
          return code;
      }
      return -1;
    }
    case CodeScheme::kUnicode:
      if (m_pFont->GetGlyphIndexFromUnicode(unicode) != 0)
        return unicode;
      // Symbol-encoded programs: the byte through the symbol charmap.
      if (unicode < 0x100 && m_pFont->GetGlyphIndexFromCharCode(unicode) != 0)
        return unicode;
      return -1;
  }
  return -1;
}

// Glyph 0 is the missing glyph and is reported as -1, as are negative codes, so callers can test
// for a result above 0.
int CFX_FMFontImpl::GlyphFromCharCode(int charCode) {
  if (charCode < 0)
    return -1;
  DWORD glyph = 0;
  switch (m_Scheme) {
    case CodeScheme::kWinAnsi: {
      DWORD unicode = UnicodeFromWinAnsi(charCode);
      glyph = unicode ? m_pFont->GetGlyphIndexFromUnicode(unicode) : 0;
      break;
    }
    case CodeScheme::kBuiltin:
      glyph = GlyphFromByteCode(charCode);
      break;
    case CodeScheme::kUnicode:
      glyph = m_pFont->GetGlyphIndexFromUnicode(charCode);
      if (glyph == 0 && charCode < 0x100)
        glyph = m_pFont->GetGlyphIndexFromCharCode(charCode);
      break;
  }
  return glyph ? static_cast<int>(glyph) : -1;
}

DWORD CFX_FMFontImpl::UnicodeFromGlyph(DWORD glyph) {
  if (glyph == 0)
    return 0;
  // The table is kept even if it stays empty, for a face that is absent or has no Unicode charmap.
  // Later calls then return 0 without trying again.
  if (!m_pGlyphToUnicode) {
    m_pGlyphToUnicode = std::make_unique<std::unordered_map<DWORD, DWORD>>();
    FXFT_Face face = m_pFont->GetFace();
    if (face && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
      FT_UInt index = 0;
      FT_ULong code = FT_Get_First_Char(face, &index);
      // FreeType hands out the codes in rising order and sets index to 0 after the last. emplace
      // does not replace an existing entry.
      while (index != 0) {
        // The first (lowest) code point of a glyph wins.
        m_pGlyphToUnicode->emplace(index, static_cast<DWORD>(code));
        code = FT_Get_Next_Char(face, code, &index);
      }
    }
  }
  auto it = m_pGlyphToUnicode->find(glyph);
  return it == m_pGlyphToUnicode->end() ? 0 : it->second;
}

DWORD CFX_FMFontImpl::GlyphFromByteCode(int code) {
  if (code < 0 || code > 0xFF)
    return 0;
  // All 256 bytes are resolved at once because the reverse searches call this for up to 224 codes
  // in a row, and each lookup would otherwise select charmaps again.
  if (!m_pByteGlyphs) {
    m_pByteGlyphs = std::make_unique<std::array<DWORD, 256>>();
    for (int c = 0; c < 256; ++c)
      (*m_pByteGlyphs)[c] = LookupByteCode(m_pFont.get(), c);
  }
  return (*m_pByteGlyphs)[code];
}

// The reverse of GlyphFromCharCode, with 0 for no code. Where several codes share a glyph the
// lowest one is returned under kBuiltin, and under the other schemes the code of the glyph's
// lowest code point.
int CFX_FMFontImpl::CharCodeFromGlyph(int glyph) {
  if (glyph <= 0)
    return 0;
  if (m_Scheme == CodeScheme::kBuiltin) {
    for (int code = 0x20; code < 0x100; ++code) {
      if (GlyphFromByteCode(code) == static_cast<DWORD>(glyph))
        return code;
    }
    return 0;
  }
  DWORD unicode = UnicodeFromGlyph(static_cast<DWORD>(glyph));
  if (unicode == 0)
    return 0;
  if (m_Scheme == CodeScheme::kWinAnsi) {
    int code = WinAnsiFromUnicode(unicode);
    // Turns the -1 of WinAnsiFromUnicode into the 0 this method uses for no code.
    return code > 0 ? code : 0;
  }
  return static_cast<int>(unicode);
}

CFX_WideString CFX_FMFontImpl::UnicodeFromCharCode(int charCode) {
  switch (m_Scheme) {
    case CodeScheme::kWinAnsi:
      return WideFromCodePoint(UnicodeFromWinAnsi(charCode));
    case CodeScheme::kBuiltin: {
      // A built-in code has no Unicode value of its own, so it is read back from the glyph; a
      // glyph absent from the Unicode charmap gives an empty string.
      int glyph = GlyphFromCharCode(charCode);
      return glyph > 0 ? WideFromCodePoint(UnicodeFromGlyph(static_cast<DWORD>(glyph)))
                       : CFX_WideString();
    }
    case CodeScheme::kUnicode:
      return charCode > 0 ? WideFromCodePoint(static_cast<DWORD>(charCode))
                          : CFX_WideString();
  }
  return CFX_WideString();
}

int CFX_FMFontImpl::GetCharWidth(int charCode, int /*option*/) {
  int glyph = GlyphFromCharCode(charCode);
  // A code without a glyph has width 0 rather than the width of the missing glyph.
  return glyph > 0 ? m_pFont->GetGlyphWidth(static_cast<DWORD>(glyph)) : 0;
}

DWORD CFX_FMFontImpl::GetEmbeddingPermission() {
  return m_pFont->GetEmbeddingPermissions();
}

BOOL CFX_FMFontImpl::IsEmbedded() { return m_pFont->IsEmbedded(); }

BOOL CFX_FMFontImpl::IsVertical() { return m_pFont->IsVertical(); }
