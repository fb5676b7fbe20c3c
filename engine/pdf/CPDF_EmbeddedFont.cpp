#include "engine/pdf/CPDF_EmbeddedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/graphics/IFX_FMFont.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_font_subset.h"
#include "engine/pdf/fx_mupdf_document.h"

namespace {

// Fonts are told apart by their program bytes (size, face and a hash), so a
// caller's font and the document's copy of it find the same entry.
using FontKey = std::tuple<DWORD, uint64_t, int, BOOL, BOOL, int>;

uint64_t HashProgram(const uint8_t* data, DWORD size) {
  uint64_t h = 1469598103934665603ull;
  DWORD step = size > 65536 ? size / 65536 : 1;
  for (DWORD i = 0; i < size; i += step) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

struct Registry {
  std::mutex lock;
  std::map<CPDF_Document*, std::map<FontKey, std::unique_ptr<CPDF_EmbeddedFont>>> fonts;
};

Registry& GetRegistry() {
  static auto* registry = new Registry();
  return *registry;
}

int FaceIndexOf(const CFX_Font* pFont) {
  FXFT_Face face = pFont->GetFace();
  return face ? static_cast<int>(face->face_index & 0xFFFF) : 0;
}

// PostScript name usable as a PDF name: printable ASCII without delimiters.
CFX_ByteString PdfSafeName(const CFX_ByteString& name) {
  std::string out;
  for (int i = 0; i < name.GetLength(); ++i) {
    char c = name.c_str()[i];
    if (c > 32 && c < 127 && !strchr("()<>[]{}/%#", c)) out += c;
  }
  if (out.empty()) out = "Font";
  return CFX_ByteString(out);
}

// Unicode of the WinAnsi codes 0x80 to 0x9F (0: unused).
const FX_WCHAR kWinAnsi80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

FX_WCHAR WinAnsiUnicode(DWORD code) {
  if ((code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF))
    return static_cast<FX_WCHAR>(code);
  if (code >= 0x80 && code <= 0x9F) return kWinAnsi80[code - 0x80];
  return 0;
}

DWORD WinAnsiCode(FX_WCHAR unicode) {
  if ((unicode >= 0x20 && unicode <= 0x7E) || (unicode >= 0xA0 && unicode <= 0xFF)) return unicode;
  for (DWORD i = 0; i < 32; ++i) {
    if (kWinAnsi80[i] && kWinAnsi80[i] == unicode) return 0x80 + i;
  }
  return PDFFONT_NOCODE;
}

// The predefined UCS-2 CMap and character collection of a CJK charset.
struct CJKCollection {
  int charset;
  const char* cmap;  // horizontal; "-V" replaces "-H" for vertical writing
  const char* ordering;
  int supplement;
};
const CJKCollection kCJKCollections[] = {
    {128, "UniJIS-UCS2-H", "Japan1", 2},
    {129, "UniKS-UCS2-H", "Korea1", 1},
    {134, "UniGB-UCS2-H", "GB1", 2},
    {136, "UniCNS-UCS2-H", "CNS1", 0},
};

const CJKCollection* CollectionOf(int charset) {
  for (const auto& c : kCJKCollections) {
    if (c.charset == charset) return &c;
  }
  return nullptr;
}

void AppendHex4(CFX_ByteTextBuf& buf, DWORD v) {
  char tmp[8];
  snprintf(tmp, sizeof tmp, "%04X", static_cast<unsigned>(v & 0xFFFF));
  buf << tmp;
}

// The font descriptor both kinds of font point to, drawn from the face's own
// metrics: style flags, box, ascent and descent, and a stem width by weight.
CPDF_Dictionary* NewFontDescriptor(CFX_Font* device, const CFX_ByteString& psName) {
  auto* pDescriptor = new CPDF_Dictionary();
  pDescriptor->SetAtName("Type", "FontDescriptor");
  pDescriptor->SetAtName("FontName", psName);
  DWORD flags = PDFFONT_NONSYMBOLIC;
  if (device->IsFixedWidth()) flags |= PDFFONT_FIXEDPITCH;
  if (device->IsItalic()) flags |= PDFFONT_ITALIC;
  if (device->IsBold()) flags |= PDFFONT_FORCEBOLD;
  pDescriptor->SetAtInteger("Flags", static_cast<int>(flags));
  FX_RECT bbox;
  device->GetBBox(bbox);
  pDescriptor->SetAtRect("FontBBox", CFX_FloatRect(static_cast<float>(bbox.left),
                                                   static_cast<float>(bbox.bottom),
                                                   static_cast<float>(bbox.right),
                                                   static_cast<float>(bbox.top)));
  pDescriptor->SetAtInteger("ItalicAngle", device->IsItalic() ? -12 : 0);
  pDescriptor->SetAtInteger("Ascent", device->GetAscent());
  pDescriptor->SetAtInteger("Descent", device->GetDescent());
  pDescriptor->SetAtInteger("CapHeight", device->GetAscent());
  pDescriptor->SetAtInteger("StemV", device->IsBold() ? 120 : 80);
  return pDescriptor;
}

}  // namespace

CFX_WideString CPDF_Font::GlyphCodeSource::UnicodeOf(DWORD code) const {
  if (ucs2) {
    return code && code < 0x10000 && (code & 0xF800) != 0xD800
               ? CFX_WideString(std::u16string(1, static_cast<char16_t>(code)))
               : CFX_WideString();
  }
  if (winAnsi) {
    FX_WCHAR u = WinAnsiUnicode(code);
    return u ? CFX_WideString(std::u16string(1, u)) : CFX_WideString();
  }
  std::lock_guard<std::mutex> guard(lock);
  auto it = glyphText.find(code);
  return it == glyphText.end() ? CFX_WideString() : it->second;
}

DWORD CPDF_Font::GlyphCodeSource::CodeOf(FX_WCHAR unicode) const {
  if (!font) return PDFFONT_NOCODE;
  DWORD glyph = font->GetGlyphIndexFromUnicode(unicode);
  if (!glyph) return PDFFONT_NOCODE;
  if (ucs2) return (unicode & 0xF800) == 0xD800 ? PDFFONT_NOCODE : unicode;
  return winAnsi ? WinAnsiCode(unicode) : glyph;
}

DWORD CPDF_Font::GlyphCodeSource::GlyphOf(DWORD code) const {
  if (ucs2) return font && code < 0x10000 ? font->GetGlyphIndexFromUnicode(code) : 0;
  if (!winAnsi) return code;
  FX_WCHAR u = WinAnsiUnicode(code);
  return u && font ? font->GetGlyphIndexFromUnicode(u) : 0;
}

CPDF_EmbeddedFont* CPDF_EmbeddedFont::GetForFont(CPDF_Document* pDoc, CFX_Font* pDeviceFont,
                                                 BOOL bEmbed, BOOL bVertical, int charset) {
  if (!pDoc || !pDeviceFont || !pDeviceFont->GetFontData()) return nullptr;
  bEmbed = bEmbed ? TRUE : FALSE;
  bVertical = bVertical ? TRUE : FALSE;
  // Only a plain ANSI font takes the WinAnsi form and only a plain CJK font
  // the UCS-2 form; everything else shares the glyph-index form.
  if (bEmbed || (charset == 0 && bVertical) || (charset != 0 && !CollectionOf(charset)))
    charset = 1;
  FontKey key(pDeviceFont->GetFontDataSize(),
              HashProgram(pDeviceFont->GetFontData(), pDeviceFont->GetFontDataSize()),
              FaceIndexOf(pDeviceFont), bEmbed, bVertical, charset);
  Registry& registry = GetRegistry();
  {
    std::lock_guard<std::mutex> guard(registry.lock);
    auto& fonts = registry.fonts[pDoc];
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
  }
  // The document keeps a copy of the program: the caller's font may go first.
  auto copy = std::make_shared<CFX_Font>();
  if (!copy->LoadMemory(pDeviceFont->GetFontData(), pDeviceFont->GetFontDataSize(),
                        std::get<2>(key)))
    return nullptr;
  std::unique_ptr<CPDF_EmbeddedFont> font(new CPDF_EmbeddedFont());
  if (!font->Create(pDoc, std::move(copy), bEmbed, bVertical, charset)) return nullptr;
  std::lock_guard<std::mutex> guard(registry.lock);
  auto& slot = registry.fonts[pDoc][key];
  if (!slot) slot = std::move(font);
  return slot.get();
}

CPDF_EmbeddedFont* CPDF_EmbeddedFont::AddSystemFont(CPDF_Document* pDoc,
                                                    const CFX_ByteString& faceName, int weight,
                                                    BOOL bItalic, int charset, BOOL bVertical,
                                                    BOOL bEmbed) {
  if (!pDoc) return nullptr;
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  mapper->LoadInstalledFonts();
  DWORD flags = 0;
  if (bItalic) flags |= FXFONT_ITALIC;
  if (weight >= 600) flags |= FXFONT_BOLD;
  FX_FontMatchResult match = mapper->MatchFace(faceName.c_str(), flags, weight, charset);
  const FX_SystemFontFace* face = mapper->GetFace(match.faceIndex);
  if (!face) return nullptr;
  std::shared_ptr<CFX_Font> font = CFX_FontCache::Get()->GetFileFont(
      CFX_ByteString(face->filePath), face->faceIndex, nullptr, bVertical);
  if (!font) return nullptr;
  return GetForFont(pDoc, font.get(), bEmbed, bVertical, charset);
}

CPDF_Font* CPDF_EmbeddedFont::GetPDFFontFor(CPDF_Document* pDoc, IFX_FMFont* pFont, BOOL bEmbed) {
  CFX_Font* device = pFont ? pFont->GetDeviceFont() : nullptr;
  if (!pDoc || !device) return nullptr;
  const CFX_SubstFont* subst = device->GetSubstFont();
  if (subst && (subst->m_SubstFlags & FXFONT_SUBST_STANDARD)) {
    // The matcher names built-in standard faces by their Windows family.
    CFX_ByteString name = subst->m_Family;
    bool bold = subst->m_Weight >= 700, italic = subst->m_ItalicAngle != 0;
    if (bold || italic) name += bold ? (italic ? ",BoldItalic" : ",Bold") : ",Italic";
    if (CPDF_Font* std = CPDF_Font::AddStandardFont(pDoc, name)) return std;
  }
  CPDF_EmbeddedFont* embedded =
      GetForFont(pDoc, device, bEmbed, pFont->IsVertical(), subst ? subst->m_Charset : 1);
  return embedded ? embedded->GetPDFFont() : nullptr;
}

BOOL CPDF_EmbeddedFont::IsPDFFontOf(CPDF_Document* pDoc, IFX_FMFont* pFont,
                                     const CPDF_Font* pPDFFont) {
  CFX_Font* device = pFont ? pFont->GetDeviceFont() : nullptr;
  if (!pDoc || !device || !pPDFFont) return FALSE;
  const CFX_SubstFont* subst = device->GetSubstFont();
  if (subst && (subst->m_SubstFlags & FXFONT_SUBST_STANDARD)) {
    CFX_ByteString name = subst->m_Family;
    bool bold = subst->m_Weight >= 700, italic = subst->m_ItalicAngle != 0;
    if (bold || italic) name += bold ? (italic ? ",BoldItalic" : ",Bold") : ",Italic";
    if (CPDF_Font::FindStandardFont(pDoc, name) == pPDFFont) return TRUE;
  }
  if (!device->GetFontData()) return FALSE;
  const DWORD size = device->GetFontDataSize();
  const uint64_t hash = HashProgram(device->GetFontData(), size);
  const int face = FaceIndexOf(device);
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.fonts.find(pDoc);
  if (it == registry.fonts.end()) return FALSE;
  for (const auto& entry : it->second) {
    const FontKey& key = entry.first;
    if (std::get<0>(key) == size && std::get<1>(key) == hash && std::get<2>(key) == face &&
        entry.second->GetPDFFont() == pPDFFont)
      return TRUE;
  }
  return FALSE;
}

BOOL CPDF_EmbeddedFont::FinishDocument(CPDF_Document* pDoc) {
  std::vector<CPDF_EmbeddedFont*> fonts;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.fonts.find(pDoc);
    if (it == registry.fonts.end()) return TRUE;
    for (auto& entry : it->second) fonts.push_back(entry.second.get());
  }
  BOOL ok = TRUE;
  for (CPDF_EmbeddedFont* font : fonts) ok = font->WriteToDocument() && ok;
  return ok;
}

