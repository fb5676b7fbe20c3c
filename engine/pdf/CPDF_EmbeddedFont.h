#pragma once

// A device font added to a document as a Type 0 font (Identity-H or
// Identity-V, char code = glyph index): CIDFontType2 for TrueType outlines,
// CIDFontType0 for an embedded name-keyed CFF program in an OpenType file,
// which goes in whole (FontFile3 /OpenType; CIDs are its glyph indices). The object collects
// the characters written with it; WriteToDocument puts their widths, a
// ToUnicode map and (when embedding) a subset of the font program into the
// document. Call it after the last text was added and before saving;
// FinishDocument does it for every such font of a document.
//
// A font that is not embedded and serves the ANSI charset (0) horizontally
// becomes a simple TrueType font in WinAnsiEncoding instead, and one that
// serves a CJK charset (128, 129, 134, 136) a Type 0 font over the
// collection's UCS-2 CMap: glyph indices of a face the reader may not have
// would show the wrong glyphs.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/pdf/CPDF_Font.h"

class CFX_Font;
class CPDF_Dictionary;
class CPDF_Document;
class IFX_FMFont;

// Unicode and codes of a font whose codes are glyph indices.
struct CPDF_Font::GlyphCodeSource {
  std::shared_ptr<CFX_Font> font;
  // Codes are WinAnsi bytes (a simple TrueType font) instead of glyph
  // indices.
  bool winAnsi = false;
  // Codes are UTF-16 units read through a predefined UCS-2 CMap of a CJK
  // character collection.
  bool ucs2 = false;
  mutable std::mutex lock;
  std::map<DWORD, CFX_WideString> glyphText;  // glyphs written, with their text

  CFX_WideString UnicodeOf(DWORD code) const;
  // Code of a character: its glyph through the font's Unicode charmap, or
  // its WinAnsi byte; PDFFONT_NOCODE when there is none.
  DWORD CodeOf(FX_WCHAR unicode) const;
  // Glyph index of a code; 0 when none.
  DWORD GlyphOf(DWORD code) const;
};

class CPDF_EmbeddedFont {
 public:
  // The document font for a device font: one per document, device font
  // program (its bytes), embedding and writing direction; kept until
  // CPDF_Font::ReleaseDocumentFonts. bEmbed is ignored (no embedding) when
  // the font's licence forbids it or it is neither a TrueType-outline font
  // nor a single-face OpenType font with a name-keyed CFF program.
  static CPDF_EmbeddedFont* GetForFont(CPDF_Document* pDoc, CFX_Font* pDeviceFont,
                                       BOOL bEmbed, BOOL bVertical = FALSE, int charset = 1);
  // A system font by face description (face name as the font mapper knows
  // it, Windows names included; weight 0 = normal, 700 = bold; Windows
  // charset). Null when no face can be found.
  static CPDF_EmbeddedFont* AddSystemFont(CPDF_Document* pDoc, const CFX_ByteString& faceName,
                                          int weight, BOOL bItalic, int charset,
                                          BOOL bVertical, BOOL bEmbed);
  // The document font to write text of a matcher font with: a built-in
  // standard face gives the standard font (CPDF_Font::AddStandardFont), any
  // other face the Type 0 font of GetForFont. Null without a device font.
  static CPDF_Font* GetPDFFontFor(CPDF_Document* pDoc, IFX_FMFont* pFont, BOOL bEmbed);
  // Whether a document font is one that GetPDFFontFor (or GetForFont, in
  // any embedding, direction or charset) already made for this matcher
  // font. Creates nothing.
  static BOOL IsPDFFontOf(CPDF_Document* pDoc, IFX_FMFont* pFont, const CPDF_Font* pPDFFont);
  // WriteToDocument for every font of the document that changed. FALSE when
  // one of them failed.
  static BOOL FinishDocument(CPDF_Document* pDoc);
  // Internal: forgets the fonts of a document (with CPDF_Font's cache).
  static void ReleaseDocument(CPDF_Document* pDoc);

  ~CPDF_EmbeddedFont();
  CPDF_EmbeddedFont(const CPDF_EmbeddedFont&) = delete;
  CPDF_EmbeddedFont& operator=(const CPDF_EmbeddedFont&) = delete;

  // The document font (owned by the document's font cache).
  CPDF_Font* GetPDFFont() const { return m_pFont; }
  CFX_Font* GetDeviceFont() const;
  CPDF_Dictionary* GetFontDict() const;

  // Code of a character (its glyph index, or WinAnsi byte);
  // PDFFONT_NOCODE when the font cannot show it. Does not mark it as used.
  DWORD CharCodeFromUnicode(FX_WCHAR unicode) const;
  int GlyphFromCharCode(DWORD charcode) const;
  BOOL IsWinAnsi() const { return m_pSource->winAnsi; }
  int GetCharWidth(DWORD charcode) const;
  // Width of a text in thousandths of the em (characters without glyph
  // count with the width of glyph 0).
  int GetStringWidth(const CFX_WideString& text) const;
  // Marks the characters of a text as used (they join the subset).
  void AddChars(const CFX_WideString& text);
  // The content-string bytes of a text, marking its characters as used.
  // Characters the font cannot show are written as glyph 0 (as '?' in
  // WinAnsi).
  CFX_ByteString EncodeText(const CFX_WideString& text);

  // OS/2 fsType of the program.
  DWORD GetEmbeddingPermission() const;
  BOOL IsEmbedded() const { return m_bEmbed; }
  BOOL IsVertical() const { return m_bVertical; }

  // Writes widths, ToUnicode and the font program subset; FALSE on failure.
  BOOL WriteToDocument();

 private:
  CPDF_EmbeddedFont() = default;
  BOOL Create(CPDF_Document* pDoc, std::shared_ptr<CFX_Font> pFont, BOOL bEmbed, BOOL bVertical,
              int charset);
  BOOL CreateWinAnsi(CPDF_Document* pDoc);
  BOOL WriteUCS2Widths(const std::map<DWORD, CFX_WideString>& used);
  CFX_ByteString SubsetTag() const;

  CPDF_Document* m_pDocument = nullptr;
  std::shared_ptr<CPDF_Font::GlyphCodeSource> m_pSource;
  CPDF_Font* m_pFont = nullptr;
  BOOL m_bEmbed = FALSE;
  BOOL m_bVertical = FALSE;
  BOOL m_bCFF = FALSE;  // embedded program is an OpenType/CFF file
  CFX_ByteString m_PsName;
  DWORD m_FontObjNum = 0;
  DWORD m_CIDFontObjNum = 0;
  DWORD m_DescriptorObjNum = 0;
  DWORD m_ToUnicodeObjNum = 0;
  DWORD m_FontFileObjNum = 0;
  size_t m_WrittenCount = static_cast<size_t>(-1);
  CFX_ByteString m_CMapName;  // UCS-2 form: the CMap of the codes
};
