// The drawn comments of a file: their objects and handlers, appearance
// streams byte for byte at 96 DPI, XFDF both ways, measured values, undo
// items, the pressure stroker and the tablet manager, and regenerated
// appearances of other producers' files checked with qpdf and pdftoppm.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabletEvent>
#include <QTest>

#include <cmath>
#include <sstream>
#include <string>

#include "annot/drawing/CPDE_DrawingAnnotArrow.h"
#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPaintModuleMgr.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/drawing/CPDE_DrawingAnnotTablateMgr.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/drawing/drawing_measure.h"
#include "annot/tests/DrawingFixture.h"
#include "annot/tests/RenderCompare.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_Tool.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

using annottest::AnnotPage;
using annottest::Data;
using annottest::DrawingFixture;
using annottest::S;

// Shared helpers for the tests below. Annotations are looked up by their /NM name, so the
// dictionaries written in a test use a name that is unique on its page.
class DrawingAnnots : public DrawingFixture {
 protected:
  template <typename T>
  T* Annot(const char* name) {
    // Null means either that no annotation has this name or that its object is of another class,
    // so a plain null check on the result also tests which class the module built. A derived class
    // passes too, which is why the arrow needs a second cast further down.
    return dynamic_cast<T*>(ByName(Page(), name));
  }
  CPDF_Dictionary* GState(CPDE_Annot* pAnnot) {
    // The appearance is followed without null checks, so ResetAppearance must have built "AP" and
    // its "N" stream first. Null comes back when the stream has no resources, no graphics states
    // or no entry "TESSAL"; the tests use that to show that an opaque comment writes no state.
    CPDF_Stream* pN = pAnnot->GetAnnotDict()->GetDict("AP")->GetStream("N");
    CPDF_Dictionary* pRes = pN->GetDict()->GetDict("Resources");
    CPDF_Dictionary* pStates = pRes ? pRes->GetDict("ExtGState") : nullptr;
    return pStates ? pStates->GetDict("TESSAL") : nullptr;
  }
  // `qpdf --json` of the saved document (object numbers and all), less
  // the sizes of compressed streams, which follow the order of keys.
  std::string SavedJson() {
    // The save must come before qpdf runs, because the tool reads the file at path_ and not the
    // document in memory.
    EXPECT_TRUE(Frame()->OnCommand(57603));
    std::string out;
    std::istringstream in(fvtest::RunTool({"qpdf", "--json", path_}).output);
    // qpdf writes one key per line, so dropping a line removes just that entry. The closing quote
    // belongs to the search text: a line with "/Length" goes, one with "/Length1" stays.
    for (std::string line; std::getline(in, line);)
      if (line.find("\"/Length\"") == std::string::npos &&
          line.find("\"/First\"") == std::string::npos)
        out += line + "\n";
    return out;
  }
};

TEST_F(DrawingAnnots, TheModuleMakesTheObjectsOfEverySubtypeAndHandsOverTheTablet) {
  ASSERT_NE(
      OpenDrawing(AnnotPage({
          "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /NM (sq) >>",
          "<< /Type /Annot /Subtype /Circle /Rect [60 10 90 50] /NM (ci) >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [0 0 100 100] /NM (li) >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [0 0 100 100] /IT /LineArrow /NM "
          "(ar) >>",
          "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [0 0 100 0 50 80] /NM "
          "(pg) >>",
          "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 100 100] /Vertices [0 0 100 0] /NM (pl) "
          ">>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /InkList [[0 0 10 10]] /NM (in) >>",
      })),
      nullptr);
  ASSERT_NE(Drawing(), nullptr);
  EXPECT_EQ(S(Drawing()->GetName()), "qle_drawingannot");
  EXPECT_EQ(Drawing()->GetKeepTool(), 1);
  EXPECT_NE(Annot<CPDE_DrawingAnnotSquare>("sq"), nullptr);
  EXPECT_NE(Annot<CPDE_DrawingAnnotCircle>("ci"), nullptr);
  EXPECT_NE(Annot<CPDE_DrawingAnnotLine>("li"), nullptr);
  // A loaded arrow is a line object (the tool, not the intent, picks the
  // class) whose intent still saves its defaults as an arrow's.
  CPDE_DrawingAnnotLine* pArrow = Annot<CPDE_DrawingAnnotLine>("ar");
  ASSERT_NE(pArrow, nullptr);
  // The first cast accepts an arrow object as well as a line, as an arrow could derive from it.
  // This one settles that the object is a plain line although its dictionary says /LineArrow.
  EXPECT_EQ(dynamic_cast<CPDE_DrawingAnnotArrow*>(pArrow), nullptr);
  IReader_RegistryManager* pRegistry = Host()->GetRegistryManager();
  pArrow->SaveTypeDefaults(pRegistry, CFX_WideString());
  // -7 is the fallback for a missing key, a value no thickness has. Getting 1 shows that the
  // arrow's key was written, with the width of a comment without a border entry; getting -7 from
  // the line's key shows that nothing was written there.
  EXPECT_EQ(pRegistry->GetInt(u"Annot\\Arrow", u"Thickness", -7), 1);
  EXPECT_EQ(pRegistry->GetInt(u"Annot\\Line", u"Thickness", -7), -7);
  EXPECT_NE(Annot<CPDE_DrawingAnnotPolygon>("pg"), nullptr);
  EXPECT_NE(Annot<CPDE_DrawingAnnotPolyLine>("pl"), nullptr);
  EXPECT_NE(Annot<CPDE_DrawingAnnotInk>("in"), nullptr);
  // The cast to the common base lets the two pointers be compared as the same type, whatever the
  // handler's own class is.
  EXPECT_EQ(Annot<CPDE_DrawingAnnotSquare>("sq")->GetAnnotHandler(),
            static_cast<IPDE_AnnotHandler*>(Drawing()->GetRectangleHandler()));
  EXPECT_EQ(Annot<CPDE_DrawingAnnotInk>("in")->GetAnnotHandler(),
            static_cast<IPDE_AnnotHandler*>(Drawing()->GetInkHandler()));
  // The handlers answer the select and hand tools.
  Host()->SetCurrentTool(Host()->GetToolByName("Annot"), 1, 0);
  EXPECT_EQ(Drawing()->GetPolygonHandler()->CanAnswer(ByName(Page(), "pg")), 1);
  // The tablet manager is the host's; without a stylus it is not available.
  ASSERT_NE(Drawing()->GetTabletMgr(), nullptr);
  EXPECT_EQ(Host()->GetTabletMgr(), static_cast<IReader_TablateMgr*>(Drawing()->GetTabletMgr()));
  // Unload forgets any pen seen earlier in the process, so the refusals that follow do not depend
  // on which tests ran before. One noted tablet event is enough to turn Initialize from 0 to 1.
  Drawing()->GetTabletMgr()->Unload();
  EXPECT_EQ(Host()->GetTabletMgr()->Initialize(), 0);
  EXPECT_EQ(Host()->GetTabletMgr()->OpenContext(nullptr, nullptr, 1), nullptr);
  Drawing()->GetTabletMgr()->NoteTabletEvent();
  EXPECT_EQ(Host()->GetTabletMgr()->Initialize(), 1);
  // Leaves the manager without a noted pen for the tests that come after.
  Drawing()->GetTabletMgr()->Unload();
}

