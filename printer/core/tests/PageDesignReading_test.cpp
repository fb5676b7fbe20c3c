// What the printer stamps is what the editor's page design recognises: the
// forms are found by their page-piece data after the file was written and
// read again, and their settings documents read back into the page-design
// records with the printer's values.

#include <gtest/gtest.h>

#include <string>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/format/page_element_recognition.h"
#include "printer/core/CPF_Watermark.h"
#include "printer/core/HeadFootStamper.h"
#include "printer/core/tests/stamp_documents.h"
#include "testing/ScopedTempDir.h"

namespace {

// The header and footer are stamped first and the watermark second, into the same two-page
// document. Each page is then checked on its own after a save and reload, so the settings must
// have survived in the file and not just in memory.
TEST(PageDesignReading, StampedElementsAreFoundAndTheirSettingsRead) {
  fvtest::ScopedTempDir dir;
  auto doc = stamptest::NewDocument(2, "0 0 1 rg 10 10 100 100 re f");
  HeadFootStampSettings hf;
  hf.fontFace = u"Arial";
  hf.fontSize = 10;
  hf.top = 10;
  // These margins are in millimetres, while the settings read back below are in points: 20 mm
  // becomes 20 * 72 / 25.4 = 56.69.
  hf.left = hf.right = hf.bottom = 20;
  hf.color = 0x000000FF;
  hf.headCenter = u"Chapter \u0391";
  hf.footRight = u"Page <<page 1>>";
  ASSERT_TRUE(HeadFootStamper(doc.get(), &hf).StampDocument());
  CPF_Watermark watermark(doc.get());
  WatermarkStampSettings& s = watermark.GetSettings();
  s.scale = 1;
  s.rotation = 45;
  s.opacity = 0.5f;
  s.color = 0x00FF0000;
  s.fontFace = u"Arial";
  s.fontSize = 30;
  s.text = u" Confidential ";
  s.horizAlign = 0;
  s.vertAlign = 2;
  s.horizValue = 72;
  s.vertValue = -144;
  s.left = 72;
  s.top = -144;
  ASSERT_TRUE(watermark.StampDocument());

  stamptest::Reopened file = stamptest::SaveAndReopen(doc.get(), dir.Child("stamped.pdf"));
  ASSERT_NE(file.doc, nullptr);
  for (int index = 0; index < 2; ++index) {
    CPDF_Page page;
    ASSERT_TRUE(page.Load(file.doc, file.doc->GetPage(index)));
    // The forms are objects of the page content, so the content has to be parsed before they can
    // be searched for.
    page.ParseContent();

    auto marks = FindElementForms(&page, kPDE_WatermarkWord);
    // This and the other count checks must stop the test on failure, because the elements are
    // indexed right after them.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(IsElementForm(marks[0], kPDE_WatermarkWord));
    EXPECT_FALSE(IsElementForm(marks[0], kPDE_HeaderFooterWord));
    EXPECT_FALSE(GetElementLastModified(marks[0]).IsEmpty());
    std::string xml;
    ASSERT_TRUE(GetElementSettingsData(marks[0], &xml));
    PDE_WARTEMARK_SETTINS read;
    ASSERT_TRUE(read.ReadXml(reinterpret_cast<const BYTE*>(xml.data()), xml.size(), nullptr));
    EXPECT_EQ(read.m_Text, u" Confidential ");
    EXPECT_FLOAT_EQ(read.m_Rotation, 45);
    EXPECT_FLOAT_EQ(read.m_Opacity, 0.5f);
    EXPECT_EQ(read.m_Color, 0x00FF0000u);
    EXPECT_FLOAT_EQ(read.m_FontSize, 30);
    EXPECT_EQ(read.m_Alignment.horizalign, 0);
    EXPECT_EQ(read.m_Alignment.horizvalue, 72);
    // The test never sets this value, so 1 is what a watermark gets by default.
    EXPECT_EQ(read.m_OnTop, 1);
    EXPECT_TRUE(read.m_SourceFile.fileName.IsEmpty());

    auto elements = FindElementForms(&page, kPDE_HeaderFooterWord);
    // The centre header and the right footer are two separate forms, yet each carries the complete
    // settings. That is why the loop expects both texts from either one.
    ASSERT_EQ(elements.size(), 2u);
    for (CPDF_FormObject* element : elements) {
      ASSERT_TRUE(GetElementSettingsData(element, &xml));
      _tagPDE_PD_HAFSETTINGS settings;
      ASSERT_TRUE(settings.ReadXml(reinterpret_cast<const BYTE*>(xml.data()), xml.size(), nullptr));
      EXPECT_EQ(settings.m_HeaderCenter, u"Chapter \u0391");
      EXPECT_EQ(settings.m_FooterRight, u"Page <<page 1>>");
      EXPECT_EQ(settings.m_Color, 0x000000FFu);
      EXPECT_FLOAT_EQ(settings.m_FontSize, 10);
      // 12 mm is 34.02 points, and 10 more gives 44.02. The bare 10 mm of hf.top would be 28.35,
      // so the stored top margin is not a plain conversion. The tolerance of 0.06 leaves room for
      // rounding in the stored text.
      EXPECT_NEAR(settings.m_TopMargin, 12 * 72 / 25.4 + 10, 0.06);
      EXPECT_NEAR(settings.m_LeftMargin, 20 * 72 / 25.4, 0.06);
      EXPECT_EQ(settings.m_DateFormat, 0);
    }
    // Header and footer elements belong to the "Headers/Footers" layer.
    CPDF_Dictionary* oc = elements[0]->m_pForm->GetFormDict()->GetDict("OC");
    ASSERT_NE(oc, nullptr);
    // OCGs is read as a single dictionary here. The PDF format also allows an array in this place,
    // which this lookup would not find.
    EXPECT_EQ(oc->GetDict("OCGs")->GetUnicodeText("Name"), CFX_WideString(u"Headers/Footers"));
  }
}

}  // namespace
