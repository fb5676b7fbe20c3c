// The pencil: mouse strokes grouped into one ink comment by the time-out
// (a fake clock), dots, keep-tool, Ctrl selection, pen strokes through the
// page view's tablet events with one pressure per point, and the saved
// file checked with qpdf.

#include <gtest/gtest.h>

#include <QTabletEvent>

#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotInkToolHandler.h"
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotTablateMgr.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/tests/DrawingFixture.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using annottest::AnnotPage;
using annottest::DrawingFixture;

int64_t g_now = 1000;

class DrawingPencil : public DrawingFixture {
 protected:
  void SetUp() override {
    DrawingFixture::SetUp();
    g_now = 1000;
    CPDE_DrawingAnnotInkToolHandler::SetClockForTesting([] { return g_now; });
  }
  void TearDown() override {
    CPDE_DrawingAnnotInkToolHandler::SetClockForTesting(nullptr);
    DrawingFixture::TearDown();
  }
  CPDE_DrawingAnnotInkToolHandler* Pencil() {
    return dynamic_cast<CPDE_DrawingAnnotInkToolHandler*>(
        Drawing()->GetTool(CPDE_DrawingAnnotModule::kPencil));
  }
  void UsePencil() { Host()->SetCurrentTool(Pencil(), 1, 0); }
  void Setting(const char16_t* name, const char16_t* value) {
    Host()->GetRegistryManager()->WriteString(u"Annotation\\Ink", name, value);
  }
  // A mouse stroke through the page view along page points.
  void Stroke(std::vector<std::pair<float, float>> points,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const PDE_Point a = At(points[0].first, points[0].second);
    QTest::mousePress(Preview(), Qt::LeftButton, mods, QPoint(a.x, a.y));
    PDE_Point last = a;
    for (size_t i = 1; i < points.size(); ++i) {
      last = At(points[i].first, points[i].second);
      Move(last, Qt::LeftButton, mods);
    }
    QTest::mouseRelease(Preview(), Qt::LeftButton, mods, QPoint(last.x, last.y), 20);
  }
  // A pen stroke: press, moves and release with the pressures given.
  void Pen(std::vector<std::pair<float, float>> points, std::vector<qreal> pressures,
           Qt::MouseButton button = Qt::LeftButton) {
    for (size_t i = 0; i < points.size(); ++i) {
      const PDE_Point p = At(points[i].first, points[i].second);
      const QPointF local(p.x, p.y);
      const QEvent::Type type = i == 0                   ? QEvent::TabletPress
                                : i + 1 == points.size() ? QEvent::TabletRelease
                                                         : QEvent::TabletMove;
      const Qt::MouseButtons held =
          type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(button);
      QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), local,
                         Preview()->mapToGlobal(local), pressures[i], 0, 0, 0, 0, 0,
                         Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : button, held);
      QApplication::sendEvent(Preview(), &event);
    }
  }
  std::vector<CPDE_DrawingAnnotInk*> Inks() { return All<CPDE_DrawingAnnotInk>(); }
  int Strokes(CPDE_DrawingAnnotInk* pInk) {
    CPDF_Array* pList = pInk->GetInkListArray();
    return pList ? static_cast<int>(pList->GetCount()) : 0;
  }
};

TEST_F(DrawingPencil, MouseStrokesJoinWithinTheTimeOut) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  UsePencil();
  Stroke({{100, 100}, {150, 120}, {200, 100}});
  g_now += 1;
  Stroke({{100, 200}, {150, 220}, {150, 230}});
  auto inks = Inks();
  ASSERT_EQ(inks.size(), 1u);
  EXPECT_EQ(Strokes(inks[0]), 2);
  EXPECT_EQ(UndoText(), "Ink");
  EXPECT_EQ(fvtest::U8(inks[0]->GetAnnotDict()->GetUnicodeText("Subj")), "Ink");
  EXPECT_EQ(inks[0]->GetAnnotDict()->GetInteger("F"), 4);
  EXPECT_FALSE(inks[0]->GetAnnotDict()->KeyExist(CPDE_DrawingAnnotInk::kPressureKey));
  // Undo takes the second stroke back, then the comment.
  Undo()->Undo(Doc());
  EXPECT_EQ(Strokes(Inks()[0]), 1);
  Undo()->Redo(Doc());
  // A pause of 2 s starts a new comment.
  g_now += 2;
  Stroke({{300, 300}, {350, 320}, {350, 330}});
  EXPECT_EQ(Inks().size(), 2u);

  // "-1": strokes keep joining; "0": no stroke begins.
  Setting(u"TimeOut", u"-1");
  g_now += 50;
  Stroke({{300, 400}, {350, 420}, {350, 430}});
  g_now += 50;
  Stroke({{300, 450}, {350, 470}, {350, 480}});
  ASSERT_EQ(Inks().size(), 2u);
  EXPECT_EQ(Strokes(Inks()[1]), 3);
  Setting(u"TimeOut", u"0");
  Stroke({{300, 500}, {350, 520}, {350, 530}});
  EXPECT_EQ(Strokes(Inks()[1]), 3);
  EXPECT_EQ(Pencil()->IsMouseDrawing(), 0);
}

