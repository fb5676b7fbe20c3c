// Free text at work in the running editor: each tool chosen by name makes
// its annotation and opens the editor, keys typed into the page view go
// into it, Escape or a press elsewhere keeps the text as one undo step,
// existing free text opens on a double click or Enter, moves are free-text
// steps, the usage event names the kind and carries the text, and the
// saved file reads in peers.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotTools.h"
#include "annot/tests/FreeTextFixture.h"
#include "annot/freetext/CPDE_FreeTextAnnotImageSource.h"
#include "api/IBaseForm.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_Module.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "testing/pdf_bytes.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IReader_DataCollector.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/tool_feedback.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

namespace annottest {
namespace {

class UsageSink : public IReader_DataCollectorSink {
 public:
  explicit UsageSink(std::vector<std::u16string>* pLog) : m_pLog(pLog) {}
  void CollectSinkEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) override {
    m_pLog->push_back(std::u16string(category) + u"|" + action + u"|" + detail);
  }

 private:
  std::vector<std::u16string>* m_pLog;
};

class FreeTextToolsTest : public FreeTextFixture {
 protected:
  CPE_Preview* Preview() { return Frame()->GetActiveView()->GetPreview(); }
  IPDE_Tool* UseTool(const char* name) {
    Host()->SetCurrentToolByName(name, 1);
    return Host()->GetCurrentTool();
  }
  void Type(const std::u16string& text) {
    for (char16_t c : text)
      Preview()->OnChar(c, 1, 0);
  }
  std::string SelectionType() {
    CFX_ByteString type;
    Doc()->GetSelectionType(type);
    return S(type);
  }
  CPDE_FreeTextAnnot* Last() {
    IPDE_PEPage* pPage = Page(0);
    for (int i = pPage->CountAnnots() - 1; i >= 0; --i)
      if (auto* p = dynamic_cast<CPDE_FreeTextAnnot*>(pPage->GetAnnot(i)))
        return p;
    return nullptr;
  }
  CPDE_FreeTextAnnotHandler* Handler() { return FreeText()->GetAnnotHandler(); }
  IReader_RegistryManager* Registry() { return Host()->GetRegistryManager(); }
};

TEST_F(FreeTextToolsTest, EachToolMakesItsKindAndTypingIsKeptAsOneStep) {
  ASSERT_TRUE(OpenFreeText());
  static std::vector<std::u16string> usage;
  usage.clear();
  if (IReader_DataCollector* pCollector = ::GetDataCollector())
    pCollector->AddSink(new UsageSink(&usage));
  IPDE_PageView* pView = View(0);
  struct Case {
    const char* tool;
    int kind;
    float x, y, x2, y2;  // press and release, page space
    const char16_t* text;
    const char* selection;
    const char* addText;
    const char16_t* usage;
  } cases[] = {
      {"Typewriter", CPDE_FreeTextAnnot::kTypewriter, 80, 650, 80, 650, u"Typed line", "FreeTextSelectHandler_TW",
       "Add text", u"Typewriter|Edit|Typed line"},
      {"Textbox", CPDE_FreeTextAnnot::kTextBox, 80, 500, 260, 440, u"In a box", "FreeTextSelectHandler_TB",
       "Add text box", u"Textbox|Edit|In a box"},
      {"Callout", CPDE_FreeTextAnnot::kCallout, 300, 300, 300, 300, u"Look here", "FreeTextSelectHandler_CO",
       "Add text callout", u"Callout|Edit|Look here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    IPDE_Tool* pTool = UseTool(c.tool);
    ASSERT_TRUE(pTool);
    CFX_ByteString name;
    EXPECT_EQ(S(pTool->GetName(name)), c.tool);
    const int steps = UndoSteps();
    pTool->OnLButtonDown(pView, 0, DeviceAt(pView, c.x, c.y));
    pTool->OnMouseMove(pView, 0, DeviceAt(pView, c.x2, c.y2));
    pTool->OnLButtonUp(pView, 0, DeviceAt(pView, c.x2, c.y2));
    if (c.kind == CPDE_FreeTextAnnot::kCallout) {
      // Released where it was pressed, the call-out waits for its box
      // point; the second click of a double click gives the default box.
      EXPECT_EQ(pTool->IsCapturing(), 1);
      pTool->OnLButtonDblClk(pView, 0, DeviceAt(pView, c.x2, c.y2));
      pTool->OnLButtonUp(pView, 0, DeviceAt(pView, c.x2, c.y2));
      EXPECT_EQ(pTool->IsCapturing(), 0);
    }
    CPDE_FreeTextAnnot* p = Last();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetKind(), c.kind);
    EXPECT_EQ(SelectionType(), c.selection);
    EXPECT_EQ(TopUndoText(), c.addText);
    // The edit shows the Format bar; it goes when the edit ends.
    IPDE_FormatTools* pFormat = GetFormatTools(Host());
    ASSERT_TRUE(pFormat);
    EXPECT_EQ(pFormat->IsFormatBarShown(), 1);
    Type(c.text);
    usage.clear();
    Type(u"\x1b");
    EXPECT_EQ(pFormat->IsFormatBarShown(), 0);
    // The edit is over; the annotation stays selected.
    EXPECT_EQ(SelectionType(), "Annotation");
    EXPECT_EQ(fvtest::U8(p->GetContents()), fvtest::U8(c.text));
    EXPECT_EQ(TopUndoText(), "Typing");
    EXPECT_EQ(UndoSteps(), steps + 2);
    EXPECT_TRUE(p->IsSelected());
    EXPECT_EQ(Doc()->GetFocusAnnot(), p);
    EXPECT_NE(std::find(usage.begin(), usage.end(), std::u16string(c.usage)), usage.end());
  }
  // The box of a call-out made by a double click: 100 by 20, ending 40
  // left of the point.
  CFX_FloatRect box;
  Last()->GetRect(box);
  EXPECT_NEAR(box.left, 160, 1.5);
  EXPECT_NEAR(box.right, 260, 1.5);
  EXPECT_NEAR(box.bottom, 300, 1.5);

  // Saved, it reads in peers; undone step by step, the page is as before.
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("tools.pdf");
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0);
  const fvtest::ToolResult text = fvtest::RunTool({"pdftotext", "-raw", path, "-"});
  for (const Case& c : cases)
    EXPECT_NE(text.output.find(fvtest::U8(c.text)), std::string::npos) << text.output;
  for (int i = 0; i < 6; ++i)
    Undo()->Undo(Doc());
  EXPECT_EQ(CountSubtype(Page(0), "FreeText"), 0);
}

