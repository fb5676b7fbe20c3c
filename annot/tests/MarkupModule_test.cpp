// The module "MarkupAnnot" in a running editor with test comment handlers
// derived from the comment handler base: its services and commands, the
// hover hint, popup notes by double click, group deletion and its undo,
// moves within and across pages (a turned page turns the comment), copy and
// paste of a reply tree, the comments service's operations and listeners,
// and the note edits that become undo steps.

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotEventHandlerMgr.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/CPDE_MarkupAnnotMarkupHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPPOEventHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPreferHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/tests/MarkupModuleFixture.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_MarkupAnnotHandler.h"
#include "api/IPopup_Hint.h"
#include "api/IPopup_Note.h"
#include "api/IPropertyBox.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPDE_GroupUndoItem.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Array.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "platform/ui/window_handles.h"
#include "text/appearance/PWL_Color.h"
#include "text/controls/IPWL_NoteItem.h"

namespace {

using annottest::MarkupModuleFixture;

std::string S(const CFX_ByteString& s) { return std::string(s.AsStringView()); }

class MarkupModuleTest : public MarkupModuleFixture {
 protected:
  static PDE_Point Pt(int x, int y) {
    PDE_Point p;
    p.x = x;
    p.y = y;
    return p;
  }
  // The device box of a comment in the first page view.
  FX_RECT Box(CReader_Annot* p) {
    const CFX_FloatRect r = p->GetPDFAnnot()->GetRect();
    FX_RECT rect;
    View()->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
    return rect;
  }
};

TEST_F(MarkupModuleTest, StartsWithItsServicesCommandsAndPages) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnotModule* pModule = Module();
  ASSERT_NE(pModule, nullptr);
  // The host's comments service, the framework's markup handler.
  EXPECT_EQ(Host()->GetCommentsAnnot(), static_cast<IPDE_CommentsAnnot*>(pModule));
  EXPECT_EQ(GetBaseAnnot(Host())->GetMarkupHandler(), pModule->GetMarkupHandler());
  EXPECT_EQ(GetMarkupAnnotModuleIface(Host()), dynamic_cast<IPDE_MarkupAnnotHandler*>(pModule->GetCommentHandler()));
  EXPECT_NE(pModule->GetPopupMgr(), nullptr);
  // Export and import on the Comment menu, after "Select Annotation".
  CReader_MenuItem* pComment = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Comment", 0);
  ASSERT_NE(pComment, nullptr);
  CReader_Menu* pMenu = pComment->GetSubMenu();
  EXPECT_EQ(pMenu->GetItemIndexByName("Select Annotation"), 0);
  EXPECT_GT(pMenu->GetItemIndexByName("ExportComments"), 0);
  EXPECT_GT(pMenu->GetItemIndexByName("ImportComments"), pMenu->GetItemIndexByName("ExportComments"));
  // The three pages of the Properties box, in their order.
  IPropertyBox* pBox = GetPropertyBox(Host());
  ASSERT_NE(pBox, nullptr);
  for (const char16_t* name : {u"Appearance", u"General", u"History"})
    EXPECT_NE(pBox->FindPage(name), nullptr) << CFX_WideString(name).UTF8Encode().c_str();
  // The Comments preference handler follows the base module's.
  ASSERT_GE(Host()->CountPreferenceHandlers(), 2);
  EXPECT_EQ(Host()->GetPreferenceHandler(1), static_cast<IReader_PreferenceHandler*>(pModule->GetPreferHandler()));
}

