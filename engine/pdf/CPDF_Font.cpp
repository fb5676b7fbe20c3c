#include "engine/pdf/CPDF_Font.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_mupdf_document.h"

// What MuPDF made of the font dictionary; the reverse Unicode map is built on
// first use.
struct CPDF_Font::Backend {
  pdf_font_desc* desc = nullptr;
  // The font's ToUnicode map read by char code (MuPDF's own map is keyed by
  // CID, which loses codes when the encoding CMap is unusual).
  pdf_cmap* codeToUnicode = nullptr;
  std::unique_ptr<CFX_SubstFont> subst;
  mutable std::once_flag reverseOnce;
  mutable std::unordered_map<FX_WCHAR, DWORD> reverse;
  // Type 3: glyph names of the codes (from /Encoding /Differences).
  std::vector<CFX_ByteString> type3Names;
  // Simple fonts: text of codes whose Differences name spells several
  // characters ("f_f_i", "uni00660069") or carries a suffix ("a.sc").
  std::vector<CFX_WideString> nameText;
  // Embedded CID fonts: the Unicode of each glyph through the program's own
  // charmap, for codes no map gives text for.
  mutable std::once_flag glyphUnicodesOnce;
  mutable std::vector<DWORD> glyphUnicodes;
  // Fonts made by CPDF_EmbeddedFont: the glyph codes and their text.
  std::shared_ptr<CPDF_Font::GlyphCodeSource> glyphs;

  ~Backend() {
    fz_context* ctx = engine::detail::GetMuPDFContext();
    if (codeToUnicode) pdf_drop_cmap(ctx, codeToUnicode);
    if (desc) pdf_drop_font(ctx, desc);
  }
};

namespace {

// A number of an encoding's Differences as the code of the names after it:
// one far outside 0..255 stays outside (and counting on from it cannot
// overflow); one that is no number names no code.
long long DifferencesCode(float v) {
  return v == v ? static_cast<long long>(std::clamp(v, -1.0e9f, 1.0e9f)) : -1;
}

struct StdFamily {
  const char* alias;
  const char* family;  // "Helvetica", "Times", "Courier", "Symbol", "ZapfDingbats"
};

// Family names (blanks removed) that stand for a standard family.
const StdFamily kStdFamilies[] = {
    {"Helvetica", "Helvetica"},     {"Arial", "Helvetica"},
    {"ArialMT", "Helvetica"},       {"Times", "Times"},
    {"TimesNewRoman", "Times"},     {"TimesNewRomanPS", "Times"},
    {"TimesNewRomanPSMT", "Times"}, {"Courier", "Courier"},
    {"CourierNew", "Courier"},      {"CourierNewPS", "Courier"},
    {"CourierNewPSMT", "Courier"},  {"Symbol", "Symbol"},
    {"SymbolMT", "Symbol"},         {"ZapfDingbats", "ZapfDingbats"},
    {"ITCZapfDingbats", "ZapfDingbats"},
};

const char* const kStandard14[] = {
    "Courier",     "Courier-Bold",          "Courier-BoldOblique", "Courier-Oblique",
    "Helvetica",   "Helvetica-Bold",        "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Times-Roman", "Times-Bold",            "Times-BoldItalic",    "Times-Italic",
    "Symbol",      "ZapfDingbats",
};

bool ContainsNoCase(const std::string& s, const char* sub) {
  std::string a = s, b = sub;
  for (auto& c : a) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (auto& c : b) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return a.find(b) != std::string::npos;
}

std::string StripSubsetTag(const std::string& name) {
  if (name.size() > 7 && name[6] == '+') {
    bool tag = true;
    for (int i = 0; i < 6; ++i) tag = tag && name[i] >= 'A' && name[i] <= 'Z';
    if (tag) return name.substr(7);
  }
  return name;
}

// Per-document cache of loaded fonts and of the standard fonts added.
struct DocFonts {
  // The backend document the fonts were read from: a document made later at
  // the same address (its fonts never released) does not see them.
  const void* backend = nullptr;
  std::map<const CPDF_Dictionary*, std::unique_ptr<CPDF_Font>> fonts;
  std::map<std::pair<std::string, int>, DWORD> added;
};

std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

std::map<CPDF_Document*, DocFonts>& Cache() {
  static auto* cache = new std::map<CPDF_Document*, DocFonts>();
  return *cache;
}

// The cache entry of a document (under CacheLock).
DocFonts& FontsOf(CPDF_Document* pDoc) {
  DocFonts& entry = Cache()[pDoc];
  const void* backend = pDoc->GetBackend();
  if (entry.backend != backend) {
    if (entry.backend) CPDF_EmbeddedFont::ReleaseDocument(pDoc);
    entry.fonts.clear();
    entry.added.clear();
    entry.backend = backend;
  }
  return entry;
}

// Device fonts over the same backend bytes (built-in substitutes) are shared.
// The font program is the backend's own buffer, kept rather than copied
// (large embedded fonts would otherwise be held twice).
std::shared_ptr<CFX_Font> DeviceFontFor(fz_buffer* buffer, bool embedded) {
  static std::mutex lock;
  static std::map<const unsigned char*, std::weak_ptr<CFX_Font>> shared;
  const unsigned char* data = buffer->data;
  std::lock_guard<std::mutex> guard(lock);
  if (!embedded) {
    auto it = shared.find(data);
    if (it != shared.end()) {
      if (auto font = it->second.lock()) return font;
    }
  }
  fz_context* ctx = engine::detail::GetMuPDFContext();
  if (!ctx) return nullptr;
  std::shared_ptr<const void> owner(fz_keep_buffer(ctx, buffer), [](const void* p) {
    if (fz_context* c = engine::detail::GetMuPDFContext()) fz_drop_buffer(c, static_cast<fz_buffer*>(const_cast<void*>(p)));
  });
  auto font = std::make_shared<CFX_Font>();
  if (!font->LoadShared(std::move(owner), data, static_cast<DWORD>(buffer->len), embedded ? TRUE : FALSE))
    return nullptr;
  if (!embedded) shared[data] = font;
  return font;
}

void AppendCodePoint(CFX_WideString& text, int u) {
  if (u >= 0x10000 && u <= 0x10FFFF) {
    u -= 0x10000;
    text += static_cast<FX_WCHAR>(0xD800 + (u >> 10));
    text += static_cast<FX_WCHAR>(0xDC00 + (u & 0x3FF));
  } else if (u > 0 && u < 0x10000) {
    text += static_cast<FX_WCHAR>(u);
  }
}

// Text of a glyph name made of parts: ligatures joined by '_', "uni" with
// several four-digit groups, and a suffix after '.' left out. Empty when a
// part is unknown or the name is a plain one the glyph list knows anyway.
CFX_WideString TextOfCompositeName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  if (base.empty() || (base == name && base.find('_') == std::string::npos &&
                       !(base.size() > 7 && base.rfind("uni", 0) == 0)))
    return CFX_WideString();
  CFX_WideString text;
  size_t start = 0;
  while (start <= base.size()) {
    size_t end = base.find('_', start);
    if (end == std::string::npos) end = base.size();
    std::string part = base.substr(start, end - start);
    if (part.size() > 7 && part.rfind("uni", 0) == 0 && (part.size() - 3) % 4 == 0) {
      for (size_t i = 3; i < part.size(); i += 4) {
        char* stop = nullptr;
        std::string digits = part.substr(i, 4);
        long u = strtol(digits.c_str(), &stop, 16);
        if (!stop || *stop) return CFX_WideString();
        AppendCodePoint(text, static_cast<int>(u));
      }
    } else {
      int u = fz_unicode_from_glyph_name(part.c_str());
      if (u <= 0) return CFX_WideString();
      AppendCodePoint(text, u);
    }
    start = end + 1;
  }
  return text;
}

