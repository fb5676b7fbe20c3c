#pragma once

// A document font of the driver: one per distinct GDI font a document uses.
// The kind (a Unicode font split into per-charset subfonts, a symbol font,
// or an embedded CID font) is chosen when the font is first used; each kind
// turns characters into codes of its PDF fonts and writes its objects at
// the end of the document.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ddi/driver_interface.h"

struct FXC_Type3Glyphs;
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"

// Sets /FirstChar, /LastChar and /Widths of a simple font from the widths of
// its 256 codes: the codes from the first to the last one with a width (code
// 255 alone when none has one).
template <typename Width>
void SetSimpleFontWidths(CFXC_Dictionary* dict, const std::array<Width, 256>& widths) {
  int first = 255, last = 0;
  for (int code = 0; code < 256; ++code) {
    if (widths[code] != 0) {
      first = std::min(first, code);
      last = code;
    }
  }
  if (last < first) last = first;
  std::string array = "[";
  for (int code = first; code <= last; ++code) array += std::to_string(widths[code]) + " ";
  array += "]";
  SetNumber(dict, "/FirstChar", first);
  SetNumber(dict, "/LastChar", last);
  SetLiteral(dict, "/Widths", CFX_ByteString(array));
}

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Font embedding modes of the Fonts settings.
constexpr int FXC_FONT_EMBED_NONE = 0;
constexpr int FXC_FONT_EMBED_LISTED = 1;
constexpr int FXC_FONT_EMBED_ALL = 2;
constexpr int FXC_FONT_EMBED_NON_STANDARD = 3;

// The names a GDI font is known by in the document: the face name in the
// ANSI code page (a leading '@' removed, replaced by the print core's
// PostScript name when it has one) and the unique name.
struct FXC_FONT_KEY {
  CFX_ByteString faceName;
  CFX_WideString uniqueName;
};
FXC_FONT_KEY FXC_GetFontKey(FONTOBJ* pfo);

class CFXC_Font : public IFXC_DeferredObject {
 public:
  explicit CFXC_Font(CFXC_JobContext* job);
  ~CFXC_Font() override;
  CFXC_Font(const CFXC_Font&) = delete;
  CFXC_Font& operator=(const CFXC_Font&) = delete;

  // Creates the document font for a GDI font, of the kind the job's font
  // settings ask for (embedding tried first where they ask for it; a font
  // that cannot be embedded is warned about and referenced instead).
  static std::unique_ptr<CFXC_Font> Create(CFXC_JobContext* job, FONTOBJ* pfo);

  // Kind-specific set-up from the metrics.
  virtual BOOL Init(IFIMETRICS* metrics) = 0;
  // The code of a character (`code` with `byteCount` bytes, high byte
  // first), the object number of the PDF font that holds it and its width
  // in 1/1000 em. byteCount 0: the character cannot be written.
  virtual void EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount, int* objnum,
                          int* width, BOOL vertical) = 0;
  // The font's objects, at the end of the document.
  virtual void WriteFont() = 0;
  // Takes the glyph procedures of a font written as a Type 3 font; false
  // for other fonts.
  virtual bool TakeType3Glyphs(const FXC_Type3Glyphs& glyphs) { return false; }
  // The font descriptor as object `objnum`; /MissingWidth when not 0.
  virtual void WriteDescriptor(int objnum, int missingWidth);

  void WriteDeferred(CFXC_JobContext*) override { WriteFont(); }

  // Copies the glyph set, the metrics and the font file of a GDI font, then
  // runs Init.
  BOOL InitFromFontObject(FONTOBJ* pfo);

  // The glyph of a character through the copied glyph set; HGLYPH_INVALID
  // when the set has none.
  HGLYPH GlyphOfChar(FX_WCHAR unicode) const;
  // The character of a glyph handle; 0 when no run holds it.
  FX_WCHAR GlyphToUnicode(HGLYPH glyph) const;
  // The unscaled advance of a glyph of the font file in 1/1000 em; 0
  // without a file or for a glyph that cannot be loaded.
  int GetGlyphWidth(HGLYPH glyph);
  // The width a glyph takes from now on when it has none yet (the
  // document's width of it, thousandths of the em).
  void SetGlyphWidth(HGLYPH glyph, int width);
  // The width of a character's glyph.
  int GetCharWidth(FX_WCHAR unicode);
  // Font units to 1/1000 em, rounded.
  int Scale(int value) const;

  CFXC_JobContext* GetJob() const { return m_pJob; }
  const CFX_ByteString& GetFaceName() const { return m_FaceName; }
  const CFX_WideString& GetUniqueName() const { return m_UniqueName; }
  FT_FaceRec_* GetFace() const { return m_pFace; }
  const std::vector<uint8_t>& GetFontFile() const { return m_FontFile; }
  int GetFaceIndex() const { return m_nFaceIndex; }
  int GetAscent() const { return m_nAscent; }
  int GetDescent() const { return m_nDescent; }
  int GetFlags() const { return m_nFlags; }

  // Descriptor values (1/1000 em unless noted).
  int m_nFlags = 0;
  int m_nItalicAngle = 0;  // tenths of a degree, as the metrics give it
  int m_nAscent = 0;
  int m_nDescent = 0;
  int m_nCapHeight = 0;
  int m_nStemV = 0;
  int m_nBoxLeft = 0, m_nBoxTop = 0, m_nBoxRight = 0, m_nBoxBottom = 0;
  int m_nUnitsPerEm = 1000;
  uint16_t m_nFsType = 0;
  // Character sets of the metrics: its own and the list (ended by
  // DEFAULT_CHARSET, not kept).
  int m_nWinCharSet = 0;
  std::vector<int> m_CharSets;
  CFX_WideString m_FamilyName;

 protected:
  // The name written as /FontName (the embedded kind adds its tag).
  virtual CFX_ByteString GetDescriptorFontName() const { return m_FaceName; }
  // Extra descriptor entries of a kind (the embedded font file).
  virtual void AddDescriptorEntries(CFXC_Dictionary* descriptor) {}

  CFXC_JobContext* m_pJob;
  CFX_ByteString m_FaceName;
  CFX_WideString m_UniqueName;

 private:
  struct Run {
    FX_WCHAR low = 0;
    uint32_t count = 0;
    std::vector<HGLYPH> handles;  // empty: the handle is the character
  };
  void CopyGlyphSet(FD_GLYPHSET* set);
  void OpenFace(const CFX_ByteString& metricsFaceName);
  void CloseFace();

  std::vector<Run> m_Runs;
  std::vector<uint8_t> m_FontFile;
  int m_nFaceIndex = -1;  // the face used in the font file; -1: none
  FT_LibraryRec_* m_pLibrary = nullptr;
  FT_FaceRec_* m_pFace = nullptr;
  std::unordered_map<HGLYPH, int> m_Widths;
  // Widths the document gave (SetGlyphWidth), over the program's.
  std::unordered_map<HGLYPH, int> m_DocumentWidths;
  mutable std::unordered_map<HGLYPH, FX_WCHAR> m_Characters;
  mutable bool m_bCharactersBuilt = false;
};