TEST_F(MarkupModuleTest, HoverHintWaitsForTheMouseToRest) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnot* c2 = ByName(Page(), "c2");
  ASSERT_NE(c2, nullptr);
  annottest::TestCommentHandler* pHandler = Handler("Circle");
  const FX_RECT box = Box(c2);
  pHandler->OnMouseEnter(View(), c2);
  EXPECT_EQ(Module()->GetHintTarget(), c2);
  pHandler->OnMouseMove(View(), c2, 0, Pt(box.left + 5, box.top + 5));
  EXPECT_NE(pHandler->GetTimerID(), 0u);
  // The timer's procedure, as at 800 ms; the cursor rests on the circle.
  // Its note shows: no hint until the note is closed.
  QCursor::setPos(platform::GetHandleWidget(View()->GetWindowHandle())->mapToGlobal(QPoint(box.left + 5, box.top + 5)));
  c2->GetPopup(false)->ShowNote(1, nullptr);
  ASSERT_NE(c2->GetPopup(false)->GetActiveNote(), nullptr);
  pHandler->TimerProc();
  EXPECT_EQ(c2->GetHint(), nullptr);
  c2->GetPopup(false)->ShowNote(0, nullptr);
  pHandler->TimerProc();
  ASSERT_NE(c2->GetHint(), nullptr);
  // A move by one pixel closes it and starts the wait again.
  pHandler->OnMouseMove(View(), c2, 0, Pt(box.left + 6, box.top + 5));
  EXPECT_EQ(c2->GetHint(), nullptr);
  EXPECT_NE(pHandler->GetTimerID(), 0u);
  // With a button held there is no wait.
  pHandler->OnMouseMove(View(), c2, MK_LBUTTON, Pt(box.left + 7, box.top + 5));
  EXPECT_EQ(pHandler->GetTimerID(), 0u);
  pHandler->OnMouseExit(View(), c2);
  EXPECT_EQ(Module()->GetHintTarget(), nullptr);
}

TEST_F(MarkupModuleTest, DoubleClickOnAGroupMemberOpensTheHeadsNote) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnot* g0 = ByName(Page(), "g0");
  CPDE_MarkupAnnot* g1 = ByName(Page(), "g1");
  ASSERT_TRUE(g0 && g1);
  EXPECT_EQ(g0->GetPopup(false), nullptr);
  annottest::TestCommentHandler* pHandler = Handler("Square");
  // A press on a member gives the head the focus.
  EXPECT_EQ(pHandler->OnLButtonDown(View(), g1, 0, Pt(380, 470)), 1);
  EXPECT_EQ(Doc()->GetFocusAnnot(), g0);
  // The double click opens the head's note (which then takes the focus).
  EXPECT_EQ(pHandler->OnLButtonDblClk(View(), g1, 0, Pt(380, 470)), 1);
  CPDE_MarkupAnnotPopup* pPopup = g0->GetPopup(false);
  ASSERT_NE(pPopup, nullptr);  // made for the head
  EXPECT_EQ(g1->GetPopup(false), nullptr);
  EXPECT_EQ(pPopup->GetOpen(), 1);
  EXPECT_EQ(pPopup->IsOpen(View()), 1);
  // Again: closed.
  pHandler->OnLButtonDblClk(View(), g1, 0, Pt(380, 470));
  EXPECT_EQ(pPopup->GetOpen(), 0);
  EXPECT_EQ(pPopup->IsOpen(View()), 0);
}

TEST_F(MarkupModuleTest, DeletingAGroupHeadIsUndoneCommentsFirstThenTheGroup) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* g0 = ByName(pPage, "g0");
  ASSERT_NE(g0, nullptr);
  ASSERT_EQ(g0->CountGroupMembers(), 2);
  CPDE_GroupUndoItem* pGroup = Undo()->BeginGroup(Doc(), u"Delete", 1);
  ASSERT_NE(pGroup, nullptr);
  EXPECT_EQ(Handler("Square")->DeleteAnnot(g0), 1);
  // One group item, one delete item per member and one for the head.
  EXPECT_EQ(pGroup->CountChildren(), 4);
  Undo()->EndGroup(Doc(), 0);
  for (const char* name : {"g0", "g1", "g2"})
    EXPECT_EQ(ByName(pPage, name), nullptr) << name;

  Undo()->Undo(Doc());
  for (const char* name : {"g0", "g1", "g2"})
    ASSERT_NE(ByName(pPage, name), nullptr) << name;
  g0 = ByName(pPage, "g0");
  EXPECT_EQ(g0->CountGroupMembers(), 2);
  EXPECT_EQ(S(ByName(pPage, "g1")->GetAnnotDict()->GetString("RT")), "Group");
  EXPECT_EQ(ByName(pPage, "g2")->GetAnnotDict()->GetDict("IRT"), g0->GetAnnotDict());

  Undo()->Redo(Doc());
  for (const char* name : {"g0", "g1", "g2"})
    EXPECT_EQ(ByName(pPage, name), nullptr) << name;
}

