// Backgrounds on the pages of open documents: what is stored, how colour,
// image and PDF-page backgrounds are placed, updated and removed, and what
// outside readers make of the saved files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/tests/element_host.h"
#include "testing/ScopedEnv.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "platform/win_window_types.h"

namespace {

using pdtest::Data;
using pdtest::PagesPdf;
using pdtest::TextPage;

// The keys of a dictionary in their order, as one text.
std::string Keys(const CPDF_Dictionary* pDict) {
  // A null dictionary gives an empty text, so a missing one fails a comparison instead of crashing
  // the test.
  std::string out;
  for (const CFX_ByteString& key : pDict ? pDict->GetKeys() : std::vector<CFX_ByteString>())
    out += std::string(out.empty() ? "" : " ") + key.c_str();
  return out;
}

// The elements in array order, joined by spaces; like Keys, it turns a null array into an empty
// text.
std::string Names(const CPDF_Array* pArray) {
  std::string out;
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    out += std::string(out.empty() ? "" : " ") + pArray->GetString(i).c_str();
  return out;
}

// Goes through FindElementForms, so a test that uses it also checks that the stored form is
// recognised again.
std::vector<CPDF_FormObject*> Backgrounds(CPDF_Page* pPage) { return FindElementForms(pPage, kPDE_BackgroundWord); }

// The object list of a page as "type" letters with form stream numbers.
std::string Objects(CPDF_Page* pPage) {
  // One letter per object in the order of the page's list, which is the drawing order: "FT" is a
  // form beneath text.
  std::string out;
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    switch (pObj->GetType()) {
      case PDFPAGE_TEXT: out += "T"; break;
      case PDFPAGE_PATH: out += "P"; break;
      case PDFPAGE_IMAGE: out += "I"; break;
      case PDFPAGE_FORM: out += "F"; break;
      default: out += "?"; break;
    }
  }
  return out;
}

using BackgroundElement = pdtest::ElementTest;

