#pragma once

// A font of a PDF document: what a font dictionary says about char codes,
// their Unicode text, widths and glyphs, and the device font the engine draws
// it with (the embedded program, or a substitute face when none is embedded).
//
// Char codes are the codes found in content strings: one byte for simple
// fonts (Type 1, TrueType, Type 3), one to four bytes for Type 0 fonts as the
// encoding CMap says. Widths are in thousandths of the em (text space units
// times 1000 for Type 3 fonts).
//
// Document fonts are cached: LoadFont gives one font per font dictionary of a
// document, owned by the document's font cache.

#include <functional>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_Font;
class CFX_SubstFont;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Stream;

// Font kinds (GetFontType).
#define PDFFONT_TYPE1 1
#define PDFFONT_TRUETYPE 2
#define PDFFONT_TYPE3 3
#define PDFFONT_CIDFONT 4

// Font descriptor flags (GetFlags), PDF bits.
#define PDFFONT_FIXEDPITCH 0x01
#define PDFFONT_SERIF 0x02
#define PDFFONT_SYMBOLIC 0x04
#define PDFFONT_SCRIPT 0x08
#define PDFFONT_NONSYMBOLIC 0x20
#define PDFFONT_ITALIC 0x40
#define PDFFONT_ALLCAP 0x10000
#define PDFFONT_SMALLCAP 0x20000
#define PDFFONT_FORCEBOLD 0x40000

// Encodings a standard font can be added with (AddStandardFont).
#define PDFFONT_ENCODING_BUILTIN 0  // no /Encoding: the font's own
#define PDFFONT_ENCODING_WINANSI 1

// "No char code" answer of CharCodeFromUnicode.
#define PDFFONT_NOCODE 0xFFFFFFFFu

