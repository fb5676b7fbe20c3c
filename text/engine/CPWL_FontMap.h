#pragma once

// The font map of a document: one per document, shared by every control,
// annotation editor and form field on it (IPDE_App::GetFontMap makes it).
// Entries are only appended; an entry's index is its font index for the
// map's life. Fonts come from the engine's process-wide font matcher, which
// the first map's InitSystemFonts creates and the last map's destructor
// destroys. Runs on the user-interface thread only.

#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/IFX_FontMatch.h"
#include "text/engine/IPWL_FontMap.h"

class CFX_FontMapper;
class IFX_FMFont;
class IFXFM_FontEdit;
class IPDE_App;

// One font of the map.
struct CPWL_FontMapEntry {
  int32_t nCharset = 0;
  CFX_ByteString sFontName;
  int32_t nFlags = 0;                 // 0x40 italic, 0x40000 bold
  IFX_FMFont* pFont = nullptr;        // owned; null for a document font without program
  bool bEmbeddable = true;
  bool bEmbedWanted = false;
  bool bVertical = false;
  int32_t nDocEmbedded = 0;           // GetFontEntryFlags
  CPDF_Font* pPDFFont = nullptr;      // the document font the entry was made from
  CPDF_Font* pTwinPDFFont = nullptr;  // the font of the TrueType/OpenType twin embedded in its place
};

class CPWL_FontMap : public IPWL_FontMap {
 public:
  CPWL_FontMap(IPDE_App* pApp, CPDF_Document* pDoc);
  ~CPWL_FontMap() override;
  CPWL_FontMap(const CPWL_FontMap&) = delete;
  CPWL_FontMap& operator=(const CPWL_FontMap&) = delete;

  // The installed-font view the process-wide matcher reads: null (the
  // default) for the engine's own. Takes effect when the matcher is next
  // created, that is while no font map lives.
  static void SetFontMapper(CFX_FontMapper* pMapper);

  // IFX_Edit_FontMap:
  CFX_ByteString GetPDFFontAlias(int32_t nFontIndex) override;
  CFX_ByteString GetFontName(int32_t nFontIndex) override;
  int32_t GetCharset(int32_t nFontIndex) override;
  CFX_Font* GetFXFont(int32_t nFontIndex) override;
  CPDF_Font* GetPDFFont(int32_t nFontIndex, const CFX_WideString& text,
                        int32_t bForceEmbed) override;
  int32_t GetCharWidth(int32_t nFontIndex, int32_t nCharCode, int32_t nOption) override;
  int32_t CharCodeFromUnicode(int32_t nFontIndex, uint16_t word) override;
  int32_t ShapeText(const CFX_WideString& text, int32_t nOption,
                    FXFM_ShapedGlyphs& glyphs) override;
  int32_t GlyphFromCharCode(int32_t nFontIndex, int32_t nCharCode) override;
  int32_t CharSetFromUnicode(uint16_t word, int32_t nOldCharset) override;
  int32_t GetWordFontIndex(uint16_t word, const CFX_ByteString& fontName, int32_t nFlags,
                           int32_t nCharset, int32_t bEmbed, int32_t bVertical) override;
  int32_t FindOrAddFont(const CFX_ByteString& fontName, int32_t nCharset, int32_t nFlags,
                        int32_t bAdd, int32_t bEmbed, int32_t bVertical) override;
  int32_t IsEmbeddedFont(int32_t nFontIndex) override;
  int32_t IsVerticalFont(int32_t nFontIndex) override;
  int32_t SetShapingFont(int32_t nFontIndex) override;
  int32_t CharCodeFromGlyph(int32_t nFontIndex, int32_t nGlyph) override;
  uint16_t UnicodeFromCharCode(int32_t nFontIndex, int32_t nCharCode) override;
  bool HasGlyph(int32_t nFontIndex, uint16_t word) override;
  int32_t GetFontEntryFlags(int32_t nFontIndex) override;
  int32_t AddFontByFXFont(CFX_Font* pFont, const CFX_ByteString& fontName, int32_t nCharset,
                          int32_t nExtraFlag) override;
  int32_t AddFontByPDFFont(CPDF_Font* pFont, const CFX_ByteString& fontName, int32_t nCharset,
                           int32_t nExtraFlag) override;

  // IPWL_FontMap:
  CPDF_Document* GetDocument() override { return m_pDocument; }
  int32_t AddFontFromAnnotDict(CPDF_Document* pDoc, CPDF_Dictionary* pDict,
                               const CFX_ByteString& apKey, int32_t* pFound = nullptr) override;
  CFX_ByteString GetDefaultGUIFontName() override;
  bool GetStandardFontName(const CFX_ByteString& name, CFX_ByteString& standardName) override;
  IPDE_PlatformHandler* GetSystemHandler() override { return m_pSystemHandler; }
  void InitSystemFonts() override;

  int32_t CountEntries() const { return static_cast<int32_t>(m_Entries.size()); }
  const CPWL_FontMapEntry* GetEntry(int32_t nFontIndex) const;

  // One of the 15 standard names (case-insensitive; "Times Roman" counts).
  static bool IsStandardFont(const CFX_ByteString& name);
  // The Windows face of a standard name and its style; empty when the name
  // is not standard.
  static CFX_ByteString LookupStandardFont(const CFX_ByteString& name, bool* pBold,
                                           bool* pItalic);
  // A document's font name as a family: subset prefix and style suffixes
  // dropped; empty unless the result is a standard name or an installed
  // family of the format tools' list.
  CFX_ByteString NormalizeFontName(const CFX_ByteString& name);

 private:
  int32_t FindEntry(const CFX_ByteString& name, int32_t nCharset, int32_t nFlags,
                    const uint16_t* pWord, bool bAdd, int32_t bEmbed, int32_t bVertical);
  int32_t AddEntry(const CFX_ByteString& name, int32_t nCharset, int32_t nFlags,
                   const uint16_t* pWord, int32_t bEmbed, int32_t bVertical);
  int32_t AppendEntry(std::unique_ptr<CPWL_FontMapEntry> pEntry);
  CFX_ByteString EntryName(const CFX_ByteString& requested, CFX_Font* pDevice) const;
  int32_t FindFontDict(CPDF_Dictionary* pFontDict);
  bool IsKnownFamily(const CFX_ByteString& name);
  bool IsSymbolFont(const CFX_ByteString& name) const;
  int32_t GetFaceCharset(const CFX_ByteString& face);
  CFX_ByteString GetDefaultFace(int32_t nCharset);
  void AddStyleSuffix(CFX_ByteString& name, bool bBold, bool bItalic);
  CPWL_FontMapEntry* EntryAt(int32_t nFontIndex) const;

  static BOOL ResolveSystemFont(void* pUserData, const FXFM_FontRequest* pRequest,
                                FXFM_FontResult* pResult);
  static BOOL IsExcludedFace(void* pUserData, const CFX_ByteString& faceName);

  std::vector<std::unique_ptr<CPWL_FontMapEntry>> m_Entries;
  std::vector<std::pair<int32_t, CPDF_Dictionary*>> m_FontDictCache;
  CPDF_Document* m_pDocument;
  IPDE_PlatformHandler* m_pSystemHandler;
  IPDE_App* m_pApp;
  CFX_ByteString m_sDefaultGUIFontName;
  CFX_ByteString m_sLastFamily;
  FXFM_HCONTEXT m_hContext = nullptr;
  FXFM_ContextRecord m_MatchRecord;
  IFXFM_FontEdit* m_pFontEdit = nullptr;
};
