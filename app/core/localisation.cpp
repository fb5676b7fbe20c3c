#include "app/core/localisation.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "api/IPDE_StringProvider.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "app/core/registry_routines.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_crypt.h"
#include "platform/paths/special_folders.h"
#include "platform/registry/registry.h"

namespace {

constexpr const FX_WCHAR* kLanSection = u"CmnSettings\\Lan";
constexpr const char* kDefaultLanguageFileKey = "Orbelk7Qaxun";
constexpr const char* kDefaultCustomProfileKey = "Halvard Mosaic Tongue Parcel 7";

constexpr const FX_WCHAR* kNames[38] = {
    u"Arabic", u"Bulgarian", u"Hungarian", u"Catalan", u"Czech", u"Chinese-Simplified",
    u"Chinese-Traditional", u"Danish", u"Dutch", u"English", u"Estonian", u"Finnish",
    u"French", u"Galician", u"German", u"Greek", u"Italian", u"Korean", u"Latvian",
    u"Lithuanian", u"Norwegian", u"Polish", u"Portuguese", u"Portuguese_Brazilian",
    u"Romanian", u"Russian", u"Slovenian", u"Spanish", u"Swedish", u"Turkish", u"Hebrew",
    u"Japanese", u"Thai", u"Valencian", u"Ireland", u"Hong Kong", u"Serbian",
    u"Spanish_Latin American"};

constexpr const FX_WCHAR* kFiles[38] = {
    u"lang_ar_ae.xml", u"lang_bg_bg.xml", u"lang_hu_hu.xml", u"lang_ca_es.xml",
    u"lang_cz_cz.xml", u"lang_zh_cn.xml", u"lang_tw_cn.xml", u"lang_da_dk.xml",
    u"lang_nl_nl.xml", u"lang_en_us.xml", u"lang_et_ee.xml", u"lang_fi_fi.xml",
    u"lang_fr_fr.xml", u"lang_gl_es.xml", u"lang_de_de.xml", u"lang_el_gr.xml",
    u"lang_it_it.xml", u"lang_ko_kr.xml", u"lang_lv_lv.xml", u"lang_lt_lt.xml",
    u"lang_nb_no.xml", u"lang_pl_pl.xml", u"lang_pt_pt.xml", u"lang_pt_br.xml",
    u"lang_ro_ro.xml", u"lang_ru_ru.xml", u"lang_sl_si.xml", u"lang_es_es.xml",
    u"lang_sv_se.xml", u"lang_tr_tr.xml", u"lang_he_il.xml", u"lang_jp_jp.xml",
    u"lang_th_th.xml", u"lang_va_es.xml", u"lang_ga_ie.xml", u"lang_hk_cn.xml",
    u"lang_sr_rs.xml", u"lang_es_la.xml"};

const std::vector<PDE_LanguageEntry>& LanguageTable() {
  static const std::vector<PDE_LanguageEntry> table = [] {
    // The second half of the table names the same files with the "mts_" prefix.
    static std::u16string mts_files[38];
    std::vector<PDE_LanguageEntry> t;
    for (int i = 0; i < 38; ++i)
      t.push_back({static_cast<WORD>(1 + i), kNames[i], kFiles[i]});
    for (int i = 0; i < 38; ++i) {
      mts_files[i] = std::u16string(u"mts_") + kFiles[i];
      t.push_back({static_cast<WORD>(49102 + i), kNames[i], mts_files[i].c_str()});
    }
    return t;
  }();
  return table;
}

struct LanguageState {
  std::unique_ptr<CXML_Element> document;
  std::unique_ptr<CXML_Element> customProfile;
  WORD currentId = 0;
  bool loaded = false;
  bool self = false;
  std::mutex stringMutex;
  ResourceStringLoader resourceLoader;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

// The settings store of the host, or a store of its own before the host
// exists (both read the same registry key).
IReader_RegistryManager* SettingsStore() {
  if (CPE_AppImpl* pApp = GetHostApp())
    return pApp->GetRegistryManager();
  static CReader_RegistryManager store;
  return &store;
}

// Decimal digits at the start of the text (after blanks); 0 when none.
long LeadingNumber(const CFX_WideString& text) {
  FX_STRSIZE i = 0;
  while (i < text.GetLength() && (text[i] == u' ' || text[i] == u'\t'))
    ++i;
  long value = 0;
  bool any = false;
  while (i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000) {
    value = value * 10 + (text[i] - u'0');
    any = true;
    ++i;
  }
  return any ? value : 0;
}

bool FileExists(const CFX_WideString& path) {
  std::ifstream in(path.UTF8Encode().c_str(), std::ios::binary);
  return static_cast<bool>(in);
}

std::unique_ptr<CXML_Element> ReadEncipheredXml(const CFX_WideString& path,
                                                const CFX_ByteString& key) {
  std::ifstream in(path.UTF8Encode().c_str(), std::ios::binary);
  if (!in)
    return nullptr;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty())
    return nullptr;
  CipherLanguageData(data, key);
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(data.data(), data.size()));
}