// Follows one added background through the places where it is stored: the optional content group
// in the catalogue, the form on the page, the settings stream inside the form, and the mark around
// the form in the page content.
TEST_F(BackgroundElement, ColourBackgroundIsStoredAsAMarkedFormInItsGroup) {
  // Fixes the time zone, because the end of the written date is compared below.
  fvtest::ScopedEnv tz("TZ", "UTC");
  IPDE_PEDocument* pDoc = OpenBytes("one.pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  // Settings colours keep red in the low byte and blue in the high one.
  element.GetSettings().m_Color = 0x0000FF;  // red
  element.GetSettings().m_PageRange.even = element.GetSettings().m_PageRange.odd = 1;
  ASSERT_EQ(element.Add(FALSE), 1);

  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  CPDF_Dictionary* pProps = pPDF->GetRoot()->GetDict("OCProperties");
  ASSERT_TRUE(pProps);
  CPDF_Dictionary* pD = pProps->GetDict("D");
  ASSERT_EQ(pProps->GetArray("OCGs")->GetCount(), 1u);
  ASSERT_EQ(pD->GetArray("ON")->GetCount(), 1u);
  CPDF_Dictionary* pGroup = pProps->GetArray("OCGs")->GetDict(0);
  // GetDict resolves the reference, so equal pointers show that ON names the very group listed in
  // OCGs and not a copy of it.
  EXPECT_EQ(pD->GetArray("ON")->GetDict(0), pGroup);
  CPDF_Array* pAS = pD->GetArray("AS");
  ASSERT_EQ(pAS->GetCount(), 3u);
  const char* events[] = {"View", "Print", "Export"};
  // One entry for each event, with the event repeated as its category and the same group listed in
  // it.
  for (DWORD i = 0; i < 3; ++i) {
    EXPECT_EQ(Keys(pAS->GetDict(i)), "Category Event OCGs");
    EXPECT_EQ(Names(pAS->GetDict(i)->GetArray("Category")), events[i]);
    EXPECT_EQ(pAS->GetDict(i)->GetString("Event"), events[i]);
    EXPECT_EQ(pAS->GetDict(i)->GetArray("OCGs")->GetDict(0), pGroup);
  }
  EXPECT_TRUE(pD->GetArray("Order") && pD->GetArray("RBGroups"));
  EXPECT_EQ(Keys(pGroup), "Name Type Usage");
  EXPECT_EQ(pGroup->GetUnicodeText("Name"), CFX_WideString(u"Background"));
  CPDF_Dictionary* pUsage = pGroup->GetDict("Usage");
  EXPECT_EQ(Keys(pUsage), "Export PageElement Print View");
  EXPECT_EQ(pUsage->GetDict("PageElement")->GetString("Subtype"), "BG");
  EXPECT_EQ(pUsage->GetDict("Print")->GetString("PrintState"), "ON");
  EXPECT_EQ(pUsage->GetDict("View")->GetString("ViewState"), "ON");
  EXPECT_EQ(pUsage->GetDict("Export")->GetString("ExportState"), "ON");

  CPDF_Page* pPage = PageOf(pDoc, 0);
  auto forms = Backgrounds(pPage);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(Objects(pPage), "FT");  // behind the page's text
  CPDF_Dictionary* pForm = forms[0]->m_pForm->GetFormDict();
  // The text covers the order of the keys as well as their set, so an extra entry or a changed
  // writing order fails here.
  EXPECT_EQ(Keys(pForm), "Type Subtype BBox LastModified OC PieceInfo Resources Group Length");
  EXPECT_EQ(pForm->GetRect("BBox"), CFX_FloatRect(0, 0, 595, 842));
  CPDF_Dictionary* pOCMD = pForm->GetDict("OC");
  ASSERT_TRUE(pOCMD);
  EXPECT_EQ(Keys(pOCMD), "Type OCGs");
  EXPECT_EQ(pOCMD->GetString("Type"), "OCMD");
  // The form reaches its group through a membership dictionary (OCMD) and not directly.
  EXPECT_EQ(pOCMD->GetDict("OCGs"), pGroup);
  CPDF_Dictionary* pCompound = pForm->GetDict("PieceInfo")->GetDict("ADBE_CompoundType");
  EXPECT_EQ(Keys(pCompound), "LastModified Private DocSettings");
  EXPECT_EQ(pCompound->GetString("Private"), "Background");
  // The same date has to stand in the form and in its PieceInfo entry, so it is read once and
  // compared.
  const CFX_ByteString date = pForm->GetString("LastModified");
  EXPECT_EQ(pCompound->GetString("LastModified"), date);
  // "D:" and 14 digits make 16 characters, and the zone "Z00'00'" adds 7, which gives 23; the zone
  // therefore starts at 16.
  EXPECT_EQ(date.GetLength(), 23);
  EXPECT_EQ(std::string(date.c_str()).substr(16), "Z00'00'");
  // The settings record's own document, unfiltered.
  CFX_ByteString xml;
  // Serialised again from the element after Add, so the stored stream must match the present
  // settings byte for byte.
  element.GetSettings().WriteXml(xml, module_);
  EXPECT_EQ(Data(pCompound->GetStream("DocSettings")), xml.c_str());
  EXPECT_NE(std::string(xml.c_str()).find("<Color b=\"0.000000\" r=\"1.000000\" g=\"0.000000\"/>"), std::string::npos);
  EXPECT_FALSE(pCompound->GetStream("DocSettings")->GetDict()->KeyExist("Filter"));
  // The page (parsed again from its new content) draws it as a pagination
  // artifact.
  const CPDF_ContentMark& mark = forms[0]->m_ContentMark;
  ASSERT_EQ(mark.CountItems(), 1);
  EXPECT_EQ(mark.GetItem(0).GetName(), "Artifact");
  ASSERT_TRUE(mark.GetItem(0).GetParam());
  EXPECT_EQ(Keys(mark.GetItem(0).GetParam()), "Subtype Type");
  EXPECT_EQ(mark.GetItem(0).GetParam()->GetString("Subtype"), "Background");
  EXPECT_EQ(mark.GetItem(0).GetParam()->GetString("Type"), "Pagination");
  EXPECT_EQ(ui_->records.size(), 2u);  // Find, then Add
  ExpectOutsideReadersAgree(pDoc, "one-out.pdf");
}



// Equal numbers mean that two pages draw one shared form, not two forms that look alike.
DWORD FormNumber(const CPDF_FormObject* pForm) { return pForm->m_pForm->GetFormStream()->GetObjNum(); }

// Reads the entry itself and not the stream behind it, since the number in the reference is what
// the tests compare. 0 means that the entry is absent or written directly.
DWORD SettingsNumber(const CPDF_FormObject* pForm) {
  CPDF_Dictionary* pCompound = pForm->m_pForm->GetFormDict()->GetDict("PieceInfo")->GetDict("ADBE_CompoundType");
  CPDF_Object* pRef = pCompound->GetElement("DocSettings");
  return pRef && pRef->IsReference() ? pRef->AsReference()->GetRefObjNum() : 0;
}

// The first and third pages have the same size and share a form. The second is turned, so it needs
// one of its own, made for the page as displayed and then rotated into place.
TEST_F(BackgroundElement, AColourFormIsMadeOncePerPageSizeAndTurnsWithThePage) {
  IPDE_PEDocument* pDoc = OpenBytes("mixed.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  ASSERT_EQ(element.Add(FALSE), 1);
  std::vector<CPDF_FormObject*> forms;
  for (int i = 0; i < 3; ++i) {
    auto found = Backgrounds(PageOf(pDoc, i));
    ASSERT_EQ(found.size(), 1u);
    forms.push_back(found[0]);
  }
  EXPECT_EQ(FormNumber(forms[0]), FormNumber(forms[2]));
  EXPECT_NE(FormNumber(forms[0]), FormNumber(forms[1]));
  EXPECT_EQ(forms[0]->m_pForm->GetBBox(), CFX_FloatRect(0, 0, 595, 842));
  EXPECT_EQ(forms[1]->m_pForm->GetBBox(), CFX_FloatRect(0, 0, 792, 612));  // the page as it is shown
  // The key lists left, top, right, bottom, while the rectangle's constructor takes left, bottom,
  // right, top; hence 842 comes before 595.
  EXPECT_EQ(CPDE_PD_BackgroundElement::PageBoxKey(CFX_FloatRect(0, 0, 595, 842)),
            "[0.000000,842.000000,595.000000,0.000000]");
  // The turned page's background covers its media box: turned by 90 degrees
  // and moved back onto it.
  const CFX_Matrix m = forms[1]->m_FormMatrix;
  // With these four values a point (x, y) goes to (-y, x) plus the shift, so the form of 792 x 612
  // covers an area 612 wide and 792 high.
  EXPECT_NEAR(m.a, 0, 1e-4);
  EXPECT_NEAR(m.b, 1, 1e-4);
  EXPECT_NEAR(m.c, -1, 1e-4);
  EXPECT_NEAR(m.d, 0, 1e-4);
  // The rectangle is the form's place on the page with the matrix applied, so this also checks the
  // shift, which the four values above leave out.
  const CFX_FloatRect box = forms[1]->GetRect();
  EXPECT_TRUE(BoxNearlyEqual(box, CFX_FloatRect(0, 0, 612, 792))) << box.left << " " << box.bottom << " " << box.right
                                                                   << " " << box.top;
  ExpectOutsideReadersAgree(pDoc, "mixed-out.pdf");
}

// Places an image, a PDF page and a colour with the same scale on the same A4 page, and compares
// the size, the centre and the kind that is read back.
TEST_F(BackgroundElement, FilesScaleToThePageAndColoursByTheirOwnSize) {
  std::vector<uint8_t> png;
  auto picture = std::make_unique<CFX_DIBitmap>();
  picture->Create(300, 200, FXDIB_Rgb);
  picture->Clear(0xFF2060C0);
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), FALSE, nullptr, &png));
  const std::string image = Path("picture.png");
  // The temporary stream is destroyed at the end of the statement, so the file is complete and
  // closed before an element opens it.
  std::ofstream(image, std::ios::binary) << std::string(png.begin(), png.end());
  const std::string letter = Path("letter.pdf");
  std::ofstream(letter, std::ios::binary) << PagesPdf({{"/MediaBox [0 0 612 792]", "0 1 0 rg 100 100 200 200 re f"}});
  struct Case {
    const char* name;
    int kind;  // 0 colour, 3 file
    std::string file;
    // 1 for an image, 2 for a PDF page, -1 where no file is used.
    int fileKind;
    float width, height;
  };
  // The page is 595 x 842 and the scale gives half. The files take half the page's width and keep
  // their own proportions: 297.5 x 200 / 300 = 198.3333 and 297.5 x 792 / 612 = 385. The colour
  // has the page's size, so half of it is 297.5 x 421.
  const Case cases[] = {
      {"image 300 x 200", 3, image, 1, 297.5f, 198.3333f},
      {"PDF page 612 x 792", 3, letter, 2, 297.5f, 385},
      {"colour", 0, "", -1, 297.5f, 421},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own document, so no background of an earlier case can be found or
    // counted.
    IPDE_PEDocument* pDoc = OpenBytes(std::string(c.name) + ".pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
    ASSERT_TRUE(pDoc);
    CPDE_PD_BackgroundElement element(pDoc, Mgr());
    _tagPDE_PD_BGSETTINGS& settings = element.GetSettings();
    settings.m_Scale = -0.5f;
    settings.m_SourceKind = c.kind;
    settings.m_SourceFile.fileName = CFX_WideString::FromUTF8(c.file);
    settings.m_SourceFile.fileKind = c.fileKind;
    ASSERT_EQ(element.Add(FALSE), 1);
    auto forms = Backgrounds(PageOf(pDoc, 0));
    ASSERT_EQ(forms.size(), 1u);
    const CFX_FloatRect box = forms[0]->GetRect();
    EXPECT_NEAR(box.right - box.left, c.width, 0.01);
    EXPECT_NEAR(box.top - box.bottom, c.height, 0.01);
    // The centre of a 595 x 842 page is (297.5, 421). The default alignment has to put it there
    // whatever the size of the form.
    EXPECT_NEAR((box.left + box.right) / 2, 297.5, 0.01);  // centred
    EXPECT_NEAR((box.bottom + box.top) / 2, 421, 0.01);
    // Only an image reads back as 1. A colour background gives 2, the same as a PDF page.
    EXPECT_EQ(GetFormSourceKind(forms[0]), c.fileKind == 1 ? 1 : 2);
    ExpectOutsideReadersAgree(pDoc, std::string(c.name) + "-out.pdf");
  }
}

