// The handlers of drawn comments under the select tool: hit tolerances,
// grips and their cursors, resizing with and without Shift, end-point and
// vertex drags, body moves through the page view, placement, moves to a
// turned page, Flip, and the undo step of each.

#include <gtest/gtest.h>

#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotLineCaptionEdit.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotShapeTools.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/tests/DrawingFixture.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "engine/pdf/CPDF_Array.h"
#include "text/controls/CPWL_Edit.h"

namespace {

using annottest::AnnotPage;
using annottest::DrawingFixture;

class DrawingHandlers : public DrawingFixture {
 protected:
  void Select() { Host()->SetCurrentTool(Host()->GetToolByName("Annot"), 1, 0); }
  // A press, a move and a release at device points through the page view.
  void DragVia(const PDE_Point& a, const PDE_Point& mid, const PDE_Point& b,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(Preview(), Qt::LeftButton, mods, QPoint(a.x, a.y));
    Move(mid, Qt::LeftButton, mods);
    Move(b, Qt::LeftButton, mods);
    QTest::mouseRelease(Preview(), Qt::LeftButton, mods, QPoint(b.x, b.y), 20);
  }
  PDE_Point Off(const PDE_Point& p, int dx, int dy) { return PDE_Point{p.x + dx, p.y + dy}; }
  // The same between page points of page 1.
  void DragPage(float x0, float y0, float x1, float y1) {
    const PDE_Point a = At(x0, y0), b = At(x1, y1);
    DragVia(a, PDE_Point{(a.x + b.x) / 2, (a.y + b.y) / 2}, b);
  }
  void SelectOnly(CReader_Annot* pAnnot) {
    Doc()->ClearSelectedAnnots();
    Doc()->AddSelectedAnnot(pAnnot);
    Doc()->SetFocusAnnot(pAnnot, 0);
  }
};

TEST_F(DrawingHandlers, ShiftResizeTableOfTheBoxHandlers) {
  const FX_RECT start(100, 100, 200, 160);
  struct Case {
    bool ellipse;
    int grip, x, y;
    bool shift;
    int pageTop;
    FX_RECT expected;
  };
  const Case cases[] = {
      {false, 5, 260, 190, true, 0, FX_RECT(100, 100, 190, 190)},
      {false, 5, 40, 120, true, 0, FX_RECT(80, 100, 100, 120)},
      {false, 2, 20, 130, true, 0, FX_RECT(20, 40, 200, 220)},
      {false, 2, 20, 130, true, 60, FX_RECT(60, 60, 200, 200)},
      {false, 1, 90, 80, false, 0, FX_RECT(90, 80, 200, 160)},
      {false, 6, 90, 80, false, 0, FX_RECT(90, 100, 100, 160)},
      {true, 1, 20, 130, true, 0, FX_RECT(20, 40, 200, 220)},
      {true, 2, 150, 200, false, 0, FX_RECT(100, 100, 200, 200)},
      // Beyond the page the point is held at its edge.
      {false, 4, 150, 900, false, 0, FX_RECT(100, 100, 200, 800)},
  };
  for (const Case& c : cases) {
    const FX_RECT page(0, c.pageTop, 800, 800);
    const FX_RECT r = CPDE_DrawingAnnotBoxHandler::ResizedRect(c.ellipse, c.grip, start, c.x, c.y,
                                                               c.shift, page);
    EXPECT_EQ(r.left, c.expected.left) << c.grip;
    EXPECT_EQ(r.top, c.expected.top) << c.grip;
    EXPECT_EQ(r.right, c.expected.right) << c.grip;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.grip;
  }
}

TEST_F(DrawingHandlers, GripsHitTestsAndTolerances) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /NM (s) /BS << /W 1 >> >>",
                "<< /Type /Annot /Subtype /Square /Rect [300 100 400 200] /NM (f) /IC [0 1 0] >>",
                "<< /Type /Annot /Subtype /Circle /Rect [100 300 200 400] /NM (c) >>",
                "<< /Type /Annot /Subtype /Circle /Rect [300 300 400 400] /NM (ci) /IC [1 0 0] >>",
                "<< /Type /Annot /Subtype /Line /Rect [90 490 410 510] /L [100 500 400 500] /NM (l) >>",
                "<< /Type /Annot /Subtype /Line /Rect [90 590 410 630] /L [100 600 400 600] /LL 20 "
                "/NM (ll) >>",
            })),
            nullptr);
  Select();
  CPDE_DrawingAnnotModule* pModule = Drawing();
  auto hits = [&](IPDE_AnnotHandler* pHandler, const char* name, float x, float y) {
    return pHandler->HitTest(View(), ByName(Page(), name), At(x, y));
  };
  // An unfilled rectangle is hit near its outline only; a filled one inside.
  EXPECT_EQ(hits(pModule->GetRectangleHandler(), "s", 150, 199.5f), 1);
  EXPECT_EQ(hits(pModule->GetRectangleHandler(), "s", 150, 150), 0);
  EXPECT_EQ(hits(pModule->GetRectangleHandler(), "f", 350, 150), 1);
  EXPECT_EQ(hits(pModule->GetRectangleHandler(), "s", 150, 210), 0);
  // The circle's centre only with "IC"; a corner of its box never.
  EXPECT_EQ(hits(pModule->GetEllipseHandler(), "c", 150, 350), 0);
  EXPECT_EQ(hits(pModule->GetEllipseHandler(), "ci", 350, 350), 1);
  EXPECT_EQ(hits(pModule->GetEllipseHandler(), "c", 101, 399), 0);
  EXPECT_EQ(hits(pModule->GetEllipseHandler(), "c", 150, 399.5f), 1);
  // A line of width 1 (2.0625 points each side; the view rounds to 0.75): with "LL" the base
  // line between the "L" points hits too.
  EXPECT_EQ(hits(pModule->GetLineHandler(), "l", 250, 501.6f), 1);
  EXPECT_EQ(hits(pModule->GetLineHandler(), "l", 250, 503), 0);
  EXPECT_EQ(hits(pModule->GetLineHandler(), "ll", 250, 600), 1);
  EXPECT_EQ(hits(pModule->GetLineHandler(), "ll", 250, 620), 1);

  // Grips of a selected rectangle: corners and edges, cursors by kind.
  CPDE_DrawingAnnotRectangleAnnotHandler* pRect = pModule->GetRectangleHandler();
  struct GripCase {
    int dx, dy, grip;
  };
  const FX_RECT d(100, 100, 200, 160);
  const GripCase grips[] = {{-4, 4, 1}, {0, 30, 2}, {50, 30, 0}, {100, 60, 5}, {108, 60, 5},
                            {109, 60, 0}, {50, -8, 8}};
  for (const GripCase& g : grips) {
    pRect->UpdateGrip(View(), d.left, d.top, d.right, d.bottom,
                      PDE_Point{d.left + g.dx, d.top + g.dy});
    EXPECT_EQ(pRect->GetGrip(), g.grip) << g.dx << "," << g.dy;
  }
  CPDE_DrawingAnnotEllipseAnnotHandler* pEllipse = pModule->GetEllipseHandler();
  pEllipse->UpdateGrip(View(), d.left, d.top, d.right, d.bottom, PDE_Point{91, 130});
  EXPECT_EQ(pEllipse->GetGrip(), 1);
  pEllipse->UpdateGrip(View(), d.left, d.top, d.right, d.bottom, PDE_Point{100, 100});
  EXPECT_EQ(pEllipse->GetGrip(), 0);
}

