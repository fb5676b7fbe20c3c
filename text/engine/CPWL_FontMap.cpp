/*
 * Gives each font used by edited text a small index and answers widths, codes and glyphs by that
 * index. Requests by name, by character, by loaded font or by annotation dictionary all end in the
 * entry list, where an equal entry is reused before a new one is appended. New system fonts come
 * from a matcher shared by the whole process, which calls back into ResolveSystemFont and
 * IsExcludedFace. InitSystemFonts has to run before fonts can be matched. GetPDFFont finally turns
 * an entry into a font of the document, deciding whether its program is embedded.
 */
#include "text/engine/CPWL_FontMap.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "api/IPDE_App.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/PDE_FontDesc.h"
#include "engine/core/fx_charset.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/graphics/CFX_FMFontImpl.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/CFX_FontMatchImpl.h"
#include "engine/graphics/IFXFM_FontEdit.h"
#include "engine/graphics/fx_font_tables.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/sysinfo/code_page.h"
#include "text/engine/char_classes.h"

namespace {

// The style bits that tell entries apart. Other bits of nFlags are passed to the matcher but
// ignored when entries are compared.
constexpr int32_t kStyleMask = 0x40 | 0x40000;
constexpr int32_t kItalic = 0x40;
constexpr int32_t kBold = 0x40000;
constexpr DWORD kRestrictedLicence = 0x0002;

// Maps a standard PDF font name to the face that serves it, with the style the name implies.
struct StandardFontRow {
  const char* name;
  const char* face;
  bool bold;
  bool italic;
};

// "Times Roman" with a blank is listed beside "Times-Roman" because FindOrAddFont and
// GetStandardFontName use that spelling.
constexpr StandardFontRow kStandardFonts[] = {
    {"Courier", "Courier New", false, false},
    {"Courier-Bold", "Courier New", true, false},
    {"Courier-BoldOblique", "Courier New", true, true},
    {"Courier-Oblique", "Courier New", false, true},
    {"Helvetica", "Arial", false, false},
    {"Helvetica-Bold", "Arial", true, false},
    {"Helvetica-BoldOblique", "Arial", true, true},
    {"Helvetica-Oblique", "Arial", false, true},
    {"Times-Roman", "Times New Roman", false, false},
    {"Times Roman", "Times New Roman", false, false},
    {"Times-Bold", "Times New Roman", true, false},
    {"Times-BoldItalic", "Times New Roman", true, true},
    {"Times-Italic", "Times New Roman", false, true},
    {"Symbol", "Marlowen Symbol", false, false},
    {"ZapfDingbats", "Marlowen Dingbats", false, false},
};

// Process-wide state shared by every font map.
struct SharedState {
  // Created by the first InitSystemFonts and dropped with the last live map, whose contexts it
  // holds.
  std::unique_ptr<IFX_FontMatch> pMatcher;
  int nLiveMaps = 0;
  std::vector<CFX_ByteString> symbolFonts;
  // Filled for the length of one repeated match in GetWordFontIndex and empty otherwise.
  std::vector<CFX_ByteString> excludedFaces;
  CFX_FontMapper* pMapper = nullptr;  // null: the engine's own
  IPDE_App* pToolbarApp = nullptr;    // the application the toolbar was asked of
  IPDE_Toolbar* pToolbar = nullptr;
};

// Allocated once and not deleted, so a font map destroyed late during program exit still finds it.
SharedState& Shared() {
  static SharedState* state = new SharedState();
  return *state;
}

CFX_FontMapper* Mapper() {
  return Shared().pMapper ? Shared().pMapper : CFX_FontMapper::Get();
}

// The built-in faces stand for the symbol faces of the substitution table.
CFX_ByteString MatcherFamily(const CFX_ByteString& name) {
  if (name.EqualNoCase("Marlowen Symbol"))
    return "Symbol";
  if (name.EqualNoCase("Marlowen Dingbats"))
    return "ZapfDingbats";
  return name;
}

// Names are bytes in the system code page, so a name beyond ASCII converts differently on machines
// with different code pages.
CFX_WideString ToWide(const CFX_ByteString& text) {
  return CFX_WideString::FromCodePage(text.AsStringView(),
                                      static_cast<int>(platform::GetSystemCodePage()));
}

CFX_ByteString FromWide(const CFX_WideString& text) {
  return text.ToCodePage(static_cast<int>(platform::GetSystemCodePage()));
}

// Whether a matcher font shows the character.
bool FontShows(IFX_FMFont* pFont, uint16_t word) {
  // Both 0 and -1 mean that the font has no code for the character, and glyph 0 is the
  // missing-glyph shape. HasGlyph applies the same test to an entry.
  const int code = pFont->CharCodeFromUnicode(word);
  if (code == 0 || code == -1)
    return false;
  if (pFont->GlyphFromCharCode(code) <= 0)
    return false;
  // A combining mark may rightly have no advance. For other characters a zero width counts as not
  // shown.
  return IsNonSpacingMark(word) || pFont->GetCharWidth(code, 0) > 0;
}

// A charset whose text a document font without program can carry so that
// other readers find the right glyphs: ANSI written horizontally (WinAnsi)
// and the four CJK collections (UCS-2 CMaps).
bool HasNamedForm(int32_t nCharset, bool bVertical) {
  if (nCharset == FXFONT_ANSI_CHARSET)
    return !bVertical;
  return nCharset == FXFONT_SHIFTJIS_CHARSET || nCharset == FXFONT_HANGEUL_CHARSET ||
         nCharset == FXFONT_GB2312_CHARSET || nCharset == FXFONT_CHINESEBIG5_CHARSET;
}

// Another installed file of a device font's face (same PostScript name):
// the first one whose program is TrueType outlines or OpenType, which a
// document can embed; null when there is none.
std::shared_ptr<CFX_Font> EmbeddableTwin(CFX_Font* pDevice) {
  if (!pDevice)
    return nullptr;
  const CFX_ByteString psName = pDevice->GetPsName();
  if (psName.IsEmpty())
    return nullptr;
  CFX_FontMapper* pMapper = Mapper();
  for (int index : pMapper->EnumFaces(pDevice->GetFaceName().ToStdString(), 1)) {
    const FX_SystemFontFace* pFace = pMapper->GetFace(index);
    // Comparing PostScript names picks the very same face; the family list also holds its bold and
    // italic relatives.
    if (!pFace || pFace->postscriptName != psName.ToStdString())
      continue;
    const std::string& path = pFace->filePath;
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Judged by file extension alone, so for example a ".ttc" collection is passed over.
    if (ext != "ttf" && ext != "otf")
      continue;
    if (std::shared_ptr<CFX_Font> pFont =
            CFX_FontCache::Get()->GetFileFont(CFX_ByteString(path), pFace->faceIndex, nullptr, FALSE))
      return pFont;
  }
  return nullptr;
}

// The family a device font was found as.
CFX_ByteString DeviceFamily(CFX_Font* pDevice) {
  if (!pDevice)
    return CFX_ByteString();
  const CFX_SubstFont* pSubst = pDevice->GetSubstFont();
  if (pSubst && !pSubst->m_Family.IsEmpty())
    return pSubst->m_Family;
  return pDevice->GetFaceName();
}

// Needs bit 0x80 set and bit 0x100 clear: flags 0x80 give true, 0x180 give false. Such a face is
// not embedded.
bool IsStandInFace(CFX_Font* pDevice) {
  const CFX_SubstFont* pSubst = pDevice ? pDevice->GetSubstFont() : nullptr;
  return pSubst && (pSubst->m_SubstFlags & 0x80) && !(pSubst->m_SubstFlags & 0x100);
}

bool IsEmbeddable(IFX_FMFont* pFont) {
  if (!pFont)
    return false;
  if (pFont->GetEmbeddingPermission() & kRestrictedLicence)
    return false;
  return !IsStandInFace(pFont->GetDeviceFont());
}

// The faces of a family, through the engine's Windows face table when the
// family itself is not installed.
std::vector<int> FamilyFaces(const CFX_ByteString& family, std::string* pFound) {
  // pFound receives the name under which faces were found, which the caller needs for its next
  // lookup. When nothing is found it stays unchanged and the list is empty.
  CFX_FontMapper* pMapper = Mapper();
  std::vector<int> faces = pMapper->EnumFaces(family.ToStdString(), 1);
  if (!faces.empty()) {
    *pFound = family.ToStdString();
    return faces;
  }
  for (const std::string& substitute : FX_GetSubstituteFamilies(family.ToStdString())) {
    faces = pMapper->EnumFaces(substitute, 1);
    if (!faces.empty()) {
      *pFound = substitute;
      return faces;
    }
  }
  return faces;
}

}  // namespace