TEST_F(FreeTextToolsTest, ExistingFreeTextOpensOnDoubleClickOrEnterAndAPressElsewhereKeepsTheText) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tb) /Rect [100 500 300 560] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Old words) /M (D:20260101000000Z)",
       "/NM (locked) /Rect [100 300 300 360] /F 132 /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Locked)"})));
  IPDE_PageView* pView = View(0);
  UseTool("Hand");
  CPDE_FreeTextAnnot* tb = Named("tb");
  CPDE_FreeTextAnnot* locked = Named("locked");
  ASSERT_TRUE(tb && locked);
  for (const char* tool : {"Hand", "Annot", "Typewriter"}) {
    UseTool(tool);
    EXPECT_EQ(Handler()->CanAnswer(tb), 1) << tool;
  }
  UseTool("Hand");
  // Opening and closing without typing changes nothing.
  const int steps = UndoSteps();
  EXPECT_EQ(Handler()->OnEnterKey(pView, tb), 1);
  EXPECT_EQ(SelectionType(), "FreeTextSelectHandler_TB");
  Doc()->ClearSelection(1);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(S(tb->GetAnnotDict()->GetString("M")), "D:20260101000000Z");
  EXPECT_EQ(Handler()->OnEnterKey(pView, locked), 0);
  EXPECT_EQ(SelectionType(), "");

  // A double click opens the edit with the caret at the click.
  const PDE_Point inside = DeviceAt(pView, 102, 555);
  EXPECT_EQ(Handler()->OnLButtonDblClk(pView, tb, 0, inside), 1);
  ASSERT_EQ(SelectionType(), "FreeTextSelectHandler_TB");
  Type(u"New ");
  // A press on the other annotation closes the edit first, text kept.
  Handler()->OnLButtonDown(pView, locked, 0, DeviceAt(pView, 150, 330));
  Handler()->OnLButtonUp(pView, locked, 0, DeviceAt(pView, 150, 330));
  EXPECT_EQ(SelectionType(), "");
  EXPECT_EQ(fvtest::U8(tb->GetContents()), "New Old words");
  EXPECT_EQ(TopUndoText(), "Typing");
  Undo()->Undo(Doc());
  EXPECT_EQ(fvtest::U8(tb->GetContents()), "Old words");

  // Ctrl+Enter ends an edit as Escape does; a plain Enter is text.
  Handler()->OnEnterKey(pView, tb);
  Type(u"\r");
  platform::SetModifierSource([] { return static_cast<int>(Qt::ControlModifier); });
  Preview()->OnChar(10, 1, 0);
  platform::SetModifierSource(nullptr);
  EXPECT_EQ(SelectionType(), "Annotation");
  // Enter opened it with the caret after the text.
  EXPECT_EQ(fvtest::U8(tb->GetContents()), "Old words\r");

  // Undo in an open edit with no typing of its own ends the edit through
  // the undo service's end-of-edit callback, then undoes the last step.
  EXPECT_EQ(Handler()->OnEnterKey(pView, tb), 1);
  ASSERT_EQ(SelectionType(), "FreeTextSelectHandler_TB");
  Undo()->Undo(Doc());
  EXPECT_EQ(SelectionType(), "");
  EXPECT_EQ(fvtest::U8(tb->GetContents()), "Old words");
}

TEST_F(FreeTextToolsTest, AMoveIsOneFreeTextStepAndKeepsTheWidth) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({"/NM (tb) /Rect [100.3 500 300.6 560] /DA (/Helv 12 Tf 0 0 1 rg) "
                                        "/Contents (Moved)"})));
  IPDE_PageView* pView = View(0);
  UseTool("Hand");
  CPDE_FreeTextAnnot* tb = Named("tb");
  const float width = tb->GetAnnotRect().Width();
  FX_RECT oldRect;
  Handler()->GetViewBBox(oldRect, pView, tb);
  FX_RECT device;
  tb->PageToDeviceRect(pView, 100.3f, 560, 300.6f, 500, device);
  FX_RECT moved(device.left + 1, device.top, device.right + 1, device.bottom);
  Handler()->OnEndMove(pView, tb, device, moved);
  EXPECT_EQ(TopUndoText(), "Move text box");
  EXPECT_GE(tb->GetAnnotRect().Width(), width);
  Undo()->Undo(Doc());
  EXPECT_NEAR(tb->GetAnnotRect().left, 100.3, 0.01);
  EXPECT_EQ(Handler()->IsCommandEnabled("CallOut", 8), 0);
  EXPECT_EQ(Handler()->IsCommandEnabled("TextBox", 8), 1);
  EXPECT_EQ(Handler()->IsCommandEnabled("CallOut", 7), 1);
  CFX_WideString title;
  EXPECT_EQ(fvtest::U8(Handler()->GetPropertiesTitle(title, "TypeWriter")), "Typewritter Properties");
  // Without a page view every event that answers says handled.
  const PDE_Point none;
  EXPECT_EQ(Handler()->OnLButtonDown(nullptr, tb, 0, none), 1);
  EXPECT_EQ(Handler()->OnRButtonUp(nullptr, tb, 0, none), 1);
  EXPECT_EQ(Handler()->OnRButtonDblClk(nullptr, tb, 0, none), 1);
  EXPECT_EQ(Handler()->OnEnterKey(nullptr, tb), 1);
  EXPECT_EQ(SelectionType(), "");
}

// A call-out dragged onto the next page goes there with its line, as one
// step that undo takes back to the first page and redo brings again.
TEST_F(FreeTextToolsTest, ACallOutMovedToAnotherPageTakesItsLineAndUndoesInOneStep) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (co) /IT /FreeTextCallout /Rect [280 380 460 440] /RD [30 0 0 0] /CL [290 410 300 410 310 410] "
       "/BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Call)"},
      0)));
  UseTool("Annot");
  CPDE_FreeTextAnnot* co = Named("co");
  const CFX_FloatRect before = co->GetAnnotRect();
  const CFX_PointF start = co->GetCalloutStart();
  Select({co});
  IPDE_PageView* pSource = View(0);
  IPDE_PageView* pTarget = View(1);
  ASSERT_TRUE(pSource && pTarget);
  // The same place on the second page, 100 units higher.
  PDE_Point a = DeviceAt(pTarget, before.left, before.top + 100);
  PDE_Point b = DeviceAt(pTarget, before.right, before.bottom + 100);
  const int steps = UndoSteps();
  Handler()->MoveToPage(pSource, pTarget, co, FX_RECT(), FX_RECT(a.x, a.y, b.x, b.y));
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(TopUndoText(), "Move text callout");
  EXPECT_EQ(co->GetPage(), Page(1));
  EXPECT_EQ(Page(0)->CountAnnots(), 0);
  EXPECT_NEAR(co->GetAnnotRect().bottom, before.bottom + 100, 1.5);
  EXPECT_NEAR(co->GetCalloutStart().x, start.x, 1.5);
  EXPECT_NEAR(co->GetCalloutStart().y, start.y + 100, 1.5);
  Undo()->Undo(Doc());
  CPDE_FreeTextAnnot* back = Named("co");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPage(), Page(0));
  EXPECT_EQ(back->GetAnnotRect(), before);
  EXPECT_EQ(back->GetCalloutStart(), start);
  Undo()->Redo(Doc());
  EXPECT_FALSE(Named("co"));
  ASSERT_TRUE(Named("co", 1));
  EXPECT_NEAR(Named("co", 1)->GetCalloutStart().y, start.y + 100, 1.5);
}

TEST_F(FreeTextToolsTest, APendingDragEndsWhenPagesAreReorganised) {
  ASSERT_TRUE(OpenFreeText());
  IPDE_PageView* pView = View(0);
  IPDE_Tool* pTool = UseTool("Textbox");
  pTool->OnLButtonDown(pView, 0, DeviceAt(pView, 100, 500));
  pTool->OnMouseMove(pView, 0, DeviceAt(pView, 200, 450));
  auto* pBox = static_cast<CPDE_FreeTextAnnotToolBase*>(FreeText()->GetTextBoxTool());
  EXPECT_EQ(pBox->IsBusy(), 1);
  FreeText()->ResetTools();
  EXPECT_EQ(pBox->IsBusy(), 0);
  pTool->OnLButtonUp(pView, 0, DeviceAt(pView, 200, 450));
  EXPECT_EQ(CountSubtype(Page(0), "FreeText"), 0);
}