// A click on the drawn outline, or a few pixels off it on either side,
// touches the shape at every zoom; one well away from it does not. Points
// are page points of the outline moved by whole pixels of the view.
TEST_F(DrawingHandlers, OutlinesAreHitOnAndAFewPixelsAroundTheStrokeAtEveryZoom) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /NM (s) /BS << /W 1 >> >>",
                "<< /Type /Annot /Subtype /Circle /Rect [100 300 200 400] /NM (c) >>",
                "<< /Type /Annot /Subtype /Line /Rect [90 490 410 510] /L [100 500 400 500] /NM (l) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [99 649 201 751] "
                "/Vertices [100 650 200 650 150 750] /NM (p) >>",
            })),
            nullptr);
  Select();
  CPDE_DrawingAnnotModule* pModule = Drawing();
  struct Case {
    float zoom;
    const char* name;
    float x, y;  // on the outline
    int dx, dy;  // pixels of the view
    int hit;
  };
  const Case cases[] = {
      // The inner half of a rectangle's stroke and just inside it.
      {1.0f, "s", 100.75f, 150, 0, 0, 1},
      {1.0f, "s", 100.75f, 150, 2, 0, 1},
      {0.5f, "s", 100.5f, 150, 0, 0, 1},
      {0.5f, "s", 101, 150, 2, 0, 1},
      {0.5f, "s", 150, 199.5f, 0, 2, 1},
      {0.5f, "s", 100, 150, -3, 0, 1},
      {0.5f, "s", 101, 150, 10, 0, 0},
      {0.5f, "s", 100, 150, -10, 0, 0},
      // A circle's stroke from inside.
      {0.5f, "c", 101, 350, 2, 0, 1},
      {1.0f, "c", 101, 350, 2, 0, 1},
      {0.5f, "c", 101, 350, 10, 0, 0},
      // A line a few pixels above and below.
      {0.5f, "l", 250, 500, 0, -2, 1},
      {0.5f, "l", 250, 500, 0, 3, 1},
      {1.0f, "l", 250, 500, 0, -3, 1},
      {0.5f, "l", 250, 500, 0, -8, 0},
      // A polygon's edge from outside its rectangle.
      {0.5f, "p", 150, 650, 0, 2, 1},
      {1.0f, "p", 150, 650, 0, 3, 1},
      {0.5f, "p", 150, 650, 0, 8, 0},
  };
  for (const Case& c : cases) {
    Preview()->ApplyZoom(1, c.zoom);
    Preview()->FinishRendering();
    CReader_Annot* pAnnot = ByName(Page(), c.name);
    ASSERT_NE(pAnnot, nullptr) << c.name;
    IPDE_AnnotHandler* pHandler = c.name[0] == 's'   ? pModule->GetRectangleHandler()
                                  : c.name[0] == 'c' ? static_cast<IPDE_AnnotHandler*>(pModule->GetEllipseHandler())
                                  : c.name[0] == 'l' ? static_cast<IPDE_AnnotHandler*>(pModule->GetLineHandler())
                                                     : static_cast<IPDE_AnnotHandler*>(pModule->GetPolygonHandler());
    EXPECT_EQ(pHandler->HitTest(View(), pAnnot, Off(At(c.x, c.y), c.dx, c.dy)), c.hit)
        << c.name << " zoom " << c.zoom << " at " << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
  }
  // Through the page view: a click on the border selects the rectangle.
  Preview()->ApplyZoom(1, 0.5f);
  Preview()->FinishRendering();
  Host()->SetCurrentToolByName("Hand", 0);
  Doc()->ClearSelectedAnnots();
  const PDE_Point border = Off(At(101, 150), 1, 0);
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(border.x, border.y));
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(border.x, border.y), 20);
  ASSERT_EQ(Doc()->CountSelectedAnnots(), 1);
  EXPECT_EQ(Doc()->GetSelectedAnnot(0), ByName(Page(), "s"));
}

