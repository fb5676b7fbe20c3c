/*
 * Turns a comma-separated list of language names into an object that pairs the names, as given,
 * with the recognition codes they map to. CreateCompoundTextLanguage parses and checks the list,
 * and CTextLanguage then hands both out as newly allocated strings. The object is made only after
 * the whole list has passed, so a failing call leaves the out-argument null.
 */
#include "platform/ocrengine/CLanguageDatabase.h"

#include <algorithm>

#include "platform/ocrengine/ocr_failure_switch.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {

CTextLanguage::CTextLanguage(std::u16string names, std::vector<std::string> codes)
    : m_Names(std::move(names)), m_Codes(std::move(codes)) {}

HRESULT CTextLanguage::get_Name(BSTR* names) {
  if (!names) return E_POINTER;
  *names = SysAllocStringLen(m_Names.data(), static_cast<UINT>(m_Names.size()));
  return S_OK;
}

// Codes keep the order they were given in: "eng" and "deu" become "eng+deu".
std::string CTextLanguage::CodeList() const {
  std::string list;
  for (const std::string& code : m_Codes) {
    if (!list.empty()) list += '+';
    list += code;
  }
  return list;
}

HRESULT CTextLanguage::get_RecognitionLanguages(BSTR* codes) {
  if (!codes) return E_POINTER;
  std::u16string text = platform::Utf8ToUtf16(CodeList());
  *codes = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

HRESULT CLanguageDatabase::CreateCompoundTextLanguage(BSTR languageNames, ITextLanguage** language) {
  if (!language) return E_POINTER;
  *language = nullptr;
  FR_FAILURE_SWITCH("CreateCompoundTextLanguage");
  const std::u16string_view names = platform::BStrView(languageNames);
  std::vector<std::string> codes;
  size_t start = 0;
  // The bound includes names.size(), so the name after the last comma is also taken. For "A,B" the
  // passes start at 0 and 2, then start becomes 4 and the loop ends.
  while (start <= names.size()) {
    size_t comma = names.find(u',', start);
    if (comma == std::u16string_view::npos) comma = names.size();
    std::u16string_view name = names.substr(start, comma - start);
    // Moves on before the checks below, as the `continue` for an empty name would otherwise repeat
    // the same piece forever.
    start = comma + 1;
    while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
    if (name.empty()) continue;
    // A language that cannot be recognised fails the whole list: recognising
    // the others instead would pass for success.
    const EngineLanguage* known = FindLanguageByName(name);
    if (!known)
      return platform::ReportError(E_INVALIDARG,
                                   u"The language \"" + std::u16string(name) + u"\" is not one the engine knows.");
    if (!IsLanguageInstalled(known->code))
      return platform::ReportError(
          E_INVALIDARG, u"The language \"" + std::u16string(name) + u"\" cannot be recognised: its recognition data (" +
                            platform::Utf8ToUtf16(known->code) + u".traineddata) is not installed; the package " +
                            platform::Utf8ToUtf16(RecognitionDataPackage(known->code)) + u" brings it.");
    // Names sharing a code add it once, at its first place.
    if (std::find(codes.begin(), codes.end(), known->code) == codes.end()) codes.push_back(known->code);
  }
  // Reached for a null or empty list and for one of only commas and spaces.
  if (codes.empty()) return platform::ReportError(E_INVALIDARG, u"No recognition language was given.");
  *language = new CTextLanguage(std::u16string(names), std::move(codes));
  return S_OK;
}

}  // namespace ocrengine
