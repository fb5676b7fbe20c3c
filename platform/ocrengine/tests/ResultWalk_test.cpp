#include <gtest/gtest.h>

#include <leptonica/allheaders.h>
#include <stdlib.h>
#include <tesseract/baseapi.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/ocr_image.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/ocrengine/ocr_result_walk.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/test_paths.h"

namespace {

using ocrengine::Box;
using ocrengine::PageResult;

// Recognition in tests runs on one thread: many test processes run at once.
struct SingleThreadedRecognition {
  SingleThreadedRecognition() { setenv("OMP_THREAD_LIMIT", "1", 0); }
} g_SingleThreaded;

std::string BoxText(const Box& box) {
  return "[" + std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
         std::to_string(box.bottom) + "]";
}

// Everything a page result holds, one record a line, so that a difference
// shows where it is.
void DumpBlock(const ocrengine::BlockInfo& block, std::string* out) {
  *out += "block " + std::to_string(block.type) + " " + BoxText(block.box) + " " + std::to_string(block.rotation) + "\n";
  for (const ocrengine::ParagraphInfo& p : block.paragraphs) {
    *out += " para " + BoxText(p.box) + " " + platform::Utf16ToUtf8(p.text) + "\n";
    for (const ocrengine::LineInfo& l : p.lines)
      *out += "  line " + BoxText(l.box) + " " + std::to_string(l.firstWord) + "+" + std::to_string(l.wordCount) + "\n";
    for (const ocrengine::WordInfo& w : p.words)
      *out += "  word " + platform::Utf16ToUtf8(w.text) + " @" + std::to_string(w.firstPosition) + " " +
              BoxText(w.box) + " " + std::to_string(w.confidence) + " " + std::to_string(w.fontSize) + " " +
              std::to_string(w.fontIndex) + "\n";
    for (const ocrengine::CharInfo& c : p.chars)
      *out += "  char " + BoxText(c.box) + " " + std::to_string(c.confidence) + " " + std::to_string(c.fontSize) +
              " " + std::to_string(c.languageId) + " " + std::to_string(c.fontIndex) + "\n";
  }
  for (const ocrengine::BlockInfo& cell : block.cells) DumpBlock(cell, out);
}

std::string Dump(const PageResult& page) {
  std::string out;
  for (const std::u16string& font : page.fontNames) out += "font " + platform::Utf16ToUtf8(font) + "\n";
  for (const ocrengine::BlockInfo& block : page.blocks) DumpBlock(block, &out);
  return out;
}

// Empty when the texts are equal, else their first line that differs.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  for (int line = 1;; ++line) {
    const size_t endA = a.find('\n', at), endB = b.find('\n', at);
    const std::string lineA = a.substr(at, endA == std::string::npos ? std::string::npos : endA - at);
    const std::string lineB = b.substr(at, endB == std::string::npos ? std::string::npos : endB - at);
    if (lineA != lineB || endA != endB)
      return "line " + std::to_string(line) + ":\n  " + lineA + "\nagainst\n  " + lineB;
    if (endA == std::string::npos) return std::string();
    at = endA + 1;
  }
}

// The results of one recognition read the same whichever way they are
// walked: word after word as they stand (the walk taken for pages without
// right-to-left text) or in Tesseract's reading order, and the ALTO page
// written from the plain walk is the one Tesseract's own writer gives. The
// page is a paper's second page: two columns, a figure, a program listing
// with quotes and angle brackets, rules and footnotes.
TEST(ResultWalk, PlainWalkReadsWhatTheReadingOrderReads) {
  const std::string file = fvtest::CaseFile("tracemonkey_with_editable_annotations.pdf");
  if (file.empty()) GTEST_SKIP() << "the shared cases folder is missing";
  ASSERT_TRUE(ocrengine::IsLanguageInstalled("eng")) << "needs tesseract-ocr-eng (tools/setup.sh)";
  std::vector<ocrengine::LoadedPage> pages;
  const std::vector<int> second = {1};
  ASSERT_EQ(ocrengine::LoadImageFilePages(platform::Utf8ToUtf16(file), nullptr, &second, &pages), S_OK);
  ASSERT_EQ(pages.size(), 1u);
  Pix* pix = pages[0].pix.get();

  auto api = std::make_unique<tesseract::TessBaseAPI>();
  std::vector<std::string> names = {"debug_file"}, values = {"/dev/null"};
  ASSERT_EQ(api->Init(ocrengine::RecognitionDataDir().c_str(), "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
                      &values, false),
            0);
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api->SetImage(pix);
  api->SetSourceResolution(ocrengine::kPdfRenderResolution);
  ASSERT_EQ(api->Recognize(nullptr), 0);

  PageResult plain, reading;
  for (PageResult* page : {&plain, &reading}) {
    page->width = pixGetWidth(pix);
    page->height = pixGetHeight(pix);
  }
  using ocrengine::ResultWalkOrder;
  EXPECT_EQ(ocrengine::CollectRecognition(api.get(), ocrengine::kPdfRenderResolution, 1, ResultWalkOrder::kPlaced,
                                          &plain),
            ResultWalkOrder::kPlaced);
  EXPECT_EQ(ocrengine::CollectRecognition(api.get(), ocrengine::kPdfRenderResolution, 1, ResultWalkOrder::kReading,
                                          &reading),
            ResultWalkOrder::kReading);
  api->End();

  size_t words = 0;
  for (const ocrengine::ParagraphInfo* p : plain.Paragraphs()) words += p->words.size();
  EXPECT_GT(words, 500u);
  EXPECT_EQ(FirstDifference(Dump(plain), Dump(reading)), "");
  for (const char* part : {"<Illustration ", "<GraphicalElement ", "&lt;", "&#39;", "<SP WIDTH="})
    EXPECT_NE(reading.altoPage.find(part), std::string::npos) << part << " is not on the page";
  EXPECT_EQ(FirstDifference(plain.altoPage, reading.altoPage), "");
}

}  // namespace
