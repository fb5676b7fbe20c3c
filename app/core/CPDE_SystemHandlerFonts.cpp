// The system handler's fonts: standard and system fonts added to documents,
// the font of a field's default appearance, font names, and thread timers.

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "app/core/CPDE_SystemHandler.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/sysinfo/code_page.h"
#include "platform/ui/thread_timers.h"

namespace {

// "#xx" escapes of a PDF name decoded.
CFX_ByteString DecodeName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // An escape needs two hex digits inside the string: "A#20B" becomes "A B", while the "#" of
    // "A#2" is kept as it is. The casts matter because isxdigit is undefined for negative char
    // values.
    if (name[i] == '#' && i + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
      out += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += name[i];
    }
  }
  return CFX_ByteString(out.c_str());
}

// The font resource name of a default-appearance string: the name operand
// of its "Tf" (the operand two before it). Empty when there is none.
CFX_ByteString FontResourceOfDA(const CFX_ByteString& da) {
  // For "/Helv 12 Tf 0 g" the tokens are "/Helv", "12", "Tf", "0" and "g". The loop below finds
  // "Tf" at index 2, takes the token at index 0 and returns "Helv".
  std::vector<std::string> tokens;
  std::string current;
  const std::string text = da.c_str();
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/') {
      if (!current.empty())
        tokens.push_back(current);
      current.clear();
      // A slash ends the token before it and starts a new one even without a space. It stays on
      // the token, so that a name can be told from a number below.
      if (c == '/')
        current = "/";
    } else {
      current += c;
    }
  }
  if (!current.empty())
    tokens.push_back(current);
  // Starting at 2 keeps i - 2 from wrapping around. The first "Tf" with a real name two tokens
  // before it wins; a lone "/" is passed over by the size test.
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (tokens[i] == "Tf" && tokens[i - 2].size() > 1 && tokens[i - 2][0] == '/')
      return DecodeName(tokens[i - 2].substr(1));
  }
  return CFX_ByteString();
}

// Walks AP, N, Resources and Font, and gives null as soon as one level is missing. pDict itself
// must not be null.
CPDF_Dictionary* FontsOfAppearance(CPDF_Dictionary* pDict) {
  CPDF_Dictionary* pAP = pDict->GetDict("AP");
  CPDF_Stream* pNormal = pAP ? pAP->GetStream("N") : nullptr;
  CPDF_Dictionary* pResources = pNormal && pNormal->GetDict() ? pNormal->GetDict()->GetDict("Resources") : nullptr;
  return pResources ? pResources->GetDict("Font") : nullptr;
}

// The standard style table: a row matches a name that equals its name when
// it is not style-sensitive or its style is the one asked for. The first
// matching row wins.
struct StandardStyleRow {
  const char* name;
  const char* standard;
  int32_t style;
  bool styleSensitive;
};

// Style is a bit sum: 1 bold, 2 italic, 3 both. "Courier" with style 1 skips the first row, whose
// style is 0, and reaches the one giving "Courier-Bold". "Courier-Bold" gives itself for any
// style, since its row does not look at the style. "Times-Roman" has a row for style 0 only, so
// with style 1 the result is empty.
constexpr StandardStyleRow kStandardStyles[] = {
    {"Courier", "Courier", 0, true},
    {"Courier-Bold", "Courier-Bold", 1, false},
    {"Courier-BoldOblique", "Courier-BoldOblique", 3, false},
    {"Courier-Oblique", "Courier-Oblique", 2, false},
    {"Helvetica", "Helvetica", 0, true},
    {"Helvetica-Bold", "Helvetica-Bold", 1, false},
    {"Helvetica-BoldOblique", "Helvetica-BoldOblique", 3, false},
    {"Helvetica-Oblique", "Helvetica-Oblique", 2, false},
    {"Times-Roman", "Times-Roman", 0, true},
    {"Times-Bold", "Times-Bold", 1, false},
    {"Times-BoldItalic", "Times-BoldItalic", 3, false},
    {"Times-Italic", "Times-Italic", 2, false},
    {"Courier", "Courier-Bold", 1, true},
    {"Courier", "Courier-BoldOblique", 3, true},
    {"Courier", "Courier-Oblique", 2, true},
    {"Helvetica", "Helvetica-Bold", 1, true},
    {"Helvetica", "Helvetica-BoldOblique", 3, true},
    {"Helvetica", "Helvetica-Oblique", 2, true},
    {"Times Roman", "Times-Roman", 0, true},
    {"Times Roman", "Times-Bold", 1, true},
    {"Times Roman", "Times-BoldItalic", 3, true},
    {"Times Roman", "Times-Italic", 2, true},
    {"Symbol", "Symbol", 0, false},
    {"ZapfDingbats", "ZapfDingbats", 0, false},
};

}  // namespace