// Construction -------------------------------------------------------------

CPWL_FontMap::CPWL_FontMap(IPDE_App* pApp, CPDF_Document* pDoc)
    : m_pDocument(pDoc), m_pSystemHandler(GetPlatformHandler(pApp)), m_pApp(pApp) {
  // Counted here and uncounted in the destructor; the shared matcher lives as long as the count is
  // above 0.
  ++Shared().nLiveMaps;
  // The record's address is handed to the matcher's context in InitSystemFonts, so it is a member
  // and must stay in place for the life of the map. pUserData leads ResolveSystemFont back to this
  // object.
  m_MatchRecord.pDocument = pDoc;
  m_MatchRecord.pResolveSystemFont = &CPWL_FontMap::ResolveSystemFont;
  m_MatchRecord.pIsExcludedFace = &CPWL_FontMap::IsExcludedFace;
  m_MatchRecord.pUserData = this;
  m_pFontEdit = IFXFM_FontEdit::Create();
}

// Fonts are released first, then the context, and the shared matcher last, since the context can
// only be given back while the matcher exists.
CPWL_FontMap::~CPWL_FontMap() {
  for (auto& pEntry : m_Entries) {
    // An entry made from a document font without a device font has no matcher font.
    if (pEntry->pFont)
      pEntry->pFont->Release();
  }
  m_Entries.clear();
  m_FontDictCache.clear();
  SharedState& shared = Shared();
  if (m_hContext && shared.pMatcher)
    shared.pMatcher->ReleaseContext(m_hContext);
  m_hContext = nullptr;
  if (--shared.nLiveMaps == 0) {
    shared.pMatcher.reset();
    shared.pToolbar = nullptr;
    shared.pToolbarApp = nullptr;
  }
  if (m_pFontEdit)
    m_pFontEdit->Release();
}

// A matcher that already exists keeps the mapper it was built with, so set this before the first
// InitSystemFonts. Mapper() follows the change at once.
void CPWL_FontMap::SetFontMapper(CFX_FontMapper* pMapper) { Shared().pMapper = pMapper; }

// May be called repeatedly: each step first checks whether its result is already there.
void CPWL_FontMap::InitSystemFonts() {
  SharedState& shared = Shared();
  if (!shared.pMatcher) {
    if (shared.pMapper)
      shared.pMatcher = std::make_unique<CFX_FontMatchImpl>(shared.pMapper);
    else
      shared.pMatcher = IFX_FontMatch::Create();
  }
  if (!m_hContext && shared.pMatcher)
    m_hContext = shared.pMatcher->CreateContext(&m_MatchRecord);
  // Gathered once for the process, from the installed families that list the symbol charset.
  if (shared.symbolFonts.empty()) {
    for (const FX_SystemFontFamily& family : Mapper()->GetFamilies()) {
      if (std::find(family.charsets.begin(), family.charsets.end(), FXFONT_SYMBOL_CHARSET) !=
          family.charsets.end()) {
        shared.symbolFonts.push_back(family.family);
      }
    }
    // Makes the two standard symbol names count as symbol fonts even where no installed family
    // bears them.
    for (const char* name : {"Symbol", "ZapfDingbats"}) {
      if (!IsSymbolFont(name))
        shared.symbolFonts.push_back(name);
    }
  }
  if (shared.pToolbarApp != m_pApp) {
    shared.pToolbarApp = m_pApp;
    shared.pToolbar = GetToolbarService(m_pApp);
  }
  // Called for its side effect: it fills the cached name.
  GetDefaultGUIFontName();
}

CFX_ByteString CPWL_FontMap::GetDefaultGUIFontName() {
  if (m_sDefaultGUIFontName.IsEmpty()) {
    PDE_FontDesc desc;
    if (m_pApp)
      m_pApp->GetDefaultGUIFont(desc);
    if (desc.lfFaceName[0]) {
      size_t length = 0;
      // The face name may fill all 32 characters without a terminator, so the length is counted
      // with a limit.
      while (length < 32 && desc.lfFaceName[length])
        ++length;
      m_sDefaultGUIFontName =
          FromWide(CFX_WideString(desc.lfFaceName, static_cast<FX_STRSIZE>(length)));
    }
    // Covers a missing application, an empty face name and a conversion that yields nothing.
    if (m_sDefaultGUIFontName.IsEmpty())
      m_sDefaultGUIFontName = "Arial";
  }
  return m_sDefaultGUIFontName;
}

// Names ---------------------------------------------------------------------

bool CPWL_FontMap::IsStandardFont(const CFX_ByteString& name) {
  for (const StandardFontRow& row : kStandardFonts) {
    if (name.EqualNoCase(row.name))
      return true;
  }
  return false;
}

// Returns the serving face and its style: "Helvetica-Oblique" gives "Arial" with italic set. For
// other names the result is empty and both flags are cleared, so the caller need not initialise
// them.
CFX_ByteString CPWL_FontMap::LookupStandardFont(const CFX_ByteString& name, bool* pBold,
                                                bool* pItalic) {
  for (const StandardFontRow& row : kStandardFonts) {
    if (name.EqualNoCase(row.name)) {
      if (pBold)
        *pBold = row.bold;
      if (pItalic)
        *pItalic = row.italic;
      return row.face;
    }
  }
  if (pBold)
    *pBold = false;
  if (pItalic)
    *pItalic = false;
  return CFX_ByteString();
}

// Without a toolbar or its font list no family is known. NormalizeFontName then returns empty for
// names outside the standard table.
bool CPWL_FontMap::IsKnownFamily(const CFX_ByteString& name) {
  SharedState& shared = Shared();
  // The toolbar is cached for one application at a time and asked for again when a map of another
  // application comes along.
  if (shared.pToolbarApp != m_pApp) {
    shared.pToolbarApp = m_pApp;
    shared.pToolbar = GetToolbarService(m_pApp);
  }
  IPDE_SysFont* pSysFont = shared.pToolbar ? shared.pToolbar->GetSysFont() : nullptr;
  return pSysFont && pSysFont->IsKnownFont(ToWide(name));
}

