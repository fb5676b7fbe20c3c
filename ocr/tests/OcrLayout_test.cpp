#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "ocr/OCRContext.h"
#include "ocr/OCRPage.h"
#include "ocr/ocr_functions.h"
#include "ocr/tests/OcrTestSupport.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace {

using ocrtest::ScopedBitmapHandle;
using platform::ComPtr;

struct Rect {
  int left, top, right, bottom;
};

// The union of the engine's character boxes of every word on page 0, in
// walk order, straight from the engine's layout objects.
std::vector<Rect> EngineWordBoxes() {
  std::vector<Rect> boxes;
  ComPtr<IFRPages> pages;
  ComPtr<IFRPage> page;
  ComPtr<ILayout> layout;
  ComPtr<ILayoutBlocks> blocks;
  g_pContext->frDocument->get_Pages(pages.GetBuffer());
  pages->Item(0, page.GetBuffer());
  page->get_Layout(layout.GetBuffer());
  layout->get_Blocks(blocks.GetBuffer());
  ComPtr<ICharParams> params;
  g_pContext->Engine->CreateCharParams(params.GetBuffer());
  int32_t blockCount = 0;
  blocks->get_Count(&blockCount);
  for (int32_t b = 0; b < blockCount; ++b) {
    ComPtr<IBlock> block;
    ComPtr<ITextBlock> textBlock;
    ComPtr<IText> text;
    ComPtr<IParagraphs> paragraphs;
    blocks->Item(b, block.GetBuffer());
    if (FAILED(block->GetAsTextBlock(textBlock.GetBuffer()))) continue;
    textBlock->get_Text(text.GetBuffer());
    text->get_Paragraphs(paragraphs.GetBuffer());
    int32_t paragraphCount = 0;
    paragraphs->get_Count(&paragraphCount);
    for (int32_t p = 0; p < paragraphCount; ++p) {
      ComPtr<IParagraph> paragraph;
      ComPtr<IWords> words;
      paragraphs->Item(p, paragraph.GetBuffer());
      paragraph->get_Words(words.GetBuffer());
      int32_t wordCount = 0;
      words->get_Count(&wordCount);
      for (int32_t w = 0; w < wordCount; ++w) {
        ComPtr<IWord> word;
        words->Item(w, word.GetBuffer());
        platform::BStr wordText;
        word->get_Text(wordText.GetBuffer());
        int32_t first = 0;
        word->get_FirstSymbolPosition(&first);
        Rect box{1 << 30, 1 << 30, -1, -1};
        for (int32_t i = first; i < first + static_cast<int32_t>(wordText.view().size()); ++i) {
          paragraph->GetCharParams(i, params.get());
          int32_t l, t, r, bt;
          params->get_Left(&l);
          params->get_Top(&t);
          params->get_Right(&r);
          params->get_Bottom(&bt);
          box = {std::min(box.left, l), std::min(box.top, t), std::max(box.right, r), std::max(box.bottom, bt)};
        }
        boxes.push_back(box);
      }
    }
  }
  return boxes;
}

TEST(OcrLayout, WordBoxesAreTheEngineCharacterBoxes) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::TextPageBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  ASSERT_EQ(RecognizeBitmap(nullptr, &image, 0), 0) << ocrtest::ReadExceptionLog();
  const std::vector<Rect> engine = EngineWordBoxes();
  void* handle = nullptr;
  ASSERT_EQ(CollectOCRLayout(&image, &handle), 0);
  ASSERT_EQ(GetOCRPageCount(nullptr, handle), 1);
  const int32_t count = GetOCRWordCount(nullptr, handle, 0);
  ASSERT_EQ(static_cast<size_t>(count), engine.size());
  ASSERT_GT(count, 40);
  std::vector<std::string> words;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* rect = GetOCRWordRect(nullptr, handle, 0, i);
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect[0], engine[i].left, 3) << i;
    EXPECT_NEAR(rect[1], engine[i].top, 3) << i;
    EXPECT_NEAR(rect[2], engine[i].right, 3) << i;
    EXPECT_NEAR(rect[3], engine[i].bottom, 3) << i;
    words.push_back(ocrtest::Utf8(GetOCRWordText(nullptr, handle, 0, i)));
    EXPECT_EQ(GetOCRWordOrientation(nullptr, handle, 0, i), 1);
    EXPECT_EQ(GetOCRWordCharset(nullptr, handle, 0, i), 0) << "English is ANSI";
    EXPECT_EQ(GetOCRWordFlags(nullptr, handle, 0, i), 0);
    EXPECT_EQ(std::u16string(GetOCRWordFontName(nullptr, handle, 0, i)), u"Arial");
  }
  EXPECT_GE(ocrtest::WordAccuracy(ocrtest::ExpectedWords(ocrtest::PageParagraphs()), words), 0.95);
  // The first word stands at the page margin (0.5 in), in 12 pt type; the
  // last paragraph is set in 10 pt.
  const int32_t* first = GetOCRWordRect(nullptr, handle, 0, 0);
  EXPECT_NEAR(first[0], 150, 6);
  EXPECT_NEAR(GetOCRWordFontSize(nullptr, handle, 0, 0), 12.0, 2.0);
  EXPECT_NEAR(GetOCRWordFontSize(nullptr, handle, 0, count - 1), 10.0, 2.0);
  int uncertain = 0;
  for (int32_t i = 0; i < count; ++i) uncertain += IsOCRWordUncertain(nullptr, handle, 0, i);
  EXPECT_LT(uncertain, count / 10);
  EXPECT_NEAR(GetOCRPageSkewAngle(nullptr, handle, 0), 0.0, 0.3);
  FreeOCRLayout(nullptr, handle);
  DeinitOCREngine(nullptr);
}

