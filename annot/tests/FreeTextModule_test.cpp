// The module "FreeText" in the running editor: its default format in the
// settings, new annotations of each kind with their per-kind defaults, the
// undo items (through the document's undo service, one through a save and
// reopen), and the in-place editor typing, pasting and keeping alignment.

#include <gtest/gtest.h>

#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotEditEx.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/tests/FreeTextFixture.h"
#include "engine/graphics/CFX_Font.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "api/IPDE_PlatformHandler.h"
#include "engine/pdf/CPDF_Array.h"
#include "platform/ui/key_codes.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

namespace annottest {
namespace {

// Drives the free-text module, its annotations, undo items and in-place editor inside a running
// editor. Settings go in and out through the registry, and Create hands the module's current
// format to CreateFreeTextAnnot, so a test shapes the next annotation by changing that shared
// format first. Most undo tests keep one order: build the item while the annotation is still old,
// change the annotation, call CaptureNew, then add the item and step back and forth. Annotations
// that leave a page are looked up again afterwards, by name or dictionary, and not through the old
// pointer.
class FreeTextModuleTest : public FreeTextFixture {
 protected:
  IReader_RegistryManager* Registry() { return Host()->GetRegistryManager(); }
  void Put(const char16_t* section, const char16_t* name, const char16_t* value) {
    Registry()->WriteString(section, name, value);
  }
  CFX_WideString Get(const char16_t* section, const char16_t* name) {
    CFX_WideString out;
    Registry()->GetString(out, section, name, u"");
    return out;
  }
  // A new annotation clicked at page point (x, y), with the box dragged
  // from (x1, y1) to (x2, y2) when those are given.
  CPDE_FreeTextAnnot* Create(int kind, float x, float y, const CFX_WideString& text = u"", int nPage = 0,
                             float x1 = 0, float y1 = 0, float x2 = 0, float y2 = 0) {
    DocView()->GotoPage(nPage);
    IPDE_PageView* pView = View(nPage);
    if (!pView)
      return nullptr;
    FX_RECT rect;
    // A second corner of (0, 0) means that no box was dragged; the rectangle then stays empty and
    // the kind's default size applies.
    if (x2 != 0 || y2 != 0) {
      const PDE_Point a = DeviceAt(pView, x1, y1);
      const PDE_Point b = DeviceAt(pView, x2, y2);
      // Sorted, because on the turned page the device axes run differently and either point may
      // come out as the upper left.
      rect = FX_RECT(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    const PDE_Point click = DeviceAt(pView, x, y);
    return CreateFreeTextAnnot(pView, click, kind, *FreeText()->GetFreeTextFormat(), rect, text, 0);
  }
};

TEST_F(FreeTextModuleTest, DefaultFormatLoadsClampsAndSavesItsFifteenValues) {
  ASSERT_TRUE(OpenFreeText());
  FreeTextFormat* f = FreeText()->GetFreeTextFormat();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->fontName.IsEmpty());
  EXPECT_EQ(f->fFontSize, 9);
  EXPECT_EQ(f->textColor, 0xFF0000u);
  EXPECT_EQ(f->borderColor, 0x0000FFu);
  EXPECT_EQ(f->fillColor, 0xFFFFFFu);
  // Seven fields in one check: the sum is 0 when all of them are, as long as none is negative.
  EXPECT_EQ(f->bNoFill + f->bBold + f->bItalic + f->bUnderline + f->bStrikeout + f->nAlign + f->nScriptType, 0);
  EXPECT_EQ(f->nHorzScale, 100);
  FreeText()->SaveFreeTextFormat();
  // OpenFreeText emptied the section, so the count covers this save alone.
  EXPECT_EQ(Registry()->CountValues(kFreeTextFormatSection), 15);
  EXPECT_EQ(fvtest::U8(Get(kFreeTextFormatSection, u"FontSize")), "9.000");
  EXPECT_EQ(fvtest::U8(Get(kFreeTextFormatSection, u"CharSpace")), "0.000000");

  // Stored text and the size that loading must make of it: 500 is cut to 300, -3 raised to 0, and
  // text that is no number reads as 0.
  struct Size {
    const char16_t* text;
    float size;
  } sizes[] = {{u"500", 300}, {u"-3", 0}, {u"0", 0}, {u"10.5", 10.5f}, {u"junk", 0}};
  for (const Size& s : sizes) {
    Put(kFreeTextFormatSection, u"FontSize", s.text);
    FreeText()->LoadFreeTextFormat();
    // f was fetched once, before the loads, so loading has to refill the same object and not
    // replace it.
    EXPECT_EQ(f->fFontSize, s.size) << fvtest::U8(s.text);
  }
  // The fill needs both values.
  Registry()->DeleteSection(kFreeTextFormatSection);
  // Deleting the section leaves the struct as the last load filled it; this brings back the white
  // fill that the next check relies on.
  InitFreeTextFormat(*f);
  Put(kFreeTextFormatSection, u"BKColor", u"255");
  FreeText()->LoadFreeTextFormat();
  EXPECT_EQ(f->fillColor, 0xFFFFFFu);
  EXPECT_EQ(f->bNoFill, 0);
  Put(kFreeTextFormatSection, u"NoBKColor", u"1");
  FreeText()->LoadFreeTextFormat();
  // With both values present the colour is taken even though the flag says no fill: 255 is kept
  // beside bNoFill = 1.
  EXPECT_EQ(f->fillColor, 255u);
  EXPECT_EQ(f->bNoFill, 1);
  // "UnderLine" as saved is the "Underline" read.
  Put(kFreeTextFormatSection, u"UnderLine", u"1");
  FreeText()->LoadFreeTextFormat();
  EXPECT_EQ(f->bUnderline, 1);
}

TEST_F(FreeTextModuleTest, NewAnnotationsTakeTheirKindsDefaults) {
  ASSERT_TRUE(OpenFreeText());
  FreeTextFormat* f = FreeText()->GetFreeTextFormat();
  f->fFontSize = 10.456f;

  CPDE_FreeTextAnnot* tw = Create(CPDE_FreeTextAnnot::kTypewriter, 100, 500);
  ASSERT_TRUE(tw);
  const float h = FreeTextLineHeight(View(0), *f);
  EXPECT_GT(h, 5);
  EXPECT_LT(h, 20);
  // The click lands on a device pixel of 0.75 units.
  const CFX_FloatRect r = tw->GetAnnotRect();
  EXPECT_NEAR(r.left, 99, 0.75);
  // An empty typewriter is a sliver around the caret: 2 wide, one line plus 1 high, its left edge
  // 1 before the click at x = 100.
  EXPECT_NEAR(r.Width(), 2, 0.01);
  EXPECT_NEAR(r.Height(), h + 1, 0.01);
  // The size is cut to two decimals and not rounded: 10.456 becomes 10.45, where rounding would
  // give 10.46.
  EXPECT_NE(S(tw->GetAnnotDict()->GetString("DA")).find("10.45 Tf"), std::string::npos);
  EXPECT_EQ(S(tw->GetAnnotDict()->GetString("IT")), "FreeTextTypewriter");
  EXPECT_EQ(fvtest::U8(tw->GetAnnotDict()->GetUnicodeText("Subj")), "Typewritter");
  // 4 is the Print flag of PDF annotations, with no other flag set.
  EXPECT_EQ(tw->GetAnnotDict()->GetInteger("F"), 4);

  // A click on the turned page: the box stands upright on screen.
  CPDE_FreeTextAnnot* tb = Create(CPDE_FreeTextAnnot::kTextBox, 300, 300, u"", 1);
  ASSERT_TRUE(tb);
  EXPECT_EQ(tb->GetRotation(), 90);
  const CFX_FloatRect t = tb->GetTextRect();
  // The page is turned by 90, so the sides swap in page space: the line height is the width, and
  // the 102 along the line is the height.
  EXPECT_NEAR(t.Width(), h, 0.01);
  EXPECT_NEAR(t.Height(), 102, 0.01);
  EXPECT_NEAR(t.bottom, 299, 0.75);
  EXPECT_TRUE(tb->GetAnnotDict()->KeyExist("C"));

  // Per-kind settings: no fill, a diamond, a line ending the tool lacks.
  Put(u"Annotation\\Freetext\\TextBox", u"HasSetting", u"0");
  // A stored 0 is not the same as no value: the box above, made with HasSetting absent, got its
  // fill in C, and this one gets none.
  Registry()->WriteInt(u"Annotation\\Freetext\\TextBox", u"HasSetting", 0);
  CPDE_FreeTextAnnot* bare = Create(CPDE_FreeTextAnnot::kTextBox, 100, 300);
  EXPECT_FALSE(bare->GetAnnotDict()->KeyExist("C"));
  struct Ending {
    const char16_t* word;
    const char* first;
  } endings[] = {{u"Diamond", "Diamond"}, {u"Wavy", "OpenArrow"}};
  // A known word passes through as the line's first ending; an unknown one such as Wavy falls back
  // to OpenArrow.
  for (const Ending& e : endings) {
    Put(u"Annotation\\Freetext\\CallOut", u"LineStarting", e.word);
    CPDE_FreeTextAnnot* co = Create(CPDE_FreeTextAnnot::kCallout, 250, 650, u"", 0, 300, 650, 400, 600);
    ASSERT_TRUE(co);
    EXPECT_EQ(S(co->GetAnnotDict()->GetArray("LE")->GetString(0)), e.first);
  }
  // A call-out pointing off the page starts 1 inside its edge.
  CPDE_FreeTextAnnot* off = Create(CPDE_FreeTextAnnot::kCallout, -30, 400, u"Off", 0, 100, 400, 200, 450);
  ASSERT_TRUE(off);
  EXPECT_GE(off->GetCalloutStart().x, 1);
  EXPECT_LT(off->GetCalloutStart().x, 5);
  // The look saved as the kind's default comes back on the next one.
  tb->SetOpacity(40);
  // Also sets HasSetting to 1, which ends the no-fill state stored above.
  tb->SaveTypeDefaults(Registry(), u"");
  EXPECT_EQ(Registry()->GetInt(u"Annotation\\Freetext\\TextBox", u"Opacity", 0), 40);
  // The fallback of -1 tells a missing value from a stored 0.
  EXPECT_EQ(Registry()->GetInt(u"Annotation\\Freetext\\TextBox", u"HasSetting", -1), 1);
  EXPECT_EQ(fvtest::U8(Get(u"Annotation\\Freetext\\TextBox", u"LineStarting")), "None");
  int opacity = 0;
  Create(CPDE_FreeTextAnnot::kTextBox, 100, 100)->GetOpacity(opacity);
  EXPECT_EQ(opacity, 40);
}

TEST_F(FreeTextModuleTest, CreationUndoesAndRedoesWithItsPopup) {
  // A typewriter that came with a popup annotation.
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({"/NM (tw) /IT /FreeTextTypewriter /Rect [100 500 200 520] "
                                        "/DA (/Helv 10 Tf 0 0 1 rg) /Contents (Typed) /Popup 9 0 R"},
                                       90, 2,
                                       {"<< /Type /Annot /Subtype /Popup /Rect [300 500 500 600] /Parent 8 0 R "
                                        "/Open true >>"})));
  // With two pages the font is object 7, so the typewriter is object 8 and the raw popup object 9;
  // the Popup and Parent references in the strings count on that.
  CPDE_FreeTextAnnot* p = Named("tw");
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->GetPopup(false));
  // The dictionaries serve as identity from here on: undo takes the annotation off the page, and
  // redo is checked by finding the same dictionary there again.
  CPDF_Dictionary* pDict = p->GetAnnotDict();
  CPDF_Dictionary* pPopupDict = p->GetPopupAnnotDict();
  ASSERT_TRUE(pPopupDict);
  const int before = Page(0)->CountAnnots();
  // Once added, the item is left to the undo service; the test never deletes it.
  auto* pItem = new CPDE_FreeTextAnnotUndo_Create(Page(0), p);
  EXPECT_EQ(fvtest::U8(pItem->GetDescription()), "Add text");
  Undo()->AddItem(Doc(), pItem, 0);
  Undo()->Undo(Doc());
  // Two fewer, because the popup leaves the page together with its typewriter.
  EXPECT_EQ(Page(0)->CountAnnots(), before - 2);
  EXPECT_FALSE(Page(0)->GetAnnotByDict(pDict));
  Undo()->Redo(Doc());
  auto* pBack = dynamic_cast<CPDE_FreeTextAnnot*>(Page(0)->GetAnnotByDict(pDict));
  ASSERT_TRUE(pBack);
  EXPECT_TRUE(Page(0)->GetAnnotByDict(pPopupDict));
  ASSERT_TRUE(pBack->GetPopup(false));
  // The source popup was open; the one that redo brings back is closed.
  EXPECT_EQ(pBack->GetPopup(false)->GetOpen(), 0);
  EXPECT_EQ(Page(0)->CountAnnots(), before);
}

