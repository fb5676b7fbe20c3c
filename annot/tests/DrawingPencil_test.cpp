// The pencil: mouse strokes grouped into one ink comment by the time-out
// (a fake clock), dots, keep-tool, Ctrl selection, pen strokes through the
// page view's tablet events with one pressure per point, and the saved
// file checked with qpdf.

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QRegion>
#include <QTabletEvent>

#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotInkToolHandler.h"
#include "annot/drawing/CPDE_DrawingAnnotRubberToolHandler.h"
#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotTablateMgr.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/tests/DrawingFixture.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Splitter.h"
#include "platform/ui/window_handles.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IReader_PreferenceHandler.h"
#include "api/IReader_TablateMgr.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/tool_feedback.h"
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
  // A time-out is read as its leading number.
  Setting(u"TimeOut", u"5 s");
  Pencil()->LoadSettings();
  EXPECT_EQ(Pencil()->GetTimeOut(), 5);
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
  // Also after a pen tap that makes nothing (its points all coincide).
  UsePencil();
  Drawing()->GetTabletMgr()->NoteTabletEvent();
  Pen({{300, 300}, {300, 300}}, {0.5, 0.5});
  EXPECT_EQ(Inks().size(), 1u);
  EXPECT_NE(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(Pencil()));
}

// A tablet manager that records the contexts it closes.
class ClosingTablet : public IReader_TablateMgr {
 public:
  int Initialize() override { return 1; }
  void* OpenContext(HWND, void*, int) override { return nullptr; }
  int CloseContext(void* pContext) override {
    closed.push_back(pContext);
    return 1;
  }
  UINT GetInfo(UINT, UINT, void*) override { return 0; }
  int GetPacket(void*, UINT, void*) override { return 0; }
  std::vector<void*> closed;
};

TEST_F(DrawingPencil, LeavingThePencilClosesItsTabletContextAndCtrlLetsTheMouseGo) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  UsePencil();
  const PDE_Point a = At(100, 100);
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
  EXPECT_EQ(Pencil()->IsCapturing(), 1);
  platform::SetModifierSource([] { return static_cast<int>(Qt::ControlModifier); });
  EXPECT_EQ(Pencil()->IsCapturing(), 0);
  platform::SetModifierSource(nullptr);
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y), 20);

  ClosingTablet tablet;
  IReader_TablateMgr* pOld = Host()->GetTabletMgr();
  Host()->SetTabletMgr(&tablet);
  int context = 0;
  ASSERT_EQ(Pencil()->SetTabletContext(&context), 1);
  Use(CPDE_DrawingAnnotModule::kRectangle);
  Host()->SetTabletMgr(pOld);
  EXPECT_EQ(tablet.closed, std::vector<void*>{&context});
  // A second leave has nothing to close.
  UsePencil();
  Use(CPDE_DrawingAnnotModule::kRectangle);
  EXPECT_EQ(tablet.closed.size(), 1u);
}