CFX_ByteString CPDE_SystemHandler::StandardStyleName(const CFX_ByteString& name, int32_t nStyle) {
  for (const StandardStyleRow& row : kStandardStyles) {
    if (name == row.name && (!row.styleSensitive || row.style == nStyle))
      return CFX_ByteString(row.standard);
  }
  return CFX_ByteString();
}

// The charsets are those GetDefaultFontForCharset and the font mapper take: code page 932 gives
// 128, for which the default face is "MS Gothic".
int32_t CPDE_SystemHandler::CharsetOfCodePage(UINT codePage) {
  switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 1361: return 130;
    default: return 0;
  }
}

int32_t CPDE_SystemHandler::GetCharsetFromCodePage(int32_t& nCharset) {
  // A code page without a row still counts as success, with charset 0.
  nCharset = CharsetOfCodePage(platform::GetSystemCodePage());
  return 1;
}

int32_t CPDE_SystemHandler::SetTimer(int32_t nElapse, PDE_TimerProc lpTimerFunc) {
  // A negative interval is raised to 0 first, as the cast to UINT would turn -1 into a huge wait.
  // The lambda keeps its own copy of the callback, which may be null: the timer then runs without
  // effect.
  const UINT_PTR id = platform::SetThreadTimer(
      static_cast<UINT>(nElapse > 0 ? nElapse : 0), [lpTimerFunc](UINT_PTR timerId, DWORD tickTime) {
        if (lpTimerFunc)
          lpTimerFunc(static_cast<int32_t>(timerId), tickTime);
      });
  // The id is narrowed to 32 bits here and widened again in KillTimer, so it has to fit in an
  // int32_t for the timer to be found.
  return static_cast<int32_t>(id);
}

int32_t CPDE_SystemHandler::KillTimer(int32_t nId) {
  return platform::KillThreadTimer(static_cast<UINT_PTR>(nId)) ? 1 : 0;
}

int32_t CPDE_SystemHandler::IsBoldFontName(const CFX_ByteString& name) {
  // "Bold" counts anywhere in the name, since an italic part may follow it, as in
  // "Helvetica-BoldOblique".
  return name.Find("Bold") >= 0 ? 1 : 0;
}

int32_t CPDE_SystemHandler::IsItalicFontName(const CFX_ByteString& name) {
  // Unlike the bold test, only the end of the name counts: "Arial,BoldItalic" is italic,
  // "Arial-ItalicMT" is not. Case matters.
  const std::string text = name.c_str();
  auto endsWith = [&](const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
  };
  return endsWith("Italic") || endsWith("Oblique") ? 1 : 0;
}

int32_t CPDE_SystemHandler::GetBaseFontName(const CFX_ByteString& name, CFX_ByteString& baseName) {
  // A standard name is its own base name, so "Helvetica-Bold" comes back whole and is not cut at
  // the hyphen.
  if (IsStandardFont(name)) {
    baseName = name;
    return 1;
  }
  // The comma goes first because a family name may contain a hyphen: "MS-Gothic,Bold" gives
  // "MS-Gothic". Without a comma, "Arial-BoldMT" gives "Arial". A name with neither returns 0 and
  // leaves baseName untouched.
  FX_STRSIZE at = name.Find(',');
  if (at < 0)
    at = name.Find('-');
  if (at < 0)
    return 0;
  baseName = name.Left(at);
  return 1;
}