// Text of a glyph name of a font program: ligature and "uniXXXX" forms
// with any suffix dropped, then the glyph list. Empty when unknown.
CFX_WideString TextOfGlyphName(const std::string& name) {
  CFX_WideString text = TextOfCompositeName(name);
  if (!text.IsEmpty()) return text;
  const std::string base = name.substr(0, name.find('.'));
  int u = fz_unicode_from_glyph_name_strict(base.c_str());
  // The lenient lookup also reads "uniXXXX" and "uXXXX[XX]", but makes up
  // values for other unknown names.
  if (u <= 0 && base.rfind("u", 0) == 0) u = fz_unicode_from_glyph_name(base.c_str());
  if (u > 0 && u != 0xFFFD) AppendCodePoint(text, u);
  return text;
}

// Whether a map's answer is text: U+FFFD (or nothing) says the writer did
// not know the character either.
bool IsKnownText(const CFX_WideString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text.GetAt(i) != 0xFFFD && text.GetAt(i) != 0) return true;
  return false;
}

// Unicode of a code of the ZapfDingbats font's own encoding; 0 when unused.
FX_WCHAR DingbatsUnicode(DWORD code) {
  if (code == 0x20) return 0x20;
  if (code >= 0x21 && code <= 0x7E) {
    switch (code) {
      case 0x25: return 0x260E;
      case 0x2A: return 0x261B;
      case 0x2B: return 0x261E;
      case 0x48: return 0x2605;
      case 0x6C: return 0x25CF;
      case 0x6E: return 0x25A0;
      case 0x73: return 0x25B2;
      case 0x74: return 0x25BC;
      case 0x75: return 0x25C6;
      case 0x77: return 0x25D7;
      default: return static_cast<FX_WCHAR>(0x2700 + code - 0x20);
    }
  }
  if (code >= 0x80 && code <= 0x8D) return static_cast<FX_WCHAR>(0x2768 + code - 0x80);
  if (code >= 0xA1 && code <= 0xA7) return static_cast<FX_WCHAR>(0x2761 + code - 0xA1);
  switch (code) {
    case 0xA8: return 0x2663;
    case 0xA9: return 0x2666;
    case 0xAA: return 0x2665;
    case 0xAB: return 0x2660;
    case 0xD5: return 0x2192;
    case 0xD6: return 0x2194;
    case 0xD7: return 0x2195;
    default: break;
  }
  if (code >= 0xAC && code <= 0xB5) return static_cast<FX_WCHAR>(0x2460 + code - 0xAC);
  if (code >= 0xB6 && code <= 0xD4) return static_cast<FX_WCHAR>(0x2776 + code - 0xB6);
  if (code >= 0xD8 && code <= 0xEF) return static_cast<FX_WCHAR>(0x2798 + code - 0xD8);
  if (code >= 0xF1 && code <= 0xFE) return static_cast<FX_WCHAR>(0x27B1 + code - 0xF1);
  return 0;
}

int ToInt(float v) { return static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f); }