TEST_F(DrawingPencil, ClicksMakeDotsOnlyWhenAllowedAndCtrlSelectsInk) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Ink /Rect [100 600 200 700] "
                "/InkList [[110 610 190 690]] /NM (i) >>",
                "<< /Type /Annot /Subtype /Square /Rect [250 600 300 700] /NM (s) >>",
            })),
            nullptr);
  UsePencil();
  Click(400, 400);
  EXPECT_EQ(Inks().size(), 1u);
  Setting(u"AllowCreate", u"Yes");
  Host()->GetRegistryManager()->WriteInt(u"Annotation\\Ink", u"Thickness", 3);
  g_now += 10;
  Click(400, 400);
  auto inks = Inks();
  ASSERT_EQ(inks.size(), 2u);
  CPDF_Array* pStroke = inks[1]->GetInkListArray()->GetArray(0);
  ASSERT_NE(pStroke, nullptr);
  EXPECT_EQ(pStroke->GetCount(), 3u * 8 * 2);  // three rings of eight points
  // Ctrl-drag over the ink and the square selects the ink only.
  Doc()->ClearSelectedAnnots();
  Stroke({{50, 750}, {350, 550}, {350, 560}}, Qt::ControlModifier);
  EXPECT_EQ(Doc()->CountSelectedAnnots(), 1);
  EXPECT_EQ(Doc()->GetSelectedAnnot(0), static_cast<CReader_Annot*>(ByName(Page(), "i")));
  EXPECT_EQ(Inks().size(), 2u);
}

TEST_F(DrawingPencil, KeepToolZeroReturnsToTheSelectTool) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Drawing()->SetKeepTool(0);
  UsePencil();
  Stroke({{100, 100}, {200, 200}, {200, 210}});
  EXPECT_NE(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(Pencil()));
}

TEST_F(DrawingPencil, PenStrokesCarryOnePressurePerPointAndSaveCleanly) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  UsePencil();
  Drawing()->GetTabletMgr()->NoteTabletEvent();
  Pen({{100, 100}, {150, 130}, {200, 160}, {250, 160}}, {0.5, 0.8, 0.9, 0.2});
  auto inks = Inks();
  ASSERT_EQ(inks.size(), 1u);
  CPDF_Dictionary* pDict = inks[0]->GetAnnotDict();
  CPDF_Array* pPressures = pDict->GetArray(CPDE_DrawingAnnotInk::kPressureKey);
  ASSERT_NE(pPressures, nullptr);
  ASSERT_NE(pPressures->GetArray(0), nullptr);
  const int points = static_cast<int>(pDict->GetArray("InkList")->GetArray(0)->GetCount()) / 2;
  EXPECT_EQ(static_cast<int>(pPressures->GetArray(0)->GetCount()), points);
  EXPECT_NEAR(pPressures->GetArray(0)->GetNumber(0), 512 / 1024.0, 0.002);
  EXPECT_EQ(UndoText(), "Create Ink");
  // The filled outline: no stroke operator.
  const std::string ap = Appearance(inks[0]);
  EXPECT_NE(ap.find("\nf\n"), std::string::npos) << ap;
  // A barrel button only moves the cursor.
  Pen({{300, 300}, {350, 300}}, {0.5, 0.5}, Qt::RightButton);
  EXPECT_EQ(Inks().size(), 1u);
  // A mouse stroke within the time-out extends the pen's comment, which
  // then draws the curve appearance; a pen stroke after a mouse stroke
  // starts a new comment.
  Pencil()->OnTabletProximity();
  Stroke({{100, 300}, {200, 320}, {200, 330}});
  ASSERT_EQ(Inks().size(), 1u);
  EXPECT_EQ(Strokes(Inks()[0]), 2);
  Pen({{100, 500}, {200, 520}, {250, 530}}, {0.5, 0.5, 0.5});
  EXPECT_EQ(Inks().size(), 2u);
  ASSERT_TRUE(Frame()->OnCommand(57603));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
  EXPECT_EQ(check.status, 0) << check.output;
  Drawing()->GetTabletMgr()->Unload();
}

TEST_F(DrawingPencil, TheCurrentInkListFindsItsCommentByDictionary) {
  ASSERT_NE(OpenDrawing(AnnotPage({"<< /Type /Annot /Subtype /Ink /Rect [100 600 200 700] "
                                   "/InkList [[110 610 190 690]] /NM (i) >>"})),
            nullptr);
  CReader_Annot* pInk = ByName(Page(), "i");
  DrawingTool_ClearCurrentInk();
  DrawingTool_AddCurrentInk(pInk);
  EXPECT_EQ(DrawingTool_GetCurrentInk(0), pInk);
  // Deleting the head takes it off the list.
  Drawing()->GetInkHandler()->OnDelete(pInk);
  EXPECT_EQ(DrawingTool_CountCurrentInk(), 0);
  DrawingTool_AddCurrentInk(pInk);
  DrawingTool_RemoveCurrentInkOfDocument(Doc());
  EXPECT_EQ(DrawingTool_CountCurrentInk(), 0);
}

}  // namespace
