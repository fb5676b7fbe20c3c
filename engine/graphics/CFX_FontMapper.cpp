#include "engine/graphics/CFX_FontMapper.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "engine/core/fx_dynamic_lib.h"
#include "engine/graphics/fx_font_tables.h"

namespace {

using engine::detail::LoadSymbol;
using engine::detail::OpenLibrary;

// fontconfig is opened when the installed fonts are first listed, not when the
// engine is loaded: most documents and commands never need the system's fonts,
// and linking it (with the XML parser it pulls in) costs every process start-up.
// Without the library no installed fonts are found.
struct FontconfigLib {
  bool loaded = false;
  decltype(&::FcCharSetCopy) CharSetCopy = nullptr;
  decltype(&::FcCharSetDestroy) CharSetDestroy = nullptr;
  decltype(&::FcCharSetHasChar) CharSetHasChar = nullptr;
  decltype(&::FcConfigBuildFonts) ConfigBuildFonts = nullptr;
  decltype(&::FcConfigCreate) ConfigCreate = nullptr;
  decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&::FcConfigParseAndLoad) ConfigParseAndLoad = nullptr;
  decltype(&::FcFontList) FontList = nullptr;
  decltype(&::FcFontSetDestroy) FontSetDestroy = nullptr;
  decltype(&::FcInit) Init = nullptr;
  decltype(&::FcObjectSetBuild) ObjectSetBuild = nullptr;
  decltype(&::FcObjectSetDestroy) ObjectSetDestroy = nullptr;
  decltype(&::FcPatternAddBool) PatternAddBool = nullptr;
  decltype(&::FcPatternCreate) PatternCreate = nullptr;
  decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&::FcPatternGetCharSet) PatternGetCharSet = nullptr;
  decltype(&::FcPatternGetDouble) PatternGetDouble = nullptr;
  decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&::FcPatternGetString) PatternGetString = nullptr;
  decltype(&::FcWeightToOpenType) WeightToOpenType = nullptr;
};

const FontconfigLib& Fc() {
  static const FontconfigLib lib = [] {
    FontconfigLib lib;
    void* handle = OpenLibrary(FV_FONTCONFIG_SONAME);
    if (!handle)
      return lib;
    lib.loaded =
        LoadSymbol(handle, "FcCharSetCopy", &lib.CharSetCopy) &&
        LoadSymbol(handle, "FcCharSetDestroy", &lib.CharSetDestroy) &&
        LoadSymbol(handle, "FcCharSetHasChar", &lib.CharSetHasChar) &&
        LoadSymbol(handle, "FcConfigBuildFonts", &lib.ConfigBuildFonts) &&
        LoadSymbol(handle, "FcConfigCreate", &lib.ConfigCreate) &&
        LoadSymbol(handle, "FcConfigDestroy", &lib.ConfigDestroy) &&
        LoadSymbol(handle, "FcConfigParseAndLoad", &lib.ConfigParseAndLoad) &&
        LoadSymbol(handle, "FcFontList", &lib.FontList) &&
        LoadSymbol(handle, "FcFontSetDestroy", &lib.FontSetDestroy) &&
        LoadSymbol(handle, "FcInit", &lib.Init) &&
        LoadSymbol(handle, "FcObjectSetBuild", &lib.ObjectSetBuild) &&
        LoadSymbol(handle, "FcObjectSetDestroy", &lib.ObjectSetDestroy) &&
        LoadSymbol(handle, "FcPatternAddBool", &lib.PatternAddBool) &&
        LoadSymbol(handle, "FcPatternCreate", &lib.PatternCreate) &&
        LoadSymbol(handle, "FcPatternDestroy", &lib.PatternDestroy) &&
        LoadSymbol(handle, "FcPatternGetCharSet", &lib.PatternGetCharSet) &&
        LoadSymbol(handle, "FcPatternGetDouble", &lib.PatternGetDouble) &&
        LoadSymbol(handle, "FcPatternGetInteger", &lib.PatternGetInteger) &&
        LoadSymbol(handle, "FcPatternGetString", &lib.PatternGetString) &&
        LoadSymbol(handle, "FcWeightToOpenType", &lib.WeightToOpenType) &&
        true;
    return lib;
  }();
  return lib;
}


// Deletes a fontconfig charset copy.
struct CharSetDeleter {
  void operator()(FcCharSet* cs) const {
    if (cs)
      Fc().CharSetDestroy(cs);
  }
};
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

std::string GetString(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (Fc().PatternGetString(p, object, n, &s) != FcResultMatch || !s)
    return std::string();
  return reinterpret_cast<const char*>(s);
}

