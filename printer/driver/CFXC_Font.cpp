/*
 * Copies what a document font needs out of a GDI font object, so that later lookups and the final
 * write work without it. Create picks the kind of font, and InitFromFontObject fills the glyph
 * runs, scaled metrics and font program before the kind's own Init runs. After that a character
 * goes through the runs to a glyph handle, and the handle to a width from the document or from the
 * FreeType face. The face reads its bytes straight from the copied font file, so the two must be
 * replaced together and in a fixed order.
 */
#include "printer/driver/CFXC_Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/ddi/driver_ui.h"
#include "platform/ddi/engine_services.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/core_access.h"
#include "printer/driver/CFXC_CIDEmbedFont.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/CFXC_SymbolFont.h"
#include "printer/driver/CFXC_UnicodeFont.h"
#include "printer/driver/driver_messages.h"
#include "printer/driver/pdf_encoders.h"

namespace {

// A NUL-terminated UTF-16 text of the metrics block at `offset`; empty when
// it does not lie inside the block.
CFX_WideString MetricsText(const IFIMETRICS* ifi, PTRDIFF offset) {
  // An offset inside the fixed header, zero and negative ones included, counts as no text. The
  // sign is checked before the cast to an unsigned type, where a negative offset would turn into a
  // huge one.
  if (!ifi || offset < static_cast<PTRDIFF>(sizeof(IFIMETRICS)) ||
      static_cast<size_t>(offset) >= ifi->cjThis)
    return CFX_WideString();
  const auto* base = reinterpret_cast<const uint8_t*>(ifi);
  std::u16string text;
  // Both bytes of a unit must lie inside the block, so a text without a terminator ends with the
  // block.
  for (size_t at = static_cast<size_t>(offset); at + 1 < ifi->cjThis; at += 2) {
    char16_t unit;
    // Copied bytewise because nothing guarantees that the offset is aligned for a 16-bit read.
    std::memcpy(&unit, base + at, 2);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return CFX_WideString(text);
}

// GDI marks the vertical variant of a face with a leading '@'. Both variants share one font
// program, so the mark must go before names are compared.
CFX_WideString WithoutAtSign(CFX_WideString name) {
  if (!name.IsEmpty() && name.GetAt(0) == u'@') name = name.Mid(1);
  return name;
}

// The full name (name ID 4) of a face in the ANSI code page, as each name
// record gives it: Unicode records (platform 0, and 3 with encoding 1)
// converted, Macintosh Roman (1, 0) and ISO (2) records as their bytes.
bool FullNameMatches(FT_Face face, const std::vector<CFX_ByteString>& wanted) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FULL_NAME) continue;
    CFX_ByteString text;
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE ||
        (name.platform_id == TT_PLATFORM_MICROSOFT && name.encoding_id == TT_MS_ID_UNICODE_CS)) {
      std::u16string units;
      // Name records store UTF-16 high byte first: the bytes 0x00 0x41 give 'A'. An odd last byte
      // is dropped.
      for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
        units.push_back(static_cast<char16_t>((name.string[j] << 8) | name.string[j + 1]));
      text = ToAnsi(CFX_WideString(units));
    } else if ((name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) ||
               name.platform_id == TT_PLATFORM_ISO) {
      // FreeType does not terminate record strings, so the length has to be passed along.
      text = CFX_ByteString(reinterpret_cast<const char*>(name.string), name.string_len);
    } else {
      continue;
    }
    for (const CFX_ByteString& w : wanted) {
      // An empty wanted name is passed over, or it would match a record with an empty text.
      if (!w.IsEmpty() && text == w) return true;
    }
  }
  return false;
}

// Language text 3207 with the face name, shown through the driver's message
// routine.
void WarnNotEmbedded(const CFX_ByteString& faceName) {
  std::string text(ToAnsi(FXC_LoadText(3207)).AsStringView());
  if (text.empty())
    text = "%s font can't be embedded. The results depend on the availability of fonts in the "
           "environment.";
  const size_t mark = text.find("%s");
  // Only the first mark is replaced, as plain text; a text without a mark is shown unchanged.
  if (mark != std::string::npos) text.replace(mark, 2, std::string(faceName.AsStringView()));
  ShowDriverMessageA(nullptr, text.c_str(), platform::ddi::MB_ICONWARNING);
}

}  // namespace

// Without a font object or its metrics both names of the key stay empty.
FXC_FONT_KEY FXC_GetFontKey(FONTOBJ* pfo) {
  FXC_FONT_KEY key;
  IFIMETRICS* ifi = pfo ? FONTOBJ_pifi(pfo) : nullptr;
  if (!ifi) return key;
  key.uniqueName = MetricsText(ifi, ifi->dpwszUniqueName);
  const CFX_WideString face = WithoutAtSign(MetricsText(ifi, ifi->dpwszFaceName));
  key.faceName = ToAnsi(face);
  if (IFXC_CoreModule* core = GetCoreModule()) {
    CFX_WideString postscript;
    core->FindPostScriptName(&postscript, face);
    if (!postscript.IsEmpty()) key.faceName = ToAnsi(postscript);
  }
  return key;
}