TEST_F(FreeTextModuleTest, MovesAndPropertyChangesUndoTogetherWithTheirGeometry) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (co) /IT /FreeTextCallout /Rect [100 100 220 160] /RD [20 0 0 0] /CL [100 130 110 130 120 130] "
       "/DA (/Helv 10 Tf 0 0 1 rg) /Contents (old text)",
       "/NM (cl) /Rect [300 300 400 360] /RD [5 5 5 5] /BE << /S /C /I 1 >> /DA (/Helv 10 Tf 0 0 1 rg) "
       "/M (D:20260101000000Z)",
       "/NM (tb) /Rect [300 500 400 560] /DA (/Helv 10 Tf 0 0 1 rg)"})));
  // A call-out moved to the other page comes back with its old line.
  CPDE_FreeTextAnnot* co = Named("co");
  ASSERT_TRUE(co);
  // The first layout settles rectangle and fringe around the line.
  co->ResetAppearance();
  // Both rectangles are read after this first layout. Read earlier, they would hold the values
  // from the file, and the comparisons after undo could fail without any fault in the undo.
  Named("cl")->ResetAppearance();
  const CFX_FloatRect coRect = co->GetAnnotRect();
  const CFX_FloatRect clRect = Named("cl")->GetAnnotRect();
  const CFX_FloatRect clFringe = Named("cl")->GetFringe();
  // Built before the move, while the old page, line and rectangle can still be read from the
  // annotation. With 1 as last argument the title says "Move", with 0, as for the resize below,
  // "Change".
  auto* pMove = new CPDE_FreeTextAnnotUndo_Move(Page(0), co, 1);
  EXPECT_EQ(fvtest::U8(pMove->GetDescription()), "Move text callout");
  Page(0)->MoveAnnotToPage(Page(1), co);
  co->MoveToPage(Page(0), Page(1));
  co->SetRect(CFX_FloatRect(300, 300, 420, 360));
  co->SetCalloutLine3(CFX_PointF(300, 330), CFX_PointF(310, 330), CFX_PointF(320, 330));
  // Comes after the rectangle and line are set, since redo returns to what is captured here: a
  // line starting at x = 300 on the second page.
  pMove->CaptureNew(co, Page(1));
  Undo()->AddItem(Doc(), pMove, 0);
  Undo()->Undo(Doc());
  // The annotation is back on the first page, so it is searched for there by name.
  co = Named("co", 0);
  ASSERT_TRUE(co);
  EXPECT_EQ(co->GetCalloutStart(), CFX_PointF(100, 130));
  EXPECT_EQ(co->GetAnnotRect(), coRect);
  EXPECT_EQ(co->GetRotation(), 0);
  Undo()->Redo(Doc());
  ASSERT_TRUE(Named("co", 1));
  EXPECT_EQ(Named("co", 1)->GetCalloutStart().x, 300);

  // A cloudy box resized: rectangle and fringe come back together.
  CPDE_FreeTextAnnot* cl = Named("cl");
  auto* pResize = new CPDE_FreeTextAnnotUndo_Move(Page(0), cl, 0);
  EXPECT_EQ(fvtest::U8(pResize->GetDescription()), "Change text box");
  cl->SetRect(CFX_FloatRect(300, 300, 500, 400));
  cl->SetFringe(CFX_FloatRect(9, 9, 9, 9));
  // No new page is given, as a resize stays where it is.
  pResize->CaptureNew(cl, nullptr);
  Undo()->AddItem(Doc(), pResize, 0);
  Undo()->Undo(Doc());
  EXPECT_EQ(cl->GetAnnotRect(), clRect);
  EXPECT_EQ(cl->GetFringe(), clFringe);

  // No fill, then white: undo takes the fill away again; a box that had no
  // date has none after undo.
  CPDE_FreeTextAnnot* tb = Named("tb");
  ASSERT_FALSE(tb->GetAnnotDict()->KeyExist("M"));
  // The item covers the modification date as well as the colour: undo removes both keys and redo
  // writes both.
  auto* pFill = new CPDE_FreeTextAnnotUndo_FillColor(Page(0), tb);
  tb->SetInteriorColor(0xFFFFFF, 0);
  tb->SetModDate(CPDE_DateTime());
  pFill->CaptureNew(tb);
  Undo()->AddItem(Doc(), pFill, 0);
  Undo()->Undo(Doc());
  EXPECT_FALSE(tb->GetAnnotDict()->KeyExist("C"));
  EXPECT_FALSE(tb->GetAnnotDict()->KeyExist("M"));
  Undo()->Redo(Doc());
  // Starts as black, so the white checked below has to come from the query.
  COLORREF fill = 0;
  EXPECT_TRUE(tb->QueryFillColor(fill));
  EXPECT_EQ(fill, 0xFFFFFFu);
  EXPECT_TRUE(tb->GetAnnotDict()->KeyExist("M"));

  auto* pOpacity = new CPDE_FreeTextAnnotUndo_Opacity(Page(0), tb);
  tb->SetOpacity(30);
  pOpacity->CaptureNew(tb);
  Undo()->AddItem(Doc(), pOpacity, 0);
  Undo()->Undo(Doc());
  // The source dictionary names no opacity, which reads as 100.
  EXPECT_EQ(tb->GetOpacityPercent(), 100);
  auto* pBorder = new CPDE_FreeTextAnnotUndo_BorderColor(Page(0), tb);
  tb->WriteTextColor(0x00FF00);
  pBorder->CaptureNew(tb);
  Undo()->AddItem(Doc(), pBorder, 0);
  Undo()->Undo(Doc());
  // Colours here keep red in the low byte, so the blue of "0 0 1 rg" in DA reads as 0xFF0000. The
  // border colour item brings back that same value.
  EXPECT_EQ(tb->ReadTextColor(), 0xFF0000u);
}

