// Feeds the editor's localisation files. The first byte picks the file:
// even, the language file (deciphered XML: texts by number, menus and
// dialogs); odd, the custom profile (values by key in elements named by
// language number). Each is enciphered as it ships, read the way the
// program reads it, and then asked for the entries it names; dialog entries
// are split into text and place.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/localisation.h"
#include "app/core/ui_translation.h"
#include "engine/core/CXML_Element.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

// The values of `attribute="..."` in the input (at most 16, short).
std::vector<std::string> ValuesOf(const std::string& bytes, const std::string& attribute) {
  std::vector<std::string> values;
  const std::string mark = attribute + "=\"";
  for (size_t at = bytes.find(mark); at != std::string::npos && values.size() < 16; at = bytes.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    const size_t end = bytes.find('"', start);
    if (end == std::string::npos) break;
    values.push_back(bytes.substr(start, std::min<size_t>(end - start, 40)));
  }
  return values;
}

void LanguageFile(const std::string& xml) {
  std::string enciphered = xml;
  CipherLanguageData(enciphered, GetLanguageFileKey());
  const std::string path = fvfuzz::WorkFolder() + "/lang.xml";
  if (!fvfuzz::WriteFile(path, enciphered)) std::abort();
  std::unique_ptr<CXML_Element> root = OpenLanguageDocument(CFX_WideString::FromUTF8(path));
  if (!root) return;
  const std::vector<std::string> ids = ValuesOf(xml, "id");
  for (const std::string& container : ids) {
    const CFX_WideString key = CFX_WideString::FromUTF8(container);
    UnescapeLangText(LookupLangEntry(root.get(), "Quillon", "Strings", key, CFX_WideString(), "text"));
    for (const std::string& item : ids) {
      const CFX_WideString itemKey = CFX_WideString::FromUTF8(item);
      UnescapeLangText(LookupLangEntry(root.get(), "Quillon", "Menus", key, itemKey, "text"));
      ParseDialogEntry(LookupLangEntry(root.get(), "Quillon", "Dialogs", key, itemKey, "All Attrib"));
    }
  }
}

void CustomProfile(const std::string& xml) {
  const std::string folder = fvfuzz::WorkFolder() + "/program/profstore";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string enciphered = xml;
  CipherLanguageData(enciphered, GetCustomProfileKey());
  if (!fvfuzz::WriteFile(folder + "/CustomProfile.xml", enciphered)) std::abort();
  LoadCustomProfile();
  for (const std::string& key : ValuesOf(xml, "key"))
    for (int language : {-1, 0, 1, 9, 38, 39}) GetCustomProfileValue(language, CFX_ByteString(key.c_str()));
  ReleaseCustomProfile();
  // A profile whose own names carry no "n" before a digit reads and is
  // written back unchanged.
  const std::string parsed = MapProfileNamesForParsing(xml);
  bool prefixed = false;
  for (size_t i = 0; i + 2 < xml.size() && !prefixed; ++i)
    prefixed = xml[i] == '<' && (xml[i + 1] == 'n' || (xml[i + 1] == '/' && xml[i + 2] == 'n'));
  if (!prefixed && MapProfileNamesForWriting(parsed) != xml) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  setenv("FOLIVANE_PROGRAM_DIR", (fvfuzz::WorkFolder() + "/program").c_str(), 1);
  // What the settings and system libraries set up once is done before the
  // first input is checked for leaks.
  fvfuzz::RunSeedsOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 18) return 0;
  const std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    LanguageFile(xml);
  else
    CustomProfile(xml);
  return 0;
}

// Seeds: a language file with strings, a menu, and dialog entries with and
// without places; a custom profile of two languages.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  return {
      {"language.xml",
       "L<?xml version=\"1.0\" encoding=\"UTF-8\"?><Language><Quillon><Strings>"
       "<Item id=\"101\" text=\"Open\\tfile\"/><Item id=\"102\" text=\"Line\\nbreak\\x\"/></Strings>"
       "<Menus><Menu id=\"128\"><Item id=\"57601\" text=\"&amp;\xC3\x96" "ffnen\"/><Popup id=\"128|0\">"
       "<Item id=\"7\" text=\"Deep\"/></Popup></Menu></Menus>"
       "<Dialogs><Dialog id=\"130\" text=\"Title\"><Item id=\"1\" text=\"OK\" left=\"7\" top=\"41\" width=\"50\" "
       "height=\"14\"/><Item id=\"2\" text=\"Cancel|||-1|||x|||0|||\"/><Item id=\"3\" left=\"1e99\" top=\"\" "
       "width=\"-5\" height=\"x\"/>"
       "</Dialog></Dialogs></Quillon></Language>"},
      {"profile.xml",
       "P<?xml version=\"1.0\"?><profile><0><item key=\"Producer\" value=\"Folivane\\tPDF\"/></0>"
       "<12><item key=\"producer\" value=\"Folivane \xE2\x80\x94 FR\"/><item key=\"novalue\"/></12></profile>"},
  };
}