TEST_F(DrawingAnnots, SquaresAndCirclesWriteTheirBorders) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /BS << /W 2 >> /C [1 0 "
                "0] /CA 1 /NM (a) >>",
                "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /BS << /W 2 >> /C [1 0 "
                "0] /CA 0.5 /NM (b) "
                ">>",
                "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /BS << /W 2 /S /D /D [3 "
                "2] >> /C [1 0 0] "
                "/CA 1 /NM (c) >>",
                "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /BE << /S /C /I 2 >> /C "
                "[1 0 0] /CA 1 "
                "/NM (d) >>",
                "<< /Type /Annot /Subtype /Circle /Rect [100 100 200 150] /C [0 0 1] /NM (e) >>",
            })),
            nullptr);
  auto* a = Annot<CPDE_DrawingAnnotSquare>("a");
  a->ResetAppearance();
  // The stroke is centred on its path, so the rectangle is moved in by half the width of 2: 100
  // becomes 101, and 100 by 50 becomes 98 by 48. The border then ends exactly on /Rect, which is
  // why the rectangle stays as it was and /RD is all zeros.
  EXPECT_EQ(Appearance(a),
            "1.000 0.000 0.000 RG 2 w 0 J 0 j\n101.000 101.000 98.000 48.000 re S\n");
  EXPECT_EQ(RectOf(a), (std::vector<float>{100, 100, 200, 150}));
  EXPECT_EQ(Numbers(a->GetAnnotDict()->GetArray("RD")), (std::vector<float>{0, 0, 0, 0}));
  CPDF_Stream* pN = a->GetAnnotDict()->GetDict("AP")->GetStream("N");
  // The content is written in page coordinates, and the matrix moves the lower left corner of the
  // rectangle to the origin: (101, 101) lands on (1, 1).
  EXPECT_EQ(Numbers(pN->GetDict()->GetArray("Matrix")),
            (std::vector<float>{1, 0, 0, 1, -100, -100}));
  // At /CA 1 nothing needs to be blended, so neither the state nor its "gs" operator is written.
  // The next square, at 0.5, has both.
  EXPECT_EQ(GState(a), nullptr);

  auto* b = Annot<CPDE_DrawingAnnotSquare>("b");
  b->ResetAppearance();
  EXPECT_EQ(Appearance(b),
            "1.000 0.000 0.000 RG 2 w 0 J 0 j\n/TESSAL gs 101.000 101.000 98.000 48.000 re S\n");
  ASSERT_NE(GState(b), nullptr);
  // "CA" is the opacity of strokes and "ca" that of fills. Both are set, so a filled shape fades
  // as a whole.
  EXPECT_FLOAT_EQ(GState(b)->GetNumber("CA"), 0.5f);
  EXPECT_FLOAT_EQ(GState(b)->GetNumber("ca"), 0.5f);

  auto* c = Annot<CPDE_DrawingAnnotSquare>("c");
  c->ResetAppearance();
  // The dash array goes between the pen settings and the path, as it must be in force when "S"
  // strokes the rectangle.
  EXPECT_EQ(Appearance(c),
            "1.000 0.000 0.000 RG 2 w 0 J 0 j\n[3 2]0 d\n101.000 101.000 98.000 48.000 re S\n");

  // A cloud grows the rectangle; "RD" keeps the shape inside it.
  auto* d = Annot<CPDE_DrawingAnnotSquare>("d");
  d->ResetAppearance();
  const std::string cloud = Appearance(d);
  // The first and the last moveto are the same one, so the bumps form a single joined subpath. A
  // cloud made of separate arcs would have several and could not be filled as one shape.
  EXPECT_EQ(cloud.find(" m\n"), cloud.rfind(" m\n")) << cloud;
  EXPECT_EQ(cloud.find("nan"), std::string::npos);
  // The shape's rectangle must still be the 100 to 200 by 100 to 150 of the file, while the
  // annotation's rectangle has grown to hold the bumps. The difference on the left is the first
  // number of /RD, hence greater than zero.
  const CFX_FloatRect shape = d->GetShapeRect();
  EXPECT_NEAR(shape.left, 100, 0.01);
  EXPECT_NEAR(shape.top, 150, 0.01);
  EXPECT_LT(d->GetAnnotRect().left, 100);
  EXPECT_GT(d->GetAnnotDict()->GetArray("RD")->GetNumber(0), 0);

  auto* e = Annot<CPDE_DrawingAnnotCircle>("e");
  e->ResetAppearance();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // curve numbers after it are left open. The file gives the circle no /BS, which yields width 1,
  // and no /CA, which yields the opacity 0.96 checked below and so the "gs" operator.
  EXPECT_EQ(Appearance(e).rfind("0.000 0.000 1.000 RG 1 w\n0 J 0 j\n/TESSAL gs ", 0), 0u)
      << Appearance(e);
  ASSERT_NE(GState(e), nullptr);
  EXPECT_FLOAT_EQ(GState(e)->GetNumber("CA"), 0.96f);
}

TEST_F(DrawingAnnots, LinesPolygonsAndPolylinesWriteTheirPaths) {
  // The rectangles [0 0 1 1] do not fit the points on purpose: ResetAppearance has to work out
  // /Rect from the coordinates, and a rectangle left alone would show at once.
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /L [100 100 200 100] /C [0 0 0] "
                "/CA 1 /NM (l) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /Vertices [0 0 100 0 50 80] /C "
                "[1 0 0] /NM (t) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /Vertices [0 0 100 0 50 80] /C "
                "[1 0 0] /IC [0 0 1] "
                "/NM (f) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /Vertices [10 10] /NM (one) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /Vertices [5 5 5 5 5 5] /BE << "
                "/S /C /I 1 >> "
                "/NM (same) >>",
                "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 100 0] /LE "
                "[/None /OpenArrow] "
                "/C [0 0 0] /NM (p) >>",
                "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 100 0] /LE "
                "[/None /ClosedArrow] "
                "/IC [1 1 0] /NM (q) >>",
            })),
            nullptr);
  auto* l = Annot<CPDE_DrawingAnnotLine>("l");
  l->ResetAppearance();
  EXPECT_EQ(Appearance(l),
            "0.000 0.000 0.000 RG 1 w\n0 J 0 j\n100.000 100.000 m\n200.000 100.000 l\nS\n")
      << Appearance(l);
  // A horizontal line has no height of its own. Its rectangle is widened to at least 16 pixels,
  // which at 96 DPI is 16 * 72 / 96 = 12 points; the 0.01 allows for float rounding.
  EXPECT_GE(l->GetAnnotRect().top - l->GetAnnotRect().bottom, 12.0f - 0.01f);

  auto* t = Annot<CPDE_DrawingAnnotPolygon>("t");
  t->ResetAppearance();
  EXPECT_EQ(Appearance(t),
            "1.000 0.000 0.000 RG 1 w 0 J 0 j\n/TESSAL gs 0.000 0.000 m\n100.000 0.000 l\n50.000 "
            "80.000 l\nh\nS\n");
  // The vertices span 0 to 100 by 0 to 80, and the rectangle lies 0.75 point outside them on each
  // side, the size of one pixel at 96 DPI.
  EXPECT_EQ(RectOf(t), (std::vector<float>{-0.75f, -0.75f, 100.75f, 80.75f}));
  ASSERT_NE(GState(t), nullptr);
  EXPECT_FLOAT_EQ(GState(t)->GetNumber("ca"), 0.96f);

  auto* f = Annot<CPDE_DrawingAnnotPolygon>("f");
  f->ResetAppearance();
  // An interior colour adds the "rg" operator to the head and changes the end from "S" to "B",
  // which fills and strokes in one step.
  EXPECT_EQ(Appearance(f).rfind("1.000 0.000 0.000 RG 0.000 0.000 1.000 rg 1 w", 0), 0u)
      << Appearance(f);
  EXPECT_EQ(Appearance(f).substr(Appearance(f).size() - 4), "h\nB\n");

  auto* one = Annot<CPDE_DrawingAnnotPolygon>("one");
  one->ResetAppearance();
  // A single vertex has no extent, so the smallest size of 12 points is centred on it: 10 - 6 = 4
  // and 10 + 6 = 16.
  EXPECT_EQ(RectOf(one), (std::vector<float>{4, 4, 16, 16}));

  // Bumps around coinciding vertices have no size: no numbers that are
  // not finite, the old rectangle kept around the point.
  auto* same = Annot<CPDE_DrawingAnnotPolygon>("same");
  same->ResetAppearance();
  EXPECT_EQ(Appearance(same).find("nan"), std::string::npos) << Appearance(same);
  EXPECT_EQ(Appearance(same).find("inf"), std::string::npos);

  // The open arrow of size 7.5 at (100, 0) along +x, stroked.
  auto* p = Annot<CPDE_DrawingAnnotPolyLine>("p");
  p->ResetAppearance();
  const std::string arrow = Appearance(p);
  EXPECT_NE(arrow.find("0.000 0.000 m\n100.000 0.000 l\nS\n"), std::string::npos) << arrow;
  // Four characters are skipped to get past "l\nS\n", the end of the polyline itself. What is left
  // is the arrowhead, so the checks below cannot match the main path, which also has a line to
  // (100, 0).
  const std::string tail = arrow.substr(arrow.find("l\nS\n") + 4);
  EXPECT_NE(tail.find("100.000 0.000 l\n"), std::string::npos) << tail;
  // One barb starts 6.295 points behind the tip and 3.950 points below it. The line end has to
  // follow the direction of the last segment, here from (0, 0) to (100, 0), so the barbs point
  // back towards smaller x.
  EXPECT_NE(tail.find("93.705 -3.950 m\n"), std::string::npos) << tail;
  EXPECT_EQ(tail.substr(tail.size() - 2), "S\n");
  auto* q = Annot<CPDE_DrawingAnnotPolyLine>("q");
  q->ResetAppearance();
  // The closed arrow is a full outline: "h" joins it up and "B" fills it with /IC as well as
  // stroking it, where the open one ends in a plain "S".
  EXPECT_EQ(Appearance(q).substr(Appearance(q).size() - 4), "h\nB\n");
}

