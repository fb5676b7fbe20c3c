#include <gtest/gtest.h>

#include "engine/graphics/CFX_DIBitmap.h"

#include "ocr/OCRContext.h"
#include "ocr/ocr_functions.h"
#include "ocr/tests/OcrTestSupport.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace {

TEST(OcrLanguages, ListsBecomeEngineNames) {
  struct Row {
    const char16_t* in;
    const char16_t* out;
  } rows[] = {
      {u"de, fr", u"English,German,French"},
      {u"zh_cn,ja", u"English,ChinesePRC,Japanese"},
      {u"zh", u"English,zh"},
      {u"", u"English,"},
      {u"en", u"English,English"},
      {u"fo", u"English,fo"},
      {u"EN", u"English,EN"},
      {u"hy;ar", u"English,ArmenianEastern;Arabic"},
      {u"iw,  it ,es", u"English,Hebrew,Italian,Spanish"},
      {u"\u00E9s,es", u"English,\u00E9s,Spanish"},
  };
  for (const Row& r : rows) EXPECT_EQ(MakeEngineLanguageList(r.in), r.out) << ocrtest::Utf8(r.in);
  EXPECT_EQ(MakeEngineLanguageList(nullptr), u"English,");
}

TEST(OcrEngineControl, SettingsNeedAStartedEngineAndEndWithIt) {
  ocrtest::ScopedRecognitionData data({"deu", "fra"});
  auto progress = [](void*, double) -> int32_t { return 1; };
  auto event = [](void*, int32_t) {};
  EXPECT_EQ(SetOCRLanguages(nullptr, u"de"), 0);
  EXPECT_EQ(SetOCRProgressCallback(progress, nullptr), 0);
  EXPECT_EQ(SetOCREventCallback(event, nullptr), 0);
  DeinitOCREngine(nullptr);  // nothing to stop
  ASSERT_EQ(g_pContext, nullptr);

  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"English", nullptr), 0);
  ASSERT_NE(g_pContext, nullptr);
  EXPECT_EQ(g_pContext->curLang, u"English,English");
  EXPECT_NE(g_pContext->Engine, nullptr);
  EXPECT_NE(g_pContext->frDocument, nullptr);
  EXPECT_NE(g_pContext->ptrDocProcessingParams, nullptr);

  // A second start keeps the first context and its languages.
  OCRContext* first = g_pContext;
  EXPECT_EQ(InitOCREngine(nullptr, nullptr, u"de", nullptr), 0);
  EXPECT_EQ(g_pContext, first);
  EXPECT_EQ(g_pContext->curLang, u"English,English");

  EXPECT_EQ(SetOCRLanguages(nullptr, u"de, fr"), 1);
  EXPECT_EQ(g_pContext->curLang, u"English,German,French");
  int marker = 0;
  EXPECT_EQ(SetOCRProgressCallback(progress, &marker), 1);
  ASSERT_NE(g_pContext->progressParam, nullptr);
  EXPECT_EQ(g_pContext->progressParam->userData, &marker);
  EXPECT_EQ(SetOCREventCallback(event, &marker), 1);
  EXPECT_EQ(g_pContext->eventUserData, &marker);

  struct Row {
    const char16_t* name;
    int32_t result;
    const char16_t* stored;
  } profiles[] = {
      {u" DocumentConversion_Speed ", 0, u"DocumentConversion_Speed"},
      {u"documentconversion_speed", -10, u"DocumentConversion_Speed"},
      {u"", -10, u"DocumentConversion_Speed"},
      {u"   ", -10, u"DocumentConversion_Speed"},
      {u"DocumentConversion_Accuracy", 0, u"DocumentConversion_Accuracy"},
      {u"Document Conversion_Speed", 0, u"DocumentConversion_Speed"},
  };
  for (const Row& r : profiles) {
    EXPECT_EQ(SetOCRProfile(nullptr, r.name), r.result) << ocrtest::Utf8(r.name);
    EXPECT_EQ(g_pContext->profileName, r.stored) << ocrtest::Utf8(r.name);
  }
  EXPECT_EQ(SetOCRProfile(nullptr, nullptr), -10);

  DeinitOCREngine(nullptr);
  EXPECT_EQ(g_pContext, nullptr);
  DeinitOCREngine(nullptr);

  // A new start begins with fresh settings.
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"fr", nullptr), 0);
  EXPECT_EQ(g_pContext->curLang, u"English,French");
  EXPECT_TRUE(g_pContext->profileName.empty());
  EXPECT_EQ(g_pContext->progressParam, nullptr);
  EXPECT_EQ(g_pContext->eventCbk, nullptr);
  DeinitOCREngine(nullptr);
}