TEST(MarkupPageMatrix, TurnsTheRectangleOntoTheTargetRectangle) {
  // R = [10 20 50 40] (40 x 20) onto N at (100, 200) on pages whose
  // rotations differ by d: the corners of R land on the corners of N.
  CPDF_Dictionary source;
  CPDF_Dictionary target;
  const CFX_FloatRect R(10, 20, 50, 40);
  struct Case {
    int sourceRotate;
    int targetRotate;
    CFX_FloatRect N;
    float x;  // where R's bottom-left corner goes
    float y;
  } cases[] = {
      {0, 0, {100, 200, 140, 220}, 100, 200},
      {0, 90, {100, 200, 120, 240}, 120, 200},
      {90, 180, {100, 200, 120, 240}, 120, 200},
      {0, 180, {100, 200, 140, 220}, 140, 220},
      {0, 270, {100, 200, 120, 240}, 100, 240},
      {270, 0, {100, 200, 120, 240}, 120, 200},
  };
  for (const Case& c : cases) {
    source.SetAtInteger("Rotate", c.sourceRotate);
    target.SetAtInteger("Rotate", c.targetRotate);
    const CFX_Matrix m = MKA_GetPageToPageMatrix(&source, &target, R, c.N);
    float x = R.left;
    float y = R.bottom;
    m.TransformPoint(x, y);
    EXPECT_NEAR(x, c.x, 1e-4) << c.sourceRotate << " " << c.targetRotate;
    EXPECT_NEAR(y, c.y, 1e-4) << c.sourceRotate << " " << c.targetRotate;
    // The whole rectangle lands on N.
    CFX_FloatRect moved = R;
    m.TransformRect(moved);
    EXPECT_NEAR(moved.left, c.N.left, 1e-4);
    EXPECT_NEAR(moved.right, c.N.right, 1e-4);
    EXPECT_NEAR(moved.bottom, c.N.bottom, 1e-4);
    EXPECT_NEAR(moved.top, c.N.top, 1e-4);
  }
}