CFXC_Font::CFXC_Font(CFXC_JobContext* job) : m_pJob(job) {}

CFXC_Font::~CFXC_Font() { CloseFace(); }

std::unique_ptr<CFXC_Font> CFXC_Font::Create(CFXC_JobContext* job, FONTOBJ* pfo) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (!ifi) return nullptr;
  bool embed = false;
  // Listed fonts are matched by family name, not by face name. Modes without a case here leave the
  // font referenced only.
  switch (job->m_nFontEmbed) {
    case FXC_FONT_EMBED_LISTED: {
      const CFX_WideString family = MetricsText(ifi, ifi->dpwszFamilyName);
      for (const CFX_WideString& listed : job->m_SelectedFonts) {
        if (listed == family) embed = true;
      }
      break;
    }
    case FXC_FONT_EMBED_ALL:
    case FXC_FONT_EMBED_NON_STANDARD:
      embed = true;
      break;
    default:
      break;
  }
  // A Type 3 font is written with its glyph procedures, whatever the
  // embedding settings say of font programs.
  if (embed || job->m_pType3Glyphs) {
    // The embedding mode goes along because ChooseEmbedding can still turn the font down. A font
    // that fails either step is dropped at the end of this block, and the fallback below starts
    // from a fresh object.
    auto font = std::make_unique<CFXC_CIDEmbedFont>(job, job->m_nFontEmbed);
    if (font->InitFromFontObject(pfo) && font->ChooseEmbedding()) return font;
    if (job->m_bFontWarnMsg) WarnNotEmbedded(font->GetFaceName());
  }
  std::unique_ptr<CFXC_Font> font;
  if (ifi->jWinCharSet == SYMBOL_CHARSET)
    font = std::make_unique<CFXC_SymbolFont>(job);
  else
    font = std::make_unique<CFXC_UnicodeFont>(job);
  font->InitFromFontObject(pfo);
  return font;
}

// The order matters: the em size must be set before the first Scale call, m_FaceName before
// OpenFace compares against it, and Init comes last so that a kind finds all of the copied data in
// place.
BOOL CFXC_Font::InitFromFontObject(FONTOBJ* pfo) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (!ifi) return FALSE;
  CopyGlyphSet(FONTOBJ_pfdg(pfo));

  const FXC_FONT_KEY key = FXC_GetFontKey(pfo);
  m_FaceName = key.faceName;
  m_UniqueName = key.uniqueName;
  m_FamilyName = MetricsText(ifi, ifi->dpwszFamilyName);

  // Scale divides by this value, so an em size of zero or less is replaced by 1000, which leaves
  // values unscaled.
  m_nUnitsPerEm = ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 1000;
  m_nBoxLeft = Scale(ifi->rclFontBox.left);
  m_nBoxTop = Scale(ifi->rclFontBox.top);
  m_nBoxRight = Scale(ifi->rclFontBox.right);
  m_nBoxBottom = Scale(ifi->rclFontBox.bottom);
  m_nItalicAngle = ifi->lItalicAngle;
  m_nAscent = Scale(ifi->fwdTypoAscender);
  m_nDescent = Scale(ifi->fwdTypoDescender);
  m_nCapHeight = Scale(ifi->fwdCapHeight);
  // The metrics carry no stem width, so it is estimated from the weight: 400 gives 80 and 700
  // gives 140.
  m_nStemV = ifi->usWinWeight / 5;
  m_nFsType = ifi->fsType;
  m_nWinCharSet = ifi->jWinCharSet;
  m_CharSets.clear();
  if (ifi->dpCharSets >= static_cast<PTRDIFF>(sizeof(IFIMETRICS))) {
    const auto* sets = reinterpret_cast<const uint8_t*>(ifi) + ifi->dpCharSets;
    // At most 16 entries are read, and none beyond the end of the metrics block, even when
    // DEFAULT_CHARSET never comes.
    for (size_t i = 0; i < 16 && static_cast<size_t>(ifi->dpCharSets) + i < ifi->cjThis; ++i) {
      if (sets[i] == DEFAULT_CHARSET) break;
      m_CharSets.push_back(sets[i]);
    }
  }

  // These are the PDF descriptor flag bits: 4 symbolic, 32 nonsymbolic, 1 fixed pitch, 2 serif, 8
  // script, 64 italic. Each is added at most once, so the sum equals a bitwise OR: an italic roman
  // text font gets 32 + 2 + 64 = 98.
  m_nFlags = ifi->jWinCharSet == SYMBOL_CHARSET ? 4 : 32;
  const BYTE pitch = ifi->jWinPitchAndFamily & 0x0F, family = ifi->jWinPitchAndFamily & 0xF0;
  if (pitch == FIXED_PITCH || family == FF_MODERN) m_nFlags += 1;
  if (family == FF_ROMAN) m_nFlags += 2;
  if (family == FF_SCRIPT) m_nFlags += 8;
  if (ifi->fsSelection & FM_SEL_ITALIC) m_nFlags += 64;

  // The open face points into m_FontFile, so it must be closed before the buffer is cleared or
  // refilled.
  CloseFace();
  m_FontFile.clear();
  ULONG size = 0;
  if (const void* file = FONTOBJ_pvTrueTypeFontFile(pfo, &size); file && size > 0) {
    const auto* bytes = static_cast<const uint8_t*>(file);
    m_FontFile.assign(bytes, bytes + size);
    // The metrics' own name is passed as well, because m_FaceName may already hold the PostScript
    // name instead.
    OpenFace(ToAnsi(WithoutAtSign(MetricsText(ifi, ifi->dpwszFaceName))));
  }
  return Init(ifi);
}

