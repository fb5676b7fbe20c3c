// Comment popups in a running editor: a comment's note opened as a child
// widget of the page view with its replies, placed and clamped on the
// page, drawn at the popup opacity, closed with its close box, typed into
// with undo on the document's edit stack; the rope's geometry; the hover
// hint's texts, size and placement; the manager's lists.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "annot/popups/CPopup_EditUndoItem.h"
#include "annot/popups/CPopup_Hint.h"
#include "annot/popups/CPopup_Hint_Wnd.h"
#include "annot/popups/CPopup_Mgr.h"
#include "annot/popups/CPopup_Note.h"
#include "annot/popups/CPopup_Note_Frame.h"
#include "annot/popups/CPopup_Note_Rope.h"
#include "annot/tests/MarkupTestSupport.h"
#include "api/CReader_Toolbar.h"
#include "api/IPDE_Annot.h"
#include "api/IReader_UIMgr.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_Module.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/doc/CPDF_AnnotList.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/window_handles.h"
#include "testing/pdf_bytes.h"
#include "text/controls/CPWL_Label.h"
#include "text/engine/font_map_factory.h"
#include "text/controls/CPWL_Note.h"

using fvtest::W;

namespace {

using annottest::CommentHandler;

// The markup module's part these tests need: its popup manager.
class TestMarkupModule : public IPDE_Module, public IPDE_Markup {
 public:
  static IPDE_Module* Create(HINSTANCE, IPDE_App* pApp) { return new TestMarkupModule(pApp); }
  explicit TestMarkupModule(IPDE_App* pApp) : m_pMgr(CreatePopupMgr(pApp)) {}
  CFX_ByteString GetName() override { return "MarkupAnnot"; }
  void Release() override {
    m_pMgr->Release();
    delete this;
  }
  IPopup_Mgr* GetPopupMgr() override { return m_pMgr; }
  int IsHintEnabled() override { return 1; }
  void SetHintTarget(CReader_Annot* pAnnot) override { m_pTarget = pAnnot; }
  CReader_Annot* GetHintTarget() override { return m_pTarget; }

 private:
  IPopup_Mgr* m_pMgr;
  CReader_Annot* m_pTarget = nullptr;
};

// A square comment (4) with an open popup (7), a reply (5) with a reply of
// its own (6).
std::string NotePdf() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [80 620 160 700] /NM (sq1) /T (Ann) /Contents (Please check "
      "the figures) /C [1 1 0] /Subj (Rectangle) /M (D:20260102120000Z) /Popup 7 0 R /F 4 >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /RT /R /NM (r1) /T (Bob) /Contents (Done, "
      "see page 2) /M (D:20260103120000Z) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 5 0 R /RT /R /NM (r2) /T (Ann) /Contents (Thanks) "
      "/M (D:20260104120000Z) >>",
      "<< /Type /Annot /Subtype /Popup /Rect [300 500 500 680] /Parent 4 0 R /Open true /F 28 >>",
  });
}

class PopupNotesTest : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open() {
    SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
    SetModuleFactory("MarkupAnnot", &TestMarkupModule::Create);
    SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
    Start();
    if (IPDE_Annot* pBase = GetBaseAnnot(app_->GetHost())) {
      for (IPDE_AnnotHandler* h : std::initializer_list<IPDE_AnnotHandler*>{&square_, &text_, &popup_})
        pBase->RegisterAnnotHandler(h);
    }
    if (!app_->OpenDocumentFile(W(WriteFile("note.pdf", NotePdf()))))
      return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->resize(800, 900);
    p->ChangeLayoutMode(1);
    p->ApplyZoom(1, 1.0);
    p->FinishRendering();
    return p;
  }
  IPDE_PageView* View() { return Frame()->GetActiveView()->GetDocViewImpl()->GetPageView(0); }
  CPDE_MarkupAnnot* Square() {
    IPDE_PEPage* pPage = View()->GetPage();
    for (int i = 0; i < pPage->CountAnnots(); ++i) {
      auto* p = dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnot(i));
      if (p && p->GetAnnotDict()->GetString("NM") == "sq1")
        return p;
    }
    return nullptr;
  }
  // The note of the square, shown in the first page view.
  CPopup_Note_Frame* OpenNote() {
    CPDE_MarkupAnnot* sq = Square();
    CPDE_MarkupAnnotPopup* pPopup = sq ? sq->GetPopup(false) : nullptr;
    if (!pPopup)
      return nullptr;
    pPopup->ShowNote(1, View());
    auto* pNote = static_cast<CPopup_Note*>(pPopup->FindNote(View()));
    return pNote ? pNote->PeekFrame() : nullptr;
  }
  bool IsModifiedDoc() { return app_->GetHost()->GetActiveDocument()->IsModified() != 0; }
  static std::string S(const CFX_ByteString& s) { return std::string(s.AsStringView()); }
  void SetOpacitySetting(int value) {
    app_->GetHost()->GetRegistryManager()->WriteInt(u"Annotation", u"PopupOpacity", value);
  }

  void TearDown() override {
    fvtest::ShellTest::TearDown();
    SetFontMapFactory(nullptr, nullptr);
  }

  CommentHandler square_{"Square"};
  CommentHandler text_{"Text"};
  annottest::RecordingHandler popup_{"Popup"};
};

