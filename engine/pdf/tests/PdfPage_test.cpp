/*
 * Checks how CPDF_Page works out its size, rotation and display matrix, and how it turns page
 * content into a list of objects. The tests build a small PDF as a string, open it with a parser,
 * load page 0 from the parser's document and compare what the page reports. The geometry tests
 * need no content parsing, while the PageParse tests steer it: in steps with a pause, forced
 * again, or put off until something reads the list. The parser stays in scope while its pages are
 * in use, because they are loaded from its document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/tests/PageTestSupport.h"

namespace {

// One row of the table: keys to put in the page dictionary and the values expected back. The box
// is in unrotated page space, but width and height are the size after rotation, and rotation
// counts quarter turns, so /Rotate 90 is 1.
struct BoxCase {
  const char* name;
  const char* pageKeys;
  CFX_FloatRect box;
  float width, height;
  int rotation;
  float userUnit;
};

class PageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PageBoxes, BoxSizeRotationAndUnit) {
  const BoxCase& c = GetParam();
  // The keys go straight into the page dictionary and the /Pages node has no boxes, so a case with
  // empty keys really has nothing to inherit.
  std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       std::string("<< /Type /Page /Parent 2 0 R ") + c.pageKeys + " >>"});
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Page page;
  ASSERT_TRUE(page.Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));
  EXPECT_EQ(page.GetParseState(), CONTENT_NOT_PARSED);  // loading does not parse
  EXPECT_EQ(page.GetPageBBox(), c.box);
  EXPECT_FLOAT_EQ(page.GetPageWidth(), c.width);
  EXPECT_FLOAT_EQ(page.GetPageHeight(), c.height);
  EXPECT_EQ(page.GetPageRotation(), c.rotation);
  EXPECT_FLOAT_EQ(page.GetUserUnit(), c.userUnit);
}

// The crop box is cut to the media box: [50 50 500 350] within [0 0 300 400] ends at x 300, which
// gives 250 x 300. Rotation is taken modulo a full turn: -90 becomes 270, so 3, and 540 becomes
// 180, so 2; 45 is no quarter turn and counts as 0. The lambda makes the row's name part of the
// test name, so names must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageBoxes,
    ::testing::Values(
        BoxCase{"NoBoxesGiveLetter", "", CFX_FloatRect(0, 0, 612, 792), 612, 792, 0, 1},
        BoxCase{"CropCutByMedia", "/MediaBox [0 0 300 400] /CropBox [50 50 500 350]", CFX_FloatRect(50, 50, 300, 350), 250, 300, 0, 1},
        BoxCase{"CropOutsideMediaIgnored", "/MediaBox [0 0 300 400] /CropBox [400 400 500 500]", CFX_FloatRect(0, 0, 300, 400), 300, 400, 0, 1},
        BoxCase{"ReversedMediaNormalisedRotate90", "/MediaBox [300 400 0 0] /Rotate 90", CFX_FloatRect(0, 0, 300, 400), 400, 300, 1, 1},
        BoxCase{"NegativeRotate", "/MediaBox [0 0 300 400] /Rotate -90", CFX_FloatRect(0, 0, 300, 400), 400, 300, 3, 1},
        BoxCase{"RotateBeyondTurn", "/MediaBox [0 0 300 400] /Rotate 540", CFX_FloatRect(0, 0, 300, 400), 300, 400, 2, 1},
        BoxCase{"OddRotateIgnoredUserUnitKept", "/MediaBox [0 0 300 400] /Rotate 45 /UserUnit 2", CFX_FloatRect(0, 0, 300, 400), 300, 400, 0, 2},
        BoxCase{"BadNumbersFallBack", "/MediaBox [0 0 foo 1] /UserUnit -3", CFX_FloatRect(0, 0, 612, 792), 612, 792, 0, 1}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// The page has neither key itself, so both values must come from its parent. 270 degrees are 3
// quarter turns, and an odd number of turns swaps the 100 x 50 box to 50 x 100.
TEST(PageBoxes, InheritsMediaBoxAndRotateFromTree) {
  std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 50] /Rotate 270 >>",
                                       "<< /Type /Page /Parent 2 0 R >>"});
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Page page;
  ASSERT_TRUE(page.Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));
  EXPECT_EQ(page.GetPageRotation(), 3);
  EXPECT_FLOAT_EQ(page.GetPageWidth(), 50);
  EXPECT_FLOAT_EQ(page.GetPageHeight(), 100);
}

// Where the page box corners land for each quarter turn on a 200 x 100
// device rectangle at (10, 20): the page's top-left corner goes to the
// device's top-left, top-right, bottom-right, bottom-left in turn.
TEST(PageDisplayMatrix, CornersForFourRotations) {
  std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] >>"});
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Page page;
  ASSERT_TRUE(page.Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));
  struct Expect {
    int rotate;
    // The rectangle turns with the page: odd turns use 100 x 200, so the 400 x 200 page is drawn
    // at half size in all four cases.
    int w, h;
    CFX_PointF topLeft, bottomRight;
  } cases[] = {
      {0, 200, 100, {10, 20}, {210, 120}},
      {1, 100, 200, {110, 20}, {10, 220}},
      {2, 200, 100, {210, 120}, {10, 20}},
      {3, 100, 200, {10, 220}, {110, 20}},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.rotate);
    CFX_Matrix m;
    page.GetDisplayMatrix(m, 10, 20, e.w, e.h, e.rotate);
    // Page space has y going up, so the top-left corner is (0, 200); device space has y going
    // down. Without rotation (0, 200) lands on (10, 20) and (400, 0) on (210, 120).
    CFX_PointF tl = m.Transform(CFX_PointF(0, 200));
    CFX_PointF br = m.Transform(CFX_PointF(400, 0));
    EXPECT_NEAR(tl.x, e.topLeft.x, 1e-3);
    EXPECT_NEAR(tl.y, e.topLeft.y, 1e-3);
    EXPECT_NEAR(br.x, e.bottomRight.x, 1e-3);
    EXPECT_NEAR(br.y, e.bottomRight.y, 1e-3);
  }
}

// Three quarter turns in total put the page's top-left corner at the bottom left, (0, 200). Had
// the page's own /Rotate been left out, the half turn alone would have put it at (100, 200).
TEST(PageDisplayMatrix, PageRotationAddsToRequestedRotation) {
  std::string pdf = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] /Rotate 90 >>"});
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Page page;
  ASSERT_TRUE(page.Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));
  CFX_Matrix m;
  page.GetDisplayMatrix(m, 0, 0, 100, 200, 2);  // 90 + 180 = 270
  CFX_PointF tl = m.Transform(CFX_PointF(0, 200));
  EXPECT_NEAR(tl.x, 0, 1e-3);
  EXPECT_NEAR(tl.y, 200, 1e-3);
}

// A pause that says yes every time it is asked, counting the questions.
class CountingPause : public IFX_Pause {
 public:
  BOOL NeedToPauseNow() override {
    ++asked;
    return TRUE;
  }
  int asked = 0;
};

TEST(PageParse, StepsWithPauseGiveSameObjectsAsOneGo) {
  std::string content;
  // One rectangle and one fill per line make one path object, hence the 1000 objects expected
  // below.
  for (int i = 0; i < 1000; ++i) content += std::to_string(i % 190) + " 5 5 5 re f\n";
  auto parser = pagetest::Open(pagetest::OnePage(content));
  ASSERT_TRUE(parser);
  CPDF_Page stepped;
  ASSERT_TRUE(stepped.Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));
  stepped.StartParse();
  EXPECT_EQ(stepped.GetParseState(), CONTENT_PARSING);
  CountingPause pause;
  int steps = 0;
  // The call that finishes the parse ends the loop and is not counted as a step. Progress must
  // stay below 100 until then, and the limit of 10000 steps ends the test if parsing stops getting
  // anywhere.
  while (stepped.ContinueParse(&pause) == CONTENT_PARSING) {
    ++steps;
    EXPECT_LT(stepped.EstimateParseProgress(), 100);
    ASSERT_LT(steps, 10000);
  }
  // More than one step shows that the pause was obeyed; a parser that ignored it would finish in
  // the first call.
  EXPECT_GT(steps, 1);
  EXPECT_EQ(stepped.EstimateParseProgress(), 100);
  auto whole = pagetest::LoadPage(parser->GetDocument());
  ASSERT_EQ(stepped.CountObjects(), 1000);
  EXPECT_EQ(whole->CountObjects(), 1000);
  // The last object is the one most likely to show a slip at a step boundary. Its x is 999 % 190 =
  // 49, so both pages must give the same rectangle there.
  EXPECT_EQ(stepped.GetObjectByIndex(999)->GetRect(), whole->GetObjectByIndex(999)->GetRect());
}

TEST(PageParse, ReparseOnlyWhenAsked) {
  auto parser = pagetest::Open(pagetest::OnePage("0 0 10 10 re f"));
  ASSERT_TRUE(parser);
  auto page = pagetest::LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 1);
  // The extra object makes the list differ from the content, so the count tells whether a parse
  // has run: 2 if the list was left alone, 1 if it was rebuilt.
  page->AppendObject(new CPDF_PathObject);
  page->ParseContent();
  EXPECT_EQ(page->CountObjects(), 2);  // parsed already: objects stay
  // TRUE forces a new parse, which throws the list away, the appended object included; pointers to
  // old objects must not be used after it.
  page->ParseContent(nullptr, TRUE);
  EXPECT_EQ(page->CountObjects(), 1);
}

// Content parsed on use: counts as parsed at once, and every kind of reader
// or writer of the list finds the objects the content makes.
TEST(PageParse, ContentParsedOnUseIsMadeByTheFirstReader) {
  auto parser = pagetest::Open(pagetest::OnePage("0 0 10 10 re f 20 20 5 5 re f"));
  ASSERT_TRUE(parser);
  // Each check must make the first access to the object list, since that access is what is being
  // tested.
  struct Reader {
    const char* name;
    std::function<void(CPDF_Page&)> check;
  };
  const Reader readers[] = {
      {"count", [](CPDF_Page& page) { EXPECT_EQ(page.CountObjects(), 2); }},
      {"walk",
       [](CPDF_Page& page) {
         // The position is passed by reference and moves on with each call; a null object ends the
         // walk.
         FX_POSITION pos = page.GetFirstObjectPosition();
         int n = 0;
         while (page.GetNextObject(pos)) ++n;
         EXPECT_EQ(n, 2);
       }},
      {"walk back", [](CPDF_Page& page) { EXPECT_NE(page.GetLastObjectPosition(), nullptr); }},
      {"append",
       [](CPDF_Page& page) {
         // Index 2 proves that the two objects of the content were made before the append. If they
         // came later, the new object would sit at index 0.
         auto* pObj = new CPDF_PathObject;
         page.AppendObject(pObj);
         ASSERT_EQ(page.CountObjects(), 3);
         EXPECT_EQ(page.GetObjectByIndex(2), pObj);
       }},
      {"insert at head",
       [](CPDF_Page& page) {
         auto* pObj = new CPDF_PathObject;
         page.InsertObjectAtHead(pObj);
         ASSERT_EQ(page.CountObjects(), 3);
         EXPECT_EQ(page.GetObjectIndex(pObj), 0);
       }},
      {"bounds", [](CPDF_Page& page) { EXPECT_EQ(page.CalcBoundingBox(), CFX_FloatRect(0, 0, 25, 25)); }},
  };
  // Content read first and kept, or left in the document until a reader
  // comes (then a page only drawn holds none of it).
  for (const bool unread : {false, true}) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(std::string(reader.name) + (unread ? ", unread" : ", read"));
      // A fresh page for each reader, because the first access uses up the deferred content and
      // would leave nothing for the next reader to trigger.
      CPDF_Page page;
      ASSERT_TRUE(page.Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));
      if (unread) {
        page.ParseContentOnUse();
      } else {
        std::vector<BYTE> data;
        // PlanContent says what has to be read and ReadContent fetches the bytes into data; no
        // objects are made until the page gets those bytes and is read.
        ASSERT_EQ(CPDF_Page::ReadContent(page.PlanContent(), 0, nullptr, &data), CPDF_Page::kContentRead);
        page.ParseContentDataOnUse(std::move(data));
      }
      // Parsed does not mean that the objects exist yet; HasDeferredContent tells the two states
      // apart.
      EXPECT_TRUE(page.IsParsed());
      EXPECT_TRUE(page.HasDeferredContent());
      // The kept bytes without parsing; nothing while the content is unread.
      EXPECT_EQ(page.EstimateMemory() > 0u, !unread);
      EXPECT_TRUE(page.HasDeferredContent());
      reader.check(page);
      EXPECT_FALSE(page.HasDeferredContent());
      EXPECT_FALSE(page.IsContentCut());
    }
  }
}

// Follows one page through three fates of kept content: made by a reader, released unread, and
// replaced by a forced parse.
TEST(PageParse, ContentParsedOnUseKeepsItsBudgetAndGoesWithTheContent) {
  auto parser = pagetest::Open(pagetest::OnePage("0 0 10 10 re f"));
  ASSERT_TRUE(parser);
  auto page = pagetest::LoadPage(parser->GetDocument());
  // A read that ran out of its budget: the page counts as cut once made.
  std::vector<BYTE> data;
  CPDF_Page::ContentBudget budget;
  budget.cut = true;
  ASSERT_EQ(CPDF_Page::ReadContent(page->PlanContent(), 0, nullptr, &data), CPDF_Page::kContentRead);
  // The bytes are passed without std::move because the same vector is handed over twice more
  // below.
  page->ParseContentDataOnUse(data, budget);
  EXPECT_TRUE(page->IsContentCut());
  EXPECT_EQ(page->CountObjects(), 1);
  // Released before anything read it: nothing is left, and the next parse
  // reads the content afresh.
  page->ParseContentDataOnUse(data);
  page->ReleaseContent();
  EXPECT_FALSE(page->HasDeferredContent());
  EXPECT_EQ(page->GetParseState(), CONTENT_NOT_PARSED);
  // Counting does not start a parse on a page that is not parsed; it makes objects just from
  // content kept for later.
  EXPECT_EQ(page->CountObjects(), 0);
  page->ParseContent();
  EXPECT_EQ(page->CountObjects(), 1);
  // A parse asked again replaces content kept for later.
  page->ParseContentDataOnUse(data);
  page->ParseContent(nullptr, TRUE);
  EXPECT_FALSE(page->HasDeferredContent());
  // One object, not two: the kept bytes must not be added on top of the forced parse.
  EXPECT_EQ(page->CountObjects(), 1);
}

}  // namespace
