// Two scenes of the editor window, checked here and shown to a person on a
// real screen: with FOLIVANE_SCENE_SECONDS set the window stays up that
// many seconds after the checks (for a screenshot under a virtual X
// server). The framework scene: the grid, a selected comment and a marquee
// being drawn with the selection tool. The note scene: an open popup note
// with two replies and the rope to its comment.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <string>

#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotGrids.h"
#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/CPDE_AnnotSelectToolHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/popups/CPopup_Note.h"
#include "annot/popups/CPopup_Note_Frame.h"
#include "annot/popups/CPopup_Note_Rope.h"
#include "annot/tests/MarkupModuleFixture.h"
#include "api/IPopup_Note.h"
#include "text/controls/IPWL_NoteItem.h"

namespace {

using annottest::MarkupModuleFixture;

class CommentScenes : public MarkupModuleFixture {
 protected:
  // The main window at the size of the screen shots.
  CPE_Preview* OpenScene(const std::string& bytes) {
    CPE_Preview* p = OpenDocument(bytes, "scene.pdf");
    if (!p)
      return nullptr;
    Frame()->resize(1400, 900);
    Frame()->show();
    p->ApplyZoom(1, 0.75);  // the whole page on the screen
    p->FinishRendering();
    QApplication::processEvents();
    return p;
  }
  static PDE_Point Pt(int x, int y) {
    PDE_Point p;
    p.x = x;
    p.y = y;
    return p;
  }
};

TEST_F(CommentScenes, GridSelectionAndMarquee) {
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [80 560 260 700] /NM (a) /T (Ann) /C [0.9 0.1 0.1] /F 4 >>",
      "<< /Type /Annot /Subtype /Circle /Rect [330 580 470 700] /NM (b) /T (Ann) /C [0.1 0.3 0.9] /F 4 >>",
      "<< /Type /Annot /Subtype /Square /Rect [120 300 420 420] /NM (c) /T (Bob) /C [0.1 0.6 0.2] /F 4 >>",
  });
  CPE_Preview* pPreview = OpenScene(bytes);
  ASSERT_NE(pPreview, nullptr);
  auto* pBase = dynamic_cast<CPDE_AnnotModule*>(Host()->GetModuleByName("BaseAnnot"));
  ASSERT_NE(pBase, nullptr);
  pBase->GetGrids()->SetGridEnabled(1);
  Host()->SetCurrentTool(pBase->GetSelectTool(), 1, 0);
  ASSERT_EQ(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(pBase->GetSelectTool()));

  // A marquee from below the lower square to the middle of it, held.
  CPDE_MarkupAnnot* pLower = ByName(Page(), "c");
  FX_RECT lower;
  const CFX_FloatRect r = pLower->GetAnnotRect();
  View()->PageRectToDevice(r.left, r.right, r.bottom, r.top, lower);
  CPDE_AnnotSelectToolHandler* pTool = pBase->GetSelectTool();
  ASSERT_EQ(pTool->OnLButtonDown(View(), 0, Pt(lower.left - 40, lower.bottom + 50)), 1);
  pTool->OnMouseMove(View(), 0, Pt(lower.left + 150, lower.top + 60));
  EXPECT_NE(pTool->IsCapturing(), 0);
  EXPECT_FALSE(pTool->GetMarquee().IsEmpty());
  // The circle is selected and has the focus (its frame shows red).
  Select({ByName(Page(), "b")});
  Doc()->SetFocusAnnot(ByName(Page(), "b"), 0);
  EXPECT_EQ(Doc()->CountSelectedAnnots(), 1);
  EXPECT_NE(pBase->GetGrids()->IsGridEnabled(), 0);
  pPreview->update();
  QApplication::processEvents();
  Linger();
  pTool->OnLButtonUp(View(), 0, Pt(lower.left + 150, lower.top + 60));
  // Letting go adds what the marquee touched.
  ASSERT_EQ(Doc()->CountSelectedAnnots(), 2);
  EXPECT_EQ(Doc()->GetSelectedAnnot(1), static_cast<CReader_Annot*>(pLower));
}

TEST_F(CommentScenes, OpenNoteWithTwoRepliesAndItsRope) {
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [60 520 240 660] /NM (n) /T (Ann) /Subj (Rectangle) "
      "/Contents (Is this figure up to date?) /C [0.9 0.5 0.1] /M (D:20260301101500Z) /Popup 7 0 R /F 4 >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /NM (r1) /T (Bob) "
      "/Contents (No, the numbers are from last year.) /M (D:20260301113000Z) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /NM (r2) /T (Ann) "
      "/Contents (Then I will ask for the new ones.) /M (D:20260301120500Z) >>",
      "<< /Type /Annot /Subtype /Popup /Rect [330 480 560 690] /Parent 4 0 R /Open true /F 28 >>",
  });
  CPE_Preview* pPreview = OpenScene(bytes);
  ASSERT_NE(pPreview, nullptr);
  CPDE_MarkupAnnot* pNote = ByName(Page(), "n");
  ASSERT_NE(pNote, nullptr);
  ASSERT_EQ(pNote->CountReplies(), 2);
  CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(false);
  ASSERT_NE(pPopup, nullptr);
  ASSERT_TRUE(pPopup->GetOpen());
  QApplication::processEvents();
  // Open in the file: shown with the page.
  IPopup_Note* pNoteWindow = pPopup->FindNote(View());
  ASSERT_NE(pNoteWindow, nullptr);
  EXPECT_NE(pNoteWindow->IsVisible(), 0);
  // The note window on the page view, with the contents and two replies.
  auto* pPopupNote = dynamic_cast<CPopup_Note*>(pNoteWindow);
  ASSERT_NE(pPopupNote, nullptr);
  CPopup_Note_Frame* pFrame = pPopupNote->PeekFrame();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->isVisible());
  IPWL_NoteItem* pContents = pNoteWindow->GetContentsItem();
  ASSERT_NE(pContents, nullptr);
  EXPECT_EQ(pContents->CountSubItems(), 2);
  // The pointer rests on the note: the rope joins it to its comment.
  QCursor::setPos(pFrame->mapToGlobal(pFrame->rect().center()));
  pFrame->ShowRope(true);
  QApplication::processEvents();
  ASSERT_NE(pFrame->GetRope(), nullptr);
  EXPECT_TRUE(pFrame->GetRope()->isVisible());
  Linger();
}

}  // namespace