TEST_F(FreeTextToolsTest, FormatChangesReachTheEditOrTheSelectedAnnotations) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({"/NM (a) /Rect [100 600 250 650] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (A)",
                                        "/NM (b) /Rect [100 500 250 550] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (B)",
                                        "/NM (t) /IT /FreeTextTypewriter /Rect [100 400 250 420] "
                                        "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (T)"})));
  UseTool("Hand");
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = Handler()->KindHandler(CPDE_FreeTextAnnot::kTextBox);
  ASSERT_TRUE(pKind);
  // No editor: border colour for the framed ones only, two steps.
  Select({Named("a"), Named("b"), Named("t")});
  const int steps = UndoSteps();
  pKind->SetBorderColor(0x00FF00);
  EXPECT_EQ(UndoSteps(), steps + 2);
  EXPECT_EQ(Named("a")->ReadTextColor(), 0x00FF00u);
  EXPECT_EQ(Named("t")->ReadTextColor(), 0xFF0000u);
  // Opacity of three: one step holding them all.
  pKind->SetOpacity(40);
  EXPECT_EQ(UndoSteps(), steps + 3);
  EXPECT_EQ(TopUndoText(), "Change Opacity");
  for (const char* nm : {"a", "b", "t"})
    EXPECT_EQ(Named(nm)->GetOpacityPercent(), 40) << nm;
  Undo()->Undo(Doc());
  for (const char* nm : {"a", "b", "t"})
    EXPECT_EQ(Named(nm)->GetOpacityPercent(), 100) << nm;
  // No fill for a selected box; undo brings the old state back.
  Select({Named("a")});
  pKind->SetFillColor(0xFFFFFF, 0);
  EXPECT_TRUE(Named("a")->GetAnnotDict()->KeyExist("C"));
  Undo()->Undo(Doc());
  EXPECT_FALSE(Named("a")->GetAnnotDict()->KeyExist("C"));

  // While typing: the size goes into the text and the defaults.
  ASSERT_EQ(Handler()->OnEnterKey(View(0), Named("a")), 1);
  CPDE_FreeTextAnnotEdit* pEditor = pKind->GetEditor();
  ASSERT_TRUE(pEditor);
  pEditor->SelectAll();
  pKind->SetFontSize(20);
  EXPECT_EQ(FreeText()->GetFreeTextFormat()->fFontSize, 20);
  Type(u"\x1b");
  const std::string ap = Appearance(Named("a"));
  EXPECT_NE(ap.find(" 20 Tf"), std::string::npos) << ap;
}

// The format and property bars follow the selected free text: its values
// are shown, a change made there reaches the selection as one step, and the
// bars' earlier receiver comes back when nothing free-text is selected.
TEST_F(FreeTextToolsTest, FormatAndPropertyBarsFollowTheSelectedFreeText) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({"/NM (a) /Rect [100 600 250 650] /CA 0.5 /DA (/Helv 12 Tf 0 0 1 rg) /Contents (A)",
                                        "/NM (b) /Rect [100 500 250 550] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (B)"})));
  UseTool("Hand");
  IPDE_FormatTools* pFormat = GetFormatTools(Host());
  IPDE_PropertyTools* pProperty = GetPropertyTools(Host());
  ASSERT_TRUE(pFormat && pProperty);
  IPDE_PropertyToolsNotify* pEarlier = pProperty->GetNotify();
  Select({Named("a")});
  ASSERT_TRUE(pFormat->GetNotify());
  ASSERT_TRUE(pProperty->GetNotify());
  EXPECT_NE(pProperty->GetNotify(), pEarlier);
  EXPECT_EQ(pProperty->GetOpacity(), 50);
  EXPECT_TRUE(pFormat->IsEnabled());
  // The property bar's opacity and the format bar's size, each one step.
  const int steps = UndoSteps();
  pProperty->GetNotify()->OnOpacityChanged(30);
  EXPECT_EQ(Named("a")->GetOpacityPercent(), 30);
  EXPECT_EQ(TopUndoText(), "Change Opacity");
  pFormat->GetNotify()->OnOpacityChanged(70);
  EXPECT_EQ(Named("a")->GetOpacityPercent(), 70);
  EXPECT_EQ(UndoSteps(), steps + 2);
  EXPECT_EQ(Named("b")->GetOpacityPercent(), 100);
  Select({});
  EXPECT_EQ(pProperty->GetNotify(), pEarlier);
  EXPECT_FALSE(pFormat->GetNotify());
  EXPECT_FALSE(pFormat->IsEnabled());
}

TEST_F(FreeTextToolsTest, GripsResizeBoxesAndReshapeCallOutsAsOneStepEach) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tb) /Rect [100 600 250 650] /BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Box)",
       "/NM (co) /IT /FreeTextCallout /Rect [280 380 460 440] /RD [30 0 0 0] /CL [290 410 300 410 310 410] "
       "/BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Call)"})));
  UseTool("Annot");
  IPDE_PageView* pView = View(0);
  CPDE_FreeTextAnnot* tb = Named("tb");
  CPDE_FreeTextAnnot* co = Named("co");
  co->ResetAppearance();
  Select({tb});
  // The bottom-right grip, the body, outside the grips.
  struct Grip {
    float x, y;
    int grip;
  } grips[] = {{250, 600, 6}, {100, 650, 2}, {175, 625, 1}, {175, 650, 3}};
  for (const Grip& g : grips)
    EXPECT_EQ(Handler()->HitTestGrip(pView, tb, DeviceAt(pView, g.x, g.y)), g.grip) << g.x << "," << g.y;
  const CFX_FloatRect before = tb->GetAnnotRect();
  Handler()->OnEndResize(pView, tb, 6, DeviceAt(pView, 250, 600), DeviceAt(pView, 300, 560));
  EXPECT_EQ(TopUndoText(), "Change text box");
  EXPECT_NEAR(tb->GetAnnotRect().right, 300, 1);
  EXPECT_NEAR(tb->GetAnnotRect().bottom, 560, 1);
  Undo()->Undo(Doc());
  EXPECT_EQ(tb->GetAnnotRect(), before);

  // The start point of a call-out dragged elsewhere: the line joins the
  // box from that side.
  Select({co});
  const CFX_PointF s = co->GetCalloutStart();
  EXPECT_EQ(Handler()->HitTestGrip(pView, co, DeviceAt(pView, s.x, s.y)), 10);
  Handler()->OnEndResize(pView, co, 10, DeviceAt(pView, s.x, s.y), DeviceAt(pView, 550, 300));
  EXPECT_EQ(TopUndoText(), "Change text callout");
  EXPECT_NEAR(co->GetCalloutStart().x, 550, 1);
  CFX_FloatRect box;
  co->GetRect(box);
  EXPECT_NEAR(co->GetCalloutEnd().x, box.right, 1.5);
  Undo()->Undo(Doc());
  EXPECT_EQ(co->GetCalloutStart(), s);
}