TEST_F(BackgroundElement, OnTopItIsDrawnLastAndItsGroupStaysABackground) {
  IPDE_PEDocument* pDoc = OpenBytes("top.pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  element.GetSettings().m_OnTop = 1;
  element.GetSettings().m_Opacity = 0.5f;
  element.GetSettings().m_OnPrint = 0;
  ASSERT_EQ(element.Add(FALSE), 1);
  CPDF_Page* pPage = PageOf(pDoc, 0);
  // The reverse of the "FT" that a background gives by default: the form now follows the text.
  EXPECT_EQ(Objects(pPage), "TF");
  auto forms = Backgrounds(pPage);
  ASSERT_EQ(forms.size(), 1u);
  // Opacity belongs to the form object's graphics state on the page, so pages can share one form
  // and still differ in it.
  EXPECT_FLOAT_EQ(forms[0]->m_GeneralState.GetObject()->m_FillAlpha, 0.5f);
  CPDF_Dictionary* pGroup = forms[0]->m_pForm->GetFormDict()->GetDict("OC")->GetDict("OCGs");
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"), "BG");
  // Switching off printing changes the Print state alone; View, checked next, keeps its default.
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("Print")->GetString("PrintState"), "OFF");
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("View")->GetString("ViewState"), "ON");
  ExpectOutsideReadersAgree(pDoc, "top-out.pdf");
}