void CFXC_Font::CopyGlyphSet(FD_GLYPHSET* set) {
  m_Runs.clear();
  m_Characters.clear();
  m_bCharactersBuilt = false;
  // A set too short to hold its header leaves the font without runs, so every character lookup
  // fails.
  if (!set || set->cjThis < offsetof(FD_GLYPHSET, awcrun)) return;
  // Runs and handle arrays are read only where the set's own size allows.
  const auto* base = reinterpret_cast<const uint8_t*>(set);
  const size_t size = set->cjThis;
  // The run count is cut to what fits behind the header.
  const size_t runs = std::min<size_t>(set->cRuns, (size - offsetof(FD_GLYPHSET, awcrun)) / sizeof(WCRUN));
  for (size_t r = 0; r < runs; ++r) {
    const WCRUN& w = set->awcrun[r];
    Run run;
    run.low = w.wcLow;
    run.count = w.cGlyphs;
    if (w.phg) {
      const auto* handles = reinterpret_cast<const uint8_t*>(w.phg);
      // The space left is divided by the handle size rather than the count multiplied, so a large
      // count cannot overflow. A run whose handles do not fit is left out whole, and its
      // characters count as missing.
      if (handles < base || handles > base + size ||
          static_cast<size_t>(base + size - handles) / sizeof(HGLYPH) < w.cGlyphs)
        continue;
      run.handles.assign(w.phg, w.phg + w.cGlyphs);
    }
    m_Runs.push_back(std::move(run));
  }
}

// The first run that covers the character decides. With low 0x41 and handles 36, 37, 38, the
// character 0x42 has index 1 and gives 37. Testing against low first keeps the difference from
// going negative.
HGLYPH CFXC_Font::GlyphOfChar(FX_WCHAR unicode) const {
  for (const Run& run : m_Runs) {
    if (unicode >= run.low && static_cast<uint32_t>(unicode - run.low) < run.count)
      return run.handles.empty() ? unicode : run.handles[unicode - run.low];
  }
  return HGLYPH_INVALID;
}

// The reverse map is built on the first call and kept until CopyGlyphSet resets it. emplace keeps
// the first entry, so when several characters share a glyph, the one from the earliest run is
// returned.
FX_WCHAR CFXC_Font::GlyphToUnicode(HGLYPH glyph) const {
  if (!m_bCharactersBuilt) {
    for (const Run& run : m_Runs) {
      for (uint32_t j = 0; j < run.count; ++j) {
        const HGLYPH h = run.handles.empty() ? run.low + j : run.handles[j];
        m_Characters.emplace(h, static_cast<FX_WCHAR>(run.low + j));
      }
    }
    m_bCharactersBuilt = true;
  }
  auto it = m_Characters.find(glyph);
  return it == m_Characters.end() ? 0 : it->second;
}