TEST_F(MarkupModuleTest, MovesWithinAndAcrossPagesAreUndoable) {
  CPE_Preview* p = OpenDocument();
  ASSERT_NE(p, nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  ASSERT_NE(sq, nullptr);
  annottest::TestCommentHandler* pHandler = Handler("Square");

  // Within the page: 30 right, 20 down.
  const FX_RECT box = Box(sq);
  const FX_RECT moved(box.left + 30, box.top + 20, box.right + 30, box.bottom + 20);
  CFX_FloatRect expected;
  View()->DeviceRectToPage(moved.left, moved.top, moved.right, moved.bottom, expected);
  expected.Normalize();
  pHandler->OnEndMove(View(), sq, box, moved);
  EXPECT_FLOAT_EQ(sq->GetAnnotRect().left, expected.left);
  EXPECT_FLOAT_EQ(sq->GetAnnotRect().top, expected.top);
  EXPECT_GT(expected.left, 110);  // 30 pixels to the right
  Undo()->Undo(Doc());
  EXPECT_FLOAT_EQ(sq->GetAnnotRect().left, 100);
  EXPECT_FLOAT_EQ(sq->GetAnnotRect().top, 700);
  CPDE_DateTime date;
  sq->GetModDate(date);
  EXPECT_EQ(S(date.ToPDFDateString()).substr(0, 16), "D:20260102120000");
  Undo()->Redo(Doc());
  EXPECT_FLOAT_EQ(sq->GetAnnotRect().left, expected.left);

  // Onto the turned second page: the 100 x 100 square goes to a 100 x 100
  // place there, its "Rotate" grows by 90, its replies go with it.
  p->ChangeLayoutMode(0);
  p->GoToPage(1, 1);
  p->FinishRendering();
  IPDE_PageView* pTarget = View(1);
  ASSERT_NE(pTarget, nullptr);
  IPDE_PEPage* pSecond = Page(1);
  FX_RECT onSecond;
  pTarget->PageRectToDevice(200, 300, 300, 400, onSecond);
  pHandler->MoveToPage(View(0), pTarget, sq, Box(sq), onSecond);
  EXPECT_EQ(sq->GetPage(), pSecond);
  EXPECT_EQ(ByName(pPage, "sq1"), nullptr);
  for (const char* name : {"r1", "r1a", "r2", "r3"})
    EXPECT_NE(ByName(pSecond, name), nullptr) << name;
  int rotate = -1;
  ASSERT_TRUE(sq->GetRotate(rotate));
  EXPECT_EQ(rotate, 90);
  EXPECT_NEAR(sq->GetAnnotRect().left, 200, 1);
  EXPECT_NEAR(sq->GetAnnotRect().bottom, 300, 1);
  ASSERT_NE(sq->GetPopup(false), nullptr);  // the popup came along
  EXPECT_NE(pSecond->GetAnnotByDict(sq->GetPopupAnnotDict()), nullptr);

  // One undo step brings it back.
  Undo()->Undo(Doc());
  sq = ByName(pPage, "sq1");
  ASSERT_NE(sq, nullptr);
  EXPECT_EQ(ByName(pSecond, "sq1"), nullptr);
  EXPECT_FLOAT_EQ(sq->GetAnnotRect().left, expected.left);
  sq->GetRotate(rotate);
  EXPECT_EQ(rotate, 0);
  EXPECT_NE(ByName(pPage, "r1a"), nullptr);
}

TEST_F(MarkupModuleTest, CopyAndPasteKeepTheReplyTree) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  ASSERT_NE(sq, nullptr);
  ASSERT_EQ(sq->CountReplies(), 3);
  annottest::TestCommentHandler* pHandler = Handler("Square");
  std::unique_ptr<CXML_Element> pRecord(pHandler->CopyAnnot(sq));
  ASSERT_NE(pRecord, nullptr);
  ASSERT_NE(pRecord->GetElement("", "Popup"), nullptr);
  CXML_Element* pReplies = pRecord->GetElement("", "Reply");
  ASSERT_NE(pReplies, nullptr);
  ASSERT_EQ(pReplies->CountElements("", "Reply"), 3u);
  EXPECT_EQ(pReplies->GetElement("", "Reply", 0)->CountElements("", "Reply"), 1u);  // r1 holds r1a
  // No record carries the links to the page or to the parent.
  std::function<void(CXML_Element*)> noLinks = [&](CXML_Element* e) {
    for (DWORD i = 0; i < e->CountChildren(); ++i) {
      CXML_Element* pChild = e->GetElement(i);
      if (!pChild)
        continue;
      EXPECT_NE(S(pChild->GetTagName()), "IRT");
      EXPECT_NE(S(pChild->GetTagName()), "P");
      if (pChild->GetTagName() == "Reply" || pChild->GetTagName() == "Popup")
        noLinks(pChild);
    }
  };
  noLinks(pRecord.get());

  CReader_Annot* pPasted = pHandler->PasteAnnot(pRecord.get(), pPage, CFX_FloatRect(300, 500, 400, 600));
  auto* pCopy = dynamic_cast<CPDE_MarkupAnnot*>(pPasted);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy->GetAnnotName(), sq->GetAnnotName());
  EXPECT_FALSE(pCopy->GetAnnotName().IsEmpty());
  EXPECT_FLOAT_EQ(pCopy->GetAnnotRect().left, 300);
  ASSERT_EQ(pCopy->CountReplies(), 3);
  auto* pFirst = dynamic_cast<CPDE_MarkupAnnot*>(pCopy->GetReply(1));
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetContents(), CFX_WideString(u"First"));
  ASSERT_EQ(pFirst->CountReplies(), 1);
  EXPECT_EQ(dynamic_cast<CPDE_MarkupAnnot*>(pFirst->GetReply(1))->GetContents(), CFX_WideString(u"Nested"));
  EXPECT_NE(pFirst->GetAnnotName(), ByName(pPage, "r1")->GetAnnotName());
  ASSERT_NE(pCopy->GetPopup(false), nullptr);
  EXPECT_EQ(pCopy->GetPopupAnnotDict()->GetDict("Parent"), pCopy->GetAnnotDict());

  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(fvtest::QpdfCheck(path_).status, 0);

  // Undo takes the paste away with its replies.
  const int before = pPage->CountAnnots();
  CPDF_Dictionary* pCopyDict = pCopy->GetAnnotDict();
  Undo()->Undo(Doc());
  EXPECT_EQ(pPage->GetAnnotByDict(pCopyDict), nullptr);
  EXPECT_EQ(pPage->CountAnnots(), before - 6);  // the square, its popup and four replies
}