CFX_ByteString CPDE_SystemHandler::GetNativeFontName(int32_t nCharset) {
  CFX_FontMapper* pMapper = CFX_FontMapper::Get();
  // The empty name leaves the charset as the only condition. The first listed face that the mapper
  // can resolve supplies the family, so the result follows the mapper's order.
  std::vector<int> faces = pMapper->EnumFaces(std::string(), nCharset);
  for (int index : faces) {
    if (const FX_SystemFontFace* pFace = pMapper->GetFace(index))
      return CFX_ByteString(pFace->family.c_str());
  }
  return CFX_ByteString();
}

int32_t CPDE_SystemHandler::FindNativeFont(int32_t nCharset, const CFX_ByteString& faceName) {
  // An empty name is how GetNativeFontName asks by charset alone, so it would say nothing about a
  // particular face.
  if (faceName.IsEmpty())
    return 0;
  return CFX_FontMapper::Get()->EnumFaces(faceName.c_str(), nCharset).empty() ? 0 : 1;
}

CPDF_Font* CPDE_SystemHandler::AddNativeFontToDocument(CPDF_Document* pDoc,
                                                       const CFX_ByteString& faceName,
                                                       int32_t nCharset, int32_t bBold,
                                                       int32_t bItalic) {
  if (!pDoc || faceName.IsEmpty())
    return nullptr;
  // Bold is passed as weight 700 and its absence as 0.
  CPDF_EmbeddedFont* pFont = CPDF_EmbeddedFont::AddSystemFont(
      pDoc, faceName, bBold ? 700 : 0, bItalic ? TRUE : FALSE, nCharset, FALSE, TRUE);
  return pFont ? pFont->GetPDFFont() : nullptr;
}

CPDF_Font* CPDE_SystemHandler::AddFontToDocument(CPDF_Document* pDoc, int32_t nCharset,
                                                 CFX_Font* pFont) {
  if (!pDoc || !pFont)
    return nullptr;
  CPDF_EmbeddedFont* pAdded = CPDF_EmbeddedFont::GetForFont(pDoc, pFont, TRUE, FALSE, nCharset);
  return pAdded ? pAdded->GetPDFFont() : nullptr;
}

int32_t CPDE_SystemHandler::LoadSubstituteFont(CFX_Font* pFont, const CFX_ByteString& name,
                                               int32_t nReserved, int32_t nCharset, int32_t bBold,
                                               int32_t bItalic) {
  (void)nReserved;
  if (!pFont || name.IsEmpty())
    return 0;
  // The substitute name carries the style once ("Helvetica-BoldOblique",
  // "Arial,BoldItalic"); the font mapper reads the style from it.
  CFX_ByteString styled = name;
  AddStyleSuffix(styled, bBold, bItalic);
  // "Helvetica" with both styles is now "Helvetica-BoldOblique"; style 3 finds its row and the
  // standard name is looked up. "Arial" in bold is "Arial,Bold", which has no row, so the styled
  // name itself goes to the mapper.
  const CFX_ByteString standard = StandardStyleName(styled, (bBold ? 1 : 0) | (bItalic ? 2 : 0));
  const CFX_ByteString lookup = standard.IsEmpty() ? styled : standard;
  DWORD flags = 0;
  if (bBold)
    flags |= PDFFONT_FORCEBOLD;
  if (bItalic)
    flags |= PDFFONT_ITALIC;
  CFX_FontMapper* pMapper = CFX_FontMapper::Get();
  const FX_FontMatchResult match = pMapper->MatchFace(lookup.c_str(), flags, 0, nCharset);
  const FX_SystemFontFace* pFace = match.faceIndex >= 0 ? pMapper->GetFace(match.faceIndex) : nullptr;
  // A match can still fail here, when its file does not load. The face index picks the font within
  // that file. The substitution record is made only afterwards, so a failed load does not attach
  // one.
  if (!pFace || !pFont->LoadFile(CFX_ByteString(pFace->filePath.c_str()), pFace->faceIndex))
    return 0;
  auto pSubst = std::make_unique<CFX_SubstFont>();
  pSubst->m_Family = CFX_ByteString(pFace->family.c_str());
  pSubst->m_Charset = nCharset;
  pSubst->m_SubstFlags = flags;
  // When the match asks for a faked style, the record holds the wanted weight of 700 or an angle
  // of -12 in place of what the face has. A face that is bold itself keeps its own weight.
  pSubst->m_Weight = match.fakeBold ? 700 : pFace->weight;
  pSubst->m_ItalicAngle = match.fakeItalic ? -12 : 0;
  pFont->SetSubstFont(std::move(pSubst));
  return 1;
}