// Integer value of a pattern element; fontconfig stores some (weight,
// width) as doubles.
int GetInt(FcPattern* p, const char* object, int fallback) {
  int v = 0;
  if (Fc().PatternGetInteger(p, object, 0, &v) == FcResultMatch)
    return v;
  double d = 0;
  if (Fc().PatternGetDouble(p, object, 0, &d) == FcResultMatch)
    return static_cast<int>(d + 0.5);
  return fallback;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Style named after a comma or in a PostScript-style suffix.
DWORD StyleFlagsOf(const std::string& style) {
  std::string key = FX_NormalizeFamilyKey(style);
  DWORD flags = 0;
  if (key.find("bold") != std::string::npos ||
      key.find("black") != std::string::npos ||
      key.find("heavy") != std::string::npos)
    flags |= FXFONT_BOLD;
  if (key.find("italic") != std::string::npos ||
      key.find("oblique") != std::string::npos)
    flags |= FXFONT_ITALIC;
  return flags;
}

// The charset whose usual faces are tried for a character.
int ScriptCharsetOf(uint32_t c) {
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
      (c >= 0xFF65 && c <= 0xFF9F))
    return FXFONT_SHIFTJIS_CHARSET;
  if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) ||
      (c >= 0x3130 && c <= 0x318F))
    return FXFONT_HANGEUL_CHARSET;
  if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x303F) ||
      (c >= 0x3200 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF64) ||
      (c >= 0x20000 && c <= 0x3FFFF))
    return FXFONT_GB2312_CHARSET;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
      (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFF))
    return FXFONT_ARABIC_CHARSET;
  if (c >= 0x0590 && c <= 0x05FF)
    return FXFONT_HEBREW_CHARSET;
  if (c >= 0x0E00 && c <= 0x0E7F)
    return FXFONT_THAI_CHARSET;
  if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF))
    return FXFONT_GREEK_CHARSET;
  if (c >= 0x0400 && c <= 0x052F)
    return FXFONT_RUSSIAN_CHARSET;
  return FXFONT_ANSI_CHARSET;
}

}  // namespace

struct CFX_FontMapper::Impl {
  bool loaded = false;
  std::string configFile;
  std::vector<FX_SystemFontFace> faces;
  std::vector<CharSetPtr> coverage;  // parallel to faces
  // Comparison keys (FX_NormalizeFamilyKey) of the family names and the
  // PostScript name of each face, parallel to faces.
  std::vector<std::vector<std::string>> familyKeys;
  std::vector<std::string> postscriptKeys;

  bool HasChar(size_t i, uint32_t c) const {
    return coverage[i] && Fc().CharSetHasChar(coverage[i].get(), c);
  }

  static bool Serves(const FX_SystemFontFace& face, int charset) {
    if (charset == FXFONT_DEFAULT_CHARSET || charset == FXFONT_ANY_CHARSET ||
        charset == FXFONT_SYMBOL_CHARSET || charset < 0)
      return true;
    return std::find(face.charsets.begin(), face.charsets.end(), charset) !=
           face.charsets.end();
  }

  static int StyleScore(const FX_SystemFontFace& face, int targetWeight,
                        bool italic) {
    int score = std::abs(face.weight - targetWeight);
    if ((face.weight >= 600) != (targetWeight >= 600))
      score += 1000;
    if (face.italic != italic)
      score += 500;
    if (!face.normalWidth)
      score += 300;
    return score;
  }

  bool FamilyMatches(size_t i, const std::string& key) const {
    const std::vector<std::string>& keys = familyKeys[i];
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

  // Best face of a family, or else the face whose PostScript name it is,
  // among those that pass the filter; -1 when none.
  template <typename Filter>
  int BestOfFamily(const std::string& family, int targetWeight, bool italic,
                   const ExcludeFn& exclude, Filter filter) const {
    std::string key = FX_NormalizeFamilyKey(family);
    if (key.empty())
      return -1;
    int best = -1;
    int bestScore = 0;
    int byPostScript = -1;
    for (size_t i = 0; i < faces.size(); ++i) {
      const FX_SystemFontFace& face = faces[i];
      bool familyMatch = FamilyMatches(i, key);
      if (!familyMatch && (byPostScript >= 0 || postscriptKeys[i] != key))
        continue;
      if (exclude && exclude(face.family))
        continue;
      if (!filter(i))
        continue;
      if (!familyMatch) {
        byPostScript = static_cast<int>(i);
        continue;
      }
      int score = StyleScore(face, targetWeight, italic);
      if (best < 0 || score < bestScore) {
        best = static_cast<int>(i);
        bestScore = score;
      }
    }
    return best >= 0 ? best : byPostScript;
  }

  template <typename Filter>
  int BestOfAll(int targetWeight, bool italic, const ExcludeFn& exclude,
                Filter filter) const {
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
      if (exclude && exclude(faces[i].family))
        continue;
      if (!filter(i))
        continue;
      int score = StyleScore(faces[i], targetWeight, italic);
      if (best < 0 || score < bestScore) {
        best = static_cast<int>(i);
        bestScore = score;
      }
    }
    return best;
  }

