/*
 * Opens a font program from a file, copied bytes or shared bytes as a FreeType face, and answers
 * questions about its metrics, charmaps and outlines. Each load path first unloads the old face,
 * then sets the byte source, and LoadFromOwnData opens the face over those bytes, which must stay
 * in place until the face is closed. Glyph queries load font units and scale them to thousandths
 * of the em. They hold the font's own lock, because even a const lookup changes the face's active
 * charmap or its glyph slot.
 */
#include "engine/graphics/CFX_Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace {

// Font files larger than this are not loaded.
constexpr std::streamoff kMaxFontFileSize = 256 * 1024 * 1024;

// One FreeType library for the process. Creating and releasing faces goes
// through this lock; each face is then used under its font's own lock.
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

// The static is initialised once, so a failed start is remembered as null and is not tried again.
// Callers hold LibraryLock() while they use the handle.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
    return lib;
  }();
  return library;
}

// Carries the state of one outline walk. The last point stays in font units, unscaled, because the
// conic conversion computes with raw FreeType coordinates and Add scales only what goes into the
// path.
struct OutlineSink {
  CFX_PathData* path;
  double scale;
  double last_x = 0;
  double last_y = 0;

  void Add(double x, double y, int flag) {
    path->AppendPoint(static_cast<float>(x * scale), static_cast<float>(y * scale), flag);
    last_x = x;
    last_y = y;
  }
};

// FreeType reports no end of contour, so the start of the next one closes the one before;
// LoadGlyphPath closes the last. Returning 0 tells FreeType to go on.
int OutlineMoveTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->ClosePath();
  sink->Add(to->x, to->y, FXPT_MOVETO);
  return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->Add(to->x, to->y, FXPT_LINETO);
  return 0;
}

// From (0,0) with control (300,600) to (600,0), the cubic controls are (200,400) and (400,400).
// The curve is exactly the same, and three Bezier points are appended for it.
int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // Quadratic to cubic: control points two thirds of the way to the control.
  double x0 = sink->last_x;
  double y0 = sink->last_y;
  double c1x = x0 + 2.0 / 3.0 * (control->x - x0);
  double c1y = y0 + 2.0 / 3.0 * (control->y - y0);
  double c2x = to->x + 2.0 / 3.0 * (control->x - to->x);
  double c2y = to->y + 2.0 / 3.0 * (control->y - to->y);
  sink->Add(c1x, c1y, FXPT_BEZIERTO);
  sink->Add(c2x, c2y, FXPT_BEZIERTO);
  sink->Add(to->x, to->y, FXPT_BEZIERTO);
  return 0;
}

int OutlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->Add(c1->x, c1->y, FXPT_BEZIERTO);
  sink->Add(c2->x, c2->y, FXPT_BEZIERTO);
  sink->Add(to->x, to->y, FXPT_BEZIERTO);
  return 0;
}

// On success the glyph sits in the face's single slot, in font units, and the next load replaces
// it. Callers must therefore keep the face lock until they have read the slot.
bool LoadUnscaled(FT_Face face, DWORD glyph_index) {
  if (!face || glyph_index >= static_cast<DWORD>(face->num_glyphs)) return false;
  return FT_Load_Glyph(face, glyph_index,
                       FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
}

}  // namespace

CFX_Font::CFX_Font() = default;

CFX_Font::~CFX_Font() {
  Unload();
}

// The face goes before the bytes, since FreeType reads them in place and does not copy them.
// Cached outlines go too, as their glyph indices belong to the old face. The locks are taken in
// the order face, then library; the substitution data and the vertical flag stay as they were.
void CFX_Font::Unload() {
  std::lock_guard<std::mutex> face_guard(m_FaceLock);
  if (m_Face) {
    std::lock_guard<std::mutex> guard(LibraryLock());
    FT_Done_Face(m_Face);
    m_Face = nullptr;
  }
  m_FontData.clear();
  m_FontData.shrink_to_fit();
  m_pDataOwner.reset();
  m_pData = nullptr;
  m_nDataSize = 0;
  m_GlyphPathCache.clear();
  m_bEmbedded = FALSE;
}