TEST_F(BackgroundElement, AnOpacityUpdateDrawsTheSameFormsWithNewSettings) {
  IPDE_PEDocument* pDoc = OpenBytes("mixed.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement add(pDoc, Mgr());
  ASSERT_EQ(add.Add(FALSE), 1);
  // Kept as object numbers and not as pointers, because a page that is parsed again gets new form
  // objects.
  const DWORD a4Form = FormNumber(Backgrounds(PageOf(pDoc, 0))[0]);
  const DWORD oldSettings = SettingsNumber(Backgrounds(PageOf(pDoc, 0))[0]);

  // A second element, so that the settings must come from the document through Find and not from
  // the object that added the background.
  CPDE_PD_BackgroundElement update(pDoc, Mgr());
  ASSERT_EQ(update.Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(update.GetSettings().m_SourceKind, 0);
  update.GetSettings().m_Opacity = 0.5f;
  update.GetSettings().m_OnScreen = 0;
  ASSERT_EQ(update.Update(), 1);
  // Pages 0 and 2 are the two that share the A4 form. Its number must survive the update, while
  // its settings move to a new stream.
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    auto forms = Backgrounds(PageOf(pDoc, i));
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(FormNumber(forms[0]), a4Form);
    EXPECT_NE(SettingsNumber(forms[0]), oldSettings);
    EXPECT_FLOAT_EQ(forms[0]->m_GeneralState.GetObject()->m_FillAlpha, 0.5f);
    std::string xml;
    ASSERT_TRUE(GetElementSettingsData(forms[0], &xml));
    EXPECT_NE(xml.find("<Opacity value=\"0.50\"/>"), std::string::npos);
  }
  // This pointer is used again after the undo, which has to restore the state in the same group
  // dictionary.
  CPDF_Dictionary* pGroup = Backgrounds(PageOf(pDoc, 0))[0]->m_pForm->GetFormDict()->GetDict("OC")->GetDict("OCGs");
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("View")->GetString("ViewState"), "OFF");
  ASSERT_EQ(UndoSteps(pDoc), (std::vector<std::string>{"Add 'Background'", "Update 'Background'"}));
  Undo()->Undo(pDoc);
  // Undo points the form back at the old settings stream, so the update must leave that stream in
  // the document.
  EXPECT_EQ(SettingsNumber(Backgrounds(PageOf(pDoc, 0))[0]), oldSettings);
  EXPECT_FLOAT_EQ(Backgrounds(PageOf(pDoc, 0))[0]->m_GeneralState.GetObject()->m_FillAlpha, 1.0f);
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("View")->GetString("ViewState"), "ON");
  ExpectOutsideReadersAgree(pDoc, "updated-out.pdf");
}

