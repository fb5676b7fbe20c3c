// The text markup tools in the editor: text dragged over with each tool
// becomes one comment per page whose quadrilaterals cover the marked lines,
// the insert and replace tools add carets, a dragged box becomes an area
// highlight; each step is one undo step, and the saved file carries the
// comments for other readers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <set>

#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/tests/CommentToolsFixture.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "annot/textmarkup/CPDE_CommentAnnotHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotHilightAreaToolHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotToolHandler.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "annot/notes/CPDE_TextAnnotToolHandler.h"
#include "annot/tests/RenderCompare.h"
#include "api/IReader_DataCollector.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "print/text/CPDE_TextPageImpl.h"
#include "print/text/CPDE_TextSelectTool.h"
#include "platform/ui/tool_feedback.h"

namespace {

using annottest::CommentToolsFixture;
using annottest::Data;
using annottest::S;
using annottest::FakeTextSelectTool;

std::vector<float> Numbers(CPDF_Array* pArray) {
  std::vector<float> out;
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    out.push_back(pArray->GetNumber(i));
  return out;
}

// Text markup of every kind on page 1 (colour blue): an underline 4 high, a
// strike-out 16 high, a squiggly 100 long and 8 high, a caret with "RD" 2,
// a two-line highlight, and markup without quadrilaterals; a note.
std::string MarkupDocument() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 11 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>",
      "<< /Type /Annot /Subtype /Underline /Rect [10 16 110 20] /QuadPoints [10 20 110 20 10 16 110 16] /C [0 0 1] "
      "/NM (u) /Subj (Underline) >>",
      "<< /Type /Annot /Subtype /StrikeOut /Rect [10 100 110 116] /QuadPoints [10 116 110 116 10 100 110 100] "
      "/C [0 0 1] /NM (s) >>",
      "<< /Type /Annot /Subtype /Squiggly /Rect [10 200 110 208] /QuadPoints [10 208 110 208 10 200 110 200] "
      "/C [0 0 1] /NM (q) >>",
      "<< /Type /Annot /Subtype /Caret /Rect [100 300 110 320] /RD [2 2 2 2] /C [0 0 1] /NM (c) >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [10 400 200 440] /QuadPoints [10 440 200 440 10 428 200 428 10 412 "
      "150 412 10 400 150 400] /C [1 1 0] /NM (h) /Subj (Hilight) >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [300 400 400 440] /C [1 1 0] /NM (bare) >>",
      "<< /Type /Annot /Subtype /Text /Rect [300 600 320 620] /Name /Key /C [1 1 0] /NM (n) /Subj (Note) /State "
      "(Accepted) /StateModel (Review) >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
  });
}

