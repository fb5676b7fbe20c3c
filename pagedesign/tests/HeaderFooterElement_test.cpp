// Headers, footers and Bates numbers on the pages of open documents: one
// form per page for page-dependent texts and one shared form otherwise,
// positions within the margins on turned pages, both storage modes, shrink,
// updates that keep unchanged texts, and Bates numbers beside headers.

#include <gtest/gtest.h>

#include <cmath>

#include "api/CReader_Annot.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/tests/element_host.h"
#include "platform/win_window_types.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using pdtest::Data;
using pdtest::PagesPdf;
using pdtest::TextPage;

// Lists the forms on a page that carry the given marker word. Header/footer and Bates forms have
// different words, so the tests can count them separately.
std::vector<CPDF_FormObject*> Forms(CPDF_Page* pPage, const char* word = kPDE_HeaderFooterWord) {
  return FindElementForms(pPage, word);
}

// The object number identifies the form's stream in the file. Equal numbers on two pages mean a
// shared form, and an equal number after an update means the form was kept.
DWORD FormNumber(const CPDF_FormObject* pForm) { return pForm->m_pForm->GetFormStream()->GetObjNum(); }

// Reads the reference itself without following it, because its number shows whether the settings
// were written anew. Returns 0 when the entry is absent or not a reference.
DWORD SettingsNumber(const CPDF_FormObject* pForm) {
  CPDF_Object* pRef =
      pForm->m_pForm->GetFormDict()->GetDict("PieceInfo")->GetDict("ADBE_CompoundType")->GetElement("DocSettings");
  return pRef && pRef->IsReference() ? pRef->AsReference()->GetRefObjNum() : 0;
}

std::string U8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

std::string Letters(int pages) {
  std::vector<std::pair<std::string, std::string>> list;
  for (int i = 0; i < pages; ++i) list.push_back(TextPage(pdtest::kLetter, i + 1));
  return PagesPdf(list);
}

// Fixture for both element classes. It works on the elements directly, without a dialog, and looks
// at the PDF objects they leave in the document.
class HeaderFooterElement : public pdtest::ElementTest {
 protected:
  void SetUp() override {
    pdtest::ElementTest::SetUp();
    UseAnnotObjects();
  }
  template <typename T>
  std::unique_ptr<T> Make(IPDE_PEDocument* pDoc) {
    // Gives a fresh element with fixed settings. The tests make a second one to update or remove,
    // so that it must learn everything from the document through Find.
    auto element = std::make_unique<T>(pDoc, Mgr());
    _tagPDE_PD_HAFSETTINGS& s = element->GetSettings();
    s.m_FontName = u"Helvetica";
    s.m_FontSize = 9;
    // Both flags are needed to cover all pages; clearing one leaves out every second page, as the
    // Bates test does.
    s.m_PageRange.even = s.m_PageRange.odd = 1;
    // A fixed day keeps date texts the same whenever the tests run.
    element->SetToday(PDE_DATE{2024, 3, 5});
    return element;
  }
};