// Without a data owner the bytes are those in m_FontData; with one, LoadShared has already set
// pointer and size. A negative index is refused because FreeType takes it as a query about the
// file, not as a face to open.
BOOL CFX_Font::LoadFromOwnData(int face_index) {
  if (!m_pDataOwner) {
    m_pData = m_FontData.empty() ? nullptr : m_FontData.data();
    m_nDataSize = m_FontData.size();
  }
  if (!m_pData || m_nDataSize == 0 || face_index < 0) return FALSE;
  std::lock_guard<std::mutex> guard(LibraryLock());
  FT_Library lib = Library();
  if (!lib) return FALSE;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, m_pData, static_cast<FT_Long>(m_nDataSize), face_index, &face) != 0) {
    return FALSE;
  }
  m_Face = face;
  return TRUE;
}

BOOL CFX_Font::LoadFile(const CFX_ByteString& path, int face_index) {
  Unload();
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return FALSE;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // A failed seek or tell gives -1, so this also catches streams whose size cannot be found.
  if (size <= 0 || size > kMaxFontFileSize) return FALSE;
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) return FALSE;
  m_FontData = std::move(data);
  if (!LoadFromOwnData(face_index)) {
    Unload();
    return FALSE;
  }
  return TRUE;
}

// The copy is built before the other overload unloads, so pData may even point into this font's
// present bytes. Bad input still releases the earlier face.
BOOL CFX_Font::LoadMemory(const uint8_t* pData, DWORD size, int face_index) {
  if (!pData || size == 0) {
    Unload();
    return FALSE;
  }
  return LoadMemory(std::vector<uint8_t>(pData, pData + size), face_index);
}

BOOL CFX_Font::LoadMemory(std::vector<uint8_t> data, int face_index) {
  Unload();
  m_FontData = std::move(data);
  if (!LoadFromOwnData(face_index)) {
    Unload();
    return FALSE;
  }
  return TRUE;
}

// Nothing is copied: the owner is stored before the face is opened and is dropped by Unload only
// after the face is closed.
BOOL CFX_Font::LoadShared(std::shared_ptr<const void> owner, const uint8_t* pData, DWORD size, BOOL bEmbedded) {
  Unload();
  if (!owner || !pData || size == 0) return FALSE;
  m_pDataOwner = std::move(owner);
  m_pData = pData;
  m_nDataSize = size;
  if (!LoadFromOwnData(0)) {
    Unload();
    return FALSE;
  }
  // Set last, because Unload at the start of the load clears the flag.
  m_bEmbedded = bEmbedded;
  return TRUE;
}

BOOL CFX_Font::LoadEmbedded(const uint8_t* pData, DWORD size) {
  if (!LoadMemory(pData, size, 0)) return FALSE;
  m_bEmbedded = TRUE;
  return TRUE;
}

// With 2048 units per em, 1024 gives 500 and -512 gives -250. Faces without an em size, such as
// pure bitmap fonts, return the value unscaled.
int CFX_Font::EmUnits(long font_units) const {
  int upem = m_Face ? m_Face->units_per_EM : 0;
  if (upem <= 0) return static_cast<int>(font_units);
  return static_cast<int>(std::lround(static_cast<double>(font_units) * 1000.0 / upem));
}

int CFX_Font::GetAscent() const {
  return m_Face ? EmUnits(m_Face->ascender) : 0;
}

int CFX_Font::GetDescent() const {
  return m_Face ? EmUnits(m_Face->descender) : 0;
}

// Since y runs upwards, top is the larger number: yMax 900 and yMin -200 give a Height() of -1100,
// and IsEmpty() is true until the rectangle is normalized.
BOOL CFX_Font::GetBBox(FX_RECT& bbox) const {
  if (!m_Face) return FALSE;
  bbox = FX_RECT(EmUnits(m_Face->bbox.xMin), EmUnits(m_Face->bbox.yMax),
                 EmUnits(m_Face->bbox.xMax), EmUnits(m_Face->bbox.yMin));
  return TRUE;
}

int CFX_Font::GetUnitsPerEm() const {
  return m_Face ? m_Face->units_per_EM : 0;
}

int CFX_Font::GetGlyphCount() const {
  return m_Face ? static_cast<int>(m_Face->num_glyphs) : 0;
}

BOOL CFX_Font::IsBold() const {
  return m_Face && (m_Face->style_flags & FT_STYLE_FLAG_BOLD);
}

BOOL CFX_Font::IsItalic() const {
  return m_Face && (m_Face->style_flags & FT_STYLE_FLAG_ITALIC);
}