TEST_F(DrawingHandlers, ARectangleIsMovedAndResizedByTheMouseInOneUndoStepEach) {
  ASSERT_NE(OpenDrawing(AnnotPage({"<< /Type /Annot /Subtype /Square /Rect [100 400 200 500] "
                                   "/NM (s) /Subj (Rectangle) /C [0 0 1] /F 4 >>"})),
            nullptr);
  Select();
  auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(ByName(Page(), "s"));
  ASSERT_NE(pSquare, nullptr);
  // A drag that starts on the outline moves the whole square.
  DragPage(99, 450, 149, 480);
  CFX_FloatRect r = pSquare->GetAnnotRect();
  EXPECT_NEAR(r.left, 150, 1.5);
  EXPECT_NEAR(r.top, 530, 1.5);
  EXPECT_NEAR(r.right - r.left, 100, 1.5);
  EXPECT_EQ(UndoText(), "MoveRectangle");
  EXPECT_NE(Appearance(pSquare).find(" re"), std::string::npos);
  Undo()->Undo(Doc());
  r = pSquare->GetAnnotRect();
  EXPECT_FLOAT_EQ(r.left, 100);
  EXPECT_FLOAT_EQ(r.top, 500);

  // The square is selected: its lower-right grip resizes it.
  SelectOnly(pSquare);
  DragPage(200, 400, 240, 380);
  const CFX_FloatRect shape = pSquare->GetShapeRect();
  EXPECT_NEAR(shape.right, 240, 1.5);
  EXPECT_NEAR(shape.bottom, 380, 1.5);
  EXPECT_NEAR(shape.left, 100, 1.5);
  EXPECT_EQ(UndoText(), "Rectangle");
  Undo()->Undo(Doc());
  EXPECT_NEAR(pSquare->GetShapeRect().right, 200, 0.01);
  Undo()->Redo(Doc());
  EXPECT_NEAR(pSquare->GetShapeRect().right, 240, 1.5);
}

