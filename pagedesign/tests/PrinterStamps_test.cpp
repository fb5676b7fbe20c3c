// The virtual printer's stamps and the editor's page elements, both ways:
// page design finds, loads, updates and removes what the printer stamped,
// and a document the editor gave elements keeps them whole when the
// printer stamps it too.

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <iterator>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"
#include "pagedesign/elements/CPDE_PDWatermarkElement.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/tests/element_host.h"
#include "printer/core/CPF_Watermark.h"
#include "printer/core/HeadFootStamper.h"
#include "printer/core/tests/stamp_documents.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using pdtest::Data;

const char kContent[] = "0 0 1 rg 100 100 200 300 re f";

void StampWithThePrinter(CPDF_Document* pDoc) {
  HeadFootStampSettings hf;
  hf.fontFace = u"Helvetica";
  hf.fontSize = 10;
  hf.top = hf.left = hf.right = hf.bottom = 20;
  hf.headCenter = u"Printed";
  hf.footRight = u"Page <<page 1>>";
  ASSERT_TRUE(HeadFootStamper(pDoc, &hf).StampDocument());
  CPF_Watermark watermark(pDoc);
  WatermarkStampSettings& s = watermark.GetSettings();
  s.scale = 1;
  s.opacity = 0.5f;
  s.fixedPrint = 0;
  s.fontFace = u"Helvetica";
  s.fontSize = 30;
  s.text = u"Spooled";
  ASSERT_TRUE(watermark.StampDocument());
}

class PrinterStamps : public pdtest::ElementTest {
 protected:
  // The pages as mutool draws them.
  std::vector<std::unique_ptr<CFX_DIBitmap>> Drawn(const std::string& path, int pages) {
    std::vector<std::unique_ptr<CFX_DIBitmap>> out;
    for (int i = 1; i <= pages; ++i) {
      const std::string png = path + "-" + std::to_string(i) + ".png";
      fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, path, std::to_string(i)});
      out.push_back(fvtest::LoadImageFile(png));
    }
    return out;
  }
  std::string Stringify(const CPDF_Object* pObj) { return stamptest::Serialize(pObj); }
};