// Failure is not reported: m_pFace stays null and the index -1, which the width lookup treats as a
// font without a program. A library opened before a later step failed stays in m_pLibrary for
// CloseFace to release.
void CFXC_Font::OpenFace(const CFX_ByteString& metricsFaceName) {
  m_nFaceIndex = -1;
  if (FT_Init_FreeType(&m_pLibrary) != 0) {
    m_pLibrary = nullptr;
    return;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(m_pLibrary, m_FontFile.data(), static_cast<FT_Long>(m_FontFile.size()), 0,
                         &face) != 0)
    return;
  // In a collection the face is found by its full name.
  if (face->num_faces > 1) {
    // Face 0 was opened just to learn the count, which has to be saved before that face is
    // released.
    const FT_Long faces = face->num_faces;
    FT_Done_Face(face);
    face = nullptr;
    for (FT_Long i = 0; i < faces && !face; ++i) {
      FT_Face candidate = nullptr;
      if (FT_New_Memory_Face(m_pLibrary, m_FontFile.data(), static_cast<FT_Long>(m_FontFile.size()),
                             i, &candidate) != 0)
        continue;
      if (FullNameMatches(candidate, {metricsFaceName, m_FaceName})) {
        face = candidate;
        m_nFaceIndex = static_cast<int>(i);
      } else {
        FT_Done_Face(candidate);
      }
    }
    // Without a name match no face is used, since another face of the collection would give wrong
    // widths.
    if (!face) return;
  } else {
    m_nFaceIndex = 0;
  }
  m_pFace = face;
  // Widths are loaded with FT_LOAD_NO_SCALE, so this size does not affect them.
  FT_Set_Pixel_Sizes(m_pFace, 10, 10);
}

// The face goes before its library, because closing the library destroys the faces it still owns.
// The cached widths came from this face and go too; widths set by the document stay.
void CFXC_Font::CloseFace() {
  if (m_pFace) FT_Done_Face(m_pFace);
  if (m_pLibrary) FT_Done_FreeType(m_pLibrary);
  m_pFace = nullptr;
  m_pLibrary = nullptr;
  m_Widths.clear();
}

// Adding half an em before the division rounds positive values: 1366 units of 2048 give 667, where
// plain truncation would give 666. The product is 64-bit so that large values do not overflow.
int CFXC_Font::Scale(int value) const {
  const long long u = m_nUnitsPerEm;
  return static_cast<int>((static_cast<long long>(value) * 1000 + u / 2) / u);
}

int CFXC_Font::GetGlyphWidth(HGLYPH glyph) {
  if (glyph == HGLYPH_INVALID) return 0;
  // The document's widths hold also where the face cannot be read.
  if (auto given = m_DocumentWidths.find(glyph); given != m_DocumentWidths.end()) return given->second;
  if (!m_pFace) return 0;
  auto it = m_Widths.find(glyph);
  if (it != m_Widths.end()) return it->second;
  int width = 0;
  if (FT_Load_Glyph(m_pFace, glyph, FT_LOAD_NO_SCALE) == 0)
    width = Scale(static_cast<int>(m_pFace->glyph->metrics.horiAdvance));
  // A glyph that failed to load is cached with width 0, so it is not tried again.
  m_Widths.emplace(glyph, width);
  return width;
}

// The first width given for a glyph wins, as emplace leaves an existing entry alone. Handles with
// the top bit set are ignored.
void CFXC_Font::SetGlyphWidth(HGLYPH glyph, int width) {
  if (glyph != HGLYPH_INVALID && static_cast<int32_t>(glyph) >= 0) m_DocumentWidths.emplace(glyph, width);
}

// A character outside the glyph set becomes HGLYPH_INVALID and so has width 0.
int CFXC_Font::GetCharWidth(FX_WCHAR unicode) { return GetGlyphWidth(GlyphOfChar(unicode)); }

void CFXC_Font::WriteDescriptor(int objnum, int missingWidth) {
  CFXC_Dictionary descriptor;
  SetLiteral(&descriptor, "/Type", "/FontDescriptor");
  SetLiteral(&descriptor, "/FontName", "/" + EscapeName(GetDescriptorFontName()));
  // A PDF rectangle lists left, bottom, right, top, which is not the order of the metrics' fields.
  SetLiteral(&descriptor, "/FontBBox",
             "[" + FormatInteger(m_nBoxLeft) + " " + FormatInteger(m_nBoxBottom) + " " +
                 FormatInteger(m_nBoxRight) + " " + FormatInteger(m_nBoxTop) + "]");
  SetNumber(&descriptor, "/Flags", m_nFlags);
  // The metrics give the angle in tenths of a degree; PDF wants degrees.
  SetNumber(&descriptor, "/ItalicAngle", m_nItalicAngle / 10.0);
  SetNumber(&descriptor, "/Ascent", m_nAscent);
  SetNumber(&descriptor, "/Descent", m_nDescent);
  SetNumber(&descriptor, "/CapHeight", m_nCapHeight);
  SetNumber(&descriptor, "/StemV", m_nStemV);
  if (missingWidth != 0) SetNumber(&descriptor, "/MissingWidth", missingWidth);
  // The kind adds its entries last but before the write, since WriteObject puts out the dictionary
  // as it stands.
  AddDescriptorEntries(&descriptor);
  m_pJob->WriteObject(objnum, &descriptor);
}