TEST_F(DrawingAnnots, InkSmoothsItsStrokesAndFillsItsPressureOutline) {
  ASSERT_NE(
      OpenDrawing(AnnotPage({
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[50 50]] /C [0 0 0] /CA 1 /NM "
          "(dot) >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[0 0 10 10 20 22]] /C [0 0 0] "
          "/CA 1 "
          "/NM (v) >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[0 0 10 10 20 0 30 10]] /C [0 0 "
          "0] /CA 1 "
          "/NM (zig) >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[100 100 150 120 200 100]] "
          "/TESSALInkPresList [[0.2 0.5 0.9]] /C [1 0 0] /BS << /W 4 >> /NM (pres) >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[100 100 150 120 200 100]] "
          "/TESSALInkPresList [[0.2 0.5]] /C [1 0 0] /NM (short) >>",
      })),
      nullptr);
  auto* dot = Annot<CPDE_DrawingAnnotInk>("dot");
  dot->ResetAppearance();
  // A stroke of one point is written as a line from the point to itself. With round caps (1 J) PDF
  // paints such a line as a dot; with butt caps nothing would show.
  EXPECT_EQ(Appearance(dot),
            "0.000 0.000 0.000 RG\n1 w\n1 J\n1 j\n2.000 M\n50.000 50.000 m\n50.000 50.000 l\nS\n");
  // At least 16 pixels (12 points) both ways.
  EXPECT_EQ(RectOf(dot), (std::vector<float>{44, 44, 56, 56}));

  auto* v = Annot<CPDE_DrawingAnnotInk>("v");
  v->ResetAppearance();
  // Both coordinates keep rising through the three points, so the middle one may be smoothed. The
  // "v" operator takes the current point as its first control point, (10, 10) as the second and
  // ends at (20, 22).
  EXPECT_NE(Appearance(v).find("0.000 0.000 m\n10.000 10.000 20.000 22.000 v\nS\n"),
            std::string::npos)
      << Appearance(v);

  // Every change of direction stays a corner.
  auto* zig = Annot<CPDE_DrawingAnnotInk>("zig");
  zig->ResetAppearance();
  // Here y goes up, down and up again. The segment to (10, 10) is a cubic curve with its control
  // points at one and two thirds, 3.333 and 6.667, which is a straight line; so the corner keeps
  // its place and no "v" appears.
  EXPECT_NE(Appearance(zig).find("0.000 0.000 m\n3.333 3.333 6.667 6.667 10.000 10.000 c\n"),
            std::string::npos)
      << Appearance(zig);
  EXPECT_EQ(Appearance(zig).find(" v\n"), std::string::npos);

  // A matching pressure list: a filled form without "Matrix", "AP" only
  // holding "N".
  auto* pres = Annot<CPDE_DrawingAnnotInk>("pres");
  // Three pressures stand against three points, which is what makes the list valid. The stroke
  // "short" further down has the same points with two pressures and falls back to the plain curve.
  EXPECT_TRUE(pres->HasValidPressureList());
  pres->ResetAppearance();
  CPDF_Dictionary* pAP = pres->GetAnnotDict()->GetDict("AP");
  ASSERT_NE(pAP, nullptr);
  EXPECT_EQ(pAP->GetCount(), 1u);
  CPDF_Stream* pN = pAP->GetStream("N");
  ASSERT_NE(pN, nullptr);
  // "BBox" and /Rect are the same rectangle, the points' bounds of 100 to 200 by 100 to 120 with
  // one point around them. A viewer maps the one onto the other, so without a matrix the page
  // coordinates in the stream stay where they are.
  EXPECT_FALSE(pN->GetDict()->KeyExist("Matrix"));
  EXPECT_EQ(Numbers(pN->GetDict()->GetArray("BBox")), (std::vector<float>{99, 99, 201, 121}));
  const std::string filled = Data(pN);
  EXPECT_EQ(filled.rfind("/TESSAL gs\n", 0), 0u) << filled;
  // The stroke is a filled outline ("f"), not a stroked path: a pen width holds for a whole path,
  // so a width that changes along the stroke cannot be had from "S".
  EXPECT_NE(filled.find("\nf\n"), std::string::npos) << filled;
  EXPECT_NE(filled.find("/DeviceRGB cs 1 0 0 scn"), std::string::npos) << filled;
  EXPECT_EQ(RectOf(pres), (std::vector<float>{99, 99, 201, 121}));

  // One value missing: the curve appearance.
  auto* shortList = Annot<CPDE_DrawingAnnotInk>("short");
  // The decision is made on the count of values before anything is drawn. The round cap and join
  // settings below are the mark of the curve appearance, as the filled form does not use a pen.
  EXPECT_FALSE(shortList->HasValidPressureList());
  shortList->ResetAppearance();
  EXPECT_NE(Appearance(shortList).find("1 J\n1 j\n"), std::string::npos);
}

TEST_F(DrawingAnnots, InkHitsScalesAndAppendsStrokes) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[100 100 200 100] [150 "
                "150]] /NM (i) >>",
            })),
            nullptr);
  auto* ink = Annot<CPDE_DrawingAnnotInk>("i");
  ink->ResetAppearance();
  // Hits are taken near the strokes and not in the whole rectangle: 2 points above the line at y =
  // 100 counts, 10 points above it does not, although (150, 110) lies inside the comment's
  // rectangle. The lone dot at (150, 150) can be hit as well.
  EXPECT_EQ(ink->HitTest(150, 102), 1);
  EXPECT_EQ(ink->HitTest(150, 110), 0);
  EXPECT_EQ(ink->HitTest(151, 151), 1);
  EXPECT_EQ(ink->HitTest(400, 400), 0);
  // The right-bottom grip keeps the left and top edges.
  const CFX_FloatRect r = ink->GetAnnotRect();
  // The arguments after the grip are left, right, bottom and top. Width and height are doubled
  // while left and top stay, so a point at x goes to left + 2 * (x - left) and one at y to top - 2
  // * (top - y).
  ASSERT_EQ(ink->ScaleToRect(5, r.left, r.left + 2 * (r.right - r.left),
                             r.top - 2 * (r.top - r.bottom), r.top),
            1);
  DrawingTool_InkList* pList = ink->GetInkList();
  ASSERT_NE(pList, nullptr);
  EXPECT_NEAR((*pList)[0].GetAt(0).x, r.left + 2 * (100 - r.left), 0.01);
  EXPECT_NEAR((*pList)[1].GetAt(0).y, r.top - 2 * (r.top - 150), 0.01);
  // GetInkList hands out a list that the caller must give back. FreeInkList takes the pointer by
  // reference and clears it, so it cannot be used again by mistake.
  ink->FreeInkList(pList);
  EXPECT_EQ(pList, nullptr);
  DrawingTool_PointArray stroke;
  stroke.Add(CFX_PointF(300, 300));
  ink->AddStroke(stroke);
  EXPECT_EQ(ink->GetInkListArray()->GetCount(), 3u);
  EXPECT_GE(ink->GetAnnotRect().right, 300);
  // Removing the list leaves a comment without strokes: asking for the list gives null and a hit
  // test finds nothing. The strokes added next therefore start from an empty comment, and the
  // rectangle depends on them alone.
  EXPECT_EQ(ink->RemoveInkList(), 1);
  EXPECT_EQ(ink->GetInkList(), nullptr);
  EXPECT_EQ(ink->HitTest(150, 100), 0);
  // Strokes appended in one call: a first dot does not get lost from "Rect".
  DrawingTool_PointArray dot, line;
  dot.Add(CFX_PointF(50, 60));
  line.Add(CFX_PointF(400, 500));
  line.Add(CFX_PointF(420, 520));
  // The two strokes go in with one call, and the rectangle must enclose the dot at (50, 60) as
  // well as the line's end at (420, 520). The comparisons are strict because some margin is kept
  // around the points.
  ASSERT_EQ(ink->AddStrokes({dot, line}), 1);
  const CFX_FloatRect all = ink->GetAnnotRect();
  EXPECT_LT(all.left, 50);
  EXPECT_LT(all.bottom, 60);
  EXPECT_GT(all.right, 420);
  EXPECT_GT(all.top, 520);
}

