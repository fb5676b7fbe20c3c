// The drawing tools through the page view's mouse events: shapes made with
// the defaults of their settings, Shift constraints, the marquee with
// Ctrl, polygons and polylines from clicks, the keep-tool setting, undo of
// each creation, and saved files checked with qpdf.

#include <gtest/gtest.h>

#include <QToolTip>

#include <cmath>

#include "annot/drawing/CPDE_DrawingAnnotArrow.h"
#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotShapeTools.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/drawing/drawing_measure.h"
#include "annot/tests/DrawingFixture.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "app/shell/CPE_DockedTaskPane.h"
#include "app/shell/CPE_EditModes.h"
#include "app/ui/panes/CTaskPane.h"
#include "engine/core/fx_number_text.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "platform/win_window_types.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using annottest::AnnotPage;
using annottest::DrawingFixture;
using annottest::S;

class DrawingTools : public DrawingFixture {
 protected:
  // The tool's preview painted over a white bitmap of the view's size.
  void Paint(IPDE_Tool* pTool, IPDE_PageView* pView) {
    ASSERT_TRUE(bitmap_.Create(Preview()->width(), Preview()->height(), FXDIB_Rgb32));
    bitmap_.Clear(0xFFFFFFFF);
    CFX_RenderDevice device;
    device.Attach(&bitmap_);
    pTool->OnDraw(pView, &device, nullptr);
    device.Detach();
  }
  // Whether anything was painted within r pixels of the point.
  bool InkNear(const PDE_Point& p, int r = 1) {
    for (int y = p.y - r; y <= p.y + r; ++y)
      for (int x = p.x - r; x <= p.x + r; ++x)
        if (x >= 0 && y >= 0 && x < bitmap_.GetWidth() && y < bitmap_.GetHeight() &&
            (bitmap_.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
          return true;
    return false;
  }
  PDE_Point Off(const PDE_Point& p, float dx, float dy) {
    return PDE_Point{p.x + static_cast<int>(dx), p.y + static_cast<int>(dy)};
  }
  void Settings(const char16_t* section,
                std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
    IReader_RegistryManager* pRegistry = Host()->GetRegistryManager();
    pRegistry->DeleteSection(section);
    for (const auto& v : values) pRegistry->WriteString(section, v.first, v.second);
  }
  CFX_DIBitmap bitmap_;
};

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

// Shift turns a vertex to 45 degrees from the last left click, also after
// a right click added a vertex of its own; a right click outside the page
// adds the current point.
TEST_F(DrawingTools, ShiftSnapsVerticesFromTheLastLeftClick) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Use(CPDE_DrawingAnnotModule::kPolygon);
  auto* pTool =
      dynamic_cast<CPDE_DrawingVertexTool*>(Drawing()->GetTool(CPDE_DrawingAnnotModule::kPolygon));
  ASSERT_NE(pTool, nullptr);
  const PDE_Point a = At(100, 500);
  ASSERT_EQ(pTool->OnLButtonDown(View(), 0, a), 1);
  ASSERT_EQ(pTool->OnRButtonUp(View(), 0, Off(a, 60, 20)), 1);
  ASSERT_EQ(pTool->OnLButtonDown(View(), MK_SHIFT, Off(a, 40, 38)), 1);
  const DrawingTool_PointArray& list = pTool->GetVertexList();
  ASSERT_EQ(list.GetSize(), 4);
  PDE_Point placed;
  View()->PagePointToDevice(list.GetAt(2).x, list.GetAt(2).y, placed.x, placed.y);
  EXPECT_NEAR(placed.x, a.x + 39, 1);
  EXPECT_NEAR(placed.y, a.y + 39, 1);
  View()->PagePointToDevice(list.GetAt(1).x, list.GetAt(1).y, placed.x, placed.y);
  EXPECT_NEAR(placed.x, a.x + 60, 1);
  EXPECT_NEAR(placed.y, a.y + 20, 1);
  QTest::keyClick(Preview(), Qt::Key_Escape);
  EXPECT_FALSE(pTool->IsDrawing());
}

// A document that stops allowing comments ends a drawing tool (the select
// tool takes over) but leaves other tools alone; leaving the document or the
// application drops a polygon half drawn.
TEST_F(DrawingTools, LostPermissionsAndLeavingTheWindowEndWhatTheToolsWereDoing) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  const DWORD extra = Doc()->GetExtraPermissions();
  auto current = [this] {
    CFX_ByteString name;
    if (IPDE_Tool* pTool = Host()->GetCurrentTool())
      pTool->GetName(name);
    return std::string(name.AsStringView());
  };
  struct Case {
    const char* tool;
    const char* after;
  };
  for (const Case& c : {Case{"Rectangle", "Annot"}, Case{"Pencil", "Annot"}, Case{"Hand", "Hand"}}) {
    Host()->SetCurrentToolByName(c.tool, 0);
    ASSERT_EQ(current(), c.tool);
    Doc()->SetExtraPermissions(extra & ~0x20u);
    EXPECT_EQ(current(), c.after) << c.tool;
    Doc()->SetExtraPermissions(extra);
  }