TEST_F(FreeTextModuleTest, UndoneTypingLeavesTheOldTextInContentsAndRichTextAfterReopening) {
  ASSERT_TRUE(OpenFreeText(FreeTextDoc(
      {"/NM (tb) /Rect [100 100 300 160] /DA (/Helv 10 Tf 0 0 1 rg) /Contents (before)"})));
  CPDE_FreeTextAnnot* tb = Named("tb");
  auto* pItem = new CPDE_FreeTextAnnotUndo_Contents(Page(0), tb);
  EXPECT_EQ(fvtest::U8(pItem->GetDescription()), "Typing");
  tb->SetContentsText(u"after");
  // The source had no rich text, so undo must remove the key and not just put older text in it.
  tb->SetRichContents(u"<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>after</p></body>");
  pItem->CaptureNew(tb);
  Undo()->AddItem(Doc(), pItem, 0);
  Undo()->Undo(Doc());
  EXPECT_EQ(fvtest::U8(tb->GetContents()), "before");
  EXPECT_FALSE(tb->GetAnnotDict()->KeyExist("RC"));
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("undone.pdf");
  ASSERT_TRUE(Save(path));
  {
    // A second parser reads the saved file from disk, independent of the document still open in
    // the editor.
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    CPDF_Dictionary* pPage = parser.GetDocument()->GetPage(0);
    CPDF_Dictionary* pAnnot = pPage->GetArray("Annots")->GetDict(0);
    EXPECT_EQ(fvtest::U8(pAnnot->GetUnicodeText("Contents")), "before");
    EXPECT_FALSE(pAnnot->KeyExist("RC"));
  }
  // Looks at the text as drawn: an appearance left over from the typing would still show "after",
  // even with Contents put right.
  const fvtest::ToolResult text = fvtest::PdfToText(path);
  EXPECT_NE(text.output.find("before"), std::string::npos) << text.output;
  EXPECT_EQ(text.output.find("after"), std::string::npos) << text.output;
  // Saving in between must not cost the redo step.
  Undo()->Redo(Doc());
  EXPECT_EQ(fvtest::U8(tb->GetContents()), "after");
  EXPECT_NE(fvtest::U8(tb->GetAnnotDict()->GetUnicodeText("RC")).find("after"), std::string::npos);
}