bool CPWL_FontMap::IsSymbolFont(const CFX_ByteString& name) const {
  for (const CFX_ByteString& symbol : Shared().symbolFonts) {
    if (symbol.EqualNoCase(name.AsStringView()))
      return true;
  }
  return false;
}

// Reduces a font name to a family: "ABCDEF+Arial-BoldMT" loses its subset prefix, then everything
// from the dash, and "Arial" is returned if the system knows it. An empty result means the name
// was not recognised, which callers must tell apart from an empty request.
CFX_ByteString CPWL_FontMap::NormalizeFontName(const CFX_ByteString& name) {
  if (name.IsEmpty() || IsStandardFont(name))
    return name;
  CFX_ByteString family = name;
  FX_STRSIZE pos = family.Find('+');
  // A separator in first position is kept, as cutting there would leave no family on the left.
  if (pos > 0)
    family = family.Mid(pos + 1);
  for (char separator : {',', '-', '+'}) {
    pos = family.Find(separator);
    if (pos > 0)
      family = family.Left(pos);
  }
  if (family.IsEmpty())
    return CFX_ByteString();
  family.Trim();
  if (IsStandardFont(family) || IsKnownFamily(family))
    return family;
  // Tried after the name as a whole has failed, so a known family with "Bold" in its name
  // survives. "VerdanaBold" becomes "Verdana".
  for (const char* style : {"Bold", "Italic"}) {
    pos = family.Find(style);
    if (pos > 0)
      family = family.Left(pos);
  }
  if (family.IsEmpty())
    return CFX_ByteString();
  family.Trim();
  if (IsStandardFont(family) || IsKnownFamily(family))
    return family;
  return CFX_ByteString();
}

// Searches for parts of the name, so the order matters: the "New" faces are ruled out before
// "Courier" and "Times", which they contain. "CourierNewPSMT" gives false, "Courier-Bold" gives
// "Courier". On false, standardName is left unchanged.
bool CPWL_FontMap::GetStandardFontName(const CFX_ByteString& name, CFX_ByteString& standardName) {
  if (name.Find("CourierNew") >= 0 || name.Find("Courier New") >= 0)
    return false;
  if (name.Find("Courier") >= 0) {
    standardName = "Courier";
    return true;
  }
  if (name.Find("Helvetica") >= 0) {
    standardName = "Helvetica";
    return true;
  }
  if (name.Find("Symbol") >= 0) {
    standardName = "Symbol";
    return true;
  }
  if (name.Find("TimesNewRoman") >= 0 || name.Find("Times New Roman") >= 0)
    return false;
  if (name.Find("Times") >= 0) {
    standardName = "Times Roman";
    return true;
  }
  if (name.Find("ZapfDingbats") >= 0) {
    standardName = "ZapfDingbats";
    return true;
  }
  return false;
}

// Stays at 1, the default charset, when there is no platform handler.
int32_t CPWL_FontMap::GetFaceCharset(const CFX_ByteString& face) {
  int32_t nCharset = 1;
  if (m_pSystemHandler)
    m_pSystemHandler->GetFontFaceCharset(ToWide(face), nCharset);
  return nCharset;
}

CFX_ByteString CPWL_FontMap::GetDefaultFace(int32_t nCharset) {
  CFX_ByteString face;
  if (m_pSystemHandler) {
    m_pSystemHandler->GetDefaultFontForCharset(face, nCharset);
    return face;
  }
  return nCharset == 1 ? CFX_ByteString("Helvetica")
                       : CFX_ByteString(FX_GetDefaultFaceForCharset(nCharset));
}

void CPWL_FontMap::AddStyleSuffix(CFX_ByteString& name, bool bBold, bool bItalic) {
  if (m_pSystemHandler)
    m_pSystemHandler->AddStyleSuffix(name, bBold, bItalic);
}

// Chooses the name an entry is filed under. "Helvetica" served by Arial stays "Helvetica"; served
// by another family it takes that family's name, so the entry says what was really found.
CFX_ByteString CPWL_FontMap::EntryName(const CFX_ByteString& requested, CFX_Font* pDevice) const {
  const CFX_ByteString family = DeviceFamily(pDevice);
  if (!IsStandardFont(requested))
    return family;
  const CFX_ByteString face = LookupStandardFont(requested, nullptr, nullptr);
  if (family.EqualNoCase(face.AsStringView()) || family.IsEmpty())
    return requested;
  return family;
}

// Entries -------------------------------------------------------------------

CPWL_FontMapEntry* CPWL_FontMap::EntryAt(int32_t nFontIndex) const {
  if (nFontIndex < 0 || nFontIndex >= CountEntries())
    return nullptr;
  return m_Entries[static_cast<size_t>(nFontIndex)].get();
}

const CPWL_FontMapEntry* CPWL_FontMap::GetEntry(int32_t nFontIndex) const {
  return EntryAt(nFontIndex);
}

// Entries are appended and, in this file, removed only by the destructor. An index already stored
// in a text therefore keeps its meaning.
int32_t CPWL_FontMap::AppendEntry(std::unique_ptr<CPWL_FontMapEntry> pEntry) {
  m_Entries.push_back(std::move(pEntry));
  return CountEntries() - 1;
}

// Looks for an entry equal in name, charset, style, embedding wish and direction. A request to
// embed also skips entries that cannot be embedded. With pWord the entry must show that character,
// otherwise the search goes on to the next equal entry.
int32_t CPWL_FontMap::FindEntry(const CFX_ByteString& name, int32_t nCharset, int32_t nFlags,
                                const uint16_t* pWord, bool bAdd, int32_t bEmbed,
                                int32_t bVertical) {
  for (int32_t i = 0; i < CountEntries(); ++i) {
    const CPWL_FontMapEntry& entry = *m_Entries[static_cast<size_t>(i)];
    if (entry.nCharset != nCharset || !entry.sFontName.EqualNoCase(name.AsStringView()) ||
        (entry.nFlags & kStyleMask) != (nFlags & kStyleMask) ||
        entry.bEmbedWanted != (bEmbed != 0) || (!entry.bEmbeddable && bEmbed) ||
        entry.bVertical != (bVertical != 0)) {
      continue;
    }
    if (!pWord || HasGlyph(i, *pWord))
      return i;
  }
  return bAdd ? AddEntry(name, nCharset, nFlags, pWord, bEmbed, bVertical) : -1;
}