TEST(DrawingInkGrips, GripSquaresAndProportionalResize) {
  using H = CPDE_DrawingAnnotInkAnnotHandler;
  // Grip centres of (100, 100, 200, 160): a point at centre - 8 is on the
  // grip, centre + 9 is not.
  struct GripCase {
    int x, y, grip;
  };
  const GripCase grips[] = {{92, 92, 1},   {109, 92, 0},  {100, 130, 2}, {92, 152, 3},
                            {150, 169, 0}, {150, 168, 4}, {208, 168, 5}, {209, 160, 0},
                            {200, 122, 6}, {192, 92, 7},  {142, 92, 8},  {150, 130, 0}};
  for (const GripCase& g : grips)
    EXPECT_EQ(H::GripFromPoint(100, 100, 200, 160, g.x, g.y), g.grip) << g.x << "," << g.y;
  // In a small rectangle the earlier grip wins.
  EXPECT_EQ(H::GripFromPoint(100, 100, 104, 104, 102, 102), 1);

  struct ResizeCase {
    int grip, x, y;
    bool shift;
    FX_RECT expected;
  };
  const FX_RECT start(100, 100, 200, 160);
  const FX_RECT page(0, 0, 1000, 1000);
  const ResizeCase cases[] = {
      {1, 50, 40, true, FX_RECT(50, 70, 200, 160)},
      {5, 250, 190, true, FX_RECT(100, 100, 250, 190)},
      {4, 170, 190, true, FX_RECT(75, 100, 225, 190)},
      {5, 250, 190, false, FX_RECT(100, 100, 250, 190)},
      {4, 170, 190, false, FX_RECT(100, 100, 200, 190)},
      // The point is kept inside the page area.
      {5, 1200, 150, false, FX_RECT(100, 100, 1000, 150)},
  };
  for (const ResizeCase& c : cases) {
    const FX_RECT r = H::ResizedRect(c.grip, start, c.x, c.y, c.shift, page);
    EXPECT_TRUE(r.left == c.expected.left && r.top == c.expected.top &&
                r.right == c.expected.right && r.bottom == c.expected.bottom)
        << c.grip << (c.shift ? " shift: " : ": ") << r.left << " " << r.top << " " << r.right
        << " " << r.bottom;
  }
}