BOOL CFX_Font::IsFixedWidth() const {
  return m_Face && FT_IS_FIXED_WIDTH(m_Face);
}

BOOL CFX_Font::IsTTFont() const {
  if (!m_Face) return FALSE;
  const char* format = FT_Get_Font_Format(m_Face);
  return format && std::strcmp(format, "TrueType") == 0;
}

CFX_ByteString CFX_Font::GetFamilyName() const {
  if (!m_Face || !m_Face->family_name) return CFX_ByteString();
  return CFX_ByteString(m_Face->family_name);
}

CFX_ByteString CFX_Font::GetFaceName() const {
  if (!m_Face || !m_Face->family_name) return CFX_ByteString();
  std::string name = m_Face->family_name;
  if (m_Face->style_name && std::strcmp(m_Face->style_name, "Regular") != 0 &&
      *m_Face->style_name) {
    name += ' ';
    name += m_Face->style_name;
  }
  return CFX_ByteString(name);
}

CFX_ByteString CFX_Font::GetPsName() const {
  if (!m_Face) return CFX_ByteString();
  const char* name = FT_Get_Postscript_Name(m_Face);
  return name ? CFX_ByteString(name) : CFX_ByteString();
}

// The charmap is selected anew on each call, since other lookups on the same face leave a
// different one active.
DWORD CFX_Font::GetGlyphIndexFromUnicode(DWORD unicode) const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  if (!m_Face) return 0;
  if (FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE) != 0) return 0;
  return FT_Get_Char_Index(m_Face, unicode);
}

// Glyph 0 means not found, so each stage falls through to the next. In a symbol charmap 0x41 is
// tried as it is and then as 0xF041. The last stage returns its result even when it is 0.
DWORD CFX_Font::GetGlyphIndexFromCharCode(DWORD charcode) const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  if (!m_Face || m_Face->num_charmaps <= 0) return 0;
  // Symbol charmaps first (codes at 0xF000 + code), then Mac Roman, then
  // Unicode (a one-byte code read as Latin-1), then whatever is first.
  for (int i = 0; i < m_Face->num_charmaps; ++i) {
    FT_CharMap cmap = m_Face->charmaps[i];
    if (cmap->platform_id == 3 && cmap->encoding_id == 0) {
      FT_Set_Charmap(m_Face, cmap);
      DWORD glyph = FT_Get_Char_Index(m_Face, charcode);
      if (!glyph && charcode < 0x100) glyph = FT_Get_Char_Index(m_Face, 0xF000 + charcode);
      if (glyph) return glyph;
    }
  }
  for (int i = 0; i < m_Face->num_charmaps; ++i) {
    FT_CharMap cmap = m_Face->charmaps[i];
    if (cmap->platform_id == 1 && cmap->encoding_id == 0) {
      FT_Set_Charmap(m_Face, cmap);
      if (DWORD glyph = FT_Get_Char_Index(m_Face, charcode)) return glyph;
    }
  }
  if (FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE) == 0) {
    if (DWORD glyph = FT_Get_Char_Index(m_Face, charcode)) return glyph;
  }
  FT_Set_Charmap(m_Face, m_Face->charmaps[0]);
  return FT_Get_Char_Index(m_Face, charcode);
}

int CFX_Font::GetGlyphWidth(DWORD glyph_index) const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  if (!LoadUnscaled(m_Face, glyph_index)) return 0;
  return EmUnits(m_Face->glyph->metrics.horiAdvance);
}

// The bearing is the top edge above the baseline, and the height is measured down from it: at 1000
// units per em, bearing 700 and height 710 give top 700 and bottom -10.
BOOL CFX_Font::GetGlyphBBox(DWORD glyph_index, FX_RECT& bbox) const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  if (!LoadUnscaled(m_Face, glyph_index)) return FALSE;
  const FT_Glyph_Metrics& m = m_Face->glyph->metrics;
  bbox = FX_RECT(EmUnits(m.horiBearingX), EmUnits(m.horiBearingY),
                 EmUnits(m.horiBearingX + m.width), EmUnits(m.horiBearingY - m.height));
  return TRUE;
}