int32_t CPWL_FontMap::AddEntry(const CFX_ByteString& name, int32_t nCharset, int32_t nFlags,
                               const uint16_t* pWord, int32_t bEmbed, int32_t bVertical) {
  IFX_FontMatch* pMatcher = Shared().pMatcher.get();
  if (!pMatcher || !m_hContext)
    return -1;
  // The context was created on this record, so charset and direction have to be set before each
  // match.
  m_MatchRecord.charset = nCharset;
  m_MatchRecord.bVertical = bVertical;
  IFX_FMFont* pFont = pMatcher->MatchFont(m_hContext, MatcherFamily(name),
                                          static_cast<DWORD>(nFlags), 0, 0, nCharset, bVertical);
  if (!pFont)
    return -1;
  // A restricted licence matters when the font is to be embedded or already is; otherwise the font
  // may still be used by name.
  if ((pFont->GetEmbeddingPermission() & kRestrictedLicence) && (bEmbed || pFont->IsEmbedded())) {
    pFont->Release();
    return -1;
  }
  // The matcher can answer different names with the same font object, and one object gets one
  // entry.
  for (int32_t i = 0; i < CountEntries(); ++i) {
    if (m_Entries[static_cast<size_t>(i)]->pFont == pFont)
      return i;
  }
  if ((pWord && !FontShows(pFont, *pWord)) || (pFont->IsVertical() != 0) != (bVertical != 0)) {
    pFont->Release();
    return -1;
  }
  CFX_Font* pDevice = pFont->GetDeviceFont();
  const CFX_SubstFont* pSubst = pDevice ? pDevice->GetSubstFont() : nullptr;
  const CFX_ByteString newName = EntryName(name, pDevice);
  // Bold is taken from the request, italic from the face found. Asking for 0x40040 and getting an
  // upright face records 0x40000.
  const int32_t newFlags =
      (nFlags & kBold) | (pDevice && pDevice->IsItalic() ? kItalic : 0);
  const int32_t newCharset = pSubst ? pSubst->m_Charset : nCharset;
  // The match may differ from the request in name, charset or style, so an entry for what was
  // really found is looked up first. bAdd is false here, which keeps FindEntry from calling
  // AddEntry again.
  if (!newName.EqualNoCase(name.AsStringView()) || newCharset != nCharset ||
      (newFlags & kStyleMask) != (nFlags & kStyleMask)) {
    const int32_t hit = FindEntry(newName, newCharset, newFlags, pWord, false, bEmbed, bVertical);
    if (hit >= 0) {
      pFont->Release();
      return hit;
    }
  }
  auto pEntry = std::make_unique<CPWL_FontMapEntry>();
  pEntry->nCharset = newCharset;
  pEntry->sFontName = newName;
  pEntry->nFlags = newFlags;
  pEntry->pFont = pFont;
  pEntry->bEmbeddable = IsEmbeddable(pFont);
  pEntry->bEmbedWanted = bEmbed != 0;
  pEntry->bVertical = pFont->IsVertical() != 0;
  return AppendEntry(std::move(pEntry));
}

// Tries in turn an entry under the name as given, one under the cleaned name and resolved charset,
// a newly matched font, and last the default face of the charset. Without bAdd it stops after the
// two searches and returns -1 when nothing fits.
int32_t CPWL_FontMap::FindOrAddFont(const CFX_ByteString& fontName, int32_t nCharset,
                                    int32_t nFlags, int32_t bAdd, int32_t bEmbed,
                                    int32_t bVertical) {
  int32_t index = FindEntry(fontName, nCharset, nFlags, nullptr, false, bEmbed, bVertical);
  if (index >= 0)
    return index;
  CFX_ByteString name = NormalizeFontName(fontName);
  if (name == "Times-Roman")
    name = "Times Roman";
  // The strict flag inside nCharset asks for failure rather than a substitute when the name is not
  // recognised. The any-charset value is exempt, both here and from the clearing of the flag
  // below.
  if (name.IsEmpty() && !fontName.IsEmpty() && (nCharset & kFXFontStrictName) &&
      nCharset != kFXFontAnyCharset) {
    return -1;
  }
  if (nCharset != kFXFontAnyCharset)
    nCharset &= ~kFXFontStrictName;
  // Charset 1 means unspecified, so it is derived from the name. The symbol test comes before the
  // standard one because "Symbol" and "ZapfDingbats" belong to both groups. For "Helvetica-Bold"
  // the bold bit is added and the charset of "Arial" is asked for.
  if (nCharset == 1) {
    if (name.IsEmpty()) {
      name = "Helvetica";
      nCharset = 0;
    } else if (IsSymbolFont(name)) {
      nCharset = 2;
    } else if (IsStandardFont(name)) {
      bool bBold = false;
      bool bItalic = false;
      const CFX_ByteString face = LookupStandardFont(name, &bBold, &bItalic);
      if (bBold)
        nFlags |= kBold;
      if (bItalic)
        nFlags |= kItalic;
      nCharset = GetFaceCharset(face);
    } else {
      nCharset = GetFaceCharset(name);
    }
  } else if (name.IsEmpty()) {
    name = GetDefaultFace(nCharset);
  }
  index = FindEntry(name, nCharset, nFlags, nullptr, false, bEmbed, bVertical);
  if (index >= 0 || !bAdd)
    return index;
  // Any-charset is useful for finding existing entries; a new font is matched with charset 0.
  if (nCharset == kFXFontAnyCharset)
    nCharset = 0;
  index = AddEntry(name, nCharset, nFlags, nullptr, bEmbed, bVertical);
  if (index < 0) {
    const CFX_ByteString face = GetDefaultFace(nCharset);
    // The default face is tried only if it differs from the name that has just failed.
    if (face != name)
      index = FindEntry(face, nCharset, nFlags, nullptr, true, bEmbed, bVertical);
  }
  return index;
}