  FX_FontMatchResult MakeResult(int index, const std::string& asked,
                                int targetWeight, bool italic) const {
    FX_FontMatchResult result;
    result.faceIndex = index;
    if (index < 0)
      return result;
    const FX_SystemFontFace& face = faces[index];
    std::string key = FX_NormalizeFamilyKey(asked);
    result.substituted = !FamilyMatches(index, key) && postscriptKeys[index] != key;
    result.fakeBold = targetWeight >= 600 && face.weight < 600;
    result.fakeItalic = italic && !face.italic;
    return result;
  }
};

CFX_FontMapper::CFX_FontMapper() : m_pImpl(std::make_unique<Impl>()) {}

CFX_FontMapper::~CFX_FontMapper() = default;

CFX_FontMapper* CFX_FontMapper::Get() {
  static CFX_FontMapper* mapper = new CFX_FontMapper();
  return mapper;
}

void CFX_FontMapper::SetConfigFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  if (!m_pImpl->loaded)
    m_pImpl->configFile = path;
}

void CFX_FontMapper::LoadInstalledFonts() {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  if (m_pImpl->loaded)
    return;
  m_pImpl->loaded = true;
  if (!Fc().loaded)
    return;
  FcConfig* config = nullptr;  // null: the system's configuration
  if (!m_pImpl->configFile.empty()) {
    config = Fc().ConfigCreate();
    if (!config)
      return;
    if (!Fc().ConfigParseAndLoad(config,
                              reinterpret_cast<const FcChar8*>(m_pImpl->configFile.c_str()),
                              FcTrue) ||
        !Fc().ConfigBuildFonts(config)) {
      Fc().ConfigDestroy(config);
      return;
    }
  } else if (!Fc().Init()) {
    return;
  }
  FcPattern* pattern = Fc().PatternCreate();
  Fc().PatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = Fc().ObjectSetBuild(
      FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX,
      FC_WEIGHT, FC_SLANT, FC_SPACING, FC_WIDTH, FC_CHARSET, nullptr);
  FcFontSet* set = Fc().FontList(config, pattern, objects);
  Fc().ObjectSetDestroy(objects);
  Fc().PatternDestroy(pattern);
  if (!set) {
    if (config)
      Fc().ConfigDestroy(config);
    return;
  }

  struct Loaded {
    FX_SystemFontFace face;
    CharSetPtr coverage;
  };
  std::vector<Loaded> loaded;
  std::set<std::pair<std::string, int>> seen;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FX_SystemFontFace face;
    face.filePath = GetString(p, FC_FILE);
    face.faceIndex = GetInt(p, FC_INDEX, 0);
    // Named instances of variable fonts repeat their base face.
    if (face.filePath.empty() || (face.faceIndex & ~0xFFFF) != 0)
      continue;
    if (!seen.insert({face.filePath, face.faceIndex}).second)
      continue;
    std::string english;
    for (int n = 0;; ++n) {
      std::string name = GetString(p, FC_FAMILY, n);
      if (name.empty())
        break;
      face.families.push_back(name);
      if (english.empty() && GetString(p, FC_FAMILYLANG, n) == "en")
        english = name;
    }
    if (face.families.empty())
      continue;
    face.family = english.empty() ? face.families.front() : english;
    face.style = GetString(p, FC_STYLE);
    face.postscriptName = GetString(p, FC_POSTSCRIPT_NAME);
    face.weight = Fc().WeightToOpenType(GetInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
    if (face.weight <= 0)
      face.weight = 400;
    face.italic = GetInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    int spacing = GetInt(p, FC_SPACING, FC_PROPORTIONAL);
    face.fixedPitch = spacing == FC_MONO || spacing == FC_CHARCELL;
    face.normalWidth = GetInt(p, FC_WIDTH, FC_WIDTH_NORMAL) == FC_WIDTH_NORMAL;

    CharSetPtr coverage;
    FcCharSet* cs = nullptr;
    if (Fc().PatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && cs)
      coverage.reset(Fc().CharSetCopy(cs));
    auto has = [&](uint32_t c) {
      return coverage && Fc().CharSetHasChar(coverage.get(), c);
    };
    bool latin = has('A') && has('Z') && has('a') && has('z');
    face.symbol = !latin || has(0xF041);
    if (latin)
      face.charsets.push_back(FXFONT_ANSI_CHARSET);
    if (face.symbol)
      face.charsets.push_back(FXFONT_SYMBOL_CHARSET);
    for (int charset : FX_GetKnownCharsets()) {
      const std::vector<uint32_t>& samples = FX_GetCharsetSampleChars(charset);
      if (samples.empty())
        continue;
      if (std::all_of(samples.begin(), samples.end(), has))
        face.charsets.push_back(charset);
    }
    std::sort(face.charsets.begin(), face.charsets.end());
    loaded.push_back({std::move(face), std::move(coverage)});
  }
  Fc().FontSetDestroy(set);
  if (config)
    Fc().ConfigDestroy(config);

  std::stable_sort(loaded.begin(), loaded.end(),
                   [](const Loaded& a, const Loaded& b) {
                     if (a.face.family != b.face.family)
                       return a.face.family < b.face.family;
                     if (a.face.style != b.face.style)
                       return a.face.style < b.face.style;
                     if (a.face.filePath != b.face.filePath)
                       return a.face.filePath < b.face.filePath;
                     return a.face.faceIndex < b.face.faceIndex;
                   });
  for (Loaded& item : loaded) {
    std::vector<std::string> keys;
    for (const std::string& name : item.face.families)
      keys.push_back(FX_NormalizeFamilyKey(name));
    m_pImpl->familyKeys.push_back(std::move(keys));
    m_pImpl->postscriptKeys.push_back(FX_NormalizeFamilyKey(item.face.postscriptName));
    m_pImpl->faces.push_back(std::move(item.face));
    m_pImpl->coverage.push_back(std::move(item.coverage));
  }
}