// A copy of a Type 0 font dictionary whose descendant got a plain font
// descriptor; null when the descendant has one or is missing.
std::unique_ptr<CPDF_Dictionary> WithCIDDescriptor(const CPDF_Dictionary* pFontDict,
                                                   const CFX_ByteString& baseFont) {
  CPDF_Array* pDescendants = pFontDict->GetArray("DescendantFonts");
  CPDF_Object* pFirst = pDescendants && pDescendants->GetCount() ? pDescendants->GetElementValue(0) : nullptr;
  CPDF_Dictionary* pCIDFont = pFirst ? pFirst->AsDictionary() : nullptr;
  if (!pCIDFont || pCIDFont->GetDict("FontDescriptor")) return nullptr;
  std::unique_ptr<CPDF_Dictionary> font(pFontDict->Clone()->AsDictionary());
  CPDF_Dictionary* cid = pCIDFont->Clone()->AsDictionary();
  auto* descriptor = new CPDF_Dictionary();
  descriptor->SetAtName("Type", "FontDescriptor");
  descriptor->SetAtName("FontName", baseFont.IsEmpty() ? CFX_ByteString("Unnamed") : baseFont);
  descriptor->SetAtInteger("Flags", PDFFONT_SYMBOLIC);
  descriptor->SetAtRect("FontBBox", CFX_FloatRect(0, -200, 1000, 900));
  descriptor->SetAtInteger("ItalicAngle", 0);
  descriptor->SetAtInteger("Ascent", 880);
  descriptor->SetAtInteger("Descent", -120);
  descriptor->SetAtInteger("StemV", 80);
  cid->SetAt("FontDescriptor", descriptor);
  auto* array = new CPDF_Array();
  array->Add(cid);
  font->SetAt("DescendantFonts", array);
  return font;
}

}  // namespace

CFX_ByteString CPDF_Font::GetStandardFontName(const CFX_ByteString& baseFont) {
  std::string name = StripSubsetTag(baseFont.c_str());
  if (name.empty()) return CFX_ByteString();
  for (const char* std14 : kStandard14) {
    if (name == std14) return CFX_ByteString(std14);
  }
  std::string family = name, style;
  size_t cut = name.find_first_of(",-");
  if (cut != std::string::npos) {
    family = name.substr(0, cut);
    style = name.substr(cut + 1);
  }
  family.erase(std::remove(family.begin(), family.end(), ' '), family.end());
  const char* stdFamily = nullptr;
  for (const auto& f : kStdFamilies) {
    if (strcasecmp(family.c_str(), f.alias) == 0) stdFamily = f.family;
  }
  if (!stdFamily) return CFX_ByteString();
  std::string fam = stdFamily;
  if (fam == "Symbol" || fam == "ZapfDingbats") return CFX_ByteString(stdFamily);
  bool bold = ContainsNoCase(style, "bold") || ContainsNoCase(style, "black") ||
              ContainsNoCase(style, "heavy");
  bool italic = ContainsNoCase(style, "italic") || ContainsNoCase(style, "oblique");
  std::string result = fam;
  if (fam == "Times") {
    result += bold ? (italic ? "-BoldItalic" : "-Bold") : (italic ? "-Italic" : "-Roman");
  } else if (bold || italic) {
    result += bold ? (italic ? "-BoldOblique" : "-Bold") : "-Oblique";
  }
  return CFX_ByteString(result);
}

BOOL CPDF_Font::IsStandardFontName(const CFX_ByteString& baseFont) {
  for (const char* std14 : kStandard14) {
    if (baseFont == std14) return TRUE;
  }
  return FALSE;
}

CPDF_Font::CPDF_Font() = default;

CPDF_Font::~CPDF_Font() = default;

CPDF_Font* CPDF_Font::LoadFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict) {
  if (!pDoc || !pFontDict) return nullptr;
  {
    std::lock_guard<std::mutex> guard(CacheLock());
    auto& fonts = FontsOf(pDoc).fonts;
    auto it = fonts.find(pFontDict);
    if (it != fonts.end()) return it->second.get();
  }
  std::unique_ptr<CPDF_Font> font = CreateFontF(pDoc, pFontDict);
  if (!font) return nullptr;
  std::lock_guard<std::mutex> guard(CacheLock());
  auto& slot = FontsOf(pDoc).fonts[pFontDict];
  if (!slot) slot = std::move(font);  // another thread may have been first
  return slot.get();
}

std::unique_ptr<CPDF_Font> CPDF_Font::CreateFontF(CPDF_Document* pDoc,
                                                  CPDF_Dictionary* pFontDict) {
  if (!pDoc || !pFontDict) return nullptr;
  std::unique_ptr<CPDF_Font> font(new CPDF_Font());
  if (!font->Load(pDoc, pFontDict)) return nullptr;
  return font;
}

void CPDF_Font::ReleaseDocumentFonts(CPDF_Document* pDoc) {
  CPDF_EmbeddedFont::ReleaseDocument(pDoc);
  DocFonts gone;
  {
    std::lock_guard<std::mutex> guard(CacheLock());
    auto it = Cache().find(pDoc);
    if (it == Cache().end()) return;
    gone = std::move(it->second);
    Cache().erase(it);
  }
}

