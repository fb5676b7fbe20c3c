/*
 * Reads, walks and builds outline trees through CPDF_BookmarkTree. A default-constructed
 * CPDF_Bookmark stands for the root, so passing it to GetFirstChild, GetChildren or
 * InsertAsLastChild works on the top level. Bookmarks are views of dictionaries in the document,
 * which lets the tests compare them by pointer and change a Count behind the tree's back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/doc/CPDF_BookmarkTree.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

std::vector<std::string> Titles(const CPDF_BookmarkTree& tree, const CPDF_Bookmark& parent) {
  std::vector<std::string> titles;
  for (const CPDF_Bookmark& child : tree.GetChildren(parent))
    titles.push_back(Utf8(child.GetTitle()));
  return titles;
}

TEST(Bookmark, ReadsTitleColourStyleDestAndAction) {
  // Outlines 5 with items 6 (named dest, red, bold italic, title with a line
  // feed) and 7 (URI action); named dest "chap" on page 2 (object 4).
  auto opened = doctest::Open(doctest::PagesPlus(
      2, "/Outlines 5 0 R /Dests << /chap [4 0 R /FitH 500] >>",
      {"<< /Type /Outlines /First 6 0 R /Last 7 0 R /Count 2 >>",
       "<< /Title (One\ntwo) /Parent 5 0 R /Next 7 0 R /Dest /chap /C [1 0 0] /F 3 >>",
       "<< /Title (Web) /Parent 5 0 R /Prev 6 0 R /A << /S /URI /URI (http://example.org/) >> >>"}));
  ASSERT_TRUE(opened);
  CPDF_BookmarkTree tree(opened.doc);
  CPDF_Bookmark first = tree.GetFirstChild(CPDF_Bookmark());
  ASSERT_TRUE(first);
  EXPECT_EQ(Utf8(first.GetTitle()), "One two");
  // The colour value keeps red in its lowest byte, so C [1 0 0] gives 0x0000FF.
  EXPECT_EQ(first.GetColorRef(), 0x0000FFu);
  EXPECT_EQ(first.GetFontStyle(), 3);
  CPDF_Dest dest = first.GetDest(opened.doc);
  // The name "chap" resolves to object 4, the second page, hence index 1.
  EXPECT_EQ(dest.GetPageIndex(opened.doc), 1);
  EXPECT_EQ(dest.GetZoomMode(), PDFZOOM_FITHORZ);
  EXPECT_FALSE(first.GetAction());

  CPDF_Bookmark second = tree.GetNextSibling(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second.GetColorRef(), 0u);
  EXPECT_EQ(second.GetAction().GetType(), CPDF_Action::URI);
  // Dest and A are read separately: a URI action gives no destination, just as the first item's
  // Dest gives no action.
  EXPECT_EQ(second.GetDest(opened.doc).GetObject(), nullptr);
  EXPECT_FALSE(tree.GetNextSibling(second));
}

TEST(Bookmark, CyclicOutlinesEndCleanly) {
  // 6 -> 7 -> 6 siblings; 7's First is 5 (the root) and 8 points Next at itself.
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "/Outlines 4 0 R",
      {"<< /First 5 0 R >>", "<< /Title (a) /Next 6 0 R /First 7 0 R >>", "<< /Title (b) /Next 5 0 R /First 4 0 R >>",
       "<< /Title (c) /Next 7 0 R >>"}));
  ASSERT_TRUE(opened);
  CPDF_BookmarkTree tree(opened.doc);
  // With one page the root is object 4, and a, b and c are 5, 6 and 7. The Next of b leads back to
  // a, so the list stops after two.
  EXPECT_EQ(Titles(tree, CPDF_Bookmark()), (std::vector<std::string>{"a", "b"}));
  CPDF_Bookmark a = tree.GetFirstChild(CPDF_Bookmark());
  EXPECT_EQ(Titles(tree, a), (std::vector<std::string>{"c"}));
  CPDF_Bookmark c = tree.GetFirstChild(a);
  EXPECT_FALSE(tree.GetNextSibling(c));  // Next points to itself

  // Walking the whole tree with the children lists ends: each item once.
  std::vector<CPDF_Bookmark> pending = tree.GetChildren(CPDF_Bookmark());
  // The First of b is the root dictionary itself. It must not come back as a child, or this set
  // would hold four entries instead of three.
  std::set<CPDF_Dictionary*> seen;
  while (!pending.empty()) {
    CPDF_Bookmark item = pending.back();
    pending.pop_back();
    if (!seen.insert(item.GetDict()).second)
      continue;
    for (const CPDF_Bookmark& child : tree.GetChildren(item))
      pending.push_back(child);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(Bookmark, InsertAsLastChildKeepsLinksAndCounts) {
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  CPDF_BookmarkTree tree(opened.doc);
  CPDF_Bookmark one = tree.InsertAsLastChild(CPDF_Bookmark(), u"One");
  CPDF_Bookmark two = tree.InsertAsLastChild(CPDF_Bookmark(), u"Two");
  ASSERT_TRUE(one);
  ASSERT_TRUE(two);
  // The document started without outlines, so the first insertion had to create this dictionary.
  CPDF_Dictionary* pOutlines = tree.GetOutlines();
  ASSERT_NE(pOutlines, nullptr);
  EXPECT_EQ(pOutlines->GetDict("First"), one.GetDict());
  EXPECT_EQ(pOutlines->GetDict("Last"), two.GetDict());
  EXPECT_EQ(pOutlines->GetInteger("Count"), 2);
  EXPECT_EQ(one.GetDict()->GetDict("Next"), two.GetDict());
  EXPECT_EQ(two.GetDict()->GetDict("Prev"), one.GetDict());
  EXPECT_EQ(two.GetDict()->GetDict("Parent"), pOutlines);

  // A child of a closed item counts negatively there and not above it.
  CPDF_Bookmark child = tree.InsertAsLastChild(one, u"Child");
  // The new item had no Count; its first child makes it -1, which means closed with one child, and
  // the root stays at 2.
  EXPECT_EQ(one.GetCount(), -1);
  EXPECT_EQ(pOutlines->GetInteger("Count"), 2);
  EXPECT_EQ(Titles(tree, one), (std::vector<std::string>{"Child"}));

  // Below an open item, the item and the root both count it.
  two.GetDict()->SetAtInteger("Count", 0);
  tree.InsertAsLastChild(two, u"Shown");
  // A positive Count makes the item open, so the next insertion raises it to 2 and the root from 2
  // to 3. The insertion made while Count was 0 added nothing to the root.
  two.GetDict()->SetAtInteger("Count", 1);
  tree.InsertAsLastChild(two, u"Shown too");
  EXPECT_EQ(two.GetCount(), 2);
  EXPECT_EQ(pOutlines->GetInteger("Count"), 3);
  EXPECT_TRUE(child.GetDict()->GetObjNum() > 0);
}

}  // namespace