// The pen's first event opens the window's tablet context, which the
// pencil is given; leaving the pencil closes it (the next pen event opens a
// new one), and so does the pointer leaving the window.
TEST_F(DrawingPencil, ThePenOpensTheWindowsTabletContextAndLeavingClosesIt) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  CPDE_DrawingAnnotTablateMgr* pMgr = Drawing()->GetTabletMgr();
  pMgr->NoteTabletEvent();
  UsePencil();
  EXPECT_EQ(Preview()->GetTabletContext(), nullptr);
  Pen({{100, 100}, {150, 130}, {200, 160}}, {0.5, 0.5, 0.5});
  ASSERT_EQ(Inks().size(), 1u);
  void* pContext = Preview()->GetTabletContext();
  ASSERT_NE(pContext, nullptr);
  EXPECT_EQ(Pencil()->GetTabletContext(), pContext);
  EXPECT_EQ(pMgr->CountOpenContexts(), 1);
  // The last packet is remembered, and the pen kept active, until the pen
  // leaves the tablet; that reaches the context's window.
  EXPECT_EQ(Preview()->GetLastPacketResult(), 1);
  EXPECT_EQ(Pencil()->IsCapturing(), 1);
  QTabletEvent away(QEvent::TabletLeaveProximity, QPointingDevice::primaryPointingDevice(), QPointF(), QPointF(), 0,
                    0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  QApplication::sendEvent(qApp, &away);
  EXPECT_EQ(Preview()->GetLastPacketResult(), 0);
  EXPECT_EQ(Pencil()->IsCapturing(), 0);

  Use(CPDE_DrawingAnnotModule::kRectangle);
  EXPECT_EQ(pMgr->CountOpenContexts(), 0);
  EXPECT_EQ(Pencil()->GetTabletContext(), nullptr);
  UsePencil();
  g_now += 10;
  Pen({{100, 300}, {150, 330}, {200, 360}}, {0.5, 0.5, 0.5});
  EXPECT_EQ(Inks().size(), 2u);
  void* pAgain = Preview()->GetTabletContext();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_NE(pAgain, pContext);
  EXPECT_EQ(Pencil()->GetTabletContext(), pAgain);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Preview(), &leave);
  EXPECT_EQ(Preview()->GetTabletContext(), nullptr);
  EXPECT_EQ(Pencil()->GetTabletContext(), nullptr);
  EXPECT_EQ(pMgr->CountOpenContexts(), 0);
  pMgr->Unload();
}

// Confirming the Preferences dialog turns pen pressure on in the settings
// and lets go of a pen that was still active, so the mouse works again.
TEST_F(DrawingPencil, ConfirmingPreferencesStoresPressureAndReleasesThePen) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  CPDE_DrawingAnnotTablateMgr* pMgr = Drawing()->GetTabletMgr();
  pMgr->NoteTabletEvent();
  UsePencil();
  Host()->GetRegistryManager()->WriteInt(u"Annotation\\Ink", u"bEnablePSI", 0);
  Pen({{100, 100}, {150, 130}, {200, 160}}, {0.5, 0.5, 0.5});
  ASSERT_EQ(Pencil()->IsCapturing(), 1);  // the pen stays active after its stroke
  for (int i = 0; i < Host()->CountPreferenceHandlers(); ++i)
    Host()->GetPreferenceHandler(i)->OnOK();
  EXPECT_EQ(Host()->GetRegistryManager()->GetInt(u"Annotation\\Ink", u"bEnablePSI", 0), 1);
  EXPECT_EQ(Pencil()->IsCapturing(), 0);
  EXPECT_EQ(Pencil()->SupportsTablet(), 1);
  Use(CPDE_DrawingAnnotModule::kRectangle);
  pMgr->Unload();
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