QPoint Center(const FX_RECT& r) {
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(PopupNotesTest, AnOpenNoteShowsTheCommentAndItsReplies) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  SetOpacitySetting(70);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->isVisible());
  EXPECT_EQ(pFrame->parentWidget(), platform::GetHandleWidget(View()->GetWindowHandle()));
  // Editors in the page reach the view window's input method.
  ASSERT_NE(View()->GetInputMethod(), nullptr);
  EXPECT_EQ(View()->GetInputMethod(), static_cast<void*>(p->GetInputMethod()));
  CPWL_Note* pNote = pFrame->GetNote();
  EXPECT_EQ(pNote->GetAuthorName().UTF8Encode(), "Ann");
  EXPECT_EQ(pNote->GetContents().UTF8Encode(), "Please check the figures");
  ASSERT_EQ(pNote->CountSubItems(), 1);
  IPWL_NoteItem* pReply = pNote->GetSubItem(0);
  EXPECT_EQ(pReply->GetContents().UTF8Encode(), "Done, see page 2");
  ASSERT_EQ(pReply->CountSubItems(), 1);
  EXPECT_EQ(pReply->GetSubItem(0)->GetContents().UTF8Encode(), "Thanks");

  // The popup rectangle (300, 680)-(500, 500) in points at 96 dpi: 267 x 240
  // pixels from the page point's device position.
  int x = 0, y = 0;
  View()->PagePointToDevice(300, 680, x, y);
  const FX_RECT r = pFrame->GetClientWindowRect();
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
  EXPECT_EQ(r.right - r.left, 266);
  EXPECT_EQ(r.bottom - r.top, 240);

  // Inactive at the default opacity (70 % of 255), opaque while active.
  EXPECT_EQ(pFrame->GetNoteAlpha(), 178);
  pFrame->ActivateNote();
  EXPECT_EQ(pFrame->GetNoteAlpha(), 255);
  pFrame->DeactivateNote(true);
  EXPECT_EQ(pFrame->GetNoteAlpha(), 178);

  // The rope from the square to the note, shown on hover.
  pFrame->ShowRope(true);
  ASSERT_NE(pFrame->GetRope(), nullptr);
  EXPECT_TRUE(pFrame->GetRope()->isVisible());
  EXPECT_TRUE(pFrame->GetRope()->HasRope());

  std::unique_ptr<CFX_DIBitmap> bitmap(pFrame->RenderToBitmap());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 266);
  if (const char* shot = std::getenv("FOLIVANE_NOTE_SHOT"))
    p->grab().save(QString::fromUtf8(shot));
}