// Frames and grips stand out from the annotation's colour, and each grip
// shows its cursor: resize arrows on the box, the move cross on the line's
// start, the knee's axis turned with a view whose page x axis is vertical.
// A grip dragged past the opposite edge stops at the smallest size the
// annotation allows.
TEST_F(FreeTextToolsTest, ResizingStopsAtTheMinimumSize) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tw) /IT /FreeTextTypewriter /Rect [100 600 250 650] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Line)",
       "/NM (tb) /Rect [100 400 250 450] /BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Box)",
       "/NM (cloud) /Rect [300 200 460 270] /RD [10 10 10 10] /BE << /S /C /I 1 >> /BS << /W 1 >> "
       "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (Cloud)",
       "/NM (rd) /Rect [100 200 250 270] /RD [10 10 10 10] /BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) "
       "/Contents (Plain)"})));
  UseTool("Annot");
  IPDE_PageView* pView = View(0);
  for (const char* nm : {"tw", "tb"}) {
    SCOPED_TRACE(nm);
    CPDE_FreeTextAnnot* p = Named(nm);
    const CFX_FloatRect r = p->GetAnnotRect();
    // The top edge (grip 3) dragged 100 below the bottom edge.
    Handler()->OnEndResize(pView, p, 3, DeviceAt(pView, 175, r.top), DeviceAt(pView, 175, r.bottom - 100));
    const CFX_FloatRect n = p->GetAnnotRect();
    EXPECT_NEAR(n.bottom, r.bottom, 1);
    EXPECT_GE(n.Height(), p->GetResizeMinHeight());
    EXPECT_LT(n.Height(), p->GetResizeMinHeight() + 3);
  }
  // A cloudy text box is resized by its inner box; "RD" then holds the
  // cloud's margins around the new box.
  CPDE_FreeTextAnnot* cloud = Named("cloud");
  Select({cloud});
  CFX_FloatRect inner;
  cloud->GetRect(inner);
  EXPECT_EQ(Handler()->HitTestGrip(pView, cloud, DeviceAt(pView, inner.right, inner.bottom)), 6);
  Handler()->OnEndResize(pView, cloud, 6, DeviceAt(pView, inner.right, inner.bottom),
                         DeviceAt(pView, inner.right + 60, inner.bottom - 40));
  cloud->GetRect(inner);
  EXPECT_NEAR(inner.Height(), 90, 1.5);
  const CFX_FloatRect outer = cloud->CalcCalloutRect(inner, 0);
  const CFX_FloatRect R = cloud->GetAnnotRect();
  EXPECT_NEAR(outer.left, R.left, 0.01);
  EXPECT_NEAR(outer.top, R.top, 0.01);
  EXPECT_NEAR(outer.right, R.right, 0.01);
  EXPECT_NEAR(outer.bottom, R.bottom, 0.01);
  // Without a cloud "RD" does not move the grips: they sit on "Rect".
  CPDE_FreeTextAnnot* rd = Named("rd");
  Select({rd});
  EXPECT_EQ(Handler()->HitTestGrip(pView, rd, DeviceAt(pView, 250, 200)), 6);
  EXPECT_EQ(Handler()->HitTestGrip(pView, rd, DeviceAt(pView, 240, 210)), 1);
}

// Text boxes: the drag outline and the box stay on the page; a release off
// the page keeps the drag going; a press on free text is not the tool's.
TEST_F(FreeTextToolsTest, ATextBoxDragIsClippedToThePageAndSurvivesAReleaseOffIt) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({"/NM (tb) /Rect [300 300 400 350] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (X)"})));
  IPDE_PageView* pView = View(0);
  IPDE_Tool* pTool = UseTool("Textbox");
  EXPECT_EQ(pTool->OnLButtonDown(pView, 0, DeviceAt(pView, 350, 325)), 0);
  EXPECT_EQ(pTool->IsCapturing(), 0);
  const int before = CountSubtype(Page(0), "FreeText");
  ASSERT_EQ(pTool->OnLButtonDown(pView, 0, DeviceAt(pView, 120, 500)), 1);
  EXPECT_EQ(pTool->OnMouseMove(pView, 0, DeviceAt(pView, -40, 450)), 1);
  EXPECT_EQ(pTool->OnLButtonUp(pView, 0, DeviceAt(pView, -40, 450)), 0);
  EXPECT_EQ(pTool->IsCapturing(), 1);
  EXPECT_EQ(CountSubtype(Page(0), "FreeText"), before);
  // Back inside, right to left and upwards from the press.
  EXPECT_EQ(pTool->OnLButtonUp(pView, 0, DeviceAt(pView, 40, 450)), 0);
  EXPECT_EQ(pTool->IsCapturing(), 0);
  ASSERT_EQ(CountSubtype(Page(0), "FreeText"), before + 1);
  CPDE_FreeTextAnnot* p = Last();
  CFX_FloatRect box;
  p->GetRect(box);
  EXPECT_NEAR(box.left, 40 - 1, 1.5);
  EXPECT_NEAR(box.right, 120 + 1, 1.5);
  EXPECT_EQ(TopUndoText(), "Add text box");
  EXPECT_EQ(SelectionType(), "FreeTextSelectHandler_TB");
  Doc()->ClearSelection(1);
  // However short, a drag gives the box its rectangle; a click gives the
  // default box.
  struct Gesture {
    int dx;
    float x, y;
  } gestures[] = {{2, 200, 650}, {0, 300, 150}};
  float clickWidth = 0, dragWidth = 0;
  for (const Gesture& g : gestures) {
    const PDE_Point press = DeviceAt(pView, g.x, g.y);
    ASSERT_EQ(pTool->OnLButtonDown(pView, 0, press), 1);
    pTool->OnLButtonUp(pView, 0, PDE_Point{press.x + g.dx, press.y + g.dx});
    Last()->GetRect(box);
    (g.dx ? dragWidth : clickWidth) = box.right - box.left;
    if (g.dx) EXPECT_NEAR(box.left, g.x - 1, 1.5);
    Doc()->ClearSelection(1);
  }
  EXPECT_NE(dragWidth, clickWidth);
}

// Call-outs: a release at the press point waits for the box point; Escape
// and a right click cancel; the arrow point stays inside the page box.
TEST_F(FreeTextToolsTest, TheCallOutToolWaitsForTheBoxPointAndCancels) {
  ASSERT_TRUE(OpenFreeText());
  IPDE_PageView* pView = View(0);
  IPDE_Tool* pTool = UseTool("Callout");
  struct Cancel {
    const char* how;
  } cancels[] = {{"escape"}, {"right"}};
  for (const Cancel& c : cancels) {
    SCOPED_TRACE(c.how);
    ASSERT_EQ(pTool->OnLButtonDown(pView, 0, DeviceAt(pView, 300, 300)), 1);
    EXPECT_EQ(pTool->OnLButtonUp(pView, 0, DeviceAt(pView, 300, 300)), 0);
    EXPECT_EQ(pTool->IsCapturing(), 1);
    // The outline follows the pointer without a button held.
    EXPECT_EQ(pTool->OnMouseMove(pView, 0, DeviceAt(pView, 150, 400)), 1);
    // A press while placing is swallowed.
    EXPECT_EQ(pTool->OnLButtonDown(pView, 0, DeviceAt(pView, 150, 400)), 1);
    if (std::string(c.how) == "escape")
      EXPECT_EQ(pTool->OnKeyDown(27, 0), 0);
    else
      EXPECT_EQ(pTool->OnRButtonUp(pView, 0, DeviceAt(pView, 150, 400)), 1);
    EXPECT_EQ(pTool->IsCapturing(), 0);
    EXPECT_EQ(CountSubtype(Page(0), "FreeText"), 0);
  }
  // Pressed on the page's very edge, released at the box point.
  ASSERT_EQ(pTool->OnLButtonDown(pView, 0, DeviceAt(pView, 0.2f, 300)), 1);
  EXPECT_EQ(pTool->OnLButtonUp(pView, 0, DeviceAt(pView, 200, 500)), 1);
  CPDE_FreeTextAnnot* p = Last();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetKind(), CPDE_FreeTextAnnot::kCallout);
  EXPECT_NEAR(p->GetCalloutStart().x, 1, 1);
  CFX_FloatRect box;
  p->GetRect(box);
  EXPECT_NEAR(box.left, 200, 1.5);
  EXPECT_NEAR(box.Width(), 100, 3);
  // The line comes to the box's left side, 10 units out.
  EXPECT_NEAR(p->GetCalloutKnee().x, box.left - 10, 3);
  EXPECT_EQ(SelectionType(), "FreeTextSelectHandler_CO");
  Doc()->ClearSelection(1);
}