void CPDF_EmbeddedFont::ReleaseDocument(CPDF_Document* pDoc) {
  std::map<FontKey, std::unique_ptr<CPDF_EmbeddedFont>> gone;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.fonts.find(pDoc);
  if (it == registry.fonts.end()) return;
  gone = std::move(it->second);
  registry.fonts.erase(it);
}

CPDF_EmbeddedFont::~CPDF_EmbeddedFont() = default;

CFX_Font* CPDF_EmbeddedFont::GetDeviceFont() const { return m_pSource->font.get(); }

CPDF_Dictionary* CPDF_EmbeddedFont::GetFontDict() const { return m_pFont->GetFontDict(); }

BOOL CPDF_EmbeddedFont::Create(CPDF_Document* pDoc, std::shared_ptr<CFX_Font> pFont,
                               BOOL bEmbed, BOOL bVertical, int charset) {
  m_pDocument = pDoc;
  m_bVertical = bVertical;
  const BOOL trueType = FX_IsTrueTypeOutlineFont(pFont->GetFontData(), pFont->GetFontDataSize(),
                                                 FaceIndexOf(pFont.get()));
  // A name-keyed CFF program goes in as its whole OpenType file, so only a
  // file of one face qualifies; a CID-keyed one would need codes that are
  // CIDs, not glyph indices, and stays unembedded.
  const BOOL cff = !trueType && FaceIndexOf(pFont.get()) == 0 &&
                   FX_GetOpenTypeCFFKind(pFont->GetFontData(), pFont->GetFontDataSize()) ==
                       FX_CFF_NAME_KEYED;
  m_bEmbed = bEmbed && pFont->IsEmbeddable() &&
             !(pFont->GetEmbeddingPermissions() & FXFONT_FSTYPE_BITMAP_ONLY) && (trueType || cff);
  m_bCFF = m_bEmbed && cff;
  m_PsName = pFont->GetPsName();
  if (m_PsName.IsEmpty()) m_PsName = pFont->GetFaceName();
  m_PsName = PdfSafeName(m_PsName);
  m_pSource = std::make_shared<CPDF_Font::GlyphCodeSource>();
  m_pSource->font = std::move(pFont);
  CFX_Font* device = m_pSource->font.get();
  if (!m_bEmbed && !bVertical && charset == 0) return CreateWinAnsi(pDoc);
  const CJKCollection* collection = m_bEmbed ? nullptr : CollectionOf(charset);
  if (collection) {
    m_pSource->ucs2 = true;
    std::string cmap = collection->cmap;
    if (bVertical) cmap.back() = 'V';
    m_CMapName = CFX_ByteString(cmap);
  }

  m_DescriptorObjNum = pDoc->AddIndirectObject(NewFontDescriptor(device, m_PsName));

  auto* pCIDFont = new CPDF_Dictionary();
  pCIDFont->SetAtName("Type", "Font");
  pCIDFont->SetAtName("Subtype", m_bCFF ? "CIDFontType0" : "CIDFontType2");
  pCIDFont->SetAtName("BaseFont", m_PsName);
  auto* pInfo = new CPDF_Dictionary();
  pInfo->SetAtString("Registry", CFX_ByteString("Adobe"));
  pInfo->SetAtString("Ordering", CFX_ByteString(collection ? collection->ordering : "Identity"));
  pInfo->SetAtInteger("Supplement", collection ? collection->supplement : 0);
  pCIDFont->SetAt("CIDSystemInfo", pInfo);
  pCIDFont->SetAtReference("FontDescriptor", pDoc, m_DescriptorObjNum);
  pCIDFont->SetAtInteger("DW", device->GetGlyphWidth(0));
  if (!collection && !m_bCFF) pCIDFont->SetAtName("CIDToGIDMap", "Identity");
  m_CIDFontObjNum = pDoc->AddIndirectObject(pCIDFont);

  if (!collection) m_ToUnicodeObjNum = pDoc->AddIndirectObject(new CPDF_Stream(new CPDF_Dictionary()));

  auto* pFontDict = new CPDF_Dictionary();
  pFontDict->SetAtName("Type", "Font");
  pFontDict->SetAtName("Subtype", "Type0");
  pFontDict->SetAtName("BaseFont", m_PsName);
  if (collection)
    pFontDict->SetAtName("Encoding", m_CMapName);
  else
    pFontDict->SetAtName("Encoding", bVertical ? "Identity-V" : "Identity-H");
  auto* pDescendants = new CPDF_Array();
  pDescendants->AddReference(pDoc, m_CIDFontObjNum);
  pFontDict->SetAt("DescendantFonts", pDescendants);
  if (m_ToUnicodeObjNum) pFontDict->SetAtReference("ToUnicode", pDoc, m_ToUnicodeObjNum);
  m_FontObjNum = pDoc->AddIndirectObject(pFontDict);

  m_pFont = CPDF_Font::AddGlyphFont(pDoc, pFontDict, m_pSource, bVertical, m_bEmbed);
  return m_pFont != nullptr;
}