TEST_F(HeaderFooterElement, APageNumberTextGetsAFormPerPageAndAFixedTextOneForAll) {
  IPDE_PEDocument* pDoc = OpenBytes("ten.pdf", Letters(10));
  ASSERT_TRUE(pDoc);
  auto element = Make<CPDE_PDHeaderFooterElement>(pDoc);
  element->GetSettings().m_HeaderLeft = u"Chapter <<Page 1 of n>>";
  element->GetSettings().m_FooterCenter = u"Company confidential";
  // With FALSE the element is added as a new one; the text test below uses TRUE to add beside an
  // existing one.
  ASSERT_EQ(element->Add(FALSE), 1);
  // Collects form numbers over all pages. The size of each set is the number of different forms in
  // use.
  std::set<DWORD> headers, footers;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    auto forms = Forms(PageOf(pDoc, i));
    // The header's form comes before the footer's, which the indexes 0 and 1 below rely on.
    ASSERT_EQ(forms.size(), 2u);
    headers.insert(FormNumber(forms[0]));
    footers.insert(FormNumber(forms[1]));
    EXPECT_EQ(U8(GetArtifactProperty(forms[0], "Contents")), "Chapter Page " + std::to_string(i + 1) + " of 10");
    EXPECT_EQ(U8(GetArtifactProperty(forms[0], "Subtype")), "Header");
    EXPECT_EQ(U8(GetArtifactProperty(forms[1], "Contents")), "Company confidential");
  }
  // The header's text differs on each page, so there are ten forms. The footer's is the same
  // everywhere, so ten pages share one.
  EXPECT_EQ(headers.size(), 10u);
  EXPECT_EQ(footers.size(), 1u);
  // The group: listed and on, with only its page-element usage.
  CPDF_Dictionary* pGroup = Forms(PageOf(pDoc, 0))[0]->m_pForm->GetFormDict()->GetDict("OC")->GetDict("OCGs");
  EXPECT_EQ(pGroup->GetUnicodeText("Name"), CFX_WideString(u"Headers/Footers"));
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"), "HF");
  EXPECT_FALSE(pGroup->GetDict("Usage")->KeyExist("Print"));
  CPDF_Dictionary* pProps = pDoc->GetPDFDocument()->GetRoot()->GetDict("OCProperties");
  // The group is switched on once for the document, not once per page. Without an AS array,
  // viewers have no rule that changes its state for printing or viewing.
  EXPECT_EQ(pProps->GetDict("D")->GetArray("ON")->GetCount(), 1u);
  EXPECT_FALSE(pProps->GetDict("D")->GetArray("AS"));
  const std::string path = ExpectOutsideReadersAgree(pDoc, "ten-out.pdf");
  const std::string text = fvtest::PdfToText(path).output;
  for (int i = 1; i <= 10; ++i)
    EXPECT_NE(text.find("Chapter Page " + std::to_string(i) + " of 10"), std::string::npos) << i;
  EXPECT_NE(text.find("Company confidential"), std::string::npos);
}

