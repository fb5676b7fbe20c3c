#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "ocr/OCRContext.h"
#include "ocr/ocr_functions.h"
#include "ocr/tests/OcrTestSupport.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace {

using ocrtest::ScopedBitmapHandle;

std::u16string TextOf(IPlainText* text) {
  BSTR value = nullptr;
  text->get_Text(&value);
  std::u16string out(platform::BStrView(value));
  SysFreeString(value);
  return out;
}

TEST(OcrRecognition, RecognizeOCRTextReadsTheKnownPage) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::TextPageBitmap(dir.path()));
  ASSERT_NE(bitmap.get(), 0u);
  FXImage image{bitmap.get(), 300, 300};
  IPlainText* text = nullptr;
  // Recognition starts the engine itself.
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), 0) << ocrtest::ReadExceptionLog();
  ASSERT_NE(text, nullptr);
  const std::u16string recognised = TextOf(text);
  text->Release();
  const double accuracy =
      ocrtest::WordAccuracy(ocrtest::ExpectedWords(ocrtest::PageParagraphs()), ocrtest::Words(recognised));
  EXPECT_GE(accuracy, 0.95) << ocrtest::Utf8(recognised);
  EXPECT_EQ(g_pContext->curLang, u"English,English");
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, ProgressRisesEndsAtOneAndIsUsedOnce) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::SnippetBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  ocrtest::Recorder recorder;
  ASSERT_EQ(SetOCRProgressCallback(&ocrtest::Recorder::OnProgress, &recorder), 1);
  ASSERT_EQ(SetOCREventCallback(&ocrtest::Recorder::OnEvent, &recorder), 1);
  IPlainText* text = nullptr;
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), 0);
  text->Release();
  // The engine's values 0..100 rise, then the final 1.0.
  ASSERT_GE(recorder.progress.size(), 3u);
  EXPECT_EQ(recorder.progress.front(), 0.0);
  EXPECT_EQ(recorder.progress.back(), 1.0);
  for (size_t i = 1; i + 1 < recorder.progress.size(); ++i)
    EXPECT_GT(recorder.progress[i], recorder.progress[i - 1]) << i;
  EXPECT_EQ(recorder.progress[recorder.progress.size() - 2], 100.0);
  EXPECT_EQ(g_pContext->progressParam, nullptr) << "one registration serves one recognition";
  EXPECT_FALSE(recorder.events.empty()) << "page stages reach the event callback";

  // Without a registration the next run reports nothing.
  recorder.progress.clear();
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), 0);
  text->Release();
  EXPECT_TRUE(recorder.progress.empty());
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, AnswerZeroAtTheFirstReportCancels) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::SnippetBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  ocrtest::Recorder recorder;
  recorder.answer = 0;
  SetOCRProgressCallback(&ocrtest::Recorder::OnProgress, &recorder);
  void* list = &recorder;  // must stay as it is
  EXPECT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 0), -8);
  EXPECT_EQ(list, &recorder);
  EXPECT_EQ(recorder.progress, std::vector<double>{0.0});
  const std::string log = ocrtest::ReadExceptionLog();
  EXPECT_EQ(ocrtest::CountLogEntries(log), 1);
  EXPECT_NE(log.find("Process(g_pContext->ptrDocProcessingParams)"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped by the caller"), std::string::npos) << log;
  EXPECT_NE(g_pContext->progressParam, nullptr) << "a failed run keeps the registration";
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, SkewOfAPageTurnedTwoDegrees) {
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::TextPageBitmap(dir.path());
  ASSERT_NE(page, nullptr);
  ScopedBitmapHandle straight(page->Clone());
  ScopedBitmapHandle turned(ocrtest::RotateBitmap(*page, 2.0));
  ScopedBitmapHandle back(ocrtest::RotateBitmap(*page, -1.5));

  // Without an engine there is nothing to measure with: 0 and a log entry.
  EXPECT_EQ(DetectOCRImageSkew(nullptr, turned.get(), 300, 300), 0.0);
  EXPECT_EQ(ocrtest::CountLogEntries(ocrtest::ReadExceptionLog()), 1);

  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  EXPECT_NEAR(DetectOCRImageSkew(nullptr, turned.get(), 300, 300), 2.0, 0.3);
  EXPECT_NEAR(DetectOCRImageSkew(nullptr, back.get(), 300, 300), -1.5, 0.3);
  EXPECT_NEAR(DetectOCRImageSkew(nullptr, straight.get(), 300, 300), 0.0, 0.3);
  // A handle that names no bitmap: the engine refuses it, 0 and a log entry.
  EXPECT_EQ(DetectOCRImageSkew(nullptr, 0x12345678u, 300, 300), 0.0);
  const std::string log = ocrtest::ReadExceptionLog();
  EXPECT_EQ(ocrtest::CountLogEntries(log), 2);
  EXPECT_NE(log.find("The bitmap handle names no bitmap."), std::string::npos) << log;
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, SidewaysAndUpsideDownPagesAreTurnedUpright) {
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::TextPageBitmap(dir.path());
  const std::vector<std::string> expected = ocrtest::ExpectedWords(ocrtest::PageParagraphs());
  struct Row {
    int quarterTurns;
    double skew;
  } rows[] = {{1, 90.0}, {2, 180.0}};
  for (const Row& r : rows) {
    ScopedBitmapHandle turned(ocrtest::TurnBitmap(*page, r.quarterTurns));
    FXImage image{turned.get(), 300, 300};
    void* list = nullptr;
    ASSERT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 0), 0) << r.quarterTurns;
    EXPECT_NEAR(GetOCRPageSkewAngle(nullptr, list, 0), r.skew, 0.5) << r.quarterTurns;
    std::vector<std::string> words;
    for (int32_t i = 0; i < GetOCRWordCount(nullptr, list, 0); ++i)
      words.push_back(ocrtest::Utf8(GetOCRWordText(nullptr, list, 0, i)));
    EXPECT_GE(ocrtest::WordAccuracy(expected, words), 0.9) << r.quarterTurns;
    FreeOCRLayout(nullptr, list);
  }
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, WrongResolutionIsReplacedByTheTextsOwn) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::TextPageBitmap(dir.path()));
  // Drawn at 300 dpi but handed over as 72 dpi.
  FXImage image{bitmap.get(), 72, 72};
  ASSERT_EQ(RecognizeBitmap(nullptr, &image, 0), 0);
  platform::ComPtr<IFRPages> pages;
  platform::ComPtr<IFRPage> page;
  platform::ComPtr<IImageDocument> picture;
  g_pContext->frDocument->get_Pages(pages.GetBuffer());
  pages->Item(0, page.GetBuffer());
  page->get_ImageDocument(picture.GetBuffer());
  int32_t resolution = 0;
  picture->get_XResolution(&resolution);
  EXPECT_GT(resolution, 200);
  EXPECT_LT(resolution, 450);
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, SkewDegreesFromSlopeAndRotation) {
  const double pi = 3.141592653589793;
  struct Row {
    double slope;
    int32_t rotation;
    double degrees;
  } rows[] = {{0.0, 0, 0.0}, {0.0, 1, 90.0}, {0.0, 2, -90.0}, {0.0, 3, 180.0}, {0.0, 7, 0.0},
              {-std::tan(2.0 * pi / 180.0), 0, 2.0}, {std::tan(5.0 * pi / 180.0), 1, 85.0}};
  for (const Row& r : rows) EXPECT_NEAR(SkewDegrees(r.slope, r.rotation, pi), r.degrees, 1e-9) << r.slope;
  EXPECT_TRUE(std::signbit(SkewDegrees(0.0, 0, pi))) << "a raw 0 gives -0.0";
}