// A comment drawn at a fixed size keeps its icon at the top-left corner of
// its rectangle whatever the zoom: the rope points at the icon's centre as
// drawn, not at the zoomed centre of the rectangle.
TEST_F(PopupNotesTest, TheRopeOfAFixedSizeCommentPointsAtItsIcon) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  p->ApplyZoom(1, 2.0);
  p->FinishRendering();
  CPDE_MarkupAnnot* sq = Square();
  ASSERT_NE(sq, nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  pFrame->ShowRope(true);
  int zx = 0, zy = 0;
  View()->PagePointToDevice(120, 660, zx, zy);
  const POINT zoomed = pFrame->GetAnchorDevice();
  EXPECT_NEAR(zoomed.x, zx, 1);
  EXPECT_NEAR(zoomed.y, zy, 1);

  sq->GetAnnotDict()->SetAtInteger("F", 4 | 8);  // print, no zoom
  pFrame->ShowRope(true);
  CFX_Matrix device;
  ASSERT_TRUE(View()->GetDisplayMatrix(device));
  float ix = 120, iy = 660;
  CPDF_AnnotList::GetDisplayMatrix(sq->GetAnnotDict(), device).TransformPoint(ix, iy);
  const POINT icon = pFrame->GetAnchorDevice();
  EXPECT_NEAR(icon.x, ix, 1);
  EXPECT_NEAR(icon.y, iy, 1);
  // 40 points from the corner, one pixel each, instead of 40 zoomed points.
  int cx = 0, cy = 0;
  View()->PagePointToDevice(80, 700, cx, cy);
  EXPECT_NEAR(icon.x - cx, 40, 1);
  EXPECT_NEAR(icon.y - cy, 40, 1);
  EXPECT_GT(zoomed.x - icon.x, 50);
}

TEST_F(PopupNotesTest, FullScreenShowsNoNoteButHidesOne) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  CPDE_MarkupAnnotPopup* pPopup = Square()->GetPopup(false);
  app_->GetHost()->RaiseEnterFullScreen();
  pPopup->ShowNote(0, View());
  EXPECT_FALSE(pFrame->isVisible());
  pPopup->ShowNote(1, View());
  EXPECT_FALSE(pFrame->isVisible());
  app_->GetHost()->RaiseExitFullScreen();
  pPopup->ShowNote(1, View());
  EXPECT_TRUE(pFrame->isVisible());
}

// Resetting a note's place moves its window to the page area's right edge,
// level with the comment, and leaves the stored popup rectangle as it was.
TEST_F(PopupNotesTest, ResettingANotesPlaceMovesOnlyItsWindow) {
  ASSERT_NE(Open(), nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  CPDE_MarkupAnnotPopup* pPopup = Square()->GetPopup(false);
  const CFX_FloatRect stored = pPopup->GetRect();
  pPopup->ResetNotePosition(View());
  FX_RECT area;
  View()->GetPageRect(area);
  int x = 0, top = 0;
  View()->PagePointToDevice(80, 700, x, top);
  const FX_RECT r = pFrame->GetClientWindowRect();
  // The note window keeps itself inside the view's window.
  const int viewWidth = platform::GetHandleWidget(View()->GetWindowHandle())->width();
  EXPECT_EQ(r.right, std::min(area.right, viewWidth));
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.bottom - r.top, 160);
  const CFX_FloatRect after = pPopup->GetRect();
  EXPECT_EQ(after.left, stored.left);
  EXPECT_EQ(after.top, stored.top);
  EXPECT_FALSE(IsModifiedDoc());
}

