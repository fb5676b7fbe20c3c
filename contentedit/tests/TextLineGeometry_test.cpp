#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_PEPage.h"
#include "contentedit/paragraphs/PageTextLineBuilder.h"
#include "contentedit/paragraphs/text_line_geometry.h"
#include "contentedit/tests/ContentWriterSupport.h"

namespace {

using writertest::MakePage;
using writertest::TestPage;

// A page object that is only a box.
std::unique_ptr<CPDF_PathObject> BoxObject(float left, float bottom, float right, float top) {
  auto obj = std::make_unique<CPDF_PathObject>();
  obj->m_Left = left;
  obj->m_Bottom = bottom;
  obj->m_Right = right;
  obj->m_Top = top;
  return obj;
}

TEST(TextLineGeometry, StartsNewLineOutsideTheBand) {
  const CFX_FloatRect line(0, 0, 50, 10);
  const struct {
    CFX_FloatRect object;
    int expected;
  } cases[] = {
      {CFX_FloatRect(10, 4.75f, 60, 14.75f), 0},   {CFX_FloatRect(10, 4.8f, 60, 14.8f), 1},
      {CFX_FloatRect(10, -5.75f, 60, 4.25f), 0},   {CFX_FloatRect(10, -5.8f, 60, 4.2f), 1},
      {CFX_FloatRect(100, 0, 150, 10), 0},          // beside it on the same height
      {CFX_FloatRect(0, 9, 50, 9.5f), 0},           // a thin rule inside the line
      {CFX_FloatRect(0, -3, 50, -2.5f), 1},         // a thin rule well below
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsNewLine(line, c.object), c.expected) << c.object.bottom;
  }
  // Two flat rectangles touching: the same line.
  EXPECT_EQ(StartsNewLine(CFX_FloatRect(0, 5, 50, 5), CFX_FloatRect(0, 5, 50, 5)), 0);
}

struct Layout {
  std::vector<std::unique_ptr<CPDF_PageObject>> owned;
  PageObjectList objects;
  void Add(float l, float b, float r, float t) {
    owned.push_back(BoxObject(l, b, r, t));
    objects.push_back(owned.back().get());
  }
};

std::vector<std::vector<int>> Groups(Layout& layout, bool split) {
  ObjectIndexList indexes;
  TextLineGroups groups;
  GroupTextLines(layout.objects, 0, static_cast<int>(layout.objects.size()) - 1, indexes, split, false, &groups);
  return std::vector<std::vector<int>>(groups.begin(), groups.end());
}

TEST(TextLineGeometry, GroupsLinesAndSplitsStackedLinesBesideADropCap) {
  Layout dropCap;
  dropCap.Add(0, 0, 30, 30);    // 0: the initial
  dropCap.Add(65, 18, 90, 28);  // 1: upper line, second word
  dropCap.Add(35, 2, 60, 12);   // 2: lower line, first word
  dropCap.Add(35, 18, 60, 28);  // 3: upper line, first word
  dropCap.Add(65, 2, 90, 12);   // 4: lower line, second word
  EXPECT_EQ(Groups(dropCap, true), (std::vector<std::vector<int>>{{0, 3, 1}, {2, 4}}));
  EXPECT_EQ(Groups(dropCap, false), (std::vector<std::vector<int>>{{0, 3, 2, 1, 4}}));

  Layout two;  // a line of two objects is never split
  two.Add(0, 0, 30, 30);
  two.Add(35, 2, 60, 12);
  EXPECT_EQ(Groups(two, true), (std::vector<std::vector<int>>{{0, 1}}));

  Layout lines;  // two lines read top to bottom, each left to right
  lines.Add(60, 0, 100, 10);
  lines.Add(0, 20, 50, 30);
  lines.Add(0, 0, 50, 10);
  lines.Add(60, 21, 100, 31);
  EXPECT_EQ(Groups(lines, true), (std::vector<std::vector<int>>{{1, 3}, {2, 0}}));
}