TEST_F(DrawingAnnots, XfdfOfEveryClassGoesOutAndComesBack) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Square /Rect [90 90 210 160] /RD [10 10 10 10] /IC [0 1 "
                "0] /C [1 0 0] "
                "/BS << /W 3 /S /D /D [3 2 1 2] >> /NM (sq) >>",
                "<< /Type /Annot /Subtype /Line /Rect [0 0 300 300] /L [10 20 200 220] /LE "
                "[/OpenArrow /Circle] "
                "/LL 12 /NM (li) >>",
                "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [0 0 100 0 50 80] "
                "/NM (pg) >>",
                "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 100 100] /Vertices [1 2 3 4 5 6] "
                "/LE [/Square /Slash] "
                "/NM (pl) >>",
                "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /InkList [[1 2 3 4] [5 6]] /NM "
                "(in) >>",
            })),
            nullptr);
  const std::string out = dir_.Child("drawn.xfdf");
  IPDE_CommentsAnnot* pService = Host()->GetCommentsAnnot();
  ASSERT_EQ(pService->ExportXFDF(Doc(), fvtest::W(out)), 1);
  // With --noout the tool prints the errors and not the document, so the output shown on failure
  // is just the reason. This checks that the XML is well formed, not that the values are right.
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", out});
  EXPECT_EQ(lint.status, 0) << lint.output;
  const std::string xfdf = ReadFile(out);
  // Colours go out as hexadecimal, so /IC [0 1 0] becomes #00FF00, and points as pairs joined by
  // commas and separated by semicolons. The strings are looked up in the whole file, which is why
  // the comments carry values that differ from one another.
  for (const char* attr :
       {"dashes=\"3,2,1,2\"", "interior-color=\"#00FF00\"",
        "fringe=\"0.000000,0.000000,0.000000,0.000000\"", "start=\"10.000000,20.000000\"",
        "end=\"200.000000,220.000000\"", "head=\"OpenArrow\"", "tail=\"Circle\"",
        "leaderLength=\"12.000000\"",
        "0.000000,0.000000;100.000000,0.000000;50.000000,80.000000</vertices>", "head=\"Square\"",
        "tail=\"Slash\"", "<gesture>1.000000,2.000000;3.000000,4.000000</gesture>",
        "<gesture>5.000000,6.000000</gesture>", "dashes=\"3,3\""})
    EXPECT_NE(xfdf.find(attr), std::string::npos) << attr << "\n" << xfdf;

  // The comments must go before the import. Otherwise the lookups by name below would find the old
  // objects, and the checks would pass without anything having been read.
  for (const char* name : {"sq", "li", "pg", "pl", "in"}) {
    CPDE_MarkupAnnot* p = ByName(Page(), name);
    ASSERT_NE(p, nullptr);
    Page()->DeleteAnnot(p);
  }
  ASSERT_EQ(pService->ImportXFDF(Doc(), fvtest::W(out), 1), 1);
  auto* sq = Annot<CPDE_DrawingAnnotSquare>("sq");
  auto* li = Annot<CPDE_DrawingAnnotLine>("li");
  auto* pg = Annot<CPDE_DrawingAnnotPolygon>("pg");
  auto* pl = Annot<CPDE_DrawingAnnotPolyLine>("pl");
  auto* in = Annot<CPDE_DrawingAnnotInk>("in");
  // The casts have already tested the classes, so this one line says that the five elements came
  // back as objects of the right kind.
  ASSERT_TRUE(sq && li && pg && pl && in);
  EXPECT_EQ(Numbers(sq->GetAnnotDict()->GetArray("IC")), (std::vector<float>{0, 1, 0}));
  CPDE_MarkupAnnotDashPattern dashes;
  sq->GetDashPattern(dashes);
  // The dash list "3,2,1,2" is stored as pairs of dash and gap: (3, 2) and (1, 2). The second
  // pair's dash is therefore 1.
  ASSERT_EQ(dashes.GetCount(), 2u);
  EXPECT_EQ(dashes.At(1).dash, 1);
  EXPECT_EQ(Numbers(li->GetAnnotDict()->GetArray("L")), (std::vector<float>{10, 20, 200, 220}));
  EXPECT_FLOAT_EQ(li->GetAnnotDict()->GetNumber("LL"), 12);
  EXPECT_EQ(pg->GetVertices().GetSize(), 3);
  EXPECT_EQ(Numbers(pl->GetAnnotDict()->GetArray("Vertices")),
            (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(S(pl->GetAnnotDict()->GetArray("LE")->GetString(1)), "Slash");
  EXPECT_EQ(Numbers(in->GetInkListArray()->GetArray(0)), (std::vector<float>{1, 2, 3, 4}));
}

struct XfdfCase {
  const char* element;
  const char* check;  // what the import must give
};

TEST_F(DrawingAnnots, XfdfImportsReadTheirListsAndRefuseNumbersThatAreNotFinite) {
  ASSERT_NE(
      OpenDrawing(AnnotPage({
          "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [7 7 8 8 9 9] /NM (pg) "
          ">>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [1 2 3 4] /LL 5 /IC [1 0 0] /NM "
          "(li) >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /InkList [[1 1 2 2]] /NM (in) >>",
          "<< /Type /Annot /Subtype /Square /Rect [0 0 100 100] /RD [1 1 1 1] /IC [1 0 0] /NM (sq) "
          ">>",
      })),
      nullptr);
  // Parses one element and lets the object read it. The element is freed when the lambda returns.
  // A failed assertion in here leaves the lambda and not the test, so the checks after the call
  // still run.
  auto import = [](CPDE_Annot* pAnnot, const std::string& xml) {
    std::unique_ptr<CXML_Element> pElement(CXML_Element::Parse(xml.data(), xml.size()));
    ASSERT_NE(pElement, nullptr) << xml;
    pAnnot->ImportXFDF(pElement.get());
  };
  auto* pg = Annot<CPDE_DrawingAnnotPolygon>("pg");
  import(pg, "<polygon><vertices>1,2;3,4;5,6</vertices></polygon>");
  EXPECT_EQ(Numbers(pg->GetAnnotDict()->GetArray("Vertices")),
            (std::vector<float>{1, 2, 3, 4, 5, 6}));
  import(pg, "<polygon><vertices>1,2;3,4;</vertices></polygon>");
  // The semicolon after the last point does not start a third one.
  EXPECT_EQ(pg->GetVertices().GetSize(), 2);
  import(pg, "<polygon><vertices>1,2;nan,4;5,6</vertices></polygon>");
  // The vertices are still the two of the import before this one.
  EXPECT_EQ(pg->GetVertices().GetSize(), 2);
  import(pg, "<polygon><vertices>1,2;1e999,4</vertices></polygon>");
  // 1e999 is too large for a double and turns into infinity. Dropping just that point would leave
  // one vertex, so the count of 2 shows that the list is refused as a whole and the earlier
  // vertices stay.
  EXPECT_EQ(pg->GetVertices().GetSize(), 2);
  import(pg, "<polygon dashes=\"3,2,1\"/>");
  CPDE_MarkupAnnotDashPattern dashes;
  pg->GetDashPattern(dashes);
  // An odd list leaves the last dash without a gap, and the dash's own length is used for it:
  // "3,2,1" gives (3, 2) and (1, 1).
  ASSERT_EQ(dashes.GetCount(), 2u);
  EXPECT_EQ(dashes.At(1).dash, 1);
  EXPECT_EQ(dashes.At(1).gap, 1);

  auto* li = Annot<CPDE_DrawingAnnotLine>("li");
  import(li, "<line start=\"inf,0\" end=\"5,5\" leaderLength=\"nan\" interior-color=\"#F00\"/>");
  // The end point is valid, but the start is not, and the line keeps both of its old points.
  // Taking over only the good half would give [1 2 5 5], a line that neither the file nor the
  // import describes. The leader length likewise keeps its 5.
  EXPECT_EQ(Numbers(li->GetAnnotDict()->GetArray("L")), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(li->GetAnnotDict()->GetNumber("LL"), 5);
  EXPECT_EQ(Numbers(li->GetAnnotDict()->GetArray("IC")), (std::vector<float>{1, 0, 0}));
  import(li, "<line/>");
  // A missing attribute is not treated like an unreadable one: without an interior colour in the
  // element the fill is taken away, whereas bad numbers leave the old value in place.
  EXPECT_FALSE(li->GetAnnotDict()->KeyExist("IC"));

  auto* in = Annot<CPDE_DrawingAnnotInk>("in");
  import(in, "<ink><inklist><gesture>1,1;nan,2</gesture></inklist></ink>");
  // One bad number refuses the stroke list, so the old stroke is still there. The next import is
  // valid and replaces it: two gestures give two strokes, not three.
  EXPECT_EQ(Numbers(in->GetInkListArray()->GetArray(0)), (std::vector<float>{1, 1, 2, 2}));
  import(in, "<ink><inklist><gesture>4,5;6,7</gesture><gesture>8,9</gesture></inklist></ink>");
  EXPECT_EQ(in->GetInkListArray()->GetCount(), 2u);

  auto* sq = Annot<CPDE_DrawingAnnotSquare>("sq");
  // The margins are read from the object instead of being repeated from the file, so the
  // comparison holds whatever loading has made of them. One "nan" among four numbers must leave
  // them unchanged, while the colour in the same element is still read.
  const std::vector<float> rd = Numbers(sq->GetAnnotDict()->GetArray("RD"));
  import(sq, "<square fringe=\"2,2,nan,2\" interior-color=\"#F00\"/>");
  EXPECT_EQ(Numbers(sq->GetAnnotDict()->GetArray("RD")), rd);
  EXPECT_EQ(Numbers(sq->GetAnnotDict()->GetArray("IC")), (std::vector<float>{1, 0, 0}));
  import(sq, "<square fringe=\"2,3,4,5\" interior-color=\"#0000FF\"/>");
  EXPECT_EQ(Numbers(sq->GetAnnotDict()->GetArray("RD")), (std::vector<float>{2, 3, 4, 5}));
  EXPECT_EQ(Numbers(sq->GetAnnotDict()->GetArray("IC")), (std::vector<float>{0, 0, 1}));
}

TEST_F(DrawingAnnots, MeasuredValuesKeepTheUsersComment) {
  ASSERT_NE(
      OpenDrawing(AnnotPage({
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [0 0 72 0] /IT /LineDimension "
          "/Measure << /R (1 in = 1 in) /D [<< /U (in) >>] >> /Contents (Note\n3.00 in) /NM (d) >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [0 0 72 0] "
          "/Measure << /R (1 mm = 1 mm) /D [<< /U (mm) >>] >> /Contents (Just a comment) /NM (m) "
          ">>",
          "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 100 100] /Vertices [0 0 36 0 36 36] "
          "/Measure << /R (1 p = 1 p) /D [<< /U (p) >>] >> /NM (p) >>",
          "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [0 0 72 0 72 72 0 72] "
          "/Measure << /R (1 in = 1 in) /D [<< /U (in) >>] >> /NM (a) >>",
          "<< /Type /Annot /Subtype /Polygon /Rect [0 0 100 100] /Vertices [0 0 3e9 0 3e9 3e9] "
          "/Measure << /R (1 in = 1 in) /D [<< /U (in) >>] >> /NM (big) >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [0 0 72 0] /Contents (kept) /NM "
          "(none) >>",
      })),
      nullptr);
  // One row per comment: whether the area or the length is measured, the value returned, and the
  // text that /Contents must hold afterwards.
  struct Case {
    const char* name;
    bool bArea;
    float value;
    const char16_t* contents;
  };
  // "d" is 72 points, so 1 inch, and its old last line "3.00 in" is replaced, not followed by
  // another. "m" ends in ordinary text, so 25.40 is added on a new line. "p" adds up its two sides
  // of 36. "a" is 72 by 72 points, one square inch. "big", with sides of 3e9, gives 0 instead of a
  // huge number. "none" has no /Measure: it returns the 72 points and its text is left alone.
  const Case cases[] = {
      {"d", false, 1.0f, u"Note\n1.00 in"}, {"m", false, 25.4f, u"Just a comment\n25.40 "},
      {"p", false, 5.9f, u"\n5.90 "},       {"a", true, 1.0f, u"\n\n1.00  "},
      {"big", true, 0.0f, u"\n\n0.00  "},   {"none", false, 72.0f, u"kept"},
  };
  for (const Case& c : cases) {
    CPDE_MarkupAnnot* p = ByName(Page(), c.name);
    ASSERT_NE(p, nullptr) << c.name;
    const float value = c.bArea ? DrawingTool_UpdateAreaMeasure(Host(), p)
                                : DrawingTool_UpdateLengthMeasure(Host(), p);
    EXPECT_NEAR(value, c.value, 0.01) << c.name;
    EXPECT_EQ(fvtest::U8(p->GetContents()), fvtest::U8(CFX_WideString(c.contents))) << c.name;
  }
}

TEST_F(DrawingAnnots, UndoItemsRestoreTheDictionaryExactly) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(
      OpenDrawing(AnnotPage({
          "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /Vertices [0 0 100 0 50 80] /NM (pg) "
          "/M (D:20260101120000Z) >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[10 10 20 20]] /NM (in) "
          "/M (D:20260101120000Z) >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /L [10 10 90 90] /Contents (cap) /NM "
          "(li) "
          "/M (D:20260101120000Z) >>",
          "<< /Type /Annot /Subtype /Circle /Rect [300 300 360 360] /NM (ci) /M "
          "(D:20260101120000Z) "
          "/Popup 9 0 R >>",
          "<< /Type /Annot /Subtype /Popup /Rect [400 300 550 400] /Parent 7 0 R >>",
      })),
      nullptr);
  CPDE_DateTime oldDate;
  // The comments changed below share the same /M, so the date of one serves for them all.
  ByName(Page(), "pg")->GetModDate(oldDate);
  // Dates in the form the editor writes them; the circle's popup text
  // built once (its note makes it).
  for (const char* name : {"pg", "in", "li", "ci"}) {
    // Appearances are built before the first snapshot. Undo has to lead back to exactly this
    // state, and a comment saved without its streams would differ from one whose appearance was
    // rebuilt on the way.
    ByName(Page(), name)->ResetAppearance();
    ByName(Page(), name)->SetModDate(oldDate);
    ByName(Page(), name)->GetRichContents();
  }
  const std::string before = SavedJson();

  // A polygon's vertices changed and restored.
  auto* pg = Annot<CPDE_DrawingAnnotPolygon>("pg");
  // The old vertices go into the item before SetVertices changes them, the new ones afterwards.
  // The item keeps dictionary arrays and not the object's own points, so the later edits do not
  // reach it.
  auto* pResize = new CPDE_DrawingAnnotUndoResize(Page(), pg->GetAnnotDict());
  pResize->m_pOldList = DrawingTool_PointsToArray(pg->GetVertices());
  DrawingTool_PointArray moved = pg->GetVertices();
  for (int i = 0; i < moved.GetSize(); ++i)
    moved.SetAt(i, CFX_PointF(moved.GetAt(i).x + 10, moved.GetAt(i).y));
  pg->SetVertices(moved);
  pg->ResetAppearance();
  pResize->m_pNewList = DrawingTool_PointsToArray(moved);
  pResize->m_OldModDate = oldDate;
  // One moment is taken once and used for the objects and the items alike. /M is part of the saved
  // text, so a second reading of the clock could make the state after Redo differ from the first
  // edit.
  const CPDE_DateTime now;
  pg->SetModDate(now);
  pResize->m_NewModDate = now;

  // Ink strokes appended and taken back.
  auto* in = Annot<CPDE_DrawingAnnotInk>("in");
  // A copy is needed because AddStroke extends the comment's strokes. Without it the old and the
  // new list could turn out to be the same, and Undo would have nothing to go back to.
  CPDF_Array* pOldInk = DrawingTool_CopyArray(in->GetInkListArray());
  DrawingTool_PointArray stroke;
  stroke.Add(CFX_PointF(40, 40));
  stroke.Add(CFX_PointF(60, 45));
  in->AddStroke(stroke);
  in->ResetAppearance();
  auto* pInk = new CPDE_DrawingAnnotUndoInk(Page(), in->GetAnnotDict(), pOldInk,
                                            DrawingTool_CopyArray(in->GetInkListArray()), 0,
                                            nullptr, 0, nullptr, nullptr);
  pInk->m_OldModDate = oldDate;
  pInk->m_NewModDate = now;
  in->SetModDate(now);

  // A line's caption changed.
  auto* li = Annot<CPDE_DrawingAnnotLine>("li");
  // The caption is read while the item is being built, so this has to stand before SetCaptionText
  // empties it. The new text is not passed in at all.
  auto* pCaption =
      new CPDE_DrawingAnnotUndoShowTextInLine(Page(), li->GetAnnotDict(), li->GetCaptionText());
  li->SetCaptionText(CFX_WideString());
  li->ResetAppearance();
  pCaption->m_OldModDate = oldDate;
  pCaption->m_NewModDate = now;
  li->SetModDate(now);

  // A circle with its popup moved to page 2 and back is exercised by the
  // move item; here the item swaps the rectangle on the same page.
  auto* ci = Annot<CPDE_DrawingAnnotCircle>("ci");
  auto* pCircle = new CPDE_DrawingAnnotUndoResize(Page(), ci->GetAnnotDict());
  pCircle->m_bWholeRect = 1;
  // The rectangle from before the change is stored, so this line must come before SetRect.
  pCircle->m_Rect = ci->GetAnnotRect();
  pCircle->m_OldModDate = oldDate;
  pCircle->m_NewModDate = now;
  ci->SetRect(CFX_FloatRect(200, 200, 280, 250));
  ci->ResetAppearance();
  ci->SetModDate(now);

  const std::string after = SavedJson();
  // Makes the comparison below worth something: if the edits had left the file as it was, the
  // checks on Undo and Redo would pass without either doing any work.
  ASSERT_NE(after, before);
  IPDE_UndoItem* items[] = {pResize, pInk, pCaption, pCircle};
  // The items are undone in the order they were made, not in reverse. That works because each of
  // them belongs to a different comment; two items on the same one would have to go last to first.
  for (IPDE_UndoItem* pItem : items) pItem->Undo();
  EXPECT_EQ(fvtest::U8(li->GetCaptionText()), "cap");
  // The text includes object numbers, so Undo must bring back not just the values but also the
  // same objects, with none added or lost.
  EXPECT_EQ(SavedJson(), before);
  for (IPDE_UndoItem* pItem : items) pItem->Redo();
  EXPECT_EQ(SavedJson(), after);
  // No undo list has taken over these items, so the test releases them itself.
  for (IPDE_UndoItem* pItem : items) pItem->Release();
}

TEST_F(DrawingAnnots, CreatedShapesAndInkGoAndComeBackWithTheirPopup) {
  // The references count on the numbering of the page: the first annotation listed is object 4 and
  // the second object 5. Putting another one in front would shift them and break the link between
  // the line and its popup.
  ASSERT_NE(
      OpenDrawing(AnnotPage({
          "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /L [10 10 90 90] /NM (li) /Popup 5 0 R "
          ">>",
          "<< /Type /Annot /Subtype /Popup /Rect [400 300 550 400] /Parent 4 0 R >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[10 10 20 20]] /NM (in) >>",
      })),
      nullptr);
  auto* li = Annot<CPDE_DrawingAnnotLine>("li");
  // Both dictionaries are fetched while the line object exists. Undo takes the object off the
  // page, so from then on the test looks things up by dictionary and no longer uses "li".
  CPDF_Dictionary* pLineDict = li->GetAnnotDict();
  CPDF_Dictionary* pPopupDict = li->GetPopupAnnotDict();
  auto* pCreate = new CPDE_DrawingAnnotUndoCreate(Page(), pLineDict);
  pCreate->m_Description = u"Line";
  pCreate->m_pPopupDict = pPopupDict;
  CPDE_DateTime date;
  li->GetModDate(date);
  pCreate->m_Date = date;
  pCreate->Undo();
  EXPECT_EQ(Page()->GetAnnotByDict(pLineDict), nullptr);
  pCreate->Redo();
  // Redo must put the same dictionary back on the page, found here by its pointer; a fresh copy
  // would not be. The popup has to return with it, as it was removed together with its parent.
  ASSERT_NE(Page()->GetAnnotByDict(pLineDict), nullptr);
  EXPECT_NE(Page()->GetAnnotByDict(pPopupDict), nullptr);
  EXPECT_EQ(fvtest::U8(pCreate->GetDescription()), "Line");
  pCreate->Release();

  // Undo of the stroke that made an ink comment deletes it and takes it
  // off the current-ink list.
  CPDE_MarkupAnnot* in = ByName(Page(), "in");
  CPDF_Dictionary* pInkDict = in->GetAnnotDict();
  DrawingTool_AddCurrentInk(in);
  // There is no old list because the comment did not exist before this stroke. The 1 after the new
  // list marks the stroke as the one that created it, which makes Undo delete the comment instead
  // of emptying it.
  auto* pInk = new CPDE_DrawingAnnotUndoInk(Page(), pInkDict, nullptr,
                                            DrawingTool_CopyArray(pInkDict->GetArray("InkList")), 1,
                                            nullptr, 0, nullptr, nullptr);
  pInk->Undo();
  EXPECT_EQ(Page()->GetAnnotByDict(pInkDict), nullptr);
  EXPECT_EQ(DrawingTool_CountCurrentInk(), 0);
  pInk->Redo();
  // The cast checks that Redo builds an ink object again and not some general one for the same
  // dictionary.
  EXPECT_NE(dynamic_cast<CPDE_DrawingAnnotInk*>(Page()->GetAnnotByDict(pInkDict)), nullptr);
  pInk->Release();
}

TEST_F(DrawingAnnots, MovesToAnotherPageComeBackWithTheirPopup) {
  // Written out by hand because the move needs a second page. The comment and its popup, objects 5
  // and 6, are both listed on the first page and refer to each other.
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [5 0 R 6 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
      "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /Vertices [100 100 200 100 150 180] /NM "
      "(pg) /Popup 6 0 R "
      ">>",
      "<< /Type /Annot /Subtype /Popup /Rect [400 300 550 400] /Parent 5 0 R >>",
  });
  ASSERT_NE(OpenDrawing(bytes), nullptr);
  auto* pg = Annot<CPDE_DrawingAnnotPolygon>("pg");
  ASSERT_NE(pg, nullptr);
  pg->ResetAppearance();
  CPDF_Dictionary* pDict = pg->GetAnnotDict();
  CPDF_Dictionary* pPopupDict = pg->GetPopupAnnotDict();
  auto* pMove = new CPDE_DrawingAnnotUndoMoveToPage(Page(0), Page(1), pDict);
  pMove->m_pOldList = DrawingTool_PointsToArray(pg->GetVertices());
  DrawingTool_PointArray moved;
  for (const auto& p : {CFX_PointF(10, 10), CFX_PointF(60, 10), CFX_PointF(30, 50)}) moved.Add(p);
  pMove->m_pNewList = DrawingTool_PointsToArray(moved);
  pMove->m_pPopupDict = pPopupDict;
  pMove->m_OldPopupRect = CFX_FloatRect(400, 300, 550, 400);
  pMove->m_NewPopupRect = CFX_FloatRect(100, 100, 250, 200);
  // The move itself is made by Redo; nothing has been moved by hand before. So the item alone must
  // take the dictionary from one page to the other, along with the popup, and set the new
  // vertices.
  pMove->Redo();
  ASSERT_NE(Page(1)->GetAnnotByDict(pDict), nullptr);
  EXPECT_EQ(Page(0)->GetAnnotByDict(pDict), nullptr);
  EXPECT_NE(Page(1)->GetAnnotByDict(pPopupDict), nullptr);
  EXPECT_FLOAT_EQ(pDict->GetArray("Vertices")->GetNumber(0), 10);
  pMove->Undo();
  // Undo has to reverse three things at once: the page of the comment, the page of its popup, and
  // the coordinates of both. The popup's rectangle comes from the item, as the popup lay elsewhere
  // on the second page.
  ASSERT_NE(Page(0)->GetAnnotByDict(pDict), nullptr);
  EXPECT_NE(Page(0)->GetAnnotByDict(pPopupDict), nullptr);
  EXPECT_FLOAT_EQ(pDict->GetArray("Vertices")->GetNumber(0), 100);
  EXPECT_EQ(Numbers(pPopupDict->GetArray("Rect")), (std::vector<float>{400, 300, 550, 400}));
  pMove->Release();
}