BOOL CPDF_EmbeddedFont::CreateWinAnsi(CPDF_Document* pDoc) {
  CFX_Font* device = m_pSource->font.get();
  m_pSource->winAnsi = true;
  m_DescriptorObjNum = pDoc->AddIndirectObject(NewFontDescriptor(device, m_PsName));

  auto* pFontDict = new CPDF_Dictionary();
  pFontDict->SetAtName("Type", "Font");
  pFontDict->SetAtName("Subtype", "TrueType");
  pFontDict->SetAtName("BaseFont", m_PsName);
  pFontDict->SetAtName("Encoding", "WinAnsiEncoding");
  pFontDict->SetAtInteger("FirstChar", 32);
  pFontDict->SetAtInteger("LastChar", 255);
  auto* pWidths = new CPDF_Array();
  for (DWORD code = 32; code <= 255; ++code)
    pWidths->AddInteger(device->GetGlyphWidth(m_pSource->GlyphOf(code)));
  pFontDict->SetAt("Widths", pWidths);
  pFontDict->SetAtReference("FontDescriptor", pDoc, m_DescriptorObjNum);
  m_FontObjNum = pDoc->AddIndirectObject(pFontDict);
  m_pFont = CPDF_Font::AddGlyphFont(pDoc, pFontDict, m_pSource, FALSE, FALSE);
  return m_pFont != nullptr;
}