// A page with a red background form of the group "Background", whose
// automatic states in the catalogue are those given.
std::string FoundBackgroundPdf(const std::string& asEntries, const std::string& settings) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><BackgroundSettings version=\"8.0\"><Opacity value=\"1.00\"/>"
      "<Color r=\"1\" g=\"0\" b=\"0\"/>" + settings + "</BackgroundSettings>";
  // Objects are numbered from 1 in the order of this list: 5 is the form, 6 its settings, 7 the
  // group and 8 the membership dictionary. The references inside the texts rely on that order.
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [7 0 R] /D << /ON [7 0 R] /AS [" + asEntries +
           "] >> >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /XObject << /B 5 0 R >> >> >>",
       pdtest::StreamObject("", "q /B Do Q"),
       pdtest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /OC 8 0 R /PieceInfo << "
                            "/ADBE_CompoundType << /DocSettings 6 0 R /LastModified (D:2) /Private /Background >> >>",
                            "1 0 0 rg 0 0 200 200 re f"),
       pdtest::StreamObject("", xml), "<< /Type /OCG /Name (Background) >>", "<< /Type /OCMD /OCGs 7 0 R >>"});
}

TEST_F(BackgroundElement, AGroupMissingAnAutomaticStateIsRegisteredAgainWhenLoaded) {
  const std::string view = "<< /Event /View /OCGs [7 0 R] /Category [/View] >>";
  const std::string print = "<< /Event /Print /OCGs [7 0 R] /Category [/Print] >>";
  const std::string exportEntry = "<< /Event /Export /OCGs [7 0 R] /Category [/Export] >>";
  struct Case {
    std::string entries;
    DWORD after;
    int modified;
  };
  // Without the Print entry the group is registered again in full: the 2 entries found stay, 3 are
  // added, which makes 5, and the document counts as modified. With all three present nothing is
  // added and the document stays unmodified.
  const Case cases[] = {{view + exportEntry, 5, 1}, {view + print + exportEntry, 3, 0}};
  for (const Case& c : cases) {
    IPDE_PEDocument* pDoc = OpenBytes("found.pdf", FoundBackgroundPdf(c.entries, ""));
    ASSERT_TRUE(pDoc);
    // Cleared after opening, so that a flag seen below can only come from the element.
    pDoc->ClearModified();
    CPDE_PD_BackgroundElement element(pDoc, Mgr());
    ASSERT_EQ(element.Find(nullptr, FALSE), kPDE_FindFound);
    // The settings text gives red as r="1", which arrives as 0x0000FF in the colour's own byte
    // order.
    EXPECT_EQ(element.GetSettings().m_Color, 0x0000FFu);
    CPDF_Dictionary* pD = pDoc->GetPDFDocument()->GetRoot()->GetDict("OCProperties")->GetDict("D");
    EXPECT_EQ(pD->GetArray("AS")->GetCount(), c.after);
    EXPECT_EQ(pDoc->IsModified(), c.modified);
  }
}