// Language files and profiles: beside the program in the build tree, in
// <prefix>/share/folivane when installed.
CFX_WideString ProgramDataDir() { return CFX_WideString::FromUTF8(platform::GetProgramDataDir()); }

CXML_Element* FindChildByTag(const CXML_Element* parent, const CFX_ByteString& tag) {
  for (DWORD i = 0; i < parent->CountChildren(); ++i) {
    CXML_Element* child = parent->GetElement(i);
    if (child && child->GetTagName(TRUE) == tag)
      return child;
  }
  return nullptr;
}

bool IdEquals(const CXML_Element* element, const CFX_WideString& key) {
  CFX_WideString id;
  return element->GetAttrValue("id", id) && id.EqualNoCase(key.AsStringView());
}

CFX_WideString EntryText(const CXML_Element* entry, const CFX_ByteString& attribute) {
  if (attribute == "All Attrib" && entry->HasAttr("left") && entry->HasAttr("top") &&
      entry->HasAttr("width") && entry->HasAttr("height")) {
    CFX_WideString result = entry->GetAttrValue("text");
    for (const char* name : {"left", "top", "width", "height"}) {
      result += u"|||";
      result += entry->GetAttrValue(name);
    }
    result += u"|||";
    return result;
  }
  return UnescapeLangText(entry->GetAttrValue("text"));
}

}  // namespace

int CountLanguages() { return static_cast<int>(LanguageTable().size()); }

const PDE_LanguageEntry* GetLanguageEntry(int index) {
  if (index < 0 || index >= CountLanguages())
    return nullptr;
  return &LanguageTable()[static_cast<size_t>(index)];
}

CFX_WideString GetLanguageFileName(WORD id) {
  for (const PDE_LanguageEntry& entry : LanguageTable()) {
    if (entry.id == id)
      return entry.fileName;
  }
  return CFX_WideString();
}

CFX_WideString GetLanguageCode(WORD id) {
  CFX_WideString file = GetLanguageFileName(id);
  FX_STRSIZE start = file.Find(u"lang_");
  FX_STRSIZE end = file.Find(u".xml");
  if (start < 0 || end < 0 || end <= start + 5)
    return u"en_us";
  return file.Mid(start + 5, end - start - 5);
}

WORD GetLanguageId() {
  CFX_WideString text;
  SettingsStore()->GetString(text, kLanSection, u"lang_id", nullptr);
  return static_cast<WORD>(LeadingNumber(text));
}

void SetLanguageId(WORD id) {
  CFX_WideString text;
  text.Format(u"%ud", static_cast<unsigned>(id));
  SettingsStore()->WriteString(kLanSection, u"lang_id", text.c_str());
  State().currentId = id;
}

WORD GetCurrentLanguageId() { return State().currentId; }

WORD ReadInstallLanguageId() {
  return static_cast<WORD>(LeadingNumber(
      ReadRegistryString(platform::HKEY_LOCAL_MACHINE, u"Software\\Corvalis\\Folivane", u"installLangid")));
}

void GetConfiguredLanguage(WORD* pId, CFX_WideString* pCode) {
  if (pId)
    *pId = GetLanguageId();
  if (pCode)
    *pCode = GetLanguageCode(GetCurrentLanguageId());
}

WORD ChooseLanguage() {
  CFX_WideString unused;
  SettingsStore()->GetString(unused, kLanSection, u"curLan", u"0");
  return GetLanguageId();
}

void InitLanguage() {
  LanguageState& state = State();
  if (state.document)
    return;
  WORD id = ChooseLanguage();
  state.currentId = id;
  LoadLanguage(id);
  state.loaded = true;
}

int EnsureLangLoaded() {
  if (!State().loaded)
    InitLanguage();
  return 1;
}