  auto* pPolygon =
      dynamic_cast<CPDE_DrawingVertexTool*>(Drawing()->GetTool(CPDE_DrawingAnnotModule::kPolygon));
  ASSERT_NE(pPolygon, nullptr);
  Use(CPDE_DrawingAnnotModule::kPolygon);
  Click(100, 100);
  Click(200, 100);
  ASSERT_TRUE(pPolygon->IsDrawing());
  Host()->RaiseDocDeactivate(Doc());
  EXPECT_FALSE(pPolygon->IsDrawing());
  Click(100, 100);
  Click(200, 100);
  ASSERT_TRUE(pPolygon->IsDrawing());
  Host()->RaiseActivateApp(0);
  EXPECT_FALSE(pPolygon->IsDrawing());
  EXPECT_TRUE(All<CPDE_DrawingAnnotPolygon>().empty());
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

// Whether the picture's drawn pixels outline a rectangle: the four corners
// of their bounds and the whole top and bottom rows are drawn, the middle
// is not.
bool OutlinesARectangle(const QImage& image) {
  auto drawn = [&image](int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (drawn(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right - left < 4 || bottom - top < 4 || drawn((left + right) / 2, (top + bottom) / 2))
    return false;
  for (int x = left; x <= right; ++x)
    if (!drawn(x, top) || !drawn(x, bottom))
      return false;
  return drawn(left, (top + bottom) / 2) && drawn(right, (top + bottom) / 2);
}

// The Comment page's drawing buttons show the shape of the tool they start:
// the rectangle picture starts the rectangle tool, the polyline's the
// polyline tool.
TEST_F(DrawingTools, EachMarkupButtonShowsTheShapeOfItsTool) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Frame()->OnCommand(CPE_EditModes::ID_MODE_MARKUPS);
  auto* pDocked = dynamic_cast<CPE_DockedTaskPane*>(Frame()->GetEditModes()->GetPaneObject());
  ASSERT_NE(pDocked, nullptr);
  CTaskPane* pPane = pDocked->GetPane();
  auto* pPage = dynamic_cast<CPDE_ToolPanePage*>(pPane->GetPageWidget(pPane->FindPage("Comment")));
  ASSERT_NE(pPage, nullptr);
  CPDE_ToolPaneGroup* pGroup = pPage->FindGroup("MarkupAnnots");
  ASSERT_NE(pGroup, nullptr);
  struct Case {
    const char* button;
    int tool;
    bool rectangle;
  } cases[] = {
      {"AnnotRectangle", CPDE_DrawingAnnotModule::kRectangle, true},
      {"AnnotPolyline", CPDE_DrawingAnnotModule::kPolyLine, false},
      {"AnnotPolygon", CPDE_DrawingAnnotModule::kPolygon, false},
      {"AnnotLine;draw straight line by holding Shift key", CPDE_DrawingAnnotModule::kLine, false},
  };
  for (const Case& c : cases) {
    CPDE_ToolPaneButton* pButton = nullptr;
    for (int i = 0; i < pGroup->CountButtons(); ++i)
      if (pGroup->GetButton(i)->name == c.button)
        pButton = pGroup->GetButton(i);
    ASSERT_NE(pButton, nullptr) << c.button;
    ASSERT_FALSE(pButton->image.isNull()) << c.button;
    EXPECT_EQ(OutlinesARectangle(pButton->image), c.rectangle) << c.button;
    pButton->command(pButton->userData);
    EXPECT_EQ(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(Drawing()->GetTool(c.tool))) << c.button;
  }
}

// What a button picture shows, told from its drawn pixels: an oval rings an
// empty middle; a line keeps every pixel on the diagonal of its bounds; an
// arrow fills its middle and has a head off that diagonal.
enum class Picture { kUnchecked, kLine, kArrow, kOval };

Picture PictureOf(const QImage& image) {
  auto drawn = [&image](int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (drawn(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right - left < 4 || bottom - top < 4) return Picture::kUnchecked;
  const int midX = (left + right) / 2, midY = (top + bottom) / 2;
  if (!drawn(midX, midY)) return drawn(left, midY) && drawn(right, midY) ? Picture::kOval : Picture::kUnchecked;
  // Distance from the line through the lower left and upper right corners.
  const double dx = right - left, dy = top - bottom;
  const double length = std::sqrt(dx * dx + dy * dy);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (drawn(x, y) && std::fabs(dy * (x - left) - dx * (y - bottom)) / length > 1.5)
        return Picture::kArrow;
  return Picture::kLine;
}

// Every drawing button of the Comment page, pressed with the mouse: its
// tooltip, its picture, and the comment its tool then draws on the page.
TEST_F(DrawingTools, EachMarkupButtonTipsPicturesAndDrawsItsOwnShape) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Frame()->OnCommand(CPE_EditModes::ID_MODE_MARKUPS);
  auto* pDocked = dynamic_cast<CPE_DockedTaskPane*>(Frame()->GetEditModes()->GetPaneObject());
  ASSERT_NE(pDocked, nullptr);
  CTaskPane* pPane = pDocked->GetPane();
  auto* pPage = dynamic_cast<CPDE_ToolPanePage*>(pPane->GetPageWidget(pPane->FindPage("Comment")));
  ASSERT_NE(pPage, nullptr);
  CPDE_ToolPaneGroup* pGroup = pPage->FindGroup("MarkupAnnots");
  ASSERT_NE(pGroup, nullptr);
  ASSERT_TRUE(pGroup->IsExpanded());
  pPage->UpdateButtonStates();
  enum Gesture { kDrag, kClicks, kStroke };
  struct Case {
    const char* button;
    const char* tooltip;
    Picture picture;
    Gesture gesture;
    const char* subtype;  // empty: the button draws nothing new
    const char* intent;
    const char* endings;  // "LE" as "start end"; empty when absent
  };
  const Case cases[] = {
      {"AnnotLine;draw straight line by holding Shift key", "Line", Picture::kLine, kDrag, "Line", "", "None None"},
      {"AnnotArrow", "Arrow", Picture::kArrow, kDrag, "Line", "LineArrow", "None OpenArrow"},
      {"AnnotOval", "Oval", Picture::kOval, kDrag, "Circle", "", ""},
      {"AnnotRectangle", "Rectangle", Picture::kUnchecked, kDrag, "Square", "", ""},
      {"AnnotPolygon", "Polygon", Picture::kUnchecked, kClicks, "Polygon", "", ""},
      {"AnnotPolyline", "Polyline", Picture::kUnchecked, kClicks, "PolyLine", "", "None None"},
      {"AnnotPencil", "Pencil", Picture::kUnchecked, kStroke, "Ink", "", ""},
      {"AnnotRubber", "Rubber", Picture::kUnchecked, kStroke, "", "", ""},
  };
  ASSERT_EQ(pGroup->CountButtons(), static_cast<int>(std::size(cases)));
  // Each shape in its own place of the page's upper part, two a row.
  int place = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const float x = place % 2 ? 300 : 0, y = 760 - 70 * (place / 2);
    ++place;
    CPDE_ToolPaneButton* pButton = nullptr;
    for (int i = 0; i < pGroup->CountButtons(); ++i)
      if (pGroup->GetButton(i)->name == c.button) pButton = pGroup->GetButton(i);
    ASSERT_NE(pButton, nullptr);
    const QPoint centre = pButton->rect.center();
    // Hovering shows the tooltip.
    QHelpEvent help(QEvent::ToolTip, centre, pPage->mapToGlobal(centre));
    QApplication::sendEvent(pPage, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tooltip));
    QToolTip::hideText();
    if (c.picture != Picture::kUnchecked) EXPECT_EQ(PictureOf(pButton->image), c.picture);
    // A click on the button makes its tool current and shows it pressed.
    QTest::mouseClick(pPage, Qt::LeftButton, Qt::NoModifier, centre);
    pPage->UpdateButtonStates();
    EXPECT_EQ(pButton->nState, CPDE_ToolPaneButton::kChecked);
    const int before = Page()->CountAnnots();
    if (c.gesture == kDrag) {
      Drag(x + 100, y, x + 220, y - 50);
    } else if (c.gesture == kClicks) {
      Click(x + 100, y);
      Click(x + 220, y);
      Click(x + 160, y - 50);
      DoubleClick(x + 160, y - 50);
    } else {
      // A stroke through a middle point; the eraser's goes over empty page.
      const PDE_Point a = At(x + 100, y), b = At(x + 160, y - 40), e = At(x + 220, y - 50);
      QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
      Move(b, Qt::LeftButton, Qt::NoModifier);
      Move(e, Qt::LeftButton, Qt::NoModifier);
      QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(e.x, e.y), 20);
    }
    if (!*c.subtype) {
      EXPECT_EQ(Page()->CountAnnots(), before);
      continue;
    }
    // The new comment and its popup, the comment first.
    CPDF_Dictionary* pDict = nullptr;
    for (int i = before; i < Page()->CountAnnots() && !pDict; ++i) {
      CPDF_Dictionary* pAt = Page()->GetAnnot(i)->GetPDFAnnot()->GetAnnotDict();
      if (S(pAt->GetString("Subtype")) != "Popup") pDict = pAt;
    }
    ASSERT_NE(pDict, nullptr);
    EXPECT_EQ(S(pDict->GetString("Subtype")), c.subtype);
    EXPECT_EQ(S(pDict->GetString("IT")), c.intent);
    std::string endings;
    if (CPDF_Array* pLE = pDict->GetArray("LE"))
      endings = S(pLE->GetString(0)) + " " + S(pLE->GetString(1));
    EXPECT_EQ(endings, c.endings);
  }
  // The page's other buttons have their tooltips too.
  CPDE_ToolPaneGroup* pAnnotations = pPage->FindGroup("Annotations");
  ASSERT_NE(pAnnotations, nullptr);
  if (!pAnnotations->IsExpanded()) pAnnotations->ToggleExpanded();
  pPage->RelayoutGroups();
  ASSERT_GT(pAnnotations->CountButtons(), 0);
  for (int i = 0; i < pAnnotations->CountButtons(); ++i) {
    const CPDE_ToolPaneButton* pButton = pAnnotations->GetButton(i);
    if (pButton->nKind == CPDE_ToolPaneButton::kLabel || pButton->pHosted) continue;
    EXPECT_FALSE(pPage->TooltipAt(pButton->rect.center()).isEmpty()) << pButton->name.c_str();
  }
}

