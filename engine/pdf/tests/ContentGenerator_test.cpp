/*
 * Writes page and form objects back to content streams and checks that the result still means the
 * same. Most tests build a small PDF in memory, parse a page into objects, run the generator, then
 * parse the page again or draw it. The generator stores its output in the document's page
 * dictionary, so a second LoadPage on the same document sees the new content while the first page
 * keeps its own object list for comparison. Extra objects given to OnePage are numbered from 5.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "engine/pdf/tests/PageContentCompare.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/needs.h"

namespace {

using pagetest::LoadPage;
using pagetest::OnePage;
using pagetest::Open;

// Gives the decoded bytes of the page's content. A missing stream, a failed load and an empty
// stream come back alike as an empty string, so a test that needs the stream to exist has to check
// for it separately.
std::string ContentOf(CPDF_Dictionary* pPage) {
  CPDF_StreamAcc acc;
  CPDF_Stream* s = pPage->GetStream("Contents");
  if (!s || !acc.LoadAllData(s)) return "";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

// A page that uses every kind of object and state the generator writes.
std::string RichPage() {
  // The numbers 5, 6 and 7 follow the order of the list handed to OnePage below: image, form, tint
  // function.
  std::string resources =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"
      " /XObject << /Im1 5 0 R /Fm1 6 0 R >>"
      " /ExtGState << /GS1 << /ca 0.5 /CA 0.25 /BM /Multiply >> >>"
      " /ColorSpace << /CS1 [/Separation /Spot /DeviceCMYK 7 0 R] >>"
      " /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0]"
      "   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>"
      " /Properties << /P1 << /Foo 1 >> >> >>";
  // Ten objects are painted here. The inline image is 2 by 2 pixels of 3 bytes, so its data gets
  // an explicit length of 12; without it the string would stop at the first zero byte. Text mode 5
  // adds the letters to the clip at ET, so the closing rectangle shows only inside the word.
  std::string content =
      std::string("q 0 0 100 100 re W n 1 0 0 rg 10 10 50 50 re f Q\n"
      "/GS1 gs 0 1 0 RG 4 w [3 1] 0 d 1 J 20 20 m 180 180 l S\n"
      "/CS1 cs 0.7 scn 100 10 40 40 re f*\n"
      "/Span << /MCID 0 >> BDC BT /F1 18 Tf 2 Tc 90 Tz 1 Ts 20 150 Td [(Hello)-200(World)] TJ ET EMC\n"
      "/OC /P1 BDC q 60 0 0 30 120 120 cm /Im1 Do Q EMC\n"
      "q 0.5 0 0 0.5 10 100 cm /Sh1 sh Q\n"
      "q 1 0 0 1 130 60 cm /Fm1 Do Q\n"
      "q 20 0 0 10 20 60 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID ") +
      std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00", 12) +
      " EI Q\n"
      "BT /F1 12 Tf 5 Tr 20 100 Td (Clip) Tj ET 0 0 1 rg 15 95 60 20 re f\n";
  return OnePage(content, resources, "",
                 {pagetest::StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                                         "/DeviceRGB /BitsPerComponent 8",
                                         std::string("\x00\x80\xff\xff\x80\x00", 6)),
                  pagetest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Matrix [2 0 0 2 0 0]",
                                         "0 0 1 rg 0 0 10 10 re f 0 1 0 rg 10 10 10 10 re f"),
                  "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 1 0] /N 1 >>"});
}

// Compares parsed objects and not the text of the two streams, since the same drawing can be
// written in different ways. Generating again from the reloaded page must then give identical
// bytes.
TEST(ContentGenerator, RegeneratedContentParsesToSameObjects) {
  auto parser = Open(RichPage());
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = LoadPage(doc);
  ASSERT_GE(page->CountObjects(), 9);
  CPDF_ContentGenerator(page.get()).GenerateContent();
  auto again = LoadPage(doc);
  std::string diff = pagetest::CompareObjectLists(page.get(), again.get());
  EXPECT_EQ(diff, "") << ContentOf(doc->GetPage(0));
  // Saves and restores, marked-content starts and ends pair up.
  std::string first = ContentOf(doc->GetPage(0));
  // Counts the places where the token stands. The newline in the tokens ties a match to an
  // operator at the end of a line.
  auto count = [&first](const std::string& token) {
    size_t n = 0;
    for (size_t pos = first.find(token); pos != std::string::npos; pos = first.find(token, pos + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("q\n"), count("Q\n"));
  EXPECT_EQ(count("BDC\n") + count("BMC\n"), count("EMC\n"));
  // Without this the check on marks would also hold for output with no marks in it, 0 against 0.
  EXPECT_GT(count("EMC\n"), 0u);
  // And once more: the output is stable.
  CPDF_ContentGenerator(again.get()).GenerateContent();
  EXPECT_EQ(ContentOf(doc->GetPage(0)), first);
}

TEST(ContentGenerator, RegeneratedPageDrawsLikeTheOriginalAndPassesQpdf) {
  auto parser = Open(RichPage());
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = LoadPage(doc);
  auto before = pagetest::Render(page.get());
  ASSERT_TRUE(before);
  CPDF_ContentGenerator(page.get()).GenerateContent();
  auto after = pagetest::Render(page.get());
  ASSERT_TRUE(after);
  EXPECT_LT(pagetest::DiffRatio(*before, *after), 0.01);

  fvtest::ScopedTempDir dir;
  std::string out = dir.Child("regenerated.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str()));
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult check = fvtest::QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
  }
}

// Clearing the objects must leave a Contents stream in place, with no filter and a length of 0,
// rather than drop the entry. The stream is asserted first because ContentOf returns the same
// empty string when there is none.
TEST(ContentGenerator, EmptyPageStoresEmptyPlainStream) {
  auto parser = Open(OnePage("0 0 1 1 re f"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  page->ClearObjects();
  CPDF_ContentGenerator(page.get()).GenerateContent();
  CPDF_Stream* s = parser->GetDocument()->GetPage(0)->GetStream("Contents");
  ASSERT_TRUE(s);
  EXPECT_EQ(ContentOf(parser->GetDocument()->GetPage(0)), "");
  EXPECT_FALSE(s->GetDict()->KeyExist("Filter"));
  // The default of -1 tells a missing Length from a Length of 0.
  EXPECT_EQ(s->GetDict()->GetInteger("Length", -1), 0);
}

// Object 5 already holds FXX1 and FXX3, so the lowest free number is 2. A resource that is already
// listed is found again under its name, and a resource type that the page lacks starts at number
// 1.
TEST(ContentGenerator, NewResourcesGetLowestFreeNames) {
  auto parser = Open(OnePage("", "<< /XObject << /FXX1 5 0 R /FXX3 5 0 R >> >>", "",
                             {pagetest::StreamObject("/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                                     "/BitsPerComponent 8",
                                                     "\x80")}));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = LoadPage(doc);
  CPDF_ContentGenerator gen(page.get());
  auto* other = new CPDF_Stream(new CPDF_Dictionary);
  doc->AddIndirectObject(other);
  EXPECT_EQ(gen.RealizeResource(other, "XObject"), "FXX2");
  EXPECT_EQ(gen.RealizeResource(other, "XObject"), "FXX2");  // found again
  EXPECT_EQ(gen.RealizeResource(doc->GetIndirectObject(5), "XObject"), "FXX1");
  // FALSE turns off the search for an existing entry, so the same stream gets a second name. With
  // 1, 2 and 3 taken, that is FXX4.
  EXPECT_EQ(gen.RealizeResource(other, "XObject", FALSE), "FXX4");
  // A resource type the page did not have yet.
  auto* font = new CPDF_Dictionary;
  font->SetAtName("Type", "Font");
  EXPECT_EQ(gen.RealizeResource(font, "Font"), "FXF1");
  CPDF_Dictionary* fonts = page->GetResources()->GetDict("Font");
  ASSERT_TRUE(fonts);
  EXPECT_TRUE(fonts->GetDict("FXF1"));
  font->Release();
}

// Index 1 is object 5, whose first rectangle comes from the shared stream 4. Removing it may
// change this page alone: writing back into stream 4 would also alter the page at index 0.
TEST(ContentGenerator, SharedContentStreamOfAnotherPageIsLeftAlone) {
  // Pages 3 and 5 share stream 4; page 5 also has stream 6 of its own.
  std::string pdf = pdftest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
       pagetest::StreamObject("", "0 0 10 10 re f"),
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [4 0 R 6 0 R] >>",
       pagetest::StreamObject("", "20 20 10 10 re f")});
  auto parser = Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = LoadPage(doc, 1);
  ASSERT_EQ(page->CountObjects(), 2);
  page->RemoveObject(page->GetFirstObjectPosition());
  CPDF_ContentGenerator(page.get()).GenerateContent();
  // Page 1 keeps its content; page 2 now has one stream of its own.
  EXPECT_EQ(ContentOf(doc->GetPage(0)), "0 0 10 10 re f");
  CPDF_Object* contents = doc->GetPage(1)->GetElementValue("Contents");
  ASSERT_TRUE(contents && contents->IsStream());
  EXPECT_NE(contents->GetObjNum(), 4u);
  auto again = LoadPage(doc, 1);
  ASSERT_EQ(again->CountObjects(), 1);
  EXPECT_EQ(again->GetObjectByIndex(0)->GetRect(), CFX_FloatRect(20, 20, 30, 30));
}

// A parsed form holds its objects with the form's Matrix already applied: the corner (5, 5)
// becomes 5 * 2 + 10 = 20 and 5 * 2 = 10. The generator has to take the Matrix out again as it
// writes; otherwise the next parse would apply it twice and x would run from 30 to 50 instead of
// 10 to 20.
TEST(ContentGenerator, FormKeepsItsMatrixAndObjectPlaces) {
  auto parser = Open(OnePage("/Fm1 Do", "<< /XObject << /Fm1 5 0 R >> >>", "",
                             {pagetest::StreamObject("/Subtype /Form /BBox [0 0 50 50] /Matrix [2 0 0 2 10 0]",
                                                     "0 0 5 5 re f")}));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  auto* formObj = static_cast<CPDF_FormObject*>(page->GetObjectByIndex(0));
  CPDF_Form* form = formObj->m_pForm.get();
  ASSERT_EQ(form->CountObjects(), 1);
  const CFX_FloatRect box = form->GetObjectByIndex(0)->GetRect();
  EXPECT_EQ(box, CFX_FloatRect(10, 0, 20, 10));
  CPDF_ContentGenerator(form).GenerateContent();
  form->ParseContent();
  ASSERT_EQ(form->CountObjects(), 1);
  EXPECT_EQ(form->GetObjectByIndex(0)->GetRect(), box);
}

TEST(ContentGenerator, ChangedObjectsDrawWhereTheyWereMoved) {
  auto parser = Open(OnePage("1 0 0 rg 0 0 20 20 re f"));
  ASSERT_TRUE(parser);
  auto page = LoadPage(parser->GetDocument());
  page->GetObjectByIndex(0)->Transform(CFX_Matrix(1, 0, 0, 1, 100, 100));
  CPDF_ContentGenerator(page.get()).GenerateContent();
  auto bitmap = pagetest::Render(page.get());
  ASSERT_TRUE(bitmap);
  // Page 200 high: (110, 110) in the page is pixel row 90.
  EXPECT_EQ(bitmap->GetPixel(110, 90) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(bitmap->GetPixel(10, 190) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace

namespace {

// Identity-H reads two bytes per code, so the ten bytes of the string are five codes. If the
// generator wrote 0x41 as one byte, or dropped a zero code, the bytes after it would pair up
// differently and the text read back would not match.
TEST(ContentGenerator, TwoByteCodesKeepTheirLengthIncludingZero) {
  std::string resources =
      "<< /Font << /F0 << /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H"
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial"
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
      " /FontDescriptor << /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 0 1000 1000]"
      " /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>"
      " /DW 500 /W [0 [250] 65 [700]] >>] >> >> >>";
  auto parser = pagetest::Open(pagetest::OnePage("BT /F0 10 Tf 10 10 Td <00000041000000200041> Tj ET", resources));
  ASSERT_TRUE(parser);
  auto page = pagetest::LoadPage(parser->GetDocument());
  ASSERT_EQ(page->CountObjects(), 1);
  auto* text = static_cast<CPDF_TextObject*>(page->GetObjectByIndex(0));
  EXPECT_EQ(text->GetCharCodes(), (std::vector<DWORD>{0, 0x41, 0, 0x20, 0x41}));
  CPDF_ContentGenerator(page.get()).GenerateContent();
  auto again = pagetest::LoadPage(parser->GetDocument());
  EXPECT_EQ(pagetest::CompareObjectLists(page.get(), again.get()), "");
}

}  // namespace

namespace {

// The stamping road: a new form on a new stream, filled with objects,
// written, and put in front of the page's content.
TEST(ContentGenerator, NewFormStampedOnPageOnce) {
  auto parser = pagetest::Open(pagetest::OnePage("0 0 1 rg 0 0 200 200 re f"));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = pagetest::LoadPage(doc);
  auto* stream = new CPDF_Stream(new CPDF_Dictionary);
  stream->GetDict()->SetAtName("Type", "XObject");
  stream->GetDict()->SetAtName("Subtype", "Form");
  stream->GetDict()->SetAtRect("BBox", CFX_FloatRect(0, 0, 200, 200));
  auto* formObj = new CPDF_FormObject;
  formObj->DefaultStates();
  formObj->m_pForm = std::make_unique<CPDF_Form>(doc, page->GetResources(), stream);
  auto* square = new CPDF_PathObject;
  square->DefaultStates();
  square->m_ColorState.GetModify()->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICERGB);
  const float red[3] = {1, 0, 0};
  square->m_ColorState.GetModify()->m_FillColor.SetValue(red, 3);
  square->m_Path.AppendRect(50, 50, 100, 100);
  square->m_FillType = PDFFILL_WINDING;
  square->CalcBoundingBox();
  formObj->m_pForm->AppendObject(square);
  // The page paints a form by name with Do, so the form's own operators have to be written to its
  // stream separately from the page's.
  CPDF_ContentGenerator(formObj->m_pForm.get()).GenerateContent();
  formObj->CalcBoundingBox();
  page->AppendObject(formObj);  // stamped over the page (last layer)
  CPDF_ContentGenerator(page.get()).GenerateContent();
  EXPECT_NE(stream->GetObjNum(), 0u);  // the document took the stream
  // A second run has to find the stream already listed under its name; a fresh name each time
  // would make the resources grow with each save.
  CPDF_ContentGenerator(page.get()).GenerateContent();
  CPDF_Dictionary* xobjects = page->GetResources()->GetDict("XObject");
  ASSERT_TRUE(xobjects);
  EXPECT_EQ(xobjects->GetCount(), 1u);  // written twice, named once

  auto bitmap = pagetest::Render(page.get());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetPixel(75, 125) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(bitmap->GetPixel(10, 10) & 0xFFFFFF, 0x0000FFu);
  auto again = pagetest::LoadPage(doc);
  ASSERT_EQ(again->CountObjects(), 2);
  EXPECT_EQ(pagetest::CompareObjectLists(page.get(), again.get()), "");
}

}  // namespace

namespace {

// Text made by code: a standard font added to the document, codes with
// kerning, colours; written, read back and drawn.
TEST(ContentGenerator, TextObjectMadeByCodeRoundTrips) {
  auto parser = pagetest::Open(pagetest::OnePage(""));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = pagetest::LoadPage(doc);
  CPDF_Font* font = CPDF_Font::AddStandardFont(doc, "Helvetica");
  ASSERT_TRUE(font);
  auto* text = new CPDF_TextObject;
  text->DefaultStates();
  CPDF_TextStateData* ts = text->m_TextState.GetModify();
  ts->m_pFont = font;
  ts->m_FontSize = 40;
  text->m_PosX = 20;
  text->m_PosY = 100;
  // The two lists run side by side, and the kerning value sits at the index of the
  // PDF_TEXT_KERNING mark. A negative value moves on: 500 / 1000 * 40 = 20 units.
  text->SetItems({'H', PDF_TEXT_KERNING, 'I'}, {0, -500, 0});
  CPDF_TextObjectItem second;
  // Index 1 is the I, since the kerning entry does not count as a character. Its origin is 20 +
  // 28.88 + 20 = 68.88.
  text->GetCharInfo(1, &second);
  // H is 722/1000 of the em in Helvetica; the kerning adds half an em.
  EXPECT_NEAR(second.m_OriginX, 20 + 40 * 0.722f + 20, 0.01);
  page->AppendObject(text);
  CPDF_ContentGenerator(page.get()).GenerateContent();
  auto again = pagetest::LoadPage(doc);
  ASSERT_EQ(again->CountObjects(), 1);
  auto* back = static_cast<CPDF_TextObject*>(again->GetObjectByIndex(0));
  EXPECT_EQ(back->GetCharCodes(), text->GetCharCodes());
  // Compares pointers: the reloaded text must reach the very dictionary the font was added with,
  // not a like one.
  EXPECT_EQ(back->m_TextState->m_pFontDict, font->GetFontDict());
  CPDF_TextObjectItem item;
  back->GetCharInfo(1, &item);
  EXPECT_NEAR(item.m_OriginX, second.m_OriginX, 0.01);
  auto bitmap = pagetest::Render(again.get());
  ASSERT_TRUE(bitmap);
  // Rows 60 to 99 are heights 100 to 140, the band above the baseline where letters of size 40
  // stand. More than 50 dark pixels out of 4000 are enough.
  int dark = 0;
  for (int y = 60; y < 100; ++y)
    for (int x = 20; x < 120; ++x) dark += (bitmap->GetPixel(x, y) & 0xFF) < 128;
  EXPECT_GT(dark, 50);
}

}  // namespace