TEST_F(PopupNotesTest, OpacitySettingsAndPlacementTables) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  for (auto [setting, alpha] : std::vector<std::pair<int, int>>{{150, 255}, {-5, 0}, {50, 127}, {70, 178}}) {
    SetOpacitySetting(setting);
    EXPECT_EQ(GetPopupOpacity(app_->GetHost()), alpha) << setting;
  }
  EXPECT_EQ(GetPopupOpacity(nullptr), 178);
  SetOpacitySetting(50);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(pFrame->GetNoteAlpha(), 127);

  FX_RECT page;
  View()->GetPageDeviceRect(page);
  const FX_RECT visible(std::max(page.left, 0), std::max(page.top, 0), std::min(page.right, p->width()),
                        std::min(page.bottom, p->height()));
  struct Case {
    const char* what;
    FX_RECT in;
    FX_RECT out;
  } cases[] = {
      {"inside", FX_RECT(visible.left + 10, visible.top + 10, visible.left + 210, visible.top + 160),
       FX_RECT(visible.left + 10, visible.top + 10, visible.left + 210, visible.top + 160)},
      {"too small", FX_RECT(visible.left + 10, visible.top + 10, visible.left + 50, visible.top + 30),
       FX_RECT(visible.left + 10, visible.top + 10, visible.left + 110, visible.top + 110)},
      {"over the right edge", FX_RECT(visible.right - 50, visible.top + 10, visible.right + 150, visible.top + 160),
       FX_RECT(visible.right - 200, visible.top + 10, visible.right, visible.top + 160)},
      {"above the top", FX_RECT(visible.left + 10, visible.top - 40, visible.left + 210, visible.top + 110),
       FX_RECT(visible.left + 10, visible.top, visible.left + 210, visible.top + 150)},
  };
  for (const Case& c : cases) {
    const FX_RECT r = pFrame->ClampToPage(c.in);
    EXPECT_TRUE(r == c.out) << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(PopupNotesTest, CloseBoxPressAndReleaseAndDragging) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  const QPoint close = Center(pFrame->ControlToWindow(pFrame->GetNote()->GetCloseBox()->GetWindowRect()));
  // Pressed on the close box, released elsewhere: the note stays.
  QTest::mousePress(pFrame, Qt::LeftButton, {}, close);
  EXPECT_EQ(pFrame->GetDragMode(), kDragClose);
  QTest::mouseRelease(pFrame, Qt::LeftButton, {}, QPoint(20, pFrame->height() / 2));
  EXPECT_TRUE(pFrame->isVisible());
  // Pressed and released on it: the note closes and the popup is closed.
  QTest::mousePress(pFrame, Qt::LeftButton, {}, close);
  QTest::mouseRelease(pFrame, Qt::LeftButton, {}, close);
  EXPECT_FALSE(pFrame->isVisible());
  EXPECT_EQ(Square()->GetPopup(false)->GetOpen(), 0);
  EXPECT_FALSE(Square()->GetPopup(false)->GetPopupDict()->GetBoolean("Open"));

  // Dragging the caption moves the note and stores its new rectangle.
  Square()->GetPopup(false)->ShowNote(1, View());
  ASSERT_TRUE(pFrame->isVisible());
  const FX_RECT before = pFrame->GetClientWindowRect();
  const QPoint caption(40, 4);
  // Pressed and released without moving: it stays where it was.
  QTest::mousePress(pFrame, Qt::LeftButton, {}, caption);
  QTest::mouseRelease(pFrame, Qt::LeftButton, {}, caption);
  EXPECT_TRUE(pFrame->GetClientWindowRect() == before);
  ASSERT_EQ(pFrame->GetNote()->NoteHitTest(CFX_PointF(40, static_cast<float>(pFrame->height() - 4))), kDragMove);
  QTest::mousePress(pFrame, Qt::LeftButton, {}, caption);
  QTest::mouseMove(pFrame, caption + QPoint(-30, 20));
  // The window followed the pointer: it is over the same point of it.
  QTest::mouseRelease(pFrame, Qt::LeftButton, {}, caption);
  const FX_RECT after = pFrame->GetClientWindowRect();
  EXPECT_EQ(after.left, before.left - 30);
  EXPECT_EQ(after.top, before.top + 20);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  const CFX_FloatRect stored = Square()->GetPopup(false)->GetRect();
  EXPECT_NEAR(stored.left, 300 - 30 * 0.75f, 1);

  // The wheel over a note without the focus scrolls nothing there and
  // hides the rope.
  pFrame->ShowRope(true);
  ASSERT_TRUE(pFrame->GetRope()->isVisible());
  pFrame->clearFocus();
  QWheelEvent wheel(QPointF(20, 60), pFrame->mapToGlobal(QPointF(20, 60)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pFrame, &wheel);
  EXPECT_FALSE(pFrame->GetRope()->isVisible());
  EXPECT_FALSE(wheel.isAccepted());

  // Switching to another application in the middle of a drag ends it as a
  // release at the cursor would: a move places the note where the cursor
  // is, a press on the close box closes the note only while the cursor is
  // still over the box.
  QTest::mousePress(pFrame, Qt::LeftButton, {}, caption);
  ASSERT_EQ(pFrame->GetDragMode(), kDragMove);
  const FX_RECT placed = pFrame->GetClientWindowRect();
  QCursor::setPos(pFrame->mapToGlobal(caption + QPoint(10, 15)));
  app_->GetHost()->RaiseActivateApp(0);
  EXPECT_EQ(pFrame->GetDragMode(), kDragNone);
  EXPECT_EQ(pFrame->GetClientWindowRect().left, placed.left + 10);
  EXPECT_EQ(pFrame->GetClientWindowRect().top, placed.top + 15);
  EXPECT_NE(QWidget::mouseGrabber(), pFrame);

  const QPoint box = Center(pFrame->ControlToWindow(pFrame->GetNote()->GetCloseBox()->GetWindowRect()));
  QTest::mousePress(pFrame, Qt::LeftButton, {}, box);
  ASSERT_EQ(pFrame->GetDragMode(), kDragClose);
  QCursor::setPos(pFrame->mapToGlobal(QPoint(20, pFrame->height() / 2)));
  app_->GetHost()->RaiseActivateApp(0);
  EXPECT_EQ(pFrame->GetDragMode(), kDragNone);
  EXPECT_TRUE(pFrame->isVisible());
  QTest::mousePress(pFrame, Qt::LeftButton, {}, box);
  QCursor::setPos(pFrame->mapToGlobal(box));
  app_->GetHost()->RaiseActivateApp(0);
  EXPECT_FALSE(pFrame->isVisible());
  EXPECT_EQ(Square()->GetPopup(false)->GetOpen(), 0);
}

// The middle button neither takes the focus nor activates a note; the left
// button does.
TEST_F(PopupNotesTest, OnlyTheLeftAndRightButtonsActivateANote) {
  ASSERT_NE(Open(), nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  pFrame->clearFocus();
  if (pFrame->IsActive())
    pFrame->DeactivateNote(true);
  const QPoint inside(20, pFrame->height() / 2);
  QTest::mousePress(pFrame, Qt::MiddleButton, {}, inside);
  QTest::mouseRelease(pFrame, Qt::MiddleButton, {}, inside);
  EXPECT_FALSE(pFrame->IsActive());
  EXPECT_FALSE(pFrame->hasFocus());
  QTest::mousePress(pFrame, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(pFrame, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(pFrame->IsActive());
}

TEST_F(PopupNotesTest, DeletingAReplyItemDeletesItsThread) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  CPDE_MarkupAnnot* sq = Square();
  IPDE_PEPage* pPage = View()->GetPage();
  const int before = pPage->CountAnnots();
  CPWL_Note* pNote = pFrame->GetNote();
  ASSERT_EQ(pNote->CountSubItems(), 1);
  // Unchanged text is no change: "M" stays.
  IPWL_NoteItem* pReply = pNote->GetSubItem(0);
  auto* r1 = static_cast<CPDE_MarkupAnnot*>(static_cast<CReader_Annot*>(pReply->GetPrivateData()));
  const CFX_ByteString m = r1->GetAnnotDict()->GetString("M");
  pFrame->GetNotify()->OnSetContents(pReply);
  EXPECT_EQ(S(r1->GetAnnotDict()->GetString("M")), S(m));

  pNote->DeleteSubItem(pReply);
  EXPECT_EQ(pNote->CountSubItems(), 0);
  EXPECT_EQ(sq->CountReplies(), 0);
  EXPECT_EQ(pPage->CountAnnots(), before - 2);  // the reply and its own reply
  EXPECT_TRUE(IsModifiedDoc());
}

TEST_F(PopupNotesTest, NotesFollowTheirPageWhenTheViewScrolls) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  p->resize(800, 400);
  p->FinishRendering();
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  int x = 0, y = 0;
  View()->PagePointToDevice(300, 680, x, y);
  ASSERT_EQ(pFrame->GetClientWindowRect().top, y);
  const std::pair<int, int> moved = p->ScrollBy(0, 60, 0);
  ASSERT_GT(moved.second, 0);
  p->grab();  // a redraw of the view
  View()->PagePointToDevice(300, 680, x, y);
  EXPECT_EQ(pFrame->GetClientWindowRect().top, std::max(y, 0));
  EXPECT_EQ(pFrame->GetClientWindowRect().left, x);
}

TEST_F(PopupNotesTest, TypingIsUndoneThroughTheDocumentsEditStack) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  CPWL_Note* pNote = pFrame->GetNote();
  pFrame->setFocus();
  pNote->SetFocus();
  QTest::keyClicks(pFrame, "!!");
  EXPECT_EQ(pNote->GetContents().UTF8Encode(), "!!Please check the figures");
  IPDE_Undo* pUndo = GetUndo(app_->GetHost());
  ASSERT_NE(pUndo, nullptr);
  IPDE_PEDocument* pDoc = app_->GetHost()->GetActiveDocument();
  EXPECT_TRUE(pUndo->CanUndo(pDoc));
  EXPECT_EQ(CPopup_EditUndoItem(nullptr, nullptr).GetDescription().UTF8Encode(), "Input");
  pUndo->Undo(pDoc);
  EXPECT_EQ(pNote->GetContents().UTF8Encode(), "!Please check the figures");
}

TEST_F(PopupNotesTest, ALockedCommentsNoteAndRepliesTakeNoTyping) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  Square()->GetAnnotDict()->SetAtInteger("F", 4 | 128);  // print, locked
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  CPWL_Note* pNote = pFrame->GetNote();
  ASSERT_EQ(pNote->CountSubItems(), 1);
  IPWL_NoteItem* pReply = pNote->GetSubItem(0);
  ASSERT_EQ(pReply->CountSubItems(), 1);
  EXPECT_TRUE(pNote->GetEdit()->IsReadOnly());
  EXPECT_TRUE(pReply->GetEdit()->IsReadOnly());
  EXPECT_TRUE(pReply->GetSubItem(0)->GetEdit()->IsReadOnly());
  pFrame->setFocus();
  pNote->SetFocus();
  QTest::keyClicks(pFrame, "!!");
  EXPECT_EQ(pNote->GetContents().UTF8Encode(), "Please check the figures");
  EXPECT_FALSE(IsModifiedDoc());
}