int CFX_FontMapper::GetFaceCount() {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  return static_cast<int>(m_pImpl->faces.size());
}

const FX_SystemFontFace* CFX_FontMapper::GetFace(int index) {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  if (index < 0 || index >= static_cast<int>(m_pImpl->faces.size()))
    return nullptr;
  return &m_pImpl->faces[index];
}

bool CFX_FontMapper::FaceHasChar(int index, uint32_t unicode) {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  if (index < 0 || index >= static_cast<int>(m_pImpl->faces.size()))
    return false;
  return m_pImpl->HasChar(index, unicode);
}

bool CFX_FontMapper::FaceSupportsCharset(int index, int charset) {
  const FX_SystemFontFace* face = GetFace(index);
  return face && Impl::Serves(*face, charset);
}

std::vector<FX_SystemFontFamily> CFX_FontMapper::GetFamilies() {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  std::map<std::string, std::set<int>> families;
  for (const FX_SystemFontFace& face : m_pImpl->faces)
    families[face.family].insert(face.charsets.begin(), face.charsets.end());
  std::vector<FX_SystemFontFamily> out;
  for (auto& [name, charsets] : families)
    out.push_back({CFX_ByteString(name), std::vector<int>(charsets.begin(), charsets.end())});
  return out;
}

std::vector<CFX_ByteString> CFX_FontMapper::GetInstalledFontList() {
  std::vector<FX_SystemFontFamily> families = GetFamilies();
  std::vector<CFX_ByteString> out;
  for (const FX_SystemFontFamily& family : families) {
    std::string name = family.family.c_str();
    const FX_SystemFontFace* face = GetFace(FindFamilyFace(name, 0, FXFONT_DEFAULT_CHARSET));
    if (face && !face->postscriptName.empty() && face->postscriptName != name)
      out.push_back(CFX_ByteString(" " + face->postscriptName));
    out.push_back(family.family);
  }
  return out;
}

std::vector<int> CFX_FontMapper::EnumFaces(const std::string& family, int charset) {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  std::string key = FX_NormalizeFamilyKey(family);
  std::vector<int> out;
  for (size_t i = 0; i < m_pImpl->faces.size(); ++i) {
    const FX_SystemFontFace& face = m_pImpl->faces[i];
    if (!key.empty() && !m_pImpl->FamilyMatches(i, key))
      continue;
    if (Impl::Serves(face, charset))
      out.push_back(static_cast<int>(i));
  }
  return out;
}