TEST_F(MarkupModuleTest, CommentsServiceOperations) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnotModule* pModule = Module();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* r1 = ByName(pPage, "r1");
  CPDE_MarkupAnnot* r1a = ByName(pPage, "r1a");
  ASSERT_TRUE(sq && r1 && r1a);

  // A top comment is no reply to delete.
  EXPECT_EQ(pModule->DeleteComment(sq), 0);
  // The author of a reply and everything below it, with the subject; the
  // top comment keeps its subject.
  EXPECT_EQ(pModule->SetCommentAuthor(r1, CFX_WideString(u"Zed")), 1);
  CFX_WideString text;
  r1->GetTitle(text);
  EXPECT_EQ(text, CFX_WideString(u"Zed"));
  r1a->GetSubject(text);
  EXPECT_EQ(text, CFX_WideString(u"Zed"));
  pModule->SetCommentAuthor(sq, CFX_WideString(u"Top"));
  sq->GetSubject(text);
  EXPECT_EQ(text, CFX_WideString(u"Rectangle"));

  // A mark already set makes no state note and no undo step.
  EXPECT_EQ(pModule->SetMarked(sq, 1), 1);
  EXPECT_EQ(S(sq->GetCurrentState("Marked")), "Marked");
  const int annots = pPage->CountAnnots();
  pModule->SetMarked(sq, 1);
  EXPECT_EQ(pPage->CountAnnots(), annots);
  Undo()->Undo(Doc());
  EXPECT_EQ(S(sq->GetCurrentState("Marked")), "Unmarked");

  // Deleting the reply r1 takes r1a too.
  EXPECT_EQ(pModule->DeleteComment(r1), 1);
  EXPECT_EQ(ByName(pPage, "r1"), nullptr);
  EXPECT_EQ(ByName(pPage, "r1a"), nullptr);
  EXPECT_EQ(sq->CountReplies(), 2);

  // By name: unknown names find nothing and leave notifications on.
  EXPECT_EQ(pModule->DeleteCommentByName(Doc(), 0, u"none", 0), 0);
  EXPECT_EQ(pModule->GetNotificationsFlag(), 1);
  EXPECT_EQ(pModule->DeleteCommentByName(Doc(), 0, u"c2", 0), 1);
  EXPECT_EQ(ByName(pPage, "c2"), nullptr);
  EXPECT_EQ(pModule->GetNotificationsFlag(), 1);
}

// Remembers what the service tells it.
class RecordingListener : public IPDE_CommentsListener {
 public:
  explicit RecordingListener(std::vector<std::string>* pLog) : m_pLog(pLog) {}
  void OnCommentsChanged(IPDE_PEDocument*, CReader_Annot*) override { m_pLog->push_back("changed"); }
  void OnCommentChanging(IPDE_PEDocument*, CReader_Annot*) override { m_pLog->push_back("changing"); }
  std::vector<std::string>* m_pLog;
};

