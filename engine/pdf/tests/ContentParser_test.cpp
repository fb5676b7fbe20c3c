/*
 * Feeds short content streams to the parser and checks the page objects, states and positions that
 * come out. Most tests wrap the content in a one-page PDF with OnePage, open it, and read the
 * objects of the loaded page by index, in painting order; extra objects given to OnePage are
 * numbered from 5. The ContentParserHostile tests use damaged or very deeply nested content and
 * ask that parsing still ends in an orderly way. The last ones go below the page, to the lexer and
 * to the step that reads content before parsing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_ContentLexer.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_ShadingObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamContentParser.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/pdf/tests/PageContentCompare.h"
#include "engine/pdf/tests/PageTestSupport.h"

namespace {

using pagetest::LoadPage;
using pagetest::OnePage;
using pagetest::Open;

// Courier glyphs are 600/1000 of the font size wide, so at size 10 a character takes 6 units and
// positions can be worked out by hand. One test below cuts the last closing brackets off this
// string, so its ending matters.
const char kFontRes[] =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>";

// Four operators paint: B*, f, S and b. The first path carries the cm matrix as a value of its
// own, so its line width stays 3 and is not doubled to 6.
TEST(ContentParser, PathsWithFillRulesStrokeAndStates) {
  auto parser = Open(OnePage(
      "q 2 0 0 2 10 10 cm 3 w 1 J 2 j [4 2] 1 d 1 0 0 RG 0 0 1 rg 0 0 m 10 0 l 10 10 l h B* Q\n"
      "0 0 5 5 re f\n0 0 m 5 5 l S\n0 0 m 5 5 l n\n0.5 g 0 0 5 5 re b"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 4);  // "n" paints nothing
  auto* p0 = static_cast<CPDF_PathObject*>(page->GetObjectByIndex(0));
  ASSERT_EQ(p0->GetType(), PDFPAGE_PATH);
  EXPECT_EQ(p0->m_FillType, PDFFILL_ALTERNATE);
  EXPECT_TRUE(p0->m_bStroke);
  EXPECT_EQ(p0->m_Matrix, CFX_Matrix(2, 0, 0, 2, 10, 10));
  EXPECT_EQ(p0->m_GraphState->m_LineWidth, 3);
  EXPECT_EQ(p0->m_GraphState->m_LineCap, CFX_GraphStateData::LineCapRound);
  EXPECT_EQ(p0->m_GraphState->m_LineJoin, CFX_GraphStateData::LineJoinBevel);
  ASSERT_EQ(p0->m_GraphState->m_DashCount, 2);
  EXPECT_EQ(p0->m_GraphState->m_DashPhase, 1);
  EXPECT_EQ(p0->m_ColorState.GetFillColor()->GetARGB(), 0xFF0000FFu);
  EXPECT_EQ(p0->m_ColorState.GetStrokeColor()->GetARGB(), 0xFFFF0000u);
  // After Q the states are back to their defaults.
  auto* p1 = static_cast<CPDF_PathObject*>(page->GetObjectByIndex(1));
  EXPECT_EQ(p1->m_FillType, PDFFILL_WINDING);
  EXPECT_FALSE(p1->m_bStroke);
  EXPECT_TRUE(p1->m_Matrix.IsIdentity());
  EXPECT_EQ(p1->m_GraphState->m_LineWidth, 1);
  EXPECT_EQ(p1->m_ColorState.GetFillColor()->GetARGB(), 0xFF000000u);
  EXPECT_EQ(static_cast<CPDF_PathObject*>(page->GetObjectByIndex(2))->m_FillType, PDFFILL_NONE);
  // Objects that share their states share the records.
  EXPECT_EQ(p1->m_GraphState, page->GetObjectByIndex(2)->m_GraphState);
  auto* p3 = static_cast<CPDF_PathObject*>(page->GetObjectByIndex(3));
  EXPECT_TRUE(p3->m_bStroke);
  EXPECT_TRUE(p3->m_Path.GetFlag(p3->m_Path.GetPointCount() - 1) & FXPT_CLOSEFIGURE);
}

// Each W or W* adds its path to the clip with its own fill rule, and the order is kept: first the
// rectangle (nonzero), then the line (even-odd). Both reach the 100 by 100 rectangle, although
// neither is painted. Q drops the two together, so the last object has no clip.
TEST(ContentParser, ClipPathsApplyToLaterObjectsUntilRestore) {
  auto parser = Open(OnePage("q 0 0 50 50 re W n 10 10 m 20 20 l W* n 0 0 100 100 re f Q 0 0 1 1 re f"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 2);
  const CPDF_ClipPath& clip = page->GetObjectByIndex(0)->m_ClipPath;
  ASSERT_EQ(clip.GetPathCount(), 2);
  EXPECT_EQ(clip.GetClipType(0), PDFFILL_WINDING);
  EXPECT_EQ(clip.GetClipType(1), PDFFILL_ALTERNATE);
  EXPECT_TRUE(page->GetObjectByIndex(1)->m_ClipPath.IsNull());
}

TEST(ContentParser, TextItemsPositionsAndState) {
  auto parser = Open(OnePage(
      "BT /F1 10 Tf 2 Tc 3 Tw 50 Tz 4 Ts 2 Tr 1 0 0 1 100 700 Tm [(AB) -1000 (C )] TJ (D) Tj ET", kFontRes));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 2);
  auto* t = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  ASSERT_EQ(t->GetType(), PDFPAGE_TEXT);
  // The number inside TJ is stored as an item of its own between the characters, so there are 5
  // items but 4 characters.
  EXPECT_EQ(t->CountItems(), 5);  // A B kerning C space
  EXPECT_EQ(t->CountChars(), 4);
  EXPECT_TRUE(t->HasKerning());
  EXPECT_FLOAT_EQ(t->m_PosX, 100);
  EXPECT_FLOAT_EQ(t->m_PosY, 700);
  const CPDF_TextStateData* ts = t->m_TextState.GetObject();
  EXPECT_EQ(ts->m_FontSize, 10);
  EXPECT_EQ(ts->m_CharSpace, 2);
  EXPECT_EQ(ts->m_WordSpace, 3);
  EXPECT_FLOAT_EQ(ts->m_HorzScale, 0.5f);
  EXPECT_EQ(ts->m_Rise, 4);
  EXPECT_EQ(ts->m_TextMode, PDFTEXT_FILL_STROKE);
  ASSERT_TRUE(ts->m_pFontDict);
  // Courier: 600 per em; (6 + 2) * 0.5 = 4 per character; the kerning of
  // 1000 moves on by 10 * 0.5 = 5.
  CPDF_TextObjectItem item;
  t->GetCharInfo(1, &item);
  EXPECT_FLOAT_EQ(item.m_OriginX, 104);
  // The index counts characters and passes over the kerning, so 2 is the C: 100 + 2 * 4 + 5 = 113.
  t->GetCharInfo(2, &item);
  EXPECT_FLOAT_EQ(item.m_OriginX, 113);
  EXPECT_FLOAT_EQ(item.m_OriginY, 704);  // rise
  // The space gets word spacing: C (4) + space (4 + 1.5) = 9.5 after 113.
  auto* d = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(1));
  EXPECT_FLOAT_EQ(d->m_PosX, 122.5f);
}

// A resource name longer than the backend keeps in its dictionaries (127
// bytes) still finds its resource, so the text keeps its font.
TEST(ContentParser, LongResourceNamesFindTheirResources) {
  std::string name;
  // Each round adds 12 or 13 characters, so the loop stops at 172 after 14 rounds. The escape #20
  // stands for one byte, which leaves 144 bytes once decoded, still over 127. Content and
  // resources spell the name alike and must treat it alike.
  for (int i = 0; name.size() < 160; ++i) name += "Long#20name" + std::to_string(i);
  auto parser = Open(OnePage("BT /" + name + " 10 Tf 100 700 Td (A) Tj ET",
                             "<< /Font << /" + name + " << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 1);
  auto* t = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  EXPECT_NE(t->GetFont(), nullptr);
  EXPECT_NE(t->m_TextState.GetObject()->m_pFontDict, nullptr);
}

// The text matrix already includes cm: the Td offset (5, 6) doubled gives (10, 12). The font size
// is not part of it, or the scale would be 20. No leading is set, so T* and ' move down by 0.
TEST(ContentParser, TextMatrixIncludesCurrentTransformation) {
  auto parser = Open(OnePage("2 0 0 2 0 0 cm BT /F1 10 Tf 5 6 Td (A) Tj T* (B) ' ET", kFontRes));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 2);
  auto* t = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  EXPECT_EQ(t->GetTextMatrix(), CFX_Matrix(2, 0, 0, 2, 10, 12));
  EXPECT_EQ(t->m_TextState->m_CTM[0], 2);
}

TEST(ContentParser, ChangingTextStateRecomputesPositions) {
  auto parser = Open(OnePage("BT /F1 10 Tf (AB) Tj ET", kFontRes));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  auto* t = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  const float before = t->GetRect().Width();
  t->m_TextState.GetModify()->m_FontSize = 20;
  // The new size was written straight into the state record, so the object has to be told to lay
  // out its characters again. The second one then starts at 0.6 * 20 = 12 instead of 6, and the
  // width doubles.
  t->RecalcPositionData();
  CPDF_TextObjectItem item;
  t->GetCharInfo(1, &item);
  EXPECT_FLOAT_EQ(item.m_OriginX, 12);
  EXPECT_FLOAT_EQ(t->GetRect().Width(), before * 2);
}

// Marks nest like brackets, and an object takes on those open when it is painted: the image has
// one, the shading one, the form two (OC and Tag), and the inline image, painted after the last
// EMC, none.
TEST(ContentParser, ImagesShadingsFormsAndMarks) {
  std::string resources =
      "<< /XObject << /Im1 5 0 R /Fm1 6 0 R >> /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB "
      "/Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> "
      "/Properties << /P1 << /Foo 1 >> >> >>";
  auto parser = Open(OnePage(
      "/Span << /MCID 3 >> BDC q 10 0 0 20 5 5 cm /Im1 Do Q EMC /OC /P1 BDC /Sh1 sh /Tag BMC /Fm1 Do EMC EMC "
      "q 2 0 0 2 0 0 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \x10\x20 EI Q",
      resources, "",
      {pagetest::StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "\x80"),
       pagetest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 5 5]",
                              "0 0 1 1 re f 0 0 2 2 re f")}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 4);
  auto* img = static_cast<CPDF_ImageObject*>(page->GetObjectByIndex(0));
  ASSERT_EQ(img->GetType(), PDFPAGE_IMAGE);
  EXPECT_FALSE(img->IsInline());
  EXPECT_EQ(img->m_Matrix, CFX_Matrix(10, 0, 0, 20, 5, 5));
  EXPECT_EQ(img->m_ContentMark.CountItems(), 1);
  EXPECT_EQ(img->m_ContentMark.GetMCID(), 3);
  EXPECT_EQ(img->m_ContentMark.GetItem(0).GetParamType(), CPDF_ContentMarkItem::MCID);

  auto* sh = page->GetObjectByIndex(1);
  ASSERT_EQ(sh->GetType(), PDFPAGE_SHADING);
  EXPECT_EQ(sh->m_ContentMark.GetItem(0).GetParamType(), CPDF_ContentMarkItem::PropertiesDict);
  EXPECT_EQ(sh->m_ContentMark.GetItem(0).GetPropertyName(), "P1");

  auto* form = static_cast<CPDF_FormObject*>(page->GetObjectByIndex(2));
  ASSERT_EQ(form->GetType(), PDFPAGE_FORM);
  EXPECT_EQ(form->m_ContentMark.CountItems(), 2);
  ASSERT_TRUE(form->m_pForm);
  EXPECT_EQ(form->m_pForm->CountObjects(), 2);
  // The form's objects are parsed with its Matrix applied.
  EXPECT_EQ(form->m_pForm->GetObjectByIndex(1)->GetRect(), CFX_FloatRect(5, 5, 7, 7));
  // The form's box comes from its BBox, 0 to 10 moved by 5, and not from its paths, which reach no
  // further than 7.
  EXPECT_EQ(form->GetRect(), CFX_FloatRect(5, 5, 15, 15));

  auto* inl = static_cast<CPDF_ImageObject*>(page->GetObjectByIndex(3));
  ASSERT_TRUE(inl->IsInline());
  EXPECT_EQ(inl->GetPixelWidth(), 2);
  // Inline images use short keys and names; they are stored in the long form, so /CS /G is found
  // as ColorSpace DeviceGray.
  EXPECT_EQ(inl->GetStream()->GetDict()->GetString("ColorSpace"), "DeviceGray");
  EXPECT_TRUE(inl->m_ContentMark.IsNull());
  auto bitmap = inl->LoadDIBitmap(parser->GetDocument());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetPixel(0, 0), 0xFF101010u);
  EXPECT_EQ(bitmap->GetPixel(1, 0), 0xFF202020u);
}

// Each level moves the origin by 1, so the first path is painted 20000 units to the right. If one
// restore were lost on the way back, a shift would be left over in the second path's matrix.
TEST(ContentParserHostile, DeepSaveNestingEndsBalanced) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "q 1 0 0 1 1 0 cm\n";
  content += "0 0 1 1 re f\n";
  for (int i = 0; i < 20000; ++i) content += "Q\n";
  content += "0 0 1 1 re f\n";
  auto parser = Open(OnePage(content));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 2);
  // Every Q took back its own q: the last path is at the origin again.
  EXPECT_TRUE(static_cast<CPDF_PathObject*>(page->GetObjectByIndex(1))->m_Matrix.IsIdentity());
}

// A form that is still being parsed is not entered again, and the repeated Do yields no object.
// Form 5 keeps its path and loses the inner /A. Form 7, whose one operator leads back to 6, ends
// up empty.
TEST(ContentParserHostile, FormCyclesAndDeepNestingStop) {
  // Form 5 paints itself; form 6 paints 7 which paints 6.
  auto parser = Open(OnePage(
      "/A Do /B Do", "<< /XObject << /A 5 0 R /B 6 0 R >> >>", "",
      {pagetest::StreamObject("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /A 5 0 R >> >>",
                              "0 0 1 1 re f /A Do"),
       pagetest::StreamObject("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /C 7 0 R >> >>", "/C Do"),
       pagetest::StreamObject("/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /B 6 0 R >> >>", "/B Do")}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 2);
  auto* a = static_cast<CPDF_FormObject*>(page->GetObjectByIndex(0));
  ASSERT_EQ(a->m_pForm->CountObjects(), 1);  // the path; the inner self-reference is left out
  auto* b = static_cast<CPDF_FormObject*>(page->GetObjectByIndex(1));
  ASSERT_EQ(b->m_pForm->CountObjects(), 1);
  auto* c = static_cast<CPDF_FormObject*>(b->m_pForm->GetObjectByIndex(0));
  EXPECT_EQ(c->m_pForm->CountObjects(), 0);
}

TEST(ContentParserHostile, DistinctFormsNestOnlyToTheLimit) {
  // A chain of 40 different forms, each painting the next.
  std::vector<std::string> extra;
  // Builds objects 5 to 44, each naming the next number as /N. The last one lists 45, which does
  // not exist, but its content paints a rectangle instead of /N.
  for (int i = 0; i < 40; ++i) {
    int self = 5 + i;
    std::string next = i + 1 < 40 ? "/N Do" : "0 0 1 1 re f";
    extra.push_back(pagetest::StreamObject(
        "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /N " + std::to_string(self + 1) + " 0 R >> >>",
        next));
  }
  auto parser = Open(OnePage("/N Do", "<< /XObject << /N 5 0 R >> >>", "", extra));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  int depth = 0;
  CPDF_PageObjectHolder* holder = page.get();
  // Walks down while a holder has exactly one object and that object is a form, counting the forms
  // passed. An empty holder ends the walk as well as one with a path.
  while (holder->CountObjects() == 1 && holder->GetObjectByIndex(0)->GetType() == PDFPAGE_FORM) {
    holder = static_cast<CPDF_FormObject*>(holder->GetObjectByIndex(0))->m_pForm.get();
    ++depth;
  }
  EXPECT_LE(depth, CPDF_StreamContentParser::kMaxFormLevel + 1);
  EXPECT_GT(depth, 5);
}

// A word inside an array that closes is skipped, as other readers do; an
// array that does not close ends at the first word, which runs as an
// operator.
TEST(ContentParser, StrayWordsInsideArrays) {
  // In the first two cases the array closes, so the stray words are passed over and the strings
  // around them still count: AB, C and D make 4 characters. In the last two it stays open, and d
  // and ET run as operators. In the fourth case AB and C are never shown, which leaves the single
  // D.
  struct Case {
    const char* content;
    std::vector<int> types;  // of the page objects
    int chars;               // of the last object, a text object
  } cases[] = {
      {"BT /F1 10 Tf [(AB) -100 (C) Tf (D)] TJ ET", {PDFPAGE_TEXT}, 4},
      {"BT /F1 10 Tf [(AB) bogus 12 Tw (CD)] TJ ET", {PDFPAGE_TEXT}, 4},
      {"[3 2 d 0 0 10 10 re f BT /F1 10 Tf (AB) Tj ET", {PDFPAGE_PATH, PDFPAGE_TEXT}, 2},
      {"BT /F1 10 Tf [(AB) (C) ET 0 0 10 10 re f BT /F1 10 Tf (D) Tj ET", {PDFPAGE_PATH, PDFPAGE_TEXT}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    auto parser = Open(OnePage(c.content, kFontRes));
    ASSERT_TRUE(parser);
    auto page = LoadPage(parser->GetDocument());
    std::vector<int> types;
    for (int i = 0; i < page->CountObjects(); ++i) types.push_back(page->GetObjectByIndex(i)->GetType());
    ASSERT_EQ(types, c.types);
    auto* last = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(page->CountObjects() - 1));
    EXPECT_EQ(last->CountChars(), c.chars);
  }
}

TEST(ContentParserHostile, TruncatedInlineImagesAndBrokenSyntax) {
  // Each string begins with a whole rectangle, followed by something cut short, out of range or
  // out of place. The rectangle must survive; how many objects the broken rest yields is left
  // open, hence the lower bound of 1 below.
  const char* const contents[] = {
      "0 0 1 1 re f BI /W 100 /H 100 /CS /RGB /BPC 8 ID \x01\x02\x03",
      "0 0 1 1 re f BI /W 2147483647 /H 2147483647 /CS /CMYK /BPC 16 ID \x01\x02\x03 EI",
      "0 0 1 1 re f BI /W 1 /H 1 /F /AHx ID 00 ",
      "0 0 1 1 re f BI /W 1 /H 1 /CS",
      "0 0 1 1 re f [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ Tj",
      "0 0 1 1 re f << /A << /B (unterminated",
      "0 0 1 1 re f 1e999999 1e99999 m 1 2 3 4 5 6 7 8 9 l",
      "0 0 1 1 re f BT /NoFont 12 Tf (abc) Tj ET ) } ] >> W",
  };
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    auto parser = Open(OnePage(content));
    ASSERT_TRUE(parser);
    auto page = LoadPage(parser->GetDocument());
    ASSERT_TRUE(page->IsParsed());
    ASSERT_GE(page->CountObjects(), 1);
    EXPECT_EQ(page->GetObjectByIndex(0)->GetType(), PDFPAGE_PATH);
  }
}

// Every kind of object moves with Transform, its clip with it, and a clone
// keeps the old place.
TEST(PageObjects, TransformAndCloneForEveryKind) {
  // sizeof counts the ending zero, so taking 4 off leaves out that zero and the last space and two
  // brackets, which close the outer dictionary. The added entries then land inside it, and the new
  // text closes it again.
  std::string resources = std::string(kFontRes, sizeof(kFontRes) - 4) +
                          " /XObject << /Im1 5 0 R /Fm1 6 0 R >> /Shading << /Sh1 << /ShadingType 2 /ColorSpace"
                          " /DeviceRGB /Coords [0 0 1 0] /BBox [0 0 10 10] /Function << /FunctionType 2 /Domain [0 1]"
                          " /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>";
  auto parser = Open(OnePage(
      "q 0 0 100 100 re W n BT /F1 10 Tf 10 10 Td (AB) Tj ET q 10 0 0 10 0 0 cm /Im1 Do Q /Fm1 Do /Sh1 sh "
      "0 0 10 10 re f Q",
      resources, "",
      {pagetest::StreamObject("/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                              "\x80"),
       pagetest::StreamObject("/Subtype /Form /BBox [0 0 10 10]", "0 0 5 5 re f")}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 5);
  const CFX_Matrix move(2, 0, 0, 2, 50, 20);
  for (int i = 0; i < page->CountObjects(); ++i) {
    CPDF_PageObject* obj = page->GetObjectByIndex(i);
    SCOPED_TRACE(obj->GetType());
    CFX_FloatRect expected = obj->GetRect();
    move.TransformRect(expected);
    // The clone has to be taken before Transform. The move must not reach it through anything the
    // two share, so its box and its clip are checked against the old values.
    std::unique_ptr<CPDF_PageObject> clone(obj->Clone());
    obj->Transform(move);
    EXPECT_TRUE(pagetest::NearRect(obj->GetRect(), expected));
    // The clip moves with the object: 100 * 2 + 50 = 250 across and 100 * 2 + 20 = 220 up.
    EXPECT_EQ(obj->m_ClipPath.GetPath(0)->GetBoundingBox(), CFX_FloatRect(50, 20, 250, 220));
    ASSERT_EQ(clone->GetType(), obj->GetType());
    EXPECT_FALSE(pagetest::NearRect(clone->GetRect(), obj->GetRect()));
    EXPECT_EQ(clone->m_ClipPath.GetPath(0)->GetBoundingBox(), CFX_FloatRect(0, 0, 100, 100));
  }
  auto* text = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  EXPECT_EQ(text->GetTextMatrix(), CFX_Matrix(2, 0, 0, 2, 70, 40));
}

// Identity-V asks for vertical writing, and the font gives no vertical widths, so the default of
// one em downwards applies: 10 units at size 10. The two characters start at 150 and 140, and the
// next Tj goes on at 130 with x unchanged.
TEST(ContentParser, VerticalTextAdvancesDownwards) {
  std::string resources =
      "<< /Font << /F0 << /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-V"
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho"
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
      " /FontDescriptor << /Type /FontDescriptor /FontName /Mincho /Flags 4 /FontBBox [0 -200 1000 800]"
      " /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >> /DW 1000 >>] >> >> >>";
  auto parser = Open(OnePage("BT /F0 10 Tf 100 150 Td <00410042> Tj <0043> Tj ET", resources));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 2);
  auto* first = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  if (!first->IsVertical()) GTEST_SKIP() << "the font did not load as vertical";
  CPDF_TextObjectItem item;
  first->GetCharInfo(1, &item);
  EXPECT_FLOAT_EQ(item.m_OriginX, 100);
  EXPECT_FLOAT_EQ(item.m_OriginY, 140);
  auto* second = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(1));
  EXPECT_FLOAT_EQ(second->m_PosX, 100);
  EXPECT_FLOAT_EQ(second->m_PosY, 130);
  EXPECT_FLOAT_EQ(first->GetRect().Height(), 20);
}

// Idx is not one of the short names for inline images, so it has to be looked up in the page's
// ColorSpace resources. Sample 0 picks the first palette entry, FF0000, and sample 1 the second,
// 00FF00.
TEST(ContentParser, InlineImageWithNamedColourSpaceDecodes) {
  auto parser = Open(OnePage(std::string("q 2 0 0 1 0 0 cm BI /W 2 /H 1 /CS /Idx /BPC 8 ID ") +
                                 std::string("\x00\x01", 2) + " EI Q",
                             "<< /ColorSpace << /Idx [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >>"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 1);
  auto* image = static_cast<CPDF_ImageObject*>(page->GetObjectByIndex(0));
  auto bitmap = image->LoadDIBitmap(parser->GetDocument());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(bitmap->GetPixel(1, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST(ContentLexer, TokensKnowTheirBytesAndInlineImageDataIsSteppedOver) {
  // A name ends at any delimiter; strings and image data hide what they hold.
  const std::string content = "/F1\n12 Tf(/F2 ) Tj/A%c\ngs BI /W 4 /H 1 /CS/Cs1/BPC 8 ID /X Y EI /Last Do";
  CPDF_ContentLexer lexer;
  lexer.SetData(std::vector<BYTE>(content.begin(), content.end()));
  std::vector<std::string> names;
  CFX_ByteString text;
  while (true) {
    const CPDF_ContentLexer::TokenType type = lexer.NextToken(&text);
    if (type == CPDF_ContentLexer::kEof) break;
    if (type == CPDF_ContentLexer::kName)
      names.push_back(std::string(text.c_str()) + "@" + content.substr(lexer.GetTokenStart(), lexer.GetPos() - lexer.GetTokenStart()));
    if (type == CPDF_ContentLexer::kKeyword && text == "BI") {
      std::pair<size_t, size_t> cs;
      // The order matters: after the BI keyword comes the dictionary up to ID, and then the data
      // up to EI. Both calls move the lexer on, so the names inside the image do not come back as
      // tokens of the loop.
      std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> dict(lexer.ReadInlineImageDict(&cs));
      ASSERT_TRUE(dict);
      EXPECT_EQ(dict->GetInteger("Width"), 4);
      EXPECT_EQ(content.substr(cs.first, cs.second - cs.first), "/Cs1");
      size_t start = 0, end = 0;
      ASSERT_TRUE(lexer.ReadInlineImageData(CPDF_StreamContentParser::InlineImageDataLength(dict.get(), nullptr),
                                            &start, &end));
      EXPECT_EQ(content.substr(start, end - start), "/X Y");
    }
  }
  // F2 is missing because it stands in a string, and X because it is image data. A ends at the
  // percent sign, where a comment starts.
  EXPECT_EQ(names, (std::vector<std::string>{"F1@/F1", "A@/A", "Last@/Last"}));
  // Data cut short ends the content.
  const std::string cut = "BI /W 100 /H 100 /BPC 8 /CS /G ID abc";
  lexer.SetData(std::vector<BYTE>(cut.begin(), cut.end()));
  lexer.NextToken(&text);
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> dict(lexer.ReadInlineImageDict());
  ASSERT_TRUE(dict);
  size_t start = 0, end = 0;
  // 100 by 100 grey samples need 10000 bytes and 3 are there, so the read fails and the lexer goes
  // to the end instead of reading abc as tokens.
  EXPECT_FALSE(lexer.ReadInlineImageData(CPDF_StreamContentParser::InlineImageDataLength(dict.get(), nullptr),
                                         &start, &end));
  EXPECT_TRUE(lexer.AtEnd());
}

}  // namespace

// Long runs of white space between tokens are cut when the content is
// read for parsing; strings, comments and inline image data are kept whole.
TEST(ContentParser, ReadingCutsLongWhiteSpaceOnlyBetweenTokens) {
  const std::string run(200, ' ');
  const std::string kept(CPDF_Page::kKeptWhiteSpace, ' ');
  // The expected texts end in a newline that reading adds after the stream. The newline that ends
  // a comment counts towards the kept white space, so one space fewer remains there. The image of
  // 40 by 5 grey samples takes 200 bytes, exactly the run of spaces, which therefore has to stay
  // whole as data. In /ID the word is a name and not the operator, so the run after it is cut.
  const struct {
    std::string content;
    std::string read;
  } cases[] = {
      {"0 0 m" + run + "5 5 l S", "0 0 m" + kept + "5 5 l S\n"},
      {"BT /F1 12 Tf (a" + run + "b) Tj ET", "BT /F1 12 Tf (a" + run + "b) Tj ET\n"},
      {"BT /F1 12 Tf (a\\)(" + run + ")) Tj ET", "BT /F1 12 Tf (a\\)(" + run + ")) Tj ET\n"},
      {"% (comment\n" + run + "0 g", "% (comment\n" + std::string(CPDF_Page::kKeptWhiteSpace - 1, ' ') + "0 g\n"},
      {"BI /W 40 /H 5 /BPC 8 /CS /G ID " + run + " EI" + run + "Q",
       "BI /W 40 /H 5 /BPC 8 /CS /G ID " + run + " EI" + kept + "Q\n"},
      {"/ID" + run + "Do", "/ID" + kept + "Do\n"},
      // Longer tokens that begin or end with "ID" are no operator.
      {"q IDX" + run + "Q", "q IDX" + kept + "Q\n"},
      {"q XID" + run + "Q", "q XID" + kept + "Q\n"},
  };
  for (const auto& c : cases) {
    auto parser = Open(OnePage(c.content));
    ASSERT_TRUE(parser);
    auto page = LoadPage(parser->GetDocument());
    std::vector<BYTE> data;
    EXPECT_EQ(CPDF_Page::ReadContent(page->PlanContent(), 0, nullptr, &data), CPDF_Page::kContentRead);
    EXPECT_EQ(std::string(data.begin(), data.end()), c.read) << c.content;
    // A limit below the content's size gives up.
    data.clear();
    // Each case holds 200 characters in one run alone, so a limit of 100 is too low for it; the
    // limit of 0 used above let the content through.
    EXPECT_EQ(CPDF_Page::ReadContent(page->PlanContent(), 100, nullptr, &data), CPDF_Page::kContentTooLong);
  }
}