namespace {

// The standard-font key of a name and encoding (the symbolic faces have only
// their built-in encoding); an empty name for a face that is none.
std::pair<std::string, int> StandardFontKey(const CFX_ByteString& name, int encoding) {
  CFX_ByteString stdName = CPDF_Font::GetStandardFontName(name);
  if (stdName == "Symbol" || stdName == "ZapfDingbats") encoding = PDFFONT_ENCODING_BUILTIN;
  return {std::string(stdName.c_str()), encoding};
}

// The dictionary an earlier AddStandardFont made for the key; null when none.
CPDF_Dictionary* AddedStandardFontDict(CPDF_Document* pDoc, const std::pair<std::string, int>& key) {
  DWORD objnum = 0;
  {
    std::lock_guard<std::mutex> guard(CacheLock());
    auto& added = FontsOf(pDoc).added;
    auto it = added.find(key);
    if (it == added.end()) return nullptr;
    objnum = it->second;
  }
  CPDF_Object* pObj = pDoc->GetIndirectObject(objnum);
  return pObj ? pObj->AsDictionary() : nullptr;
}

}  // namespace

CPDF_Font* CPDF_Font::AddStandardFont(CPDF_Document* pDoc, const CFX_ByteString& name,
                                      int encoding) {
  if (!pDoc) return nullptr;
  const auto key = StandardFontKey(name, encoding);
  if (key.first.empty()) return nullptr;
  CPDF_Dictionary* pDict = AddedStandardFontDict(pDoc, key);
  if (!pDict) {
    pDict = new CPDF_Dictionary();
    pDict->SetAtName("Type", "Font");
    pDict->SetAtName("Subtype", "Type1");
    pDict->SetAtName("BaseFont", CFX_ByteString(key.first.c_str()));
    if (key.second == PDFFONT_ENCODING_WINANSI) pDict->SetAtName("Encoding", "WinAnsiEncoding");
    const DWORD objnum = pDoc->AddIndirectObject(pDict);
    std::lock_guard<std::mutex> guard(CacheLock());
    FontsOf(pDoc).added[key] = objnum;
  }
  return LoadFont(pDoc, pDict);
}

CPDF_Font* CPDF_Font::FindStandardFont(CPDF_Document* pDoc, const CFX_ByteString& name,
                                       int encoding) {
  if (!pDoc) return nullptr;
  const auto key = StandardFontKey(name, encoding);
  if (key.first.empty()) return nullptr;
  CPDF_Dictionary* pDict = AddedStandardFontDict(pDoc, key);
  if (!pDict) return nullptr;
  std::lock_guard<std::mutex> guard(CacheLock());
  auto& fonts = FontsOf(pDoc).fonts;
  auto loaded = fonts.find(pDict);
  return loaded == fonts.end() ? nullptr : loaded->second.get();
}

CPDF_Font* CPDF_Font::AddGlyphFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict,
                                   std::shared_ptr<GlyphCodeSource> pSource, BOOL bVertical,
                                   BOOL bEmbedded) {
  std::unique_ptr<CPDF_Font> font(new CPDF_Font());
  font->m_pDocument = pDoc;
  font->m_pFontDict = pFontDict;
  font->m_FontType = pSource->winAnsi ? PDFFONT_TRUETYPE : PDFFONT_CIDFONT;
  font->m_BaseFont = pFontDict->GetString("BaseFont");
  font->m_FontMatrix = CFX_Matrix(0.001f, 0, 0, 0.001f, 0, 0);
  font->m_bVertical = bVertical;
  font->m_bEmbedded = bEmbedded;
  font->m_bUnicodeCompatible = TRUE;
  font->m_pDeviceFont = pSource->font;
  CFX_Font* device = pSource->font.get();
  font->m_Flags = PDFFONT_NONSYMBOLIC;
  if (device->IsFixedWidth()) font->m_Flags |= PDFFONT_FIXEDPITCH;
  if (device->IsItalic()) font->m_Flags |= PDFFONT_ITALIC;
  if (device->IsBold()) font->m_Flags |= PDFFONT_FORCEBOLD;
  font->m_Ascent = device->GetAscent();
  font->m_Descent = device->GetDescent();
  device->GetBBox(font->m_FontBBox);
  font->m_pBackend = std::make_unique<Backend>();
  font->m_pBackend->glyphs = pSource;
  font->m_pGlyphSource = pSource.get();
  std::lock_guard<std::mutex> guard(CacheLock());
  auto& slot = FontsOf(pDoc).fonts[pFontDict];
  slot = std::move(font);
  return slot.get();
}

