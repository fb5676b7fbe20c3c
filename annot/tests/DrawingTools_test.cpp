// The drawing tools through the page view's mouse events: shapes made with
// the defaults of their settings, Shift constraints, the marquee with
// Ctrl, polygons and polylines from clicks, the keep-tool setting, undo of
// each creation, and saved files checked with qpdf.

#include <gtest/gtest.h>

#include "annot/drawing/CPDE_DrawingAnnotArrow.h"
#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotShapeTools.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/tests/DrawingFixture.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using annottest::AnnotPage;
using annottest::DrawingFixture;
using annottest::S;

class DrawingTools : public DrawingFixture {};

TEST_F(DrawingTools, TheRectangleToolMakesASquareWithTheDefaultsAndOneUndoStep) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Use(CPDE_DrawingAnnotModule::kRectangle);
  ASSERT_EQ(S(CFX_ByteString(Host()->GetCurrentTool() ? "x" : "")), "x");
  Drag(100, 500, 200, 420);
  auto squares = All<CPDE_DrawingAnnotSquare>();
  ASSERT_EQ(squares.size(), 1u);
  CPDE_DrawingAnnotSquare* pSquare = squares[0];
  CPDF_Dictionary* pDict = pSquare->GetAnnotDict();
  EXPECT_EQ(Numbers(pDict->GetArray("C")), (std::vector<float>{1, 0, 0}));
  EXPECT_FALSE(pDict->KeyExist("IC"));
  EXPECT_FLOAT_EQ(pDict->GetNumber("CA"), 0.96f);
  EXPECT_EQ(fvtest::U8(pDict->GetUnicodeText("Subj")), "Rect");
  EXPECT_EQ(pDict->GetInteger("F"), 4);
  const CFX_FloatRect shape = pSquare->GetShapeRect();
  EXPECT_NEAR(shape.left, 100, 1.5);
  EXPECT_NEAR(shape.right, 200, 1.5);
  EXPECT_NEAR(shape.bottom, 420, 1.5);
  EXPECT_NE(Appearance(pSquare).find(" re "), std::string::npos);
  EXPECT_EQ(Doc()->GetFocusAnnot(), static_cast<CReader_Annot*>(pSquare));
  EXPECT_NE(pSquare->GetPopupAnnotDict(), nullptr);
  EXPECT_EQ(UndoText(), "Rect");
  // The tool stays current (keep-tool 1); a click makes nothing.
  EXPECT_EQ(Host()->GetCurrentTool(),
            static_cast<IPDE_Tool*>(Drawing()->GetTool(CPDE_DrawingAnnotModule::kRectangle)));
  Click(300, 300);
  EXPECT_EQ(All<CPDE_DrawingAnnotSquare>().size(), 1u);
  // Undo takes it away, redo brings it back.
  Undo()->Undo(Doc());
  EXPECT_EQ(All<CPDE_DrawingAnnotSquare>().size(), 0u);
  Undo()->Redo(Doc());
  EXPECT_EQ(All<CPDE_DrawingAnnotSquare>().size(), 1u);
}

TEST_F(DrawingTools, ShiftKeepsSquaresAndSnapsLines) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  auto* pEllipse =
      dynamic_cast<CPDE_DrawingDragTool*>(Drawing()->GetTool(CPDE_DrawingAnnotModule::kEllipse));
  auto* pLine =
      dynamic_cast<CPDE_DrawingDragTool*>(Drawing()->GetTool(CPDE_DrawingAnnotModule::kLine));
  ASSERT_TRUE(pEllipse && pLine);
  struct Case {
    CPDE_DrawingDragTool* tool;
    PDE_Point to, expected;
  };
  // Through the page view with Shift held. The second ellipse starts on
  // the corner of the first one's box, outside its outline: the press goes
  // to the tool, not to the circle.
  const PDE_Point start = At(100, 600);
  auto off = [&](int dx, int dy) { return PDE_Point{start.x + dx, start.y + dy}; };
  const Case cases[] = {
      {pEllipse, off(60, 20), off(20, 20)},
      {pEllipse, off(-60, 30), off(-30, 30)},
      {pLine, off(50, 120), off(53, 100)},
      {pLine, off(30, 225), off(27, 227)},
  };
  int i = 0;
  for (const Case& c : cases) {
    Host()->SetCurrentTool(c.tool, 1, 0);
    const PDE_Point from = i < 2 ? start : off(0, i == 2 ? 100 : 200);
    ++i;
    QTest::mousePress(Preview(), Qt::LeftButton, Qt::ShiftModifier, QPoint(from.x, from.y));
    ASSERT_TRUE(c.tool->IsDrawing()) << i;
    Move(c.to, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(c.tool->GetCurrentPoint().x, c.expected.x) << i;
    EXPECT_EQ(c.tool->GetCurrentPoint().y, c.expected.y) << i;
    QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::ShiftModifier, QPoint(c.to.x, c.to.y), 20);
  }
  // Two circles and two lines were made.
  EXPECT_EQ(All<CPDE_DrawingAnnotCircle>().size(), 2u);
  EXPECT_EQ(All<CPDE_DrawingAnnotLine>().size(), 2u);
  CPDE_DrawingAnnotCircle* pCircle = All<CPDE_DrawingAnnotCircle>()[0];
  const CFX_FloatRect shape = pCircle->GetShapeRect();
  EXPECT_NEAR(shape.right - shape.left, shape.top - shape.bottom, 0.01);
  EXPECT_EQ(fvtest::U8(pCircle->GetAnnotDict()->GetUnicodeText("Subj")), "Oval");
  CPDE_DrawingAnnotLine* pFlat = All<CPDE_DrawingAnnotLine>()[0];
  CFX_PointF s, e;
  pFlat->GetStartPoint(s);
  pFlat->GetEndPoint(e);
  EXPECT_FLOAT_EQ(s.y, e.y);
  EXPECT_EQ(fvtest::U8(pFlat->GetAnnotDict()->GetUnicodeText("Subj")), "Line Tool");
  EXPECT_EQ(UndoText(), "Line");
}