// A smart-fill text opens growing from its anchor: "RD" becomes the box
// of its text around the anchor, turned with the text.
TEST_F(FreeTextToolsTest, ASmartFillTextOpensAroundItsAnchor) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (a) /IT /FreeTextTypewriter /CreateMethod /SmartFill /Q 0 /Rect [100 600 160 620] "
       "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (A)",
       "/NM (b) /IT /FreeTextTypewriter /CreateMethod /SmartFill /Q 1 /Rotate 90 /Rect [100 500 120 560] "
       "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (B)",
       "/NM (c) /IT /FreeTextTypewriter /CreateMethod /SmartFill /Q 2 /Rect [100 400 160 420] "
       "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (C)",
       "/NM (d) /IT /FreeTextTypewriter /CreateMethod /Normal /Rect [100 300 160 320] "
       "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (D)"})));
  UseTool("Hand");
  IPDE_PageView* pView = View(0);
  struct Case {
    const char* nm;
    float l, b, r, t;  // "RD" after opening
  } cases[] = {
      {"a", 0, -20, 60, 0},
      // Turned: 60 along the text, half of it on each side of the anchor.
      {"b", -30, -20, 30, 0},
      {"c", -60, -20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nm);
    CPDE_FreeTextAnnot* p = Named(c.nm);
    ASSERT_EQ(Handler()->TryBeginEdit(pView, p), 1);
    CPDF_Array* pRD = p->GetAnnotDict()->GetArray("RD");
    ASSERT_TRUE(pRD);
    EXPECT_NEAR(pRD->GetNumber(0), c.l, 0.01);
    EXPECT_NEAR(pRD->GetNumber(1), c.b, 0.01);
    EXPECT_NEAR(pRD->GetNumber(2), c.r, 0.01);
    EXPECT_NEAR(pRD->GetNumber(3), c.t, 0.01);
    Doc()->ClearSelection(0);
  }
  ASSERT_EQ(Handler()->TryBeginEdit(pView, Named("d")), 1);
  EXPECT_FALSE(Named("d")->GetAnnotDict()->KeyExist("RD"));
  Doc()->ClearSelection(0);
}

// Arranging records free-text steps: a move for aligning, a change for
// making sizes equal; the call-out line goes along. A new text rectangle
// re-routes the line to the box.
TEST_F(FreeTextToolsTest, ArrangingAndTextRectanglesAreFreeTextSteps) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tw) /IT /FreeTextTypewriter /Rect [100 600 200 620] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (T)",
       "/NM (co) /IT /FreeTextCallout /Rect [280 380 460 440] /RD [30 0 0 0] /CL [290 410 300 410 310 410] "
       "/BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Call)"})));
  IPDE_PageView* pView = View(0);
  CPDE_FreeTextAnnot* tw = Named("tw");
  struct Case {
    int code;
    float l, b, r, t;
    const char* step;
  } cases[] = {
      {0, 50, 600, 150, 620, "Move typewritter"},
      {11, 50, 600, 250, 620, "Change typewritter"},
      {16, 50, 590, 250, 620, "Change typewritter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Handler()->OnEndMoveToPage(pView, tw, CFX_FloatRect(c.l, c.b, c.r, c.t), c.code);
    EXPECT_EQ(TopUndoText(), c.step);
    EXPECT_NEAR(tw->GetAnnotRect().left, c.l, 0.01);
  }
  CPDE_FreeTextAnnot* co = Named("co");
  const CFX_PointF s = co->GetCalloutStart();
  Handler()->OnEndMoveToPage(pView, co, CFX_FloatRect(280, 280, 460, 340), 2);
  EXPECT_EQ(TopUndoText(), "Move text callout");
  EXPECT_NEAR(co->GetCalloutStart().y, s.y - 100, 0.01);
  Undo()->Undo(Doc());
  EXPECT_EQ(co->GetCalloutStart(), s);

  // The text box moves right of the start point: the line comes to its
  // left side and "RD" keeps the box inside "Rect".
  const CFX_FloatRect text(350, 400, 450, 430);
  Handler()->OnTextEditCommand(pView, co, text, 13);
  EXPECT_EQ(TopUndoText(), "Change text callout");
  EXPECT_NEAR(co->GetCalloutEnd().x, text.left, 0.01);
  EXPECT_TRUE(co->HasCalloutKnee());
  const CFX_FloatRect R = co->GetAnnotRect();
  const CFX_FloatRect fringe = co->GetFringe();
  EXPECT_NEAR(R.left + fringe.left, text.left, 0.01);
  EXPECT_NEAR(R.top - fringe.top, text.top, 0.01);
}

// A call-out is hit on its text box and line only; its grips tell the box
// edges, the start point, the knee by its side and the box alone apart, and
// each drag stays on the page and within the minimum size.
TEST_F(FreeTextToolsTest, CallOutsAreHitOnBoxAndLineAndDragTheirParts) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (co) /IT /FreeTextCallout /Rect [280 380 460 440] /RD [30 0 0 0] /CL [290 410 300 410 310 410] "
       "/BS << /W 1 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Call)"})));
  UseTool("Annot");
  IPDE_PageView* pView = View(0);
  CPDE_FreeTextAnnot* co = Named("co");
  co->ResetAppearance();
  struct Hit {
    float x, y;
    int hit;
  } hits[] = {{385, 410, 1}, {285, 430, 0}, {295, 410, 1}, {450, 385, 1}, {200, 300, 0}};
  for (const Hit& h : hits)
    EXPECT_EQ(Handler()->HitTest(pView, co, DeviceAt(pView, h.x, h.y)), h.hit) << h.x << "," << h.y;
  Select({co});
  struct Grip {
    float x, y;
    int grip;
  } grips[] = {{385, 410, 15}, {300, 410, 13}, {290, 410, 10}, {310, 440, 2}, {460, 410, 5}, {200, 200, 1}};
  for (const Grip& g : grips)
    EXPECT_EQ(Handler()->HitTestGrip(pView, co, DeviceAt(pView, g.x, g.y)), g.grip) << g.x << "," << g.y;

  // The right edge dragged past the left one stops at the minimum width.
  Handler()->OnEndResize(pView, co, 5, DeviceAt(pView, 460, 410), DeviceAt(pView, 200, 410));
  EXPECT_EQ(TopUndoText(), "Change text callout");
  CFX_FloatRect box;
  co->GetRect(box);
  EXPECT_NEAR(box.left, 310, 1);
  EXPECT_NEAR(box.Width(), co->GetMinWidth(), 3);
  Undo()->Undo(Doc());

  // The knee left of the box dragged into it stays on the box's left edge.
  Handler()->OnEndResize(pView, co, 13, DeviceAt(pView, 300, 410), DeviceAt(pView, 350, 420));
  EXPECT_NEAR(co->GetCalloutKnee().x, 310, 1);
  EXPECT_NEAR(co->GetCalloutKnee().y, 410, 1);
  Undo()->Undo(Doc());

  // The box alone moved past the page's right edge keeps its size and
  // stops there; the line comes to the side facing the start point.
  Handler()->OnEndResize(pView, co, 15, DeviceAt(pView, 385, 410), DeviceAt(pView, 685, 410));
  co->GetRect(box);
  EXPECT_NEAR(box.Width(), 150, 1.5);
  EXPECT_NEAR(box.right, 600, 1.5);
  EXPECT_EQ(co->GetCalloutStart(), CFX_PointF(290, 410));
  EXPECT_NEAR(co->GetCalloutEnd().x, box.left, 1.5);
  Undo()->Undo(Doc());
  co->GetRect(box);
  EXPECT_NEAR(box.left, 310, 0.01);
}

