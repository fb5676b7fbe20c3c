// Web links in page text and the bookmark title search over code-built
// documents.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTreeWidgetItem>
#include <QApplication>

#include <set>

#include "app/ui/panes/CPDE_BmkTreeCtrl.h"
#include "engine/doc/CPDF_Bookmark.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/tests/text_fixtures.h"
#include "print/text/CPDE_BookmarkTitleFinder.h"
#include "print/text/CPDE_TextLinkImpl.h"

namespace fvtest {
namespace {

TEST(TextLinks, WebAndMailAddressesWithTheirRectangles) {
  TextDocument doc(MakeTextPdf({TextLine("See http://example.com/a and www.example.org today", 72, 700) +
                                    TextLine("Write to info@example.net please", 72, 680) +
                                    TextLine("Long link http://example.com/first-", 72, 640) +
                                    TextLine("second.html ends here", 72, 626),
                                ""}));
  CPDE_TextLinkImpl links(doc.Text(0));
  EXPECT_EQ(links.CountLinks(), -1);  // before extraction
  ASSERT_NE(links.ExtractLinks(), 0);
  std::vector<std::string> urls;
  for (int i = 0; i < links.CountLinks(); ++i) urls.push_back(Utf8(links.GetURL(i)));
  ASSERT_GE(urls.size(), 4u);
  EXPECT_EQ(urls[0], "http://example.com/a");
  EXPECT_NE(urls[1].find("www.example.org"), std::string::npos);
  EXPECT_EQ(urls[2], "mailto:info@example.net");
  EXPECT_EQ(Utf8(links.GetURL(99)), "");
  // The address hyphenated over two lines is one link with a rectangle on
  // each.
  int broken = -1;
  for (int i = 0; i < static_cast<int>(urls.size()); ++i) {
    if (urls[i].find("first") != std::string::npos)
      broken = i;
  }
  ASSERT_GE(broken, 0);
  CFX_ArrayTemplate<CFX_FloatRect> rects;
  links.GetRects(broken, rects);
  std::set<int> lines;
  for (int r = 0; r < rects.GetSize(); ++r) lines.insert(static_cast<int>(rects[r].bottom / 10));
  EXPECT_EQ(lines.size(), 2u) << urls[broken];

  // A page without text has no links.
  CPDE_TextLinkImpl none(doc.Text(1));
  none.ExtractLinks();
  EXPECT_LE(none.CountLinks(), 0);
  CFX_ArrayTemplate<CFX_FloatRect> noRects;
  none.GetRects(0, noRects);
  EXPECT_EQ(noRects.GetSize(), 0);
  CPDE_TextLinkImpl withoutPage(nullptr);
  EXPECT_EQ(withoutPage.ExtractLinks(), 0);
}

// A one-page document whose outline objects start at `first`.
std::string OutlineDocument(const std::vector<std::string>& outline) {
  return MakeTextPdf({TextLine("Body", 72, 700)}, "/Outlines 10 0 R", outline);
}

std::vector<std::string> HitTitles(IReader_BMTextFind& finder) {
  std::vector<std::string> titles;
  for (int i = 0; i < finder.GetHitCount(); ++i) {
    CFX_WideString title;
    int index = -1;
    EXPECT_EQ(finder.GetHit(i, title, index), 1);
    titles.push_back(Utf8(title) + "@" + std::to_string(index));
  }
  return titles;
}

TEST(BookmarkTitleFinder, CollectsALoopingOutlineOnceAndFindsTitles) {
  // 10 the root; 11 "Chapter One" with child 14; 12 "chapter Two"; 13
  // "Appendix", whose /Next leads back to 11.
  TextDocument doc(OutlineDocument({
      "<< /Type /Outlines /First 11 0 R /Last 13 0 R >>",
      "<< /Title (Chapter One) /Parent 10 0 R /Next 12 0 R /First 14 0 R /Last 14 0 R >>",
      "<< /Title (chapter Two) /Parent 10 0 R /Prev 11 0 R /Next 13 0 R >>",
      "<< /Title (Appendix) /Parent 10 0 R /Prev 12 0 R /Next 11 0 R >>",
      "<< /Title (  Intro   Section ) /Parent 11 0 R >>",
  }));
  ASSERT_TRUE(doc.ok());
  CPDE_BookmarkTitleFinder finder(doc.doc());
  PDE_BookmarkArray items;
  finder.LoadBookmarks(items, nullptr, nullptr);
  ASSERT_EQ(items.GetSize(), 4);
  EXPECT_EQ(Utf8(CPDF_Bookmark(items[1]).GetTitle()), "  Intro   Section ");  // right after its parent
  struct Case {
    const char* text;
    int options;
    std::vector<std::string> hits;
  } cases[] = {
      {"chapter", 0, {"Chapter One@0", "chapter Two@2"}},
      {"chapter", IReader_BMTextFind::kMatchCase, {"chapter Two@2"}},
      {"intro  SECTION", 0, {"  Intro   Section @1"}},
      {"Chap", IReader_BMTextFind::kWholeWord, {}},
      {"chapter", IReader_BMTextFind::kWholeWord, {"Chapter One@0", "chapter Two@2"}},
      {"appendix", IReader_BMTextFind::kWholeWord, {"Appendix@3"}},
      {"", 0, {}},
      {"   ", 0, {}},
  };
  for (const Case& c : cases) {
    finder.Find(CFX_WideString::FromUTF8(std::string_view(c.text)), c.options);
    EXPECT_EQ(HitTitles(finder), c.hits) << "'" << c.text << "' options " << c.options;
  }
  CFX_WideString title;
  int index = 0;
  EXPECT_EQ(finder.GetHit(-1, title, index), 0);

  // Stepping passes through the index past the end (and -1) between rounds.
  finder.Find(u"chapter", 0);
  EXPECT_EQ(finder.GetCurrentHit(), -1);
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) {
    finder.NextHit();
    steps.push_back(finder.GetCurrentHit());
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 0}));
  finder.PrevHit();
  EXPECT_EQ(finder.GetCurrentHit(), -1);
  finder.PrevHit();
  EXPECT_EQ(finder.GetCurrentHit(), 1);

  // A cancelled collection stops at once.
  finder.SetCancel(1);
  PDE_BookmarkArray none;
  finder.LoadBookmarks(none, nullptr, nullptr);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(BookmarkTitleFinder, DeepOutlinesStopAtTheDepthLimit) {
  constexpr int kDepth = 5000;
  std::vector<std::string> outline = {"<< /Type /Outlines /First 11 0 R /Last 11 0 R >>"};
  for (int i = 0; i < kDepth; ++i) {
    const int self = 11 + i;
    std::string item = "<< /Title (Level " + std::to_string(i) + ") /Parent " + std::to_string(self - 1) + " 0 R";
    if (i + 1 < kDepth)
      item += " /First " + std::to_string(self + 1) + " 0 R /Last " + std::to_string(self + 1) + " 0 R";
    outline.push_back(item + " >>");
  }
  TextDocument doc(OutlineDocument(outline));
  ASSERT_TRUE(doc.ok());
  CPDE_BookmarkTitleFinder finder(doc.doc());
  PDE_BookmarkArray items;
  finder.LoadBookmarks(items, nullptr, nullptr);
  EXPECT_EQ(items.GetSize(), CPDE_BookmarkTitleFinder::kMaxDepth);
  finder.Find(u"level 255", IReader_BMTextFind::kWholeWord);
  EXPECT_EQ(HitTitles(finder), (std::vector<std::string>{"Level 255@255"}));
}