// The share of the reference pixels (alpha above the threshold) that the
// other bitmap covers too, and the share it covers beyond them.
void Coverage(const CFX_DIBitmap& ref, const CFX_DIBitmap& other, double& covered, double& extra) {
  // Both shares are relative to the reference: with 100 reference pixels, of which 97 are covered,
  // and 3 covered outside, the result is 0.97 and 0.03. An empty reference gives 0 for both, so a
  // lower limit on the first share fails as it should. The other bitmap must be at least as large
  // as the reference.
  int inRef = 0, both = 0, onlyOther = 0;
  for (int y = 0; y < ref.GetHeight(); ++y)
    for (int x = 0; x < ref.GetWidth(); ++x) {
      const bool a = (ref.GetPixel(x, y) >> 24) > 128;
      const bool b = (other.GetPixel(x, y) >> 24) > 128;
      inRef += a;
      both += a && b;
      onlyOther += b && !a;
    }
  covered = inRef ? static_cast<double>(both) / inRef : 0;
  extra = inRef ? static_cast<double>(onlyOther) / inRef : 0;
}

TEST(DrawingStroker, TheOutlineCoversTheLiveStrokeAndFollowsThePressure) {
  // Draws one stroke as a pen would, from the first point through the next ones to the last,
  // painting after each move. The outline is read after the last point and copied, because the
  // canvas that owns it goes away with the loop that calls this.
  auto paint = [](float pressure, CPDE_DrawingAnnotPaintModuleMgr& canvas, CFX_PathData& outline) {
    canvas.ResetCanvas(200, 100, FXDIB_Argb);
    canvas.SetColor(0x0000FF);
    canvas.SetWidth(6);
    canvas.BeginPath();
    canvas.AddPoint(20, 50, pressure, CPDE_DrawingAnnotPaintModuleMgr::kFirstPoint);
    for (int x = 30; x < 180; x += 10) {
      // The points swing around y = 50: x = 30 gives 55, x = 40 gives 45, and x = 100 gives 45
      // again. The checks at x = 100 below rely on this.
      canvas.AddPoint(static_cast<float>(x), 50 + ((x / 10) % 2 ? 5.0f : -5.0f), pressure,
                      CPDE_DrawingAnnotPaintModuleMgr::kNextPoint);
      canvas.Paint();
    }
    canvas.AddPoint(180, 50, pressure, CPDE_DrawingAnnotPaintModuleMgr::kLastPoint);
    canvas.Paint();
    ASSERT_NE(canvas.GetOutlinePath(), nullptr);
    outline = *canvas.GetOutlinePath();
  };
  int heights[2] = {0, 0};
  const float pressures[2] = {0.2f, 0.9f};
  for (int k = 0; k < 2; ++k) {
    CPDE_DrawingAnnotPaintModuleMgr canvas;
    CFX_PathData outline;
    paint(pressures[k], canvas, outline);
    // Painted areas were reported.
    const FX_RECT area = canvas.GetPaintedArea();
    // The stroke runs from x = 20 to x = 180, so the area reported must reach at least from one
    // end to the other.
    EXPECT_LT(area.left, 22);
    EXPECT_GT(area.right, 178);
    // The outline filled with the engine draws what the canvas shows.
    CFX_DIBitmap filled;
    ASSERT_TRUE(filled.Create(200, 100, FXDIB_Argb));
    // Starting from fully transparent pixels, the alpha shows the outline and nothing else, which
    // is what the comparison counts. The colour of the fill does not matter for it.
    filled.Clear(0);
    CFX_RenderDevice device;
    device.Attach(&filled);
    // The outline may cross itself where the stroke turns. Under the winding rule overlaps running
    // the same way stay filled; the even-odd rule would leave holes in them.
    device.DrawPath(&outline, nullptr, nullptr, 0xFF0000FF, 0, FXFILL_WINDING);
    device.Detach();
    double covered = 0, extra = 0;
    Coverage(*canvas.GetCanvas(), filled, covered, extra);
    EXPECT_GT(covered, 0.97) << pressures[k];
    EXPECT_LT(extra, 0.03) << pressures[k];
    // The stroke's height at x = 100.
    for (int y = 0; y < 100; ++y) heights[k] += (canvas.GetCanvas()->GetPixel(100, y) >> 24) > 128;
    // SetColor has red in the lowest byte, a pixel has it in the highest of the three, so 0x0000FF
    // reads back as 0xFF0000. The point (100, 46) lies next to the stroke's centre at y = 45.
    EXPECT_EQ(canvas.GetCanvas()->GetPixel(100, 46) & 0xFFFFFF, 0xFF0000u);
  }
  EXPECT_GT(heights[0], 0);
  // The same points drawn at pressure 0.9 must be more than 4 pixels taller at x = 100 than at
  // 0.2, so the pressure has a visible effect and not just a rounding one.
  EXPECT_GT(heights[1], heights[0] + 4);
  // Pressure 0.5 is the set width; pressure 0 never goes below a quarter.
  EXPECT_FLOAT_EQ(CPDE_DrawingAnnotPaintModuleMgr::RadiusFor(6, 0.5f) * 2, 6);
  // At pressure 0 the width of 8 comes down to 2, a quarter, so a very light touch still leaves a
  // mark.
  EXPECT_FLOAT_EQ(CPDE_DrawingAnnotPaintModuleMgr::RadiusFor(8, 0) * 2, 2);
}