// Which cursor the pencil and the eraser show: the pencil over the page,
// the framework's drag cursor while Ctrl selects, the pen nib while a
// stylus is in use, and the eraser's own.
TEST_F(DrawingPencil, ToolsShowTheirCursors) {
  ASSERT_NE(OpenDrawing(AnnotPage({})), nullptr);
  platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  ASSERT_NE(pResources, nullptr);
  for (UINT id : {CPDE_DrawingAnnotInkToolHandler::kDrawingCursorId,
                  CPDE_DrawingAnnotInkToolHandler::kPenCursorId,
                  CPDE_DrawingAnnotRubberToolHandler::kCursorId}) {
    EXPECT_TRUE(pResources->HasCursor(id)) << id;
    EXPECT_FALSE(pResources->LoadCursor(id).pixmap().isNull()) << id;
  }
  HWND hWnd = View()->GetWindowHandle();
  auto cursor = [&] { return platform::GetWindowResourceCursor(hWnd); };
  const UINT drag = GetBaseAnnot(Host())->GetCursor(2);
  UsePencil();
  Move(At(300, 300), Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotInkToolHandler::kDrawingCursorId);
  // Drawing keeps the pencil; a Ctrl-drag shows the drag cursor until it
  // ends.
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(At(300, 300).x, At(300, 300).y));
  Move(At(320, 320), Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotInkToolHandler::kDrawingCursorId);
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(At(320, 320).x, At(320, 320).y), 20);
  g_now += 10;
  const PDE_Point a = At(100, 100), b = At(200, 200);
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::ControlModifier, QPoint(a.x, a.y));
  Move(b, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(cursor(), drag);
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::ControlModifier, QPoint(b.x, b.y), 20);
  Move(b, Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotInkToolHandler::kDrawingCursorId);
  // A pen shows its nib, and mouse moves leave it while the pen is active.
  Drawing()->GetTabletMgr()->NoteTabletEvent();
  Pen({{100, 500}, {150, 520}, {200, 530}}, {0.5, 0.5, 0.5});
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotInkToolHandler::kPenCursorId);
  Move(At(300, 300), Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotInkToolHandler::kPenCursorId);
  // The pen leaving the tablet gives the mouse its pencil back.
  Pencil()->OnTabletProximity();
  Move(At(310, 300), Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotInkToolHandler::kDrawingCursorId);
  Drawing()->GetTabletMgr()->Unload();
  // The eraser.
  Host()->SetCurrentTool(Drawing()->GetTool(CPDE_DrawingAnnotModule::kRubber), 1, 0);
  Move(At(300, 300), Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(cursor(), CPDE_DrawingAnnotRubberToolHandler::kCursorId);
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

// The eraser's two passes on strokes in page points.
DrawingTool_PointArray Points(std::vector<std::pair<float, float>> points) {
  DrawingTool_PointArray out;
  for (const auto& p : points) out.Add(CFX_PointF(p.first, p.second));
  return out;
}

TEST(DrawingRubberPasses, CutStrokesWhereRubbed) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> stroke;
    std::vector<std::pair<float, float>> samples;
    std::vector<int> pieces;  // points per stroke left
  };
  std::vector<std::pair<float, float>> longStroke;
  for (int x = 100; x <= 300; x += 10) longStroke.push_back({float(x), 400});
  const Case cases[] = {
      // Points 10 units off in x survive; only x = 200 goes.
      {"middle of a long stroke", longStroke, {{200, 404}}, {10, 10}},
      // Both ends far away: the crossed segment goes, leaving single points.
      {"two points crossed between", {{100, 100}, {300, 140}}, {{200, 120}}, {}},
      // No sample x lies strictly between equal x values.
      {"vertical segment", {{100, 100}, {100, 300}}, {{100, 200}, {101, 200}}, {2}},
      {"untouched", {{100, 100}, {150, 120}, {200, 100}}, {{400, 400}}, {3}},
  };
  for (const Case& c : cases) {
    DrawingTool_InkList in;
    in.push_back(Points(c.stroke));
    DrawingTool_PressureList pressures(1);
    for (size_t i = 0; i < c.stroke.size(); ++i) pressures[0].Add(0.1f * float(i % 10));
    const DrawingTool_PointArray samples = Points(c.samples);
    DrawingTool_InkList first, out;
    DrawingTool_PressureList firstP, outP;
    CPDE_DrawingAnnotRubberToolHandler::RemoveTouchedPoints(in, &pressures, samples, first, &firstP);
    CPDE_DrawingAnnotRubberToolHandler::CutCrossedSegments(first, &firstP, samples, out, &outP);
    ASSERT_EQ(out.size(), c.pieces.size()) << c.name;
    ASSERT_EQ(outP.size(), out.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].GetSize(), c.pieces[i]) << c.name;
      EXPECT_EQ(outP[i].GetSize(), out[i].GetSize()) << c.name;
    }
  }
}