// Finds a font that shows one given character. Existing entries come first, under the given
// charset and then under the character's own; after that the matcher is asked by character.
// Returns -1 when no font with the glyph, direction and licence is found.
int32_t CPWL_FontMap::GetWordFontIndex(uint16_t word, const CFX_ByteString& fontName,
                                       int32_t nFlags, int32_t nCharset, int32_t bEmbed,
                                       int32_t bVertical) {
  // Characters below 0x100 are set with a horizontal font even in vertical text.
  if (word < 0x100)
    bVertical = 0;
  if (nCharset == 1) {
    if (!fontName.IsEmpty() && IsSymbolFont(fontName))
      nCharset = 2;
    else
      nCharset = CharSetFromUnicode(word, nCharset);
  }
  CFX_ByteString name = fontName;
  if (name.IsEmpty())
    name = GetDefaultFace(nCharset);

  int32_t index = FindEntry(name, nCharset, nFlags, &word, false, bEmbed, bVertical);
  // Entries may have been filed under the charset of the character rather than the one asked for,
  // so a second search uses that. Symbol and any-charset requests are left as they are.
  if (index < 0 && nCharset != 2 && nCharset != kFXFontAnyCharset) {
    const int32_t nWordCharset = CharSetFromUnicode(word, nCharset);
    if (nWordCharset != nCharset)
      index = FindEntry(name, nWordCharset, nFlags, &word, false, bEmbed, bVertical);
  }
  if (index >= 0)
    return index;
  // A symbol request first tries the named font itself. If that cannot show the character, the
  // charset is taken from the character and an ordinary font is sought.
  if (nCharset == 2) {
    index = AddEntry(name, 2, nFlags, &word, bEmbed, bVertical);
    if (index >= 0)
      return index;
    nCharset = CharSetFromUnicode(word, nCharset);
  }

  SharedState& shared = Shared();
  if (!shared.pMatcher || !m_hContext)
    return -1;
  if (!name.IsEmpty())
    m_sLastFamily = name;
  m_MatchRecord.charset = nCharset;
  m_MatchRecord.bVertical = bVertical;
  IFX_FMFont* pFont = shared.pMatcher->MatchFontByChar(m_hContext, word, MatcherFamily(name),
                                                       static_cast<DWORD>(nFlags), bVertical);
  if (!pFont)
    return -1;
  if ((bEmbed || pFont->IsEmbedded()) && (pFont->GetEmbeddingPermission() & kRestrictedLicence)) {
    // A face whose licence forbids embedding: one other face is tried. The
    // face found is the one excluded; excluding the family asked for would
    // find the same restricted face again whenever that family is not
    // installed.
    shared.excludedFaces.push_back(DeviceFamily(pFont->GetDeviceFont()));
    pFont->Release();
    pFont = shared.pMatcher->MatchFontByChar(m_hContext, word, MatcherFamily(name),
                                             static_cast<DWORD>(nFlags), bVertical);
    // Cleared straight after the second match, before any return, because the list is shared by
    // every map and would otherwise keep hiding that family.
    shared.excludedFaces.clear();
    if (!pFont)
      return -1;
    if (pFont->GetEmbeddingPermission() & kRestrictedLicence) {
      pFont->Release();
      return -1;
    }
  }
  // The matcher's answer is checked again, since an entry without the glyph would be missed by the
  // next FindEntry for the same character.
  if (!FontShows(pFont, word)) {
    pFont->Release();
    return -1;
  }
  for (int32_t i = 0; i < CountEntries(); ++i) {
    if (m_Entries[static_cast<size_t>(i)]->pFont == pFont)
      return i;
  }
  CFX_Font* pDevice = pFont->GetDeviceFont();
  if (!pDevice || (pFont->IsVertical() != 0) != (bVertical != 0)) {
    pFont->Release();
    return -1;
  }
  const CFX_SubstFont* pSubst = pDevice->GetSubstFont();
  const CFX_ByteString newName = EntryName(name, pDevice);
  const int32_t newFlags = (nFlags & kBold) | (pDevice->IsItalic() ? kItalic : 0);
  const int32_t newCharset = pSubst ? pSubst->m_Charset : nCharset;
  // As in AddEntry, the properties really found may already have an entry; the font just matched
  // is then given back.
  if (!newName.EqualNoCase(name.AsStringView()) || newCharset != nCharset ||
      (newFlags & kStyleMask) != (nFlags & kStyleMask)) {
    const int32_t hit = FindEntry(newName, newCharset, newFlags, &word, false, bEmbed, bVertical);
    if (hit >= 0) {
      pFont->Release();
      return hit;
    }
  }
  auto pEntry = std::make_unique<CPWL_FontMapEntry>();
  pEntry->nCharset = newCharset;
  pEntry->sFontName = newName;
  pEntry->nFlags = newFlags;
  pEntry->pFont = pFont;
  pEntry->bEmbeddable = IsEmbeddable(pFont);
  pEntry->bEmbedWanted = bEmbed != 0;
  pEntry->bVertical = pFont->IsVertical() != 0;
  return AppendEntry(std::move(pEntry));
}

// Registers a font object that already exists, without matching. An equal entry is reused;
// otherwise the font is wrapped and appended.
int32_t CPWL_FontMap::AddFontByFXFont(CFX_Font* pFont, const CFX_ByteString& fontName,
                                      int32_t nCharset, int32_t nExtraFlag) {
  if (!pFont)
    return -1;
  const int32_t nStyle = (pFont->IsItalic() ? kItalic : 0) | (pFont->IsBold() ? kBold : 0);
  const int32_t nDocEmbedded = pFont->IsEmbedded() ? 1 : 0;
  const CFX_SubstFont* pSubst = pFont->GetSubstFont();
  // An unspecified charset is taken from the substitution data. An embedded font without such
  // information is filed as any-charset.
  if (nCharset == 1 || nCharset == kFXFontAnyCharset) {
    if (pSubst)
      nCharset = pSubst->m_Charset;
    if (nCharset == 1 && nDocEmbedded)
      nCharset = kFXFontAnyCharset;
  }
  CFX_ByteString name = fontName;
  // A standard name is kept as passed; any other is replaced by the family the font reports.
  if (!IsStandardFont(name))
    name = DeviceFamily(pFont);
  const bool bVertical = pFont->IsVertical() != 0;
  for (int32_t i = 0; i < CountEntries(); ++i) {
    const CPWL_FontMapEntry& entry = *m_Entries[static_cast<size_t>(i)];
    if (entry.nCharset == nCharset && entry.sFontName.EqualNoCase(name.AsStringView()) &&
        (entry.nFlags & kStyleMask) == nStyle && entry.bEmbedWanted == (nDocEmbedded != 0) &&
        (entry.bEmbeddable || !nDocEmbedded) && entry.bVertical == bVertical) {
      return i;
    }
  }
  IFX_FontMatch* pMatcher = Shared().pMatcher.get();
  // Wrapping directly lets this work before InitSystemFonts has created the matcher.
  IFX_FMFont* pWrapped = pMatcher ? pMatcher->WrapFont(pFont) : CFX_FMFontImpl::Wrap(pFont);
  auto pEntry = std::make_unique<CPWL_FontMapEntry>();
  pEntry->nCharset = nCharset;
  pEntry->sFontName = name;
  pEntry->nFlags = nStyle;
  pEntry->pFont = pWrapped;
  pEntry->bEmbeddable = !(pFont->GetEmbeddingPermissions() & kRestrictedLicence) &&
                        !IsStandInFace(pFont);
  // A non-zero nExtraFlag marks the entry for embedding although the font is not embedded in the
  // document.
  pEntry->bEmbedWanted = (nDocEmbedded | nExtraFlag) != 0;
  pEntry->bVertical = bVertical;
  pEntry->nDocEmbedded = nDocEmbedded;
  return AppendEntry(std::move(pEntry));
}

// Registers a font of the document. The entry remembers it in pPDFFont, and from then on codes,
// glyphs and widths are answered by that font instead of the wrapped device font.
int32_t CPWL_FontMap::AddFontByPDFFont(CPDF_Font* pFont, const CFX_ByteString& fontName,
                                       int32_t nCharset, int32_t nExtraFlag) {
  if (!pFont)
    return -1;
  CFX_Font* pDevice = pFont->GetFont();
  const int32_t nStyle = pDevice ? (pDevice->IsItalic() ? kItalic : 0) |
                                       (pDevice->IsBold() ? kBold : 0)
                                 : 0;
  // The glyphs of a Type 3 font are drawn by content streams in the PDF itself, so it counts as
  // embedded.
  const int32_t nDocEmbedded = pFont->IsType3Font() || pFont->IsEmbedded() ? 1 : 0;
  if (nCharset == 1 || nCharset == kFXFontAnyCharset) {
    if (const CFX_SubstFont* pSubst = pFont->GetSubstFont())
      nCharset = pSubst->m_Charset;
    if (nCharset == 1 && nDocEmbedded)
      nCharset = kFXFontAnyCharset;
  }
  const bool bVertical = pFont->IsVertWriting() != 0;
  for (int32_t i = 0; i < CountEntries(); ++i) {
    const CPWL_FontMapEntry& entry = *m_Entries[static_cast<size_t>(i)];
    if (entry.nCharset != nCharset || !entry.sFontName.EqualNoCase(fontName.AsStringView()) ||
        (entry.nFlags & kStyleMask) != nStyle || entry.bEmbedWanted != (nDocEmbedded != 0) ||
        entry.bVertical != bVertical) {
      continue;
    }
    // An entry made by name counts when the font is the one its text was
    // written with (a "DR" font this map added, read back).
    // A Type 1 face's text may have been written with its twin's font.
    if (entry.pPDFFont ? entry.pPDFFont == pFont
                       : (entry.pTwinPDFFont && entry.pTwinPDFFont == pFont) ||
                             CPDF_EmbeddedFont::IsPDFFontOf(m_pDocument, entry.pFont, pFont)) {
      return i;
    }
  }
  IFX_FontMatch* pMatcher = Shared().pMatcher.get();
  IFX_FMFont* pWrapped = nullptr;
  // Without a device font the entry has no wrapped font either, so users of pFont have to test it.
  if (pDevice)
    pWrapped = pMatcher ? pMatcher->WrapFont(pDevice) : CFX_FMFontImpl::Wrap(pDevice);
  auto pEntry = std::make_unique<CPWL_FontMapEntry>();
  pEntry->nCharset = nCharset;
  pEntry->sFontName = fontName;
  pEntry->nFlags = nStyle;
  pEntry->pFont = pWrapped;
  pEntry->bEmbeddable =
      pDevice && !(pDevice->GetEmbeddingPermissions() & kRestrictedLicence) && !IsStandInFace(pDevice);
  pEntry->bEmbedWanted = (nDocEmbedded | nExtraFlag) != 0;
  pEntry->bVertical = bVertical;
  pEntry->nDocEmbedded = nDocEmbedded;
  pEntry->pPDFFont = pFont;
  return AppendEntry(std::move(pEntry));
}