TEST_F(DrawingHandlers, InkIsMovedAndResizedByTheMouseKeepingItsPressures) {
  ASSERT_NE(OpenDrawing(AnnotPage({"<< /Type /Annot /Subtype /Ink /Rect [100 400 200 500] "
                                   "/InkList [[110 410 150 450 190 490]] "
                                   "/TESSALInkPresList [[0.2 0.5 0.9]] /BS << /W 1 >> "
                                   "/NM (i) /C [0 0 1] /F 4 >>"})),
            nullptr);
  Select();
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "i"));
  ASSERT_NE(pInk, nullptr);
  auto point = [&](int k) {
    CPDF_Array* pStroke = pInk->GetInkListArray()->GetArray(0);
    return CFX_PointF(pStroke->GetNumber(2 * k), pStroke->GetNumber(2 * k + 1));
  };
  // A drag that starts on the stroke moves it.
  DragPage(150, 450, 200, 470);
  EXPECT_NEAR(point(0).x, 160, 1.5);
  EXPECT_NEAR(point(0).y, 430, 1.5);
  EXPECT_EQ(UndoText(), "Move Ink");
  EXPECT_TRUE(pInk->HasValidPressureList());
  Undo()->Undo(Doc());
  EXPECT_FLOAT_EQ(point(0).x, 110);
  EXPECT_TRUE(pInk->HasValidPressureList());
  EXPECT_NEAR(pInk->GetPressureListArray()->GetArray(0)->GetNumber(2), 0.9, 0.001);

  // Selected, its lower-right grip scales the strokes away from the
  // upper-left corner.
  SelectOnly(pInk);
  const CFX_FloatRect r = pInk->GetAnnotRect();
  const PDE_Point grip = At(r.right, r.bottom);
  DragVia(grip, Off(grip, 20, 10), At(r.right + 40, r.bottom - 20));
  EXPECT_EQ(UndoText(), "Change Ink");
  EXPECT_GT(point(2).x, 200);
  EXPECT_LT(point(0).y, 410);
  EXPECT_TRUE(pInk->HasValidPressureList());
  Undo()->Undo(Doc());
  EXPECT_NEAR(point(2).x, 190, 0.01);
  EXPECT_NEAR(point(0).y, 410, 0.01);
}

TEST_F(DrawingHandlers, LineEndsAreDraggedWithinTheLengthLimitAndFlipTouchesOnlyLines) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Line /Rect [95 495 405 505] /L [100 500 400 500] "
                "/NM (a) /C [1 0 0] >>",
                "<< /Type /Annot /Subtype /Line /Rect [95 595 405 605] /L [100 600 400 600] /NM (b) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [10 10 90 10 50 90] "
                "/NM (p) >>",
            })),
            nullptr);
  Select();
  auto* pLine = dynamic_cast<CPDE_DrawingAnnotLine*>(ByName(Page(), "a"));
  ASSERT_NE(pLine, nullptr);
  SelectOnly(pLine);
  // The end point follows the mouse.
  DragPage(400, 500, 400, 550);
  CFX_PointF s, e;
  pLine->GetStartPoint(s);
  pLine->GetEndPoint(e);
  EXPECT_NEAR(e.x, 400, 1);
  EXPECT_NEAR(e.y, 550, 1);
  EXPECT_FLOAT_EQ(s.x, 100);
  EXPECT_EQ(UndoText(), "Change Line");
  // Too close to the other end (23 pixels): the end stays.
  CPDE_DrawingAnnotLineAnnotHandler* pHandler = Drawing()->GetLineHandler();
  const PDE_Point startDev = At(100, 500);
  SelectOnly(pLine);
  pHandler->OnLButtonDown(View(), pLine, 0, At(400, 550));
  ASSERT_EQ(pHandler->HitTestGrip(View(), pLine, At(400, 550)), 4);
  pHandler->OnResizing(View(), pLine, 4, At(400, 550), PDE_Point(), Off(startDev, 23, 0), 1);
  // (still where the drag above left it)
  EXPECT_NEAR(pHandler->GetTrackedEnd().x, 400, 1);
  pHandler->OnResizing(View(), pLine, 4, At(400, 550), PDE_Point(), Off(startDev, 24, 0), 0);
  EXPECT_NEAR(pHandler->GetTrackedEnd().x, 118, 1);  // 24 pixels, 18 points
  Undo()->Undo(Doc());
  pLine->GetEndPoint(e);
  EXPECT_FLOAT_EQ(e.y, 500);

  // Flip with two lines and a polygon selected: the lines swap their ends,
  // the polygon keeps its vertices, one undo step.
  CReader_Annot* pOther = ByName(Page(), "b");
  auto* pPolygon = dynamic_cast<CPDE_DrawingAnnotPolygon*>(ByName(Page(), "p"));
  ASSERT_TRUE(pOther && pPolygon);
  Doc()->ClearSelectedAnnots();
  for (CReader_Annot* p : {static_cast<CReader_Annot*>(pLine), pOther,
                           static_cast<CReader_Annot*>(pPolygon)})
    Doc()->AddSelectedAnnot(p);
  EXPECT_EQ(CPDE_DrawingAnnotModule::CanFlipLine(reinterpret_cast<PDE_Value>(Drawing())), 1);
  CPDE_DrawingAnnotModule::OnFlipLine(reinterpret_cast<PDE_Value>(Drawing()));
  pLine->GetStartPoint(s);
  EXPECT_FLOAT_EQ(s.x, 400);
  EXPECT_FLOAT_EQ(pPolygon->GetVertices().GetAt(0).x, 10);
  EXPECT_EQ(UndoText(), "DrawingTool_GetSubjectString");
  Undo()->Undo(Doc());
  pLine->GetStartPoint(s);
  EXPECT_FLOAT_EQ(s.x, 100);
  auto* pB = dynamic_cast<CPDE_DrawingAnnotLine*>(pOther);
  pB->GetStartPoint(s);
  EXPECT_FLOAT_EQ(s.x, 100);
  Doc()->ClearSelectedAnnots();
  EXPECT_EQ(CPDE_DrawingAnnotModule::CanFlipLine(reinterpret_cast<PDE_Value>(Drawing())), 0);
}