TEST_F(DrawingTools, TheArrowToolMarksItsLineAndItsEnd) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  if (IReader_RegistryManager* pRegistry = Host()->GetRegistryManager())
    pRegistry->WriteString(u"Annot\\Arrow", u"BorderType", u"Cloudy");
  Use(CPDE_DrawingAnnotModule::kArrow);
  Drag(100, 100, 300, 200);
  auto lines = All<CPDE_DrawingAnnotLine>();
  ASSERT_EQ(lines.size(), 1u);
  CPDF_Dictionary* pDict = lines[0]->GetAnnotDict();
  EXPECT_EQ(S(pDict->GetString("IT")), "LineArrow");
  ASSERT_NE(pDict->GetArray("LE"), nullptr);
  EXPECT_EQ(S(pDict->GetArray("LE")->GetString(0)), "None");
  EXPECT_EQ(S(pDict->GetArray("LE")->GetString(1)), "OpenArrow");
  EXPECT_FALSE(pDict->KeyExist("BE"));
  EXPECT_EQ(fvtest::U8(pDict->GetUnicodeText("Subj")), "Arrow");
  EXPECT_EQ(UndoText(), "Arrow");
}

TEST_F(DrawingTools, CtrlSelectsTheToolsSubtypeAndCreatesNothing) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /NM (a) >>",
                "<< /Type /Annot /Subtype /Square /Rect [200 100 250 150] /NM (b) >>",
                "<< /Type /Annot /Subtype /Circle /Rect [300 100 350 150] /NM (c) >>",
            })),
            nullptr);
  Use(CPDE_DrawingAnnotModule::kRectangle);
  Drag(50, 200, 400, 50, Qt::ControlModifier);
  EXPECT_EQ(Doc()->CountSelectedAnnots(), 2);
  EXPECT_EQ(Doc()->GetFocusAnnot(), static_cast<CReader_Annot*>(ByName(Page(), "a")));
  EXPECT_EQ(CountSubtype(Page(), "Square"), 2);
}

TEST_F(DrawingTools, PolygonsAndPolylinesComeFromClicksAndADoubleClick) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Use(CPDE_DrawingAnnotModule::kPolygon);
  Click(100, 100);
  Click(200, 100);
  // Two placed vertices: a double click keeps the shape going.
  auto* pTool =
      dynamic_cast<CPDE_DrawingVertexTool*>(Drawing()->GetTool(CPDE_DrawingAnnotModule::kPolygon));
  ASSERT_NE(pTool, nullptr);
  Click(150, 180);
  DoubleClick(150, 180);
  auto polygons = All<CPDE_DrawingAnnotPolygon>();
  ASSERT_EQ(polygons.size(), 1u);
  DrawingTool_PointArray& vertices = polygons[0]->GetVertices();
  ASSERT_EQ(vertices.GetSize(), 3);
  EXPECT_NEAR(vertices.GetAt(1).x, 200, 1);
  EXPECT_NEAR(vertices.GetAt(2).y, 180, 1);
  EXPECT_EQ(UndoText(), "Polygon");
  EXPECT_EQ(fvtest::U8(polygons[0]->GetAnnotDict()->GetUnicodeText("Subj")), "Polygon");
  EXPECT_FALSE(pTool->IsDrawing());

  Use(CPDE_DrawingAnnotModule::kPolyLine);
  Click(300, 300);
  Click(400, 300);
  Click(400, 400);
  DoubleClick(400, 400);
  ASSERT_EQ(All<CPDE_DrawingAnnotPolyLine>().size(), 1u);
  EXPECT_EQ(All<CPDE_DrawingAnnotPolyLine>()[0]->GetVertices().GetSize(), 3);
  // Esc drops a shape in progress.
  Click(300, 500);
  Click(350, 500);
  QTest::keyClick(Preview(), Qt::Key_Escape);
  EXPECT_FALSE(pTool->IsDrawing());
  ASSERT_TRUE(Frame()->OnCommand(57603));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(DrawingTools, TheTaskPaneButtonsFollowTheCurrentTool) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  for (int i = CPDE_DrawingAnnotModule::kLine; i <= CPDE_DrawingAnnotModule::kPolyLine; ++i) {
    CPDE_DrawingToolBase* pTool = Drawing()->GetTool(i);
    ASSERT_NE(pTool, nullptr) << i;
    EXPECT_EQ(Host()->GetToolByName(pTool->Name().c_str()), static_cast<IPDE_Tool*>(pTool));
    EXPECT_EQ(pTool->IsEnabled(), 1);
  }
  EXPECT_EQ(CPDE_DrawingAnnotModule::CanDrawOnActiveDocument(Host()), 1);
}

}  // namespace
