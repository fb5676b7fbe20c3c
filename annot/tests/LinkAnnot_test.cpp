// The link annotation object and the link geometry functions: plane tests,
// highlight modes, rotation, quadrilaterals, destinations through name
// trees (a looping tree included), and appearances for every border style
// that other viewers draw as we do.

#include <gtest/gtest.h>

#include <cmath>

#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/CPDE_LinkAnnotHandler.h"
#include "annot/links/CPDE_LinkAnnotModule.h"
#include "annot/links/link_geometry.h"
#include "annot/tests/FreeTextFixture.h"
#include "annot/tests/RenderCompare.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace annottest {
namespace {

// Each table row or call pins one rule of the geometry helpers with numbers that can be worked by
// hand, so a failure points at a single rule.
TEST(LinkGeometry, PlaneTestsAndRectangles) {
  // The third case below, (0.5, 1), lies exactly on the top edge of this unit square and must
  // count as outside.
  const std::vector<CFX_PointF> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct In {
    float x, y;
    int inside;
  } ins[] = {{0.5f, 0.5f, 1}, {1.5f, 0.5f, 0}, {0.5f, 1, 0}, {-0.5f, 0.5f, 0}};
  for (const In& c : ins)
    EXPECT_EQ(PointInPolygon(square, c.x, c.y), c.inside) << c.x << "," << c.y;
  // Two points enclose no area, so the answer is 0 even for a point lying on the segment between
  // them.
  EXPECT_EQ(PointInPolygon({{0, 0}, {1, 1}}, 0.5f, 0.5f), 0);
  // The first row has both line ends at the origin, so the result falls back to the distance to
  // that point: sqrt(9 + 16) = 5. The second is a vertical line at x = 1, giving 3 - 1 = 2. The
  // third is the line y = x, giving 1 / sqrt(2).
  struct Dist {
    float x, y, x0, y0, x1, y1, d;
  } dists[] = {{3, 4, 0, 0, 0, 0, 5}, {3, 4, 1, 0, 1, 10, 2}, {0, 1, 0, 0, 2, 2, 0.70710678f}};
  for (const Dist& c : dists)
    EXPECT_NEAR(DistancePointToLine(c.x, c.y, c.x0, c.y0, c.x1, c.y1), c.d, 1e-4);
  // The arguments come as an x pair, a y pair and then the two insets. Negative insets grow the
  // box: 0 + -2 = -2 and 10 - -2 = 12 across, -3 and 13 upwards.
  EXPECT_EQ(DeflateFloatRect(0, 10, 0, 10, -2, -3), CFX_FloatRect(-2, -3, 12, 13));
  EXPECT_EQ(PointInFloatRect(5, 5, 0, 10, 0, 10), 1);
  EXPECT_EQ(PointInFloatRect(11, 5, 0, 10, 0, 10), 0);
  EXPECT_NEAR(VectorCosine({1, 0}, {0, 2}), 0, 1e-9);
  float x = 0, y = 0;
  // The last argument is the size of one unit in inches: 16 / 96 inch divided by 1/72 gives 12.
  PixelsToPoints(16, 16, x, y, 1.0f / 72);
  EXPECT_NEAR(x, 12, 1e-4);  // 96 dots per inch in tests
}

class LinkAnnotTest : public FreeTextFixture {
 protected:
  // The links of page 1 as link objects (owned by the test).
  std::vector<std::unique_ptr<CPDE_LinkAnnot>> Links() {
    // The new objects wrap the annotations the page already holds, in page order. So links[i]
    // matches the i-th link string given to FreeTextDoc, and changes made through a wrapper reach
    // the document itself.
    std::vector<std::unique_ptr<CPDE_LinkAnnot>> out;
    IPDE_PEPage* pPage = Page(0);
    for (int i = 0; i < pPage->CountAnnots(); ++i) {
      CReader_Annot* p = pPage->GetAnnot(i);
      if (p && p->GetPDFAnnot() && p->GetPDFAnnot()->GetSubType() == "Link")
        out.push_back(std::make_unique<CPDE_LinkAnnot>(p->GetPDFAnnot(), pPage));
    }
    return out;
  }
};

TEST_F(LinkAnnotTest, PropertiesAndDestinations) {
  // Object 8: link with a named destination; 9 a name tree that loops; 10
  // its leaf; 11 the older catalog "Dests".
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {}, 0, 2,
      {"<< /Type /Annot /Subtype /Link /Rect [100 100 200 120] /Rotate 450 /Dest (chapter) >>",
       "<< /Type /Annot /Subtype /Link /Rect [100 200 200 220] /Rotate -90 /H /P /Dest /old >>",
       "<< /Type /Annot /Subtype /Link /Rect [100 300 200 320] /Dest [3 0 R /Fit] /H /O >>"})));
  CPDF_Document* pDoc = PDFDoc();
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  // Names: Dests is a tree with a loop back to its root, an unsorted leaf
  // and a leaf whose Limits exclude a name it holds; no "Dests" there for
  // the older form, which the catalog keeps itself.
  auto* pLeaf = new CPDF_Dictionary;
  auto* pPairs = new CPDF_Array;
  // Appends one name and its destination, an array of a zero-based page number and a fit mode. The
  // name and its value must stay adjacent, because a name tree leaf is read in pairs.
  auto addPair = [&](CPDF_Array* pArray, const char* key, float page) {
    pArray->AddString(key);
    auto* pDest = new CPDF_Array;
    pDest->AddInteger(static_cast<int>(page));
    pDest->AddName("Fit");
    pArray->Add(pDest);
  };
  // The names go in descending order, so a lookup that trusted the sorting and stopped at the
  // first greater name would miss "chapter".
  addPair(pPairs, "zeta", 1);
  addPair(pPairs, "chapter", 0);
  pLeaf->SetAt("Names", pPairs);
  // "hidden" sorts before "x" and so falls outside the limits x to y. A lookup skips this leaf,
  // while the listing further down still reports its name.
  auto* pExcluded = new CPDF_Dictionary;
  auto* pLimits = new CPDF_Array;
  pLimits->AddString("x");
  pLimits->AddString("y");
  pExcluded->SetAt("Limits", pLimits);
  auto* pExPairs = new CPDF_Array;
  addPair(pExPairs, "hidden", 1);
  pExcluded->SetAt("Names", pExPairs);
  auto* pTree = new CPDF_Dictionary;
  // The root needs its object number before its kids are filled in, since the first kid refers
  // back to it.
  const DWORD treeNum = pDoc->AddIndirectObject(pTree);
  auto* pKids = new CPDF_Array;
  pKids->AddReference(pDoc, treeNum);  // a loop
  pKids->AddReference(pDoc, pDoc->AddIndirectObject(pExcluded));
  pKids->AddReference(pDoc, pDoc->AddIndirectObject(pLeaf));
  pTree->SetAt("Kids", pKids);
  auto* pNames = new CPDF_Dictionary;
  pNames->SetAtReference("Dests", pDoc, treeNum);
  pRoot->SetAt("Names", pNames);
  // Kept out of the catalog for now, so that the lookup of "old" can first be seen to fail.
  auto* pOld = new CPDF_Dictionary;
  auto* pOldDest = new CPDF_Array;
  pOldDest->AddInteger(1);
  pOldDest->AddName("XYZ");
  pOld->SetAt("old", pOldDest);

  // Reaching the last kid also shows that the search gets past the looping first kid and the
  // excluded leaf.
  EXPECT_TRUE(CPDE_LinkAnnot::FindNamedDest(pDoc, "Dests", "chapter"));
  EXPECT_FALSE(CPDE_LinkAnnot::FindNamedDest(pDoc, "Dests", "hidden"));
  EXPECT_FALSE(CPDE_LinkAnnot::FindNamedDest(pDoc, "Dests", "nowhere"));
  std::vector<CFX_WideString> names;
  // The listing ignores Limits and follows the order of the kids: the loop adds nothing, then come
  // "hidden", "zeta" and "chapter". That makes three names with "hidden" first.
  EXPECT_TRUE(CPDE_LinkAnnot::EnumNamedDests(pDoc, "Dests", names));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(fvtest::U8(names[0]), "hidden");

  std::vector<std::unique_ptr<CPDE_LinkAnnot>> links = Links();
  ASSERT_EQ(links.size(), 3u);
  // Whole turns are dropped and the sign is kept: 450 - 360 = 90, while -90 stays -90 and does not
  // become 270.
  EXPECT_EQ(links[0]->GetRotate(), 90);
  EXPECT_EQ(links[1]->GetRotate(), -90);
  // This link has no /H entry, which reads as no highlight.
  EXPECT_EQ(links[0]->GetHighlightMode(), CPDE_LinkAnnot::kHighlightNone);
  EXPECT_EQ(links[1]->GetHighlightMode(), CPDE_LinkAnnot::kHighlightPush);
  EXPECT_EQ(links[2]->GetHighlightMode(), CPDE_LinkAnnot::kHighlightOutline);
  // The /Dest of this link is the string "chapter", so GetDest has to go through the name tree and
  // return the array stored there, whose page is 0.
  CPDF_Array* pDest = links[0]->GetDest();
  ASSERT_TRUE(pDest);
  EXPECT_EQ(pDest->GetInteger(0), 0);
  // The older form: found only when the catalog holds it itself.
  EXPECT_FALSE(links[1]->GetDest());
  // "Names" stays in the catalog without its "Dests" entry. In this state a single lookup does
  // reach the catalog's own dictionary, but the listing below fails.
  pNames->RemoveAt("Dests");
  pRoot->SetAt("Dests", pOld);
  ASSERT_TRUE(links[1]->GetDest());
  EXPECT_EQ(S(links[1]->GetDest()->GetString(1)), "XYZ");
  names.clear();
  EXPECT_FALSE(CPDE_LinkAnnot::EnumNamedDests(pDoc, "Dests", names));
  // Without "Names" the listing reads the catalog's own dictionary.
  pRoot->RemoveAt("Names");
  EXPECT_TRUE(CPDE_LinkAnnot::EnumNamedDests(pDoc, "Dests", names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(fvtest::U8(names[0]), "old");
  // The name goes in as wide text and the key comes back as the byte string stored in the
  // dictionary.
  EXPECT_EQ(CPDE_LinkAnnot::FindNamedDestKey(pDoc, "Dests", u"old"), "old");
  // This destination is written out as an array in the link, so it needs no name lookup and
  // survives the removal of "Names".
  EXPECT_TRUE(links[2]->GetDest());
  EXPECT_EQ(links[2]->IsReserved32(), links[2]->GetDest());
  EXPECT_EQ(links[0]->GetAnnotKind(), 2);

  // Actions become indirect; null removes them.
  auto* pAction = new CPDF_Dictionary;
  pAction->SetAtName("S", "URI");
  pAction->SetAtString("URI", "https://example.org/");
  links[0]->SetLinkAction(pAction);
  // A direct object has number 0, so a nonzero number shows the action was added to the document.
  // The next check shows that the same dictionary is used and not a copy.
  EXPECT_NE(pAction->GetObjNum(), 0u);
  EXPECT_EQ(links[0]->GetLinkAction(), pAction);
  links[0]->SetLinkAction(nullptr);
  EXPECT_FALSE(links[0]->GetLinkAction());
  // A mode out of range is stored as 0 and not refused, so the earlier mode does not linger.
  links[0]->SetHighlightMode(7);
  EXPECT_EQ(links[0]->GetHighlightMode(), 0);
  links[0]->SetHighlightMode(1);
  EXPECT_EQ(links[0]->GetHighlightMode(), 1);
}

TEST_F(LinkAnnotTest, QuadrilateralsAndDashesBeforeDrawing) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {}, 0, 2,
      {"<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /BS << /W 1 /S /D /D [2 1] >> /C [0 0 1] >>",
       "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /BS << /W 1 >> >>"})));
  std::vector<std::unique_ptr<CPDE_LinkAnnot>> links = Links();
  ASSERT_EQ(links.size(), 2u);
  // The link starts as a 1 by 1 box, and the rectangle must be set before the reset so that the
  // appearance is built for the new size.
  links[0]->SetRect(CFX_FloatRect(100, 100, 200, 130));
  links[0]->ResetAppearance();
  // The reset rewrites the dash array in the dictionary as well as the drawing: [2 1] becomes the
  // single entry 3, which the stream spells out as equal dashes and gaps, [3 3].
  CPDF_Array* pDash = links[0]->GetAnnotDict()->GetDict("BS")->GetArray("D");
  ASSERT_EQ(pDash->GetCount(), 1u);
  EXPECT_EQ(pDash->GetInteger(0), 3);
  const std::string ap = Data(links[0]->GetAnnotDict()->GetDict("AP")->GetStream("N"));
  EXPECT_NE(ap.find("[3 3] 0 d\n"), std::string::npos) << ap;
  // A quadrilateral 4 wide gets a box of at least 12 points each way.
  links[1]->SetQuadPoints({{300, 300}, {304, 300}, {304, 302}, {300, 302}});
  EXPECT_TRUE(links[1]->HasQuadPoints());
  links[1]->ResetAppearance();
  const CFX_FloatRect r = links[1]->GetAnnotRect();
  EXPECT_NEAR(r.Width(), 12, 0.01);
  EXPECT_NEAR(r.Height(), 12, 0.01);
  // The box grows about the middle of the quadrilateral: (300 + 304) / 2 = 302, so it runs from
  // 296 to 308 across.
  EXPECT_NEAR((r.left + r.right) / 2, 302, 0.01);
}