// A context opened without announcements only queues: each packet is read
// once by its serial, which also drops the older ones; a closed handle is
// refused and never given out again.
TEST_F(DrawingAnnots, TabletContextsQueuePacketsUntilReadAndRefuseClosedHandles) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  CPDE_DrawingAnnotTablateMgr* pMgr = Drawing()->GetTabletMgr();
  pMgr->Unload();
  DWORD description[kTabletContextWords] = {};
  // Until a pen has been noted there is no default context to report and none can be opened, even
  // for a valid window.
  EXPECT_EQ(pMgr->GetInfo(kTabletInfoDefaultContext, 0, description), 0u);
  EXPECT_EQ(pMgr->OpenContext(pPreview->GetSafeHwnd(), nullptr, 1), nullptr);
  pMgr->NoteTabletEvent();
  // Called without a buffer it just tells the size, so a caller can ask first and fetch
  // afterwards.
  EXPECT_EQ(pMgr->GetInfo(kTabletInfoDefaultContext, 0, nullptr), 172u);
  EXPECT_EQ(pMgr->GetInfo(kTabletInfoDefaultContext, 0, description), 172u);
  EXPECT_EQ(pMgr->GetInfo(1, 0, description), 0u);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // The context covers the primary screen at one unit per pixel, which is why the packet positions
  // below can be compared with screen positions directly.
  EXPECT_EQ(description[kTabletContextInExtX], static_cast<DWORD>(screen.width()));
  EXPECT_EQ(description[kTabletContextInExtY], static_cast<DWORD>(screen.height()));
  EXPECT_EQ(description[kTabletContextMessageBase], kTabletPacketMessage);
  // Without this option packets are queued and not announced by a message, the case this test is
  // about.
  EXPECT_EQ(description[kTabletContextOptions] & kTabletOptionMessages, 0u);
  // Only our own windows take a context.
  EXPECT_EQ(pMgr->OpenContext(nullptr, description, 1), nullptr);

  void* pContext = pMgr->OpenContext(pPreview->GetSafeHwnd(), description, 1);
  ASSERT_NE(pContext, nullptr);
  const QPoint local(200, 150);
  const QPointF global(pPreview->mapToGlobal(local));
  const qreal pressures[] = {0.25, 0.5, 0.75};
  for (qreal pressure : pressures) {
    QTabletEvent event(QEvent::TabletMove, QPointingDevice::primaryPointingDevice(), QPointF(local), global,
                       pressure, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
    QApplication::sendEvent(pPreview, &event);
    // Nothing announced it, so nothing took it: it goes on as the mouse.
    EXPECT_FALSE(event.isAccepted());
  }
  EXPECT_EQ(pPreview->GetTabletContext(), nullptr);
  DWORD packet[kTabletPacketWords] = {};
  // Serial 2 is the second of the three events, with pressure 0.5. Reported pressures fit p * 1023
  // rounded, so 511.5 becomes 512.
  ASSERT_EQ(pMgr->GetPacket(pContext, 2, packet), 1);
  EXPECT_EQ(packet[kTabletPacketPressure], 512u);
  EXPECT_EQ(packet[kTabletPacketButtons], MakeTabletButtons(0, 0));
  EXPECT_NEAR(packet[kTabletPacketX], global.x(), 1);
  // Packets count y from the bottom of the screen and Qt from the top, so the height minus the
  // global y is expected.
  EXPECT_NEAR(packet[kTabletPacketY], screen.height() - global.y(), 1);
  // Reading packet 2 has thrown away packet 1 before it. Packet 3 is still there, and reading it
  // without a buffer takes it off the queue just the same, so the second attempt finds nothing.
  EXPECT_EQ(pMgr->GetPacket(pContext, 1, packet), 0);
  EXPECT_EQ(pMgr->GetPacket(pContext, 3, nullptr), 1);
  EXPECT_EQ(pMgr->GetPacket(pContext, 3, packet), 0);

  EXPECT_EQ(pMgr->CloseContext(pContext), 1);
  EXPECT_EQ(pMgr->CloseContext(pContext), 0);
  EXPECT_EQ(pMgr->GetPacket(pContext, 4, packet), 0);
  void* pNext = pMgr->OpenContext(pPreview->GetSafeHwnd(), description, 1);
  EXPECT_NE(pNext, nullptr);
  // The new handle must differ from the closed one. If it were given out again, a caller still
  // holding the old handle could read or close a context that is not its own.
  EXPECT_NE(pNext, pContext);
  EXPECT_EQ(pMgr->CountOpenContexts(), 1);
  // Unloading closes everything and the tablet is looked for again.
  pMgr->Unload();
  EXPECT_EQ(pMgr->CountOpenContexts(), 0);
  EXPECT_EQ(pMgr->CloseContext(pNext), 0);
}

