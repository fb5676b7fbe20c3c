/*
 * Shapes text with HarfBuzz, using the font bytes of a CFX_Font. SetFont must succeed first: it
 * builds the HarfBuzz font and remembers both the CFX_Font and its data pointer. ShapeText then
 * turns a string into glyph ids in logical order, with a glyph count per UTF-16 unit, and drops
 * the cached font if the data pointer has changed. The object is made by Create and ended by
 * Release, which deletes it.
 */
#include "engine/graphics/CFXFM_FontEditImpl.h"

#include <hb-ot.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/graphics/CFX_Font.h"

IFXFM_FontEdit* IFXFM_FontEdit::Create() { return new CFXFM_FontEditImpl(); }

CFXFM_FontEditImpl::CFXFM_FontEditImpl() = default;

CFXFM_FontEditImpl::~CFXFM_FontEditImpl() { ClearFont(); }

void CFXFM_FontEditImpl::Release() { delete this; }

void CFXFM_FontEditImpl::ClearFont() {
  if (m_pHbFont)
    hb_font_destroy(m_pHbFont);
  m_pHbFont = nullptr;
  m_pFont = nullptr;
  m_pFontData = nullptr;
}

BOOL CFXFM_FontEditImpl::SetFont(CFX_Font* pFont) {
  if (pFont == m_pFont && pFont && pFont->GetFontData() == m_pFontData && m_pHbFont)
    return TRUE;
  ClearFont();
  if (!pFont || !pFont->GetFontData() || !pFont->GetFace())
    return FALSE;
  // FreeType keeps the face's position within a collection in the low 16 bits and a named instance
  // above them; only the position is wanted here.
  const int faceIndex = static_cast<int>(pFont->GetFace()->face_index & 0xFFFF);
  // The bytes live as long as the font; HarfBuzz reads them in place.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(pFont->GetFontData()),
                                   pFont->GetFontDataSize(), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
  // The face holds its own reference to the blob, so the local one can go. The same holds for the
  // face once the font is created.
  hb_blob_destroy(blob);
  // HarfBuzz returns an empty face, not null, for data it cannot read, so a glyph count of zero is
  // the sign of failure.
  if (!face || hb_face_get_glyph_count(face) == 0) {
    hb_face_destroy(face);
    return FALSE;
  }
  m_pHbFont = hb_font_create(face);
  hb_face_destroy(face);
  hb_ot_font_set_funcs(m_pHbFont);
  m_pFont = pFont;
  m_pFontData = pFont->GetFontData();
  return TRUE;
}

int CFXFM_FontEditImpl::ShapeText(const CFX_WideString& text, int /*option*/,
                                  FXFM_ShapedGlyphs* pResult) {
  if (!pResult)
    return 0;
  pResult->glyphs.clear();
  // The counts are sized and zeroed before the early returns, so callers get one entry per UTF-16
  // unit even when nothing is shaped.
  pResult->glyphCounts.assign(static_cast<size_t>(std::max(text.GetLength(), 0)), 0);
  if (!m_pHbFont || text.IsEmpty())
    return 0;
  // A font object replaced at the same address must not be read through the
  // old bytes.
  if (!m_pFont || m_pFont->GetFontData() != m_pFontData) {
    ClearFont();
    return 0;
  }

  hb_buffer_t* buffer = hb_buffer_create();
  // Clusters per character, so that every character gets its own glyph count
  // and combining marks are not merged into their base.
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  const int length = text.GetLength();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.c_str()), length, 0, length);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(m_pHbFont, buffer, nullptr, 0);

  unsigned int count = 0;
  hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  if (!infos || count == 0) {
    hb_buffer_destroy(buffer);
    return 0;
  }
  std::vector<hb_glyph_info_t> glyphs(infos, infos + count);
  // Right-to-left output comes in visual order; callers want logical order.
  if (HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer)))
    std::reverse(glyphs.begin(), glyphs.end());
  hb_buffer_destroy(buffer);
  // The sort is stable so that several glyphs of one cluster keep their order relative to each
  // other.
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const hb_glyph_info_t& a, const hb_glyph_info_t& b) {
                     return a.cluster < b.cluster;
                   });
  pResult->glyphs.reserve(glyphs.size());
  for (const hb_glyph_info_t& info : glyphs) {
    if (info.cluster >= static_cast<unsigned>(length))
      continue;
    pResult->glyphs.push_back(info.codepoint);
    // Units that start no cluster keep 0. If a font joins "fi" into one ligature glyph, the counts
    // are 1 and 0.
    ++pResult->glyphCounts[info.cluster];
  }
  return static_cast<int>(pResult->glyphs.size());
}
