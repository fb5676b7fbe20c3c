/*
 * Drives a paragraph builder that groups the text objects of a PDF page into rectangles with ids,
 * and checks the three places where its results live: the builder's cache, the stored rectangles
 * in the page dictionary and the stored link chains. Most tests write rectangles or chains into a
 * small page, make one builder call, then read the dictionary and the cached list separately,
 * since a change may have to reach both. The ParaCache fixture sets the cached list by hand, so
 * hit tests, adding, updating and removing run on known boxes instead of built ones. The last
 * tests run a command line tool on a written file and build paragraphs for a corpus of real PDFs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "contentedit/paragraphs/CE_EnginePageView.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/tests/ContentWriterSupport.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

using writertest::MakePage;
using writertest::TestPage;

// /F1 points at object 5, so the font must be the fifth object of the file. ListsThePageParagraphs
// lists catalog, pages, page, content and then kFont for the same reason.
const std::string kFontResources = "<< /Font << /F1 5 0 R >> >>";
const std::string kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// A 200 x 200 page with Helvetica as /F1 and the given content.
TestPage TextPage(const std::string& content) { return MakePage(content, kFontResources, {kFont}); }

// Coordinates come as left, bottom, right, top. The object lists stay empty, which is enough for
// calls that go by rectangle and id.
CE_ParaInfo RectPara(float l, float b, float r, float t, int32_t id) {
  CE_ParaInfo p;
  p.rect = CFX_FloatRect(l, b, r, t);
  p.id = id;
  return p;
}

// Reads the page dictionary afresh, so it shows what was really written and not what the builder
// has cached.
std::vector<CFX_FloatRect> Stored(CPDF_Dictionary* page) {
  std::vector<CFX_FloatRect> rects;
  ReadParaInfo(page, rects);
  return rects;
}

ParaLinkList Links(CPDF_Dictionary* page) {
  ParaLinkList links;
  ReadParaLinks(page, links);
  return links;
}

// Only the rectangle of each entry is set. The order given is the order of the chain, which a hit
// test on any member returns.
ParaLinkGroup Chain(const std::vector<CFX_FloatRect>& rects) {
  ParaLinkGroup g;
  for (const CFX_FloatRect& r : rects) {
    ParaLinkEntry e;
    e.rect = r;
    g.push_back(e);
  }
  return g;
}

// Every text object with a box lies in exactly one paragraph, and no id is
// -1 or given twice.
void ExpectEachTextObjectOnce(CPDF_Page* page, const CE_ParaList& paras, const std::string& where) {
  // A multiset, because an object held by two paragraphs must count as 2 and fail the check below;
  // a set would hide the duplicate.
  std::multiset<const CPDF_PageObject*> seen;
  std::set<int32_t> ids;
  for (const CE_ParaInfo& p : paras) {
    EXPECT_NE(p.id, -1) << where;
    EXPECT_TRUE(ids.insert(p.id).second) << where << " id " << p.id << " twice";
    // The three lists run in parallel: entry i of each describes the same object. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(p.objects.size(), p.indices.size()) << where;
    ASSERT_EQ(p.objects.size(), p.positions.size()) << where;
    seen.insert(p.objects.begin(), p.objects.end());
  }
  int index = 0;
  // The index counts page objects of every type, since it also advances on continue. The number in
  // a failure message is therefore a place in the page's object list, not among its texts.
  for (FX_POSITION pos = page->GetFirstObjectPosition(); pos; ++index) {
    CPDF_PageObject* obj = page->GetNextObject(pos);
    if (!obj || obj->GetType() != PDFPAGE_TEXT) continue;
    // Text with an empty box covers no area, so no paragraph is demanded for it.
    if (obj->m_Right - obj->m_Left <= 0 || obj->m_Top - obj->m_Bottom <= 0) continue;
    EXPECT_EQ(seen.count(obj), 1u) << where << " text object " << index;
  }
}

// The baselines are 170, 158 and 146 for the block and 40 for the last text, a drop of 106 after
// steps of 12. Each Tj makes one text object, hence indices 0 to 2 and 3.
TEST(ParaBuilder, BlocksBecomeParagraphsAndAStrayObjectItsOwn) {
  TestPage t = TextPage(
      "BT /F1 10 Tf 20 170 Td (First line of a block) Tj 0 -12 Td (second line of it) Tj 0 -12 Td (and a third) Tj "
      "ET BT /F1 10 Tf 20 40 Td (far below) Tj ET");
  CE_EngineDocument doc(t.doc);
  IPDE_PEPage* page = doc.GetPage(0);
  CPDE_CE_ParaBuilder builder;
  CE_ParaList* paras = builder.GetPageParas(&doc, page);
  ASSERT_TRUE(paras);
  ASSERT_EQ(paras->size(), 2u);
  EXPECT_EQ((*paras)[0].objects.size(), 3u);
  EXPECT_EQ((*paras)[0].indices, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ((*paras)[1].indices, (std::vector<int32_t>{3}));
  ExpectEachTextObjectOnce(page->GetPDFPage(), *paras, "built page");
  // Cached: asked again, the same list; building stored nothing.
  EXPECT_EQ(builder.GetPageParas(&doc, page), paras);
  EXPECT_FALSE(t.PageDict()->KeyExist("xmlParaInfo"));
  EXPECT_FALSE(t.PageDict()->KeyExist("xmlParaLinks"));

  // A text object outside every rectangle becomes a paragraph of its own
  // with its box; later objects are not offered to it.
  CE_ParaList list = {RectPara(0, 150, 200, 200, 7)};
  // The third line has its baseline at 146, below the rectangle's bottom of 150, and still has to
  // be counted in. Only the text at 40 is left over.
  builder.AssignTextObjects(page->GetPDFPage(), list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].objects.size(), 3u);
  const CPDF_PageObject* stray = list[1].objects.at(0);
  EXPECT_EQ(list[1].rect.left, stray->m_Left);
  EXPECT_EQ(list[1].rect.top, stray->m_Top);
}

TEST(ParaBuilder, StoredBoxesWithoutTextGoUnlessTheyAreLinkMembers) {
  TestPage t = TextPage("BT /F1 10 Tf 20 170 Td (Some text) Tj ET");
  // None of the three boxes reaches the text at 170, as the highest top is 140. All three are thus
  // without text, and only the link decides which stay.
  const CFX_FloatRect lone(100, 20, 150, 60), member(10, 20, 60, 60), other(120, 100, 180, 140);
  WriteParaInfoOfPage(t.doc, t.PageDict(), {lone, member, other});
  WriteParaLinks(t.doc, t.PageDict(), {Chain({member, other})});
  CE_EngineDocument doc(t.doc);
  CPDE_CE_ParaBuilder builder;
  CE_ParaList* paras = builder.GetPageParas(&doc, doc.GetPage(0));
  ASSERT_TRUE(paras);
  std::vector<CFX_FloatRect> rects;
  for (const CE_ParaInfo& p : *paras) rects.push_back(p.rect);
  // The text's paragraph and the two chain members (kept without objects).
  ASSERT_EQ(paras->size(), 3u);
  EXPECT_TRUE(ParaRectsEqual(rects[0], member, 0.001f));
  EXPECT_TRUE(ParaRectsEqual(rects[1], other, 0.001f));
  EXPECT_TRUE((*paras)[0].objects.empty());
  EXPECT_EQ((*paras)[2].objects.size(), 1u);
  // Dropping a box also changes the page: lone must leave the stored rectangles, while the new
  // paragraph of the text is not stored.
  const std::vector<CFX_FloatRect> stored = Stored(t.PageDict());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(ParaRectsEqual(stored[0], member, 0.001f));
  EXPECT_TRUE(ParaRectsEqual(stored[1], other, 0.001f));
}

TEST(ParaBuilder, IdsRunThroughTheNegativesAndSkipMinusOne) {
  // -1 stands for "no id", so the counter steps from -2 straight to 0. INT_MAX must lead to
  // INT_MIN, where a plain signed + 1 would be undefined behaviour.
  const struct {
    int32_t counter, next;
  } cases[] = {{0, 1}, {41, 42}, {INT_MAX, INT_MIN}, {-3, -2}, {-2, 0}};
  for (const auto& c : cases) EXPECT_EQ(NextParaId(c.counter), c.next) << c.counter;
  CPDE_CE_ParaBuilder builder;
  EXPECT_EQ(builder.NewId(), 1);
  EXPECT_EQ(builder.NewId(), 2);
}

// Objects that are only boxes: the split looks at nothing else.
struct Boxes {
  // Owns the objects that para points to by raw pointer. A CE_ParaInfo copied from para holds the
  // same pointers, so the Boxes must outlive it.
  std::vector<std::unique_ptr<CPDF_PathObject>> owned;
  CE_ParaInfo para;
  Boxes& Add(float l, float b, float r, float t) {
    auto obj = std::make_unique<CPDF_PathObject>();
    obj->m_Left = l;
    obj->m_Bottom = b;
    obj->m_Right = r;
    obj->m_Top = t;
    para.objects.push_back(obj.get());
    para.positions.push_back(nullptr);
    // Taken before owned grows, so the first box gets index 0 and the indices follow the order of
    // the Add calls.
    para.indices.push_back(static_cast<int32_t>(owned.size()));
    owned.push_back(std::move(obj));
    return *this;
  }
};

TEST(ParaBuilder, ATallInitialSplitsItsParagraphIntoLineGroups) {
  const struct {
    const char* name;
    // Each box is left, bottom, right, top. In the first case the initial spans 70 to 100, 30 high
    // against 12 for the lines. It keeps the line at 88 to 100 beside it; the line at 74 to 86 and
    // the one below become pieces of their own. In the second case the line above the initial
    // comes out as the last piece.
    std::vector<std::vector<float>> boxes;
    std::vector<std::vector<int32_t>> pieces;  // object indices of each new paragraph
  } cases[] = {
      {"initial with two lines beside it and one below",
       {{10, 70, 30, 100}, {32, 88, 90, 100}, {32, 74, 90, 86}, {10, 56, 90, 68}},
       {{0, 1}, {2}, {3}}},
      {"two objects of a line above the initial",
       {{10, 110, 50, 122}, {52, 110, 90, 122}, {10, 70, 30, 100}, {32, 88, 90, 100}, {32, 74, 90, 86}},
       {{2, 3}, {4}, {0, 1}}},
      {"no initial: lines of one height", {{10, 88, 90, 100}, {10, 74, 90, 86}, {10, 60, 90, 72}}, {}},
  };
  for (const auto& c : cases) {
    Boxes boxes;
    for (const auto& b : c.boxes) boxes.Add(b[0], b[1], b[2], b[3]);
    CE_ParaList list = {boxes.para};
    std::vector<int> removals;
    CE_ParaList added;
    CPDE_CE_ParaBuilder builder;
    // The result comes through two outputs: added gets the pieces, still without an id, and
    // removals the index of the paragraph they replace. Without a split both stay empty.
    builder.SplitParas(nullptr, list, 0, 1, removals, added);
    std::vector<std::vector<int32_t>> pieces;
    for (const CE_ParaInfo& p : added) {
      pieces.push_back(p.indices);
      EXPECT_EQ(p.id, -1) << c.name;
    }
    EXPECT_EQ(pieces, c.pieces) << c.name;
    EXPECT_EQ(removals, c.pieces.empty() ? std::vector<int>{} : std::vector<int>{0}) << c.name;
  }
}

TEST(ParaBuilder, ValidatedLinksLoseMembersOutsideThePage) {
  TestPage t = TextPage("");
  // The page is 200 by 200, so outside lies wholly beyond it, and edge has no width and sits
  // exactly on the right border.
  const CFX_FloatRect inside(10, 10, 50, 50), outside(300, 300, 350, 350), edge(200, 20, 200, 40);
  WriteParaLinks(t.doc, t.PageDict(), {Chain({inside, outside, edge}), Chain({outside, outside})});
  CE_EngineDocument doc(t.doc);
  CE_ParaLinkGroups groups;
  // With 0 as last argument the chains load as stored. This has to run first, because the load
  // with 1 below also writes the shortened chains back and drops the one that lost all its
  // members.
  LoadParaLinks(&doc, doc.GetPage(0), groups, 0);
  EXPECT_EQ(groups.size(), 2u);
  groups.clear();
  LoadParaLinks(&doc, doc.GetPage(0), groups, 1);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].size(), 2u);  // an empty rectangle touching the page stays
  // Chain() sets no page in its entries; loading fills it in.
  EXPECT_EQ(groups[0][0].page, doc.GetPage(0));
  const ParaLinkList stored = Links(t.PageDict());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].size(), 2u);
}

// A page whose cached list is set by the test.
class ParaCache : public ::testing::Test {
 protected:
  // The page has no content, so the paragraphs a test sees are those it caches itself.
  void SetUp() override {
    t_ = TextPage("");
    doc_ = std::make_unique<CE_EngineDocument>(t_.doc);
    page_ = doc_->GetPage(0);
  }
  void Cache(const CE_ParaList& list) {
    // SetPageParas takes a pointer to a list that is not const, hence the copy. The 0 before it
    // makes the new list replace the cached one, so a test can call this once for each case.
    CE_ParaList copy = list;
    ASSERT_EQ(builder_.SetPageParas(doc_.get(), page_, 0, &copy, 1), 1);
  }
  std::vector<int32_t> Ids(const std::vector<CE_ParaTarget>& targets) {
    std::vector<int32_t> ids;
    for (const CE_ParaTarget& t : targets) ids.push_back(t.para.id);
    return ids;
  }
  // Members are destroyed in reverse order: the builder goes first, then the document wrapper, and
  // the test page they work on last.
  TestPage t_;
  std::unique_ptr<CE_EngineDocument> doc_;
  IPDE_PEPage* page_ = nullptr;
  CPDE_CE_ParaBuilder builder_;
};

TEST_F(ParaCache, HitTestPicksTheSmallerParagraphAsWholeNumbers) {
  const struct {
    const char* name;
    // Size is width plus height cut to a whole number, not area. 5.9 + 5 and 5.2 + 5 both give 10,
    // so the first in the list wins; by area, 29.5 against 26, the second would.
    CE_ParaList list;
    CFX_PointF point;
    int32_t expected;  // -1: none
  } cases[] = {
      {"10.9 and 10.2 tie: the first wins", {RectPara(0, 0, 5.9f, 5, 1), RectPara(0, 0, 5.2f, 5, 2)}, {1, 1}, 1},
      {"smaller wins", {RectPara(0, 0, 100, 100, 1), RectPara(0, 0, 10, 10, 2)}, {5, 5}, 2},
      {"edges count", {RectPara(0, 0, 10, 10, 3)}, {10, 0}, 3},
      {"outside every one", {RectPara(0, 0, 10, 10, 3)}, {10.5f, 0}, -1},
  };
  for (const auto& c : cases) {
    Cache(c.list);
    // Starts as a pointer that is not null, so a miss passes only if the call itself resets it to
    // null.
    CE_ParaInfo* hit = reinterpret_cast<CE_ParaInfo*>(1);
    const int found = builder_.HitTestPara(doc_.get(), page_, 0, c.point, &hit);
    EXPECT_EQ(found, c.expected == -1 ? 0 : 1) << c.name;
    EXPECT_EQ(hit ? hit->id : -1, c.expected) << c.name;
  }
}

TEST_F(ParaCache, AChainHitReturnsTheChainAndRemovingAMemberEndsIt) {
  const CE_ParaInfo a = RectPara(10, 10, 50, 50, 1), b = RectPara(100, 100, 150, 150, 2),
                    c = RectPara(10, 100, 50, 150, 3);
  Cache({a, b, c});
  // The chain names b before a. The hit at (20, 20) lies in a, yet the targets must come in chain
  // order, ids 2 and 1.
  WriteParaLinks(t_.doc, t_.PageDict(), {Chain({b.rect, a.rect})});
  std::vector<CE_ParaTarget> targets;
  EXPECT_EQ(builder_.HitTestParaTargets(doc_.get(), page_, 0, {20, 20}, targets), 2);
  EXPECT_EQ(Ids(targets), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(targets[0].page, page_);
  EXPECT_TRUE(ParaRectsEqual(targets[0].frame, b.rect, 0.001f));
  targets.clear();
  EXPECT_EQ(builder_.HitTestParaTargets(doc_.get(), page_, 0, {20, 120}, targets), 1);
  EXPECT_EQ(Ids(targets), (std::vector<int32_t>{3}));

  // Taking a out of a chain of two leaves b alone, and a single member is no chain, so the stored
  // links end up empty. The second removal of id 1 finds nothing and returns 0.
  EXPECT_EQ(builder_.RemoveParaById(doc_.get(), page_, 1), 1);
  EXPECT_TRUE(Links(t_.PageDict()).empty());
  EXPECT_EQ(builder_.FindPageParas(doc_.get(), page_)->size(), 2u);
  EXPECT_EQ(builder_.RemoveParaById(doc_.get(), page_, 1), 0);
}

TEST_F(ParaCache, StoredRectanglesAreAddedOnceAndRemovedEveryTime) {
  const CE_ParaInfo a = RectPara(10, 10, 50, 50, 1);
  const CFX_FloatRect s(60, 60, 90, 90);
  Cache({a});
  WriteParaInfoOfPage(t_.doc, t_.PageDict(), {a.rect, s, a.rect});
  // Only 0.0005 off the stored rectangle, which counts as equal: the dictionary keeps its three
  // entries while the cached list still grows to two.
  CE_ParaInfo again = RectPara(10.0005f, 10, 50, 50, 0);
  EXPECT_EQ(builder_.AddPara(doc_.get(), page_, again, 1, 1), 1);
  EXPECT_EQ(again.id, 1);  // the builder's first id
  EXPECT_EQ(Stored(t_.PageDict()).size(), 3u);
  EXPECT_EQ(builder_.FindPageParas(doc_.get(), page_)->size(), 2u);

  CE_ParaList* list = builder_.FindPageParas(doc_.get(), page_);
  // Both cached paragraphs now have id 1, one set by the test and one given by the builder. The
  // removal clears both stored copies of the rectangle but takes just one paragraph off the list.
  EXPECT_EQ(builder_.RemovePara(doc_.get(), page_, 1, *list), 1);
  const std::vector<CFX_FloatRect> stored = Stored(t_.PageDict());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(ParaRectsEqual(stored[0], s, 0.001f));
  EXPECT_EQ(list->size(), 1u);  // the first with the id only
}

TEST_F(ParaCache, UpdateMovesTheStoredRectangleAndTheLinkMember) {
  const CE_ParaInfo a = RectPara(10, 10, 50, 50, 4), b = RectPara(100, 100, 150, 150, 5);
  Cache({a, b});
  WriteParaInfoOfPage(t_.doc, t_.PageDict(), {a.rect});
  WriteParaLinks(t_.doc, t_.PageDict(), {Chain({a.rect, b.rect})});
  CE_ParaInfo moved = a;
  moved.rect = CFX_FloatRect(12, 10, 60, 50);
  // The call gets id 4 and the new rectangle, not the old one. The old one stands in the cached
  // list, so the paragraph must be cached before it is updated.
  builder_.UpdatePara(doc_.get(), page_, moved);
  EXPECT_TRUE(ParaRectsEqual(Stored(t_.PageDict()).at(0), moved.rect, 0.001f));
  EXPECT_TRUE(ParaRectsEqual(Links(t_.PageDict()).at(0).at(0).rect, moved.rect, 0.001f));
  EXPECT_TRUE(ParaRectsEqual(builder_.FindPageParas(doc_.get(), page_)->at(0).rect, moved.rect, 0.001f));
}

// The tolerance holds for each edge by itself: four edges off by 0.49 still match, while one edge
// off by 0.51 gives -1.
TEST(ParaLists, FindByRectAcceptsHalfAUnit) {
  const CE_ParaList list = {RectPara(10, 10, 50, 50, 8)};
  const struct {
    CFX_FloatRect rect;
    int32_t id;
  } cases[] = {{CFX_FloatRect(10.49f, 9.51f, 50.49f, 49.51f), 8}, {CFX_FloatRect(10.51f, 10, 50, 50), -1}};
  for (const auto& c : cases) EXPECT_EQ(FindParaIdByRect(list, c.rect), c.id) << c.rect.left;
  // Two missing ids do not make the same paragraph, although the numbers are equal.
  EXPECT_EQ(SameParaId(-1, -1), 0);
  EXPECT_EQ(SameParaId(3, 3), 1);
}

TEST(ParaLists, CacheMergesCopiesAndForgets) {
  CPDE_CE_ParaBuilder builder;
  CE_EngineDocument doc(nullptr), other(nullptr);
  // This pointer must not be followed, so the test may only use calls that find their entry in the
  // cache and need nothing from the page.
  IPDE_PEPage* page = reinterpret_cast<IPDE_PEPage*>(&doc);  // only a key here
  // A null list is accepted and returns 1, but leaves no entry behind.
  EXPECT_EQ(builder.SetPageParas(&doc, page, 0, nullptr, 0), 1);
  EXPECT_EQ(builder.FindPageParas(&doc, page), nullptr);
  CE_ParaList one = {RectPara(0, 0, 1, 1, 1)};
  ASSERT_EQ(builder.SetPageParas(&doc, page, 0, &one, 1), 1);
  // A third argument of 1 appends, even a paragraph already in the list, giving 2; the 0 further
  // down replaces the list and gives 1 again.
  ASSERT_EQ(builder.SetPageParas(&doc, page, 1, &one, 0), 1);
  EXPECT_EQ(builder.FindPageParas(&doc, page)->size(), 2u);
  ASSERT_EQ(builder.SetPageParas(&doc, page, 0, &one, 0), 1);
  EXPECT_EQ(builder.FindPageParas(&doc, page)->size(), 1u);
  // The same page under another document is a separate entry, so forgetting one document below
  // must leave this one in place.
  builder.SetPageParas(&other, page, 0, &one, 1);
  // The request form hands out the cached list itself.
  CE_ParaList* got = nullptr;
  builder.GetPageParasTo({&other, page, &got});
  EXPECT_EQ(got, builder.FindPageParas(&other, page));
  CE_ParaList copy;
  EXPECT_EQ(builder.CopyPageParas(&doc, page, copy, 0), 1);
  EXPECT_EQ(copy.size(), 1u);
  builder.ForgetDocument(&doc);
  EXPECT_EQ(builder.FindPageParas(&doc, page), nullptr);
  EXPECT_EQ(builder.CopyPageParas(&doc, page, copy, 0), 0);
  EXPECT_NE(builder.FindPageParas(&other, page), nullptr);
  builder.ForgetPage(&other, page);
  EXPECT_EQ(builder.FindPageParas(&other, page), nullptr);
}

TEST(ParaProbe, ListsThePageParagraphs) {
  const std::string content = "BT /F1 10 Tf 20 170 Td (Hello there) Tj ET BT /F1 10 Tf 20 40 Td (far below) Tj ET";
  const std::string bytes = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + kFontResources + " >>",
       writertest::StreamBody("", content), kFont});
  fvtest::ScopedTempDir dir;
  const std::string file = dir.Child("two.pdf");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the tool opens it.
  std::ofstream(file, std::ios::binary) << bytes;
  // The tool is expected in the same directory as the test binary, which is found through /proc
  // and so needs Linux.
  const std::string probe = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
  const fvtest::ToolResult listed = fvtest::RunTool({probe, "paras", file, "1"});
  ASSERT_EQ(listed.status, 0) << listed.output;
  // Position 0 means that the output has to begin with the count, not merely contain it.
  EXPECT_EQ(listed.output.find("2 paragraphs\n"), 0u) << listed.output;
  EXPECT_NE(listed.output.find("[0] Hello there\n"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("[1] far below\n"), std::string::npos) << listed.output;
  // Pages are counted from 1 here, so page 2 of this file does not exist and the tool must exit
  // with 1.
  EXPECT_EQ(fvtest::RunTool({probe, "paras", file, "2"}).status, 1);
}

// Real files: every page that parses (up to 20 a file) gets paragraphs
// that hold each text object with a box exactly once, none with id -1.
class ParaBuilderCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(ParaBuilderCorpus, EveryTextObjectLiesInExactlyOneParagraph) {
  CPDF_Parser parser;
  // A file the parser rejects is skipped, not failed: the test is about paragraphs, not about
  // opening files.
  if (parser.StartParse(GetParam().c_str()) != PDFPARSE_ERROR_SUCCESS) GTEST_SKIP() << "does not open";
  CE_EngineDocument doc(parser.GetDocument());
  CPDE_CE_ParaBuilder builder;
  const int count = std::min(doc.GetPageCount(), 20);
  for (int i = 0; i < count; ++i) {
    IPDE_PEPage* page = doc.GetPage(i);
    if (!page->GetPDFPage()) continue;
    CE_ParaList* paras = builder.GetPageParas(&doc, page);
    ASSERT_TRUE(paras) << "page " << i + 1;
    ExpectEachTextObjectOnce(page->GetPDFPage(), *paras, "page " + std::to_string(i + 1));
  }
}

// GoogleTest wants unique names made of letters, digits and underscores, which a file path is not,
// so the name is made from path and index.
std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  return fvtest::CorpusTestName(info.param, info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ParaBuilderCorpus, ::testing::ValuesIn(fvtest::ListCorpusPdfs()), ParamName);
// With no corpus files the list of values is empty, and GoogleTest would otherwise report the
// suite as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ParaBuilderCorpus);

}  // namespace