// A tool that records the pen packets it is given.
class PacketTool : public IPDE_Tool {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "PacketPen"; }
  // Notes whether a page view came with the packet, then the button word and the pressure, at
  // index 4 and 7 of the packet. Returning 1 tells the caller that the packet was taken.
  int OnTabletPacket(IPDE_PageView* pPageView, void* pPacket, void*) override {
    auto* packet = static_cast<const DWORD*>(pPacket);
    views.push_back(pPageView != nullptr);
    buttons.push_back(packet[4]);
    pressures.push_back(static_cast<int>(packet[7]));
    return 1;
  }
  std::vector<bool> views;
  std::vector<DWORD> buttons;
  std::vector<int> pressures;
};

TEST_F(DrawingAnnots, PenPressMoveAndReleaseReachTheToolInTheTabletForm) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  // It outlives the program the test starts, which keeps it registered.
  static PacketTool tool;
  // Assigning a new object empties the three records but keeps the address, so the test can run
  // more than once in a process while the host goes on holding the same pointer.
  tool = PacketTool();
  Host()->RegisterTool(&tool);
  Host()->SetCurrentTool(&tool, 1, 0);
  // The manager hears of the pen from its first event.
  Drawing()->GetTabletMgr()->Unload();
  const QPoint local(300, 300);
  const QPointF global(pPreview->mapToGlobal(local));
  struct Step {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    qreal pressure;
  };
  // Qt's button is the one that changed, its set of buttons those still held: a release names the
  // left button and an empty set, and a move names none.
  const Step steps[] = {{QEvent::TabletPress, Qt::LeftButton, Qt::LeftButton, 0.5},
                        {QEvent::TabletMove, Qt::NoButton, Qt::LeftButton, 0.9},
                        {QEvent::TabletRelease, Qt::LeftButton, Qt::NoButton, 0.2},
                        {QEvent::TabletPress, Qt::RightButton, Qt::RightButton, 0.5}};
  for (const Step& step : steps) {
    QTabletEvent event(step.type, QPointingDevice::primaryPointingDevice(), QPointF(local), global,
                       step.pressure, 0, 0, 0, 0, 0, Qt::NoModifier, step.button, step.buttons);
    QApplication::sendEvent(pPreview, &event);
  }
  // The high word says what happened, 2 for pressed, 1 for released and 0 for no change, and the
  // low word which button it was, 0 for the tip and 1 for the right button. A right press is
  // therefore 0x20001.
  EXPECT_EQ(tool.buttons, (std::vector<DWORD>{0x20000, 0, 0x10000, 0x20001}));
  // 0.9 * 1023 = 920.7 and 0.2 * 1023 = 204.6 are rounded to 921 and 205.
  EXPECT_EQ(tool.pressures, (std::vector<int>{512, 921, 205, 512}));
  EXPECT_EQ(tool.views, (std::vector<bool>{true, true, true, true}));
  // The barrel button goes up again, so no later test starts with it held.
  QTabletEvent up(QEvent::TabletRelease, QPointingDevice::primaryPointingDevice(), QPointF(local),
                  global, 0, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::RightButton, Qt::NoButton);
  QApplication::sendEvent(pPreview, &up);
  // Another tool becomes current again, so later pen events do not end up in this recorder.
  Host()->SetCurrentTool(Host()->GetToolByName("Annot"), 1, 0);
  Drawing()->GetTabletMgr()->Unload();
}

