/*
 * Splits a font's text over subfonts that are made when a character first needs them. EncodeChar
 * picks the charset, SubFontOf finds or makes its subfont, and WriteFont writes them all under one
 * descriptor. The last charset that matched is tried first next time, so results depend on the
 * order of the characters.
 */
#include "printer/driver/CFXC_UnicodeFont.h"

#include "printer/driver/font_charsets.h"

BOOL CFXC_UnicodeFont::Init(IFIMETRICS* metrics) {
  m_nOwnCharset = metrics->jWinCharSet;
  m_nCurrentCharset = m_nOwnCharset;
  return TRUE;
}

CFXC_SubFont* CFXC_UnicodeFont::SubFontOf(int charset) {
  for (const auto& sub : m_SubFonts) {
    if (sub->GetCharset() == charset) return sub.get();
  }
  if (FXC_IsCJKCharset(charset))
    m_SubFonts.push_back(std::make_unique<CFXC_CIDSubFont>(this, charset));
  else
    m_SubFonts.push_back(std::make_unique<CFXC_PredefinedSubFont>(this, charset));
  // The heap object stays put when the vector grows, so the pointer holds as long as m_SubFonts
  // keeps its entry.
  return m_SubFonts.back().get();
}

void CFXC_UnicodeFont::EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount,
                                  int* objnum, int* width, BOOL vertical) {
  *byteCount = 0;
  *objnum = 0;
  *width = 0;
  bool found = false;
  // After the first match further calls do nothing, so the order of the calls below is the order
  // of preference.
  auto tryCharset = [&](int charset) {
    if (found || !EncodeForCharset(unicode, charset, code, byteCount)) return;
    m_nCurrentCharset = charset;
    found = true;
  };
  tryCharset(m_nCurrentCharset);
  if (m_nOwnCharset != m_nCurrentCharset) tryCharset(m_nOwnCharset);
  for (int charset : m_CharSets) tryCharset(charset);
  if (!found && !FXC_GlyphNameOf(unicode).IsEmpty()) {
    // A named character goes to the first custom subfont with room.
    *byteCount = 1;
    CFXC_SubFont* target = nullptr;
    for (const auto& sub : m_SubFonts) {
      if (sub->GetCharset() != FXC_CUSTOM_CHARSET) continue;
      // Code 0 means this subfont has no room.
      if ((*code = sub->AddChar(unicode)) != 0) {
        target = sub.get();
        break;
      }
    }
    if (!target) {
      m_SubFonts.push_back(std::make_unique<CFXC_CustomSubFont>(this));
      target = m_SubFonts.back().get();
      *code = target->AddChar(unicode);
    }
    *objnum = target->GetObjectNumber(vertical);
    *width = target->GetWidth(unicode, *code);
    return;
  }
  // An unmatched character gets here only if it has no glyph name.
  for (int charset : FXC_GetFallbackCharsets()) tryCharset(charset);
  if (!found) {
    *byteCount = 0;
    return;
  }
  CFXC_SubFont* sub = SubFontOf(m_nCurrentCharset);
  *objnum = sub->GetObjectNumber(vertical);
  *width = sub->GetWidth(unicode, *code);
}

void CFXC_UnicodeFont::WriteFont() {
  if (m_SubFonts.empty()) return;
  const int missingWidth = (m_nFlags & 1) ? m_SubFonts.front()->GetFirstWidth() : 0;
  const int descriptor = m_pJob->NextObjectNumber();
  WriteDescriptor(descriptor, missingWidth);
  for (const auto& sub : m_SubFonts) sub->WriteFont(descriptor);
}