TEST(TextLineGeometry, OrderByTopKeepsEqualTopsAndSkipsSpaces) {
  TestPage t = MakePage("");
  CPDF_Dictionary* font = writertest::NewFont(t.doc);
  std::vector<std::unique_ptr<CPDF_PageObject>> owned;
  owned.emplace_back(writertest::NewText(t.doc, font, 10, 0, 100, "a"));
  owned.emplace_back(writertest::NewText(t.doc, font, 10, 20, 100, "  "));
  owned.emplace_back(writertest::NewText(t.doc, font, 10, 40, 100, "b"));
  owned.emplace_back(writertest::NewText(t.doc, font, 10, 0, 150, "c"));
  PageObjectList objects;
  for (auto& o : owned) objects.push_back(o.get());
  ObjectIndexList all, skipped;
  OrderIndexesByTop(objects, 0, 3, all, false);
  OrderIndexesByTop(objects, 0, 3, skipped, true);
  EXPECT_EQ(all, (ObjectIndexList{3, 0, 1, 2}));
  EXPECT_EQ(skipped, (ObjectIndexList{3, 0, 2}));
}

TEST(TextLineGeometry, ObjectInRectByOverlap) {
  const CFX_FloatRect para(0, 0, 100, 100);
  const struct {
    const char* name;
    CFX_FloatRect box;
    int expected;
  } cases[] = {
      {"inside", CFX_FloatRect(10, 10, 50, 20), 1},
      {"half of its height inside", CFX_FloatRect(10, 95, 50, 105), 1},
      {"a quarter of its height inside", CFX_FloatRect(10, 97.5f, 50, 107.5f), 0},
      {"overlap within one unit column", CFX_FloatRect(-50, 10, 0.8f, 20), 0},
      {"zero height, overlapped", CFX_FloatRect(10, 50, 50, 50), 1},
      {"zero size at a point inside", CFX_FloatRect(50, 50, 50, 50), 1},
      {"zero height, outside", CFX_FloatRect(10, 150, 50, 150), 0},
      {"thin rule crossing the edge", CFX_FloatRect(90, 50, 110, 50.5f), 1},
  };
  for (const auto& c : cases) {
    auto obj = BoxObject(c.box.left, c.box.bottom, c.box.right, c.box.top);
    EXPECT_EQ(ObjectInRect(obj.get(), para), c.expected) << c.name;
  }
}

class FakePage : public IPDE_PEPage {
 public:
  explicit FakePage(CPDF_Page* page) : m_page(page) {}
  CPDF_Page* GetPDFPage() override { return m_page; }

 private:
  CPDF_Page* m_page;
};

TEST(TextLineGeometry, HiddenWhenOffThePageOrClippedAway) {
  TestPage t = MakePage("");
  FakePage page(t.page.get());
  auto clip = [](float l, float b, float r, float tp) {
    CPDF_ClipPath c;
    CFX_PathData path;
    path.AppendRect(l, b, r, tp);
    c.AppendPath(path, 2, FALSE);
    return c;
  };
  const struct {
    const char* name;
    CFX_FloatRect box;
    bool clipped;
    CFX_FloatRect clipRect;
    int expected;
  } cases[] = {
      {"on the page", CFX_FloatRect(10, 10, 50, 50), false, {}, 0},
      {"beside the page", CFX_FloatRect(300, 10, 350, 50), false, {}, 1},
      {"flat line inside", CFX_FloatRect(10, 10, 50, 10), false, {}, 0},
      {"flat line below", CFX_FloatRect(10, -10, 50, -10), false, {}, 1},
      {"clip outside the page", CFX_FloatRect(10, 10, 50, 50), true, CFX_FloatRect(300, 0, 400, 100), 1},
      {"clip apart from the object", CFX_FloatRect(10, 10, 50, 50), true, CFX_FloatRect(100, 100, 150, 150), 1},
      {"clip over part of it", CFX_FloatRect(10, 10, 50, 50), true, CFX_FloatRect(30, 0, 150, 150), 0},
  };
  for (const auto& c : cases) {
    auto obj = BoxObject(c.box.left, c.box.bottom, c.box.right, c.box.top);
    if (c.clipped) obj->m_ClipPath = clip(c.clipRect.left, c.clipRect.bottom, c.clipRect.right, c.clipRect.top);
    CFX_FloatRect visible(-1, -1, -1, -1);
    EXPECT_EQ(IsObjectHiddenOnPage(&page, obj.get(), &visible), c.expected) << c.name;
    if (c.clipped && !c.expected) {
      EXPECT_EQ(visible.left, 30);
      EXPECT_EQ(visible.right, 50);
    }
  }
}