TEST_F(HeaderFooterElement, PositionsLieWithinTheMarginsAndTurnWithThePage) {
  IPDE_PEDocument* pDoc = OpenBytes("two.pdf", PagesPdf({TextPage(pdtest::kLetter, 1),
                                                         TextPage(pdtest::kLetter, 2, "/Rotate 90")}));
  ASSERT_TRUE(pDoc);
  auto element = Make<CPDE_PDHeaderFooterElement>(pDoc);
  // A 100 x 9 text: the centre footer between the margins 72 and 72.
  const CFX_FloatRect text(0, -9, 100, 0);
  const CFX_FloatRect footer = element->PositionBox(PageOf(pDoc, 0), text, 4);
  // Index 4 is the centre footer. Between the side margins lie 612 - 144 = 468 points, so the left
  // edge is at 72 + (468 - 100) / 2 = 256. The top edge sits on the bottom margin of 36, and the
  // text fills the 9 points below it.
  EXPECT_TRUE(BoxNearlyEqual(footer, CFX_FloatRect(256, 27, 356, 36)));
  const CFX_FloatRect header = element->PositionBox(PageOf(pDoc, 0), text, 0);
  // A header stands on its margin line: 792 - 36 = 756 is its bottom edge and 765 its top. It
  // starts at the left margin of 72.
  EXPECT_TRUE(BoxNearlyEqual(header, CFX_FloatRect(72, 756, 172, 765)));
  // On the turned page the displayed footer runs up its right edge.
  const CFX_FloatRect turned = element->PositionBox(PageOf(pDoc, 1), text, 4);
  // This page is displayed 792 wide, so the text begins at (792 - 100) / 2 = 346, measured along
  // the page's own y axis. The displayed heights of 27 to 36 count inwards from the right edge:
  // 612 - 36 = 576 to 612 - 27 = 585.
  EXPECT_TRUE(BoxNearlyEqual(turned, CFX_FloatRect(576, 346, 585, 446)))
      << turned.left << " " << turned.bottom << " " << turned.right << " " << turned.top;

  element->GetSettings().m_FooterCenter = u"Footer";
  element->GetSettings().m_HeaderRight = u"Header";
  // From here the texts are stored as annotations and not as forms in the page content.
  element->GetSettings().m_FixedPrint = 1;
  element->GetSettings().m_TopMargin = 50;
  element->GetSettings().m_BottomMargin = 20;
  ASSERT_EQ(element->Add(FALSE), 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    pPage->GetPDFPage();
    ASSERT_EQ(pPage->CountAnnots(), 2);
    // The header's annotation is first, so the footer's is at index 1.
    CPDF_Dictionary* pFooter = pPage->GetAnnot(1)->GetPDFAnnot()->GetAnnotDict();
    EXPECT_EQ(pFooter->GetString("Subtype"), "HeaderFooter");
    EXPECT_FALSE(pFooter->KeyExist("Contents"));
    CPDF_Stream* pAppearance = pFooter->GetDict("AP")->GetStream("N");
    CPDF_Dictionary* pApDict = pAppearance->GetDict();
    // The appearance does not draw the text itself. It places a second form, Fm0, which holds the
    // text.
    CPDF_Stream* pForm = pApDict->GetDict("Resources")->GetDict("XObject")->GetStream("Fm0");
    ASSERT_TRUE(pForm);
    EXPECT_FALSE(pForm->GetDict()->KeyExist("OC"));
    const CFX_FloatRect box = pForm->GetDict()->GetRect("BBox");
    // Width, height and bottom edge of the text form. The expected values are built from these, so
    // the test does not depend on the font's measures.
    const float w = box.right - box.left, d = box.top - box.bottom, b = box.bottom;
    const CFX_FloatRect rect = pFooter->GetRect("Rect");
    if (i == 0) {
      EXPECT_NEAR(rect.top, 20, 1e-3);
      // On the upright page the footer hangs from its margin line at 20, by the height of its
      // text.
      EXPECT_NEAR(rect.bottom, 20 - d, 1e-3);
      EXPECT_TRUE(BoxNearlyEqual(pApDict->GetRect("BBox"), CFX_FloatRect(0, 0, w, d)));
    } else {
      const float W = 612;
      // On the turned page width and height change places, and the box lies against the right edge
      // of the page.
      EXPECT_TRUE(BoxNearlyEqual(pApDict->GetRect("BBox"), CFX_FloatRect(W - d, 0, W, w)));
      CFX_ByteString expected;
      // The matrix sends (x, y) to (W + b - y, x). The text's bottom edge, y = b, lands on W, and
      // its top edge, y = b + d, on W - d. This fills the box checked above.
      expected.Format("1 0 0 1 0 0 cm q\r\n %f %f %f %f %f %f cm /Fm0 Do\r\nQ", 0.0f, 1.0f, -1.0f, 0.0f, W + b, 0.0f);
      EXPECT_EQ(Data(pAppearance), expected.c_str());
      EXPECT_NEAR(rect.right - rect.left, d, 1e-3);
      EXPECT_NEAR(rect.top - rect.bottom, w, 1e-3);
    }
  }
  ExpectOutsideReadersAgree(pDoc, "annots-out.pdf");
}

