#pragma once

// The engine's recognition languages: engine language names ("English"),
// recognition data codes ("eng"), Windows locale ids and our language ids.

#include <string>
#include <string_view>
#include <vector>

namespace ocrengine {

struct EngineLanguage {
  int id;                  // 1-based; 0 means unknown
  const char16_t* name;    // engine language name
  const char* code;        // recognition data code
  int lcid;                // Windows locale id
  const char* iso;         // ISO 639-1 code, for document metadata
};

// The whole table.
const std::vector<EngineLanguage>& EngineLanguages();

// Lookups; null when unknown. Names compare exactly (case-sensitive).
const EngineLanguage* FindLanguageByName(std::u16string_view name);
const EngineLanguage* FindLanguageByCode(std::string_view code);
const EngineLanguage* FindLanguageById(int id);

// Folder of the recognition data: $TESSDATA_PREFIX when set, else the
// system's.
std::string RecognitionDataDir();

// Whether "<code>.traineddata" is installed.
bool IsLanguageInstalled(std::string_view code);

// The Debian package that installs a language's recognition data
// ("tesseract-ocr-deu", "tesseract-ocr-chi-sim").
std::string RecognitionDataPackage(std::string_view code);

}  // namespace ocrengine