// Every border style on squares and circles and all nine line endings, built
// in code without appearances: each gets one, and poppler draws the saved
// page as we do, with ink inside every comment's rectangle.
TEST_F(DrawingAnnots, EveryBorderStyleAndLineEndingDrawsInOtherReaders) {
  for (const char* tool : {"qpdf", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // The rectangle is kept next to the dictionary because the ink is counted in it at the end, even
  // when regenerating the appearance has changed the comment's own /Rect.
  struct Shape {
    std::string name;
    std::string dict;
    CFX_FloatRect rect;
  };
  std::vector<Shape> shapes;
  const char* borders[] = {"/BS << /W 2 /S /S >>",
                           "/BS << /W 2 /S /D /D [3 2] >>",
                           "/BS << /W 2 /S /B >>",
                           "/BS << /W 2 /S /I >>",
                           "/BS << /W 2 /S /U >>",
                           "/BS << /W 2 /S /S >> /BE << /S /C /I 1 >>"};
  for (int i = 0; i < 6; ++i) {
    const float top = 760.0f - 70.0f * i;
    for (const char* subtype : {"Square", "Circle"}) {
      const float left = std::string(subtype) == "Square" ? 320.0f : 440.0f;
      const std::string name = std::string(subtype) + std::to_string(i);
      std::ostringstream d;
      d << "<< /Type /Annot /Subtype /" << subtype << " /Rect [" << left << " " << top - 50
        << " " << left + 80 << " " << top << "] /C [1 0 0] /IC [0 0 1] " << borders[i]
        << " /NM (" << name << ") >>";
      shapes.push_back({name, d.str(), CFX_FloatRect(left, top - 50, left + 80, top)});
    }
  }
  const char* endings[] = {"Square", "Circle",  "Diamond",      "OpenArrow", "ClosedArrow",
                           "Butt",   "ROpenArrow", "RClosedArrow", "Slash"};
  for (int i = 0; i < 9; ++i) {
    // The lines' rectangles are 30 points high at steps of 40, which leaves 10 points between
    // them. The same ending is used at both ends, so each is drawn in both directions.
    const float y = 760.0f - 40.0f * i;
    const std::string name = std::string("Line") + endings[i];
    std::ostringstream d;
    d << "<< /Type /Annot /Subtype /Line /Rect [80 " << y - 15 << " 260 " << y + 15
      << "] /L [100 " << y << " 240 " << y << "] /LE [/" << endings[i] << " /" << endings[i]
      << "] /C [0 0.5 0] /IC [1 1 0] /BS << /W 2 >> /NM (" << name << ") >>";
    shapes.push_back({name, d.str(), CFX_FloatRect(80, y - 15, 260, y + 15)});
  }
  std::vector<std::string> dicts;
  for (const Shape& shape : shapes) dicts.push_back(shape.dict);
  ASSERT_NE(OpenDrawing(AnnotPage(dicts)), nullptr);
  for (const Shape& shape : shapes) {
    auto* p = Annot<CPDE_MarkupAnnot>(shape.name.c_str());
    ASSERT_NE(p, nullptr) << shape.name;
    // None of the dictionaries has an "AP", so what the other reader draws from the saved file is
    // what is built here. It has to happen before the save below.
    p->ResetAppearance();
    ASSERT_NE(p->GetAnnotDict()->GetDict("AP"), nullptr) << shape.name;
    const std::string content = Appearance(p);
    EXPECT_FALSE(content.empty()) << shape.name;
    EXPECT_EQ(content.find("nan"), std::string::npos) << shape.name;
  }
  ASSERT_TRUE(Frame()->OnCommand(57603));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
  EXPECT_EQ(check.status, 0) << check.output;
  std::unique_ptr<CFX_DIBitmap> poppler = annottest::PopplerRender(path_, dir_.Child("poppler"));
  ASSERT_NE(poppler, nullptr);
  // At this height one pixel is one point, and the conversion from page to bitmap coordinates in
  // inkIn depends on it.
  ASSERT_EQ(poppler->GetHeight(), 800);
  std::unique_ptr<CFX_DIBitmap> ours =
      annottest::OurRender(path_, poppler->GetWidth(), poppler->GetHeight());
  ASSERT_NE(ours, nullptr);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *poppler));
  EXPECT_TRUE(fvtest::InkAgrees(*ours, *poppler));
  // Each comment's rectangle holds ink in both renderings, in like amounts.
  auto inkIn = [](const CFX_DIBitmap& bitmap, const CFX_FloatRect& r) {
    int ink = 0;
    // Page coordinates grow upwards and bitmap rows downwards: a rectangle from 710 to 760 covers
    // rows 40 to 89. Whatever is not pure white counts as ink, including the soft pixels at the
    // edges.
    for (int y = static_cast<int>(800 - r.top); y < static_cast<int>(800 - r.bottom); ++y)
      for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
        if ((bitmap.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
    return ink;
  };
  for (const Shape& shape : shapes) {
    const int theirs = inkIn(*poppler, shape.rect);
    const int mine = inkIn(*ours, shape.rect);
    EXPECT_GT(theirs, 40) << shape.name;
    // The two renderers smooth edges differently, so the counts may differ by up to 30 percent of
    // the larger one. The limit of 40 pixels before it rules out that they agree because both drew
    // nothing.
    EXPECT_NEAR(theirs, mine, 0.3 * std::max(theirs, mine)) << shape.name;
  }
}

// A file of the corpus and the number of drawn comments it must yield, so that a file whose
// comments are no longer recognised fails instead of passing an empty loop.
struct CorpusFile {
  const char* name;
  int count;
};

class DrawingCorpus : public DrawingAnnots, public ::testing::WithParamInterface<CorpusFile> {};

TEST_P(DrawingCorpus, RegeneratedAppearancesDrawInOtherReaders) {
  for (const char* tool : {"qpdf", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string dir = fvtest::CorpusDir();
  const std::string bytes =
      dir.empty() ? std::string() : ReadFile(dir + "/pdfjs/" + GetParam().name);
  // Without a corpus folder, or without this file in it, there are no bytes and the test is
  // skipped, not failed. The external tools were asked for before this, so a missing tool fails in
  // either case.
  if (bytes.empty()) GTEST_SKIP() << "no corpus";
  ASSERT_NE(OpenDrawing(bytes), nullptr);
  int found = 0;
  for (int i = 0; i < Page()->CountAnnots(); ++i) {
    auto* p = dynamic_cast<CPDE_MarkupAnnot*>(Page()->GetAnnot(i));
    // Annotations that are not markup, or that no handler looks after, are passed over, and the
    // list of types below leaves out other markup such as notes. What remains is what the count
    // refers to.
    if (!p || !p->GetAnnotHandler()) continue;
    const CFX_ByteString type = p->GetType();
    if (type != "Square" && type != "Circle" && type != "Line" && type != "Polygon" &&
        type != "PolyLine" && type != "Ink")
      continue;
    ++found;
    p->ResetAppearance();
    ASSERT_NE(p->GetAnnotDict()->GetDict("AP"), nullptr) << type.c_str();
    const std::string content = Appearance(p);
    EXPECT_FALSE(content.empty()) << type.c_str();
    EXPECT_EQ(content.find("nan"), std::string::npos);
  }
  EXPECT_EQ(found, GetParam().count);
  // Comes last, so that the file it saves and compares holds the appearances regenerated in the
  // loop.
  ExpectSavedSoundAndDrawnAlike();
}

INSTANTIATE_TEST_SUITE_P(
    Pdfjs, DrawingCorpus,
    ::testing::Values(CorpusFile{"annotation-square-circle-without-appearance.pdf", 4},
                      CorpusFile{"annotation-line-without-appearance.pdf", 1},
                      CorpusFile{"annotation-polyline-polygon-without-appearance.pdf", 2},
                      CorpusFile{"annotation-polyline-polygon.pdf", 2}),
    [](const ::testing::TestParamInfo<CorpusFile>& info) {
      // Test names may hold only letters, digits and underscores, so the four characters of ".pdf"
      // are cut off and the hyphens dropped: "annotation-line-without-appearance.pdf" becomes
      // "annotationlinewithoutappearance". The names must still differ afterwards, as they do
      // here. The cast is needed because isalnum is undefined for negative char values.
      std::string name = info.param.name;
      std::string out;
      for (char c : name.substr(0, name.size() - 4))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
      return out;
    });

}  // namespace