// Per-index answers ---------------------------------------------------------

CFX_ByteString CPWL_FontMap::GetPDFFontAlias(int32_t nFontIndex) {
  if (!EntryAt(nFontIndex))
    return "FXFX";
  CFX_ByteString alias;
  alias.Format("FXF%d", nFontIndex);
  return alias;
}

CFX_ByteString CPWL_FontMap::GetFontName(int32_t nFontIndex) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  return pEntry ? pEntry->sFontName : CFX_ByteString();
}

// -1 marks an invalid index, as 0 is a charset value in its own right.
int32_t CPWL_FontMap::GetCharset(int32_t nFontIndex) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  return pEntry ? pEntry->nCharset : -1;
}

// The device font of the document font has priority over the wrapped one, in step with the code
// and glyph methods.
CFX_Font* CPWL_FontMap::GetFXFont(int32_t nFontIndex) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return nullptr;
  if (pEntry->pPDFFont)
    return pEntry->pPDFFont->GetFont();
  return pEntry->pFont ? pEntry->pFont->GetDeviceFont() : nullptr;
}

// Returns the document font for an entry and hands it the characters of text. It decides on
// embedding first, then asks CPDF_EmbeddedFont for the matching form, and falls back to another
// file of the same face when the program did not go in.
CPDF_Font* CPWL_FontMap::GetPDFFont(int32_t nFontIndex, const CFX_WideString& text,
                                    int32_t bForceEmbed) {
  CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return nullptr;
  // A font that came from the document is returned as it is; text and bForceEmbed play no part.
  if (pEntry->pPDFFont)
    return pEntry->pPDFFont;
  if (!pEntry->pFont || !m_pDocument)
    return nullptr;
  CFX_Font* pDevice = pEntry->pFont->GetDeviceFont();
  const CFX_SubstFont* pSubst = pDevice ? pDevice->GetSubstFont() : nullptr;
  // The charset of the face really found goes before the one filed with the entry.
  const int32_t nCharset = pSubst ? pSubst->m_Charset : pEntry->nCharset;
  const bool bCanEmbed = pEntry->bEmbeddable && !IsStandInFace(pDevice);
  bool bEmbed = bCanEmbed && (bForceEmbed || pEntry->bEmbedWanted || pEntry->pFont->IsEmbedded());
  if (!bEmbed) {
    // A face standing for one of the standard fonts needs no program, so this path returns before
    // text is passed on.
    if (pSubst && (pSubst->m_SubstFlags & FXFONT_SUBST_STANDARD))
      return CPDF_EmbeddedFont::GetPDFFontFor(m_pDocument, pEntry->pFont, FALSE);
    // Without its program a face is found by name alone, which only the
    // WinAnsi form (ANSI, horizontal) and the CJK collections' UCS-2 form
    // allow; in the glyph-index form any other reader would pick glyphs of
    // another face, so the program goes in whenever the licence lets it.
    bEmbed = bCanEmbed && !HasNamedForm(nCharset, pEntry->bVertical);
  }
  CPDF_EmbeddedFont* pEmbedded = CPDF_EmbeddedFont::GetForFont(
      m_pDocument, pDevice, bEmbed ? TRUE : FALSE, pEntry->bVertical, nCharset);
  // Reached when embedding was decided but the program is still not in the font. Charsets with a
  // named form need no twin, because their text can be read by name.
  if (pEmbedded && bEmbed && !pEmbedded->IsEmbedded() && !HasNamedForm(nCharset, pEntry->bVertical)) {
    // A program that cannot go in (a Type 1 file): the same face installed
    // as TrueType or OpenType can.
    if (std::shared_ptr<CFX_Font> pTwin = EmbeddableTwin(pDevice)) {
      CPDF_EmbeddedFont* pTwinFont =
          CPDF_EmbeddedFont::GetForFont(m_pDocument, pTwin.get(), TRUE, pEntry->bVertical, nCharset);
      if (pTwinFont && pTwinFont->IsEmbedded()) {
        pEmbedded = pTwinFont;
        // Remembered so that the font read back finds this entry.
        pEntry->pTwinPDFFont = pTwinFont->GetPDFFont();
      }
    }
  }
  if (!pEmbedded)
    return nullptr;
  // Needed on every call, also for a font created earlier, because each call may bring new
  // characters.
  pEmbedded->AddChars(text);
  return pEmbedded->GetPDFFont();
}

// nOption has no effect for a document font, which gives its own widths. An invalid index gives 0.
int32_t CPWL_FontMap::GetCharWidth(int32_t nFontIndex, int32_t nCharCode, int32_t nOption) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return 0;
  if (pEntry->pPDFFont)
    return pEntry->pPDFFont->GetCharWidthF(static_cast<DWORD>(nCharCode));
  return pEntry->pFont ? pEntry->pFont->GetCharWidth(nCharCode, nOption) : 0;
}

// Document fonts report a missing code as PDFFONT_NOCODE; it is turned into -1 so that callers
// test one value for both kinds of font.
int32_t CPWL_FontMap::CharCodeFromUnicode(int32_t nFontIndex, uint16_t word) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return -1;
  if (pEntry->pPDFFont) {
    const DWORD code = pEntry->pPDFFont->CharCodeFromUnicode(word);
    return code == PDFFONT_NOCODE ? -1 : static_cast<int32_t>(code);
  }
  return pEntry->pFont ? pEntry->pFont->CharCodeFromUnicode(word) : -1;
}

// Negative codes are refused before the cast, which would turn -1 into a very large DWORD.
int32_t CPWL_FontMap::GlyphFromCharCode(int32_t nFontIndex, int32_t nCharCode) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry || nCharCode < 0)
    return -1;
  if (pEntry->pPDFFont)
    return pEntry->pPDFFont->GlyphFromCharCode(static_cast<DWORD>(nCharCode));
  return pEntry->pFont ? pEntry->pFont->GlyphFromCharCode(nCharCode) : -1;
}