// Five styles, with and without a quadrilateral, at four rotations make 40 links on one page.
TEST_F(LinkAnnotTest, EveryBorderStyleAndRotationSavesCleanAndDrawsInPoppler) {
  for (const char* tool : {"qpdf", "pdftoppm"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  std::vector<std::string> raw;
  const char* styles[] = {"/S /S", "/S /D", "/S /B", "/S /I", "/S /U"};
  int n = 0;
  for (const char* style : styles)
    for (int quad : {0, 1})
      for (int rotate : {0, 90, 180, 270}) {
        // Eight links to a row, 70 points apart. Each is 50 by 30, so neighbours never touch; the
        // last one, n = 39, starts at x = 520, y = 420.
        const float x = 30 + (n % 8) * 70.0f;
        const float y = 700 - (n / 8) * 70.0f;
        ++n;
        std::string link = "<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(x) + " " + std::to_string(y) +
                           " " + std::to_string(x + 50) + " " + std::to_string(y + 30) + "] /BS << /W 2 " + style +
                           " >> /C [0.8 0 0] /Rotate " + std::to_string(rotate);
        // The corners lie within the rectangle but no side is level or upright, so a border that
        // merely followed /Rect would differ from one that follows the quadrilateral.
        if (quad)
          link += " /QuadPoints [" + std::to_string(x) + " " + std::to_string(y + 30) + " " + std::to_string(x + 50) +
                  " " + std::to_string(y + 20) + " " + std::to_string(x + 40) + " " + std::to_string(y) + " " +
                  std::to_string(x + 5) + " " + std::to_string(y + 5) + "]";
        raw.push_back(link + " >>");
      }
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({}, 0, 2, raw)));
  // The wrappers are gone after this loop; the appearances remain in the document and are what
  // Save writes.
  for (auto& link : Links())
    link->ResetAppearance();
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("links.pdf");
  ASSERT_TRUE(Save(path));
  // When the variable is set, it names a folder that receives a copy of the file for looking at by
  // hand.
  if (const char* keep = std::getenv("FOLIVANE_KEEP_FREETEXT"))
    fvtest::RunTool({"cp", path, std::string(keep) + "/links.pdf"});
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0);
  std::unique_ptr<CFX_DIBitmap> theirs = PopplerRender(path, dir.Child("page"));
  ASSERT_TRUE(theirs);
  // Our page is drawn at the size of the other rendering, so that the same x and y mean the same
  // spot in both bitmaps.
  std::unique_ptr<CFX_DIBitmap> ours = OurRender(path, theirs->GetWidth(), theirs->GetHeight());
  ASSERT_TRUE(ours);
  // pdftoppm draws a link's appearance and adds a border of its own from
  // "BS" (mutool draws no links at all): what we draw must be ink there too.
  long ourInk = 0;
  long missing = 0;
  for (int y = 0; y < ours->GetHeight(); ++y)
    for (int x = 0; x < ours->GetWidth(); ++x) {
      // The colour is compared as one number. White, 0xFFFFFF, is above the limit and skipped; the
      // link colour has one byte of 0xCC and two of zero, so it counts as ink.
      if ((ours->GetPixel(x, y) & 0xFFFFFF) > 0xE0E0E0)
        continue;
      ++ourInk;
      bool near = false;
      // Ink may be one pixel off in any direction, which absorbs differences in rounding and
      // smoothing. Clamping keeps the search inside the bitmap at its edges.
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int xx = std::clamp(x + dx, 0, theirs->GetWidth() - 1);
          const int yy = std::clamp(y + dy, 0, theirs->GetHeight() - 1);
          near = (theirs->GetPixel(xx, yy) & 0xFFFFFF) <= 0xE0E0E0;
        }
      missing += near ? 0 : 1;
    }
  // The floor keeps a nearly blank page from passing. Up to about 2 percent of our ink may be
  // missing: for 5000 pixels, fewer than 100. Ink found only in the other rendering is not
  // counted.
  EXPECT_GT(ourInk, 3000);
  EXPECT_LT(missing, ourInk / 50) << missing << " of " << ourInk;
}