// The configurations of Comment > Drawing: each makes its subtype with
// its intent, subject and settings section; the measuring ones carry the
// inch scale and their value in "Contents", the cloud a cloudy border. The
// saved file is sound and draws alike in another reader.
TEST_F(DrawingTools, MeasuringAndCloudConfigurationsWriteIntentScaleAndBorder) {
  for (const char* tool : {"qpdf", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  // The cloud's section asks for a solid border: the cloud stays cloudy.
  Host()->GetRegistryManager()->WriteString(u"Annotation\\Cloudy", u"BorderType", u"Solid");
  // Each is reached from Comment > Drawing.
  CReader_MenuItem* pComment = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Comment", 0);
  ASSERT_NE(pComment, nullptr);
  CReader_Menu* pComments = pComment->GetSubMenu();
  const int nDrawing = pComments->GetItemIndexByName("Drawing");
  ASSERT_GE(nDrawing, 0);
  CReader_Menu* pDrawing = pComments->GetItem(nDrawing)->GetSubMenu();
  ASSERT_NE(pDrawing, nullptr);
  struct Case {
    const char* item;
    int tool;
    const char* subtype;
    const char* intent;
    const char* subject;
    std::vector<std::pair<float, float>> points;  // two for a drag, else clicks
    DrawingToolKind::Measure measure;
  };
  const Case cases[] = {
      {"DrawingDistance", CPDE_DrawingAnnotModule::kDistance, "Line", "LineDimension", "Distance",
       {{100, 700}, {244, 700}}, DrawingToolKind::kLength},
      {"DrawingPerimeter", CPDE_DrawingAnnotModule::kPerimeter, "PolyLine", "PolyLineDimension", "Perimeter",
       {{100, 600}, {172, 600}, {172, 528}}, DrawingToolKind::kLength},
      {"DrawingArea", CPDE_DrawingAnnotModule::kArea, "Polygon", "PolygonDimension", "Area",
       {{300, 600}, {444, 600}, {444, 456}}, DrawingToolKind::kArea},
      {"DrawingCloudy", CPDE_DrawingAnnotModule::kCloudy, "Polygon", "PolygonCloud", "Cloud",
       {{100, 300}, {250, 300}, {250, 150}, {100, 150}}, DrawingToolKind::kNoMeasure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    const int before = Page()->CountAnnots();
    const int nItem = pDrawing->GetItemIndexByName(c.item);
    ASSERT_GE(nItem, 0);
    CReader_MenuItem* pItem = pDrawing->GetItem(nItem);
    EXPECT_EQ(pItem->IsEnabled(), 1);
    pItem->Execute();
    CPDE_DrawingToolBase* pTool = Drawing()->GetTool(c.tool);
    ASSERT_NE(pTool, nullptr);
    EXPECT_EQ(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(pTool));
    EXPECT_EQ(pItem->IsChecked(), 1);
    EXPECT_EQ(Host()->GetToolByName(pTool->Name().c_str()), static_cast<IPDE_Tool*>(pTool));
    if (c.points.size() == 2) {
      Drag(c.points[0].first, c.points[0].second, c.points[1].first, c.points[1].second);
    } else {
      for (const auto& p : c.points) Click(p.first, p.second);
      DoubleClick(c.points.back().first, c.points.back().second);
    }
    CPDE_MarkupAnnot* pAnnot = nullptr;
    for (int i = 0; i < Page()->CountAnnots() && !pAnnot; ++i) {
      auto* p = dynamic_cast<CPDE_MarkupAnnot*>(Page()->GetAnnot(i));
      if (p && S(p->GetType()) == c.subtype && S(p->GetIntent()) == c.intent) pAnnot = p;
    }
    ASSERT_NE(pAnnot, nullptr);
    EXPECT_GT(Page()->CountAnnots(), before);
    CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
    EXPECT_EQ(fvtest::U8(pDict->GetUnicodeText("Subj")), c.subject);
    EXPECT_EQ(UndoText(), c.subject);
    CPDF_Dictionary* pMeasure = pDict->GetDict("Measure");
    if (c.measure == DrawingToolKind::kNoMeasure) {
      EXPECT_EQ(pMeasure, nullptr);
      ASSERT_NE(pDict->GetDict("BE"), nullptr);
      EXPECT_EQ(S(pDict->GetDict("BE")->GetString("S")), "C");
      EXPECT_EQ(pDict->GetDict("BE")->GetInteger("I"), 2);
      continue;
    }
    ASSERT_NE(pMeasure, nullptr);
    EXPECT_EQ(fvtest::U8(pMeasure->GetUnicodeText("R")), "1 in = 1 in");
    EXPECT_EQ(fvtest::U8(pMeasure->GetArray("D")->GetDict(0)->GetUnicodeText("U")), "in");
    EXPECT_FALSE(pDict->KeyExist("BE"));
    // The value in inches heads "Contents" (72 points an inch).
    const float raw = c.measure == DrawingToolKind::kLength ? DrawingTool_RawLength(pDict)
                                                            : DrawingTool_RawArea(pDict);
    const std::string value = c.measure == DrawingToolKind::kLength
                                  ? "\n" + std::string(FX_FormatCLocale("%.2f ", raw / 72).c_str())
                                  : "\n\n" +
                                        std::string(FX_FormatCLocale("%.2f ", raw / 5184).c_str()) +
                                        " ";
    EXPECT_EQ(fvtest::U8(pDict->GetUnicodeText("Contents")), value);
    // Each shape was drawn two inches long (two square inches).
    EXPECT_NEAR(raw / (c.measure == DrawingToolKind::kLength ? 72 : 5184), 2, 0.1);
  }

  ExpectSavedSoundAndDrawnAlike();
  // The saved keys of each configuration.
  const std::string json = fvtest::RunTool({"qpdf", "--json", path_}).output;
  for (const char* key :
       {"\"/IT\": \"/LineDimension\"", "\"/IT\": \"/PolyLineDimension\"",
        "\"/IT\": \"/PolygonDimension\"", "\"/IT\": \"/PolygonCloud\"",
        "\"/R\": \"u:1 in = 1 in\"", "\"/U\": \"u:in\"", "\"/S\": \"/C\"",
        "\"/Subj\": \"u:Cloud\"", "\"/Subj\": \"u:Distance\"", "\"/Type\": \"/Measure\""})
    EXPECT_NE(json.find(key), std::string::npos) << key;
}

TEST_F(DrawingTools, TheLinePreviewReadsItsSectionAndSkipsShortLines) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  const float z = View()->GetZoomScale();
  const PDE_Point a = At(100, 400);
  struct Case {
    const char* name;
    int tool;
    const char16_t* section;
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> values;
    int length;  // pixels to the right
    bool line, wing;
  };
  const Case cases[] = {
      // The arrow's preview shows no arrowhead until "LineEnding" is stored.
      {"arrow, nothing stored", CPDE_DrawingAnnotModule::kArrow, u"Annot\\Arrow", {}, 200, true,
       false},
      {"arrow, open arrow stored", CPDE_DrawingAnnotModule::kArrow, u"Annot\\Arrow",
       {{u"LineEnding", u"OpenArrow"}}, 200, true, true},
      {"beveled: no line", CPDE_DrawingAnnotModule::kLine, u"Annot\\Line",
       {{u"BorderType", u"Beveled"}}, 200, false, false},
      {"dashed without a pattern: solid", CPDE_DrawingAnnotModule::kLine, u"Annot\\Line",
       {{u"BorderType", u"Dashed"}}, 200, true, false},
      {"shorter than 2 page units", CPDE_DrawingAnnotModule::kLine, u"Annot\\Line",
       {{u"LineEnding", u"OpenArrow"}}, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.section, c.values);
    IPDE_Tool* pTool = Drawing()->GetTool(c.tool);
    Host()->SetCurrentTool(pTool, 1, 0);
    ASSERT_EQ(pTool->OnLButtonDown(View(), 0, a), 1);
    pTool->OnMouseMove(View(), MK_LBUTTON, Off(a, static_cast<float>(c.length), 0));
    Paint(pTool, View());
    EXPECT_EQ(InkNear(Off(a, c.length / 2.0f, 0)) || InkNear(a), c.line);
    // The open arrow's wings lie back along the line, above and below it.
    const PDE_Point wing = Off(a, c.length - 15 * z, -7 * z);
    EXPECT_EQ(InkNear(wing, 3), c.wing);
    pTool->OnLButtonUp(View(), 0, Off(a, static_cast<float>(c.length), 0));
    Undo()->Undo(Doc());
  }
}

TEST_F(DrawingTools, PolygonAndPolylinePreviewsDrawTheOpenChainAndTheStartEnding) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  const float z = View()->GetZoomScale();
  const PDE_Point v0 = At(100, 400), v1 = At(200, 400), v2 = At(200, 300);
  struct Case {
    const char* name;
    int tool;
    const char16_t* section;
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> values;
    bool segment, closing, startWing, endWing;
  };
  const Case cases[] = {
      // A closed arrow points away from the second vertex; the end ending
      // is never previewed.
      {"polyline with closed arrows", CPDE_DrawingAnnotModule::kPolyLine, u"Annotation\\Polyline",
       {{u"LineStarting", u"ClosedArrow"}, {u"LineEnding", u"ClosedArrow"}}, true, false, true,
       false},
      {"cloudy polyline: nothing", CPDE_DrawingAnnotModule::kPolyLine, u"Annotation\\Polyline",
       {{u"BorderType", u"Cloudy"}, {u"LineStarting", u"ClosedArrow"}}, false, false, false, false},
      {"polygon: no closing edge", CPDE_DrawingAnnotModule::kPolygon, u"Annotation\\Polygon", {},
       true, false, false, false},
      {"inset polygon: nothing", CPDE_DrawingAnnotModule::kPolygon, u"Annotation\\Polygon",
       {{u"BorderType", u"Inset"}}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.section, c.values);
    IPDE_Tool* pTool = Drawing()->GetTool(c.tool);
    Host()->SetCurrentTool(pTool, 1, 0);
    pTool->OnLButtonDown(View(), 0, v0);
    pTool->OnLButtonDown(View(), 0, v1);
    pTool->OnMouseMove(View(), 0, v2);
    Paint(pTool, View());
    EXPECT_EQ(InkNear(At(150, 400)), c.segment);
    EXPECT_EQ(InkNear(At(250, 350)) || InkNear(At(150, 350)), c.closing);
    EXPECT_EQ(InkNear(Off(v0, 10 * z, -6 * z), 2), c.startWing);
    EXPECT_FALSE(InkNear(Off(v0, -10 * z, -6 * z), 2));
    EXPECT_EQ(InkNear(Off(v2, 6 * z, 10 * z), 2), c.endWing);
    pTool->OnKeyDown(27, 0);
  }
  // A polyline whose first two entries lie 2 page units apart or less
  // shows nothing.
  Settings(u"Annotation\\Polyline", {});
  IPDE_Tool* pPolyLine = Drawing()->GetTool(CPDE_DrawingAnnotModule::kPolyLine);
  Host()->SetCurrentTool(pPolyLine, 1, 0);
  pPolyLine->OnLButtonDown(View(), 0, v0);
  pPolyLine->OnMouseMove(View(), 0, Off(v0, 1, 0));
  Paint(pPolyLine, View());
  EXPECT_FALSE(InkNear(v0, 3));
  // Keys are swallowed while a shape is drawn; Esc drops it and is not.
  EXPECT_EQ(pPolyLine->OnKeyDown(65, 0), 1);
  EXPECT_EQ(pPolyLine->OnKeyDown(27, 0), 0);
  EXPECT_EQ(dynamic_cast<CPDE_DrawingVertexTool*>(pPolyLine)->GetVertexList().GetSize(), 0);
}

// A page view of a document view that holds no page view of the shape.
class StrangerDocView : public IPDE_DocView {};
class StrangerPageView : public IPDE_PageView {
 public:
  IPDE_DocView* GetDocView() override { return &docView; }
  StrangerDocView docView;
};

TEST_F(DrawingTools, AVertexShapeIsDroppedOnceItsPageViewLeftTheDocumentView) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  StrangerPageView stranger;
  for (int tool : {CPDE_DrawingAnnotModule::kPolygon, CPDE_DrawingAnnotModule::kPolyLine}) {
    auto* pTool = dynamic_cast<CPDE_DrawingVertexTool*>(Drawing()->GetTool(tool));
    ASSERT_NE(pTool, nullptr);
    Host()->SetCurrentTool(pTool, 1, 0);
    // At a mouse move and at a paint.
    for (int atPaint = 0; atPaint < 2; ++atPaint) {
      SCOPED_TRACE(atPaint ? "paint" : "mouse move");
      pTool->OnLButtonDown(View(), 0, At(100, 400));
      pTool->OnLButtonDown(View(), 0, At(200, 400));
      ASSERT_TRUE(pTool->IsDrawing());
      // Its own document view keeps it.
      EXPECT_EQ(pTool->OnMouseMove(View(), 0, At(200, 300)), 1);
      ASSERT_TRUE(pTool->IsDrawing());
      if (atPaint)
        Paint(pTool, &stranger);
      else
        EXPECT_EQ(pTool->OnMouseMove(&stranger, 0, At(200, 300)), 0);
      EXPECT_FALSE(pTool->IsDrawing());
      EXPECT_EQ(pTool->GetVertexList().GetSize(), 0);
      // Nothing is made of it afterwards.
      EXPECT_EQ(pTool->OnLButtonDblClk(View(), 0, At(200, 300)), 0);
    }
  }
  EXPECT_EQ(CountSubtype(Page(), "Polygon") + CountSubtype(Page(), "PolyLine"), 0);
}