TEST_F(PrinterStamps, PageDesignFindsUpdatesAndRemovesThePrintersStamps) {
  for (const char* tool : {"qpdf", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  auto doc = stamptest::NewDocument(3, kContent);
  const std::string plain = Path("plain.pdf");
  CPDF_Creator(doc.get()).Create(plain.c_str());
  StampWithThePrinter(doc.get());
  const std::string stamped = Path("stamped.pdf");
  ASSERT_TRUE(CPDF_Creator(doc.get()).Create(stamped.c_str()));
  IPDE_PEDocument* pDoc = OpenBytes("opened.pdf", [&] {
    std::ifstream in(stamped, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  ASSERT_TRUE(pDoc);

  CPDE_PDWatermarkElement watermark(pDoc, Mgr());
  ASSERT_EQ(watermark.Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(watermark.GetSettings().m_Text, CFX_WideString(u"Spooled"));
  EXPECT_FLOAT_EQ(watermark.GetSettings().m_Opacity, 0.5f);
  EXPECT_FLOAT_EQ(watermark.GetSettings().m_FontSize, 30);
  watermark.GetSettings().m_Opacity = 0.25f;
  ASSERT_EQ(watermark.Update(), 1);
  auto forms = FindElementForms(PageOf(pDoc, 0), kPDE_WatermarkWord);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_FLOAT_EQ(forms[0]->m_GeneralState.GetObject()->m_FillAlpha, 0.25f);

  CPDE_PDHeaderFooterElement header(pDoc, Mgr());
  ASSERT_EQ(header.Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(header.GetSettings().m_HeaderCenter, CFX_WideString(u"Printed"));
  EXPECT_FALSE(header.GetSettings().m_FooterRight.IsEmpty());

  CPDE_PDWatermarkElement removeWatermark(pDoc, Mgr());
  ASSERT_EQ(removeWatermark.Remove(TRUE), 1);
  CPDE_PDHeaderFooterElement removeHeader(pDoc, Mgr());
  ASSERT_EQ(removeHeader.Remove(TRUE), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(FindElementForms(PageOf(pDoc, i), kPDE_WatermarkWord).empty());
    EXPECT_TRUE(FindElementForms(PageOf(pDoc, i), kPDE_HeaderFooterWord).empty());
  }
  const std::string removed = Save(pDoc, "removed.pdf");
  const fvtest::ToolResult check = fvtest::QpdfCheck(removed);
  EXPECT_EQ(check.status, 0) << check.output;
  auto before = Drawn(plain, 3), after = Drawn(removed, 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(before[i] && after[i]);
    EXPECT_TRUE(fvtest::ImagesAgree(*before[i], *after[i])) << i;
  }
}

TEST_F(PrinterStamps, TheEditorsElementsStayWholeWhenThePrinterStampsTheDocument) {
  for (const char* tool : {"qpdf", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  auto doc = stamptest::NewDocument(3, kContent);
  const std::string plain = Path("plain.pdf");
  CPDF_Creator(doc.get()).Create(plain.c_str());
  IPDE_PEDocument* pDoc = OpenBytes("editor.pdf", [&] {
    std::ifstream in(plain, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  ASSERT_TRUE(pDoc);
  CPDE_PDWatermarkElement watermark(pDoc, Mgr());
  watermark.GetSettings().m_Text = u"Edited";
  watermark.GetSettings().m_FontName = u"Helvetica";
  watermark.GetSettings().m_PageRange.even = watermark.GetSettings().m_PageRange.odd = 1;
  ASSERT_EQ(watermark.Add(FALSE), 1);
  CPDE_PDHeaderFooterElement header(pDoc, Mgr());
  header.GetSettings().m_FontName = u"Helvetica";
  header.GetSettings().m_HeaderLeft = u"Editor header";
  header.GetSettings().m_PageRange.even = header.GetSettings().m_PageRange.odd = 1;
  ASSERT_EQ(header.Add(FALSE), 1);
  CPDE_PDBatesNumberingElement bates(pDoc, Mgr());
  bates.GetSettings().m_FontName = u"Helvetica";
  bates.GetSettings().m_FooterLeft = u"<<Bates Number#4#1>>";
  bates.GetSettings().m_PageRange.even = bates.GetSettings().m_PageRange.odd = 1;
  ASSERT_EQ(bates.Add(FALSE), 1);
  const std::string edited = Save(pDoc, "edited.pdf");

  // What the editor stored, as text, before the printer stamps.
  stamptest::Reopened file = stamptest::SaveAndReopen(pDoc->GetPDFDocument(), Path("again.pdf"));
  ASSERT_TRUE(file.doc);
  auto snapshot = [&](CPDF_Document* pPDF) {
    std::vector<std::string> out;
    for (const char* word : {kPDE_WatermarkWord, kPDE_HeaderFooterWord, kPDE_BatesWord}) {
      for (const stamptest::FoundForm& found : stamptest::StampForms(pPDF, 0, word))
        out.push_back(Stringify(found.dict->GetDict("PieceInfo")) + Stringify(found.dict->GetElement("OC")) +
                      found.settings);
    }
    return out;
  };
  const std::vector<std::string> stored = snapshot(file.doc);
  ASSERT_EQ(stored.size(), 3u);
  CPDF_Dictionary* pProps = file.doc->GetRoot()->GetDict("OCProperties");
  const std::string groups = Stringify(pProps->GetArray("OCGs"));
  const std::string on = Stringify(pProps->GetDict("D")->GetArray("ON"));
  const std::string states = Stringify(pProps->GetDict("D")->GetArray("AS"));
  StampWithThePrinter(file.doc);
  // Every element of the editor is there as it was; the printer's entries
  // come after the editor's.
  const std::vector<std::string> now = snapshot(file.doc);
  for (const std::string& element : stored) EXPECT_NE(std::find(now.begin(), now.end(), element), now.end());
  EXPECT_GT(now.size(), stored.size());
  auto startsWith = [](const std::string& text, const std::string& head) {
    return text.compare(0, head.size() - 1, head, 0, head.size() - 1) == 0;  // the closing "]" may follow more
  };
  EXPECT_TRUE(startsWith(Stringify(pProps->GetArray("OCGs")), groups));
  EXPECT_TRUE(startsWith(Stringify(pProps->GetDict("D")->GetArray("ON")), on));
  EXPECT_TRUE(startsWith(Stringify(pProps->GetDict("D")->GetArray("AS")), states));
  const std::string printed = Path("printed.pdf");
  ASSERT_TRUE(CPDF_Creator(file.doc).Create(printed.c_str()));

  IPDE_PEDocument* pPrinted = OpenBytes("printed-open.pdf", [&] {
    std::ifstream in(printed, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  ASSERT_TRUE(pPrinted);
  CPDE_PDWatermarkElement found(pPrinted, Mgr());
  ASSERT_EQ(found.Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(found.GetSettings().m_Text, CFX_WideString(u"Edited"));
  CPDE_PDHeaderFooterElement foundHeader(pPrinted, Mgr());
  ASSERT_EQ(foundHeader.Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(foundHeader.GetSettings().m_HeaderLeft, CFX_WideString(u"Editor header"));
  // The Bates element takes its own numbers and nothing else.
  CPDE_PDBatesNumberingElement foundBates(pPrinted, Mgr());
  ASSERT_EQ(foundBates.Find(nullptr, FALSE), kPDE_FindFound);
  ASSERT_EQ(foundBates.Remove(TRUE), 1);
  for (int i = 0; i < 3; ++i) {
    CPDF_Page* pPage = PageOf(pPrinted, i);
    EXPECT_TRUE(FindElementForms(pPage, kPDE_BatesWord).empty());
    EXPECT_EQ(FindElementForms(pPage, kPDE_HeaderFooterWord).size(), 3u);  // the editor's and the printer's two
    EXPECT_EQ(FindElementForms(pPage, kPDE_WatermarkWord).size(), 2u);
  }
  // Remove of a kind takes the editor's and the printer's together.
  CPDE_PDWatermarkElement removeWatermarks(pPrinted, Mgr());
  ASSERT_EQ(removeWatermarks.Remove(TRUE), 1);
  CPDE_PDHeaderFooterElement removeHeaders(pPrinted, Mgr());
  ASSERT_EQ(removeHeaders.Remove(TRUE), 1);
  for (int i = 0; i < 3; ++i) {
    CPDF_Page* pPage = PageOf(pPrinted, i);
    EXPECT_TRUE(FindElementForms(pPage, kPDE_WatermarkWord).empty());
    EXPECT_TRUE(FindElementForms(pPage, kPDE_HeaderFooterWord).empty());
  }
  const std::string cleared = Save(pPrinted, "cleared.pdf");
  const fvtest::ToolResult check = fvtest::QpdfCheck(cleared);
  EXPECT_EQ(check.status, 0) << check.output;
  auto before = Drawn(plain, 3), after = Drawn(cleared, 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(before[i] && after[i]);
    EXPECT_TRUE(fvtest::ImagesAgree(*before[i], *after[i])) << i;
  }
  (void)edited;
}

}  // namespace