class LinkFollowTest : public FreeTextFixture {
 protected:
  // Clears the factory that the tests here register, once the base class has finished its own
  // teardown.
  void TearDown() override {
    FreeTextFixture::TearDown();
    SetModuleFactory("LinkAnnot", nullptr);
  }
  // Gives the zero-based index of the page shown, or -1 without a current page. Rendering is
  // finished first, so the answer is not read halfway through a page change.
  int CurrentPage() {
    Frame()->GetActiveView()->GetPreview()->FinishRendering();
    IPDE_PageView* pView = DocView()->GetCurrentPageView();
    return pView && pView->GetPage() ? pView->GetPage()->GetPageIndex() : -1;
  }
};

TEST_F(LinkFollowTest, AClickWithTheHandToolGoesToTheLinksDestination) {
  without_.insert("Link");
  // Registered before the document opens, so that the page's links come up as CPDE_LinkAnnot
  // objects, which the cast below depends on.
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  // Object 5 is page 2.
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({}, 0, 2,
                                       {"<< /Type /Annot /Subtype /Link /Rect [100 600 200 630] /H /I "
                                        "/Dest [5 0 R /Fit] >>"})));
  auto* pModule = dynamic_cast<CPDE_LinkAnnotModule*>(Host()->GetModuleByName("LinkAnnot"));
  ASSERT_TRUE(pModule);
  CPDE_LinkAnnotHandler* pHandler = pModule->GetHandler();
  Host()->SetCurrentToolByName("Hand", 1);
  IPDE_PEPage* pPage = Page(0);
  CPDE_LinkAnnot* pLink = nullptr;
  for (int i = 0; i < pPage->CountAnnots() && !pLink; ++i)
    pLink = dynamic_cast<CPDE_LinkAnnot*>(pPage->GetAnnot(i));
  ASSERT_TRUE(pLink);
  EXPECT_EQ(pHandler->CanAnswer(pLink), 1);
  IPDE_PageView* pView = View(0);
  // The middle of the link's rectangle, in device coordinates as the mouse handlers expect.
  const PDE_Point at = DeviceAt(pView, 150, 615);
  EXPECT_EQ(CurrentPage(), 0);
  // The press only records the link. The release over the same link goes to the destination and
  // clears the record.
  pHandler->OnLButtonDown(pView, pLink, 0, at);
  EXPECT_EQ(pHandler->GetPressedLink(), pLink);
  pHandler->OnLButtonUp(pView, pLink, 0, at);
  EXPECT_FALSE(pHandler->GetPressedLink());
  EXPECT_EQ(CurrentPage(), 1);
  // A release off the link only ends the press.
  DocView()->GotoPage(0);
  pHandler->OnLButtonDown(View(0), pLink, 0, DeviceAt(View(0), 150, 615));
  pHandler->OnLButtonUp(View(0), pLink, 0, DeviceAt(View(0), 400, 300));
  EXPECT_EQ(CurrentPage(), 0);
}