CPDF_Font* CPDE_SystemHandler::GetOrAddFont(CPDF_Document* pDoc, const CFX_ByteString& fontName,
                                            int32_t nCharset, int32_t bBold, int32_t bItalic) {
  if (!pDoc)
    return nullptr;
  const CFX_ByteString name = fontName.IsEmpty() ? CFX_ByteString("Helvetica") : fontName;
  // Charset and style flags go unused for a standard font: its style has to be in the name
  // already, as in "Helvetica-Bold". They count only for a system font below.
  if (IsStandardFont(name)) {
    // The symbols of ZapfDingbats are not WinAnsi characters, so this font keeps its own encoding.
    if (fontName.EqualNoCase("ZapfDingbats"))
      return CPDF_Font::AddStandardFont(pDoc, "ZapfDingbats", PDFFONT_ENCODING_BUILTIN);
    return CPDF_Font::AddStandardFont(pDoc, name, PDFFONT_ENCODING_WINANSI);
  }
  return AddNativeFontToDocument(pDoc, name, nCharset, bBold, bItalic);
}

// Returns the document's own font for a field, with its base font name in fontName. A null result
// with valid arguments still sets fontName, to a face that can stand in, which GetOrAddFont
// accepts as a name. With a null argument fontName is left alone.
CPDF_Font* CPDE_SystemHandler::GetDefaultAppearanceFont(CPDF_Document* pDoc, CPDF_Dictionary* pDict,
                                                        CFX_ByteString& fontName) {
  if (!pDoc || !pDict)
    return nullptr;
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  CPDF_Dictionary* pAcroForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  CFX_ByteString da = pDict->GetString("DA");
  // A field without its own appearance string takes the form's. If both are empty, the search is
  // skipped and the name the caller passed in fontName goes to the face lookup at the end.
  if (da.IsEmpty() && pAcroForm)
    da = pAcroForm->GetString("DA");
  CPDF_Dictionary* pFontDict = nullptr;
  if (!da.IsEmpty()) {
    fontName = FontResourceOfDA(da);
    const std::string key = fontName.c_str();
    // The resource name is looked up from the nearest place outwards: the dictionary's own DR,
    // then the fonts of its normal appearance, then the form's DR. The first hit wins, so a "Helv"
    // of the field hides the form's "Helv".
    CPDF_Dictionary* pDR = pDict->GetDict("DR");
    if (CPDF_Dictionary* pFonts = pDR ? pDR->GetDict("Font") : nullptr; pFonts && !key.empty())
      pFontDict = pFonts->GetDict(key);
    if (!pFontDict && !key.empty()) {
      if (CPDF_Dictionary* pFonts = FontsOfAppearance(pDict))
        pFontDict = pFonts->GetDict(key);
    }
    if (!pFontDict && pAcroForm && !key.empty()) {
      CPDF_Dictionary* pFormDR = pAcroForm->GetDict("DR");
      if (CPDF_Dictionary* pFonts = pFormDR ? pFormDR->GetDict("Font") : nullptr)
        pFontDict = pFonts->GetDict(key);
    }
    // Reached also when the string names no font and key is empty. Any font the appearance uses is
    // then better than none, and its resource name replaces fontName for the lookup below in case
    // it does not load.
    if (!pFontDict) {
      if (CPDF_Dictionary* pFonts = FontsOfAppearance(pDict)) {
        for (const CFX_ByteString& entry : pFonts->GetKeys()) {
          CPDF_Dictionary* pCandidate = pFonts->GetDict(entry.c_str());
          if (pCandidate && pCandidate->GetString("Type") == "Font") {
            pFontDict = pCandidate;
            fontName = entry;
            break;
          }
        }
      }
    }
  }
  if (pFontDict) {
    // A dictionary that does not load is not an error: control falls through to the installed
    // faces, with the resource name still in fontName.
    if (CPDF_Font* pFont = CPDF_Font::LoadFont(pDoc, pFontDict)) {
      fontName = pFont->GetBaseFont();
      return pFont;
    }
  }
  // No font of the document: the installed face the name stands for (such
  // as the short name "Helv"), else Helvetica.
  IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp);
  IPDE_SysFont* pSysFont = pToolbar ? pToolbar->GetSysFont() : nullptr;
  const CFX_WideString face = pSysFont ? pSysFont->FindByAltName(fontName.UTF8Decode()) : CFX_WideString();
  fontName = face.IsEmpty() ? CFX_ByteString("Helvetica") : face.UTF8Encode();
  return nullptr;
}