BOOL CPDF_Font::Load(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict) {
  m_pDocument = pDoc;
  m_pFontDict = pFontDict;
  CFX_ByteString subtype = pFontDict->GetString("Subtype");
  if (subtype == "Type0") {
    m_FontType = PDFFONT_CIDFONT;
  } else if (subtype == "Type3") {
    m_FontType = PDFFONT_TYPE3;
  } else if (subtype == "TrueType") {
    m_FontType = PDFFONT_TRUETYPE;
  } else if (subtype == "Type1" || subtype == "MMType1" || subtype.IsEmpty()) {
    m_FontType = PDFFONT_TYPE1;
  } else {
    return FALSE;
  }
  m_BaseFont = pFontDict->GetString("BaseFont");
  m_FontMatrix = CFX_Matrix(0.001f, 0, 0, 0.001f, 0, 0);

  std::lock_guard<CPDF_DocumentMutex> docLock(pDoc->GetMutex());
  // New or changed objects must be in the backend before it reads them (an
  // object that cannot be written there does not stop the font).
  pDoc->SyncToBackendForDrawing();
  pdf_document* doc = engine::detail::BackendOf(pDoc);
  if (!doc) return FALSE;
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_font_desc* desc = nullptr;
  pdf_obj* obj = nullptr;
  fz_var(obj);
  fz_var(desc);
  fz_try(ctx) {
    if (pFontDict->GetObjNum())
      obj = pdf_new_indirect(ctx, doc, static_cast<int>(pFontDict->GetObjNum()), 0);
    else
      obj = engine::detail::ObjectToMuPDF(ctx, doc, pFontDict);
    desc = pdf_load_font(ctx, doc, nullptr, obj);
  }
  fz_catch(ctx) { desc = nullptr; }
  if (!desc && m_FontType == PDFFONT_CIDFONT) {
    // A CID font without descriptor: load it again with a plain one.
    std::unique_ptr<CPDF_Dictionary> patched = WithCIDDescriptor(pFontDict, m_BaseFont);
    pdf_obj* retry = nullptr;
    fz_var(retry);
    if (patched) {
      fz_try(ctx) {
        retry = engine::detail::ObjectToMuPDF(ctx, doc, patched.get());
        desc = pdf_load_font(ctx, doc, nullptr, retry);
      }
      fz_always(ctx) { pdf_drop_obj(ctx, retry); }
      fz_catch(ctx) { desc = nullptr; }
    }
  }
  pdf_cmap* codeToUnicode = nullptr;
  fz_var(codeToUnicode);
  if (desc && m_FontType == PDFFONT_CIDFONT) {
    fz_try(ctx) {
      pdf_obj* tu = pdf_dict_get(ctx, obj, PDF_NAME(ToUnicode));
      if (pdf_is_stream(ctx, tu)) codeToUnicode = pdf_load_embedded_cmap(ctx, doc, tu);
    }
    fz_catch(ctx) { codeToUnicode = nullptr; }
  }
  pdf_drop_obj(ctx, obj);
  if (!desc) return FALSE;
  m_pBackend = std::make_unique<Backend>();
  m_pBackend->desc = desc;
  m_pBackend->codeToUnicode = codeToUnicode;
  LoadFromBackend();
  return TRUE;
}

