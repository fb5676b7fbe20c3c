// The text selection tool over a code-built three-page document with
// recording page views: mouse selections across pages, words and lines,
// rectangles, the caret keys, Select All, the context menu, and the hand
// of the Select Text tool's input.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "engine/text/IPDF_TextPage.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input_timing.h"
#include "platform/ui/thread_timers.h"
#include "print/tests/select_fixtures.h"

namespace fvtest {
namespace {

const std::vector<std::string> kThreePages = {
    TextLine("First page line one", 72, 700) + TextLine("First page line two", 72, 680),
    TextLine("Middle page text", 72, 700),
    TextLine("Last page words here", 72, 700),
};

DWORD g_now = 100000;
DWORD Now() { return g_now; }

class TextSelectToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetTickCountSource(&Now);
    platform::SetDoubleClickTime(500);
  }
  void TearDown() override {
    platform::SetTickCountSource(nullptr);
    platform::SetDoubleClickTime(0);
  }

  // A device point over a character of a page: on its left quarter (the
  // caret goes before it) or its right quarter (after it).
  static PDE_Point At(SelectDocument& doc, int page, int index, bool after = false) {
    FPDF_CHAR_INFO info;
    doc.Text(page)->GetEngineTextPage()->GetCharInfo(index, info);
    const CFX_FloatRect& box = info.m_CharBox;
    const float x = box.left + (box.right - box.left) * (after ? 0.75f : 0.25f);
    return doc.View(page)->Device(x, (box.bottom + box.top) / 2 + 3);
  }
  static int Index(SelectDocument& doc, int page, const std::u16string& text) { return IndexOf(doc.Text(page), text); }
  static std::string Selected(SelectDocument& doc) {
    CFX_WideString text;
    doc.tool->GetSelectedText(text);
    return Utf8(text);
  }
  static void Press(SelectDocument& doc, int page, PDE_Point p) { doc.tool->OnLButtonDown(doc.View(page), p.x, p.y, 0); }
  static void Move(SelectDocument& doc, int page, PDE_Point p) { doc.tool->OnMouseMove(doc.View(page), p.x, p.y); }
  static void Release(SelectDocument& doc, int page, PDE_Point p) { doc.tool->OnLButtonUp(doc.View(page), p.x, p.y); }
};