// The cache keeps its own copy and callers get another, so they can change their path freely. A
// glyph that is not an outline gives an empty path, which is cached as well; failures are not
// cached and are tried again.
std::unique_ptr<CFX_PathData> CFX_Font::LoadGlyphPath(DWORD glyph_index) const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  auto it = m_GlyphPathCache.find(glyph_index);
  if (it != m_GlyphPathCache.end()) return std::make_unique<CFX_PathData>(*it->second);
  if (!LoadUnscaled(m_Face, glyph_index)) return nullptr;
  auto pPath = std::make_unique<CFX_PathData>();
  if (m_Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    int upem = m_Face->units_per_EM > 0 ? m_Face->units_per_EM : 1000;
    OutlineSink sink{pPath.get(), 1000.0 / upem};
    FT_Outline_Funcs funcs = {};
    funcs.move_to = OutlineMoveTo;
    funcs.line_to = OutlineLineTo;
    funcs.conic_to = OutlineConicTo;
    funcs.cubic_to = OutlineCubicTo;
    if (FT_Outline_Decompose(&m_Face->glyph->outline, &funcs, &sink) != 0) return nullptr;
    pPath->ClosePath();
  }
  m_GlyphPathCache[glyph_index] = std::make_unique<CFX_PathData>(*pPath);
  return pPath;
}

// The strict comparison keeps the first charmap of equal rank. A glyph reached from U+0041 and
// U+0391 keeps U+0041, while one reached from U+E010 and U+1D400 gets U+1D400, because a public
// code replaces a private one.
std::vector<DWORD> CFX_Font::GetGlyphUnicodes() const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  std::vector<DWORD> unicodes;
  if (!m_Face || m_Face->num_glyphs <= 0) return unicodes;
  FT_CharMap chosen = nullptr;
  int rank = 0;
  for (int i = 0; i < m_Face->num_charmaps; ++i) {
    FT_CharMap cmap = m_Face->charmaps[i];
    int r = cmap->platform_id == 3 && cmap->encoding_id == 10  ? 3
            : cmap->platform_id == 3 && cmap->encoding_id == 1 ? 2
            : cmap->platform_id == 0                           ? 1
                                                               : 0;
    if (r > rank) {
      rank = r;
      chosen = cmap;
    }
  }
  if (!chosen || FT_Set_Charmap(m_Face, chosen) != 0) return unicodes;
  unicodes.assign(static_cast<size_t>(m_Face->num_glyphs), 0);
  auto isPrivate = [](FT_ULong u) {
    return (u >= 0xE000 && u <= 0xF8FF) || u >= 0xF0000;
  };
  FT_UInt glyph = 0;
  // Codes come in increasing order: the first one kept is the lowest.
  for (FT_ULong code = FT_Get_First_Char(m_Face, &glyph); glyph != 0;
       code = FT_Get_Next_Char(m_Face, code, &glyph)) {
    // Skips only this entry; the loop still moves to the next code and ends when FreeType reports
    // glyph 0.
    if (glyph >= unicodes.size() || code > 0x10FFFF) continue;
    DWORD& u = unicodes[glyph];
    if (u == 0 || (isPrivate(u) && !isPrivate(code))) u = static_cast<DWORD>(code);
  }
  return unicodes;
}

// The buffer holds 127 characters and the terminator; FreeType cuts longer names to fit.
CFX_ByteString CFX_Font::GetGlyphName(DWORD glyph_index) const {
  std::lock_guard<std::mutex> guard(m_FaceLock);
  if (!m_Face || !FT_HAS_GLYPH_NAMES(m_Face) || glyph_index >= static_cast<DWORD>(m_Face->num_glyphs))
    return CFX_ByteString();
  char name[128] = {};
  if (FT_Get_Glyph_Name(m_Face, glyph_index, name, sizeof name) != 0) return CFX_ByteString();
  return CFX_ByteString(name);
}

WORD CFX_Font::GetEmbeddingPermissions() const {
  if (!m_Face) return 0;
  return FT_Get_FSType_Flags(m_Face);
}

// 0x0004 passes, 0x0202 does not. A font that is not loaded has flags 0 and so passes, which means
// the answer says nothing about whether a face is present.
BOOL CFX_Font::IsEmbeddable() const {
  WORD fs = GetEmbeddingPermissions();
  return !(fs & FXFONT_FSTYPE_RESTRICTED) && !(fs & FXFONT_FSTYPE_BITMAP_ONLY);
}