void CPDF_Font::LoadFromBackend() {
  pdf_font_desc* desc = m_pBackend->desc;
  fz_font* font = desc->font;
  m_bEmbedded = desc->is_embedded || m_FontType == PDFFONT_TYPE3;
  m_bVertical = m_FontType == PDFFONT_CIDFONT && desc->wmode == 1;
  m_ItalicAngle = ToInt(desc->italic_angle);
  m_Ascent = ToInt(desc->ascent);
  m_Descent = ToInt(desc->descent);

  CPDF_Dictionary* pDescriptor = m_pFontDict->GetDict("FontDescriptor");
  if (m_FontType == PDFFONT_CIDFONT) {
    CPDF_Array* pDescendants = m_pFontDict->GetArray("DescendantFonts");
    CPDF_Object* pFirst = pDescendants && pDescendants->GetCount() ? pDescendants->GetElementValue(0) : nullptr;
    CPDF_Dictionary* pCIDFont = pFirst ? pFirst->AsDictionary() : nullptr;
    if (pCIDFont) pDescriptor = pCIDFont->GetDict("FontDescriptor");
  }
  if (pDescriptor && m_FontType != PDFFONT_TYPE3) {
    // Embedded by the dictionary's word, also when the program is damaged and
    // a substitute draws it.
    m_bEmbedded = m_bEmbedded || pDescriptor->KeyExist("FontFile") ||
                  pDescriptor->KeyExist("FontFile2") || pDescriptor->KeyExist("FontFile3");
  }
  if (pDescriptor) {
    m_Flags = static_cast<DWORD>(pDescriptor->GetInteger("Flags"));
    m_StemV = pDescriptor->GetInteger("StemV");
    CFX_FloatRect bbox = pDescriptor->GetRect("FontBBox");
    m_FontBBox = FX_RECT(ToInt(bbox.left), ToInt(bbox.top), ToInt(bbox.right), ToInt(bbox.bottom));
  } else {
    CFX_ByteString stdName = GetStandardFontName(m_BaseFont);
    if (stdName == "Symbol" || stdName == "ZapfDingbats") {
      m_Flags = PDFFONT_SYMBOLIC;
    } else {
      m_Flags = PDFFONT_NONSYMBOLIC;
      if (stdName.Find("Courier") == 0) m_Flags |= PDFFONT_FIXEDPITCH;
      if (stdName.Find("Times") == 0) m_Flags |= PDFFONT_SERIF;
      if (stdName.Find("Italic") >= 0 || stdName.Find("Oblique") >= 0) m_Flags |= PDFFONT_ITALIC;
      if (stdName.Find("Bold") >= 0) m_Flags |= PDFFONT_FORCEBOLD;
    }
  }

  if (m_FontType == PDFFONT_TYPE3) {
    CFX_Matrix fm = m_pFontDict->GetMatrix("FontMatrix");
    if (m_pFontDict->KeyExist("FontMatrix")) m_FontMatrix = fm;
    // Glyph names of the codes, to find the glyph procedures.
    m_pBackend->type3Names.assign(256, CFX_ByteString());
    CPDF_Dictionary* pEncoding = m_pFontDict->GetDict("Encoding");
    CPDF_Array* pDiffs = pEncoding ? pEncoding->GetArray("Differences") : nullptr;
    if (pDiffs) {
      long long code = 0;
      for (DWORD i = 0; i < pDiffs->GetCount(); ++i) {
        CPDF_Object* pItem = pDiffs->GetElementValue(i);
        if (!pItem) continue;
        if (pItem->IsNumber()) {
          code = DifferencesCode(pItem->GetNumber());
        } else if (pItem->IsName()) {
          if (code >= 0 && code < 256) m_pBackend->type3Names[code] = pItem->GetString();
          ++code;
        }
      }
    }
  } else if (font && font->buffer && font->buffer->len > 0) {
    m_pDeviceFont = DeviceFontFor(font->buffer, desc->is_embedded != 0);
    if (!desc->is_embedded) {
      auto subst = std::make_unique<CFX_SubstFont>();
      subst->m_Family = fz_font_name(engine::detail::GetMuPDFContext(), font);
      subst->m_Weight = (m_Flags & PDFFONT_FORCEBOLD) || fz_font_flags(font)->is_bold ? 700 : 400;
      subst->m_ItalicAngle = m_ItalicAngle;
      if (!GetStandardFontName(m_BaseFont).IsEmpty()) subst->m_SubstFlags |= FXFONT_SUBST_STANDARD;
      if (!(m_Flags & PDFFONT_SYMBOLIC)) subst->m_SubstFlags |= FXFONT_SUBST_NONSYMBOL;
      subst->m_bSubstCJK = fz_font_flags(font)->cjk;
      m_pBackend->subst = std::move(subst);
    }
  }
  if (m_FontBBox.IsEmpty() && m_pDeviceFont) m_pDeviceFont->GetBBox(m_FontBBox);
  if (m_FontBBox.top < m_FontBBox.bottom) std::swap(m_FontBBox.top, m_FontBBox.bottom);
  if (m_Ascent == 0 && m_pDeviceFont) m_Ascent = m_pDeviceFont->GetAscent();
  if (m_Descent == 0 && m_pDeviceFont) m_Descent = m_pDeviceFont->GetDescent();

  if (m_FontType != PDFFONT_CIDFONT && m_FontType != PDFFONT_TYPE3) {
    CPDF_Dictionary* pEncoding = m_pFontDict->GetDict("Encoding");
    CPDF_Array* pDiffs = pEncoding ? pEncoding->GetArray("Differences") : nullptr;
    long long code = 0;
    for (DWORD i = 0; pDiffs && i < pDiffs->GetCount(); ++i) {
      CPDF_Object* pItem = pDiffs->GetElementValue(i);
      if (!pItem) continue;
      if (pItem->IsNumber()) {
        code = DifferencesCode(pItem->GetNumber());
        continue;
      }
      if (!pItem->IsName()) continue;
      if (code >= 0 && code < 256) {
        CFX_WideString text = TextOfCompositeName(pItem->GetString().c_str());
        if (!text.IsEmpty()) {
          if (m_pBackend->nameText.empty()) m_pBackend->nameText.resize(256);
          m_pBackend->nameText[code] = text;
        }
      }
      ++code;
    }
  }
  // ZapfDingbats in its own encoding: glyph names a1 .. a191 that the glyph
  // list does not know.
  if (m_FontType != PDFFONT_CIDFONT && m_FontType != PDFFONT_TYPE3 && !desc->to_unicode &&
      !m_pFontDict->KeyExist("Encoding") &&
      (GetStandardFontName(m_BaseFont) == "ZapfDingbats" ||
       m_BaseFont.Find("Dingbats") >= 0)) {
    m_bDingbatsEncoding = TRUE;
  }
  bool hasToUnicode = desc->to_unicode != nullptr || m_bDingbatsEncoding;
  bool hasUcs = desc->cid_to_ucs != nullptr && desc->cid_to_ucs_len > 0;
  if (hasToUnicode) {
    m_bUnicodeCompatible = TRUE;
  } else if (m_FontType == PDFFONT_CIDFONT) {
    m_bUnicodeCompatible = hasUcs;
  } else if (hasUcs) {
    // A simple font maps to Unicode when most of its used codes are named.
    int known = 0, total = 0;
    for (size_t i = 32; i < desc->cid_to_ucs_len && i < 256; ++i) {
      ++total;
      unsigned short u = desc->cid_to_ucs[i];
      if (u != 0 && u != 0xFFFD && u != '?') ++known;
      else if (u == '?' && i == '?') ++known;
    }
    m_bUnicodeCompatible = total > 0 && known * 2 >= total;
  }
}

CFX_ByteString CPDF_Font::GetFamilyName() const {
  std::string name = StripSubsetTag(m_BaseFont.c_str());
  size_t cut = name.find(',');
  if (cut != std::string::npos && cut > 0) name = name.substr(0, cut);
  cut = name.find('-');
  if (cut != std::string::npos && cut > 0) name = name.substr(0, cut);
  return CFX_ByteString(name);
}

BOOL CPDF_Font::IsStandardFont() const {
  return m_FontType == PDFFONT_TYPE1 && !m_bEmbedded && IsStandardFontName(m_BaseFont);
}

CFX_SubstFont* CPDF_Font::GetSubstFont() const {
  return m_pBackend ? m_pBackend->subst.get() : nullptr;
}

