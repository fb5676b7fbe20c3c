#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ocr/OCRFunctionTable.h"
#include "ocr/ocr_functions.h"

namespace {

// The adapter as an outside caller sees it: the shared library and its table.
class LoadedAdapter {
 public:
  LoadedAdapter() : m_Module(dlopen(FV_QUILLON_OCR_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedAdapter() {
    if (m_Module) dlclose(m_Module);
  }
  void* module() const { return m_Module; }
  template <class F>
  F Export(const char* name) const {
    return reinterpret_cast<F>(dlsym(m_Module, name));
  }

 private:
  void* m_Module;
};

void* Find(const OCRFunctionEntry* table, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (table[i].id == id) return table[i].function;
  return nullptr;
}

TEST(OcrFunctionTable, LibraryExportsExactlyTheFourEntryPoints) {
  LoadedAdapter adapter;
  ASSERT_NE(adapter.module(), nullptr) << dlerror();
  for (const char* name : {"GetOCRFuncs", "GetOCRVersion", "StartRecognizePage", "EndRecognizePage"})
    EXPECT_NE(dlsym(adapter.module(), name), nullptr) << name;
  for (const char* name : {"InitOCREngine", "RecognizeBitmap", "g_pContext", "CheckAbbyyResult",
                           "_ZN8platform12GetProgramDirB5cxx11Ev"})
    EXPECT_EQ(dlsym(adapter.module(), name), nullptr) << name;

  auto version = adapter.Export<uint32_t (*)(void*)>("GetOCRVersion");
  EXPECT_EQ(version(nullptr), 0x01000A00u);
  EXPECT_EQ(adapter.Export<int32_t (*)(void*)>("StartRecognizePage")(nullptr), 0);
}

TEST(OcrFunctionTable, TableHasItsEntriesInOrderAndStaysPutAcrossTheEngineStart) {
  LoadedAdapter adapter;
  ASSERT_NE(adapter.module(), nullptr) << dlerror();
  auto getFuncs = adapter.Export<int32_t (*)(void*, const OCRFunctionEntry**, int32_t*)>("GetOCRFuncs");
  const OCRFunctionEntry* table = nullptr;
  int32_t count = 0;
  ASSERT_EQ(getFuncs(nullptr, &table, &count), 1);
  ASSERT_EQ(count, 29);
  const int expected[29] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x14, 0x16, 0x17, 0x18, 0x29, 0x2A, 0x2B, 0x2C,
                            0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x3C, 0x5E, 0x5A, 0x5F, 0x19};
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(table[i].id, expected[i]) << i;
    EXPECT_NE(table[i].function, nullptr) << i;
  }
  EXPECT_EQ(table[26].id, 0x5A);
  EXPECT_EQ(table[28].id, 0x19);

  // The table works through its addresses; its address does not move when
  // the engine starts and stops.
  auto init = reinterpret_cast<InitOCREngineFunc>(Find(table, count, OCRF_InitOCREngine));
  auto deinit = reinterpret_cast<DeinitOCREngineFunc>(Find(table, count, OCRF_DeinitOCREngine));
  auto languages = reinterpret_cast<SetOCRLanguagesFunc>(Find(table, count, OCRF_SetOCRLanguages));
  EXPECT_EQ(languages(nullptr, u"de"), 0) << "not started";
  ASSERT_EQ(init(nullptr, nullptr, u"en", nullptr), 0);
  EXPECT_EQ(languages(nullptr, u"en"), 1);
  const OCRFunctionEntry* again = nullptr;
  int32_t againCount = 0;
  getFuncs(nullptr, &again, &againCount);
  EXPECT_EQ(again, table);
  deinit(nullptr);
  getFuncs(nullptr, &again, &againCount);
  EXPECT_EQ(again, table);
}

TEST(OcrEngineInfo, InfoRecordTextsCountsAndCodes) {
  OCREngineInfo* info = GetOCREngineInfo(nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(GetOCREngineName(nullptr, info)), u"Abbyy FineReader Engine");
  const std::u16string vendor = GetOCREngineVendor(nullptr, info);
  EXPECT_EQ(vendor.size(), 31u);
  EXPECT_EQ(vendor.back(), u' ');
  EXPECT_EQ(GetOCRInfoCountA(nullptr, info), 31);
  EXPECT_EQ(GetOCRInfoCountB(nullptr, info), 29);

  struct Row {
    int index;
    const char16_t* code;
  } rows[] = {{0, u"en"}, {7, u"zh_cn"}, {8, u"zh_tw"}, {27, u"iw"}, {28, u"fo"}};
  for (const Row& r : rows) {
    const char16_t* code = GetOCRLanguageCode(nullptr, info, r.index);
    ASSERT_NE(code, nullptr) << r.index;
    EXPECT_EQ(std::u16string(code), r.code) << r.index;
  }
  // Each entry is 8 units: the code, its zero, blanks up to the end.
  const char16_t* zhcn = GetOCRLanguageCode(nullptr, info, 7);
  EXPECT_EQ(std::u16string(zhcn + 6, 2), u"  ");
  EXPECT_EQ(GetOCRLanguageCode(nullptr, info, 8) - zhcn, 8);
  // Outside the table there is no code (the record would be read past).
  EXPECT_EQ(GetOCRLanguageCode(nullptr, info, 29), nullptr);
  EXPECT_EQ(GetOCRLanguageCode(nullptr, info, -1), nullptr);
  FreeOCREngineInfo(nullptr, info);

  // Null answers.
  EXPECT_EQ(std::u16string(GetOCREngineName(nullptr, nullptr)), u"");
  EXPECT_EQ(std::u16string(GetOCREngineVendor(nullptr, nullptr)), u"");
  EXPECT_EQ(GetOCRInfoCountA(nullptr, nullptr), 0);
  EXPECT_EQ(GetOCRInfoCountB(nullptr, nullptr), 0);
  EXPECT_EQ(GetOCRLanguageCode(nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetOCRPageCount(nullptr, nullptr), 0);
  FreeOCRLayout(nullptr, nullptr);
  FreeOCREngineInfo(nullptr, nullptr);
}

}  // namespace