// Records what reaches the application's data collector.
class RecordingSink : public IReader_DataCollectorSink {
 public:
  explicit RecordingSink(std::vector<std::u16string>* pLog) : m_pLog(pLog) {}
  void CollectSinkEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) override {
    m_pLog->push_back(std::u16string(category) + u"|" + action + u"|" + detail);
  }

 private:
  std::vector<std::u16string>* m_pLog;
};

TEST_F(PopupNotesTest, LeavingANoteTellsTheCollectorNothingOfItsText) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  IReader_DataCollector* pCollector = GetDataCollector();
  ASSERT_NE(pCollector, nullptr);
  // The sink lives until the host goes, after this test's body.
  static std::vector<std::u16string> log;
  log.clear();
  pCollector->AddSink(new RecordingSink(&log));
  pFrame->ActivateNote();
  pFrame->DeactivateNote(true);
  ASSERT_FALSE(log.empty());
  int notes = 0;
  for (const std::u16string& entry : log) {
    if (entry.rfind(u"Note|", 0) == 0) {
      EXPECT_EQ(entry, u"Note|Edit|");
      ++notes;
    }
    EXPECT_EQ(entry.find(u"figures"), std::u16string::npos);
    EXPECT_EQ(entry.find(u"Thanks"), std::u16string::npos);
  }
  // One event for the note and one for each of its two nested replies.
  EXPECT_EQ(notes, 3);
}