int32_t CPDE_SystemHandler::AddFontToResources(CPDF_Dictionary* pDict, CPDF_Document* pDoc,
                                               CPDF_Font* pFont, const CFX_ByteString& resourceName,
                                               const CFX_ByteString& stateName) {
  if (!pDict || !pDoc || !pFont || !pFont->GetFontDict())
    return 0;
  CPDF_Dictionary* pAP = pDict->GetDict("AP");
  if (!pAP) {
    pAP = new CPDF_Dictionary;
    pDict->SetAt("AP", pAP);
  }
  const std::string state = stateName.c_str();
  // Tested before the stream lookup, because an entry without a stream gets a new one below, and
  // that would overwrite the whole set of states.
  if (CPDF_Object* pEntry = pAP->GetElementValue(state); pEntry && pEntry->IsDictionary())
    return 0;  // a dictionary of states: not one appearance
  CPDF_Stream* pStream = pAP->GetStream(state);
  if (!pStream) {
    pStream = new CPDF_Stream(nullptr);
    // A PDF stream has to be an indirect object, so it is added to the document and the appearance
    // dictionary holds only a reference.
    pAP->SetAtReference(state, pDoc, pDoc->AddIndirectObject(pStream));
  }
  CPDF_Dictionary* pStreamDict = pStream->GetDict();
  if (!pStreamDict)
    return 0;
  CPDF_Dictionary* pResources = pStreamDict->GetDict("Resources");
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pStreamDict->SetAt("Resources", pResources);
  }
  CPDF_Dictionary* pFonts = pResources->GetDict("Font");
  if (!pFonts) {
    pFonts = new CPDF_Dictionary;
    pResources->SetAtReference("Font", pDoc, pDoc->AddIndirectObject(pFonts));
  }
  const std::string key = resourceName.c_str();
  CPDF_Dictionary* pFontDict = pFont->GetFontDict();
  // Compares pointers: the same dictionary under this name means the font is already there and
  // nothing is written. Another font under the name is replaced. Object number 0 marks a direct
  // object, which no reference can point to.
  if (pFonts->GetDict(key) != pFontDict) {
    if (pFontDict->GetObjNum() == 0)
      return 0;  // a direct font dictionary cannot be shared
    pFonts->SetAtReference(key, pDoc, pFontDict->GetObjNum());
  }
  return 1;
}