class CPDF_Font {
 public:
  // The document's font for a font dictionary (an indirect object of pDoc or
  // a direct dictionary inside one), loaded on first use and kept until
  // ReleaseDocumentFonts. Null when the dictionary is not a font that can be
  // loaded.
  static CPDF_Font* LoadFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict);
  // A font for a dictionary that the caller owns (not cached).
  static std::unique_ptr<CPDF_Font> CreateFontF(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict);
  // Forgets the cached fonts of a document; the fonts are destroyed. Called
  // when the document goes away.
  static void ReleaseDocumentFonts(CPDF_Document* pDoc);

  // Adds a standard-14 font to a document (a new indirect font dictionary
  // /Type1 with the canonical name; WinAnsiEncoding unless the encoding is
  // PDFFONT_ENCODING_BUILTIN or the font is Symbol or ZapfDingbats) and
  // returns it. Reuses a font that an earlier call added with the same name
  // and encoding. Null for a name that is not a standard font.
  static CPDF_Font* AddStandardFont(CPDF_Document* pDoc, const CFX_ByteString& name,
                                    int encoding = PDFFONT_ENCODING_WINANSI);
  // The font an earlier AddStandardFont call added with this name and
  // encoding; null when there is none. Adds nothing.
  static CPDF_Font* FindStandardFont(CPDF_Document* pDoc, const CFX_ByteString& name,
                                     int encoding = PDFFONT_ENCODING_WINANSI);

  // The canonical standard-14 name of a base font name ("Arial" and
  // "Helvetica" give "Helvetica", "TimesNewRoman,Bold" gives "Times-Bold",
  // "Symbol" gives "Symbol"); empty when the name is none of them.
  static CFX_ByteString GetStandardFontName(const CFX_ByteString& baseFont);
  // Whether a base font name is exactly one of the 14 standard names.
  static BOOL IsStandardFontName(const CFX_ByteString& baseFont);

  virtual ~CPDF_Font();
  CPDF_Font(const CPDF_Font&) = delete;
  CPDF_Font& operator=(const CPDF_Font&) = delete;

  int GetFontType() const { return m_FontType; }
  BOOL IsType1Font() const { return m_FontType == PDFFONT_TYPE1; }
  BOOL IsTrueTypeFont() const { return m_FontType == PDFFONT_TRUETYPE; }
  BOOL IsType3Font() const { return m_FontType == PDFFONT_TYPE3; }
  BOOL IsCIDFont() const { return m_FontType == PDFFONT_CIDFONT; }

  CPDF_Document* GetDocument() const { return m_pDocument; }
  CPDF_Dictionary* GetFontDict() const { return m_pFontDict; }

  // /BaseFont as written (subset tag included); empty for a Type 3 font
  // without one.
  const CFX_ByteString& GetBaseFont() const { return m_BaseFont; }
  // The base name without subset tag ("ABCDEF+") and style suffix
  // (",Bold", "-BoldItalic", ...).
  CFX_ByteString GetFamilyName() const;
  // Font descriptor /Flags (PDFFONT_ bits); for a font without descriptor,
  // flags derived from the name and program (fixed pitch, serif, symbolic,
  // italic, bold).
  DWORD GetFlags() const { return m_Flags; }
  int GetItalicAngle() const { return m_ItalicAngle; }
  // Thousandths of the em; descent negative.
  int GetTypeAscent() const { return m_Ascent; }
  int GetTypeDescent() const { return m_Descent; }
  void GetFontBBox(FX_RECT& rect) const { rect = m_FontBBox; }
  int GetStemV() const { return m_StemV; }

  // A font program comes with the document (a font file, or a Type 3 font).
  BOOL IsEmbedded() const { return m_bEmbedded; }
  // A Type 1 font without program whose base name is one of the 14 standard
  // names.
  BOOL IsStandardFont() const;
  // Written top to bottom (a Type 0 font with a vertical CMap).
  BOOL IsVertWriting() const { return m_bVertical; }
  // Codes map to Unicode: a ToUnicode map, a known encoding or a glyph list
  // name for each code, or a CID font of a known character collection.
  BOOL IsUnicodeCompatible() const { return m_bUnicodeCompatible; }
  BOOL IsSymbolic() const { return (m_Flags & PDFFONT_SYMBOLIC) != 0; }

  // --- char codes in strings ---
  // The code at offset in a content string; offset moves past it. Bytes
  // that no code range covers count as a one-byte code.
  DWORD GetNextChar(const char* pString, int size, int& offset) const;
  DWORD GetNextChar(const CFX_ByteString& str, int& offset) const {
    return GetNextChar(str.c_str(), str.GetLength(), offset);
  }
  // Number of codes in a content string.
  int CountChar(const char* pString, int size) const;
  // Bytes of a code in this font's encoding (1 for simple fonts).
  int GetCharSize(DWORD charcode) const;
  // Appends the bytes of a code in this font's encoding to str.
  void AppendChar(CFX_ByteString& str, DWORD charcode) const;

  // --- Unicode ---
  // Unicode text of a code (several units for ligatures); empty when unknown.
  // Tried in turn: the ToUnicode map, the encoding or character collection,
  // and for an embedded CID font its program's Unicode charmap and glyph
  // names; a map that answers U+FFFD does not count.
  CFX_WideString UnicodeFromCharCode(DWORD charcode) const;
  // A code whose text is the character; PDFFONT_NOCODE when none.
  DWORD CharCodeFromUnicode(FX_WCHAR unicode) const;
  // Calls `visit` with every code the font's encoding defines: 0..255 for
  // simple fonts, the code ranges of a Type 0 font's CMap (at most 2^18).
  void EnumCharCodes(const std::function<void(DWORD)>& visit) const;

  // --- metrics and glyphs ---
  // Advance width of a code, thousandths of the em.
  int GetCharWidthF(DWORD charcode) const;
  // Sum of the widths of the codes of a content string.
  int GetStringWidth(const char* pString, int size) const;
  // Vertical writing: advance (negative, downwards) and the position
  // vector of the glyph origin, thousandths of the em.
  short GetVertWidth(DWORD charcode) const;
  void GetVertOrigin(DWORD charcode, short& vx, short& vy) const;
  // Glyph box of a code, thousandths of the em (left, top, right, bottom with
  // top above bottom in y-up units).
  void GetCharBBox(DWORD charcode, FX_RECT& rect) const;
  // CID of a code (Type 0 fonts); the code itself for simple fonts.
  DWORD CIDFromCharCode(DWORD charcode) const;
  // Glyph index in the device font; -1 when there is none (Type 3: -1).
  int GlyphFromCharCode(DWORD charcode) const;

  // The device font this font is drawn with; null for Type 3 fonts and when
  // no face could be had.
  CFX_Font* GetFont() const { return m_pDeviceFont.get(); }
  // What was substituted when the program is not embedded; null when the
  // embedded program is used.
  CFX_SubstFont* GetSubstFont() const;
  BOOL IsFontSubstituted() const { return GetSubstFont() != nullptr; }

  // --- Type 3 ---
  // Glyph procedure of a code; null when none or not a Type 3 font.
  CPDF_Stream* GetCharProc(DWORD charcode) const;
  // /FontMatrix (glyph space to text space); the 0.001 scale for others.
  CFX_Matrix GetFontMatrix() const { return m_FontMatrix; }
  // /Resources of a Type 3 font; null otherwise.
  CPDF_Dictionary* GetType3Resources() const;

  // Internal: fonts made by CPDF_EmbeddedFont (codes are glyph indices of
  // the device font, two bytes each).
  struct GlyphCodeSource;

 protected:
  CPDF_Font();

 private:
  friend class CPDF_EmbeddedFont;
  struct Backend;

  BOOL Load(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict);
  // Text of a code from the embedded program of a CID font (its Unicode
  // charmap, then glyph names); empty when it has none.
  CFX_WideString GlyphText(DWORD charcode) const;
  void LoadFromBackend();
  // A font whose codes are glyph indices of a device font (made by
  // CPDF_EmbeddedFont), put in the document's cache for its dictionary.
  static CPDF_Font* AddGlyphFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict,
                                 std::shared_ptr<GlyphCodeSource> pSource, BOOL bVertical,
                                 BOOL bEmbedded);

  CPDF_Document* m_pDocument = nullptr;
  CPDF_Dictionary* m_pFontDict = nullptr;
  int m_FontType = 0;
  CFX_ByteString m_BaseFont;
  DWORD m_Flags = 0;
  int m_ItalicAngle = 0;
  int m_Ascent = 0;
  int m_Descent = 0;
  int m_StemV = 0;
  FX_RECT m_FontBBox;
  BOOL m_bEmbedded = FALSE;
  BOOL m_bVertical = FALSE;
  BOOL m_bUnicodeCompatible = FALSE;
  BOOL m_bDingbatsEncoding = FALSE;
  CFX_Matrix m_FontMatrix;
  std::shared_ptr<CFX_Font> m_pDeviceFont;
  std::unique_ptr<Backend> m_pBackend;
  const GlyphCodeSource* m_pGlyphSource = nullptr;
};