TEST_F(TextSelectToolTest, DragAcrossPagesSelectsToThePageEndsAndTheMiddlePageWhole) {
  SelectDocument doc(kThreePages);
  CPDE_TextSelectTool& tool = *doc.tool;
  const PDE_Point from = At(doc, 0, Index(doc, 0, u"line two"));
  const PDE_Point to = At(doc, 2, Index(doc, 2, u"words"));
  Press(doc, 0, from);
  EXPECT_EQ(tool.GetMouseState(), 2);
  // A character drag counts as a running drag selection, up to the release.
  EXPECT_EQ(tool.IsDragging(doc.View(0), from.x, from.y), 1);
  Move(doc, 1, At(doc, 1, 3));
  Move(doc, 2, to);
  Release(doc, 2, to);
  EXPECT_EQ(tool.IsDragging(doc.View(2), to.x, to.y), 0);
  EXPECT_EQ(tool.GetSelectedPages(), (std::vector<int>{0, 1, 2}));
  const std::string text = Selected(doc);
  EXPECT_EQ(text.find("First page line one"), std::string::npos);
  EXPECT_NE(text.find("line two"), std::string::npos);
  EXPECT_NE(text.find("Middle page text"), std::string::npos);
  EXPECT_NE(text.find("Last page "), std::string::npos);
  EXPECT_EQ(text.find("words"), std::string::npos);
  // The tool became the document's text selection and shows its rectangles.
  EXPECT_EQ(doc.selection, static_cast<void*>(&tool));
  EXPECT_EQ(doc.selectionType, "Text");
  int first = 0;
  int last = 0;
  EXPECT_EQ(tool.GetSelectedPageRange(first, last), 3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  tool.OnDraw(&doc.docView, nullptr);
  EXPECT_GT(doc.View(1)->drawn, 0);
  PDE_TextQuadArray quads;
  ASSERT_EQ(tool.GetPageSelectionQuads(1, quads), 1);
  // Upright text: bottom left, bottom right, top right, top left.
  const PDE_TextQuad& q = quads.GetAt(0);
  EXPECT_LT(q.points[0].x, q.points[1].x);
  EXPECT_LT(q.points[1].y, q.points[2].y);

  // A click in the selection drops it; dragging back above the press point
  // then selects backwards on one page.
  Press(doc, 0, from);
  Release(doc, 0, from);
  EXPECT_FALSE(tool.HasSelection());
  Press(doc, 0, from);
  const PDE_Point back = At(doc, 0, Index(doc, 0, u"page line one"));
  Move(doc, 0, back);
  Release(doc, 0, back);
  EXPECT_EQ(tool.GetSelectedPages(), (std::vector<int>{0}));
  EXPECT_EQ(Selected(doc).rfind("page line one", 0), 0u) << Selected(doc);
}

TEST_F(TextSelectToolTest, ShiftClickExtendsFromTheAnchorWithTheMiddlePageWhole) {
  SelectDocument doc(kThreePages);
  const PDE_Point start = At(doc, 0, 0);
  Press(doc, 0, start);
  Release(doc, 0, start);
  EXPECT_FALSE(doc.tool->HasSelection());
  EXPECT_TRUE(doc.docView.caretShown);
  {
    HeldKeys shift(Qt::ShiftModifier);
    const PDE_Point end = At(doc, 2, Index(doc, 2, u"here"));
    Press(doc, 2, end);
    Release(doc, 2, end);
  }
  EXPECT_EQ(doc.tool->GetSelectedPages(), (std::vector<int>{0, 1, 2}));
  const std::string text = Selected(doc);
  EXPECT_EQ(text.rfind("First page line one", 0), 0u) << text;
  EXPECT_NE(text.find("Middle page text"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 16), "Last page words ");
  PDE_SelectionRectArray middle;
  EXPECT_EQ(doc.tool->GetPageSelectionRects(1, middle), 1);
  // The caret hides while something is selected.
  EXPECT_FALSE(doc.docView.caretShown);
}

TEST_F(TextSelectToolTest, DoubleClickSelectsAWordAndAQuickClickInItTheLine) {
  SelectDocument doc(kThreePages);
  const PDE_Point word = At(doc, 0, Index(doc, 0, u"ne one") + 1);
  doc.tool->OnLButtonDblClk(doc.View(0), word.x, word.y);
  EXPECT_EQ(Selected(doc), "line");
  g_now += 200;  // within the double-click time
  Press(doc, 0, word);
  Release(doc, 0, word);
  EXPECT_EQ(Selected(doc), "First page line one\r\n");

  // Later, a click without drag inside the selection clears it.
  g_now += 5000;
  Press(doc, 0, word);
  EXPECT_EQ(doc.tool->GetMouseState(), 1);
  Release(doc, 0, word);
  EXPECT_FALSE(doc.tool->HasSelection());
  EXPECT_EQ(Selected(doc), "");
}

// A double click selects the word but leaves the anchor where the button
// went down, so a Shift-click afterwards extends from that point.
TEST_F(TextSelectToolTest, AShiftClickAfterADoubleClickExtendsFromThePress) {
  SelectDocument doc(kThreePages);
  const PDE_Point word = At(doc, 0, Index(doc, 0, u"ine one"));
  Press(doc, 0, word);
  Release(doc, 0, word);
  doc.tool->OnLButtonDblClk(doc.View(0), word.x, word.y);
  Release(doc, 0, word);
  ASSERT_EQ(Selected(doc), "line");
  g_now += 5000;
  {
    HeldKeys shift(Qt::ShiftModifier);
    const PDE_Point end = At(doc, 0, Index(doc, 0, u" one"));
    Press(doc, 0, end);
    Release(doc, 0, end);
  }
  EXPECT_EQ(Selected(doc), "ine");
}

TEST_F(TextSelectToolTest, SelectedTextDraggedOutGoesToTheCompanionThatTakesIt) {
  struct Companion : IPDE_SelectionCompanion {
    int AcceptsDroppedText() override { return accepts; }
    void DropText(const CFX_WideString& text) override { dropped.push_back(Utf8(text)); }
    int accepts = 0;
    std::vector<std::string> dropped;
  } companion;
  SelectDocument doc(kThreePages);
  doc.app.pTarget = static_cast<IPDE_SelectionCompanion*>(&companion);
  const PDE_Point word = At(doc, 1, Index(doc, 1, u"text"));
  const PDE_Point outside = doc.View(1)->Device(400, 300);
  for (int accepts : {0, 1}) {
    SCOPED_TRACE(accepts);
    companion.accepts = accepts;
    doc.tool->OnLButtonDblClk(doc.View(1), word.x, word.y);
    ASSERT_EQ(Selected(doc), "text");
    g_now += 5000;  // long after the double click
    Press(doc, 1, word);
    Move(doc, 1, outside);
    EXPECT_EQ(doc.tool->GetCursorMode(), accepts ? 4 : 2);
    Release(doc, 1, outside);
  }
  EXPECT_EQ(companion.dropped, (std::vector<std::string>{"text"}));
  // The selection stays after a drop.
  EXPECT_EQ(Selected(doc), "text");
}

TEST_F(TextSelectToolTest, AltDragSelectsTheTextInsideTheRectangle) {
  SelectDocument doc(kThreePages);
  // Around "page line" of both lines of the first page.
  const PDE_Point a = At(doc, 0, Index(doc, 0, u"page line one"));
  const PDE_Point b = At(doc, 0, Index(doc, 0, u"e two"), true);
  {
    HeldKeys alt(Qt::AltModifier);
    const PDE_Point topLeft{a.x - 2, a.y - 10};
    Press(doc, 0, topLeft);
    EXPECT_EQ(doc.tool->IsRectSelecting(), 1);
    EXPECT_EQ(doc.tool->IsDragging(doc.View(0), topLeft.x, topLeft.y), 1);
    Move(doc, 0, PDE_Point{b.x, b.y + 6});
    Release(doc, 0, PDE_Point{b.x, b.y + 6});
  }
  EXPECT_EQ(doc.tool->IsRectSelecting(), 0);
  const std::string text = Selected(doc);
  EXPECT_NE(text.find("page line"), std::string::npos) << text;
  EXPECT_EQ(text.find("First"), std::string::npos) << text;
  EXPECT_EQ(text.find("one"), std::string::npos) << text;
  // Copying takes the runs of text inside the rectangle, one line each.
  ASSERT_EQ(doc.tool->CopySelection(0), 1);
  EXPECT_EQ(Utf8(platform::GetClipboardText()), "page line\r\npage line");
}

TEST_F(TextSelectToolTest, ARectangleDraggedBeyondTheWindowScrollsAndKeepsItsStartOnThePage) {
  SelectDocument doc(kThreePages);
  // A window that shows the page down to just below its first line.
  const PDE_Point a = At(doc, 0, Index(doc, 0, u"page line one"));
  const PDE_Point b = At(doc, 0, Index(doc, 0, u"e two"), true);
  QWidget viewer;
  viewer.resize(612, a.y + 4);
  doc.docView.viewer = &viewer;
  const PDE_Point below{b.x, a.y + 40};
  {
    HeldKeys alt(Qt::AltModifier);
    Press(doc, 0, PDE_Point{a.x - 2, a.y - 10});
    for (int i = 0; i < 3; ++i)
      Move(doc, 0, below);
    Release(doc, 0, below);
  }
  // Three steps of 20 pixels; the rectangle still starts above line one.
  EXPECT_EQ(doc.docView.scroll.y, 60);
  EXPECT_EQ(doc.docView.scroll.x, 0);
  const std::string text = Selected(doc);
  EXPECT_NE(text.find("page line"), std::string::npos) << text;
  EXPECT_EQ(text.find("First"), std::string::npos) << text;

  // A pointer resting beyond the window keeps the drag scrolling until the
  // button comes up.
  SelectDocument rest(kThreePages);
  rest.docView.viewer = &viewer;
  {
    HeldKeys alt(Qt::AltModifier);
    Press(rest, 0, PDE_Point{a.x - 2, a.y - 10});
    Move(rest, 0, below);
    for (int i = 0; i < 500 && rest.docView.scroll.y < 100; ++i)
      QTest::qWait(10);
    EXPECT_GE(rest.docView.scroll.y, 100);
    Release(rest, 0, below);
  }
  const int released = rest.docView.scroll.y;
  QTest::qWait(200);
  EXPECT_EQ(rest.docView.scroll.y, released);
  EXPECT_NE(Selected(rest).find("page line"), std::string::npos);

  // Not beyond the page: a window showing the page's bottom edge does not
  // scroll further down.
  SelectDocument end(kThreePages);
  QWidget tall;
  tall.resize(612, 900);
  end.docView.viewer = &tall;
  HeldKeys alt(Qt::AltModifier);
  Press(end, 0, PDE_Point{5, 5});
  Move(end, 0, PDE_Point{100, 950});
  EXPECT_EQ(end.docView.scroll.y, 0);
  Release(end, 0, PDE_Point{100, 950});
}

TEST_F(TextSelectToolTest, KeysMoveTheCaretAcrossPagesAndShiftSelects) {
  // The middle page has no text: keys pass over it.
  SelectDocument doc({TextLine("Top words", 72, 700), "", TextLine("Bottom words", 72, 700)});
  CPDE_TextSelectTool& tool = *doc.tool;
  EXPECT_EQ(tool.OnKeyDown(platform::VK_RIGHT, 0, 1), 0);  // no caret yet
  const int last = Index(doc, 0, u"s");
  const PDE_Point end = At(doc, 0, last, true);
  Press(doc, 0, end);
  Release(doc, 0, end);
  int page = -1;
  PDE_TextCharInfo caret;
  tool.GetCaret(page, caret);
  EXPECT_EQ(caret.charIndex, last);
  EXPECT_EQ(caret.isBefore, 0);
  // Right at the end of the first page goes on at the start of the next
  // page with text.
  EXPECT_EQ(tool.OnKeyDown(platform::VK_RIGHT, 0, 1), 1);
  tool.GetCaret(page, caret);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(caret.charIndex, 0);
  EXPECT_TRUE(doc.docView.caretShown);
  EXPECT_EQ(doc.docView.caretPage, 2);
  {
    HeldKeys ctrl(Qt::ControlModifier);
    EXPECT_EQ(tool.OnKeyDown(platform::VK_HOME, 0, 1), 1);
    tool.GetCaret(page, caret);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(caret.charIndex, 0);
    EXPECT_EQ(tool.OnKeyDown(platform::VK_PRIOR, 0, 1), 1);  // no page before: nothing moves
    tool.GetCaret(page, caret);
    EXPECT_EQ(page, 0);
    // Ctrl+Page Down goes to the next page only: that page has no text, so
    // the caret stays (unlike Right, it does not look further).
    EXPECT_EQ(tool.OnKeyDown(platform::VK_NEXT, 0, 1), 1);
    tool.GetCaret(page, caret);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(caret.charIndex, 0);
  }
  {
    HeldKeys ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tool.OnKeyDown(platform::VK_END, 0, 1), 1);
  }
  tool.GetCaret(page, caret);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(caret.charIndex, doc.Text(2)->CountChars() - 1);
  EXPECT_EQ(caret.isBefore, 0);
  const std::string text = Selected(doc);
  EXPECT_EQ(text.rfind("Top words", 0), 0u) << text;
  EXPECT_NE(text.find("Bottom words"), std::string::npos) << text;
  EXPECT_EQ(doc.selection, static_cast<void*>(&tool));
  EXPECT_EQ(tool.OnKeyDown(platform::VK_F1, 0, 1), 0);
  // Keys wait while a button is down.
  Press(doc, 0, end);
  EXPECT_EQ(tool.OnKeyDown(platform::VK_LEFT, 0, 1), 0);
}

