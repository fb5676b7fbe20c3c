// Backgrounds on the pages of open documents: what is stored, how colour,
// image and PDF-page backgrounds are placed, updated and removed, and what
// outside readers make of the saved files.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/tests/element_host.h"
#include "testing/ScopedEnv.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using pdtest::Data;
using pdtest::PagesPdf;
using pdtest::TextPage;

// The keys of a dictionary in their order, as one text.
std::string Keys(const CPDF_Dictionary* pDict) {
  std::string out;
  for (const CFX_ByteString& key : pDict ? pDict->GetKeys() : std::vector<CFX_ByteString>())
    out += std::string(out.empty() ? "" : " ") + key.c_str();
  return out;
}

std::string Names(const CPDF_Array* pArray) {
  std::string out;
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    out += std::string(out.empty() ? "" : " ") + pArray->GetString(i).c_str();
  return out;
}

std::vector<CPDF_FormObject*> Backgrounds(CPDF_Page* pPage) { return FindElementForms(pPage, kPDE_BackgroundWord); }

// The object list of a page as "type" letters with form stream numbers.
std::string Objects(CPDF_Page* pPage) {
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

class BackgroundElement : public pdtest::ElementTest {
 protected:
  // Every saved result: qpdf finds nothing wrong and mutool draws each page
  // as we do.
  void ExpectOutsideReadersAgree(IPDE_PEDocument* pDoc, const std::string& name) {
    const std::string path = Save(pDoc, name);
    const fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    for (int i = 0; i < parser.GetDocument()->GetPageCount(); ++i) {
      SCOPED_TRACE(name + " page " + std::to_string(i + 1));
      const std::string png = Path(name + "-" + std::to_string(i + 1) + ".png");
      fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, path, std::to_string(i + 1)});
      auto theirs = fvtest::LoadImageFile(png);
      CPDF_Page page;
      ASSERT_TRUE(page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(i)));
      auto ours = RenderPageToBitmap(&page, parser.GetDocument(), -1, -1, nullptr);
      ASSERT_TRUE(theirs && ours);
      // Ours is transparent where nothing is drawn: on white it is the page.
      auto onWhite = std::make_unique<CFX_DIBitmap>();
      onWhite->Create(ours->GetWidth(), ours->GetHeight(), FXDIB_Rgb);
      onWhite->Clear(0xFFFFFFFF);
      onWhite->CompositeBitmap(0, 0, ours->GetWidth(), ours->GetHeight(), ours.get(), 0, 0);
      EXPECT_TRUE(fvtest::ImagesAgree(*theirs, *onWhite));
    }
  }
};

TEST_F(BackgroundElement, ColourBackgroundIsStoredAsAMarkedFormInItsGroup) {
  fvtest::ScopedEnv tz("TZ", "UTC");
  IPDE_PEDocument* pDoc = OpenBytes("one.pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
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
  EXPECT_EQ(pD->GetArray("ON")->GetDict(0), pGroup);
  CPDF_Array* pAS = pD->GetArray("AS");
  ASSERT_EQ(pAS->GetCount(), 3u);
  const char* events[] = {"View", "Print", "Export"};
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
  EXPECT_EQ(Keys(pForm), "Type Subtype BBox LastModified OC PieceInfo Resources Group Length");
  EXPECT_EQ(pForm->GetRect("BBox"), CFX_FloatRect(0, 0, 595, 842));
  CPDF_Dictionary* pOCMD = pForm->GetDict("OC");
  ASSERT_TRUE(pOCMD);
  EXPECT_EQ(Keys(pOCMD), "Type OCGs");
  EXPECT_EQ(pOCMD->GetString("Type"), "OCMD");
  EXPECT_EQ(pOCMD->GetDict("OCGs"), pGroup);
  CPDF_Dictionary* pCompound = pForm->GetDict("PieceInfo")->GetDict("ADBE_CompoundType");
  EXPECT_EQ(Keys(pCompound), "LastModified Private DocSettings");
  EXPECT_EQ(pCompound->GetString("Private"), "Background");
  const CFX_ByteString date = pForm->GetString("LastModified");
  EXPECT_EQ(pCompound->GetString("LastModified"), date);
  EXPECT_EQ(date.GetLength(), 23);
  EXPECT_EQ(std::string(date.c_str()).substr(16), "Z00'00'");
  // The settings record's own document, unfiltered.
  CFX_ByteString xml;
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

}  // namespace