// Text blocks of a page written as content.
std::vector<PageTextLineBuilder::Block> Blocks(const std::string& content, std::vector<CFX_FloatRect>* rects = nullptr) {
  TestPage t = MakePage(content, "<< /Font << /F1 5 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  std::unique_ptr<PageTextLineBuilder> builder;
  std::vector<CFX_FloatRect> found;
  CollectLineRects(t.page.get(), builder, found);
  if (rects) *rects = found;
  return builder ? builder->GetBlocks() : std::vector<PageTextLineBuilder::Block>();
}

TEST(PageTextLineBuilder, BuildsLinesAndAlignedBlocks) {
  EXPECT_TRUE(Blocks("0 0 10 10 re f").empty());
  // Three left-aligned lines; a fourth far below starts a block of its own.
  std::vector<CFX_FloatRect> rects;
  auto blocks = Blocks(
      "BT /F1 10 Tf 20 180 Td (First line here) Tj 0 -15 Td (Second) Tj 0 -15 Td (Third one) Tj 0 -100 Td (Far) Tj ET",
      &rects);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].kind, PageTextLineBuilder::kLeft);
  EXPECT_EQ(blocks[0].lines.size(), 3u);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[0].left, 20, 0.01);
  EXPECT_LT(rects[1].top, rects[0].bottom);
  // Two objects on one baseline make one line; a rotated one a line of its own.
  TestPage t = MakePage("BT /F1 10 Tf 20 100 Td (Left) Tj 40 0 Td (Right) Tj ET BT /F1 10 Tf 0 1 -1 0 150 50 Tm (Up) Tj ET",
                        "<< /Font << /F1 5 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  PageTextLineBuilder builder(t.page.get());
  builder.Run();
  ASSERT_EQ(builder.GetLines().size(), 2u);
  EXPECT_EQ(builder.GetLines()[0].nodes.size(), 2u);
  EXPECT_EQ(builder.GetLines()[1].nodes.size(), 1u);
  // Two columns on shared baselines, each written whole: a block each.
  blocks = Blocks(
      "BT /F1 10 Tf 20 180 Td (Left column) Tj 0 -12 Td (text here) Tj ET "
      "BT /F1 10 Tf 200 180 Td (Right column) Tj 0 -12 Td (more text) Tj ET",
      &rects);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NEAR(rects[0].left, 20, 0.01);
  EXPECT_LT(rects[0].right, 100);
  EXPECT_NEAR(rects[1].left, 200, 0.01);
  // A justified paragraph whose last line is shorter ends with that line.
  blocks = Blocks(
      "BT /F1 10 Tf 20 180 Td (aaaa bbbb cccc) Tj 0 -15 Td (aaaa bbbb cccc) Tj 0 -15 Td (gg) Tj 0 -15 Td (aaaa bbbb cccc) Tj "
      "ET");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].kind, PageTextLineBuilder::kJustified);
  EXPECT_EQ(blocks[0].lines.size(), 3u);
  EXPECT_TRUE(blocks[0].closed);
}

}  // namespace
