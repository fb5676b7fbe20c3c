// The stored page element read and written with engine objects only: dates,
// removal of an element's form with its resource entry, settings streams as
// outside input, text blocks, and forms written the way the printer stamps
// them.

#include <gtest/gtest.h>

#include <string>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/format/CPDE_PDBatchPageCache.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "testing/ScopedEnv.h"
#include "testing/pdf_bytes.h"

namespace {

// /Length is the byte count of data; the line break before endstream lies outside it. Settings
// with a byte-order mark or multi-byte text get a correct length without the caller counting.
std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The parser is started on a pointer into bytes, so the two are kept together. bytes is declared
// first and so destroyed last, after the parser that was given its memory.
struct Parsed {
  std::string bytes;
  CPDF_Parser parser;
  CPDF_Document* doc() { return parser.GetDocument(); }
};

// Parses its own copy of the text, because callers pass temporaries. The object lives on the heap,
// so the characters keep their address when the pointer is returned. Any result of StartParse
// other than 0 gives nullptr.
std::unique_ptr<Parsed> Parse(const std::string& bytes) {
  auto p = std::make_unique<Parsed>();
  p->bytes = bytes;
  if (p->parser.StartParse(reinterpret_cast<const BYTE*>(p->bytes.data()), p->bytes.size()) != 0) return nullptr;
  return p;
}

std::unique_ptr<CPDF_Page> LoadPage(CPDF_Document* pDoc, int index) {
  auto page = std::make_unique<CPDF_Page>();
  if (!page->Load(pDoc, pDoc->GetPage(index))) return nullptr;
  page->ParseContent();
  return page;
}

FX_POSITION FirstForm(CPDF_Page* pPage) {
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) {
    // GetNextObject moves pos on to the following object, so the position of the object just
    // looked at has to be saved first. RemoveFormObject takes the position, not the object.
    const FX_POSITION at = pos;
    if (pPage->GetNextObject(pos)->GetType() == PDFPAGE_FORM) return at;
  }
  return nullptr;
}

// The winter value is 13:05:09 UTC and the summer value 12:05:09 UTC: they lie 10537200 seconds
// apart, one hour less than 122 days. The offset must belong to the moment being formatted; one
// taken from the current season would fail one of the two Berlin rows.
TEST(ElementStorage, DatesCarryTheZoneOffsetOfTheirMoment) {
  // 3 March and 3 July 2014, 14:05:09 in Berlin.
  const time_t winter = 1393851909, summer = 1404389109;
  struct Case {
    const char* zone;
    time_t moment;
    const char* expected;
  };
  const Case cases[] = {
      {"Europe/Berlin", winter, "D:20140303140509+01'00'"},
      {"Europe/Berlin", summer, "D:20140703140509+02'00'"},
      {"UTC", winter, "D:20140303130509Z00'00'"},
      {"America/New_York", winter, "D:20140303080509-05'00'"},
      {"Asia/Kolkata", winter, "D:20140303183509+05'30'"},
  };
  for (const Case& c : cases) {
    fvtest::ScopedEnv tz("TZ", c.zone);
    EXPECT_EQ(MakeLastModifiedDate(c.moment), c.expected) << c.zone;
  }
}