// Paint regions the view receives.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(pEvent)->region();
    return QObject::eventFilter(pObject, pEvent);
  }
  QRegion region;
};

TEST_F(DrawingTools, TheDocumentRepaintsTheAnnotationsOfOneSubtype) {
  ASSERT_NE(OpenDrawing(AnnotPage({
                "<< /Type /Annot /Subtype /Square /Rect [100 650 150 700] /NM (a) >>",
                "<< /Type /Annot /Subtype /Circle /Rect [300 650 350 700] /NM (c) >>",
            })),
            nullptr);
  PaintRecorder recorder;
  Preview()->installEventFilter(&recorder);
  auto repainted = [&](const char* subtype) {
    QApplication::processEvents();
    recorder.region = QRegion();
    Doc()->InvalidateAnnotsOfType(subtype);
    QApplication::processEvents();
    return recorder.region;
  };
  const PDE_Point square = At(125, 675), circle = At(325, 675);
  const QRegion squares = repainted("Square");
  EXPECT_TRUE(squares.contains(QPoint(square.x, square.y)));
  EXPECT_FALSE(squares.contains(QPoint(circle.x, circle.y)));
  const QRegion all = repainted(nullptr);
  EXPECT_TRUE(all.contains(QPoint(square.x, square.y)) && all.contains(QPoint(circle.x, circle.y)));
  EXPECT_TRUE(repainted("Ink").isEmpty());
  Preview()->removeEventFilter(&recorder);
}

}  // namespace