TEST(OcrEngineControl, LanguagesThatCannotBeRecognisedAreKeptAndNamedWhenARecognitionUsesThem) {
  ocrtest::ScopedRecognitionData data;  // English only
  fvtest::ScopedTempDir dir;
  ocrtest::ScopedBitmapHandle bitmap(ocrtest::SnippetBitmap(dir.path()));
  ASSERT_NE(bitmap.get(), 0u);
  FXImage image{bitmap.get(), 300, 300};
  struct Row {
    const char16_t* list;
    const char16_t* stored;
    const char* logged;
  } rows[] = {
      {u"xx", u"English,xx", "Abbyy Description: The language \"xx\" is not one the engine knows.\r\n"},
      {u"de", u"English,German",
       "Abbyy Description: The language \"German\" cannot be recognised: its recognition data (deu.traineddata) is "
       "not installed; the package tesseract-ocr-deu brings it.\r\n"},
      {u"en, zh_cn", u"English,English,ChinesePRC", "the package tesseract-ocr-chi-sim brings it"},
      {u"fo", u"English,fo", "\"fo\" is not one the engine knows"},
  };
  for (const Row& r : rows) {
    // The start and the list do not depend on the installed recognition data.
    ASSERT_EQ(InitOCREngine(nullptr, nullptr, r.list, nullptr), 0) << ocrtest::Utf8(r.list);
    EXPECT_EQ(g_pContext->curLang, r.stored);
    EXPECT_EQ(ocrtest::ReadExceptionLog().find(r.logged), std::string::npos) << "nothing logged at the start";
    // The recognition that needs the language fails and the log names it.
    IPlainText* text = nullptr;
    EXPECT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), -8) << ocrtest::Utf8(r.list);
    EXPECT_EQ(text, nullptr);
    EXPECT_NE(ocrtest::ReadExceptionLog().find(r.logged), std::string::npos) << ocrtest::ReadExceptionLog();
    DeinitOCREngine(nullptr);
  }
  // A running engine takes a new list whatever it holds; a recognisable one
  // recognises again.
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"de", nullptr), 0);
  EXPECT_EQ(SetOCRLanguages(nullptr, u"en"), 1);
  EXPECT_EQ(g_pContext->curLang, u"English,English");
  IPlainText* text = nullptr;
  EXPECT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), 0) << ocrtest::ReadExceptionLog();
  if (text) text->Release();
  DeinitOCREngine(nullptr);
}

TEST(OcrEngineControl, StartFailuresLeaveNoContext) {
  fvtest::ScopedTempDir dir;
  {
    // A host folder without the engine library.
    fvtest::ScopedEnv host("FOLIVANE_PROGRAM_DIR", dir.path());
    EXPECT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), -2);
    EXPECT_EQ(g_pContext, nullptr);
  }
  {
    // An engine library without GetEngineObjectEx.
    fvtest::ScopedEnv host("FOLIVANE_PROGRAM_DIR", FV_TEST_HOST_NO_ENTRY);
    EXPECT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), -7);
    EXPECT_EQ(g_pContext, nullptr);
  }
  EXPECT_EQ(ocrtest::ReadExceptionLog(), "") << "-2 and -7 are not logged";
  {
    // The engine fails while the context is built.
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "CreateFRDocument");
    EXPECT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), -8);
    EXPECT_EQ(g_pContext, nullptr);
  }
  {
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "GetEngineObjectEx");
    EXPECT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), -8);
    EXPECT_EQ(g_pContext, nullptr);
  }
  const std::string log = ocrtest::ReadExceptionLog();
  EXPECT_EQ(ocrtest::CountLogEntries(log), 2) << log;
  EXPECT_NE(log.find("Line Description: g_pContext->Engine->CreateFRDocument(&g_pContext->frDocument)\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Line Description: res\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Abbyy Description: CreateFRDocument failed"), std::string::npos) << log;

  // After the failures a normal start works.
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  {
    // A failing engine stop is logged and the stop completes.
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "DeinitializeEngine");
    DeinitOCREngine(nullptr);
  }
  EXPECT_EQ(g_pContext, nullptr);
  EXPECT_EQ(ocrtest::CountLogEntries(ocrtest::ReadExceptionLog()), 3);
}

}  // namespace
