// Paragraph frames of an open edit moved and resized with the mouse and
// the arrow keys: which edge a handle changes, frames that snap back or
// reach the page bottom, moves kept on the page and turned with the page's
// rotation, and the undo steps a run leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "app/core/CPDE_DocUndo.h"
#include "app/core/CPDE_GroupUndoItem.h"
#include "app/core/CPDE_UndoImpl.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/content_edit_utils.h"
#include "contentedit/undo/CPDE_CE_ParaResizeUndoItem.h"
#include "text/engine/IFX_Edit.h"

namespace cetest {
namespace {

class Frames : public ContentEditorTest {
 protected:
  CFX_FloatRect Frame(size_t i = 0) const { return EditTool()->GetTargets().at(i).frame; }
  CFX_FloatRect Plate(int i = 0) const { return EditTool()->GetRichEdit()->GetEdit(i)->GetPlateRect(); }
  // A press on the frame's top border a quarter of the way along, clear of
  // the handles, and a drag by (dx, dy).
  void DragBorder(float dx, float dy, size_t i = 0) {
    const CFX_FloatRect f = Frame(i);
    const float x = f.left + (f.right - f.left) / 4, y = f.top + 2;
    Drag(x, y, x + dx, y + dy);
  }
  // The descriptions of the document's undo steps and of the steps in
  // their groups.
  std::vector<std::string> UndoTexts() {
    std::vector<std::string> texts;
    std::function<void(IPDE_UndoItem*)> add = [&](IPDE_UndoItem* pItem) {
      if (!pItem) return;
      texts.push_back(pItem->GetDescription().UTF8Encode().c_str());
      if (auto* pGroup = dynamic_cast<CPDE_GroupUndoItem*>(pItem))
        for (int i = 0; i < pGroup->CountChildren(); ++i) add(pGroup->GetChild(i));
    };
    CPDE_DocUndo* pStack = static_cast<CPDE_UndoImpl*>(GetUndo(Host()))->GetStack(Document(), 0);
    for (int i = 0; pStack && i < pStack->Length(); ++i) add(pStack->GetItem(i));
    return texts;
  }
};

TextPage TwoLinkedBoxes() {
  TextPage page = Paragraph({"First box words"});
  for (const TextLine& line : Paragraph({"Second box"}, 72, 500).lines) page.lines.push_back(line);
  page.paraInfo = "70,690,240,715;70,490,240,515;";
  page.paraLinks = page.paraInfo;
  return page;
}

TEST_F(Frames, HandlesChangeTheirEdgesAndFramesStayOnThePage) {
  // Left edge out by 20: the line lays out the same, so the plate snaps back.
  ASSERT_NE(OpenPdf("frames.pdf", MakeTextPdf({Paragraph({"Hello world"})})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  CFX_FloatRect plate = Plate();
  CFX_FloatRect frame = Frame();
  Drag(frame.left - 1, (frame.top + frame.bottom) / 2, frame.left - 21, (frame.top + frame.bottom) / 2);
  EXPECT_FLOAT_EQ(Plate().left, plate.left);
  EXPECT_FLOAT_EQ(Plate().right, plate.right);

  // The border dragged far to the left: the frame moves but stays on the page.
  DragBorder(-300, 0);
  EXPECT_LT(Frame().left, frame.left - 1);
  EXPECT_GE(Frame().left, -0.5f);
  EXPECT_NEAR(Frame().top, frame.top, 1);
  const std::vector<std::string> during = UndoTexts();
  EXPECT_NE(std::find(during.begin(), during.end(), "Resize Para"), during.end());
  ClickOutside();
  Save();
  const std::vector<TextRun> runs = ReadRuns(SavedPath());
  ASSERT_FALSE(runs.empty());
  EXPECT_LT(runs.front().x, 20);
  EXPECT_EQ(TextOf(SavedPath()), "Hello world");
  // The run's frame changes left nothing behind.
  const std::vector<std::string> texts = UndoTexts();
  EXPECT_FALSE(texts.empty());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Resize Para"), texts.end());
}

// The pointer over a frame's edges picks the handle under it, measured from
// the frame's own device rectangle; the cursor shows what a drag would do.
TEST_F(Frames, TheHandleUnderThePointerIsMeasuredFromTheFrameItself) {
  ASSERT_NE(OpenPdf("frames.pdf", MakeTextPdf({Paragraph({"Hello world", "second line"})})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  const CFX_FloatRect f = Frame();
  FX_RECT r;
  PageView()->PageRectToDevice(f.left, f.right, f.bottom, f.top, r);
  r.Normalize();
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  const struct {
    const char* name;
    int x, y;
    int handle;
    Qt::CursorShape cursor;
  } cases[] = {
      {"inside the top-left handle's far corner", r.left + 6, r.top + 6, 1, Qt::SizeFDiagCursor},
      {"just inside the left edge", r.left + 1, midY, 2, Qt::SizeHorCursor},
      {"the right handle's first column", r.right - 6, midY, 6, Qt::SizeHorCursor},
      {"two pixels right of the right edge", r.right + 2, midY, 9, Qt::SizeAllCursor},
      {"on the top edge between handles", (r.left + midX) / 2, r.top, 9, Qt::SizeAllCursor},
      {"well inside the frame", midX - 12, midY, 0, Qt::IBeamCursor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float px = 0, py = 0;
    PageView()->DevicePointToPage(c.x, c.y, px, py);
    int bx = 0, by = 0;
    PageView()->PagePointToDevice(px, py, bx, by);
    ASSERT_EQ(bx, c.x);
    ASSERT_EQ(by, c.y);
    QMouseEvent move(QEvent::MouseMove, QPointF(c.x, c.y), preview_->mapToGlobal(QPointF(c.x, c.y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview_, &move);
    EXPECT_EQ(EditTool()->GetHandle(), c.handle);
    EXPECT_EQ(preview_->cursor().shape(), c.cursor);
  }
}

TEST_F(Frames, ResizingTheLastLinkedBoxReachesThePageBottom) {
  ASSERT_NE(OpenPdf("chain.pdf", MakeTextPdf({TwoLinkedBoxes()})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  ASSERT_EQ(EditTool()->GetTargets().size(), 2u);
  const CFX_FloatRect first = Plate(0);
  const CFX_FloatRect last = Frame(1);
  const float y = (last.top + last.bottom) / 2;
  Drag(last.right - 1, y, last.right + 40, y);
  EXPECT_NEAR(Plate(1).right, last.right + 41, 1.5);
  EXPECT_FLOAT_EQ(Plate(1).bottom, 0);
  EXPECT_FLOAT_EQ(Plate(0).bottom, first.bottom);
}

// A frame step recorded for another number of edits than the chain holds
// leaves the boxes alone; one recorded for every edit puts its rectangles
// back.
TEST_F(Frames, ResizeStepsWalkOnlyTheirRecordedEntries) {
  ASSERT_NE(OpenPdf("chain.pdf", MakeTextPdf({TwoLinkedBoxes()})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_EQ(EditTool()->GetTargets().size(), 2u);
  const CFX_FloatRect p0 = Plate(0), p1 = Plate(1);
  CFX_FloatRect wider = p0;
  wider.right += 30;
  const int32_t id0 = EditTool()->GetTargets()[0].para.id, id1 = EditTool()->GetTargets()[1].para.id;
  const struct {
    const char* name;
    std::vector<CFX_FloatRect> rects;
    std::vector<int32_t> ids;
    float right0;  // the first plate's right edge after the undo
  } cases[] = {
      {"one entry for two edits", {wider}, {id0}, p0.right},
      {"an entry for each edit", {wider, p1}, {id0, id1}, wider.right},
  };
  auto run = std::make_shared<CE_RunUndoList>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* pItem = new CPDE_CE_ParaResizeUndoItem(EditTool()->GetRichEdit()->GetCombination(), 0, PageView(), c.ids,
                                                 EditTool(), 6);
    pItem->JoinRun(run);
    pItem->SetUndoRects(c.rects, c.rects, -1);
    pItem->Undo();
    EXPECT_FLOAT_EQ(Plate(0).right, c.right0);
    EXPECT_FLOAT_EQ(Plate(1).right, p1.right);
    pItem->Release();
  }
}

TEST_F(Frames, ArrowKeysMoveTheFrameInScreenDirections) {
  const struct {
    int rotate;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    float dx, dy;  // page units
  } cases[] = {
      {0, Qt::Key_Left, Qt::NoModifier, -1, 0},    {0, Qt::Key_Up, Qt::ShiftModifier, 0, 10},
      {90, Qt::Key_Left, Qt::NoModifier, 0, -1},   {90, Qt::Key_Up, Qt::NoModifier, -1, 0},
      {180, Qt::Key_Left, Qt::NoModifier, 1, 0},   {180, Qt::Key_Down, Qt::ShiftModifier, 0, 10},
      {270, Qt::Key_Left, Qt::NoModifier, 0, 1},   {270, Qt::Key_Right, Qt::ShiftModifier, 0, -10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rotate) + " " + std::to_string(c.key));
    TextPage page = Paragraph({"Hello world", "second line"}, 200, 400);
    page.rotate = c.rotate;
    ASSERT_NE(OpenPdf("turned.pdf", MakeTextPdf({page})), nullptr);
    ChooseEditTool();
    ClickAt(202, 404);
    ASSERT_TRUE(EditTool()->IsEditing());
    DragBorder(0, 0);  // a press on the border: the arrow keys move the frame
    const CFX_FloatRect before = Frame();
    Key(c.key, c.mods);
    const CFX_FloatRect after = Frame();
    EXPECT_NEAR(after.left - before.left, c.dx, 0.01);
    EXPECT_NEAR(after.bottom - before.bottom, c.dy, 0.01);
    TearDown();
    SetUp();
  }
}


// The frame is the rectangle's outline, both edges included; its eight
// handles are 7-pixel squares, outlined in the frame's colour and white
// inside (over the outline), the middle ones at the truncated halves.
TEST(BoxFrame, OutlineAndHandles) {
  const FX_RECT box(10, 10, 31, 20);  // odd width: middle x is 20, not 20.5
  const uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kGround = 0x00FF00;
  auto draw = [&](int bHandles) {
    CFX_FxgeDevice device;
    EXPECT_TRUE(device.Create(40, 30, FXDIB_Rgb32));
    device.GetBitmap()->Clear(0xFF000000 | kGround);
    DrawBoxFrame(&device, 0x0000FF /* red as a COLORREF */, box, bHandles);
    return device.TakeBitmap();
  };
  struct Pixel {
    int x, y;
    uint32_t plain, handles;
  };
  const Pixel pixels[] = {
      {10, 10, kRed, kWhite},    {31, 20, kRed, kWhite},    {31, 10, kRed, kWhite},
      {10, 20, kRed, kWhite},    {32, 20, kGround, kWhite},   {20, 15, kGround, kGround},
      {15, 10, kRed, kRed},      {10, 15, kRed, kWhite},    {7, 15, kGround, kRed},
      {17, 8, kGround, kRed},    {23, 8, kGround, kRed},    {24, 8, kGround, kGround},
      {20, 7, kGround, kRed},    {20, 6, kGround, kGround}, {22, 12, kGround, kWhite},
      {31, 15, kRed, kWhite},    {34, 15, kGround, kRed},   {20, 23, kGround, kRed},
      {28, 20, kRed, kRed},      {34, 23, kGround, kRed},   {35, 23, kGround, kGround},
  };
  const auto plain = draw(0), handles = draw(1);
  ASSERT_TRUE(plain && handles);
  for (const Pixel& p : pixels) {
    EXPECT_EQ(plain->GetPixel(p.x, p.y) & 0xFFFFFF, p.plain) << p.x << "," << p.y;
    EXPECT_EQ(handles->GetPixel(p.x, p.y) & 0xFFFFFF, p.handles) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace cetest