// The way back from glyph to code, with 0 for failure, where CharCodeFromUnicode uses -1.
int32_t CPWL_FontMap::CharCodeFromGlyph(int32_t nFontIndex, int32_t nGlyph) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry || !pEntry->pFont)
    return 0;
  const int32_t code = pEntry->pFont->CharCodeFromGlyph(nGlyph);
  if (!pEntry->pPDFFont || code == 0)
    return code;
  // The wrapped program answers a Unicode code point; the document font has
  // codes of its own.
  const DWORD pdfCode = pEntry->pPDFFont->CharCodeFromUnicode(static_cast<FX_WCHAR>(code));
  return pdfCode == PDFFONT_NOCODE ? 0 : static_cast<int32_t>(pdfCode);
}

uint16_t CPWL_FontMap::UnicodeFromCharCode(int32_t nFontIndex, int32_t nCharCode) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return 0;
  CFX_WideString text;
  if (pEntry->pPDFFont)
    text = pEntry->pPDFFont->UnicodeFromCharCode(static_cast<DWORD>(nCharCode));
  else if (pEntry->pFont)
    text = pEntry->pFont->UnicodeFromCharCode(nCharCode);
  // A code may stand for several characters, but one is returned: a ligature code that maps to
  // "fi" gives "f".
  return text.IsEmpty() ? 0 : text.GetAt(0);
}

// Shapes with the font last set by SetShapingFont, so call that first and again whenever the font
// changes. Returns 0 without a font editor.
int32_t CPWL_FontMap::ShapeText(const CFX_WideString& text, int32_t nOption,
                                FXFM_ShapedGlyphs& glyphs) {
  return m_pFontEdit ? m_pFontEdit->ShapeText(text, nOption, &glyphs) : 0;
}

int32_t CPWL_FontMap::SetShapingFont(int32_t nFontIndex) {
  CFX_Font* pDevice = GetFXFont(nFontIndex);
  if (!pDevice || !m_pFontEdit)
    return 0;
  return m_pFontEdit->SetFont(pDevice) ? 1 : 0;
}

int32_t CPWL_FontMap::CharSetFromUnicode(uint16_t word, int32_t /*nOldCharset*/) {
  // The leading :: selects the free function of the same name; without it the method would call
  // itself. The old charset passed in has no influence on the answer.
  return ::CharSetFromUnicode(word, platform::GetSystemCodePage());
}

// The document font is asked first, then the wrapped font; the same order holds in IsVerticalFont.
int32_t CPWL_FontMap::IsEmbeddedFont(int32_t nFontIndex) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return 0;
  if (pEntry->pPDFFont)
    return pEntry->pPDFFont->IsEmbedded() ? 1 : 0;
  return pEntry->pFont && pEntry->pFont->IsEmbedded() ? 1 : 0;
}

int32_t CPWL_FontMap::IsVerticalFont(int32_t nFontIndex) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  if (!pEntry)
    return 0;
  if (pEntry->pPDFFont)
    return pEntry->pPDFFont->IsVertWriting() ? 1 : 0;
  return pEntry->pFont && pEntry->pFont->IsVertical() ? 1 : 0;
}

// Goes through the per-index methods, so for a document font the test uses that font's own codes,
// glyphs and widths.
bool CPWL_FontMap::HasGlyph(int32_t nFontIndex, uint16_t word) {
  const int32_t code = CharCodeFromUnicode(nFontIndex, word);
  if (code == 0 || code == -1)
    return false;
  if (GlyphFromCharCode(nFontIndex, code) <= 0)
    return false;
  return IsNonSpacingMark(word) || GetCharWidth(nFontIndex, code, 0) > 0;
}

// The result is 1 for an entry registered from an embedded font and 0 for one matched by name;
// nExtraFlag does not count.
int32_t CPWL_FontMap::GetFontEntryFlags(int32_t nFontIndex) {
  const CPWL_FontMapEntry* pEntry = EntryAt(nFontIndex);
  return pEntry ? pEntry->nDocEmbedded : 0;
}

// Fonts named by annotation dictionaries ------------------------------------

namespace {

// The family of a rich-text default style ("DS"): the value after "font:".
// A value with "," ends the family there; one with ";" and "pt" but no ","
// holds the size as the last word before the first ";". FALSE when there
// is no "font:" or no family left.
bool ParseDSFamily(const CFX_ByteString& ds, CFX_ByteString& family) {
  const FX_STRSIZE pos = ds.Find("font:");
  if (pos < 0)
    return false;
  const CFX_ByteString text = ds.Mid(pos + 5);
  const FX_STRSIZE comma = text.Find(',');
  const FX_STRSIZE semicolon = text.Find(';');
  if (comma >= 0) {
    family = text.Left(comma);
  } else if (semicolon < 0 || text.Find("pt") < 0) {
    family = text;
  } else {
    // For "font: Arial 12pt; color: red" the value is "Arial 12pt", whose last blank is at 5,
    // leaving "Arial".
    CFX_ByteString value = text.Left(semicolon);
    value.Trim();
    const FX_STRSIZE blank = value.ReverseFind(' ');
    if (blank < 0)
      return false;  // only the size is given
    family = value.Left(blank);
    family.Trim();
  }
  // A copy is trimmed just for the test; family goes out with any blanks around it, which the
  // caller trims where it needs to.
  CFX_ByteString trimmed = family;
  trimmed.Trim();
  return !trimmed.IsEmpty();
}

// Removes every occurrence of a word; TRUE when there was one.
bool RemoveWord(CFX_ByteString& text, const char* word) {
  return text.Replace(word, "") > 0;
}

}  // namespace

// Turns a font dictionary into an entry index. Loading it is preferred, since the entry then uses
// the document's own codes; if that fails, its BaseFont name is looked up as an ordinary font.
int32_t CPWL_FontMap::FindFontDict(CPDF_Dictionary* pFontDict) {
  if (!pFontDict)
    return -1;
  // The cache compares dictionary addresses, so the dictionaries must stay alive as long as the
  // map uses them. It saves loading the same font again for each annotation.
  for (const auto& cached : m_FontDictCache) {
    if (cached.second == pFontDict)
      return cached.first;
  }
  int32_t index = -1;
  if (CPDF_Font* pFont = m_pDocument ? CPDF_Font::LoadFont(m_pDocument, pFontDict) : nullptr) {
    const CFX_SubstFont* pSubst = pFont->GetSubstFont();
    index = AddFontByPDFFont(pFont, pFont->GetBaseFont(), pSubst ? pSubst->m_Charset : 1, 0);
  } else {
    const CFX_ByteString baseFont = pFontDict->GetString("BaseFont");
    if (baseFont.IsEmpty())
      return -1;
    index = FindOrAddFont(baseFont, 1, 0, 1, 0, 0);
  }
  if (index >= 0)
    m_FontDictCache.emplace_back(index, pFontDict);
  return index;
}