TEST_F(HeaderFooterElement, ShrinkFitsTheContentBetweenTheMarginsOnce) {
  IPDE_PEDocument* pDoc = OpenBytes("one.pdf", Letters(1));
  ASSERT_TRUE(pDoc);
  auto textScale = [&]() {
    CPDF_Page* pPage = PageOf(pDoc, 0);
    FX_POSITION pos = pPage->GetFirstObjectPosition();
    while (pos) {
      CPDF_PageObject* pObj = pPage->GetNextObject(pos);
      if (pObj->GetType() == PDFPAGE_TEXT) return pObj->GetRect().top - pObj->GetRect().bottom;
    }
    return 0.0f;
  };
  const float before = textScale();
  auto element = Make<CPDE_PDHeaderFooterElement>(pDoc);
  element->GetSettings().m_Shrink = 1;
  element->GetSettings().m_FooterLeft = u"<<1>>";
  ASSERT_EQ(element->Add(FALSE), 1);
  // The height between the margins is 792 - 36 - 36 = 720, which gives a factor of about 0.909.
  // The side margins do not count: they would give 468 / 612, about 0.765.
  EXPECT_NEAR(textScale() / before, 720.0f / 792.0f, 1e-3);
  // Updating with shrink on again (only the footer changes) does not
  // shrink a second time.
  auto update = Make<CPDE_PDHeaderFooterElement>(pDoc);
  // Find loads the stored settings into the new element, shrink included. It has to come before
  // the change, so that Update knows which texts are already in the document.
  ASSERT_EQ(update->Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(update->GetSettings().m_Shrink, 1);
  update->GetSettings().m_FooterLeft = u"Page <<1>>";
  ASSERT_EQ(update->Update(), 1);
  // The same ratio as after adding. A second shrink would have given about 0.826.
  EXPECT_NEAR(textScale() / before, 720.0f / 792.0f, 1e-3);
  // Undo gives the content its size back.
  Undo()->Undo(pDoc);
  // Two undos, one for the update and one for the add; the shrink goes back together with the add.
  Undo()->Undo(pDoc);
  EXPECT_NEAR(textScale(), before, 1e-3);
  EXPECT_TRUE(Forms(PageOf(pDoc, 0)).empty());
}

TEST_F(HeaderFooterElement, AnUpdateKeepsUnchangedTextsAndRebuildsChangedDates) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", Letters(3));
  ASSERT_TRUE(pDoc);
  auto add = Make<CPDE_PDHeaderFooterElement>(pDoc);
  add->GetSettings().m_HeaderCenter = u"Report";
  add->GetSettings().m_FooterRight = u"<<m/d/yyyy>>";
  ASSERT_EQ(add->Add(FALSE), 1);
  // These numbers are noted before any update, so that later checks can tell a kept form from a
  // rebuilt one.
  const DWORD header = FormNumber(Forms(PageOf(pDoc, 0))[0]);
  const DWORD date = FormNumber(Forms(PageOf(pDoc, 0))[1]);
  const DWORD settings = SettingsNumber(Forms(PageOf(pDoc, 0))[0]);
  const float headerTop = Forms(PageOf(pDoc, 0))[0]->GetRect().top;

  // Only the top margin changes, on the same day: both forms stay, moved.
  auto margin = Make<CPDE_PDHeaderFooterElement>(pDoc);
  ASSERT_EQ(margin->Find(nullptr, FALSE), kPDE_FindFound);
  // The top margin grows from the default 36 to 72, so the header must move down by 36 points
  // while its form stays the same object.
  margin->GetSettings().m_TopMargin = 72;
  ASSERT_EQ(margin->Update(), 1);
  for (int i = 0; i < 3; ++i) {
    auto forms = Forms(PageOf(pDoc, i));
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(FormNumber(forms[0]), header);
    EXPECT_EQ(FormNumber(forms[1]), date);
    EXPECT_NEAR(forms[0]->GetRect().top, headerTop - 36, 1e-3);
    // The margin is part of the stored settings, so they are written to a new object even though
    // both texts are kept.
    EXPECT_NE(SettingsNumber(forms[0]), settings);
  }
  // A day later the date text is another: that form is made anew, the
  // header's stays.
  auto later = Make<CPDE_PDHeaderFooterElement>(pDoc);
  // Overrides the day set in Make. This must happen before Update, which compares the date text
  // with the one on the page.
  later->SetToday(PDE_DATE{2024, 3, 6});
  ASSERT_EQ(later->Find(nullptr, FALSE), kPDE_FindFound);
  later->GetSettings().m_TopMargin = 60;
  ASSERT_EQ(later->Update(), 1);
  auto forms = Forms(PageOf(pDoc, 0));
  ASSERT_EQ(forms.size(), 2u);
  // The header has been through two updates and still uses the form from the first add.
  EXPECT_EQ(FormNumber(forms[0]), header);
  EXPECT_NE(FormNumber(forms[1]), date);
  EXPECT_EQ(U8(GetArtifactProperty(forms[1], "Contents")), "3/6/2024");
  ExpectOutsideReadersAgree(pDoc, "updated-out.pdf");
}