// A drag tool's own event protocol: either button ends the gesture, keys
// and the wheel are taken only while it runs, Ctrl counts only at
// button-down, and a cloudy square gets the small bumps by default.
TEST_F(DrawingTools, ADragEndsWithEitherButtonAndTakesKeysOnlyWhileItRuns) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Settings(u"Annotation\\Square", {{u"BorderType", u"Cloudy"}});
  Use(CPDE_DrawingAnnotModule::kRectangle);
  IPDE_Tool* pTool = Drawing()->GetTool(CPDE_DrawingAnnotModule::kRectangle);
  const PDE_Point a = At(100, 500), b = At(200, 420);
  // Idle: keys, the wheel and a right release pass to the view.
  EXPECT_EQ(pTool->OnKeyDown(65, 0), 0);
  EXPECT_EQ(pTool->OnMouseWheel(View(), 0, 120, a), 0);
  EXPECT_EQ(pTool->OnRButtonUp(View(), 0, a), 0);
  ASSERT_EQ(pTool->OnLButtonDown(View(), 0, a), 1);
  EXPECT_EQ(pTool->OnKeyDown(65, 0), 1);
  EXPECT_EQ(pTool->OnMouseWheel(View(), 0, 120, a), 1);
  EXPECT_EQ(pTool->OnChar('a', 0), 0);
  // Ctrl held only from the move on: still a shape, not a marquee.
  EXPECT_EQ(pTool->OnMouseMove(View(), MK_CONTROL, b), 1);
  EXPECT_EQ(pTool->OnRButtonUp(View(), 0, b), 1);
  EXPECT_EQ(pTool->IsCapturing(), 0);
  EXPECT_EQ(pTool->OnKeyDown(65, 0), 0);
  auto squares = All<CPDE_DrawingAnnotSquare>();
  ASSERT_EQ(squares.size(), 1u);
  CPDF_Dictionary* pBE = squares[0]->GetAnnotDict()->GetDict("BE");
  ASSERT_NE(pBE, nullptr);
  EXPECT_EQ(S(pBE->GetString("S")), "C");
  EXPECT_EQ(pBE->GetInteger("I"), 0);
  EXPECT_EQ(UndoText(), "Rect");
}