// Chooses the font for an annotation: first from its "DR" resources by name, then from the fonts
// of the appearance stream under apKey, and finally by family name. *pFound becomes 1 solely when
// a font of the appearance stream matches the name; a hit in "DR" leaves it 0.
int32_t CPWL_FontMap::AddFontFromAnnotDict(CPDF_Document* /*pDoc*/, CPDF_Dictionary* pDict,
                                           const CFX_ByteString& apKey, int32_t* pFound) {
  if (pFound)
    *pFound = 0;
  if (!pDict)
    return -1;
  const CFX_ByteString da = pDict->GetString("DA");
  const CFX_ByteString ds = pDict->GetString("DS");
  CFX_ByteString lookupName;
  CFX_ByteString fallbackName;
  // "DS" goes before "DA". The two name fonts differently: "DA" gives a resource key, "DS" a
  // family with style words.
  const bool bDAMode = ds.IsEmpty() && !da.IsEmpty();
  if (bDAMode) {
    float fSize = 0;
    CPDF_DefaultAppearance(da).GetFont(lookupName, fSize);
    fallbackName = lookupName;
  } else {
    CFX_ByteString family;
    if (!ParseDSFamily(ds, family))
      family = "Helvetica";
    fallbackName = family;
    CFX_ByteString name = family;
    // "Arial bold" is split into the name "Arial" and a bold flag, and the platform handler, if
    // there is one, adds the style in its own spelling. The fallback name keeps the family as
    // written.
    const bool bBold = RemoveWord(name, "bold");
    const bool bItalic = RemoveWord(name, "italic");
    name.Trim();
    AddStyleSuffix(name, bBold, bItalic);
    lookupName = name;
  }

  if (!lookupName.IsEmpty()) {
    if (CPDF_Dictionary* pDR = pDict->GetDict("DR")) {
      if (CPDF_Dictionary* pDRFonts = pDR->GetDict("Font")) {
        CPDF_Object* pObj = pDRFonts->GetElementValue(lookupName.AsStringView());
        CPDF_Dictionary* pFontDict = pObj ? pObj->AsDictionary() : nullptr;
        if (pFontDict) {
          const int32_t index = FindFontDict(pFontDict);
          if (index >= 0)
            return index;
        }
      }
    }
  }

  CPDF_Dictionary* pFonts = nullptr;
  if (CPDF_Dictionary* pAP = pDict->GetDict("AP")) {
    if (CPDF_Stream* pStream = pAP->GetStream(apKey.AsStringView())) {
      CPDF_Dictionary* pStreamDict = pStream->GetDict();
      CPDF_Dictionary* pResources = pStreamDict ? pStreamDict->GetDict("Resources") : nullptr;
      pFonts = pResources ? pResources->GetDict("Font") : nullptr;
    }
  }
  if (!pFonts)
    return FindOrAddFont(fallbackName, 1, 0, 1, 0, 0);

  int32_t chosen = -1;
  std::vector<int32_t> remembered;
  for (const CFX_ByteString& key : pFonts->GetKeys()) {
    CPDF_Object* pElement = pFonts->GetElement(key.AsStringView());
    // Fonts written directly into the resource dictionary are skipped; indirect references alone
    // are followed.
    if (!pElement || pElement->GetType() != PDFOBJ_REFERENCE)
      continue;
    CPDF_Object* pTarget = pElement->GetDirect();
    CPDF_Dictionary* pFontDict = pTarget ? pTarget->AsDictionary() : nullptr;
    if (!pFontDict || pFontDict->GetString("Type") != "Font")
      continue;
    // Done before looking at chosen, so every usable font of the stream gets an entry even after
    // the choice is made.
    const int32_t index = FindFontDict(pFontDict);
    if (index < 0)
      continue;
    if (chosen >= 0)
      continue;
    // Without a name the first usable font is taken, and *pFound stays 0. Otherwise "DS" compares
    // the BaseFont and "DA" the resource key.
    if (lookupName.IsEmpty()) {
      chosen = index;
    } else if (!bDAMode && pFontDict->GetString("BaseFont") == lookupName) {
      chosen = index;
      if (pFound)
        *pFound = 1;
    } else if (bDAMode && key == lookupName) {
      chosen = index;
      if (pFound)
        *pFound = 1;
    } else {
      remembered.push_back(index);
    }
  }
  if (chosen >= 0)
    return chosen;
  // No name matched, so the first font the appearance really uses is preferred to a substitute
  // from the system.
  if (!remembered.empty())
    return remembered.front();
  return fallbackName.IsEmpty() ? -1 : FindOrAddFont(fallbackName, 1, 0, 1, 0, 0);
}

// Matcher callbacks ----------------------------------------------------------

BOOL CPWL_FontMap::ResolveSystemFont(void* pUserData, const FXFM_FontRequest* pRequest,
                                     FXFM_FontResult* pResult) {
  auto* pMap = static_cast<CPWL_FontMap*>(pUserData);
  // A face name that is already filled in is left standing.
  if (!pMap || !pRequest || !pResult || pResult->faceName[0])
    return FALSE;
  int32_t nCharset = pResult->charset == 1 ? pRequest->charset : pResult->charset;
  CFX_ByteString family = pRequest->family;
  DWORD flags = pRequest->flags;
  if (IsStandardFont(family)) {
    // A standard font in charset 0 is left to the matcher; for other charsets it is replaced by
    // its installed face and style.
    if (nCharset == 0)
      return FALSE;
    bool bBold = false;
    bool bItalic = false;
    family = LookupStandardFont(family, &bBold, &bItalic);
    if (bBold)
      flags |= kBold;
    if (bItalic)
      flags |= kItalic;
  }
  std::vector<CFX_ByteString> candidates;
  const CFX_ByteString normalized = pMap->NormalizeFontName(family);
  if (!normalized.IsEmpty())
    candidates.push_back(IsStandardFont(normalized) ? family : normalized);
  // The matcher's own proposal comes second, unless it is the same family again.
  if (!pRequest->candidateFamily.IsEmpty() &&
      (candidates.empty() ||
       !candidates.front().EqualNoCase(pRequest->candidateFamily.AsStringView()))) {
    candidates.push_back(pRequest->candidateFamily);
  }
  CFX_FontMapper* pMapper = Mapper();
  for (const CFX_ByteString& candidate : candidates) {
    std::string found;
    const std::vector<int> faces = FamilyFaces(candidate, &found);
    if (faces.empty())
      continue;
    bool bServes = false;
    if (nCharset != 1) {
      for (int face : faces)
        bServes = bServes || pMapper->FaceSupportsCharset(face, nCharset);
    }
    // If no face of the family covers the charset, the family is still used, with charset 1. The
    // same value goes back in the result, so the caller learns that the charset was not met.
    const int32_t nAsk = bServes ? nCharset : 1;
    const int index = pMapper->FindFamilyFace(found, flags, nAsk);
    const FX_SystemFontFace* pFace = pMapper->GetFace(index);
    if (!pFace)
      continue;
    // One byte is kept for the terminator; a longer family name is cut.
    const size_t length = std::min(pFace->family.size(), sizeof(pResult->faceName) - 1);
    std::memcpy(pResult->faceName, pFace->family.data(), length);
    pResult->faceName[length] = 0;
    pResult->charset = nAsk;
    return TRUE;
  }
  return FALSE;
}

// Answers TRUE only during the repeated match in GetWordFontIndex, as the list is empty at other
// times.
BOOL CPWL_FontMap::IsExcludedFace(void* /*pUserData*/, const CFX_ByteString& faceName) {
  for (const CFX_ByteString& excluded : Shared().excludedFaces) {
    if (excluded.EqualNoCase(faceName.AsStringView()))
      return TRUE;
  }
  return FALSE;
}
