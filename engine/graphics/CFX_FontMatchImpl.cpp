#include "engine/graphics/CFX_FontMatchImpl.h"

#include <cstring>

#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/fx_font_tables.h"
#include "engine/graphics/fx_standard_fonts.h"

namespace {

// A context is the caller's record; the handle points at this wrapper so
// that a stale or foreign handle can be told apart.
struct MatchContext {
  static constexpr uint32_t kMagic = 0x464D4358;  // "FMCX"
  uint32_t magic = kMagic;
  FXFM_ContextRecord* record = nullptr;
};

FXFM_ContextRecord* RecordOf(FXFM_HCONTEXT hContext) {
  auto* context = static_cast<MatchContext*>(hContext);
  if (!context || context->magic != MatchContext::kMagic)
    return nullptr;
  return context->record;
}

CFX_FontMapper::ExcludeFn ExcludeOf(FXFM_ContextRecord* record) {
  if (!record || !record->pIsExcludedFace)
    return nullptr;
  return [record](const std::string& family) {
    return record->pIsExcludedFace(record->pUserData, CFX_ByteString(family)) != 0;
  };
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The family name without surrounding spaces; a leading '@' asks for the
// vertical form and is dropped.
std::string FamilyName(const CFX_ByteString& family, BOOL* bVertical) {
  std::string name = Trim(family.c_str());
  if (!name.empty() && name[0] == '@') {
    name = Trim(name.substr(1));
    *bVertical = TRUE;
  }
  return name;
}

bool IsLatinCharset(int charset) {
  return charset == FXFONT_ANSI_CHARSET || charset == FXFONT_DEFAULT_CHARSET ||
         charset == FXFONT_ANY_CHARSET;
}

// The built-in standard face that stands in for a family when nothing is
// installed: by the face-name table's kind, else by the style flags.
std::string FallbackStandardName(const std::string& family, DWORD flags) {
  std::vector<std::string> subst = FX_GetSubstituteFamilies(family);
  std::string base;
  if (!subst.empty()) {
    if (subst.front() == "Liberation Serif")
      base = "Times";
    else if (subst.front() == "Liberation Mono")
      base = "Courier";
    else if (subst.front() == "Liberation Sans" || subst.front() == "DejaVu Sans")
      base = "Helvetica";
  }
  if (base.empty())
    base = (flags & FXFONT_FIXED_PITCH) ? "Courier"
           : (flags & FXFONT_SERIF)     ? "Times"
                                        : "Helvetica";
  return FX_GetStandardFontName(base, flags);
}

}  // namespace

std::unique_ptr<IFX_FontMatch> IFX_FontMatch::Create() {
  return std::make_unique<CFX_FontMatchImpl>();
}

CFX_FontMatchImpl::CFX_FontMatchImpl(CFX_FontMapper* pMapper)
    : m_pMapper(pMapper ? pMapper : CFX_FontMapper::Get()) {}

CFX_FontMatchImpl::~CFX_FontMatchImpl() = default;

FXFM_HCONTEXT CFX_FontMatchImpl::CreateContext(FXFM_ContextRecord* pRecord) {
  if (!pRecord)
    return nullptr;
  auto* context = new MatchContext();
  context->record = pRecord;
  return context;
}

void CFX_FontMatchImpl::ReleaseContext(FXFM_HCONTEXT hContext) {
  auto* context = static_cast<MatchContext*>(hContext);
  if (!context || context->magic != MatchContext::kMagic)
    return;
  context->magic = 0;
  delete context;
}

IFX_FMFont* CFX_FontMatchImpl::LoadStandard(const std::string& stdName, BOOL bVertical) {
  CFX_ByteString name(stdName);
  const bool symbolic = FX_IsSymbolicStandardFont(name);
  CFX_SubstFont subst;
  // The Windows face each standard family stands for, so that names derived
  // from the font read as on Windows.
  if (stdName.rfind("Helvetica", 0) == 0)
    subst.m_Family = "Arial";
  else if (stdName.rfind("Times", 0) == 0)
    subst.m_Family = "Times New Roman";
  else if (stdName.rfind("Courier", 0) == 0)
    subst.m_Family = "Courier New";
  else
    subst.m_Family = name;
  subst.m_Charset = symbolic ? FXFONT_SYMBOL_CHARSET : FXFONT_ANSI_CHARSET;
  subst.m_SubstFlags = FXFONT_SUBST_STANDARD;
  subst.m_Weight = stdName.find("Bold") != std::string::npos ? 700 : 400;
  subst.m_ItalicAngle = (stdName.find("Italic") != std::string::npos ||
                         stdName.find("Oblique") != std::string::npos)
                            ? -12
                            : 0;
  std::shared_ptr<CFX_Font> font =
      CFX_FontCache::Get()->GetStandardFont(name, &subst, bVertical);
  if (!font)
    return nullptr;
  return new CFX_FMFontImpl(std::move(font), symbolic
                                                 ? CFX_FMFontImpl::CodeScheme::kBuiltin
                                                 : CFX_FMFontImpl::CodeScheme::kWinAnsi);
}

IFX_FMFont* CFX_FontMatchImpl::LoadSystemFace(const FX_FontMatchResult& match, int charset,
                                              int weight, BOOL bVertical) {
  const FX_SystemFontFace* face = m_pMapper->GetFace(match.faceIndex);
  if (!face)
    return nullptr;
  CFX_SubstFont subst;
  subst.m_Family = CFX_ByteString(face->family);
  if (charset == FXFONT_DEFAULT_CHARSET || charset == FXFONT_ANY_CHARSET || charset < 0) {
    // The face's own charset: ANSI when it has Latin, else its first.
    charset = face->charsets.empty() ? FXFONT_ANSI_CHARSET : face->charsets.front();
  }
  subst.m_Charset = charset;
  subst.m_SubstFlags = FXFONT_SUBST_SYSFILE;
  if (!match.substituted)
    subst.m_SubstFlags |= FXFONT_SUBST_EXACT;
  if (match.fakeBold || match.fakeItalic)
    subst.m_SubstFlags |= FXFONT_SUBST_TRANSFORM;
  subst.m_Weight = match.fakeBold ? weight : face->weight;
  subst.m_ItalicAngle = (match.fakeItalic || face->italic) ? -12 : 0;
  if (FX_IsCJKCharset(charset)) {
    subst.m_bSubstCJK = TRUE;
    subst.m_WeightCJK = subst.m_Weight;
    subst.m_bItalicCJK = subst.m_ItalicAngle != 0;
  }
  std::shared_ptr<CFX_Font> font = CFX_FontCache::Get()->GetFileFont(
      CFX_ByteString(face->filePath), face->faceIndex, &subst, bVertical);
  if (!font)
    return nullptr;
  return new CFX_FMFontImpl(std::move(font), CFX_FMFontImpl::CodeScheme::kUnicode);
}

IFX_FMFont* CFX_FontMatchImpl::MatchFont(FXFM_HCONTEXT hContext, const CFX_ByteString& family,
                                         DWORD flags, int weight, int italicAngle,
                                         int charset, BOOL bVertical) {
  FXFM_ContextRecord* record = RecordOf(hContext);
  std::string name = FamilyName(family, &bVertical);
  if (weight >= 600)
    flags |= FXFONT_BOLD;
  else if (weight > 0)
    flags &= ~static_cast<DWORD>(FXFONT_BOLD);
  if (italicAngle != 0)
    flags |= FXFONT_ITALIC;
  if (weight <= 0)
    weight = (flags & FXFONT_BOLD) ? 700 : 400;

  // Standard-14 names: the built-in face whenever it can serve the charset.
  std::string stdName = FX_GetStandardFontName(name, flags);
  if (!stdName.empty()) {
    bool symbolic = FX_IsSymbolicStandardFont(CFX_ByteString(stdName)) != 0;
    if (IsLatinCharset(charset) || (symbolic && charset == FXFONT_SYMBOL_CHARSET)) {
      if (IFX_FMFont* font = LoadStandard(stdName, bVertical))
        return font;
    }
  }

  CFX_FontMapper::ExcludeFn exclude = ExcludeOf(record);
  FX_FontMatchResult match = m_pMapper->MatchFace(name, flags, weight, charset, exclude);

  // The caller's resolver may name a better installed face.
  if (record && record->pResolveSystemFont) {
    FXFM_FontRequest request;
    request.family = CFX_ByteString(name);
    request.flags = flags;
    request.weight = weight;
    request.italicAngle = italicAngle;
    request.charset = charset;
    request.bVertical = bVertical;
    if (const FX_SystemFontFace* face = m_pMapper->GetFace(match.faceIndex))
      request.candidateFamily = CFX_ByteString(face->family);
    FXFM_FontResult result;
    result.charset = FXFONT_DEFAULT_CHARSET;
    if (record->pResolveSystemFont(record->pUserData, &request, &result) &&
        result.faceName[0]) {
      std::string resolved(result.faceName, strnlen(result.faceName, sizeof(result.faceName)));
      int resolvedCharset =
          result.charset == FXFONT_DEFAULT_CHARSET ? charset : result.charset;
      // Only an installed face of that family counts as an answer.
      if (m_pMapper->FindFamilyFace(resolved, flags, resolvedCharset) >= 0) {
        match = m_pMapper->MatchFace(resolved, flags, weight, resolvedCharset, exclude);
        const FX_SystemFontFace* face = m_pMapper->GetFace(match.faceIndex);
        match.substituted =
            !face || FX_NormalizeFamilyKey(face->family) != FX_NormalizeFamilyKey(name);
        charset = resolvedCharset;
      }
    }
  }

  if (match.faceIndex >= 0) {
    if (IFX_FMFont* font = LoadSystemFace(match, charset, weight, bVertical))
      return font;
  }
  // Nothing installed serves a Latin request: a built-in face of the same
  // kind still does.
  if (IsLatinCharset(charset) || charset == FXFONT_SYMBOL_CHARSET) {
    std::string fallback = charset == FXFONT_SYMBOL_CHARSET ? std::string("Symbol")
                                                            : FallbackStandardName(name, flags);
    return LoadStandard(fallback, bVertical);
  }
  return nullptr;
}

IFX_FMFont* CFX_FontMatchImpl::MatchFontByChar(FXFM_HCONTEXT hContext, DWORD unicode,
                                               const CFX_ByteString& preferredFamily,
                                               DWORD flags, BOOL bVertical) {
  FXFM_ContextRecord* record = RecordOf(hContext);
  std::string name = FamilyName(preferredFamily, &bVertical);
  // A standard family keeps its built-in face for characters it has.
  std::string stdName = FX_GetStandardFontName(name, flags);
  if (!stdName.empty() && unicode <= 0xFFFF) {
    if (IFX_FMFont* font = LoadStandard(stdName, bVertical)) {
      int code = font->CharCodeFromUnicode(static_cast<FX_WCHAR>(unicode));
      if (code > 0 && font->GlyphFromCharCode(code) > 0)
        return font;
      font->Release();
    }
  }
  int weight = (flags & FXFONT_BOLD) ? 700 : 400;
  FX_FontMatchResult match =
      m_pMapper->MatchFaceForChar(unicode, name, flags, weight, ExcludeOf(record));
  if (match.faceIndex < 0)
    return nullptr;
  int charset = record ? record->charset : FXFONT_DEFAULT_CHARSET;
  if (!m_pMapper->FaceSupportsCharset(match.faceIndex, charset))
    charset = FXFONT_DEFAULT_CHARSET;
  return LoadSystemFace(match, charset, weight, bVertical);
}

IFX_FMFont* CFX_FontMatchImpl::WrapFont(CFX_Font* pFont) {
  return CFX_FMFontImpl::Wrap(pFont);
}
