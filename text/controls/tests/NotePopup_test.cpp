// The comment popup's note: caption layout at normal and narrow sizes, the
// host's hit tests, the scroll bar appearing as the contents grow and the
// contents following the caret, notification switched off, the bounded
// content-change protocol, menus, the close box, and a note with replies
// and an icon list hosted in widgets and driven by real Qt events.

#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "text/appearance/pwl_marks_and_icons.h"
#include "text/controls/CPWL_IconList.h"
#include "text/controls/CPWL_Label.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/tests/PWL_TestHost.h"
#include "text/controls/tests/note_test_support.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

using fvtest::FieldHost;
using fvtest::NoteUnderTest;
using fvtest::U8;

// Shared edges count as inside. The corner boxes need this, as they sit right on the note's edges
// at 0 and 220. The y axis points up, so the outer bottom has to be the smaller value.
bool Inside(const CFX_FloatRect& outer, const CFX_FloatRect& inner) {
  return outer.left <= inner.left && outer.right >= inner.right && outer.bottom <= inner.bottom &&
         outer.top >= inner.top;
}

// Each word adds six characters, trailing space included, so 300 words make 1800 characters with
// spaces to wrap at. A count of zero gives an empty text.
CFX_WideString LongText(int nWords) {
  CFX_WideString s;
  for (int i = 0; i < nWords; ++i) s += u"words ";
  return s;
}

// The arguments follow the order of CFX_FloatRect: left, bottom, right, top. The checks do not
// stop at the first mismatch, so one run reports every edge that is off, at a line in this helper
// and not at the caller's.
void ExpectRect(const CFX_FloatRect& rc, float l, float b, float r, float t) {
  EXPECT_FLOAT_EQ(rc.left, l);
  EXPECT_FLOAT_EQ(rc.bottom, b);
  EXPECT_FLOAT_EQ(rc.right, r);
  EXPECT_FLOAT_EQ(rc.top, t);
}

TEST(NotePopup, CaptionLayoutAtANormalAndANarrowSize) {
  FieldHost host;
  {
    NoteUnderTest t(host);
    CPWL_Note& note = t.note;
    // The numbers are for a note 220 wide and 200 high with its origin at the bottom left. The
    // icon is 14 square with its top 2 below the note's. The close box is 14 square too and keeps
    // 1 from the right edge and 1 from the top.
    ExpectRect(note.GetIcon()->GetWindowRect(), 0, 184, 14, 198);
    ExpectRect(note.GetCloseBox()->GetWindowRect(), 205, 185, 219, 199);
    ExpectRect(note.GetLBBox()->GetWindowRect(), 0, 0, 7, 7);
    ExpectRect(note.GetRBBox()->GetWindowRect(), 213, 0, 220, 7);
    const CFX_FloatRect rcSubject = note.GetSubjectLabel()->GetWindowRect();
    EXPECT_FLOAT_EQ(rcSubject.left, 16);
    EXPECT_FLOAT_EQ(rcSubject.top, 198);
    // The subject's width depends on the font, so it is measured from the label's content instead
    // of being written down. The label must end 1 past its text, which starts at 16.
    const float fSubjectWidth = note.GetSubjectLabel()->GetContentRect().right -
                                note.GetSubjectLabel()->GetContentRect().left;
    EXPECT_FLOAT_EQ(rcSubject.right, 16 + fSubjectWidth + 1);
    // The date ends 2 short of the close box, whose left edge is at 205.
    EXPECT_FLOAT_EQ(note.GetDateLabelRect().right, 203);
    const CFX_FloatRect rcOptions = note.GetOptions()->GetWindowRect();
    EXPECT_FLOAT_EQ(rcOptions.right, 220);
    // The second caption row, with the author and the options, hangs 4 below the subject. Down is
    // minus here because y grows upward.
    EXPECT_FLOAT_EQ(rcOptions.top, rcSubject.bottom - 4);
    const CFX_FloatRect rcAuthor = note.GetAuthorLabel()->GetWindowRect();
    EXPECT_FLOAT_EQ(rcAuthor.left, 16);
    EXPECT_FLOAT_EQ(rcAuthor.top, rcSubject.bottom - 4);
    const CFX_FloatRect rcContents = note.GetContentsWnd()->GetWindowRect();
    // The contents keep 3 from each side (3 and 220 - 3 = 217) and from the author above them, and
    // leave a strip of 14 free at the bottom for the corner boxes.
    ExpectRect(rcContents, 3, 14, 217, rcAuthor.bottom - 3);
    // The caption begins exactly where the contents end, so no band between the two belongs to
    // neither.
    ExpectRect(note.GetCaptionRect(), 0, rcContents.top, 220, 200);
    for (CPWL_Wnd* part : std::initializer_list<CPWL_Wnd*>{
             note.GetIcon(), note.GetCloseBox(), note.GetSubjectLabel(), note.GetDateLabel(),
             note.GetOptions(), note.GetAuthorLabel(), note.GetLBBox(), note.GetRBBox(),
             note.GetContentsWnd()}) {
      EXPECT_TRUE(part->IsVisible());
      EXPECT_TRUE(Inside(note.GetClientRect(), part->GetWindowRect()));
    }
    // The scroll bar and the review mark exist even while they have nothing to show. They are
    // hidden, not missing, so their pointers can be used here.
    EXPECT_FALSE(note.GetContentsBar()->IsVisible());
    EXPECT_FALSE(note.GetReviewMark()->IsVisible());
  }
  {
    // Twelve units are less than the 14 that the icon or the close box takes. These parts and the
    // options are hidden at this width, while the two corner boxes stay.
    NoteUnderTest t(host, CFX_FloatRect(0, 0, 12, 100));
    CPWL_Note& note = t.note;
    EXPECT_FALSE(note.GetIcon()->IsVisible());
    EXPECT_FALSE(note.GetCloseBox()->IsVisible());
    EXPECT_FALSE(note.GetOptions()->IsVisible());
    EXPECT_TRUE(note.GetLBBox()->IsVisible());
    EXPECT_TRUE(note.GetRBBox()->IsVisible());
  }
}