TEST_F(FreeTextModuleTest, EditorShortcutsPasteOverwriteAndAlignment) {
  ASSERT_TRUE(OpenFreeText());
  FreeTextFormat* f = FreeText()->GetFreeTextFormat();
  CPDE_FreeTextAnnot* tw = Create(CPDE_FreeTextAnnot::kTypewriter, 100, 500);
  ASSERT_TRUE(tw);
  CPDE_FreeTextAnnotEdit edit(View(0), tw, 1);
  CPDE_FreeTextAnnotEditEx* pWnd = edit.GetEditWnd();
  ASSERT_TRUE(pWnd);
  for (char16_t c : std::u16string(u"abc"))
    edit.OnChar(c);
  EXPECT_EQ(fvtest::U8(edit.GetText()), "abc");

  // Ctrl+A selects; with Alt as well it is no shortcut.
  platform::SetModifierSource([] { return static_cast<int>(Qt::ControlModifier | Qt::AltModifier); });
  // Character 1 is what Ctrl+A sends. CanCopy stands in for a question about the selection, being
  // true only once something is selected.
  edit.OnChar(1);
  EXPECT_FALSE(edit.CanCopy());
  platform::SetModifierSource([] { return static_cast<int>(Qt::ControlModifier); });
  edit.OnChar(1);
  EXPECT_TRUE(edit.CanCopy());
  // The modifier source is global; left in place, it would make the typing below look like Ctrl
  // shortcuts.
  platform::SetModifierSource(nullptr);

  // Insert toggled on: typing replaces the next character.
  edit.SetSel(1, 1);
  platform::SetInsertToggled(TRUE);
  edit.OnChar('X');
  // Switched off at once, as the later typing in this test is meant to insert.
  platform::SetInsertToggled(FALSE);
  EXPECT_EQ(fvtest::U8(edit.GetText()), "aXc");

  // Clipboard text and the paragraphs it must give. A pair in either order, \r\n or \n\r, is one
  // break, while \r\r is two: "a\nb\n\rc" splits into a, b and c.
  struct Paste {
    const char16_t* clip;
    int paragraphs;
  } pastes[] = {{u"a\r\nb", 2}, {u"a\r\rb", 3}, {u"a\nb\n\rc", 3}};
  IPDE_PlatformHandler* pSH = GetPlatformHandler(Host());
  ASSERT_TRUE(pSH);
  for (const Paste& p : pastes) {
    // Each paste starts from an empty text, so breaks of the previous round are not counted.
    edit.SelectAll();
    edit.Clear();
    ASSERT_TRUE(pSH->SetClipboardText(View(0)->GetWindowHandle(), p.clip));
    edit.Paste();
    const std::string text = fvtest::U8(edit.GetText());
    int breaks = 0;
    for (char c : text)
      breaks += c == '\n';
    EXPECT_EQ(breaks + 1, p.paragraphs) << text;
  }

  // Emptied and typed into again: the default alignment comes back first.
  edit.SelectAll();
  // Character 8 is Backspace, which deletes the selection, here the whole text.
  edit.OnChar(8);
  EXPECT_TRUE(pWnd->IsEmptyText());
  f->nAlign = 2;
  edit.OnChar('z');
  // Typing into the emptied text carries the module's new alignment to the annotation and the
  // editor alike.
  EXPECT_EQ(tw->GetAlignment(), 2);
  EXPECT_EQ(edit.GetAlignment(), 2);
}