TEST_F(HeaderFooterElement, AnElementFoundWithoutAGroupGetsOneListedButNotOn) {
  // A hand-written settings document with little more than a font and one left header. The rest is
  // absent and has to be filled in by the reader.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><HeaderFooterSettings version=\"8.0\">"
                          "<Font name=\"Helvetica\" size=\"9\"/><Header><Left>Old</Left></Header>"
                          "</HeaderFooterSettings>";
  // The page draws a form marked as a header that has no optional-content entry. The references 6
  // and 7 are the two extra objects in the order given, so adding a page or an object before them
  // would change the numbers.
  const std::string bytes = PagesPdf(
      {{"/MediaBox [0 0 612 792] /Resources << /XObject << /H 6 0 R >> >>", "q 1 0 0 1 72 750 cm /H Do Q"}},
      {pdtest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 -9 20 0] /PieceInfo << /ADBE_CompoundType << "
                            "/DocSettings 7 0 R /Private /Header >> >>",
                            "0 g 0 -9 20 9 re f"),
       pdtest::StreamObject("", xml)});
  IPDE_PEDocument* pDoc = OpenBytes("found.pdf", bytes);
  ASSERT_TRUE(pDoc);
  auto element = Make<CPDE_PDHeaderFooterElement>(pDoc);
  // Besides reading the settings, Find gives the element a group when the document has none.
  ASSERT_EQ(element->Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(element->GetSettings().m_HeaderLeft, CFX_WideString(u"Old"));
  ASSERT_TRUE(element->GetOCRef());
  CPDF_Dictionary* pProps = pDoc->GetPDFDocument()->GetRoot()->GetDict("OCProperties");
  ASSERT_TRUE(pProps);
  EXPECT_EQ(pProps->GetArray("OCGs")->GetCount(), 1u);
  // Compares pointers: the listed group must be the very dictionary the element refers to, not an
  // equal copy.
  EXPECT_EQ(pProps->GetArray("OCGs")->GetDict(0), element->GetOCRef()->GetDict("OCGs"));
  EXPECT_FALSE(pProps->GetDict("D")->GetArray("ON"));
}

TEST_F(HeaderFooterElement, BatesNumbersAndHeadersLiveSideBySide) {
  IPDE_PEDocument* pDoc = OpenBytes("six.pdf", Letters(6));
  ASSERT_TRUE(pDoc);
  auto header = Make<CPDE_PDHeaderFooterElement>(pDoc);
  header->GetSettings().m_HeaderLeft = u"Exhibit A";
  ASSERT_EQ(header->Add(FALSE), 1);
  auto bates = Make<CPDE_PDBatesNumberingElement>(pDoc);
  // Nothing has been numbered yet, so there is no range to report.
  EXPECT_TRUE(bates->BatesRangeText(u"-").IsEmpty());
  bates->GetSettings().m_FooterRight = u"<<Bates Number#6#1#DOC->>";
  bates->GetSettings().m_PageRange.even = 0;  // odd page numbers: indexes 0, 2, 4
  ASSERT_EQ(bates->Add(FALSE), 1);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    CPDF_Page* pPage = PageOf(pDoc, i);
    EXPECT_EQ(Forms(pPage).size(), 1u);
    auto numbers = Forms(pPage, kPDE_BatesWord);
    // An odd index is an even page number, which the range leaves out. The header is still present
    // there, as checked just above.
    if (i % 2) {
      EXPECT_TRUE(numbers.empty());
      continue;
    }
    ASSERT_EQ(numbers.size(), 1u);
    // The number counts the pages that were numbered, not the pages of the document: index 4 is
    // the third one and gets DOC-000003.
    EXPECT_EQ(U8(GetArtifactProperty(numbers[0], "Contents")), "DOC-00000" + std::to_string(i / 2 + 1));
    EXPECT_EQ(U8(GetArtifactProperty(numbers[0], "Subtype")), "BatesN");
  }
  // The range joins the first and last numbers with the given separator and leaves out the prefix.
  EXPECT_EQ(bates->BatesRangeText(u"-"), CFX_WideString(u"000001-000003"));
  EXPECT_EQ(CPDE_PDBatesNumberingElement::MaxForDigits(6), 999999u);
  // Zero digits are treated as one, so the largest number is 9.
  EXPECT_EQ(CPDE_PDBatesNumberingElement::MaxForDigits(0), 9u);

  // Each finds and removes only its own.
  auto batesAgain = Make<CPDE_PDBatesNumberingElement>(pDoc);
  ASSERT_EQ(batesAgain->Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(batesAgain->GetSettings().m_FooterRight, CFX_WideString(u"<<Bates Number#6#1#DOC->>"));
  EXPECT_TRUE(batesAgain->GetSettings().m_HeaderLeft.IsEmpty());
  // Removes the Bates numbers through an element that knows them just from the document. The loop
  // below checks that the header stayed.
  ASSERT_EQ(batesAgain->Remove(TRUE), 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Forms(PageOf(pDoc, i), kPDE_BatesWord).empty());
    EXPECT_EQ(Forms(PageOf(pDoc, i)).size(), 1u);
  }
  auto headerAgain = Make<CPDE_PDHeaderFooterElement>(pDoc);
  ASSERT_EQ(headerAgain->Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(headerAgain->GetSettings().m_HeaderLeft, CFX_WideString(u"Exhibit A"));
  modal_.QueueMessageBoxAnswer(IDYES);
  // The header is removed through the menu command, which asks first, hence the answer queued
  // above.
  Mgr()->RunMenuCommand(0, CPDE_PD_UIMgr::kRemoveCommand);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Forms(PageOf(pDoc, i)).empty());
}