TEST(ElementStorage, RemovingAFormKeepsTheResourceEntryOthersStillUse) {
  // Page 1 draws element form 9 (and, in one case, a second time); the
  // case decides how its resources are shared.
  const std::string form = Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 10 10 re f");
  struct Case {
    const char* name;
    std::string page1, page2, tree, content1;
    // Whether /Fm0 is still in the resources once its drawing is gone. It may go only when no
    // other page shares the dictionary and nothing else on this page draws it.
    bool kept;
  };
  const std::string own = "/Resources << /XObject << /Fm0 9 0 R >> >>";
  const std::string shared = "/Resources 10 0 R";
  const Case cases[] = {
      {"the page's own dictionary", own, "", "", "/Fm0 Do", false},
      {"one dictionary for both pages", shared, shared, "", "/Fm0 Do", true},
      {"inherited from the page tree", "", "", "/Resources 10 0 R", "/Fm0 Do", true},
      {"an /XObject dictionary both share", "/Resources << /XObject 11 0 R >>", "/Resources << /XObject 11 0 R >>", "",
       "/Fm0 Do", true},
      {"the form drawn twice on the page", own, "", "", "/Fm0 Do /Fm0 Do", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects are numbered by their place in the list, from 1: the pages are 3 and 5, the form 9,
    // the shared resources 10 and the shared /XObject dictionary 11. The two empty dictionaries
    // hold numbers 7 and 8; taking one out would shift the later references.
    auto pdf = Parse(fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                           "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 " + c.tree + " >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Contents 4 0 R " +
                                               c.page1 + " >>",
                                           Stream("", c.content1),
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Contents 6 0 R " +
                                               c.page2 + " >>",
                                           Stream("", "/Fm0 Do"), "<< >>", "<< >>", form,
                                           "<< /XObject << /Fm0 9 0 R >> >>", "<< /Fm0 9 0 R >>"}));
    ASSERT_TRUE(pdf);
    auto page = LoadPage(pdf->doc(), 0);
    ASSERT_TRUE(page);
    const int before = page->CountObjects();
    ASSERT_TRUE(RemoveFormObject(FirstForm(page.get()), page.get()));
    // For the form drawn twice, two drawings become one, and the one left still looks up /Fm0, so
    // the entry has to stay. In the other cases the count goes from 1 to 0.
    EXPECT_EQ(page->CountObjects(), before - 1);
    CPDF_Dictionary* pXObjects = page->GetResources()->GetDict("XObject");
    EXPECT_EQ(pXObjects->KeyExist("Fm0"), c.kept);
  }
  // Nothing that is not a form object goes.
  auto pdf = Parse(fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] /Contents 4 0 R >>",
                                         Stream("", "0 g 0 0 1 1 re f")}));
  auto page = LoadPage(pdf->doc(), 0);
  // The only object here is a filled path, so the position is valid but of the wrong kind: the
  // call must report false and leave the page as it was.
  EXPECT_FALSE(RemoveFormObject(page->GetFirstObjectPosition(), page.get()));
  EXPECT_EQ(page->CountObjects(), 1);
}

// A page drawing, through a content stream appended to its own, a form
// marked as the printer marks its stamps: settings behind a byte-order
// mark, no Artifact mark, an optional-content membership.
std::string StampedPdf(const std::string& word, const std::string& settings) {
  // Object 7 holds the settings, 8 the optional-content group and 9 the membership that the form
  // names in /OC. word becomes the /Private name by which FindElementForms tells the kinds apart.
  // The page's own stream fills a square first, so the form is not the page's first object.
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 5 0 R] "
       "/Resources << /XObject << /Fm0 6 0 R >> >> >>",
       Stream("", "0 0 1 rg 10 10 50 50 re f"), Stream("", "q /Fm0 Do Q"),
       Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /OC 9 0 R /PieceInfo << /ADBE_CompoundType "
              "<< /DocSettings 7 0 R /LastModified (D:20240101120000Z00'00') /Private /" +
                  word + " >> >>",
              "1 0 0 rg 100 100 20 20 re f"),
       Stream("", settings), "<< /Type /OCG /Name (Watermark) >>", "<< /Type /OCMD /OCGs 8 0 R >>"});
}

TEST(ElementStorage, FormsStampedAsThePrinterDoesAreRecognisedAndRead) {
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?><WatermarkSettings version=\"8.0\">"
      "<Font name=\"Helvetica\" type=\"Helvetica\" size=\"24.000000\"/>Draft</WatermarkSettings>";
  auto pdf = Parse(StampedPdf("Watermark", xml));
  ASSERT_TRUE(pdf);
  auto page = LoadPage(pdf->doc(), 0);
  auto forms = FindElementForms(page.get(), kPDE_WatermarkWord);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_TRUE(FindElementForms(page.get(), kPDE_HeaderFooterWord).empty());
  EXPECT_EQ(forms[0]->m_ContentMark.CountItems(), 0);
  EXPECT_EQ(GetElementLastModified(forms[0]), "D:20240101120000Z00'00'");
  std::string read;
  ASSERT_TRUE(GetElementSettingsData(forms[0], &read));
  // The byte-order mark is three bytes, EF BB BF; the settings come back without it, starting at
  // the XML declaration.
  EXPECT_EQ(read, xml.substr(3));
  PDE_WARTEMARK_SETTINS settings;
  ASSERT_TRUE(settings.ReadXml(reinterpret_cast<const BYTE*>(read.data()), read.size(), nullptr));
  EXPECT_EQ(settings.m_Text, CFX_WideString(u"Draft"));
  EXPECT_EQ(GetFormSourceKind(forms[0]), 2);
}