TEST_F(DrawingHandlers, VerticesAreDraggedAndShapesMovedWithTheirSubjects) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Polygon /Rect [99 99 201 181] "
                "/Vertices [100 100 200 100 150 180] /Subj (Polygon) /NM (p) >>",
                "<< /Type /Annot /Subtype /PolyLine /Rect [299 299 401 401] "
                "/Vertices [300 300 400 300 400 400] /Subj (PolyLine) /NM (q) >>",
            })),
            nullptr);
  Select();
  auto* pPolygon = dynamic_cast<CPDE_DrawingAnnotPolygon*>(ByName(Page(), "p"));
  auto* pPolyLine = dynamic_cast<CPDE_DrawingAnnotPolyLine*>(ByName(Page(), "q"));
  ASSERT_TRUE(pPolygon && pPolyLine);
  CPDE_DrawingAnnotHandler* pHandler = Drawing()->GetPolygonHandler();
  // The neighbours of the first vertex: the second and the last; a
  // polyline's first vertex only the second.
  std::vector<int> n;
  pHandler->Neighbours(1, 3, n);
  EXPECT_EQ(n, (std::vector<int>{2, 3}));
  Drawing()->GetPolyLineHandler()->Neighbours(1, 3, n);
  EXPECT_EQ(n, (std::vector<int>{2}));

  SelectOnly(pPolygon);
  DragPage(200, 100, 220, 120);
  EXPECT_NEAR(pPolygon->GetVertices().GetAt(1).x, 220, 1);
  EXPECT_NEAR(pPolygon->GetVertices().GetAt(1).y, 120, 1);
  EXPECT_EQ(UndoText(), "Change Polygon");
  ASSERT_NE(pPolygon->GetAnnotDict()->GetArray("Vertices"), nullptr);
  Undo()->Undo(Doc());
  EXPECT_FLOAT_EQ(pPolygon->GetVertices().GetAt(1).x, 200);

  // An edge drag moves the whole polyline; polylines write no space.
  SelectOnly(pPolyLine);
  DragPage(350, 300, 380, 300);
  EXPECT_NEAR(pPolyLine->GetVertices().GetAt(0).x, 330, 1);
  EXPECT_NEAR(pPolyLine->GetVertices().GetAt(2).x, 430, 1);
  EXPECT_NEAR(pPolyLine->GetVertices().GetAt(2).y, 400, 0.01);
  EXPECT_EQ(UndoText(), "MovePolyLine");
  // Placement by the framework (keyboard moves, alignment).
  CFX_FloatRect r = pPolygon->GetAnnotRect();
  const CFX_PointF v0 = pPolygon->GetVertices().GetAt(0);
  r.Translate(10, -10);
  Drawing()->GetPolygonHandler()->OnEndMoveToPage(View(), pPolygon, r, 14);
  EXPECT_NEAR(pPolygon->GetVertices().GetAt(0).x, v0.x + 10, 0.01);
  EXPECT_NEAR(pPolygon->GetVertices().GetAt(0).y, v0.y - 10, 0.01);
  EXPECT_EQ(UndoText(), "Move Polygon");
}