class TextMarkupTools : public CommentToolsFixture {
 protected:
  CPDE_CommentAnnot* Markup(const char* name, int page = 0) {
    return dynamic_cast<CPDE_CommentAnnot*>(ByName(Page(page), name));
  }
  std::vector<CPDE_CommentAnnot*> MarkupOf(const char* subtype, int page = 0) {
    std::vector<CPDE_CommentAnnot*> out;
    for (int i = 0; i < Page(page)->CountAnnots(); ++i)
      if (auto* p = dynamic_cast<CPDE_CommentAnnot*>(Page(page)->GetAnnot(i)))
        if (p->GetType() == subtype)
          out.push_back(p);
    return out;
  }
  CPE_Preview* Preview() { return Frame()->GetActiveView()->GetPreview(); }
  // A drag with the left button on the page view from one page point to
  // another, through the window's mouse events.
  void Drag(float x0, float y0, float x1, float y1, int page = 0) {
    const PDE_Point a = DeviceAt(View(page), x0, y0);
    const PDE_Point b = DeviceAt(View(page), x1, y1);
    QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
    QMouseEvent move(QEvent::MouseMove, QPointF(b.x, b.y), Preview()->mapToGlobal(QPointF(b.x, b.y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Preview(), &move);
    QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(b.x, b.y), 20);
  }
  void Use(const char* kind) { Host()->SetCurrentTool(MarkupModule()->GetTool(kind), 1, 0); }
};

TEST_F(TextMarkupTools, EachKindDrawsItsMarkFromTheQuadrilaterals) {
  ASSERT_NE(OpenTools(MarkupDocument()), nullptr);
  const std::string blue = "/TransGs gs 0.000000 0.000000 1.000000 RG ";
  struct Case {
    const char* name;
    std::string content;
  };
  // Height 4: the minimum width 1; height 16: width 2, through the middle.
  for (const Case& c : {Case{"u", blue + "1.000 w 10.000 16.500 m 110.000 16.500 l S\n"},
                        Case{"s", blue + "2.000 w 10.000 108.000 m 110.000 108.000 l S\n"},
                        Case{"c", "/XTTrans gs   0.000 0.000 1.000 RG 1.9999 w 0 0 m\n3.0000 9.9995 l\n6.0000 0 l\n S "}}) {
    CPDE_CommentAnnot* p = Markup(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    p->ResetAppearance();
    EXPECT_EQ(Data(p->GetAnnotDict()->GetDict("AP")->GetStream("N")), c.content) << c.name;
  }
  // The squiggle: a vertex every 2 along a baseline 1 above the bottom,
  // alternately 1 above and below it, starting above at the left end.
  CPDE_CommentAnnot* pSquiggly = Markup("q");
  pSquiggly->ResetAppearance();
  const std::string wave = Data(pSquiggly->GetAnnotDict()->GetDict("AP")->GetStream("N"));
  const std::string start = blue + "1.000 w 10.000 202.000 m 12.000 200.000 l 14.000 202.000 l 16.000 200.000 l ";
  EXPECT_EQ(wave.substr(0, start.size()), start);
  EXPECT_EQ(wave.substr(wave.size() - 20), "112.000 200.000 l S\n");
  // The caret's streams carry its direction and inner margins.
  CPDE_CommentAnnot* pCaret = Markup("c");
  pCaret->SetCaretDirection(1, 0, 0, 1);
  pCaret->ResetAppearance();
  CPDF_Stream* pN = pCaret->GetAnnotDict()->GetDict("AP")->GetStream("N");
  const CFX_FloatRect box = pN->GetDict()->GetRect("BBox");
  EXPECT_EQ((std::vector<float>{box.left, box.bottom, box.right, box.top}), (std::vector<float>{-2, -2, 8, 18}));
  EXPECT_EQ(pN->GetDict()->GetMatrix("Matrix").e, 2);
  CPDF_Dictionary* pXT = pN->GetDict()->GetDict("Resources")->GetDict("ExtGState")->GetDict("XTTrans");
  ASSERT_NE(pXT, nullptr);
  EXPECT_EQ(S(pXT->GetString("BM")), "Normal");
  // A highlight fills and multiplies; the underline is no group.
  CPDE_CommentAnnot* pHighlight = Markup("h");
  pHighlight->ResetAppearance();
  CPDF_Stream* pH = pHighlight->GetAnnotDict()->GetDict("AP")->GetStream("N");
  EXPECT_EQ(Data(pH).substr(0, 43), "/TransGs gs 1.000000 1.000000 0.000000 rg  ");
  ASSERT_NE(pH->GetDict()->GetDict("Group"), nullptr);
  EXPECT_EQ(S(pH->GetDict()->GetDict("Group")->GetString("S")), "Transparency");
  EXPECT_EQ(S(pH->GetDict()->GetDict("Resources")->GetDict("ExtGState")->GetDict("TransGs")->GetString("BM")),
            "Multiply");
  EXPECT_EQ(Markup("u")->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetDict()->GetDict("Group"), nullptr);
  // Their objects and handlers are the markup's; the squiggly has its own.
  for (const char* key : {"Underline", "Highlight", "StrikeOut", "Caret", "Replace", "Squiggly"})
    EXPECT_NE(MarkupModule()->GetHandler(key), nullptr) << key;
  EXPECT_EQ(pSquiggly->GetAnnotHandler(), static_cast<IPDE_AnnotHandler*>(MarkupModule()->GetHandler("Squiggly")));
}

TEST_F(TextMarkupTools, SavedDefaultsAreTheOnesTheToolsRead) {
  ASSERT_NE(OpenTools(MarkupDocument()), nullptr);
  IReader_RegistryManager* pRegistry = Host()->GetRegistryManager();
  // A stored black reads as the kind's own colour.
  pRegistry->WriteInt(u"Comments", u"HighlightCommentsAPColor", 0);
  EXPECT_EQ(MarkupModule()->GetDefaultColor("Highlight"), 60927);
  // "Set as default" on a highlight: the highlight tool takes its colour,
  // opacity and author from then on (the comment-wide names stay too).
  CPDE_CommentAnnot* pHighlight = Markup("h");
  pHighlight->SetColor(0x0000FF, 0);
  pHighlight->SetOpacity(40);
  pHighlight->SetTitle(u"Ann");
  pHighlight->SaveTypeDefaults(pRegistry, CFX_WideString());
  EXPECT_EQ(MarkupModule()->GetDefaultColor("Highlight"), 0x0000FF);
  EXPECT_EQ(MarkupModule()->GetDefaultOpacity("Highlight"), 40);
  EXPECT_EQ(fvtest::U8(MarkupModule()->GetDefaultAuthor("Highlight")), "Ann");
  EXPECT_EQ(pRegistry->GetInt(u"Comments", u"Highlight_Color", -1), 0x0000FF);
  // An area highlight saves under "AreaHighlight".
  pHighlight->GetAnnotDict()->SetAtString("AreaHi", CFX_ByteString("AreaHi"));
  pHighlight->SetOpacity(70);
  pHighlight->SaveTypeDefaults(pRegistry, CFX_WideString());
  EXPECT_EQ(MarkupModule()->GetDefaultOpacity("AreaHighlight"), 70);
  EXPECT_EQ(MarkupModule()->GetDefaultOpacity("Highlight"), 40);
}

TEST_F(TextMarkupTools, RunsOnALineMergeIntoOneQuadrilateral) {
  ASSERT_NE(OpenTools(MarkupDocument()), nullptr);
  CPDE_CommentAnnotToolHandler* pTool = MarkupModule()->GetTool("Highlight");
  auto quads = [&](std::vector<PDE_TextQuad> runs) {
    PDE_TextQuadArray array;
    for (const PDE_TextQuad& q : runs)
      array.Add(q);
    CFX_FloatRect rect(runs[0].points[0].x, runs[0].points[0].y, runs[0].points[0].x, runs[0].points[0].y);
    CPDF_Array out;
    pTool->BuildQuads(rect, array, &out);
    return Numbers(&out);
  };
  using Q = FakeTextSelectTool;
  struct Case {
    const char* what;
    std::vector<PDE_TextQuad> runs;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"three words", {Q::Run(10, 30, 100, 112), Q::Run(30, 50, 100, 112), Q::Run(50, 70, 100, 112)},
       {10, 112, 70, 112, 10, 100, 70, 100}},
      {"two lines", {Q::Run(10, 90, 100, 112), Q::Run(10, 40, 80, 92)},
       {10, 112, 90, 112, 10, 100, 90, 100, 10, 92, 40, 92, 10, 80, 40, 80}},
      {"0.4 apart", {Q::Run(10, 30, 100, 112), Q::Run(30.4f, 50, 100, 112)}, {10, 112, 50, 112, 10, 100, 50, 100}},
      {"0.6 apart", {Q::Run(10, 30, 100, 112), Q::Run(30.6f, 50, 100, 112)},
       {10, 112, 30, 112, 10, 100, 30, 100, 30.6f, 112, 50, 112, 30.6f, 100, 50, 100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quads(c.runs), c.expected) << c.what;
}

TEST_F(TextMarkupTools, MarkupIsHitOnItsLinesAndAnswersItsOwnTools) {
  ASSERT_NE(OpenTools(MarkupDocument()), nullptr);
  CPDE_CommentAnnot* pHighlight = Markup("h");
  CPDE_CommentAnnotHandler* pHandler = MarkupModule()->GetHandler("Highlight");
  struct Hit {
    float x, y;
    int hit;
  };
  // The two lines are hit, the gap between them and past the shorter
  // second line are not; markup without quadrilaterals is hit anywhere.
  for (const Hit& h : {Hit{100, 434, 1}, Hit{100, 406, 1}, Hit{100, 420, 0}, Hit{180, 406, 0}})
    EXPECT_EQ(pHandler->HitTest(View(), pHighlight, DeviceAt(View(), h.x, h.y)), h.hit) << h.x << " " << h.y;
  EXPECT_EQ(pHandler->HitTest(View(), Markup("bare"), DeviceAt(View(), 350, 420)), 1);
  // Who answers which tool: a highlight with the select, hand, highlight
  // and area tools, not with the strike-out tool (which marks through it).
  struct Tool {
    const char* name;
    int answers;
  };
  for (const Tool& t : {Tool{"Annot", 1}, Tool{"Hand", 1}, Tool{"Highlight", 1}, Tool{"AreaHighlight", 1},
                        Tool{"StrikeOut", 0}, Tool{"Note", 0}}) {
    IPDE_Tool* pTool = Host()->GetToolByName(t.name);
    if (!pTool)
      pTool = MarkupModule()->GetTool(t.name);
    ASSERT_NE(pTool, nullptr) << t.name;
    Host()->SetCurrentTool(pTool, 1, 0);
    EXPECT_EQ(pHandler->CanAnswer(pHighlight), t.answers) << t.name;
  }
  Host()->SetCurrentTool(nullptr, 1, 0);
  EXPECT_EQ(pHandler->CanAnswer(pHighlight), 0);
  // Text markup is neither dragged nor copied.
  EXPECT_EQ(pHandler->CanResize(""), 0);
  EXPECT_EQ(pHandler->CanCopy(CFX_ByteString()), 0);
  CFX_WideString title;
  EXPECT_EQ(fvtest::U8(pHandler->GetPropertiesTitle(title, "")), "Hilight Properties");
}

class UsageSink : public IReader_DataCollectorSink {
 public:
  explicit UsageSink(std::vector<std::string>* pLog) : m_pLog(pLog) {}
  void CollectSinkEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) override {
    m_pLog->push_back(fvtest::U8(category) + "/" + fvtest::U8(action) + "/" + fvtest::U8(detail));
  }

 private:
  std::vector<std::string>* m_pLog;
};

// A tool made current shows its cursor over the page at once, before the
// mouse moves: the text tools their own, the area tool the annotation
// service's area cursor.
TEST_F(TextMarkupTools, AToolMadeCurrentShowsItsCursor) {
  ASSERT_NE(OpenTools(annottest::TextPage()), nullptr);
  HWND hWnd = View()->GetWindowHandle();
  Use("Underline");
  EXPECT_EQ(platform::GetWindowResourceCursor(hWnd), 6657u);
  Use("Highlight");
  EXPECT_EQ(platform::GetWindowResourceCursor(hWnd), 6641u);
  Use("AreaHighlight");
  IPDE_Annot* pBase = GetBaseAnnot(Host());
  ASSERT_NE(pBase, nullptr);
  EXPECT_EQ(platform::GetWindowResourceCursor(hWnd), pBase->GetCursor(2));
}

TEST_F(TextMarkupTools, EveryKindIsMadeWithItsToolAndSavedForOtherReaders) {
  for (const char* tool : {"qpdf", "pdftoppm"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_NE(OpenTools(annottest::TextPage()), nullptr);
  std::vector<std::string> usage;
  if (IReader_DataCollector* pCollector = ::GetDataCollector())
    pCollector->AddSink(new UsageSink(&usage));
  using Q = FakeTextSelectTool;
  // Each text tool marks the words the selection gives it.
  struct Kind {
    const char* tool;
    float top;
  };
  for (const Kind& k : {Kind{"Highlight", 712}, Kind{"Underline", 692}, Kind{"StrikeOut", 672},
                        Kind{"Squiggly", 652}}) {
    Use(k.tool);
    fake_.Select(0, {Q::Run(72, 120, k.top - 12, k.top), Q::Run(120, 160, k.top - 12, k.top)});
    Drag(72, k.top - 6, 160, k.top - 6);
    ASSERT_EQ(MarkupOf(k.tool).size(), 1u) << k.tool;
    EXPECT_EQ(Numbers(MarkupOf(k.tool)[0]->GetAnnotDict()->GetArray("QuadPoints")),
              (std::vector<float>{72, k.top, 160, k.top, 72, k.top - 12, 160, k.top - 12}))
        << k.tool;
  }
  EXPECT_EQ(fake_.downs.size(), 4u);
  EXPECT_EQ(fake_.ups.size(), 4u);
  // The insert tool puts a caret at the text caret.
  fake_.caretPage = 0;
  fake_.caret.left = fake_.caret.right = 200;
  fake_.caret.bottom = 600;
  fake_.caret.top = 612;
  fake_.caret.charIndex = 5;
  Use("Caret");
  Drag(200, 605, 200, 605);
  ASSERT_EQ(MarkupOf("Caret").size(), 1u);
  CPDF_Dictionary* pCaret = MarkupOf("Caret")[0]->GetAnnotDict();
  EXPECT_TRUE(pCaret->KeyExist("RD"));
  EXPECT_FALSE(pCaret->KeyExist("Sy"));
  // The replace tool strikes out and groups a caret with it, popup open.
  Use("Replace");
  fake_.Select(0, {Q::Run(300, 360, 500, 512)});
  Drag(300, 506, 360, 506);
  CPDE_CommentAnnot* pStrike = nullptr;
  for (CPDE_CommentAnnot* p : MarkupOf("StrikeOut"))
    if (p->GetIntent() == "StrikeOutTextEdit")
      pStrike = p;
  ASSERT_NE(pStrike, nullptr);
  CPDF_Dictionary* pIRT = pStrike->GetAnnotDict()->GetDict("IRT");
  ASSERT_NE(pIRT, nullptr);
  EXPECT_EQ(S(pStrike->GetAnnotDict()->GetString("RT")), "Group");
  EXPECT_EQ(S(pIRT->GetString("IT")), "Replace");
  EXPECT_EQ(S(pIRT->GetString("Subtype")), "Caret");
  // A dragged box is an area highlight; a box of 1 x 1 unit is nothing.
  Host()->SetCurrentTool(MarkupModule()->GetAreaTool(), 1, 0);
  const size_t highlights = MarkupOf("Highlight").size();
  Drag(400, 300, 401, 301);
  EXPECT_EQ(MarkupOf("Highlight").size(), highlights);
  Drag(400, 300, 500, 350);
  ASSERT_EQ(MarkupOf("Highlight").size(), highlights + 1);
  EXPECT_TRUE(MarkupOf("Highlight").back()->IsAreaHighlight());
  // The usage words went out with "Edit", never the marked text.
  EXPECT_EQ(usage, (std::vector<std::string>{"Highlight/Edit/", "Underline/Edit/", "Strikeout/Edit/",
                                             "SquigglyUnderline/Edit/", "InsertText/Edit/", "ReplaceText/Edit/"}));

  // Saved: sound, with each kind's entries, drawn alike by poppler.
  EXPECT_TRUE(Frame()->OnCommand(57603));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
  EXPECT_EQ(check.status, 0) << check.output;
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", path_});
  ASSERT_EQ(json.status, 0);
  for (const char* key : {"\"/Subtype\": \"/Highlight\"", "\"/Subtype\": \"/Underline\"", "\"/Subtype\": \"/StrikeOut\"",
                          "\"/Subtype\": \"/Squiggly\"", "\"/Subtype\": \"/Caret\"", "\"/QuadPoints\": [", "\"/RD\": [",
                          "\"/IT\": \"/StrikeOutTextEdit\"", "\"/IT\": \"/Replace\"", "\"/RT\": \"/Group\"",
                          "\"/IRT\":", "\"/AreaHi\": \"u:AreaHi\"", "\"/Subj\": \"u:Hilight\"",
                          "\"/Subj\": \"u:Strikethrough\"", "\"/Subj\": \"u:Replace\"", "\"/CA\": 1", "\"/F\": 4",
                          "\"/Border\": [", "\"/Popup\":", "\"/NM\":", "\"/CreationDate\":", "\"/M\":"})
    EXPECT_NE(json.output.find(key), std::string::npos) << key;
  EXPECT_EQ(json.output.find("\"/Sy\""), std::string::npos);
  std::unique_ptr<CFX_DIBitmap> theirs = annottest::PopplerRender(path_, dir_.Child("page"));
  ASSERT_TRUE(theirs);
  std::unique_ptr<CFX_DIBitmap> ours = annottest::OurRender(path_, theirs->GetWidth(), theirs->GetHeight());
  ASSERT_TRUE(ours);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *theirs));
  EXPECT_TRUE(fvtest::InkAgrees(*ours, *theirs, 0.1));
}

TEST_F(TextMarkupTools, ASelectionOverTwoPagesIsOneStepAndColourAndOpacityAreUndoable) {
  ASSERT_NE(OpenTools(annottest::TextPage(2)), nullptr);
  using Q = FakeTextSelectTool;
  fake_.Select(0, {Q::Run(72, 200, 700, 712)});
  fake_.Select(1, {Q::Run(72, 150, 680, 692)});
  const int steps = UndoSteps();
  ASSERT_EQ(MarkupModule()->GetTool("Highlight")->CreateFromSelection(nullptr), 1);
  ASSERT_EQ(MarkupOf("Highlight", 0).size(), 1u);
  ASSERT_EQ(MarkupOf("Highlight", 1).size(), 1u);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(TopUndoText(), "Add Hilight");
  Undo()->Undo(Doc());
  EXPECT_TRUE(MarkupOf("Highlight", 0).empty());
  EXPECT_TRUE(MarkupOf("Highlight", 1).empty());
  Undo()->Redo(Doc());
  ASSERT_EQ(MarkupOf("Highlight", 0).size(), 1u);
  CPDE_CommentAnnot* pFirst = MarkupOf("Highlight", 0)[0];

  // A second highlight and a note on page 1: the colour goes to the two
  // highlights as one step, the note keeps its colour.
  fake_.Select(0, {Q::Run(72, 150, 680, 692)});
  MarkupModule()->GetTool("Highlight")->CreateFromSelection(nullptr);
  ASSERT_EQ(MarkupOf("Highlight", 0).size(), 2u);
  CPDE_CommentAnnot* pSecond = MarkupOf("Highlight", 0)[1];
  CPDE_TextAnnot* pNote = Notes()->GetTool()->PlaceNote(View(), 400, 400);
  ASSERT_NE(pNote, nullptr);
  Select({pFirst, pSecond, pNote});
  CPDE_CommentAnnotPropertyTools_Notify* pNotify = MarkupModule()->GetNotify();
  ASSERT_NE(pNotify, nullptr);
  const int before = UndoSteps();
  COLORREF original = 0;
  pFirst->GetColor(original);
  pNotify->OnColorChanged(0x0000FF);
  EXPECT_EQ(UndoSteps(), before + 1);
  COLORREF color = 0;
  pFirst->GetColor(color);
  EXPECT_EQ(color, 0x0000FFu);
  pSecond->GetColor(color);
  EXPECT_EQ(color, 0x0000FFu);
  pNote->GetColor(color);
  EXPECT_EQ(color, 0x00FFFFu);
  Undo()->Undo(Doc());
  pFirst->GetColor(color);
  EXPECT_EQ(color, original);

  // An opacity drag applies every value but is one step at its end.
  const int dragStart = UndoSteps();
  pNotify->OnBeginOpacityDrag();
  for (int v : {90, 70, 40})
    pNotify->OnOpacityChanged(v);
  EXPECT_EQ(UndoSteps(), dragStart);
  int opacity = 0;
  ASSERT_TRUE(pSecond->GetOpacity(opacity));
  EXPECT_EQ(opacity, 40);
  pNotify->OnEndOpacityDrag();
  EXPECT_EQ(UndoSteps(), dragStart + 1);
  Undo()->Undo(Doc());
  pSecond->GetOpacity(opacity);
  EXPECT_EQ(opacity, 100);
  // Without text markup selected the colour is that of the next comments.
  Select({pNote});
  Use("Underline");
  pNotify->OnColorChanged(0x00FF00);
  EXPECT_EQ(MarkupModule()->GetCurrentColor(), 0x00FF00);
  pNote->GetColor(color);
  EXPECT_EQ(color, 0x00FFFFu);
}

TEST_F(TextMarkupTools, DraggingOverThreeWordsWithTheRealSelectionMakesOneQuadrilateral) {
  // The first line with its spaces, and with its words set apart by
  // kerning and no space between them, as many producers write a line.
  for (bool kerned : {false, true}) {
    SCOPED_TRACE(kerned ? "kerned" : "spaces");
    SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, &CPDE_TextSelectTool::Create, nullptr, nullptr);
    CPE_Preview* pPreview = OpenTools(annottest::TextPage(1, "", kerned), false);
    ASSERT_NE(pPreview, nullptr);
    pPreview->ApplyZoom(1, 0.6912f);
    pPreview->FinishRendering();
    CPDE_CommentAnnotToolHandler* pTool = MarkupModule()->GetTool("Highlight");
    Host()->SetCurrentTool(pTool, 1, 0);
    // From "quick" to "fox" of the first line (Helvetica 12 at x 72, y 700).
    const PDE_Point from = DeviceAt(View(), 97, 704);
    const PDE_Point to = DeviceAt(View(), 152, 704);
    ASSERT_EQ(pTool->OnLButtonDown(View(), MK_LBUTTON, from), 1);
    pTool->OnMouseMove(View(), MK_LBUTTON, to);
    pTool->OnLButtonUp(View(), 0, to);
    ASSERT_EQ(CountSubtype(Page(), "Highlight"), 1);
    auto* pHighlight = dynamic_cast<CPDE_CommentAnnot*>(Page()->GetAnnot(Page()->CountAnnots() - 2));
    ASSERT_NE(pHighlight, nullptr);
    const std::vector<float> quads = Numbers(pHighlight->GetAnnotDict()->GetArray("QuadPoints"));
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_NEAR(quads[0], 96, 3);
    EXPECT_NEAR(quads[2], 152, 4);
    EXPECT_GT(quads[1], 705);
    EXPECT_LT(quads[5], 700);
    TearDown();
    SetUp();
  }
}

// With "Keep Tool Selected" 0 the select tool takes over after an area
// highlight, but not after a drag too small to mark: that drag ends the
// operation and the area tool stays.
TEST_F(TextMarkupTools, AnAreaDragTooSmallToMarkKeepsTheAreaTool) {
  ASSERT_NE(OpenTools(annottest::TextPage()), nullptr);
  Host()->GetRegistryManager()->WriteInt(u"Keep Tool", u"Keep Tool Selected", 0);
  Host()->SetCurrentTool(MarkupModule()->GetAreaTool(), 1, 0);
  CFX_ByteString name;
  const size_t highlights = MarkupOf("Highlight").size();
  Drag(400, 300, 401, 301);
  EXPECT_EQ(MarkupOf("Highlight").size(), highlights);
  ASSERT_NE(Host()->GetCurrentTool(), nullptr);
  EXPECT_EQ(S(Host()->GetCurrentTool()->GetName(name)), "AreaHighlight");
  Drag(400, 300, 500, 350);
  EXPECT_EQ(MarkupOf("Highlight").size(), highlights + 1);
  EXPECT_EQ(S(Host()->GetCurrentTool()->GetName(name)), "Annot");
  Host()->GetRegistryManager()->DeleteSection(u"Keep Tool");
}

// Selected markup without quadrilaterals is a filled rectangle placed by
// the drawing's matrix (here half size, as a thumbnail or a print would
// draw it), not by the page view's zoom.
TEST_F(TextMarkupTools, BareMarkupIsDrawnSelectedThroughTheDrawingMatrix) {
  ASSERT_NE(OpenTools(MarkupDocument()), nullptr);
  CPDE_CommentAnnot* pBare = Markup("bare");
  ASSERT_NE(pBare, nullptr);
  Select({pBare});
  const CFX_Matrix matrix(0.5f, 0, 0, -0.5f, 0, 400);
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(300, 400, FXDIB_Rgb32));
  bitmap.Clear(0xFFFFFFFF);
  CFX_RenderDevice device;
  device.Attach(&bitmap);
  MarkupModule()->GetHandler("Highlight")->OnDraw(View(), nullptr, pBare, &device, &matrix, 0, 0);
  device.Detach();
  // [300 400 400 440] lands on x 150-200, y 180-200, in yellow XOR 0x5A5A5A.
  EXPECT_EQ(bitmap.GetPixel(175, 190) & 0xFFFFFF, 0xA5A55Au);
  EXPECT_EQ(bitmap.GetPixel(175, 210) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(140, 190) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