// The bookmark panel's Find: Ctrl+F asks for the text and goes to the
// first title that holds it, opening closed levels on the way; F3 and
// Shift+F3 step round the hits; a text no title holds is said.
TEST(BookmarkTitleFinder, TheBookmarkTreeFindsTitlesAndOpensTheirLevels) {
  // 11 "Chapter One" (closed) with child 14 "Notes on one"; 12 "Chapter
  // Two"; 13 "Notes" (closed) with child 15 "Deep" (closed) with child 16
  // "More notes".
  TextDocument doc(OutlineDocument({
      "<< /Type /Outlines /First 11 0 R /Last 13 0 R >>",
      "<< /Title (Chapter One) /Parent 10 0 R /Next 12 0 R /First 14 0 R /Last 14 0 R /Count -1 >>",
      "<< /Title (Chapter Two) /Parent 10 0 R /Prev 11 0 R /Next 13 0 R >>",
      "<< /Title (Notes) /Parent 10 0 R /Prev 12 0 R /First 15 0 R /Last 15 0 R /Count -2 >>",
      "<< /Title (Notes on one) /Parent 11 0 R >>",
      "<< /Title (Deep) /Parent 13 0 R /First 16 0 R /Last 16 0 R /Count -1 >>",
      "<< /Title (More notes) /Parent 15 0 R >>",
  }));
  ASSERT_TRUE(doc.ok());
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  CPDE_BookmarkTitleFinder finder(doc.doc());
  CPDE_BmkTreeCtrl tree;
  tree.LoadTree(doc.doc());
  tree.SetTitleFinder(&finder);
  std::vector<std::string> visited;
  QObject::connect(&tree, &CPDE_BmkTreeCtrl::bookmarkActivated, [&visited](CPDF_Dictionary* p) {
    visited.push_back(Utf8(CPDF_Bookmark(p).GetTitle()));
  });
  auto press = [&tree](int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&tree, &event);
  };
  modal.QueueText(u"NOTES");
  press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(modal.PromptTextCalls().size(), 1u);
  // The first hit lies in a closed level: it is opened to show it.
  ASSERT_EQ(visited, std::vector<std::string>{"Notes on one"});
  QTreeWidgetItem* pCurrent = tree.GetCurrentItem();
  ASSERT_NE(pCurrent, nullptr);
  EXPECT_EQ(pCurrent->text(0), QStringLiteral("Notes on one"));
  EXPECT_TRUE(pCurrent->parent() && pCurrent->parent()->isExpanded());
  press(Qt::Key_F3, Qt::NoModifier);
  press(Qt::Key_F3, Qt::NoModifier);
  press(Qt::Key_F3, Qt::NoModifier);  // round past the last hit
  press(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(visited, (std::vector<std::string>{"Notes on one", "Notes", "More notes", "Notes on one", "More notes"}));
  EXPECT_EQ(tree.GetCurrentItem()->text(0), QStringLiteral("More notes"));
  EXPECT_TRUE(tree.GetCurrentItem()->parent()->isExpanded());
  // The last text is offered again; one that no title holds is said.
  modal.QueueText(u"Appendix");
  press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(modal.PromptTextCalls().size(), 2u);
  EXPECT_EQ(Utf8(modal.PromptTextCalls()[1].defaultText), "NOTES");
  ASSERT_EQ(modal.MessageBoxCalls().size(), 1u);
  EXPECT_EQ(Utf8(modal.MessageBoxCalls()[0].text), "No bookmark title holds \"Appendix\".");
  EXPECT_EQ(visited.size(), 5u);
  EXPECT_FALSE(tree.FindAgain(true));
  // Without a search service the tree finds nothing.
  tree.SetTitleFinder(nullptr);
  EXPECT_FALSE(tree.FindTitle(u"Chapter"));
  platform::SetModalService(nullptr);
}

}  // namespace
}  // namespace fvtest