DWORD CPDF_Font::GetNextChar(const char* pString, int size, int& offset) const {
  if (!pString || offset < 0 || offset >= size) {
    offset = std::max(offset + 1, size);
    return 0;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(pString) + offset;
  const auto* e = reinterpret_cast<const unsigned char*>(pString) + size;
  if (m_pGlyphSource) {
    if (m_pGlyphSource->winAnsi || e - s < 2) {
      offset += 1;
      return s[0];
    }
    offset += 2;
    return (static_cast<DWORD>(s[0]) << 8) | s[1];
  }
  if (!m_pBackend || m_FontType != PDFFONT_CIDFONT || !m_pBackend->desc->encoding) {
    offset += 1;
    return s[0];
  }
  unsigned int cpt = 0;
  int n = pdf_decode_cmap(m_pBackend->desc->encoding, const_cast<unsigned char*>(s),
                          const_cast<unsigned char*>(e), &cpt);
  if (n <= 0) n = 1;
  offset += n;
  return cpt;
}

int CPDF_Font::CountChar(const char* pString, int size) const {
  int count = 0;
  for (int offset = 0; offset < size;) {
    GetNextChar(pString, size, offset);
    ++count;
  }
  return count;
}

int CPDF_Font::GetCharSize(DWORD charcode) const {
  if (m_pGlyphSource) return m_pGlyphSource->winAnsi ? 1 : 2;
  if (!m_pBackend || m_FontType != PDFFONT_CIDFONT || !m_pBackend->desc->encoding) return 1;
  pdf_cmap* cmap = m_pBackend->desc->encoding;
  // The shortest byte sequence that decodes back to the code.
  for (int n = 1; n <= 4; ++n) {
    if (n < 4 && charcode >> (8 * n)) continue;
    unsigned char bytes[4];
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(charcode >> (8 * (n - 1 - i)));
    unsigned int cpt = 0;
    if (pdf_decode_cmap(cmap, bytes, bytes + n, &cpt) == n && cpt == charcode) return n;
  }
  return charcode > 0xFFFFFF ? 4 : charcode > 0xFFFF ? 3 : charcode > 0xFF ? 2 : 1;
}

void CPDF_Font::AppendChar(CFX_ByteString& str, DWORD charcode) const {
  int n = GetCharSize(charcode);
  for (int i = n - 1; i >= 0; --i) str += static_cast<char>((charcode >> (8 * i)) & 0xFF);
}

DWORD CPDF_Font::CIDFromCharCode(DWORD charcode) const {
  if (m_pGlyphSource || !m_pBackend || m_FontType != PDFFONT_CIDFONT || !m_pBackend->desc->encoding)
    return charcode;
  int cid = pdf_lookup_cmap(m_pBackend->desc->encoding, charcode);
  return cid < 0 ? 0 : static_cast<DWORD>(cid);
}

CFX_WideString CPDF_Font::UnicodeFromCharCode(DWORD charcode) const {
  if (m_pGlyphSource) return m_pGlyphSource->UnicodeOf(charcode);
  CFX_WideString text;
  if (!m_pBackend) return text;
  pdf_font_desc* desc = m_pBackend->desc;
  // The ToUnicode map, by char code and then by CID.
  if (m_pBackend->codeToUnicode) {
    int out[8];
    int n = pdf_lookup_cmap_full(m_pBackend->codeToUnicode, charcode, out);
    for (int i = 0; i < n && i < 8; ++i) AppendCodePoint(text, out[i]);
    if (IsKnownText(text)) return text;
    text = CFX_WideString();
  }
  DWORD cid = CIDFromCharCode(charcode);
  if (desc->to_unicode) {
    int out[8];
    int n = pdf_lookup_cmap_full(desc->to_unicode, cid, out);
    for (int i = 0; i < n && i < 8; ++i) AppendCodePoint(text, out[i]);
    if (IsKnownText(text)) return text;
    text = CFX_WideString();
  }
  if (charcode < m_pBackend->nameText.size() && !m_pBackend->nameText[charcode].IsEmpty())
    return m_pBackend->nameText[charcode];
  if (m_bDingbatsEncoding) {
    FX_WCHAR u = DingbatsUnicode(charcode);
    if (u) text += u;
    return text;
  }
  if (desc->cid_to_ucs && cid < desc->cid_to_ucs_len) {
    unsigned short u = desc->cid_to_ucs[cid];
    // MuPDF marks unknown codes with U+FFFD (and '?' for unnamed glyphs of
    // simple fonts other than the question mark itself).
    if (u != 0 && u != 0xFFFD && !(u == '?' && charcode != '?' && m_FontType != PDFFONT_CIDFONT)) {
      text += static_cast<FX_WCHAR>(u);
      return text;
    }
  }
  return GlyphText(charcode);
}

CFX_WideString CPDF_Font::GlyphText(DWORD charcode) const {
  // An embedded CID font's program knows its glyphs: through its Unicode
  // charmap, else through the glyph's name.
  CFX_WideString text;
  if (m_FontType != PDFFONT_CIDFONT || !m_bEmbedded || !m_pDeviceFont) return text;
  const int glyph = GlyphFromCharCode(charcode);
  if (glyph <= 0) return text;
  std::call_once(m_pBackend->glyphUnicodesOnce,
                 [this] { m_pBackend->glyphUnicodes = m_pDeviceFont->GetGlyphUnicodes(); });
  const std::vector<DWORD>& unicodes = m_pBackend->glyphUnicodes;
  if (static_cast<size_t>(glyph) < unicodes.size() && unicodes[glyph] != 0) {
    AppendCodePoint(text, static_cast<int>(unicodes[glyph]));
    return text;
  }
  CFX_ByteString name = m_pDeviceFont->GetGlyphName(static_cast<DWORD>(glyph));
  if (name.IsEmpty()) return text;
  return TextOfGlyphName(std::string(name.c_str(), name.GetLength()));
}

void CPDF_Font::EnumCharCodes(const std::function<void(DWORD)>& visit) const {
  if (m_pGlyphSource || !m_pBackend) return;
  pdf_cmap* enc = m_pBackend->desc ? m_pBackend->desc->encoding : nullptr;
  if (m_FontType != PDFFONT_CIDFONT || !enc) {
    for (DWORD code = 0; code < 256; ++code) visit(code);
    return;
  }
  // Walk the code ranges of the encoding CMap (and the one it uses).
  int budget = 1 << 18;
  for (pdf_cmap* cm = enc; cm && budget > 0; cm = cm->usecmap) {
    for (int i = 0; i < cm->rlen && budget > 0; ++i)
      for (DWORD c = cm->ranges[i].low; c <= cm->ranges[i].high && budget > 0; ++c, --budget) visit(c);
    for (int i = 0; i < cm->xlen && budget > 0; ++i)
      for (DWORD c = cm->xranges[i].low; c <= cm->xranges[i].high && budget > 0; ++c, --budget) visit(c);
    for (int i = 0; i < cm->mlen && budget > 0; ++i, --budget) visit(cm->mranges[i].low);
  }
}

DWORD CPDF_Font::CharCodeFromUnicode(FX_WCHAR unicode) const {
  if (m_pGlyphSource) return m_pGlyphSource->CodeOf(unicode);
  if (!m_pBackend) return PDFFONT_NOCODE;
  std::call_once(m_pBackend->reverseOnce, [this] {
    auto& reverse = m_pBackend->reverse;
    EnumCharCodes([&](DWORD code) {
      CFX_WideString text = UnicodeFromCharCode(code);
      if (text.GetLength() == 1) reverse.emplace(text.GetAt(0), code);
    });
  });
  auto it = m_pBackend->reverse.find(unicode);
  return it == m_pBackend->reverse.end() ? PDFFONT_NOCODE : it->second;
}

int CPDF_Font::GetCharWidthF(DWORD charcode) const {
  if (m_pGlyphSource)
    return m_pGlyphSource->font ? m_pGlyphSource->font->GetGlyphWidth(m_pGlyphSource->GlyphOf(charcode)) : 0;
  if (!m_pBackend) return 0;
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_hmtx h = pdf_lookup_hmtx(ctx, m_pBackend->desc, static_cast<int>(CIDFromCharCode(charcode)));
  return h.w;
}

int CPDF_Font::GetStringWidth(const char* pString, int size) const {
  int width = 0;
  for (int offset = 0; offset < size;) width += GetCharWidthF(GetNextChar(pString, size, offset));
  return width;
}

short CPDF_Font::GetVertWidth(DWORD charcode) const {
  if (!m_bVertical || !m_pBackend || !m_pBackend->desc) return -1000;
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_vmtx v = pdf_lookup_vmtx(ctx, m_pBackend->desc, static_cast<int>(CIDFromCharCode(charcode)));
  return v.w;
}

void CPDF_Font::GetVertOrigin(DWORD charcode, short& vx, short& vy) const {
  if (!m_bVertical || !m_pBackend || !m_pBackend->desc) {
    vx = static_cast<short>(GetCharWidthF(charcode) / 2);
    vy = 880;
    return;
  }
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_vmtx v = pdf_lookup_vmtx(ctx, m_pBackend->desc, static_cast<int>(CIDFromCharCode(charcode)));
  vx = v.x;
  vy = v.y;
}

int CPDF_Font::GlyphFromCharCode(DWORD charcode) const {
  if (m_pGlyphSource) return static_cast<int>(m_pGlyphSource->GlyphOf(charcode));
  if (!m_pBackend || m_FontType == PDFFONT_TYPE3) return -1;
  fz_context* ctx = engine::detail::GetMuPDFContext();
  int gid = pdf_font_cid_to_gid(ctx, m_pBackend->desc, static_cast<int>(CIDFromCharCode(charcode)));
  return gid < 0 ? -1 : gid;
}

void CPDF_Font::GetCharBBox(DWORD charcode, FX_RECT& rect) const {
  rect = FX_RECT();
  if (m_FontType == PDFFONT_TYPE3) {
    // Type 3 glyphs carry no box of their own here: the advance and the font
    // box height stand in.
    rect = FX_RECT(0, m_FontBBox.top, GetCharWidthF(charcode), m_FontBBox.bottom);
    return;
  }
  CFX_Font* font = GetFont();
  int glyph = GlyphFromCharCode(charcode);
  if (!font || glyph < 0) return;
  font->GetGlyphBBox(static_cast<DWORD>(glyph), rect);
}

CPDF_Stream* CPDF_Font::GetCharProc(DWORD charcode) const {
  if (m_FontType != PDFFONT_TYPE3 || !m_pBackend || charcode > 255) return nullptr;
  const CFX_ByteString& name = m_pBackend->type3Names[charcode];
  CPDF_Dictionary* pProcs = m_pFontDict->GetDict("CharProcs");
  if (name.IsEmpty() || !pProcs) return nullptr;
  return pProcs->GetStream(std::string_view(name.c_str(), name.GetLength()));
}

CPDF_Dictionary* CPDF_Font::GetType3Resources() const {
  return m_FontType == PDFFONT_TYPE3 ? m_pFontDict->GetDict("Resources") : nullptr;
}