TEST_F(PopupNotesTest, UndoWhileTypingEndsTheNotesEditingAsALossOfFocus) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  IPDE_PEDocument* pDoc = app_->GetHost()->GetActiveDocument();
  IPDE_Undo* pUndo = GetUndo(app_->GetHost());
  ASSERT_NE(pUndo, nullptr);
  // A step of the document that the next undo takes back.
  struct Step : IPDE_UndoItem {
    void Undo() override { ++*pUndone; }
    int* pUndone = nullptr;
  };
  static int undone = 0;
  undone = 0;
  auto* pStep = new Step;
  pStep->pUndone = &undone;
  pUndo->AddItem(pDoc, pStep, 0);
  CPopup_Note_Frame* pFrame = OpenNote();
  ASSERT_NE(pFrame, nullptr);
  pFrame->setFocus();
  QApplication::processEvents();
  pFrame->GetNote()->SetFocus();
  ASSERT_TRUE(pFrame->IsActive());
  ASSERT_EQ(app_->GetHost()->GetSelectionHandler("PopupSelect"), pFrame);
  ASSERT_TRUE(pUndo->IsInEditUndo(pDoc));
  // Nothing was typed: the undo goes to the document's stack and ends the
  // note's editing first.
  pUndo->Undo(pDoc);
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(pFrame->IsActive());
  EXPECT_EQ(app_->GetHost()->GetSelectionHandler("PopupSelect"), nullptr);
}

