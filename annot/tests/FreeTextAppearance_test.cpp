// Free-text appearances as other viewers see them: every kind with solid,
// dashed and cloudy borders, filled and not, at each text rotation, saved
// and checked by qpdf, drawn by pdftoppm and mutool like by our engine, and
// their text found by pdftotext.

#include <gtest/gtest.h>

#include <fstream>

#include "annot/tests/FreeTextFixture.h"
#include "annot/tests/RenderCompare.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace annottest {
namespace {

// Creates free-text annotations, or rewrites those of a corpus file, saves the document and holds
// the result against outside programs. ExpectPeersAgree is the shared step: it takes a path, so
// the saved bytes are judged and not the open document. It draws page 1, which is why the first
// test splits its four pages into single files before calling it. Text is checked apart from the
// drawing, by searching pdftotext output for the opening words of the contents.
class FreeTextAppearanceTest : public FreeTextFixture {};

// qpdf finds no fault, and pdftoppm and mutool draw page 1 as we do.
void ExpectPeersAgree(const std::string& path, const std::string& base) {
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
  std::unique_ptr<CFX_DIBitmap> theirs = PopplerRender(path, base);
  std::unique_ptr<CFX_DIBitmap> mu = MutoolRender(path, base);
  // ASSERT leaves this helper only; the calling test runs on with the failure recorded. It must
  // come before the next line, which reads the size of our picture from Poppler's.
  ASSERT_TRUE(theirs && mu);
  std::unique_ptr<CFX_DIBitmap> ours = OurRender(path, theirs->GetWidth(), theirs->GetHeight());
  ASSERT_TRUE(ours);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *theirs));
  EXPECT_TRUE(fvtest::InkAgrees(*ours, *theirs, 0.15));
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *mu));
  EXPECT_TRUE(fvtest::InkAgrees(*ours, *mu, 0.15));
}

struct Sample {
  const char* text;
  const char* expect;  // what pdftotext must print
};

TEST_F(FreeTextAppearanceTest, EveryKindStyleAndRotationSavesCleanAndDrawsAlikeInPeers) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdftotext", "mutool"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const Sample samples[3] = {{"Hello peers", "Hello"}, {"Привет мир", "Привет"}, {"中文测试", "中文"}};
  fvtest::ScopedTempDir dir;
  // The 0 overrides the quarter turn that page 2 gets by default, so the rotation under test is
  // the annotation's own.
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({}, 0, 4)));
  const int rotations[4] = {0, 90, 180, 270};
  for (int nPage = 0; nPage < 4; ++nPage) {
    const int rotation = rotations[nPage];
    Page(nPage);
    DocView()->GotoPage(nPage);
    IPDE_PageView* pView = View(nPage);
    ASSERT_TRUE(pView);
    // A copy, so the size of 10 does not leak into the module's format.
    FreeTextFormat format = *FreeText()->GetFreeTextFormat();
    format.fFontSize = 10;
    int cell = 0;
    for (int kind : {CPDE_FreeTextAnnot::kTextBox, CPDE_FreeTextAnnot::kTypewriter, CPDE_FreeTextAnnot::kCallout}) {
      for (int style : {1, 3, 8}) {
        for (int bFill : {0, 1}) {
          // Eighteen cells a page, three to a row: cell 4 lies at x = 30 + 1 * 190 = 220, y = 700
          // - 1 * 120 = 580. The last row starts at y = 100 and its boxes end at 30, still on the
          // page.
          const float x = 30 + (cell % 3) * 190.0f;
          const float y = 700 - (cell / 3) * 120.0f;
          // Samples repeat every three cells and fills every two, so the six cells of a kind show
          // each script once filled and once not.
          const Sample& sample = samples[cell % 3];
          ++cell;
          const PDE_Point click = DeviceAt(pView, x, y);
          const PDE_Point a = DeviceAt(pView, x + 40, y);
          const PDE_Point b = DeviceAt(pView, x + 150, y - 70);
          FX_RECT rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
          if (kind != CPDE_FreeTextAnnot::kCallout) {
            const PDE_Point c = DeviceAt(pView, x + 110, y - 70);
            // The click is a text box's own corner, and needs no sorting on an unturned page; a
            // call-out keeps it as the tip, 40 left of the box.
            rect = FX_RECT(click.x, click.y, c.x, c.y);
          }
          if (kind == CPDE_FreeTextAnnot::kTypewriter)
            rect = FX_RECT();
          CPDE_FreeTextAnnot* p = CreateFreeTextAnnot(pView, click, kind, format, rect, u"", 0);
          ASSERT_TRUE(p);
          if (kind != CPDE_FreeTextAnnot::kTypewriter) {
            p->SetBorderWidth(2);
            p->SetBorderStyleIndex(style);
          }
          // The second argument is a no-fill flag: 1 leaves the interior without colour.
          p->SetInteriorColor(0xCCFFFF, bFill ? 0 : 1);
          p->SetOpacity(bFill ? 50 : 100);
          p->SetRotate(rotation);
          p->SetContentsText(CFX_WideString::FromUTF8(sample.text));
          p->UpdateAppearance(kind != CPDE_FreeTextAnnot::kTextBox, nullptr);
        }
      }
    }
  }
  const std::string all = dir.Child("peers.pdf");
  ASSERT_TRUE(Save(all));
  for (int nPage = 0; nPage < 4; ++nPage) {
    const int rotation = rotations[nPage];
    SCOPED_TRACE(rotation);
    const std::string path = dir.Child("peers" + std::to_string(rotation) + ".pdf");
    // qpdf counts pages from 1. It exits with 3 on mere warnings, so status 0 also demands a file
    // it reads without complaint.
    ASSERT_EQ(fvtest::RunTool({"qpdf", all, "--pages", all, std::to_string(nPage + 1), "--", path}).status, 0);

    ExpectPeersAgree(path, dir.Child("page" + std::to_string(rotation)));
    const fvtest::ToolResult text = fvtest::RunTool({"pdftotext", "-raw", path, "-"});
    for (const Sample& s : samples)
      EXPECT_NE(text.output.find(s.expect), std::string::npos) << s.expect << " in\n" << text.output;
    if (const char* keep = std::getenv("FOLIVANE_KEEP_FREETEXT"))
      fvtest::RunTool({"cp", path, std::string(keep) + "/peers" + std::to_string(rotation) + ".pdf"});
  }
}