TEST_F(MarkupModuleTest, ListenersHearChangesOfSharedReviewsOnly) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnotModule* pModule = Module();
  std::vector<std::string> log;
  auto* pListener = new RecordingListener(&log);
  EXPECT_EQ(pModule->AddListener(pListener), 1);
  EXPECT_EQ(pModule->AddListener(pListener), 0);  // one entry
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq1");
  // An ordinary document (state value 0) tells nobody.
  pModule->NotifyCommentsChanged(sq);
  EXPECT_EQ(pModule->NotifyCommentChanging(sq), 0);
  EXPECT_TRUE(log.empty());
  // A shared review (1): a comment of somebody else is not changing.
  Doc()->SetStateValue(1);
  pModule->NotifyCommentsChanged(sq);
  EXPECT_EQ(pModule->NotifyCommentChanging(sq), 0);  // author "Ann"
  CFX_WideString me;
  pModule->GetDefaultAuthor(me);
  sq->SetTitle(me);
  EXPECT_EQ(pModule->NotifyCommentChanging(sq), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"changed", "changing"}));
  Doc()->SetStateValue(0);
  // The module deletes the listeners it still holds.
}

TEST_F(MarkupModuleTest, NoteEditsAreUndoSteps) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  ASSERT_NE(sq, nullptr);
  CPDE_MarkupAnnotPopup* pPopup = sq->GetPopup(false);
  ASSERT_NE(pPopup, nullptr);
  pPopup->ShowNote(1, View());
  IPopup_Note* pNote = pPopup->FindNote(View());
  ASSERT_NE(pNote, nullptr);
  IPWL_NoteItem* pTop = pNote->GetContentsItem();
  ASSERT_EQ(pTop->CountSubItems(), 3);

  // Deleting the second reply's item deletes it; undo puts it back between
  // the first and the third.
  pTop->DeleteSubItem(pTop->GetSubItem(1));
  EXPECT_EQ(ByName(pPage, "r2"), nullptr);
  EXPECT_EQ(sq->CountReplies(), 2);
  Undo()->Undo(Doc());
  ASSERT_NE(ByName(pPage, "r2"), nullptr);
  ASSERT_EQ(sq->CountReplies(), 3);
  EXPECT_EQ(sq->GetReply(2), ByName(pPage, "r2"));
  EXPECT_EQ(pNote->GetContentsItem()->CountSubItems(), 3);
  Undo()->Redo(Doc());
  EXPECT_EQ(ByName(pPage, "r2"), nullptr);

  // A colour set in the note: undo gives the old "C" back.
  IPWL_NoteItem* pFirst = pNote->GetContentsItem()->GetSubItem(0);
  CPDE_MarkupAnnot* r1 = ByName(pPage, "r1");
  pFirst->SetBkColor(PWL_Color(COLORTYPE_RGB, 0, 0, 1));
  COLORREF color = 0;
  ASSERT_TRUE(r1->GetColor(color));
  EXPECT_EQ(color, 0xFF0000u);
  Undo()->Undo(Doc());
  EXPECT_FALSE(r1->GetAnnotDict()->KeyExist("C") && r1->GetColor(color) && color == 0xFF0000u);
}

// A reply shown in an open note goes through its item: the note's notify
// deletes the reply with its thread, and the item leaves the note.
TEST_F(MarkupModuleTest, DeletingAReplyOfAnOpenNoteRemovesItsItemAndThread) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* r1 = ByName(pPage, "r1");
  ASSERT_TRUE(sq && r1 && ByName(pPage, "r1a"));
  CPDE_MarkupAnnotPopup* pPopup = sq->GetPopup(false);
  ASSERT_NE(pPopup, nullptr);
  pPopup->ShowNote(1, View());
  IPopup_Note* pNote = pPopup->FindNote(View());
  ASSERT_NE(pNote, nullptr);
  ASSERT_EQ(pNote->GetContentsItem()->CountSubItems(), 3);

  EXPECT_EQ(Module()->DeleteComment(r1), 1);
  EXPECT_EQ(ByName(pPage, "r1"), nullptr);
  EXPECT_EQ(ByName(pPage, "r1a"), nullptr);
  EXPECT_EQ(sq->CountReplies(), 2);
  EXPECT_EQ(pNote->GetContentsItem()->CountSubItems(), 2);
  // The note tells its owner of later edits again.
  IPWL_NoteItem* pTop = pNote->GetContentsItem();
  pTop->DeleteSubItem(pTop->GetSubItem(0));
  EXPECT_EQ(sq->CountReplies(), 1);
}