TEST_F(PopupNotesTest, TheManagerListsNotesAndLeavesTheHostWhenReleased) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  IPopup_Mgr* pMgr = CreatePopupMgr(pHost);
  auto* pImpl = static_cast<CPopup_Mgr*>(pMgr);
  IPopup_Note* a = pMgr->CreateNote(View(), nullptr, nullptr);
  IPopup_Note* b = pMgr->CreateNote(View(), nullptr, nullptr);
  EXPECT_EQ(pImpl->CountNotes(), 2);
  pMgr->DestroyNote(a);
  EXPECT_EQ(pImpl->CountNotes(), 1);
  pMgr->DestroyNote(nullptr);
  pMgr->DestroyNotesOf(View()->GetDocView());
  EXPECT_EQ(pImpl->CountNotes(), 0);
  (void)b;
  IReader_AppEventHandler* asApp = pImpl->GetAppEvents();
  IReader_DocEventHandler* asDoc = pImpl->GetDocEvents();
  pMgr->Release();
  EXPECT_EQ(pHost->UnregisterAppEventHandler(asApp), 0);
  EXPECT_EQ(pHost->UnregisterDocEventHandler(asDoc), 0);
  pHost->RaiseActivateApp(0);
}

TEST_F(PopupNotesTest, TheHoverHintOfAComment) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPDE_MarkupAnnot* sq = Square();
  ASSERT_NE(sq, nullptr);
  MKA_SetHintTarget(app_->GetHost(), sq);
  // The hint at the cursor, 20 pixels below it, headed by the author.
  QCursor::setPos(p->mapToGlobal(QPoint(100, 100)));
  MKA_ShowHoverHint(app_->GetHost());
  ASSERT_NE(sq->GetHint(), nullptr);
  CPopup_Hint_Wnd* pWnd = static_cast<CPopup_Hint*>(sq->GetHint())->GetHintWindow();
  ASSERT_NE(pWnd, nullptr);
  EXPECT_EQ(pWnd->parentWidget(), p);
  EXPECT_TRUE(pWnd->isVisible());
  EXPECT_EQ(pWnd->GetHeadingLabel()->GetText().UTF8Encode(), "Ann");
  EXPECT_EQ(pWnd->GetTextLabel()->GetText().UTF8Encode(), "Please check the figures");
  EXPECT_EQ(pWnd->geometry().top(), 120);
  EXPECT_EQ(pWnd->geometry().left(), 100);
  EXPECT_EQ(MKA_CloseHint(app_->GetHost()), 1);
  EXPECT_EQ(sq->GetHint(), nullptr);
  MKA_SetHintTarget(app_->GetHost(), nullptr);
  EXPECT_EQ(MKA_CloseHint(app_->GetHost()), 0);
}

TEST_F(PopupNotesTest, MarkupModuleBridges) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  const HWND hFrame = pHost->GetUIMgr()->GetActiveFrameWnd();
  CReader_Toolbar* pBar = MKA_GetToolbar(pHost, "Comments", hFrame);
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->GetTitle().UTF8Encode(), "Comments");
  EXPECT_EQ(MKA_GetToolbar(pHost, "Comments", hFrame), pBar);
  CReader_Toolbar* pOther = MKA_GetToolbar(pHost, "Shapes", hFrame);
  ASSERT_NE(pOther, nullptr);
  EXPECT_TRUE(pOther->GetTitle().IsEmpty());
  EXPECT_FALSE(MKA_GetDefaultAuthor(pHost).IsEmpty());
  // The test module has no markup handler and no Properties box is shown.
  EXPECT_EQ(MKA_IsPopupOpen(pHost, Square()), 0);
  EXPECT_EQ(MKA_RefreshPropertyBox(pHost), 0);
  EXPECT_EQ(MKA_CanShowNotes(pHost), 1);
}