TEST(OcrLayout, UnequalResolutionsAreCorrectedToBitmapPixels) {
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::TextPageBitmap(dir.path());
  ScopedBitmapHandle square(page->Clone());
  // The same page scanned at 300 x 150 dpi: half as many rows.
  ScopedBitmapHandle flat(ocrtest::ScaleBitmap(*page, 1.0, 0.5));
  FXImage squareImage{square.get(), 300, 300};
  FXImage flatImage{flat.get(), 300, 150};
  void* full = nullptr;
  void* half = nullptr;
  ASSERT_EQ(RecognizeOCRLayout(nullptr, &squareImage, &full, 0), 0);
  ASSERT_EQ(RecognizeOCRLayout(nullptr, &flatImage, &half, 0), 0);
  const int32_t count = std::min(GetOCRWordCount(nullptr, full, 0), GetOCRWordCount(nullptr, half, 0));
  ASSERT_GT(count, 40);
  int compared = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (std::u16string(GetOCRWordText(nullptr, full, 0, i)) != GetOCRWordText(nullptr, half, 0, i)) continue;
    const int32_t* a = GetOCRWordRect(nullptr, full, 0, i);
    const int32_t* b = GetOCRWordRect(nullptr, half, 0, i);
    EXPECT_NEAR(b[0], a[0], 3) << i;
    EXPECT_NEAR(b[2], a[2], 3) << i;
    EXPECT_NEAR(b[1], a[1] / 2.0, 3) << i;
    EXPECT_NEAR(b[3], a[3] / 2.0, 3) << i;
    ++compared;
  }
  EXPECT_GT(compared, count * 8 / 10);
  FreeOCRLayout(nullptr, full);
  FreeOCRLayout(nullptr, half);
  DeinitOCREngine(nullptr);
}