TEST_F(DrawingHandlers, AShapeMovedToATurnedPageComesBackWithUndo) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [5 0 R 6 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Rotate 90 >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] /NM (s) /Subj (Rect) >>",
      "<< /Type /Annot /Subtype /Line /Rect [95 495 405 505] /L [100 500 400 500] /NM (l) >>",
  };
  ASSERT_NE(OpenDrawing(fvtest::MakePdfBytes(bodies)), nullptr);
  Select();
  ASSERT_NE(View(1), nullptr);
  auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(ByName(Page(0), "s"));
  auto* pLine = dynamic_cast<CPDE_DrawingAnnotLine*>(ByName(Page(0), "l"));
  ASSERT_TRUE(pSquare && pLine);
  CPDF_Dictionary* pSquareDict = pSquare->GetAnnotDict();
  FX_RECT from;
  View(0)->PageRectToDevice(100, 200, 600, 700, from);
  FX_RECT to;
  View(1)->PageRectToDevice(100, 200, 600, 700, to);
  Drawing()->GetRectangleHandler()->MoveToPage(View(0), View(1), pSquare, from, to);
  EXPECT_EQ(ByName(Page(0), "s"), nullptr);
  ASSERT_NE(ByName(Page(1), "s"), nullptr);
  EXPECT_EQ(UndoText(), "MoveRect");
  Undo()->Undo(Doc());
  CPDE_MarkupAnnot* pBack = ByName(Page(0), "s");
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetAnnotDict(), pSquareDict);
  EXPECT_FLOAT_EQ(pBack->GetAnnotRect().left, 100);

  // The line's points are carried through the screen onto the turned page.
  FX_RECT lineFrom;
  View(0)->PageRectToDevice(95, 405, 495, 505, lineFrom);
  FX_RECT lineTo;
  View(1)->PageRectToDevice(95, 405, 495, 505, lineTo);
  Drawing()->GetLineHandler()->MoveToPage(View(0), View(1), pLine, lineFrom, lineTo);
  auto* pMoved = dynamic_cast<CPDE_DrawingAnnotLine*>(ByName(Page(1), "l"));
  ASSERT_NE(pMoved, nullptr);
  EXPECT_EQ(UndoText(), "Move Line");
  CFX_PointF s, e;
  pMoved->GetStartPoint(s);
  pMoved->GetEndPoint(e);
  // Horizontal on the screen: vertical on a page turned a quarter.
  EXPECT_NEAR(s.x, e.x, 1.5);
  Undo()->Undo(Doc());
  auto* pLineBack = dynamic_cast<CPDE_DrawingAnnotLine*>(ByName(Page(0), "l"));
  ASSERT_NE(pLineBack, nullptr);
  pLineBack->GetStartPoint(s);
  EXPECT_FLOAT_EQ(s.x, 100);
  EXPECT_FLOAT_EQ(s.y, 500);
}

}  // namespace

// The caption edited in place: a double click on a line showing its
// caption opens the edit (caret at the end, the line drawn without its
// caption), typing changes only the edit, a click outside writes it back
// as one "Edit Line" step; without "Cap" or when locked the note opens.
class DrawingCaption : public DrawingHandlers {
 protected:
  static std::string LineWith(const char* name, int y, const char* extra) {
    const std::string Y = std::to_string(y);
    return "<< /Type /Annot /Subtype /Line /Rect [95 " + std::to_string(y - 15) + " 405 " +
           std::to_string(y + 15) + "] /L [100 " + Y + " 400 " + Y + "] /C [0 0 1] /NM (" + name +
           ") " + extra + " >>";
  }
  CPDE_DrawingAnnotLineCaptionEdit* Editor() {
    return Drawing()->GetLineHandler()->GetCaptionEdit();
  }
  CPDE_DrawingAnnotLine* Line(const char* name) {
    return dynamic_cast<CPDE_DrawingAnnotLine*>(ByName(Page(), name));
  }
  std::string Contents(const char* name) {
    CPDF_Dictionary* pDict = Line(name)->GetAnnotDict();
    return pDict->KeyExist("Contents") ? fvtest::U8(pDict->GetUnicodeText("Contents")) : "<none>";
  }
  void Type(const char* text) { QTest::keyClicks(Preview(), text); }
};