// While typing, a text box or call-out is drawn with its fill and frame
// around the growing text, a typewriter with its fill and a light frame.
TEST_F(FreeTextToolsTest, AnOpenEditIsDrawnWithItsFillAndFrame) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tb) /Rect [100 500 300 600] /C [1 1 0] /BS << /W 3 >> /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Box)",
       "/NM (tw) /IT /FreeTextTypewriter /Rect [100 300 200 320] /C [1 0 0] /DA (/Helv 12 Tf 0 0 1 rg) "
       "/Contents (T)",
       "/NM (co) /IT /FreeTextCallout /Rect [300 600 500 700] /RD [40 0 0 0] /CL [310 650 330 650 340 650] "
       "/C [0 1 0] /BS << /W 3 >> /DA (/Helv 12 Tf 1 0 0 rg) /Contents (Call)"})));
  UseTool("Hand");
  IPDE_PageView* pView = View(0);
  CFX_Matrix matrix;
  pView->GetDisplayMatrix(matrix);
  auto draw = [&](CPDE_FreeTextAnnot* p, std::vector<PDE_Point> at) {
    CFX_DIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(1400, 1400, FXDIB_Rgb32));
    bitmap.Clear(0xFFFFFFFF);
    CFX_RenderDevice device;
    device.Attach(&bitmap);
    Handler()->OnDraw(pView, nullptr, p, &device, &matrix, 0, 0);
    device.Detach();
    std::vector<uint32_t> colours;
    for (const PDE_Point& q : at)
      colours.push_back(bitmap.GetPixel(q.x, q.y) & 0xFFFFFF);
    return colours;
  };
  struct Case {
    const char* nm;
    uint32_t inside;  // a pixel of the fill away from the text
    uint32_t frame;   // a pixel of the frame's left edge
  } cases[] = {{"tb", 0xFFFF00, 0x0000FF}, {"tw", 0xFF0000, 0x759DB8}, {"co", 0x00FF00, 0xFF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nm);
    CPDE_FreeTextAnnot* p = Named(c.nm);
    ASSERT_EQ(Handler()->TryBeginEdit(pView, p), 1);
    CPDE_FreeTextAnnotEdit* pEditor = Handler()->KindHandler(p)->GetEditor();
    ASSERT_TRUE(pEditor);
    const CFX_FloatRect area = pEditor->GetContentRect();
    FX_RECT device;
    pView->PageRectToDevice(area.left, area.right, area.bottom, area.top, device);
    device.Normalize();
    // The typewriter's frame is a unit out on each side and a pixel more.
    PDE_Point frame{device.left - 1, (device.top + device.bottom) / 2};
    if (std::string(c.nm) == "tw") {
      pView->PageRectToDevice(area.left - 1, area.right + 1, area.bottom, area.top, device);
      device.Normalize();
      frame = PDE_Point{device.left - 1, (device.top + device.bottom) / 2};
    }
    const PDE_Point inside{device.right - 3, device.bottom - 3};
    const std::vector<uint32_t> colours = draw(p, {inside, frame});
    EXPECT_EQ(colours[0], c.inside);
    EXPECT_EQ(colours[1], c.frame);
    Doc()->ClearSelection(0);
  }
}

// Without the right to comment, the current free-text tool gives way to the
// select tool and the tools report themselves disabled.
TEST_F(FreeTextToolsTest, LosingTheRightToCommentEndsTheFreeTextTools) {
  ASSERT_TRUE(OpenFreeText());
  const DWORD extra = Doc()->GetExtraPermissions();
  for (const char* name : {"Typewriter", "Textbox", "Callout"}) {
    SCOPED_TRACE(name);
    IPDE_Tool* pTool = UseTool(name);
    ASSERT_TRUE(pTool);
    EXPECT_EQ(pTool->IsEnabled(), 1);
    Doc()->SetExtraPermissions(extra & ~0x20u);
    CFX_ByteString current;
    EXPECT_EQ(S(Host()->GetCurrentTool()->GetName(current)), "Annot");
    EXPECT_EQ(pTool->IsEnabled(), 0);
    Doc()->SetExtraPermissions(extra);
  }
}

TEST_F(FreeTextToolsTest, GripCursorsAndFrameColours) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tb) /Rect [100 600 250 650] /DA (/Helv 12 Tf 0 0 1 rg) /Contents (Box)",
       "/NM (tw) /IT /FreeTextTypewriter /Rect [100 700 200 720] /DA (/Helv 12 Tf 0 g) /Contents (T)",
       "/NM (side) /IT /FreeTextCallout /Rect [280 380 460 440] /RD [30 0 0 0] /CL [290 410 300 410 310 410] "
       "/DA (/Helv 12 Tf 0 0 1 rg) /Contents (Call)",
       "/NM (above) /IT /FreeTextCallout /Rect [300 100 460 240] /RD [0 0 0 80] /CL [380 235 380 200 380 160] "
       "/DA (/Helv 12 Tf 0.666667 0.666667 0.666667 rg) /Contents (Up)"})));
  EXPECT_EQ(CPDE_FreeTextAnnotBaseAnnotHandler::FrameColor(Named("tb")), 0x55AAAAu);
  EXPECT_EQ(CPDE_FreeTextAnnotBaseAnnotHandler::FrameColor(Named("tw")), 0xAAAAAAu);
  EXPECT_EQ(CPDE_FreeTextAnnotBaseAnnotHandler::FrameColor(Named("above")), 0u);
  IPDE_PageView* pView = View(0);
  IPDE_PageView* pTurned = View(1);  // the second page is turned by 90
  struct Case {
    const char* nm;
    int grip;
    IPDE_PageView* view;
    int kind;
  } cases[] = {{"tb", 2, pView, 7},    {"tb", 3, pView, 6},    {"tb", 4, pView, 5},     {"tb", 5, pView, 8},
               {"tb", 6, pView, 7},    {"tb", 7, pView, 6},    {"tb", 8, pView, 5},     {"tb", 9, pView, 8},
               {"tb", 1, pView, 1},    {"side", 10, pView, 4}, {"side", 13, pView, 8},  {"side", 13, pTurned, 6},
               {"side", 15, pView, 4},  {"above", 11, pView, 6}, {"above", 11, pTurned, 8}};
  for (const Case& c : cases)
    EXPECT_EQ(CPDE_FreeTextAnnotBaseAnnotHandler::GripCursorKind(c.view, Named(c.nm), c.grip), c.kind)
        << c.nm << " " << c.grip << (c.view == pTurned ? " turned" : "");

  // Typewriters have the eight grips too; hovering one sets its cursor.
  UseTool("Annot");
  Select({Named("tw")});
  EXPECT_EQ(Handler()->HitTestGrip(pView, Named("tw"), DeviceAt(pView, 200, 700)), 6);
  Handler()->OnMouseMove(pView, Named("tw"), 0, DeviceAt(pView, 200, 700));
  IPDE_Annot* pBase = GetBaseAnnot(Host());
  ASSERT_TRUE(pBase);
  EXPECT_EQ(platform::GetWindowResourceCursor(pView->GetWindowHandle()), pBase->GetCursor(7));
  Handler()->OnMouseMove(pView, Named("tw"), 0, DeviceAt(pView, 150, 710));
  EXPECT_EQ(platform::GetWindowResourceCursor(pView->GetWindowHandle()), pBase->GetCursor(1));
  // A selected annotation shows its grip cursor with a button held too.
  Handler()->OnMouseMove(pView, Named("tw"), MK_LBUTTON, DeviceAt(pView, 200, 700));
  EXPECT_EQ(platform::GetWindowResourceCursor(pView->GetWindowHandle()), pBase->GetCursor(7));
}