TEST(OcrLayout, AccessorsAnswerDefaultsOutsideTheList) {
  OCRPageList list(1);
  list[0].skewAngle = 1.5;
  WordUnit word;
  word.text = u"word";
  word.fontName = u"Arial";
  word.fontSize = 12.0;
  word.rect[0] = 10;
  word.charset = 0;
  word.flags = 0;
  list[0].words.push_back(word);
  void* handle = &list;

  EXPECT_EQ(GetOCRPageCount(nullptr, handle), 1);
  EXPECT_EQ(GetOCRWordCount(nullptr, handle, 0), 1);
  EXPECT_EQ(std::u16string(GetOCRWordText(nullptr, handle, 0, 0)), u"word");
  EXPECT_EQ(GetOCRWordRect(nullptr, handle, 0, 0)[0], 10);
  EXPECT_EQ(GetOCRPageSkewAngle(nullptr, handle, 0), 1.5);

  struct Row {
    void* list;
    uint32_t page, word;
  } outside[] = {{nullptr, 0, 0}, {handle, 1, 0}, {handle, 0, 1}, {handle, 0xFFFFFFFFu, 0}, {handle, 0, 0xFFFFFFFFu}};
  for (const Row& r : outside) {
    SCOPED_TRACE(testing::Message() << r.list << " " << r.page << " " << r.word);
    EXPECT_EQ(GetOCRWordText(nullptr, r.list, r.page, r.word), nullptr);
    EXPECT_EQ(GetOCRWordRect(nullptr, r.list, r.page, r.word), nullptr);
    EXPECT_EQ(GetOCRWordFontName(nullptr, r.list, r.page, r.word), nullptr);
    EXPECT_EQ(GetOCRWordFontSize(nullptr, r.list, r.page, r.word), r.list ? -1.0 : 0.0);
    EXPECT_EQ(IsOCRWordUncertain(nullptr, r.list, r.page, r.word), 0);
    EXPECT_EQ(GetOCRWordOrientation(nullptr, r.list, r.page, r.word), 1);
    EXPECT_EQ(GetOCRWordCharset(nullptr, r.list, r.page, r.word), 1);
    EXPECT_EQ(GetOCRWordFlags(nullptr, r.list, r.page, r.word), 1);
  }
  EXPECT_EQ(GetOCRWordCount(nullptr, handle, 1), 0);
  EXPECT_EQ(GetOCRWordCount(nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetOCRPageSkewAngle(nullptr, handle, 1), 0.0);
  EXPECT_EQ(GetOCRPageSkewAngle(nullptr, nullptr, 0), 0.0);
}

TEST(OcrLayout, ProgressAndEventsOfTheWalk) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::TextPageBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  struct Seen {
    std::vector<double> progress;
    std::vector<int32_t> events;
  } seen;
  SetOCRProgressCallback(
      [](void* s, double v) -> int32_t {
        static_cast<Seen*>(s)->progress.push_back(v);
        return 1;
      },
      &seen);
  SetOCREventCallback([](void* s, int32_t v) { static_cast<Seen*>(s)->events.push_back(v); }, &seen);
  void* list = nullptr;
  ASSERT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 0), 0);
  EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), 7), 1) << "one page walked";
  // The walk's values follow the engine's 100: 0.0, then k * 100 / n for
  // each paragraph, then the final 1.0.
  auto hundred = std::find(seen.progress.begin(), seen.progress.end(), 100.0);
  ASSERT_NE(hundred, seen.progress.end());
  std::vector<double> walk(hundred + 1, seen.progress.end());
  ASSERT_GE(walk.size(), 3u);
  EXPECT_EQ(walk.front(), 0.0);
  EXPECT_EQ(walk[1], 0.0);
  EXPECT_EQ(walk.back(), 1.0);
  const size_t paragraphs = walk.size() - 2;
  for (size_t k = 0; k < paragraphs; ++k) EXPECT_DOUBLE_EQ(walk[1 + k], k * 100.0 / paragraphs);
  EXPECT_EQ(g_pContext->progressParam, nullptr);
  // The document is closed after the walk; the list stays readable.
  ComPtr<IFRPages> pages;
  g_pContext->frDocument->get_Pages(pages.GetBuffer());
  int32_t count = -1;
  pages->get_Count(&count);
  EXPECT_EQ(count, 0);
  DeinitOCREngine(nullptr);
  EXPECT_GT(GetOCRWordCount(nullptr, list, 0), 0);
  FreeOCRLayout(nullptr, list);
}

TEST(OcrLayout, EngineFailuresInTheWalk) {
  fvtest::ScopedTempDir dir;
  ScopedBitmapHandle bitmap(ocrtest::SnippetBitmap(dir.path()));
  FXImage image{bitmap.get(), 300, 300};
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  {
    // Characters without recognition variants: no confidence, so the
    // words are uncertain (the average would divide by zero).
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "get_CharacterRecognitionVariants");
    void* list = nullptr;
    ASSERT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 0), 0);
    const int32_t count = GetOCRWordCount(nullptr, list, 0);
    ASSERT_GT(count, 3);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(IsOCRWordUncertain(nullptr, list, 0, i), 1) << i;
    FreeOCRLayout(nullptr, list);
    EXPECT_GT(ocrtest::CountLogEntries(ocrtest::ReadExceptionLog()), count);
  }
  const int before = ocrtest::CountLogEntries(ocrtest::ReadExceptionLog());
  {
    // A failure in the walk's own steps is a failure: -8, nothing stored.
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "get_Layout");
    void* list = &image;
    EXPECT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 0), -8);
    EXPECT_EQ(list, &image);
    const std::string log = ocrtest::ReadExceptionLog();
    EXPECT_EQ(ocrtest::CountLogEntries(log), before + 1);
    EXPECT_NE(log.find("Line Description: frPage->get_Layout(&layout)"), std::string::npos);
  }
  {
    // Only the closing of the engine document fails: the whole list is
    // the caller's, with a success code, so it is freed like any other.
    // (The document is kept, so the close before recognising is skipped.)
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "Close");
    void* list = nullptr;
    ASSERT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 1), 0);
    ASSERT_NE(list, nullptr);
    const int32_t pages = GetOCRPageCount(nullptr, list);
    ASSERT_GE(pages, 1);
    EXPECT_GT(GetOCRWordCount(nullptr, list, static_cast<uint32_t>(pages - 1)), 3);
    FreeOCRLayout(nullptr, list);
    EXPECT_NE(ocrtest::ReadExceptionLog().find("Line Description: g_pContext->frDocument->Close()"),
              std::string::npos);
  }
  {
    // A broken paragraph costs only that paragraph.
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "get_Words");
    void* list = nullptr;
    ASSERT_EQ(RecognizeOCRLayout(nullptr, &image, &list, 0), 0);
    EXPECT_EQ(GetOCRPageCount(nullptr, list), 1);
    EXPECT_EQ(GetOCRWordCount(nullptr, list, 0), 0);
    FreeOCRLayout(nullptr, list);
  }
  DeinitOCREngine(nullptr);
}

}  // namespace