CFX_WideString BuildLanguageFilePath(WORD id) {
  CFX_WideString file = GetLanguageFileName(id);
  if (file.IsEmpty())
    return CFX_WideString();
  CFX_WideString path = ProgramDataDir() + u"/lang/";
  CFX_WideString code = GetLanguageCode(id);
  if (!code.IsEmpty())
    path += code + u"/";
  return path + file;
}

void LoadLanguage(WORD id) {
  CFX_WideString path = BuildLanguageFilePath(id);
  if (path.IsEmpty() || id == 0) {
    ReleaseLanguageDocument();
    SetLanguageId(0);
    return;
  }
  if (!FileExists(path)) {
    if (id > 49101) {
      CFX_WideString text = LoadLangString("Quillon", 5050);
      if (text.IsEmpty())
        text = u"The language file of the chosen language is missing; English is used.";
      CPE_AppImpl* pApp = GetHostApp();
      if (pApp && pApp->GetUIMgr())
        pApp->GetUIMgr()->ShowMessageBox(text.c_str(), 64, CFX_WideString(), nullptr, 0, nullptr);
    }
    SetLanguageId(0);
    return;
  }
  SetLanguageId(id);
  ReleaseLanguageDocument();
  std::unique_ptr<CXML_Element> document = OpenLanguageDocument(path);
  std::lock_guard<std::mutex> lock(State().stringMutex);
  State().document = std::move(document);
}

std::unique_ptr<CXML_Element> OpenLanguageDocument(const CFX_WideString& path) {
  return ReadEncipheredXml(path, GetLanguageFileKey());
}

void ReleaseLanguageDocument() {
  std::lock_guard<std::mutex> lock(State().stringMutex);
  State().document.reset();
}

CXML_Element* GetLanguageDocument() { return State().document.get(); }

std::string MapProfileNamesForParsing(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 64);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '<')
      continue;
    size_t next = i + 1;
    if (next < text.size() && text[next] == '/') {
      out += '/';
      ++next;
    }
    if (next < text.size() && text[next] >= '0' && text[next] <= '9')
      out += 'n';
    i = next - 1;
  }
  return out;
}

std::string MapProfileNamesForWriting(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '<')
      continue;
    size_t next = i + 1;
    if (next < text.size() && text[next] == '/') {
      out += '/';
      ++next;
    }
    if (next + 1 < text.size() && text[next] == 'n' && text[next + 1] >= '0' && text[next + 1] <= '9')
      ++next;  // drops the prefix
    i = next - 1;
  }
  return out;
}

void LoadCustomProfile() {
  State().customProfile.reset();
  std::ifstream in((ProgramDataDir() + u"/profstore/CustomProfile.xml").UTF8Encode().c_str(),
                   std::ios::binary);
  if (!in)
    return;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty())
    return;
  CipherLanguageData(data, GetCustomProfileKey());
  // Its elements are named by language number ("<0>"), which no XML parser
  // takes: they are read as "<n0>".
  data = MapProfileNamesForParsing(data);
  State().customProfile.reset(CXML_Element::Parse(data.data(), data.size()));
}

void ReleaseCustomProfile() { State().customProfile.reset(); }

CFX_WideString GetCustomProfileValue(int languageIndex, const CFX_ByteString& key) {
  CXML_Element* root = State().customProfile.get();
  if (!root)
    return CFX_WideString();
  CFX_ByteString name;
  name.Format("n%d", (languageIndex >= 0 && languageIndex <= 38) ? languageIndex : 0);
  CXML_Element* language = FindChildByTag(root, name);
  if (!language)
    return CFX_WideString();
  CFX_WideString wsKey = key.UTF8Decode();
  for (DWORD i = 0; i < language->CountChildren(); ++i) {
    CXML_Element* item = language->GetElement(i);
    CFX_WideString itemKey;
    if (!item || !item->GetAttrValue("key", itemKey) || !itemKey.EqualNoCase(wsKey.AsStringView()))
      continue;
    CFX_WideString value;
    if (!item->GetAttrValue("value", value))
      return CFX_WideString();
    return UnescapeLangText(value);
  }
  return CFX_WideString();
}

void SetLangSelfFlag(bool bSelf) { State().self = bSelf; }