TEST_F(DrawingCaption, DoubleClickEditsTheCaptionInPlaceAsOneUndoStep) {
  ASSERT_NE(OpenDrawing(AnnotPage({LineWith("cap", 500, "/Cap true /Contents (Old)"),
                                   LineWith("plain", 300, "/Contents (Note)"),
                                   LineWith("locked", 200, "/Cap true /F 128 /Contents (L)")})),
            nullptr);
  Select();
  DoubleClick(250, 500);
  CPWL_Edit* pEdit = Editor()->GetEdit();
  ASSERT_NE(pEdit, nullptr);
  EXPECT_EQ(Editor()->GetEditedAnnot(), static_cast<CReader_Annot*>(Line("cap")));
  EXPECT_EQ(pEdit->GetCaret(), pEdit->GetTotalWords());
  EXPECT_EQ(Line("cap")->IsCaptionEditing(), 1);
  CFX_ByteString kind;
  EXPECT_EQ(std::string(Doc()->GetSelectionType(kind).c_str()), "Line");
  EXPECT_EQ(std::string(Doc()->GetEditingType(kind).c_str()), "Line");
  Type("er");
  EXPECT_EQ(fvtest::U8(pEdit->GetText()), "Older");
  EXPECT_EQ(Contents("cap"), "Old");
  // A click on the page away from the line commits the text.
  Click(250, 700);
  EXPECT_EQ(Editor()->GetEdit(), nullptr);
  EXPECT_EQ(Contents("cap"), "Older");
  EXPECT_EQ(Line("cap")->IsCaptionEditing(), 0);
  EXPECT_EQ(UndoText(), "Edit Line");
  EXPECT_EQ(Doc()->GetEditingObject(), nullptr);
  Undo()->Undo(Doc());
  EXPECT_EQ(Contents("cap"), "Old");
  Undo()->Redo(Doc());
  EXPECT_EQ(Contents("cap"), "Older");

  // Clearing the whole text removes "Contents"; undo brings it back.
  DoubleClick(250, 500);
  ASSERT_NE(Editor()->GetEdit(), nullptr);
  ASSERT_TRUE(Editor()->CanSelectAll(Doc(), Line("cap")));
  Editor()->DoSelectAll(Doc(), Line("cap"));
  QTest::keyClick(Preview(), Qt::Key_Delete);
  EXPECT_TRUE(Editor()->GetEdit()->GetText().IsEmpty());
  Click(250, 700);
  EXPECT_EQ(Contents("cap"), "<none>");
  EXPECT_EQ(UndoText(), "Edit Line");
  Undo()->Undo(Doc());
  EXPECT_EQ(Contents("cap"), "Older");

  // Typing the starting text back records nothing.
  const std::string before = UndoText();
  DoubleClick(250, 500);
  ASSERT_NE(Editor()->GetEdit(), nullptr);
  Type("x");
  QTest::keyClick(Preview(), Qt::Key_Backspace);
  Click(250, 700);
  EXPECT_EQ(Contents("cap"), "Older");
  EXPECT_EQ(UndoText(), before);

  // Undo takes back the typing inside the edit first; going back past it
  // ends the edit.
  DoubleClick(250, 500);
  ASSERT_NE(Editor()->GetEdit(), nullptr);
  Type("z");
  Undo()->Undo(Doc());
  ASSERT_NE(Editor()->GetEdit(), nullptr);
  EXPECT_EQ(fvtest::U8(Editor()->GetEdit()->GetText()), "Older");
  Undo()->Undo(Doc());
  EXPECT_EQ(Editor()->GetEdit(), nullptr);
  EXPECT_EQ(Line("cap")->IsCaptionEditing(), 0);

  // Without "Cap", or locked, the note opens instead.
  for (const char* name : {"plain", "locked"}) {
    SCOPED_TRACE(name);
    DoubleClick(250, name == std::string("plain") ? 300 : 200);
    EXPECT_EQ(Editor()->GetEdit(), nullptr);
    CPDE_MarkupAnnotPopup* pPopup = Line(name)->GetPopup(false);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_TRUE(pPopup->GetOpen());
  }
}