TEST_F(HeaderFooterElement, ABatesElementMarksOnlyItsNumberTextsAsItsOwn) {
  IPDE_PEDocument* pDoc = OpenBytes("two.pdf", Letters(2));
  ASSERT_TRUE(pDoc);
  auto bates = Make<CPDE_PDBatesNumberingElement>(pDoc);
  bates->GetSettings().m_HeaderLeft = u"Confidential";
  // Four digits starting at 7. The last # opens an empty prefix field, which is accepted and adds
  // nothing to the number.
  bates->GetSettings().m_FooterRight = u"<<Bates Number#4#7#>>";
  ASSERT_EQ(bates->Add(FALSE), 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CPDF_Page* pPage = PageOf(pDoc, i);
    auto headers = Forms(pPage);
    // The plain text is stored under the header/footer word, although a Bates element added it.
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(U8(GetArtifactProperty(headers[0], "Contents")), "Confidential");
    EXPECT_EQ(U8(GetArtifactProperty(headers[0], "Subtype")), "Header");
    auto numbers = Forms(pPage, kPDE_BatesWord);
    ASSERT_EQ(numbers.size(), 1u);
    // Padded to four digits and counted up per page: 0007, then 0008.
    EXPECT_EQ(U8(GetArtifactProperty(numbers[0], "Contents")), "000" + std::to_string(7 + i));
  }
  // The text without a number belongs to the header/footer element now.
  auto header = Make<CPDE_PDHeaderFooterElement>(pDoc);
  ASSERT_EQ(header->Find(nullptr, FALSE), kPDE_FindFound);
  // Removing the headers takes away the text that the Bates element left to them, and the numbers
  // stay.
  ASSERT_EQ(header->Remove(TRUE), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Forms(PageOf(pDoc, i)).empty());
    EXPECT_EQ(Forms(PageOf(pDoc, i), kPDE_BatesWord).size(), 1u);
  }
}

