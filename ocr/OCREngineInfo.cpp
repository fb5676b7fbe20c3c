// The engine information record and its getters.

#include <new>

#include "ocr/ocr_functions.h"

namespace {

const char16_t kEngineName[] = u"Abbyy FineReader Engine";
const char16_t kVendor[] = u"ABBYY Software House USA, Inc. ";

// 29 codes of 8 units each: the code, its terminating zero, blanks after.
struct CodeTable {
  char16_t codes[29][8];
};

constexpr CodeTable MakeCodeTable() {
  const char* names[29] = {"en", "fr", "it", "de", "es", "pl", "ru", "zh_cn", "zh_tw", "ja",
                           "ko", "pt", "tr", "nl", "lt", "lv", "et", "fi", "th", "no",
                           "da", "is", "sv", "ro", "sk", "cs", "hu", "iw", "fo"};
  CodeTable table{};
  for (int i = 0; i < 29; ++i) {
    int j = 0;
    for (; names[i][j]; ++j) table.codes[i][j] = static_cast<char16_t>(names[i][j]);
    table.codes[i][j++] = 0;
    for (; j < 8; ++j) table.codes[i][j] = u' ';
  }
  return table;
}

constexpr CodeTable kLanguageTable = MakeCodeTable();

const char16_t kEmpty[] = u"";

}  // namespace

OCREngineInfo* GetOCREngineInfo(void*) {
  auto* info = new (std::nothrow) OCREngineInfo;
  if (!info) return nullptr;
  info->engineName = kEngineName;
  info->vendor = kVendor;
  info->countA = 31;
  info->countB = 29;
  info->languageCodes = kLanguageTable.codes;
  return info;
}

void FreeOCREngineInfo(void*, OCREngineInfo* info) { delete info; }

const char16_t* GetOCREngineName(void*, OCREngineInfo* info) { return info ? info->engineName : kEmpty; }

const char16_t* GetOCREngineVendor(void*, OCREngineInfo* info) { return info ? info->vendor : kEmpty; }

int32_t GetOCRInfoCountA(void*, OCREngineInfo* info) { return info ? info->countA : 0; }

int32_t GetOCRInfoCountB(void*, OCREngineInfo* info) { return info ? info->countB : 0; }

const char16_t* GetOCRLanguageCode(void*, OCREngineInfo* info, int32_t index) {
  // An index outside the table has no code (the table ends after 29 entries).
  if (!info || index < 0 || index >= info->countB) return nullptr;
  return info->languageCodes[index];
}
