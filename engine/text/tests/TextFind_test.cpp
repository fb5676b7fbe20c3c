/*
 * Checks text search on small made-up pages: which character indices count as hits under each
 * flag, how a hit runs over line ends, and how forward and backward steps follow each other. A
 * finder keeps the current hit, so FindFirst has to come before FindNext or FindPrev, and the
 * position and rectangles read afterwards belong to the latest hit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/text/CPDF_TextPageFind.h"
#include "engine/text/tests/TextFixtures.h"

using texttest::MakePage;

namespace {

// Starts of every hit, FindFirst then FindNext until it fails.
std::vector<int> AllHits(const IPDF_TextPage* page, const std::u16string& what, int flags,
                         int start = 0) {
  std::unique_ptr<IPDF_TextPageFind> find(IPDF_TextPageFind::CreatePageFind(page));
  std::vector<int> hits;
  if (!find->FindFirst(CFX_WideString(what), flags, start)) return hits;
  // The limit of 50 ends the loop even if FindNext keeps returning the same hit.
  do {
    hits.push_back(find->GetCurOrder());
  } while (find->FindNext() && hits.size() < 50);
  return hits;
}

TEST(TextFind, FlagsAndPatterns) {
  // "Anna banana\r\nANNA ann-\r\n" ... built from lines:
  auto page = MakePage({{u"Anna banana", 0, 100}, {u"ANNA ann-", 0, 80}, {u"ual aaaa", 0, 60}});
  // Hit positions below count characters, not offsets in this string. The dropped hyphen still
  // holds index 21, so "ual" starts at 22 although it stands at offset 21 here.
  ASSERT_EQ(texttest::Str(page->GetPageText()), u"Anna banana\r\nANNA annual aaaa");
  struct Case {
    const char* name;
    std::u16string what;
    int flags;
    std::vector<int> starts;
  } cases[] = {
      {"caseless by default", u"anna", 0, {0, 13}},
      {"match case", u"ANNA", FPDFTEXT_MATCHCASE, {13}},
      {"inside words too", u"ana", 0, {6}},
      {"whole words", u"ann", FPDFTEXT_MATCHWHOLEWORD, {}},
      {"whole word over a dropped hyphen", u"annual", FPDFTEXT_MATCHWHOLEWORD, {18}},
      {"blank matches a line break", u"banana anna", 0, {5}},
      {"hits do not overlap", u"aa", 0, {26, 28}},
      {"consecutive hits overlap", u"aa", FPDFTEXT_CONSECUTIVE, {26, 27, 28}},
      {"leading and trailing blanks ignored", u"  ual  ", 0, {22}},
      {"nothing", u"zebra", 0, {}},
      {"empty", u"", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllHits(page.get(), c.what, c.flags), c.starts) << c.name;
  }
  EXPECT_EQ(AllHits(page.get(), u"anna", 0, 1), std::vector<int>({13})) << "start position";
}

TEST(TextFind, HitOverHyphenCoversBothLines) {
  auto page = MakePage({{u"an ann-", 0, 100}, {u"ual report", 0, 80}});
  std::unique_ptr<IPDF_TextPageFind> find(IPDF_TextPageFind::CreatePageFind(page.get()));
  ASSERT_TRUE(find->FindFirst(CFX_WideString(u"annual"), 0, 0));
  EXPECT_EQ(find->GetCurOrder(), 3);
  // Indices 3 to 9: the hyphen at 6 counts, and no line break characters follow it.
  EXPECT_EQ(find->GetMatchedCount(), 7) << "a n n - u a l";
  CFX_RectArray rects;
  find->GetRectArray(rects);
  // Both lines carry the same text object number, so it is the change of line that splits the
  // rectangles.
  ASSERT_EQ(rects.GetSize(), 2);
  EXPECT_GT(rects[0].bottom, rects[1].top);
}

TEST(TextFind, BackwardsFromTheEndAndBetweenHits) {
  auto page = MakePage({{u"one two one two one", 0, 0}});
  std::unique_ptr<IPDF_TextPageFind> find(IPDF_TextPageFind::CreatePageFind(page.get()));
  ASSERT_TRUE(find->FindFirst(CFX_WideString(u"one"), 0, -1));
  // Starting from the end succeeds without a hit; the first FindPrev makes one.
  EXPECT_EQ(find->GetCurOrder(), -1);
  EXPECT_EQ(find->GetMatchedCount(), 0);
  std::vector<int> back;
  while (find->FindPrev()) back.push_back(find->GetCurOrder());
  EXPECT_EQ(back, std::vector<int>({16, 8, 0}));
  // The FindPrev that failed has kept the hit at 0 as current, so the next one forward is 8.
  EXPECT_TRUE(find->FindNext());
  EXPECT_EQ(find->GetCurOrder(), 8);
  EXPECT_FALSE(IPDF_TextPageFind::CreatePageFind(nullptr));
}

}  // namespace