TEST(OcrRecognition, FailuresAfterRecognitionAreFailures) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::SnippetBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  {
    // No engine can be started: -3, not a run without a context.
    fvtest::ScopedEnv host("FOLIVANE_PROGRAM_DIR", dir.path());
    IPlainText* text = nullptr;
    EXPECT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), -3);
    EXPECT_EQ(g_pContext, nullptr);
  }
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  IPlainText* untouched = reinterpret_cast<IPlainText*>(&image);
  IPlainText* text = untouched;
  {
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "get_PlainText");
    EXPECT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), -8);
    EXPECT_EQ(text, untouched);
  }
  // A negative answer to the final progress report.
  SetOCRProgressCallback([](void*, double value) -> int32_t { return value == 1.0 ? -1 : 1; }, nullptr);
  EXPECT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), -8);
  EXPECT_EQ(text, untouched);
  const std::string log = ocrtest::ReadExceptionLog();
  EXPECT_EQ(ocrtest::CountLogEntries(log), 2) << log;
  EXPECT_NE(log.find("Line Description: g_pContext->frDocument->get_PlainText(&pPlainText)"), std::string::npos);
  EXPECT_NE(log.find("progressCbk(g_pContext->progressParam->userData, 1.f)"), std::string::npos);
  DeinitOCREngine(nullptr);
}

TEST(OcrRecognition, KeepDocumentAppendsPages) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::SnippetBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  IPlainText* text = nullptr;
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), 0);
  text->Release();
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &text, 1), 0);
  const std::u16string both = TextOf(text);
  text->Release();
  platform::ComPtr<IFRPages> pages;
  ASSERT_EQ(g_pContext->frDocument->get_Pages(pages.GetBuffer()), S_OK);
  int32_t count = 0;
  pages->get_Count(&count);
  EXPECT_EQ(count, 2);
  EXPECT_NE(both.find(u'\f'), std::u16string::npos) << "pages are separated by a form feed";
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &text, 0), 0);
  text->Release();
  ASSERT_EQ(g_pContext->frDocument->get_Pages(pages.GetBuffer()), S_OK);
  pages->get_Count(&count);
  EXPECT_EQ(count, 1);
  DeinitOCREngine(nullptr);
}

}  // namespace