TEST(ElementStorage, OversizedSettingsStreamsAreNotRead) {
  // 2 MiB of settings: the form is still an
  // element, its settings are not read.
  const std::string huge = "<?xml version=\"1.0\"?><WatermarkSettings>" + std::string(2 << 20, ' ') +
                           "</WatermarkSettings>";
  auto pdf = Parse(StampedPdf("Watermark", huge));
  ASSERT_TRUE(pdf);
  auto page = LoadPage(pdf->doc(), 0);
  auto forms = FindElementForms(page.get(), kPDE_WatermarkWord);
  ASSERT_EQ(forms.size(), 1u);
  // A marker value, to show that a refused read leaves the caller's string alone.
  std::string read = "untouched";
  EXPECT_FALSE(GetElementSettingsData(forms[0], &read));
  EXPECT_EQ(read, "untouched");
  // Just within the limit (with the byte-order mark) it is read.
  const std::string fits = std::string("\xEF\xBB\xBF") + std::string(1 << 20, ' ');
  auto fitting = Parse(StampedPdf("Watermark", fits));
  auto fittingPage = LoadPage(fitting->doc(), 0);
  EXPECT_TRUE(GetElementSettingsData(FindElementForms(fittingPage.get(), kPDE_WatermarkWord).at(0), &read));
  EXPECT_EQ(read.size(), size_t{1} << 20);
}

TEST(ElementStorage, TextBlocksMatchWithoutBlanksAndBySizeAndColour) {
  // The two show operators give "Page 1 " and " of 3". Joined and stripped of blanks they are
  // Page1of3, in pure red.
  const std::string form = Stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 300 50] /Resources << /Font << /F1 8 0 R >> >>",
      "BT 1 0 0 rg /F1 12 Tf 10 10 Td (Page 1 ) Tj ( of 3) Tj ET");
  auto pdf = Parse(fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << /XObject << /X 5 0 R >> >> >>",
       Stream("", "/X Do"), form, "<< >>", "<< >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  ASSERT_TRUE(pdf);
  auto page = LoadPage(pdf->doc(), 0);
  auto* pForm = static_cast<CPDF_FormObject*>(page->GetObjectAt(FirstForm(page.get())));
  ASSERT_TRUE(pForm);
  struct Case {
    const char16_t* text;
    DWORD colour;
    float size;
    bool matches;
  };
  // Colours hold red in the low byte, so red is 0x0000FF and 0xFF0000 is blue. The second row
  // shows that blanks and line breaks are dropped from the wanted text as well. A size off by
  // 0.001 is already a mismatch.
  const Case cases[] = {
      {u"Page1of3", 0x0000FF, 12, true},       {u"Page 1\r\nof 3", 0x0000FF, 12, true},
      {u"Page1of4", 0x0000FF, 12, false},      {u"Page1of3", 0xFF0000, 12, false},
      {u"Page1of3", 0x0000FF, 12.001f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchTextBlock(pForm, c.text, c.colour, c.size), c.matches) << CFX_WideString(c.text).UTF8Encode().c_str();
}

TEST(ElementStorage, BatchPagesAreLoadedOnceAndParsed) {
  auto pdf = Parse(fvtest::MakeBlankPagesPdfBytes(3));
  ASSERT_TRUE(pdf);
  CPDE_PDBatchPageCache cache(pdf->doc());
  EXPECT_EQ(cache.GetPageCount(), 3);
  // Page indexes start at 0, so 1 is the second of three pages and 3 is the first index past the
  // end. Asking again must give the same CPDF_Page, not a fresh one with its own objects.
  CPDF_Page* pPage = cache.GetPage(1);
  ASSERT_TRUE(pPage);
  EXPECT_TRUE(pPage->IsParsed());
  EXPECT_EQ(cache.GetPage(1), pPage);
  EXPECT_EQ(cache.GetAnnotList(1), cache.GetAnnotList(1));
  EXPECT_FALSE(cache.GetPage(3));
  EXPECT_FALSE(cache.GetPage(-1));
}

}  // namespace