int CFX_FontMapper::FindFamilyFace(const std::string& family, DWORD flags,
                                   int charset) {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  int weight = (flags & FXFONT_BOLD) ? 700 : 400;
  bool italic = (flags & FXFONT_ITALIC) != 0;
  const Impl& impl = *m_pImpl;
  return impl.BestOfFamily(family, weight, italic, nullptr, [&](size_t i) {
    return Impl::Serves(impl.faces[i], charset);
  });
}

FX_FontMatchResult CFX_FontMapper::MatchFace(const std::string& family,
                                             DWORD flags, int weight,
                                             int charset,
                                             const ExcludeFn& exclude) {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  const Impl& impl = *m_pImpl;

  std::string name = Trim(family);
  if (!name.empty() && name[0] == '@')
    name = Trim(name.substr(1));
  size_t comma = name.find(',');
  if (comma != std::string::npos) {
    flags |= StyleFlagsOf(name.substr(comma + 1));
    name = Trim(name.substr(0, comma));
  }
  if (weight <= 0)
    weight = (flags & FXFONT_BOLD) ? 700 : 400;
  else if (weight >= 600)
    flags |= FXFONT_BOLD;
  bool italic = (flags & FXFONT_ITALIC) != 0;
  auto serves = [&](size_t i) { return Impl::Serves(impl.faces[i], charset); };

  std::vector<std::string> candidates;
  auto add = [&](const std::string& c) {
    std::string key = FX_NormalizeFamilyKey(c);
    if (key.empty())
      return;
    for (const std::string& have : candidates) {
      if (FX_NormalizeFamilyKey(have) == key)
        return;
    }
    candidates.push_back(c);
  };
  add(name);
  for (const std::string& s : FX_GetSubstituteFamilies(name))
    add(s);
  // "Arial-BoldMT" and the like: the family before the dash, the style after.
  size_t dash = name.find('-');
  if (dash != std::string::npos && dash > 0) {
    std::string base = name.substr(0, dash);
    int found = impl.BestOfFamily(name, weight, italic, exclude, serves);
    if (found < 0) {
      DWORD dashFlags = StyleFlagsOf(name.substr(dash + 1));
      if ((dashFlags & FXFONT_BOLD) && weight < 600)
        weight = 700;
      if (dashFlags & FXFONT_ITALIC)
        italic = true;
      add(base);
      for (const std::string& s : FX_GetSubstituteFamilies(base))
        add(s);
    }
  }
  for (const std::string& s : FX_GetCharsetFallbackFamilies(charset))
    add(s);
  if (flags & FXFONT_FIXED_PITCH) {
    add("Liberation Mono");
    add("DejaVu Sans Mono");
  } else if (flags & FXFONT_SERIF) {
    add("Liberation Serif");
    add("DejaVu Serif");
  }
  add("Liberation Sans");
  add("DejaVu Sans");

  for (const std::string& candidate : candidates) {
    int index = impl.BestOfFamily(candidate, weight, italic, exclude, serves);
    if (index >= 0)
      return impl.MakeResult(index, name, weight, italic);
  }
  int index = impl.BestOfAll(weight, italic, exclude, serves);
  if (index < 0)
    index = impl.BestOfAll(weight, italic, exclude, [](size_t) { return true; });
  return impl.MakeResult(index, name, weight, italic);
}

FX_FontMatchResult CFX_FontMapper::MatchFaceForChar(
    uint32_t unicode, const std::string& preferredFamily, DWORD flags,
    int weight, const ExcludeFn& exclude) {
  LoadInstalledFonts();
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  const Impl& impl = *m_pImpl;
  if (weight <= 0)
    weight = (flags & FXFONT_BOLD) ? 700 : 400;
  bool italic = (flags & FXFONT_ITALIC) != 0;
  auto hasChar = [&](size_t i) { return impl.HasChar(i, unicode); };

  std::string name = Trim(preferredFamily);
  if (!name.empty() && name[0] == '@')
    name = Trim(name.substr(1));
  std::vector<std::string> candidates;
  if (!name.empty()) {
    candidates.push_back(name);
    for (const std::string& s : FX_GetSubstituteFamilies(name))
      candidates.push_back(s);
  }
  for (const std::string& s :
       FX_GetCharsetFallbackFamilies(ScriptCharsetOf(unicode)))
    candidates.push_back(s);
  for (const std::string& candidate : candidates) {
    int index = impl.BestOfFamily(candidate, weight, italic, exclude, hasChar);
    if (index >= 0)
      return impl.MakeResult(index, name, weight, italic);
  }
  return impl.MakeResult(impl.BestOfAll(weight, italic, exclude, hasChar), name,
                         weight, italic);
}
