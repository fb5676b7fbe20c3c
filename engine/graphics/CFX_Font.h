#pragma once

// A font program loaded through FreeType. The font keeps its own copy of the
// font bytes for as long as it lives (also when loaded from a file), so the
// program can be embedded later.
//
// Metrics and glyph outlines are unhinted and given in thousandths of the em
// (1000 = one em), y upwards, whatever the units per em of the program.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_SubstFont.h"

// Font descriptor style flags (PDF bits).
#define FXFONT_FIXED_PITCH 0x01
#define FXFONT_SERIF 0x02
#define FXFONT_SYMBOLIC 0x04
#define FXFONT_SCRIPT 0x08
#define FXFONT_NONSYMBOLIC 0x20
#define FXFONT_ITALIC 0x40
#define FXFONT_BOLD 0x40000

// OS/2 fsType embedding bits.
#define FXFONT_FSTYPE_RESTRICTED 0x0002
#define FXFONT_FSTYPE_PREVIEW_PRINT 0x0004
#define FXFONT_FSTYPE_EDITABLE 0x0008
#define FXFONT_FSTYPE_NO_SUBSETTING 0x0100
#define FXFONT_FSTYPE_BITMAP_ONLY 0x0200

struct FT_FaceRec_;
using FXFT_Face = FT_FaceRec_*;

class CFX_Font {
 public:
  CFX_Font();
  ~CFX_Font();
  CFX_Font(const CFX_Font&) = delete;
  CFX_Font& operator=(const CFX_Font&) = delete;

  // Loads face face_index of a font file. FALSE when the file cannot be read
  // or is not a font; an earlier face is released first either way.
  BOOL LoadFile(const CFX_ByteString& path, int face_index = 0);
  // Loads from memory; the bytes are copied.
  BOOL LoadMemory(const uint8_t* pData, DWORD size, int face_index = 0);
  // Loads from memory, taking the bytes.
  BOOL LoadMemory(std::vector<uint8_t> data, int face_index = 0);
  // A font program embedded in a document (marks the font as embedded).
  BOOL LoadEmbedded(const uint8_t* pData, DWORD size);
  // Loads from bytes kept elsewhere, not copied: `owner` keeps them alive
  // as long as the font needs them (a font program the document's reader
  // holds already).
  BOOL LoadShared(std::shared_ptr<const void> owner, const uint8_t* pData, DWORD size, BOOL bEmbedded);
  BOOL IsLoaded() const { return m_Face != nullptr; }
  // Releases the face and the bytes.
  void Unload();

  // FreeType face, for code in the engine that needs it; null when not loaded.
  FXFT_Face GetFace() const { return m_Face; }
  const uint8_t* GetFontData() const { return m_pData; }
  DWORD GetFontDataSize() const { return static_cast<DWORD>(m_nDataSize); }

  // Thousandths of the em; descent is negative.
  int GetAscent() const;
  int GetDescent() const;
  BOOL GetBBox(FX_RECT& bbox) const;  // left, top = yMax, right, bottom = yMin
  int GetUnitsPerEm() const;
  int GetGlyphCount() const;

  BOOL IsBold() const;
  BOOL IsItalic() const;
  BOOL IsFixedWidth() const;
  BOOL IsTTFont() const;
  BOOL IsEmbedded() const { return m_bEmbedded; }
  void SetEmbedded(BOOL bEmbedded) { m_bEmbedded = bEmbedded; }
  BOOL IsVertical() const { return m_bVertical; }
  void SetVertical(BOOL bVertical) { m_bVertical = bVertical; }

  CFX_ByteString GetFamilyName() const;
  // Family plus style ("Liberation Sans Bold"); the family when regular.
  CFX_ByteString GetFaceName() const;
  CFX_ByteString GetPsName() const;

  // Glyph index of a Unicode code point through the Unicode charmap, 0 when
  // none.
  DWORD GetGlyphIndexFromUnicode(DWORD unicode) const;
  // Glyph index of a one-byte char code through the face's first charmap
  // (symbol charmaps at 0xF000 + code as well), 0 when none.
  DWORD GetGlyphIndexFromCharCode(DWORD charcode) const;
  // Unicode of every glyph through the face's Unicode charmap ((3,10), else
  // (3,1), else a platform-0 one), indexed by glyph; 0 for glyphs it does not
  // reach. A glyph reached from several code points gets the lowest one
  // outside the private use area. Empty when the face has no Unicode charmap.
  std::vector<DWORD> GetGlyphUnicodes() const;
  // PostScript name of a glyph; empty when the face carries no names.
  CFX_ByteString GetGlyphName(DWORD glyph_index) const;
  // Advance width of a glyph, thousandths of the em; 0 for a bad glyph.
  int GetGlyphWidth(DWORD glyph_index) const;
  BOOL GetGlyphBBox(DWORD glyph_index, FX_RECT& bbox) const;
  // Outline of a glyph in thousandths of the em (y up), empty path for a
  // blank glyph, null for a bad glyph index.
  std::unique_ptr<CFX_PathData> LoadGlyphPath(DWORD glyph_index) const;

  // OS/2 fsType, 0 (installable) when the program has no OS/2 table.
  WORD GetEmbeddingPermissions() const;
  // Restricted licence bit clear and not bitmap-only.
  BOOL IsEmbeddable() const;

  CFX_SubstFont* GetSubstFont() const { return m_pSubstFont.get(); }
  void SetSubstFont(std::unique_ptr<CFX_SubstFont> pSubst) { m_pSubstFont = std::move(pSubst); }

 private:
  BOOL LoadFromOwnData(int face_index);
  int EmUnits(long font_units) const;

  FXFT_Face m_Face = nullptr;
  // The font program: in m_FontData, or kept by m_pDataOwner.
  std::vector<uint8_t> m_FontData;
  std::shared_ptr<const void> m_pDataOwner;
  const uint8_t* m_pData = nullptr;
  size_t m_nDataSize = 0;
  std::unique_ptr<CFX_SubstFont> m_pSubstFont;
  BOOL m_bEmbedded = FALSE;
  BOOL m_bVertical = FALSE;
  // A face is not safe for use from two threads at once.
  mutable std::mutex m_FaceLock;
  mutable std::map<DWORD, std::unique_ptr<CFX_PathData>> m_GlyphPathCache;
};