// Another page view of the same document view (the paint passes the
// view's current page, which need not be the page being drawn on).
class SiblingPageView : public IPDE_PageView {
 public:
  explicit SiblingPageView(IPDE_DocView* pDocView) : pDocView_(pDocView) {}
  IPDE_DocView* GetDocView() override { return pDocView_; }
  IPDE_DocView* pDocView_;
};

TEST_F(DrawingTools, ADragPreviewShowsWhicheverPageOfItsDocumentViewIsCurrent) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  Use(CPDE_DrawingAnnotModule::kRectangle);
  IPDE_Tool* pTool = Drawing()->GetTool(CPDE_DrawingAnnotModule::kRectangle);
  const PDE_Point a = At(100, 500), b = At(200, 420);
  ASSERT_EQ(pTool->OnLButtonDown(View(), 0, a), 1);
  ASSERT_EQ(pTool->OnMouseMove(View(), 0, b), 1);
  SiblingPageView sibling(View()->GetDocView());
  StrangerPageView stranger;
  for (auto [pPainted, bInk] : {std::pair<IPDE_PageView*, bool>{View(), true},
                                {&sibling, true},
                                {&stranger, false}}) {
    Paint(pTool, pPainted);
    EXPECT_EQ(InkNear(PDE_Point{a.x, b.y}, 2), bInk);
  }
  pTool->OnLButtonUp(View(), 0, b);
}
