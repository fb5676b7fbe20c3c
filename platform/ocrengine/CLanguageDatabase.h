#pragma once

// Text languages made from engine language names: the names map to the
// recognition data installed on this machine.

#include <string>
#include <vector>

#include "platform/ocrengine/fr_interfaces.h"

namespace ocrengine {

class CTextLanguage : public platform::ComObject<ITextLanguage> {
 public:
  CTextLanguage(std::u16string names, std::vector<std::string> codes);
  HRESULT get_Name(BSTR* names) override;
  HRESULT get_RecognitionLanguages(BSTR* codes) override;
  // The codes joined by '+', as Tesseract takes them.
  std::string CodeList() const;

 private:
  std::u16string m_Names;
  std::vector<std::string> m_Codes;
};

class CLanguageDatabase : public platform::ComObject<ILanguageDatabase> {
 public:
  HRESULT CreateCompoundTextLanguage(BSTR languageNames, ITextLanguage** language) override;
};

}  // namespace ocrengine