// Free text of another program, written anew by us, still passes.
TEST_F(FreeTextAppearanceTest, CorpusFreeTextRegeneratesCleanAndDrawsAlikeInPeers) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdftotext", "mutool"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string source = fvtest::CorpusDir() + "/pdfjs/freetexts.pdf";
  std::ifstream in(source, std::ios::binary);
  if (!in)
    GTEST_SKIP() << "no corpus file " << source;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(OpenFreeText(bytes));
  IPDE_PEPage* pPage = Page(0);
  // The source keeps one annotation under generation 2, which the writer
  // numbers 0 in its cross-reference table while references keep the 2:
  // strict readers lose it. That is no free-text matter; it stays out.
  for (int i = pPage->CountAnnots() - 1; i >= 0; --i) {
    CReader_Annot* p = pPage->GetAnnot(i);
    // Deleting shifts later annotations down, so the loop runs from the end and skips none.
    if (p && p->GetPDFAnnot() && p->GetPDFAnnot()->GetAnnotDict()->GetGenNum() != 0)
      pPage->DeleteAnnot(p);
  }
  int regenerated = 0;
  std::vector<std::string> texts;
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    auto* p = dynamic_cast<CPDE_FreeTextAnnot*>(pPage->GetAnnot(i));
    if (!p)
      continue;
    // With the foreign appearance gone, an AP found after the reset can only be ours.
    p->GetAnnotDict()->RemoveAt("AP");
    p->ResetAppearance();
    if (!p->GetAnnotDict()->GetDict("AP"))
      continue;
    ++regenerated;
    const std::string text = fvtest::U8(p->GetContents());
    // Keeps the first word, since the rest may wrap; without a separator find_first_of gives npos
    // and the whole text is kept.
    if (!text.empty())
      texts.push_back(text.substr(0, text.find_first_of(" \r\n")));
  }
  // Keeps the test from passing on a page where nothing was regenerated.
  EXPECT_GE(regenerated, 5);
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("corpus.pdf");
  ASSERT_TRUE(Save(path));
  if (const char* keep = std::getenv("FOLIVANE_KEEP_FREETEXT"))
    fvtest::RunTool({"cp", path, std::string(keep) + "/corpus.pdf"});
  ExpectPeersAgree(path, dir.Child("page"));
  const fvtest::ToolResult text = fvtest::RunTool({"pdftotext", "-raw", path, "-"});
  for (const std::string& t : texts)
    EXPECT_NE(text.output.find(t), std::string::npos) << t << " in\n" << text.output;
}

}  // namespace
}  // namespace annottest