// The tools show their own cursor over the page; the call-out shows it only
// while a box is being placed.
TEST_F(FreeTextToolsTest, ToolsShowTheirCursor) {
  ASSERT_TRUE(OpenFreeText());
  platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  ASSERT_TRUE(pResources);
  EXPECT_TRUE(pResources->HasCursor(kFreeTextToolCursor));
  IPDE_PageView* pView = View(0);
  HWND hWnd = pView->GetWindowHandle();
  const UINT idle = GetBaseAnnot(Host())->GetCursor(2);
  for (const char* name : {"Typewriter", "Textbox", "Callout"}) {
    SCOPED_TRACE(name);
    IPDE_Tool* pTool = UseTool(name);
    ASSERT_TRUE(pTool);
    platform::SetWindowResourceCursor(hWnd, 0);
    platform::SetCapture(hWnd);
    ASSERT_EQ(platform::GetCapture(), hWnd);
    pTool->OnMouseMove(pView, 0, DeviceAt(pView, 300, 300));
    const bool bCallout = std::string(name) == "Callout";
    const bool bTypewriter = std::string(name) == "Typewriter";
    EXPECT_EQ(platform::GetWindowResourceCursor(hWnd), bCallout ? idle : kFreeTextToolCursor);
    // The typewriter places with a click and lets the pointer go at once.
    if (bTypewriter)
      EXPECT_EQ(platform::GetCapture(), nullptr);
    platform::ReleaseCapture();
    if (!bCallout)
      continue;
    pTool->OnLButtonDown(pView, MK_LBUTTON, DeviceAt(pView, 300, 300));
    pTool->OnMouseMove(pView, MK_LBUTTON, DeviceAt(pView, 350, 250));
    EXPECT_EQ(platform::GetWindowResourceCursor(hWnd), kFreeTextToolCursor);
    pTool->OnRButtonDown(pView, 0, DeviceAt(pView, 350, 250));
  }
}

TEST_F(FreeTextToolsTest, PastedTextBecomesATypewriterAndKeepToolZeroReturnsToAnnot) {
  ASSERT_TRUE(OpenFreeText());
  UseTool("Hand");
  CPDE_FreeTextAnnotPasteHandler* pPaste = FreeText()->GetPasteHandler();
  ASSERT_TRUE(pPaste);
  ASSERT_TRUE(GetPlatformHandler(Host())->SetClipboardText(View(0)->GetWindowHandle(), u"From the clipboard"));
  EXPECT_EQ(pPaste->CanPaste(Doc(), nullptr), 1);
  UseTool("Annot");
  EXPECT_EQ(pPaste->CanPaste(Doc(), nullptr), 0);
  UseTool("Hand");
  Registry()->WriteInt(u"ContentEditor\\Editing", u"MPDirection", 1);
  Registry()->WriteInt(u"ContentEditor\\Editing", u"MPDirectionEnabled", 1);
  ASSERT_EQ(pPaste->DoPaste(Doc(), nullptr), 1);
  CPDE_FreeTextAnnot* p = Last();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetKind(), CPDE_FreeTextAnnot::kTypewriter);
  EXPECT_EQ(fvtest::U8(p->GetContents()), "From the clipboard");
  EXPECT_EQ(TopUndoText(), "Typing");
  // Right to left stays the default for later annotations.
  EXPECT_EQ(FreeText()->GetFreeTextFormat()->nAlign, 2);
  // A third into the page.
  IPDE_PageView* pView = DocView()->GetCurrentPageView();
  FX_RECT page;
  pView->GetPageRect(page);
  float x = 0, y = 0;
  pView->DevicePointToPage(page.left + pView->GetPageWidth() / 3, page.top + pView->GetPageHeight() / 3, x, y);
  EXPECT_NEAR(p->GetAnnotRect().top, y + 0.75f, 12);
  Registry()->DeleteSection(u"ContentEditor\\Editing");

  Registry()->WriteInt(u"Keep Tool", u"Keep Tool Selected", 0);
  IPDE_Tool* pTool = UseTool("Typewriter");
  pTool->OnLButtonDown(View(0), 0, DeviceAt(View(0), 300, 200));
  CFX_ByteString name;
  EXPECT_EQ(S(Host()->GetCurrentTool()->GetName(name)), "Annot");
  EXPECT_EQ(SelectionType(), "FreeTextSelectHandler_TW");
  Registry()->DeleteSection(u"Keep Tool");
}

TEST_F(FreeTextToolsTest, SpaceAndArrowKeysTypedIntoAnOpenEditStayInIt) {
  ASSERT_TRUE(OpenFreeText());
  IPDE_Tool* pTool = UseTool("Typewriter");
  pTool->OnLButtonDown(View(0), 0, DeviceAt(View(0), 100, 600));
  ASSERT_EQ(SelectionType(), "FreeTextSelectHandler_TW");
  auto key = [&](UINT vk, char16_t ch) {
    Preview()->OnKeyDown(vk, 1, 0);
    if (ch)
      Preview()->OnChar(ch, 1, 0);
    Preview()->OnKeyUp(vk, 0);
  };
  key('A', u'a');
  key(platform::VK_SPACE, u' ');
  key('B', u'b');
  key(platform::VK_LEFT, 0);
  key(platform::VK_LEFT, 0);
  key('C', u'c');
  CFX_ByteString name;
  EXPECT_EQ(S(Host()->GetCurrentTool()->GetName(name)), "Typewriter");
  EXPECT_EQ(SelectionType(), "FreeTextSelectHandler_TW");
  CPDE_FreeTextAnnotEdit* pEditor = Handler()->KindHandler(CPDE_FreeTextAnnot::kTypewriter)->GetEditor();
  ASSERT_TRUE(pEditor);
  EXPECT_EQ(fvtest::U8(pEditor->GetText()), "ac b");
}