TEST_F(BackgroundElement, AnOversizedSettingsStreamIsFoundButNotRead) {
  // 2 << 20 dashes make the settings stream a little larger than 2 MiB, while the rest of the file
  // is as in the other test.
  IPDE_PEDocument* pDoc =
      OpenBytes("huge.pdf", FoundBackgroundPdf("", "<!--" + std::string(2 << 20, '-') + "-->"));
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  EXPECT_EQ(element.Find(nullptr, FALSE), kPDE_FindFound);
  // The stream names red, so white proves that its colour was not taken over.
  EXPECT_EQ(element.GetSettings().m_Color, 0xFFFFFFu);  // the defaults stay
  // Loading reports the refusal with 0, although Find counts the same form as found.
  EXPECT_EQ(element.LoadSettingsFromForm(Backgrounds(PageOf(pDoc, 0)).at(0)), 0);
}

TEST_F(BackgroundElement, AddThenRemoveGivesThePageItsContentBack) {
  // Add and Remove rewrite the page content. Content that came from the writer must return
  // unchanged, and content from elsewhere must return in the form the writer gives it.
  for (bool written : {true, false}) {
    SCOPED_TRACE(written ? "content from the writer" : "content from elsewhere");
    IPDE_PEDocument* pDoc = OpenBytes("page.pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
    ASSERT_TRUE(pDoc);
    CPDF_Page* pPage = PageOf(pDoc, 0);
    // Rendered before anything is written, so it shows the page as it was opened.
    auto before = RenderPageToBitmap(pPage, pDoc->GetPDFDocument(), -1, -1, nullptr);
    std::string expected;
    if (written) {
      WritePageDesignContent(pPage);
      expected = Data(pDoc->GetPDFDocument()->GetPage(0)->GetStream("Contents"));
    } else {
      // An identical page in a second document is written without ever having a background. That
      // gives the expected text while pDoc keeps its original content.
      IPDE_PEDocument* pOther = OpenBytes("other.pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
      WritePageDesignContent(PageOf(pOther, 0));
      expected = Data(pOther->GetPDFDocument()->GetPage(0)->GetStream("Contents"));
      // Makes pDoc the active document again, after the second one was opened, before its elements
      // are used.
      app_->SetActiveDocument(static_cast<CPE_DocumentImpl*>(pDoc));
    }
    CPDE_PD_BackgroundElement add(pDoc, Mgr());
    // Yellow, so that a background left behind would show in the image comparison.
    add.GetSettings().m_Color = 0x00FFFF;
    ASSERT_EQ(add.Add(FALSE), 1);
    CPDE_PD_BackgroundElement remove(pDoc, Mgr());
    ASSERT_EQ(remove.Remove(TRUE), 1);
    EXPECT_EQ(Data(pDoc->GetPDFDocument()->GetPage(0)->GetStream("Contents")), expected);
    auto after = RenderPageToBitmap(PageOf(pDoc, 0), pDoc->GetPDFDocument(), -1, -1, nullptr);
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(fvtest::ImagesAgree(*before, *after));
    EXPECT_EQ(fvtest::CompareImages(*before, *after).meanChannelDiff, 0);
  }
}

// Both pages find their form through one resource dictionary. Changing the first page's background
// must not alter what the second page's content draws.
TEST_F(BackgroundElement, AnUpdateOfOnePageLeavesAPageSharingItsResourcesDrawingItsBackground) {
  // Both pages use one resource dictionary (object 8).
  const std::string bytes = PagesPdf({{"/MediaBox [0 0 200 200] /Resources 8 0 R", "BT /F1 20 Tf 20 20 Td (One) Tj ET"},
                                      {"/MediaBox [0 0 200 200] /Resources 8 0 R", "BT /F1 20 Tf 20 20 Td (Two) Tj ET"}},
                                     {"<< /Font << /F1 3 0 R >> >>"});
  IPDE_PEDocument* pDoc = OpenBytes("shared.pdf", bytes);
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement add(pDoc, Mgr());
  add.GetSettings().m_Color = 0x0000FF;  // red
  ASSERT_EQ(add.Add(FALSE), 1);
  CPDE_PD_BackgroundElement update(pDoc, Mgr());
  ASSERT_EQ(update.Find(nullptr, FALSE), kPDE_FindFound);
  update.GetSettings().m_Color = 0xFF0000;  // blue, on page 1 only
  // Page ranges count from 0, so 0 to 0 selects the first page alone.
  update.GetSettings().m_PageRange.start = update.GetSettings().m_PageRange.end = 0;
  ASSERT_EQ(update.Update(), 1);
  // This also leaves shared-out.pdf on disk, which the drawing below reads, so it has to come
  // first.
  ExpectOutsideReadersAgree(pDoc, "shared-out.pdf");
  const std::string path = Path("shared-out.pdf");
  // The drawing tool counts pages from 1, unlike the range above.
  for (int page : {1, 2}) {
    const std::string png = Path("shared-" + std::to_string(page) + ".png");
    // At 72 dots per inch one point is one pixel, so the image measures 200 x 200 and the pixel
    // read below, at x = 150, lies well to the right of the short text that starts at x = 20.
    fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, path, std::to_string(page)});
    auto drawn = fvtest::LoadImageFile(png);
    ASSERT_TRUE(drawn);
    // Pixels are 0xRRGGBB, the reverse of the settings: blue was set as 0xFF0000 and reads back as
    // 0x0000FF. The mask drops the alpha byte.
    EXPECT_EQ(drawn->GetPixel(150, 50) & 0xFFFFFF, page == 1 ? 0x0000FFu : 0xFF0000u) << page;
  }
}

TEST_F(BackgroundElement, TheTaskPaneRemovesTheBackgroundsOfTheActiveDocument) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement add(pDoc, Mgr());
  ASSERT_EQ(add.Add(FALSE), 1);
  // Queued before the command runs, because the command asks for confirmation while it is running.
  modal_.QueueMessageBoxAnswer(IDYES);
  Mgr()->RunMenuCommand(1, CPDE_PD_UIMgr::kRemoveCommand);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Backgrounds(PageOf(pDoc, i)).empty());
  // One step covers all three pages, so a single undo would bring every background back.
  EXPECT_EQ(UndoSteps(pDoc), (std::vector<std::string>{"Add 'Background'", "Remove 'Background'"}));
  // Again: there is none, and the user is told so.
  Mgr()->RunMenuCommand(1, CPDE_PD_UIMgr::kRemoveCommand);
  // The texts come from both runs: the first asked its question, and the second, with nothing to
  // remove, gave only the notice and needed no queued answer.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Do you want to permanently remove the background from this file?",
                                                  "Folivane can't find any backgrounds in this file."}));
}

}  // namespace