TEST_F(TextSelectToolTest, SelectAllFollowsItsProgressAndRunsOnce) {
  SelectDocument doc(kThreePages);
  ScriptedProgress& progress = doc.app.uiMgr.progress;
  progress.cancelAt = 1;
  EXPECT_EQ(doc.tool->SelectAll(), 1);
  EXPECT_EQ(doc.tool->GetSelectedPages(), (std::vector<int>{0}));
  EXPECT_EQ(doc.tool->IsAllSelected(), 0);
  EXPECT_EQ(progress.texts.front(), "Selecting...");
  progress.cancelAt = -1;
  EXPECT_EQ(doc.tool->SelectAll(), 1);
  EXPECT_EQ(doc.tool->GetSelectedPages(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(doc.tool->IsAllSelected(), 1);
  EXPECT_EQ(progress.upper, 3);
  progress.pos = -1;
  EXPECT_EQ(doc.tool->SelectAll(), 0);  // everything is selected already
  EXPECT_EQ(progress.pos, -1);

  SelectDocument xfa(kThreePages);
  xfa.kind = 1;
  EXPECT_EQ(xfa.tool->SelectAll(), 0);
  EXPECT_FALSE(xfa.tool->HasSelection());
}

TEST_F(TextSelectToolTest, ContextMenuOverTheSelectionOnly) {
  SelectDocument doc(kThreePages);
  const PDE_Point word = At(doc, 1, Index(doc, 1, u"page"));
  doc.tool->OnLButtonDblClk(doc.View(1), word.x, word.y);
  ASSERT_EQ(Selected(doc), "page");
  ScriptedUIMgr& ui = doc.app.uiMgr;

  // Without the copy permission Copy is offered disabled; Select All runs.
  doc.permissions = ~DWORD{0x10};
  ui.choose = CPDE_TextSelectTool::kCopyCommand;
  EXPECT_EQ(doc.tool->OnRButtonUp(doc.View(1), word.x, word.y), 1);
  ASSERT_NE(ui.menu, nullptr);
  EXPECT_FALSE(ui.menu->Enabled(CPDE_TextSelectTool::kCopyCommand));
  EXPECT_TRUE(ui.menu->Enabled(CPDE_TextSelectTool::kSelectAllCommand));
  EXPECT_EQ(ui.additions, (std::vector<std::string>{"Select"}));
  ui.choose = CPDE_TextSelectTool::kSelectAllCommand;
  EXPECT_EQ(doc.tool->OnRButtonUp(doc.View(1), word.x, word.y), 1);
  EXPECT_EQ(doc.tool->IsAllSelected(), 1);

  // With it, Copy copies.
  doc.permissions = 0xFFFFFFFF;
  doc.tool->SelectTextRange(doc.View(1), 0, 5);
  ui.choose = CPDE_TextSelectTool::kCopyCommand;
  const PDE_Point inside = At(doc, 1, 2);
  EXPECT_EQ(doc.tool->OnRButtonUp(doc.View(1), inside.x, inside.y), 1);
  EXPECT_EQ(Utf8(platform::GetClipboardText()), "Middle");

  // Elsewhere no menu: the selection goes.
  ui.menu.reset();
  const PDE_Point off = doc.View(1)->Device(400, 300);
  EXPECT_EQ(doc.tool->OnRButtonUp(doc.View(1), off.x, off.y), 0);
  EXPECT_EQ(ui.menu, nullptr);
  EXPECT_FALSE(doc.tool->HasSelection());
}

TEST_F(TextSelectToolTest, PointOnTextAndSelectionQueries) {
  SelectDocument doc(kThreePages);
  const PDE_Point onText = At(doc, 0, 2);
  const PDE_Point offText = doc.View(0)->Device(400, 300);
  EXPECT_EQ(doc.tool->IsPointOnText(doc.View(0), onText.x, onText.y), 1);
  EXPECT_EQ(doc.tool->IsPointOnText(doc.View(0), offText.x, offText.y), 0);
  static_cast<FakePage*>(doc.GetPage(0))->xfa = 1;
  EXPECT_EQ(doc.tool->IsPointOnText(doc.View(0), onText.x, onText.y), 0);

  doc.tool->SelectTextRange(doc.View(2), 5, 0);
  EXPECT_EQ(Selected(doc), "Last p");
  int page = -1;
  CFX_FloatRect first;
  ASSERT_EQ(doc.tool->GetFirstSelectionRect(page, first), 1);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(doc.tool->IsPointInSelection((first.left + first.right) / 2, (first.bottom + first.top) / 2, 2), 1);
  EXPECT_EQ(doc.tool->IsPointInSelection(400, 300, 2), 0);
  // A page whose text page was made anew loses its selection; the new text
  // is selected from then on.
  doc.RenewFirstTextPage();
  doc.tool->SelectTextRange(doc.View(0), 0, 4);
  doc.RenewFirstTextPage();
  EXPECT_EQ(Selected(doc), "");
  doc.tool->OnDraw(&doc.docView, nullptr);
  doc.tool->SelectTextRange(doc.View(0), 0, 4);
  EXPECT_EQ(Selected(doc), "First");

  // A document change forgets everything.
  EXPECT_EQ(doc.tool->OnDocEvent3(0, 1), 1);
  EXPECT_FALSE(doc.tool->HasSelection());
  EXPECT_EQ(doc.tool->GetFirstSelectionRect(page, first), 0);
}

}  // namespace
}  // namespace fvtest