CFX_WideString LookupLangEntry(const CXML_Element* root, const CFX_ByteString& section,
                               const CFX_ByteString& category, const CFX_WideString& containerKey,
                               const CFX_WideString& itemKey, const CFX_ByteString& attribute) {
  if (!root || section.IsEmpty() || category.IsEmpty() || containerKey.IsEmpty())
    return CFX_WideString();
  CXML_Element* sectionElement = FindChildByTag(root, section);
  if (!sectionElement)
    return CFX_WideString();
  CXML_Element* categoryElement = FindChildByTag(sectionElement, category);
  if (!categoryElement)
    return CFX_WideString();
  CXML_Element* container = nullptr;
  for (DWORD i = 0; i < categoryElement->CountChildren() && !container; ++i) {
    CXML_Element* child = categoryElement->GetElement(i);
    if (child && IdEquals(child, containerKey))
      container = child;
  }
  if (!container)
    return CFX_WideString();
  if (itemKey.IsEmpty() || (State().self && itemKey == u"0"))
    return EntryText(container, attribute);
  return FindLangEntryById(container, itemKey, attribute);
}

CFX_WideString FindLangEntryById(const CXML_Element* element, const CFX_WideString& itemKey,
                                 const CFX_ByteString& attribute) {
  if (!element)
    return CFX_WideString();
  for (DWORD i = 0; i < element->CountChildren(); ++i) {
    CXML_Element* child = element->GetElement(i);
    if (child && IdEquals(child, itemKey))
      return EntryText(child, attribute);
  }
  for (DWORD i = 0; i < element->CountChildren(); ++i) {
    CFX_WideString text = FindLangEntryById(element->GetElement(i), itemKey, attribute);
    if (!text.IsEmpty())
      return text;
  }
  return CFX_WideString();
}

CFX_WideString UnescapeLangText(const CFX_WideString& text) {
  std::u16string result = text.ToU16String();
  size_t from = 0;
  for (;;) {
    size_t pos = result.find(u'\\', from);
    if (pos == std::u16string::npos || pos + 1 >= result.size())
      break;
    FX_WCHAR next = result[pos + 1];
    if (next == u't')
      result.replace(pos, 2, 1, u'\t');
    else if (next == u'n')
      result.replace(pos, 2, 1, u'\n');
    else
      break;
    from = pos + 1;
  }
  return CFX_WideString(result);
}

CFX_WideString& LoadLangStringEx(CFX_WideString& out, IPDE_StringProvider* pProvider,
                                 const CFX_ByteString& section, UINT number) {
  out.Empty();
  {
    LanguageState& state = State();
    std::lock_guard<std::mutex> lock(state.stringMutex);
    if (state.document) {
      CFX_WideString key;
      key.Format(u"%u", number);
      out = LookupLangEntry(state.document.get(), section, "Strings", key, CFX_WideString(),
                            "text");
    }
  }
  if (!out.IsEmpty())
    return out;
  if (pProvider && pProvider->LoadString(number, out) && !out.IsEmpty())
    return out;
  out.Empty();
  ResourceStringLoader loader = State().resourceLoader;
  if (loader) {
    if (loader(section, number, &out) && !out.IsEmpty())
      return out;
    out.Empty();
    if (section != "Quillon" && loader("Quillon", number, &out) && !out.IsEmpty())
      return out;
    out.Empty();
  }
  return out;
}

CFX_WideString LoadLangString(const CFX_ByteString& section, UINT number) {
  CFX_WideString text;
  LoadLangStringEx(text, nullptr, section, number);
  return text;
}

void SetResourceStringLoader(ResourceStringLoader loader) {
  State().resourceLoader = std::move(loader);
}

CFX_ByteString GetLanguageFileKey() { return CFX_ByteString(kDefaultLanguageFileKey); }

CFX_ByteString GetCustomProfileKey() { return CFX_ByteString(kDefaultCustomProfileKey); }

void CipherLanguageData(std::string& data, const CFX_ByteString& keyPhrase) {
  if (data.empty() || keyPhrase.IsEmpty())
    return;
  CRYPT_rc4_context context;
  CRYPT_ArcFourSetup(&context, keyPhrase.GetPtr(), static_cast<size_t>(keyPhrase.GetLength()));
  CRYPT_ArcFourCrypt(&context, reinterpret_cast<BYTE*>(data.data()), data.size());
}

CFX_WideString LoadLangStringOr(UINT number, const FX_WCHAR* fallback) {
  CFX_WideString text = LoadLangString("Quillon", number);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}