TEST(PopupRope, WedgeGeometry) {
  QWidget parent;
  parent.resize(800, 800);
  parent.show();
  const FX_RECT window(300, 300, 500, 460);
  const FX_RECT caption(300, 300, 500, 330);  // middle y 315
  struct Case {
    const char* what;
    POINT tip;
    bool rope;
    POINT b1, b2;
  } cases[] = {
      {"inside", {400, 400}, false, {}, {}},
      {"left, within the height", {100, 315}, true, {300, 329}, {300, 301}},
      {"below", {400, 700}, true, {386, 460}, {414, 460}},
      {"left, within the height, off the middle", {100, 300}, true, {300, 329}, {300, 301}},
      {"left and above: clamped to the top", {100, 200}, true, {300, 331}, {300, 300}},
  };
  for (const Case& c : cases) {
    CPopup_Note_Rope rope(&parent);
    rope.ComputeRope(c.tip, window, caption);
    EXPECT_EQ(rope.HasRope(), c.rope) << c.what;
    if (!c.rope)
      continue;
    EXPECT_EQ(rope.GetBase1().x, c.b1.x) << c.what;
    EXPECT_EQ(rope.GetBase1().y, c.b1.y) << c.what;
    EXPECT_EQ(rope.GetBase2().x, c.b2.x) << c.what;
    EXPECT_EQ(rope.GetBase2().y, c.b2.y) << c.what;
    EXPECT_TRUE(rope.testAttribute(Qt::WA_TransparentForMouseEvents));
    rope.SetRopeVisible(true);
    EXPECT_TRUE(rope.isVisible());
  }
}

// The mouse moves a widget receives, in its own coordinates.
class MoveRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove)
      points.push_back(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }
  std::vector<QPoint> points;
};

TEST_F(PopupNotesTest, HintTextsSizeAndPlacement) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  QWidget owner(p);
  owner.setGeometry(0, 0, 400, 300);
  owner.show();
  const HWND hOwner = platform::GetWidgetHandle(&owner);
  std::unique_ptr<IPopup_Hint, void (*)(IPopup_Hint*)> hint(CreatePopupHint(app_->GetHost(), hOwner),
                                                            DestroyPopupHint);
  auto* pHint = static_cast<CPopup_Hint*>(hint.get());
  CPopup_Hint_Wnd* pWnd = pHint->GetHintWindow();
  ASSERT_NE(pWnd, nullptr);

  hint->SetContents(u"abcdefghijklmnopqrstuvwxyz01234");  // 31 characters
  EXPECT_EQ(pWnd->GetHeadingLabel()->GetText().UTF8Encode(), "abcdefghijklmnopqrstuvwxyz0123...");
  hint->SetContents(u"abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(pWnd->GetHeadingLabel()->GetText().UTF8Encode(), "abcdefghijklmnopqrstuvwxyz0123");
  hint->SetTitle(u"");
  hint->SetAnchor(POINT{10, 10});
  hint->Show(1);
  EXPECT_TRUE(pWnd->isVisible());
  EXPECT_EQ(pWnd->height(), 26);  // heading only

  hint->SetTitle(u"A longer text\r\n  \t");
  EXPECT_EQ(pWnd->GetTextLabel()->GetText().UTF8Encode(), "A longer text");
  // Near the right edge moved left; near the bottom placed above the anchor.
  hint->SetAnchor(POINT{380, 290});
  hint->Show(1);
  EXPECT_EQ(pWnd->geometry().right() + 1, 400);
  EXPECT_EQ(pWnd->geometry().bottom() + 1, 290 - 20);
  EXPECT_GT(pWnd->height(), 26);

  // A 1-pixel move keeps it, a 2-pixel move hides it.
  hint->SetAnchor(POINT{10, 10});
  hint->Show(1);
  MoveRecorder moves;
  owner.setMouseTracking(true);  // as the page view, which follows the pointer
  owner.installEventFilter(&moves);
  QTest::mouseMove(pWnd, QPoint(10, 10));
  QTest::mouseMove(pWnd, QPoint(11, 10));
  EXPECT_TRUE(pWnd->isVisible());
  QTest::mouseMove(pWnd, QPoint(13, 10));
  EXPECT_FALSE(pWnd->isVisible());
  // Every move over the hint also reaches the view under it, at the same
  // spot: the view's hover follows the pointer onto another field.
  QCoreApplication::processEvents();
  const QPoint at = pWnd->pos();
  EXPECT_EQ(moves.points, (std::vector<QPoint>{at + QPoint(10, 10), at + QPoint(11, 10), at + QPoint(13, 10)}));
  owner.removeEventFilter(&moves);
}

}  // namespace