TEST_F(FreeTextModuleTest, ANewTypewriterUnderRightToLeftStartsRightAligned) {
  ASSERT_TRUE(OpenFreeText());
  Registry()->WriteInt(u"ContentEditor\\Editing", u"MPDirection", 1);
  Registry()->WriteInt(u"ContentEditor\\Editing", u"MPDirectionEnabled", 1);
  CPDE_FreeTextAnnot* tw = Create(CPDE_FreeTextAnnot::kTypewriter, 300, 500);
  ASSERT_TRUE(tw);
  // Set before the editor is built, because the right-to-left defaults checked below are already
  // in place once its constructor returns.
  tw->SetCreating(1);
  {
    CPDE_FreeTextAnnotEdit edit(View(0), tw, 1);
    // The constructor writes to the module's shared format, not just to this one annotation.
    EXPECT_EQ(FreeText()->GetFreeTextFormat()->nAlign, 2);
    EXPECT_EQ(FreeText()->GetFreeTextFormat()->nWritingDirection, 1);
    EXPECT_EQ(edit.GetAlignment(), 2);
    const CFX_FloatRect t = tw->GetTextRect();
    // The anchor is the upper right corner of the text rectangle.
    EXPECT_EQ(edit.GetTextOrigin(), CFX_PointF(t.right, t.top));
    // The text area lies left of the anchor: the line grows leftward.
    const CFX_FloatRect area = edit.CalcTextArea(1);
    EXPECT_LE(area.right, 0);
    EXPECT_LT(area.left, -100);
  }
  // Opening a free-text document does not clear this section, so the direction would carry over
  // into later tests.
  Registry()->DeleteSection(u"ContentEditor\\Editing");
}