int CPDF_EmbeddedFont::GlyphFromCharCode(DWORD charcode) const {
  return static_cast<int>(m_pSource->GlyphOf(charcode));
}

DWORD CPDF_EmbeddedFont::CharCodeFromUnicode(FX_WCHAR unicode) const {
  return m_pSource->CodeOf(unicode);
}

int CPDF_EmbeddedFont::GetCharWidth(DWORD charcode) const {
  return m_pSource->font->GetGlyphWidth(m_pSource->GlyphOf(charcode));
}

int CPDF_EmbeddedFont::GetStringWidth(const CFX_WideString& text) const {
  int width = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    DWORD code = CharCodeFromUnicode(text.GetAt(i));
    width += code == PDFFONT_NOCODE ? m_pSource->font->GetGlyphWidth(0) : GetCharWidth(code);
  }
  return width;
}

void CPDF_EmbeddedFont::AddChars(const CFX_WideString& text) { EncodeText(text); }

CFX_ByteString CPDF_EmbeddedFont::EncodeText(const CFX_WideString& text) {
  CFX_ByteString bytes;
  std::lock_guard<std::mutex> guard(m_pSource->lock);
  for (int i = 0; i < text.GetLength(); ++i) {
    FX_WCHAR ch = text.GetAt(i);
    DWORD code = m_pSource->CodeOf(ch);
    if (m_pSource->winAnsi) {
      bytes += static_cast<char>(code == PDFFONT_NOCODE ? '?' : code);
      continue;
    }
    if (code == PDFFONT_NOCODE) {
      code = 0;
    } else {
      auto it = m_pSource->glyphText.find(code);
      if (it == m_pSource->glyphText.end()) m_pSource->glyphText.emplace(code, CFX_WideString(ch));
    }
    bytes += static_cast<char>((code >> 8) & 0xFF);
    bytes += static_cast<char>(code & 0xFF);
  }
  return bytes;
}