TEST_F(MarkupModuleTest, NotesHideForTheLoupeAndGoWithTheirPages) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnotPopup* pPopup = sq->GetPopup(false);
  ASSERT_NE(pPopup, nullptr);
  // The page shows: its open note shows with it.
  Handler("Square")->ShowPopup(View(), sq);
  EXPECT_EQ(pPopup->IsOpen(View()), 1);
  CPDE_MarkupAnnotEventHandlerMgr* pEvents = Module()->GetEventHandlerMgr();
  pEvents->OnPageVisible(View());
  pEvents->HideOpenNotes();
  EXPECT_EQ(pPopup->IsOpen(View()), 0);
  EXPECT_EQ(pPopup->GetOpen(), 1);  // "Open" stays
  pEvents->ReshowNotes();
  EXPECT_EQ(pPopup->IsOpen(View()), 1);
  // Pages about to be deleted take their notes first; other pages keep
  // theirs.
  ASSERT_NE(pPopup->FindNote(View()), nullptr);
  CPDE_MarkupAnnotPPOEventHandler handler(Host());
  handler.OnWillDeletePages(Doc(), 1, 1);
  EXPECT_NE(pPopup->FindNote(View()), nullptr);
  handler.OnWillDeletePages(Doc(), 0, 1);
  EXPECT_EQ(pPopup->FindNote(View()), nullptr);
}

TEST_F(MarkupModuleTest, AReleasedPageLetsGoOfTheNoteWindowsNobodySees) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnotPopup* pShown = ByName(Page(), "sq1")->GetPopup(false);
  CPDE_MarkupAnnotPopup* pClosed = ByName(Page(), "c2")->GetPopup(false);
  ASSERT_NE(pShown, nullptr);
  ASSERT_NE(pClosed, nullptr);
  Handler("Square")->ShowPopup(View(), ByName(Page(), "sq1"));
  ASSERT_EQ(pShown->IsOpen(View()), 1);
  pClosed->SetOpen(0);
  ASSERT_NE(pClosed->GetOrCreateNote(View()), nullptr);
  Module()->GetEventHandlerMgr()->OnPageStateWillRelease(Page());
  // The open note stays; the closed one's window goes, and comes back when
  // asked for.
  EXPECT_NE(pShown->FindNote(View()), nullptr);
  EXPECT_EQ(pClosed->FindNote(View()), nullptr);
  EXPECT_NE(pClosed->GetOrCreateNote(View()), nullptr);
}

TEST_F(MarkupModuleTest, PageActionsOfACommentGoToTheActionHandler) {
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] /NM (sq) /F 4 /AA << "
      "/PO << /S /URI /URI (https://example.org/opened) >> /PC << /S /URI /URI (https://example.org/closed) >> >> >>",
  });
  ASSERT_NE(OpenDocument(bytes), nullptr);
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq");
  ASSERT_NE(sq, nullptr);
  // The action handler asks before an address leaves the program; both
  // questions are refused here.
  modal_.QueueMessageBoxAnswer(IDNO);
  modal_.QueueMessageBoxAnswer(IDNO);
  const size_t before = Messages().size();
  Handler("Square")->OnPageOpen(View(), sq);
  ASSERT_EQ(Messages().size(), before + 1);
  EXPECT_NE(Messages().back().find("example.org:443\n/opened"), std::string::npos) << Messages().back();
  Handler("Square")->OnPageClose(View(), sq);
  ASSERT_EQ(Messages().size(), before + 2);
  EXPECT_NE(Messages().back().find("example.org:443\n/closed"), std::string::npos) << Messages().back();
}

}  // namespace