// With the annotation tool chosen, links are objects to edit: clicks do not follow them, and each
// move or deletion is one undo step.
TEST_F(LinkFollowTest, InDesignModeLinksMoveAndGoAsOneStepEach) {
  without_.insert("Link");
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({}, 0, 2,
                                       {"<< /Type /Annot /Subtype /Link /Rect [100 600 200 630] /C [1 0 0] "
                                        "/Dest [5 0 R /Fit] >>",
                                        "<< /Type /Annot /Subtype /Link /Rect [300 600 340 640] "
                                        "/QuadPoints [300 640 340 640 340 600 300 600] >>"})));
  CPDE_LinkAnnotHandler* pHandler =
      dynamic_cast<CPDE_LinkAnnotModule*>(Host()->GetModuleByName("LinkAnnot"))->GetHandler();
  Host()->SetCurrentToolByName("Annot", 1);
  EXPECT_EQ(pHandler->IsDesignMode("Link"), 1);
  std::vector<CPDE_LinkAnnot*> links;
  IPDE_PEPage* pPage = Page(0);
  for (int i = 0; i < pPage->CountAnnots(); ++i)
    if (auto* p = dynamic_cast<CPDE_LinkAnnot*>(pPage->GetAnnot(i)))
      links.push_back(p);
  ASSERT_EQ(links.size(), 2u);
  // A press in design mode follows nothing.
  pHandler->OnLButtonDown(View(0), links[0], 0, DeviceAt(View(0), 150, 615));
  pHandler->OnLButtonUp(View(0), links[0], 0, DeviceAt(View(0), 150, 615));
  EXPECT_EQ(CurrentPage(), 0);

  pHandler->MoveLink(links[0], CFX_FloatRect(110, 500, 210, 530), u"Move Link");
  EXPECT_EQ(links[0]->GetAnnotRect(), CFX_FloatRect(110, 500, 210, 530));
  EXPECT_EQ(TopUndoText(), "Move Link");
  // The rectangle shifts by +10 and -100, and the quadrilateral must shift with it: its first
  // corner goes from (300, 640) to (310, 540).
  pHandler->MoveLink(links[1], CFX_FloatRect(310, 500, 350, 540), u"Move Link");
  std::vector<CFX_PointF> q;
  links[1]->GetQuadPoints(q);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0], CFX_PointF(310, 540));
  // One undo for each move, the latest first, so the second link goes back before the first.
  Undo()->Undo(Doc());
  Undo()->Undo(Doc());
  EXPECT_EQ(links[0]->GetAnnotRect(), CFX_FloatRect(100, 600, 200, 630));
  // Emptied so that the corner checked next cannot be left over from the reading before the undo.
  q.clear();
  links[1]->GetQuadPoints(q);
  EXPECT_EQ(q[0], CFX_PointF(300, 640));

  // Deleted and undone: the same dictionary at the end of the list.
  CPDF_Dictionary* pDict = links[0]->GetAnnotDict();
  EXPECT_EQ(pHandler->DeleteAnnot(links[0]), 1);
  EXPECT_EQ(TopUndoText(), "Delete Link");
  EXPECT_FALSE(pPage->GetAnnotByDict(pDict));
  Undo()->Undo(Doc());
  ASSERT_TRUE(pPage->GetAnnotByDict(pDict));
  EXPECT_EQ(pPage->GetAnnot(pPage->CountAnnots() - 1)->GetPDFAnnot()->GetAnnotDict(), pDict);
}

}  // namespace
}  // namespace annottest