TEST_F(HeaderFooterElement, TextsOfEveryScriptReachOutsideReadersAndEmbeddedFontsAreListed) {
  IPDE_PEDocument* pDoc = OpenBytes("scripts.pdf", Letters(2));
  ASSERT_TRUE(pDoc);
  auto element = Make<CPDE_PDHeaderFooterElement>(pDoc);
  element->GetSettings().m_FontName = u"DejaVu Sans";
  element->GetSettings().m_Embed = 1;
  element->GetSettings().m_HeaderLeft = u"\u0391\u03B8\u03AE\u03BD\u03B1 <<1>>";  // Greek
  ASSERT_EQ(element->Add(FALSE), 1);
  auto cjk = Make<CPDE_PDHeaderFooterElement>(pDoc);
  cjk->Reset();
  cjk->GetSettings().m_FontName = u"WenQuanYi Micro Hei";  // installed by setup
  cjk->GetSettings().m_Embed = 1;
  cjk->GetSettings().m_FontSize = 9;
  cjk->GetSettings().m_FooterLeft = u"\u6771\u4EAC <<1>>";
  // TRUE adds this element beside the first one. The checks below find both texts on both pages.
  ASSERT_EQ(cjk->Add(TRUE), 1);
  const std::string path = ExpectOutsideReadersAgree(pDoc, "scripts-out.pdf");
  const std::string text = fvtest::PdfToText(path).output;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NE(text.find("\u0391\u03B8\u03AE\u03BD\u03B1 " + std::to_string(i)), std::string::npos) << text;
    EXPECT_NE(text.find("\u6771\u4EAC " + std::to_string(i)), std::string::npos) << text;
  }
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  EXPECT_NE(fonts.output.find("yes"), std::string::npos) << fonts.output;
}


TEST_F(HeaderFooterElement, AFixedPrintUpdateMovesTheAnnotationWithItsText) {
  IPDE_PEDocument* pDoc = OpenBytes("fixed.pdf", PagesPdf({TextPage(pdtest::kLetter, 1, "/Rotate 90")}));
  ASSERT_TRUE(pDoc);
  auto add = Make<CPDE_PDHeaderFooterElement>(pDoc);
  add->GetSettings().m_FixedPrint = 1;
  add->GetSettings().m_FooterCenter = u"Fixed footer";
  ASSERT_EQ(add->Add(FALSE), 1);
  // Returns the dictionary of the page's one annotation, or null if there is none, so callers test
  // the result. The count is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  auto annotation = [&]() {
    IPDE_PEPage* pPage = pDoc->GetPage(0);
    pPage->GetPDFPage();
    EXPECT_EQ(pPage->CountAnnots(), 1);
    return pPage->CountAnnots() ? pPage->GetAnnot(0)->GetPDFAnnot()->GetAnnotDict() : nullptr;
  };
  CPDF_Dictionary* pBefore = annotation();
  ASSERT_TRUE(pBefore);
  // Copies the rectangle now, because the update may change or replace the dictionary it comes
  // from.
  const CFX_FloatRect before = pBefore->GetRect("Rect");

  auto update = Make<CPDE_PDHeaderFooterElement>(pDoc);
  ASSERT_EQ(update->Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(update->GetSettings().m_FixedPrint, 1);
  // Raises the footer from the default margin of 36 to 50, a move of 14 points.
  update->GetSettings().m_BottomMargin = 50;
  ASSERT_EQ(update->Update(), 1);
  CPDF_Dictionary* pAfter = annotation();
  ASSERT_TRUE(pAfter);
  // Up the turned page's displayed bottom by 14 points, the same text.
  EXPECT_NEAR(before.left - pAfter->GetRect("Rect").left, 14, 1e-3);
  // Checks that the annotation in its new place still holds the same text at size 9, so the box
  // and its content moved together.
  EXPECT_TRUE(MatchAnnotTextBlock(pDoc->GetPage(0)->GetAnnot(0)->GetPDFAnnot(), pDoc->GetPage(0)->GetPDFPage(),
                                  u"Fixed footer", 0, 9));
  Undo()->Undo(pDoc);
  CPDF_Dictionary* pUndone = annotation();
  ASSERT_TRUE(pUndone);
  // One undo restores the old rectangle, so the move is a single step.
  EXPECT_TRUE(BoxNearlyEqual(pUndone->GetRect("Rect"), before));
  ExpectOutsideReadersAgree(pDoc, "fixed-out.pdf");
}

}  // namespace