TEST_F(FreeTextModuleTest, AnEmptyEditorStartsFromTheModuleFormat) {
  ASSERT_TRUE(OpenFreeText());
  FreeTextFormat* f = FreeText()->GetFreeTextFormat();
  CPDE_FreeTextAnnot* tb = Create(CPDE_FreeTextAnnot::kTextBox, 100, 500, u"", 0, 100, 500, 300, 400);
  ASSERT_TRUE(tb);
  // Changed after the box was created, so these values can reach the text only when the editor is
  // built below.
  f->textColor = 0x00AA00;
  f->bUnderline = 1;
  f->bStrikeout = 1;
  f->nScriptType = 1;
  f->nHorzScale = 80;
  f->fCharSpace = 1.5f;
  f->fLineLeading = 6;
  CPDE_FreeTextAnnotEdit edit(View(0), tb, 0);
  IFX_Edit_Iterator* pIterator = edit.GetEditWnd()->GetEdit()->GetIterator();
  // Word index -1 is the place before the first word. The text is empty, so the properties must be
  // read from the section and not from a word.
  pIterator->SetAt(CFVT_WordPlace(0, 0, -1));
  CFVT_Section section;
  ASSERT_TRUE(pIterator->GetSection(section));
  const CFVT_WordProps& p = section.WordProps;
  // Masks the top byte, leaving the three colour bytes for the comparison.
  EXPECT_EQ(p.dwWordColor & 0xFFFFFF, 0x00AA00u);
  EXPECT_TRUE(p.nWordStyle & FXFONT_UNDERLINE);
  EXPECT_TRUE(p.nWordStyle & FXFONT_LINETHROUGH);
  EXPECT_EQ(p.nScriptType, 1);
  EXPECT_EQ(p.fHorzScale, 80);
  EXPECT_FLOAT_EQ(p.fCharSpace, 1.5f);
  EXPECT_FLOAT_EQ(section.SecProps.fLineLeading, 6);
  // Setting the defaults is no step of the editor's undo.
  EXPECT_FALSE(edit.GetEditWnd()->GetEdit()->CanUndo());
}