DWORD CPDF_EmbeddedFont::GetEmbeddingPermission() const {
  return m_pSource->font->GetEmbeddingPermissions();
}

BOOL CPDF_EmbeddedFont::WriteUCS2Widths(const std::map<DWORD, CFX_WideString>& used) {
  CPDF_Object* pObj = m_pDocument->GetIndirectObject(m_CIDFontObjNum);
  CPDF_Dictionary* pCIDFont = pObj ? pObj->AsDictionary() : nullptr;
  if (!pCIDFont) return FALSE;
  // Widths are given per CID: the codes go through the CMap.
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_cmap* cmap = nullptr;
  fz_var(cmap);
  fz_try(ctx) { cmap = pdf_load_system_cmap(ctx, m_CMapName.c_str()); }
  fz_catch(ctx) { cmap = nullptr; }
  if (!cmap) return FALSE;
  std::map<int, int> widths;
  for (const auto& entry : used) {
    int cid = pdf_lookup_cmap(cmap, entry.first);
    if (cid > 0) widths[cid] = GetCharWidth(entry.first);
  }
  pdf_drop_cmap(ctx, cmap);
  auto* pW = new CPDF_Array();
  for (const auto& [cid, width] : widths) {
    pW->AddInteger(cid);
    auto* pOne = new CPDF_Array();
    pOne->AddInteger(width);
    pW->Add(pOne);
  }
  pCIDFont->SetAt("W", pW);
  return TRUE;
}