// The caption parts repaint where a new text moves them: the labels do not
// repaint themselves when their text changes.
TEST(NotePopup, ANewSubjectOrAuthorRepaintsTheMovedCaptionParts) {
  FieldHost host;
  NoteUnderTest t(host);
  CPWL_Note& note = t.note;
  // One invalidated rectangle must cover the whole part; two that cover it only together do not
  // count. A device rectangle has its smaller y in top and a page rectangle has it in bottom, so
  // the two names are compared crosswise. The note's coordinates are compared as they are, without
  // a conversion.
  auto repainted = [&](const CFX_FloatRect& rc) {
    for (const fvtest::DeviceRect& r : host.handler->invalidated) {
      if (r.left <= rc.left && r.right >= rc.right && r.top <= rc.bottom && r.bottom >= rc.top)
        return true;
    }
    return false;
  };
  // The changes run in order on the same note, so the author is changed while the long subject is
  // already in place.
  struct Case {
    const char* name;
    std::function<void()> change;
    CPWL_Wnd* part;
  } cases[] = {
      {"subject", [&] { note.SetSubjectName(u"A much longer subject"); }, note.GetSubjectLabel()},
      {"author", [&] { note.SetAuthorName(u"Annabel Lee"); }, note.GetAuthorLabel()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CFX_FloatRect rcOld = c.part->GetWindowRect();
    // Rectangles left from building the note or from the case before would make the check pass
    // without any repaint by this change.
    host.handler->invalidated.clear();
    c.change();
    const CFX_FloatRect rcNew = c.part->GetWindowRect();
    // The label has to grow. If it kept its size, a repaint of the old area alone would cover the
    // new rectangle, and the check below would prove nothing.
    ASSERT_GT(rcNew.right, rcOld.right);
    EXPECT_TRUE(repainted(rcNew));
  }
}

TEST(NotePopup, HitTestsAndTheScrollBarOfGrowingContents) {
  FieldHost host;
  NoteUnderTest t(host);
  CPWL_Note& note = t.note;
  // The centre goes into the hit test unconverted, which does for the parts used here. A point in
  // a reply has to go through ChildToParentPoint first, as in the menu test.
  auto center = [](CPWL_Wnd* pWnd) { return pWnd->GetWindowRect().Center(); };
  EXPECT_EQ(note.NoteHitTest(CFX_PointF(100, 199.5f)), PWL_NOTEHIT_CAPTION);  // a gap
  // This point is below the contents, which end at 14, and between the corner boxes, which cover 0
  // to 7 and 213 to 220. The free strip at the bottom counts as caption as well.
  EXPECT_EQ(note.NoteHitTest(CFX_PointF(100, 5)), PWL_NOTEHIT_CAPTION);
  EXPECT_EQ(note.NoteHitTest(center(note.GetSubjectLabel())), PWL_NOTEHIT_CAPTION);
  EXPECT_EQ(note.NoteHitTest(center(note.GetIcon())), PWL_NOTEHIT_CAPTION);
  EXPECT_EQ(note.NoteHitTest(center(note.GetContentsWnd())), PWL_NOTEHIT_BODY);
  EXPECT_EQ(note.NoteHitTest(center(note.GetCloseBox())), PWL_NOTEHIT_CLOSE);
  EXPECT_EQ(note.NoteHitTest(CFX_PointF(3, 3)), PWL_NOTEHIT_LEFTBOTTOM);
  EXPECT_EQ(note.NoteHitTest(CFX_PointF(217, 3)), PWL_NOTEHIT_RIGHTBOTTOM);
  EXPECT_EQ(note.NoteHitTest(center(note.GetOptions())), PWL_NOTEHIT_OPTIONS);

  // Contents taller than the view: the bar shows, the contents narrow by 12
  // and start at the top.
  const CFX_FloatRect rcBefore = note.GetContentsWnd()->GetWindowRect();
  note.SetContents(LongText(300));
  EXPECT_TRUE(note.IsContentsOverflow());
  // The pointer is used again after the contents have become short, which works because the bar is
  // hidden and shown but stays the same object.
  CPWL_ScrollBar* bar = note.GetContentsBar();
  ASSERT_TRUE(bar->IsVisible());
  EXPECT_FLOAT_EQ(note.GetContentsWnd()->GetWindowRect().right, rcBefore.right - 12);
  EXPECT_FLOAT_EQ(note.GetContentsWnd()->GetScrollPos().y, 0);
  EXPECT_EQ(note.NoteHitTest(center(bar)), PWL_NOTEHIT_BODY);
  // The edit wrapped to the narrower width.
  CPWL_Edit* pEdit = note.GetEdit();
  EXPECT_LE(pEdit->GetWindowRect().right, note.GetContentsWnd()->GetClientRect().right);

  // The wheel scrolls by 30 and the bar follows.
  EXPECT_EQ(note.OnMouseWheel(-120, CFX_PointF(100, 100)), 1);
  // The contents count their position downward from 0 in a space where y grows upward, so it turns
  // negative. The bar counts the same distance as a positive number: -30 here is 30 there.
  EXPECT_FLOAT_EQ(note.GetContentsWnd()->GetScrollPos().y, -30);
  EXPECT_FLOAT_EQ(bar->GetScrollState().fScrollPos, 30);
  EXPECT_EQ(note.OnMouseWheel(120, CFX_PointF(100, 100)), 1);
  // The first step up went from -30 back to 0. This one finds the contents at the top already, so
  // nothing scrolls and the result is 0.
  EXPECT_EQ(note.OnMouseWheel(120, CFX_PointF(100, 100)), 0);

  // Shorter contents hide the bar again.
  note.SetContents(u"short");
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_FLOAT_EQ(note.GetContentsWnd()->GetWindowRect().right, rcBefore.right);
}

TEST(NotePopup, TypingBelowTheViewScrollsUntilTheCaretTouchesTheBottom) {
  FieldHost host;
  NoteUnderTest t(host);
  CPWL_Note& note = t.note;
  CPWL_Note_Contents* contents = note.GetContentsWnd();
  note.SetNoteFocus(true);
  CPWL_Edit* pEdit = note.GetEdit();
  ASSERT_TRUE(pEdit->IsFocused());
  // Each round types a letter and a carriage return, so the caret ends on an empty last line well
  // below the view.
  for (int i = 0; i < 40; ++i) {
    pEdit->OnChar('a');
    pEdit->OnChar(0x0D);
  }
  EXPECT_TRUE(note.GetContentsBar()->IsVisible());
  // Only a loose bound, since the exact distance depends on the line height of the font. The exact
  // check is the one on the caret's foot.
  EXPECT_LT(contents->GetScrollPos().y, -100);
  CFX_PointF ptHead;
  CFX_PointF ptFoot;
  pEdit->GetCaretInfo(ptHead, ptFoot);
  // The caret's points are in the edit's space. They must pass through the edit's conversion
  // before they can be compared with the client area of the contents.
  const CFX_PointF foot = pEdit->ChildToParentPoint(ptFoot);
  // The view scrolls just far enough: the caret's foot lies on the bottom edge, neither hidden
  // below it nor higher up than needed.
  EXPECT_NEAR(foot.y, contents->GetClientRect().bottom, 0.01);
  // The focused item is the note; its contents hit as the note.
  EXPECT_EQ(note.GetFocusedNoteItem(), &note);
}

TEST(NotePopup, WithNotificationOffOnlyTheModifyQuestionIsAsked) {
  FieldHost host;
  NoteUnderTest t(host);
  t.note.EnableNotify(false);
  t.note.SetBkColor(PWL_Color(COLORTYPE_RGB, 0.1f, 0.1f, 0.3f));
  t.note.SetContents(u"quiet");
  IPWL_NoteItem* pReply = t.note.CreateSubItem();
  pReply->SetAuthorName(u"Bo");
  EXPECT_TRUE(t.notify.calls.empty());
  t.note.RefreshModifyState();
  // The list was empty just before, so both questions come from this one refresh. The note holds
  // two items at this point, itself and the reply.
  EXPECT_EQ(t.notify.calls, (std::vector<std::string>{"canmodify", "canmodify"}));
  // A dark background turns the caption parts white.
  EXPECT_FLOAT_EQ(t.note.GetCloseBox()->GetTextColor().fColor1, 1);
  EXPECT_FLOAT_EQ(t.note.GetAuthorLabel()->GetTextColor().fColor1, 1);
  t.note.EnableNotify(true);
  t.note.SetBkColor(PWL_Color(COLORTYPE_RGB, 1, 1, 0.6f));
  // Only the last entry is compared, because the two questions from before are still in the list.
  EXPECT_EQ(t.notify.calls.back(), "color");
  EXPECT_FLOAT_EQ(t.note.GetOptions()->GetTextColor().fColor1, 0);
}

TEST(NotePopup, TheContentChangeProtocolStopsAtLevelThree) {
  FieldHost host;
  NoteUnderTest t(host);
  CPWL_Note& note = t.note;
  // The edit grows without telling anyone; the contents are measured again.
  note.GetEdit()->SetText(LongText(300));
  note.GetContentsWnd()->OnNotify(&note, PWL_NOTIFY_REMEASURE);
  // Measuring again updates the overflow but leaves the bar alone. This state, too tall and still
  // without a bar, is what the two notifications below start from, so the test stops if it is not
  // reached.
  ASSERT_TRUE(note.IsContentsOverflow());
  ASSERT_FALSE(note.GetContentsBar()->IsVisible());
  // The last argument is the level of the change. Level 3 has to be sent first: once level 2 has
  // shown the bar, a level 3 that was ignored would look the same as one that was handled.
  note.OnNotify(&note, PWL_NOTIFY_CONTENTSCHANGED, 0, 3);
  EXPECT_FALSE(note.GetContentsBar()->IsVisible());
  note.OnNotify(&note, PWL_NOTIFY_CONTENTSCHANGED, 0, 2);
  EXPECT_TRUE(note.GetContentsBar()->IsVisible());
}

TEST(NotePopup, MenusAndTheCloseBox) {
  FieldHost host;
  NoteUnderTest t(host);
  CPWL_Note& note = t.note;
  const CFX_PointF ptOptions = note.GetOptions()->GetWindowRect().Center();
  EXPECT_EQ(note.OnLButtonDown(ptOptions), 1);
  EXPECT_EQ(t.notify.calls, (std::vector<std::string>{"context"}));
  // Adding 0.5 and cutting off the fraction rounds a positive coordinate to the nearest whole
  // number: 210.6 becomes 211.1 and then 211.
  EXPECT_EQ(t.notify.menuX, static_cast<int32_t>(ptOptions.x + 0.5f));

  // A right click on a reply's caption asks for the reply's menu.
  auto* pReply = dynamic_cast<CPWL_NoteItem*>(note.CreateSubItem());
  ASSERT_NE(pReply, nullptr);
  // Drops the options menu's call and whatever creating the reply reported, so that the list
  // compared below holds the right click alone.
  t.notify.Clear();
  const CFX_FloatRect rcReply = pReply->GetWindowRect();
  // The event goes straight to the reply, so the point is in the reply's own space, 1 in from its
  // top right corner.
  EXPECT_EQ(pReply->OnRButtonUp(CFX_PointF(rcReply.right - 1, rcReply.top - 1)), 1);
  EXPECT_EQ(t.notify.calls, (std::vector<std::string>{"popup"}));
  EXPECT_EQ(t.notify.items.back(), pReply);
  EXPECT_TRUE(pReply->GetEdit()->IsFocused());
  EXPECT_EQ(note.GetFocusedNoteItem(), pReply);
  // The reply is found under a point of the note.
  const CFX_PointF ptInNote =
      note.GetContentsWnd()->ChildToParentPoint(pReply->ChildToParentPoint(rcReply.Center()));
  // The point was converted twice, from the reply to the contents and from the contents to the
  // note, because the hit test expects the note's space.
  EXPECT_EQ(note.GetHitNoteItem(ptInNote), pReply);
  EXPECT_TRUE(note.ContainsItem(pReply));

  // The note's own caption has no menu.
  t.notify.Clear();
  note.OnRButtonUp(CFX_PointF(100, 199.5f));
  EXPECT_TRUE(t.notify.calls.empty());

  CPWL_Note_CloseBox* close = note.GetCloseBox();
  const CFX_PointF ptClose = close->GetWindowRect().Center();
  // The press and the release go to the box directly. This covers its own pressed state and
  // border, not the way a click reaches it through the note.
  close->OnLButtonDown(ptClose);
  EXPECT_EQ(close->GetBorderStyle(), PBS_INSET);
  EXPECT_TRUE(close->IsPressed());
  close->OnLButtonUp(ptClose);
  EXPECT_EQ(close->GetBorderStyle(), PBS_BEVELED);
  EXPECT_FALSE(close->IsPressed());
}

// A note with two replies and an icon list side by side, each in a widget
// of its own, driven by Qt events.
TEST(NotePopup, HostedNoteAndIconListTakeRealEvents) {
  // Locals are destroyed in reverse order, so this host, declared first, outlives the font map,
  // the widgets and the controls below.
  fvtest::TextTestHost app;
  std::unique_ptr<CPWL_FontMap> map = app.MakeFontMap();
  ASSERT_EQ(map->AddFontByFXFont(fvtest::LiberationSans(), "Liberation Sans", 0, 0), 0);
  IPDE_PlatformHandler* handler = GetPlatformHandler(&app.app());
  ASSERT_NE(handler, nullptr);

  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* noteHost = new fvtest::PWLTestHost(handler, CFX_FloatRect(0, 0, 240, 260), 1.5f);
  auto* listHost = new fvtest::PWLTestHost(handler, CFX_FloatRect(0, 0, 140, 260), 1.5f);
  // The page area and scale were given when the widget was made. A fixed size keeps the layout
  // from stretching the widget away from them. The layout hands both widgets to the window, which
  // deletes them.
  noteHost->setFixedSize(noteHost->size());
  listHost->setFixedSize(listHost->size());
  layout->addWidget(noteHost);
  layout->addWidget(listHost);

  // The note gets plain pointers to these two, so they are declared before it and outlive it.
  fvtest::RecordingNoteNotify notify;
  fvtest::RecordingNoteHandler noteHandler;
  CPWL_Note note(nullptr, &notify, &noteHandler);
  CPWL_CreateParam cp = noteHost->MakeCreateParam(CFX_FloatRect(5, 5, 235, 255),
                                                  PWL_STYLE_VISIBLE | PWL_STYLE_BACKGROUND);
  cp.fontMap = map.get();
  cp.fontSize = 9;
  cp.backgroundColor = PWL_Color(COLORTYPE_RGB, 1, 0.95f, 0.55f);
  note.Create(cp);
  note.RePosChildWnd();
  noteHost->SetRoot(&note);
  fvtest::SetHostTexts(note);
  note.SetIconType(PWL_ICONTYPE_COMMENT);
  note.SetSubjectName(u"Sticky Note");
  note.SetAuthorName(u"Ann");
  PDE_DateTime time;
  time.wYear = 2026;
  time.wMonth = 12;
  time.wDay = 18;
  time.wHour = 9;
  time.wMinute = 30;
  note.SetDateTime(time, CFX_WideString());
  note.SetReviewState(1);
  note.SetContents(u"Please check the figures on this page.");
  IPWL_NoteItem* pFirst = note.CreateSubItem();
  pFirst->SetAuthorName(u"Bo");
  pFirst->SetDateTime(time, CFX_WideString());
  pFirst->SetContents(u"Done, the totals were off by one.");
  // Created on the first reply and not on the note, so the reply it answers is Bo's.
  IPWL_NoteItem* pSecond = pFirst->CreateSubItem();
  pSecond->SetAuthorName(u"Cy");
  pSecond->SetDateTime(time, CFX_WideString());
  pSecond->SetReviewState(3);
  pSecond->SetContents(u"Thanks.");
  // No subject was set on this reply. It is put together from its own author and the author of the
  // item it answers.
  EXPECT_EQ(U8(pSecond->GetSubjectName()), "Cy to Bo");

  CPWL_IconList list(15);
  CPWL_CreateParam lcp = listHost->MakeCreateParam(
      CFX_FloatRect(5, 5, 135, 255), PWL_STYLE_VISIBLE | PWL_STYLE_BACKGROUND | PWL_STYLE_VSCROLL);
  lcp.fontMap = map.get();
  lcp.fontSize = 15;
  lcp.backgroundColor = PWL_Color(COLORTYPE_GRAY, 1);
  list.Create(lcp);
  listHost->SetRoot(&list);
  const char16_t* const names[] = {u"Check", u"Circle", u"Comment", u"Cross", u"Help",
                                   u"Insert", u"Key", u"New Paragraph", u"Note", u"Paragraph",
                                   u"Right Arrow", u"Right Pointer", u"Star", u"Up Arrow",
                                   u"Up-left Arrow"};
  // The bound must match both the count given to the list and the number of names, as a larger one
  // would read past the array. The index also picks the icon, so the names have to stay in the
  // order of the icons.
  for (int32_t i = 0; i < 15; ++i) {
    list.SetListItemIcon(i, i);
    list.SetListItemText(i, names[i]);
  }
  list.SetIconFillColor(PWL_Color(COLORTYPE_RGB, 1, 0.85f, 0.2f));

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // A click on the second row of the list picks it.
  CPWL_IconList_Item* row = list.GetContent()->GetListItem(2);
  const CFX_PointF rowCenter = list.GetContent()->ChildToParentPoint(
      row->ChildToParentPoint(row->GetWindowRect().Center()));
  // The row's centre was taken through the row and the content window into the space of the list,
  // which is the root here. PageToWidget then turns it into pixels for Qt.
  QTest::mouseClick(listHost, Qt::LeftButton, Qt::NoModifier, listHost->PageToWidget(rowCenter));
  EXPECT_EQ(list.GetSelect(), 2);
  QTest::keyClick(listHost, Qt::Key_Down);
  EXPECT_EQ(list.GetSelect(), 3);

  // Typing into the note's text through the widget.
  note.SetNoteFocus(true);
  // The keys go to the widget, which passes them to the root. The new text lands after the old
  // one, so taking the focus must have left the caret at the end.
  QTest::keyClicks(noteHost, " OK");
  EXPECT_EQ(U8(note.GetContents()), "Please check the figures on this page. OK");
  // The options button takes the focus, so the host first learns the typed
  // text, then is asked for its menu.
  notify.Clear();
  QTest::mouseClick(noteHost, Qt::LeftButton, Qt::NoModifier,
                    noteHost->PageToWidget(note.GetOptions()->GetWindowRect().Center()));
  EXPECT_EQ(notify.calls, (std::vector<std::string>{"contents", "context"}));
  // A click on the second reply's text puts the caret there.
  CPWL_Edit* pSecondEdit = pSecond->GetEdit();
  // The loop starts with the edit's own conversion and climbs one parent at a time, so it works at
  // any depth of replies. It stops at the note, whose space the widget expects. The note has to be
  // an ancestor of the edit, or the climb would run off the top.
  CFX_PointF ptText = pSecondEdit->GetWindowRect().Center();
  for (CPWL_Wnd* pWnd = pSecondEdit; pWnd != &note; pWnd = pWnd->GetParent())
    ptText = pWnd->ChildToParentPoint(ptText);
  QTest::mouseClick(noteHost, Qt::LeftButton, Qt::NoModifier, noteHost->PageToWidget(ptText));
  EXPECT_TRUE(pSecondEdit->IsFocused());
  EXPECT_EQ(note.GetFocusedNoteItem(), pSecond);
  note.SetNoteFocus(true);

  // A picture is saved only when the variable is set. The directory must already exist, because
  // saving does not create it and a failed save fails the test.
  if (const char* dir = std::getenv("FOLIVANE_SCREENSHOT_DIR")) {
    const std::string path = std::string(dir) + "/note_popup.png";
    EXPECT_TRUE(window.grab().save(QString::fromStdString(path)));
  }
  // The hosts do not own their roots and live longer than the note and the list. Taking the roots
  // away first keeps a late paint or event from reaching a destroyed control.
  noteHost->SetRoot(nullptr);
  listHost->SetRoot(nullptr);
  list.Destroy();
  note.Destroy();
}

}  // namespace