TEST_F(FreeTextToolsTest, RightAtTheEndOfATypewritersTextNudgesItAndShiftRightDoesNot) {
  ASSERT_TRUE(OpenFreeText());
  IPDE_Tool* pTool = UseTool("Typewriter");
  pTool->OnLButtonDown(View(0), 0, DeviceAt(View(0), 100, 600));
  Type(u"ab");
  CPDE_FreeTextAnnot* p = Last();
  ASSERT_TRUE(p);
  auto press = [&](UINT vk) {
    Preview()->OnKeyDown(vk, 1, 0);
    Preview()->OnKeyUp(vk, 0);
  };
  platform::SetModifierSource([] { return static_cast<int>(Qt::ShiftModifier); });
  const float x0 = p->GetAnnotRect().left;
  press(platform::VK_RIGHT);
  platform::SetModifierSource(nullptr);
  EXPECT_EQ(p->GetAnnotRect().left, x0);
  press(platform::VK_RIGHT);
  p = Last();
  EXPECT_GT(p->GetAnnotRect().left, x0);
  // Typing goes on where it was.
  EXPECT_EQ(SelectionType(), "FreeTextSelectHandler_TW");
  Type(u"c");
  Type(u"\x1b");
  EXPECT_EQ(fvtest::U8(p->GetContents()), "abc");
}

// The forms service with the designer's assist switched as asked.
class AssistForm : public IPDE_Module, public IBaseForm {
 public:
  static IPDE_Module* Create(HINSTANCE, IPDE_App*) { return new AssistForm; }
  CFX_ByteString GetName() override { return "BaseForm"; }
  void Release() override { delete this; }
  int IsDesignerAssistOn() override { return s_bOn; }
  static int s_bOn;
};
int AssistForm::s_bOn = 1;

TEST_F(FreeTextToolsTest, ATypewriterStartsAtTheClickInsideADrawnBoxWithOrWithoutTheAssist) {
  SetModuleFactory("BaseForm", &AssistForm::Create);
  // A field box of a flat form, 200 x 30 points at (100, 400).
  const std::string content = "0 0 0 RG 1 w 100 400 200 30 re S\n";
  const std::string bytes = fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R >>",
                                "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                                    "endstream"});
  ASSERT_TRUE(OpenFreeText(bytes));
  IPDE_PageView* pView = View(0);
  IPDE_Tool* pTool = UseTool("Typewriter");
  ASSERT_TRUE(pTool);
  // Where a click at a point puts a typewriter's rectangle.
  auto place = [&](int assist, float x, float y) {
    AssistForm::s_bOn = assist;
    pTool->OnLButtonDown(pView, 0, DeviceAt(pView, x, y));
    Type(u"x");
    Type(u"\x1b");
    CFX_FloatRect rect;
    if (CPDE_FreeTextAnnot* p = Last()) p->GetRect(rect);
    Doc()->ClearSelection(1);
    return rect;
  };
  // Away from any drawn box the click decides; inside the box it decides
  // too, whether the designer's assist is on or off: the box does not pull
  // the text to its left edge.
  const CFX_FloatRect outside = place(1, 450, 600);
  EXPECT_NEAR(outside.left, 450, 2.5f);
  struct Row {
    int assist;
    float x, y;
  } rows[] = {{1, 200, 415}, {0, 200, 415}, {1, 120, 420}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "assist " << row.assist << " at " << row.x << "," << row.y);
    const CFX_FloatRect rect = place(row.assist, row.x, row.y);
    EXPECT_NEAR(rect.left, row.x, 2.5f);
    EXPECT_NEAR(rect.top - row.y, outside.top - 600, 1.0f);
  }
  AssistForm::s_bOn = 1;
  SetModuleFactory("BaseForm", nullptr);
}

TEST(FreeTextImageSource, BoundsAndColoursFollowTheBitmapAndItsOrigin) {
  CPDE_FreeTextAnnotImageSource source;
  RECT empty = source.GetRect();
  EXPECT_TRUE(empty.left == 0 && empty.top == 0 && empty.right == 0 && empty.bottom == 0);
  EXPECT_EQ(source.GetColor(0, 0), 0u);
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  ASSERT_TRUE(pBitmap->Create(4, 3, FXDIB_Argb));
  pBitmap->Clear(0xFF000000);
  pBitmap->SetPixel(1, 2, 0xFF112233);
  source.SetBitmap(std::move(pBitmap), 10, 20);
  const RECT r = source.GetRect();
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 13);
  EXPECT_EQ(r.bottom, 22);
  EXPECT_EQ(source.GetColor(11, 22), 0x00332211u);  // red and blue change places
  EXPECT_EQ(source.GetColor(10, 20), 0u);
}

// The open typewriter's context menu names its commands with the
// program's texts, its direction submenu too; Left to Right is checked for
// a line typed left to right, and Select All selects what was typed.
TEST_F(FreeTextToolsTest, AnOpenTypewritersContextMenuNamesItsCommands) {
  ASSERT_TRUE(OpenFreeText());
  IPDE_Tool* pTool = UseTool("Typewriter");
  pTool->OnLButtonDown(View(0), 0, DeviceAt(View(0), 100, 600));
  Type(u"abc");
  CPDE_FreeTextAnnotEdit* pEditor = Handler()->KindHandler(CPDE_FreeTextAnnot::kTypewriter)->GetEditor();
  ASSERT_TRUE(pEditor);
  const CFX_FloatRect area = Last()->GetAnnotRect();
  const PDE_Point at = DeviceAt(View(0), (area.left + area.right) / 2, (area.bottom + area.top) / 2);
  auto rightClick = [&](UINT command) {
    modal_.QueueMenuCommand(command);
    QTest::mouseClick(Preview(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
    std::vector<std::string> out;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items) {
      std::string text = item.separator ? "-" : (item.grayed ? "(" : "") + fvtest::U8(item.text) + (item.grayed ? ")" : "");
      for (const platform::MenuItemTemplate& child : item.children)
        text += " [" + fvtest::U8(child.text) + (child.checked ? " *" : "") + "]";
      out.push_back(text);
    }
    return out;
  };
  std::vector<std::string> menu = rightClick(0);
  ASSERT_GE(menu.size(), 7u);
  for (std::string& text : menu)
    if (text == "(P&aste)") text = "P&aste";  // follows the clipboard
  // Undo and Redo come first when the typing can be taken back.
  const auto first = std::find(menu.begin(), menu.end(), "(Cu&t)");
  ASSERT_NE(first, menu.end());
  for (auto it = menu.begin(); it != first; ++it)
    EXPECT_TRUE(*it == "Undo" || *it == "Redo" || *it == "-") << *it;
  EXPECT_EQ(std::vector<std::string>(first, menu.end()),
            (std::vector<std::string>{"(Cu&t)", "(&Copy)", "P&aste", "(&Delete)", "-", "&Select All",
                                      "Te&xt Direction [&Left to Right *] [&Right to Left]"}));
  rightClick(32757);
  int32_t start = -1, end = -1;
  pEditor->GetSel(start, end);
  EXPECT_EQ(end - start, 3);
}

}  // namespace
}  // namespace annottest