CFX_ByteString CPDF_EmbeddedFont::SubsetTag() const {
  // Six capitals derived from the glyph set, so a different subset gets a
  // different name.
  uint32_t h = 2166136261u;
  for (const auto& entry : m_pSource->glyphText) {
    h = (h ^ (entry.first & 0xFF)) * 16777619u;
    h = (h ^ (entry.first >> 8)) * 16777619u;
  }
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
    if (i == 3) h ^= 0x9E3779B9u;
  }
  return CFX_ByteString(tag);
}

BOOL CPDF_EmbeddedFont::WriteToDocument() {
  if (m_pSource->winAnsi) return TRUE;  // complete from the start
  std::map<DWORD, CFX_WideString> glyphs;
  {
    std::lock_guard<std::mutex> guard(m_pSource->lock);
    glyphs = m_pSource->glyphText;
  }
  if (glyphs.size() == m_WrittenCount) return TRUE;
  if (m_pSource->ucs2) {
    if (!WriteUCS2Widths(glyphs)) return FALSE;
    m_WrittenCount = glyphs.size();
    return TRUE;
  }
  CPDF_Document* pDoc = m_pDocument;
  CFX_Font* device = m_pSource->font.get();
  auto* pFontDict = pDoc->GetIndirectObject(m_FontObjNum) ? pDoc->GetIndirectObject(m_FontObjNum)->AsDictionary() : nullptr;
  auto* pCIDFont = pDoc->GetIndirectObject(m_CIDFontObjNum) ? pDoc->GetIndirectObject(m_CIDFontObjNum)->AsDictionary() : nullptr;
  auto* pDescriptor = pDoc->GetIndirectObject(m_DescriptorObjNum) ? pDoc->GetIndirectObject(m_DescriptorObjNum)->AsDictionary() : nullptr;
  auto* pToUnicode = pDoc->GetIndirectObject(m_ToUnicodeObjNum) ? pDoc->GetIndirectObject(m_ToUnicodeObjNum)->AsStream() : nullptr;
  if (!pFontDict || !pCIDFont || !pDescriptor || !pToUnicode) return FALSE;

  // Widths: runs of consecutive glyphs, each run with its widths.
  auto* pW = new CPDF_Array();
  CPDF_Array* pRun = nullptr;
  DWORD last = 0;
  for (const auto& entry : glyphs) {
    if (!pRun || entry.first != last + 1) {
      pW->AddInteger(static_cast<int>(entry.first));
      pRun = new CPDF_Array();
      pW->Add(pRun);
    }
    pRun->AddInteger(device->GetGlyphWidth(entry.first));
    last = entry.first;
  }
  pCIDFont->SetAt("W", pW);

  // ToUnicode CMap, at most 100 entries per section as the format asks.
  CFX_ByteTextBuf cmap;
  cmap << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
          "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
          "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<DWORD, CFX_WideString>> items(glyphs.begin(), glyphs.end());
  for (size_t start = 0; start < items.size(); start += 100) {
    size_t count = std::min<size_t>(100, items.size() - start);
    cmap << static_cast<int>(count) << " beginbfchar\n";
    for (size_t i = start; i < start + count; ++i) {
      cmap << "<";
      AppendHex4(cmap, items[i].first);
      cmap << "> <";
      for (int k = 0; k < items[i].second.GetLength(); ++k) AppendHex4(cmap, items[i].second.GetAt(k));
      cmap << ">\n";
    }
    cmap << "endbfchar\n";
  }
  cmap << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  pToUnicode->SetDataFlate(cmap.GetBuffer(), static_cast<DWORD>(cmap.GetSize()));

  CFX_ByteString baseName = m_PsName;
  if (m_bCFF) {
    // The whole program, written once: it does not depend on the glyphs used.
    if (!m_FontFileObjNum) {
      auto* pFile = new CPDF_Stream(new CPDF_Dictionary());
      pFile->GetDict()->SetAtName("Subtype", "OpenType");
      pFile->SetDataFlate(device->GetFontData(), device->GetFontDataSize());
      m_FontFileObjNum = pDoc->AddIndirectObject(pFile);
      pDescriptor->SetAtReference("FontFile3", pDoc, m_FontFileObjNum);
    }
  } else if (m_bEmbed) {
    std::set<DWORD> used;
    for (const auto& entry : glyphs) used.insert(entry.first);
    std::vector<uint8_t> subset;
    if (!FX_SubsetTrueType(device->GetFontData(), device->GetFontDataSize(),
                           FaceIndexOf(device), used, &subset))
      return FALSE;
    baseName = SubsetTag() + "+" + m_PsName;
    CPDF_Stream* pFile = nullptr;
    if (m_FontFileObjNum) {
      CPDF_Object* pObj = pDoc->GetIndirectObject(m_FontFileObjNum);
      pFile = pObj ? pObj->AsStream() : nullptr;
    }
    if (!pFile) {
      pFile = new CPDF_Stream(new CPDF_Dictionary());
      m_FontFileObjNum = pDoc->AddIndirectObject(pFile);
    }
    pFile->GetDict()->SetAtInteger("Length1", static_cast<int>(subset.size()));
    pFile->SetDataFlate(subset.data(), static_cast<DWORD>(subset.size()));
    pDescriptor->SetAtReference("FontFile2", pDoc, m_FontFileObjNum);
  }
  pDescriptor->SetAtName("FontName", baseName);
  pCIDFont->SetAtName("BaseFont", baseName);
  pFontDict->SetAtName("BaseFont", baseName);
  m_pFont->m_BaseFont = baseName;
  m_WrittenCount = glyphs.size();
  return TRUE;
}