TEST_F(FreeTextModuleTest, PlateRectUndoRestoresAreaAndAlignmentOfAnnotationAndFormat) {
  ASSERT_TRUE(OpenFreeText());
  CPDE_FreeTextAnnot* tw = Create(CPDE_FreeTextAnnot::kTypewriter, 100, 500, u"Line");
  ASSERT_TRUE(tw);
  CPDE_FreeTextAnnotEdit edit(tw, 0);
  const CFX_FloatRect oldArea = edit.CalcTextArea(0);
  const CFX_FloatRect newArea(-50, -20, 50, 0);
  // Lives on the stack and is driven directly, without the undo service; 0 and 1 are the old and
  // new alignment.
  CPDE_FreeTextAnnotUndo_PlateRect item(&edit, FreeText(), u"Change Text Align", oldArea, newArea, 0, 1);
  // Redo, undo and redo again end in the new state, so the checks below need both directions to
  // leave the editor usable.
  item.Redo();
  item.Undo();
  item.Redo();
  EXPECT_EQ(tw->GetAlignment(), 1);
  // The alignment goes to the shared format too, so annotations created afterwards would take it
  // over.
  EXPECT_EQ(FreeText()->GetFreeTextFormat()->nAlign, 1);
  EXPECT_EQ(edit.GetEditWnd()->GetEdit()->GetPlateRect(), newArea);
  EXPECT_EQ(fvtest::U8(item.GetUndoTitle()), "Change Text Align");
}

}  // namespace
}  // namespace annottest