class DrawingRubber : public DrawingPencil {
 protected:
  CPDE_DrawingAnnotRubberToolHandler* Rubber() {
    return dynamic_cast<CPDE_DrawingAnnotRubberToolHandler*>(
        Drawing()->GetTool(CPDE_DrawingAnnotModule::kRubber));
  }
  // A horizontal stroke of points every 10 units from x 100 to 300 at y,
  // with one pressure per point when asked.
  static std::string InkAt(const char* name, int y, bool bPressure, const char* extra = "") {
    std::string points, pressures;
    for (int x = 100; x <= 300; x += 10) {
      points += std::to_string(x) + " " + std::to_string(y) + " ";
      pressures += "0.5 ";
    }
    return "<< /Type /Annot /Subtype /Ink /Rect [90 " + std::to_string(y - 10) + " 310 " +
           std::to_string(y + 10) + "] /BS << /W 1 >> /InkList [[" + points + "]] " +
           (bPressure ? "/TESSALInkPresList [[" + pressures + "]] " : std::string()) + extra +
           " /NM (" + name + ") >>";
  }
};

TEST_F(DrawingRubber, RubbingSplitsStrokesAndEmptyCommentsGoInOneStep) {
  ASSERT_NE(OpenDrawing(AnnotPage({InkAt("plain", 400, false), InkAt("pen", 600, true),
                                   InkAt("locked", 200, false, "/F 132")})),
            nullptr);
  Host()->SetCurrentTool(Rubber(), 1, 0);
  // Down across the middle of each stroke.
  Stroke({{200, 410}, {200, 405}, {200, 400}, {200, 396}});
  Stroke({{200, 610}, {200, 600}, {200, 596}});
  Stroke({{200, 210}, {200, 200}, {200, 196}});
  auto* pPlain = dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "plain"));
  auto* pPen = dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "pen"));
  auto* pLocked = dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "locked"));
  ASSERT_TRUE(pPlain && pPen && pLocked);
  EXPECT_EQ(Strokes(pPlain), 2);
  EXPECT_EQ(Strokes(pPen), 2);
  EXPECT_TRUE(pPen->HasValidPressureList());
  EXPECT_EQ(Strokes(pLocked), 1);
  EXPECT_EQ(UndoText(), "Rubber");
  Undo()->Undo(Doc());
  EXPECT_EQ(Strokes(dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "pen"))), 1);

  // Rubbing along the whole pen stroke deletes the comment; undo brings it
  // back with its pressures.
  std::vector<std::pair<float, float>> along;
  for (int x = 100; x <= 300; x += 4) along.push_back({float(x), 600});
  Stroke(along);
  EXPECT_EQ(ByName(Page(), "pen"), nullptr);
  EXPECT_EQ(UndoText(), "Rubber");
  Undo()->Undo(Doc());
  auto* pBack = dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "pen"));
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(Strokes(pBack), 1);
  EXPECT_TRUE(pBack->HasValidPressureList());
  Undo()->Redo(Doc());
  EXPECT_EQ(ByName(Page(), "pen"), nullptr);
  EXPECT_EQ(Rubber()->IsCapturing(), 0);

  // Erasing a whole pressure-ink comment tells the comments list, as for
  // plain ink.
  struct Recorder : IPDE_CommentsAnnot {
    std::vector<CReader_Annot*> changed;
    void NotifyCommentsChanged(CReader_Annot* pAnnot) override { changed.push_back(pAnnot); }
  } recorder;
  IPDE_CommentsAnnot* pOld = Host()->GetCommentsAnnot();
  Host()->SetCommentsAnnot(&recorder);
  Undo()->Undo(Doc());
  CReader_Annot* pErased = ByName(Page(), "pen");
  ASSERT_NE(pErased, nullptr);
  recorder.changed.clear();
  Stroke(along);
  Host()->SetCommentsAnnot(pOld);
  EXPECT_EQ(ByName(Page(), "pen"), nullptr);
  EXPECT_NE(std::find(recorder.changed.begin(), recorder.changed.end(), pErased),
            recorder.changed.end());
  EXPECT_TRUE(Rubber()->GetSamples().GetSize() == 0);
}


// With the window split, both panes show the page. Rubbing in one pane
// repaints the other where ink went: the cut shows there at once, and
// what is left stays.
TEST_F(DrawingRubber, TheOtherPaneOfASplitWindowRepaintsTheCut) {
  ASSERT_NE(OpenDrawing(AnnotPage({InkAt("plain", 400, false, "/C [0 0 1] /BS << /W 4 >>")})), nullptr);
  CPE_ChildFrame* pChild = Frame()->GetActiveChildFrame();
  ASSERT_NE(pChild, nullptr);
  pChild->resize(1000, 1000);
  Frame()->OnCommand(CPE_ChildFrame::ID_WINDOW_SPLIT);
  CPE_Splitter* pSplitter = pChild->GetSplitter();
  ASSERT_EQ(pSplitter->GetRowCount(), 2);
  for (CPE_View* pPane : {pSplitter->GetPane(0, 0), pSplitter->GetPane(1, 0)}) {
    pPane->GetPreview()->ApplyZoom(1, 1.0);
    pPane->GetPreview()->GoToPagePoint(0, 50, 450);
    pPane->GetPreview()->FinishRendering();
  }
  CPE_View* pOther = pSplitter->GetPane(0, 0) == Frame()->GetActiveView() ? pSplitter->GetPane(1, 0)
                                                                           : pSplitter->GetPane(0, 0);
  IPDE_PageView* pOtherView = pOther->GetDocViewImpl()->GetPageView(0);
  ASSERT_NE(pOtherView, nullptr);
  ASSERT_NE(pOtherView, View());
  QWidget* pOtherWindow = platform::GetHandleWidget(pOtherView->GetWindowHandle());
  ASSERT_NE(pOtherWindow, nullptr);
  struct PaintRecorder : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } recorder;
  Host()->SetCurrentTool(Rubber(), 1, 0);
  fvtest::RunEvents(20);
  pOtherWindow->installEventFilter(&recorder);
  recorder.painted = QRegion();
  Stroke({{200, 410}, {200, 405}, {200, 400}, {200, 396}});
  ASSERT_EQ(Strokes(dynamic_cast<CPDE_DrawingAnnotInk*>(ByName(Page(), "plain"))), 2);
  fvtest::RunEvents(20);
  pOtherWindow->removeEventFilter(&recorder);
  auto device = [&](float x, float y) {
    PDE_Point d;
    pOtherView->PagePointToDevice(x, y, d.x, d.y);
    return QPoint(d.x, d.y);
  };
  EXPECT_TRUE(recorder.painted.contains(device(200, 400)));
  // The repainted pane draws the page as it now is.
  pOther->GetPreview()->FinishRendering();
  const QImage image = pOther->GetPreview()->grab().toImage();
  auto blue = [&](float x, float y) {
    const QColor c = image.pixelColor(device(x, y));
    return c.blue() > 200 && c.red() < 100;
  };
  EXPECT_FALSE(blue(200, 400));
  EXPECT_TRUE(blue(120, 400));
  EXPECT_TRUE(blue(280, 400));

  // Rubbed out whole, the comment goes from the other pane as well.
  fvtest::RunEvents(20);
  pOtherWindow->installEventFilter(&recorder);
  recorder.painted = QRegion();
  std::vector<std::pair<float, float>> along;
  for (int x = 100; x <= 300; x += 4) along.push_back({float(x), 400});
  Stroke(along);
  ASSERT_EQ(ByName(Page(), "plain"), nullptr);
  fvtest::RunEvents(20);
  pOtherWindow->removeEventFilter(&recorder);
  EXPECT_TRUE(recorder.painted.contains(device(120, 400)));
  EXPECT_TRUE(recorder.painted.contains(device(280, 400)));
}

}  // namespace
