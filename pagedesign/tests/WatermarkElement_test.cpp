// Watermarks on the pages of open documents: text and file drawings, their
// placement, the two storage modes, updates that reuse the drawing, and what
// outside readers make of the saved files.

#include <gtest/gtest.h>

#include <cmath>

#include "api/CReader_Annot.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/elements/CPDE_PDWatermarkElement.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/page_element_recognition.h"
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

std::vector<CPDF_FormObject*> Watermarks(CPDF_Page* pPage) { return FindElementForms(pPage, kPDE_WatermarkWord); }

// Pages whose numbers are equal draw one shared form stream, which is how sharing and reuse are
// checked below.
DWORD FormNumber(const CPDF_FormObject* pForm) { return pForm->m_pForm->GetFormStream()->GetObjNum(); }

// Expects a form that carries the page-design entries, as the steps down to DocSettings are not
// checked for null. 0 means that the settings are missing or held directly.
DWORD SettingsNumber(const CPDF_FormObject* pForm) {
  CPDF_Object* pRef =
      pForm->m_pForm->GetFormDict()->GetDict("PieceInfo")->GetDict("ADBE_CompoundType")->GetElement("DocSettings");
  return pRef && pRef->IsReference() ? pRef->AsReference()->GetRefObjNum() : 0;
}

class WatermarkElement : public pdtest::ElementTest {
 protected:
  // The base must run first: it makes the application that UseAnnotObjects hands the annotation
  // manager to.
  void SetUp() override {
    pdtest::ElementTest::SetUp();
    UseAnnotObjects();
  }
  // A text watermark with the test's settings on every page.
  std::unique_ptr<CPDE_PDWatermarkElement> Text(IPDE_PEDocument* pDoc, const char16_t* text) {
    // Even and odd pages are both switched on. Start and end keep the element's defaults, which
    // cover the whole document; tests narrow them with indexes that count from 0.
    auto element = std::make_unique<CPDE_PDWatermarkElement>(pDoc, Mgr());
    PDE_WARTEMARK_SETTINS& s = element->GetSettings();
    s.m_Text = text;
    s.m_FontName = u"Helvetica";
    s.m_FontSize = 24;
    s.m_Color = 0x0000FF;
    s.m_PageRange.even = s.m_PageRange.odd = 1;
    return element;
  }
};

TEST_F(WatermarkElement, TextIsPlacedByScaleRotationAndAlignment) {
  struct Case {
    const char* name;
    float scale, rotation;
    int horiz;
    int unit;
    float value;
  };
  // A negative scale is a share of the largest size that fits the page, a positive one multiplies
  // the text's own size. With unit 0 the offset is in points, with unit 10 it is a fraction of the
  // page.
  const Case cases[] = {
      {"half of the largest fit", -0.5f, 0, 1, 1, 0},
      {"turned by 45 degrees, centred", -0.5f, 45, 1, 1, 0},
      {"36 points from the right", 1, 0, 2, 0, 36},
      {"a tenth of the width from the right", 1, 0, 2, 10, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each row, so that one watermark is found and not those of earlier rows
    // too.
    IPDE_PEDocument* pDoc = OpenBytes("a4.pdf", PagesPdf({TextPage(pdtest::kA4, 1)}));
    ASSERT_TRUE(pDoc);
    auto element = Text(pDoc, u"CONFIDENTIAL DRAFT");
    PDE_WARTEMARK_SETTINS& s = element->GetSettings();
    s.m_Scale = c.scale;
    s.m_Rotation = c.rotation;
    s.m_Alignment.horizalign = c.horiz;
    s.m_Alignment.vertalign = 1;
    s.m_Alignment.unit = c.unit;
    s.m_Alignment.horizvalue = c.value;
    s.m_Alignment.vertvalue = 0;
    ASSERT_EQ(element->Add(FALSE), 1);
    auto forms = Watermarks(PageOf(pDoc, 0));
    ASSERT_EQ(forms.size(), 1u);
    const CFX_FloatRect text = forms[0]->m_pForm->GetBBox();
    // Guards the size checks below, which an empty text box could pass without meaning anything.
    ASSERT_GT(text.right - text.left, 100);
    // The box on the page, after the form's matrix; `text` above is the box in the form's own
    // space.
    const CFX_FloatRect box = forms[0]->GetRect();
    const float w = box.right - box.left, h = box.top - box.bottom;
    // Half of A4 is 297.5 by 421. The drawing grows until one side reaches its limit, so either
    // may match, while the centre must be (297.5, 421) in both rows.
    if (c.scale < 0) {
      // The turned box fills half of the page's width or height.
      EXPECT_TRUE(std::fabs(w - 297.5f) < 0.05f || std::fabs(h - 421) < 0.05f) << w << " x " << h;
      EXPECT_NEAR((box.left + box.right) / 2, 297.5, 0.05);
      EXPECT_NEAR((box.bottom + box.top) / 2, 421, 0.05);
      if (c.rotation != 0) {
        // For a turn, b / a is the tangent of the angle, which is 1 at 45 degrees whatever the
        // scale.
        EXPECT_NEAR(forms[0]->m_FormMatrix.b / forms[0]->m_FormMatrix.a, 1, 1e-3);
      }
    } else {
      EXPECT_NEAR(w, text.right - text.left, 0.01);  // its own size
      // A tenth of 595 is 59.5, which puts the right edge at 535.5; with 36 points it is at 559.
      EXPECT_NEAR(box.right, c.unit == 10 ? 595 - 59.5f : 595 - 36, 0.05);
    }
    // Outside readers read the text where it is not turned.
    ExpectOutsideReadersAgree(pDoc, "placed.pdf", c.rotation == 0 ? "CONFIDENTIAL DRAFT" : nullptr);
  }
}

TEST_F(WatermarkElement, BehindItIsDrawnFirstOnTopLastAndTurnedPagesShowItUpright) {
  IPDE_PEDocument* pDoc = OpenBytes("pages.pdf", PagesPdf({TextPage(pdtest::kA4, 1),
                                                           TextPage(pdtest::kLetter, 2, "/Rotate 90")}));
  ASSERT_TRUE(pDoc);
  auto behind = Text(pDoc, u"UNDER");
  // Behind the page's content, which is expected both in the object order and in the layer's "BG"
  // subtype.
  behind->GetSettings().m_OnTop = 0;
  behind->GetSettings().m_OnScreen = 0;
  ASSERT_EQ(behind->Add(FALSE), 1);
  CPDF_Page* pPage = PageOf(pDoc, 0);
  auto forms = Watermarks(pPage);
  ASSERT_EQ(forms.size(), 1u);
  // Objects are drawn in list order, so index 0 lies under the rest of the page.
  EXPECT_EQ(pPage->GetObjectIndex(forms[0]), 0);
  // The form's OC entry is a dictionary that names the group under OCGs; the name and the usage
  // entries are in that inner group.
  CPDF_Dictionary* pGroup = forms[0]->m_pForm->GetFormDict()->GetDict("OC")->GetDict("OCGs");
  EXPECT_EQ(pGroup->GetUnicodeText("Name"), CFX_WideString(u"Watermark"));
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"), "BG");
  // Hidden on screen by m_OnScreen = 0, while the print state is separate and stays on.
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("View")->GetString("ViewState"), "OFF");
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("Print")->GetString("PrintState"), "ON");
  // The turned page: the drawing turns with it and is centred on it.
  auto turned = Watermarks(PageOf(pDoc, 1));
  ASSERT_EQ(turned.size(), 1u);
  // /Rotate 90 shows the page turned clockwise, so the drawing has to turn the other way to read
  // upright.
  EXPECT_NEAR(turned[0]->m_FormMatrix.a, 0, 1e-4);  // a quarter turn counter-clockwise
  EXPECT_GT(turned[0]->m_FormMatrix.b, 0);
  const CFX_FloatRect box = turned[0]->GetRect();
  // Object boxes are in the page's unturned space, where Letter is 612 by 792 and its centre (306,
  // 396).
  EXPECT_NEAR((box.left + box.right) / 2, 306, 0.05);
  EXPECT_NEAR((box.bottom + box.top) / 2, 396, 0.05);

  auto over = Text(pDoc, u"OVER");
  over->GetSettings().m_OnTop = 1;
  // Start and end both 0 limit the second watermark to the first page.
  over->GetSettings().m_PageRange.start = over->GetSettings().m_PageRange.end = 0;
  // Added with TRUE beside the one already there: UNDER stays first in the page and OVER comes
  // last.
  ASSERT_EQ(over->Add(TRUE), 1);
  // Fetched again after the change, because PageOf parses the page should it no longer be parsed.
  pPage = PageOf(pDoc, 0);
  EXPECT_EQ(pPage->GetObjectIndex(Watermarks(pPage).back()), pPage->CountObjects() - 1);
  ExpectOutsideReadersAgree(pDoc, "pages-out.pdf");
}

TEST_F(WatermarkElement, AsAnnotationsTheAppearanceDrawsTheFormWithItsOpacity) {
  IPDE_PEDocument* pDoc = OpenBytes("annot.pdf", PagesPdf({TextPage(pdtest::kA4, 1),
                                                           TextPage(pdtest::kLetter, 2, "/Rotate 90")}));
  ASSERT_TRUE(pDoc);
  auto element = Text(pDoc, u"Fixed");
  PDE_WARTEMARK_SETTINS& s = element->GetSettings();
  // Chooses annotations instead of page objects as the storage.
  s.m_FixedPrint = 1;
  s.m_Opacity = 0.3f;
  s.m_Scale = 1;
  s.m_Rotation = 0;
  ASSERT_EQ(element->Add(FALSE), 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    // The result is not used. The call makes sure that the engine page has been asked for before
    // its annotations are counted.
    pPage->GetPDFPage();
    ASSERT_EQ(pPage->CountAnnots(), 1);
    CReader_Annot* pAnnot = pPage->GetAnnot(0);
    EXPECT_EQ(pAnnot->GetType(), "Watermark");
    CPDF_Dictionary* pDict = pAnnot->GetPDFAnnot()->GetAnnotDict();
    // 68 is 4 + 64, the PDF annotation flags Print and ReadOnly.
    EXPECT_EQ(pDict->GetInteger("F"), 68);
    // In this mode the layer hangs on the annotation, and the form below must not carry a second
    // OC entry.
    EXPECT_TRUE(pDict->GetDict("OC"));
    CPDF_Stream* pAppearance = pDict->GetDict("AP")->GetStream("N");
    CPDF_Dictionary* pResources = pAppearance->GetDict()->GetDict("Resources");
    CPDF_Dictionary* pState = pResources->GetDict("ExtGState")->GetDict("GS0");
    ASSERT_TRUE(pState);
    // CA is the opacity of strokes and ca that of fills; both must be set for the drawing to fade
    // evenly.
    EXPECT_FLOAT_EQ(pState->GetNumber("CA"), 0.3f);
    EXPECT_FLOAT_EQ(pState->GetNumber("ca"), 0.3f);
    // Compared byte for byte. The graphics state is set before the form is drawn, or the opacity
    // would not reach it, and q and Q keep the change inside.
    EXPECT_EQ(Data(pAppearance),
              "q\r\n 1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 cm \r\n/GS0 gs\r\n/Fm0 Do\r\nQ");
    CPDF_Stream* pForm = pResources->GetDict("XObject")->GetStream("Fm0");
    ASSERT_TRUE(pForm);
    EXPECT_FALSE(pForm->GetDict()->KeyExist("OC"));
    EXPECT_EQ(pForm->GetDict()->GetDict("PieceInfo")->GetDict("ADBE_CompoundType")->GetString("Private"), "Watermark");
    // No turn in this mode: the rectangle is centred on the page as shown.
    const CFX_FloatRect rect = pAnnot->GetPDFAnnot()->GetRect();
    // Letter turned by 90 degrees is shown 792 wide, so the middle is 396 and not 306 as for page
    // objects.
    EXPECT_NEAR((rect.left + rect.right) / 2, i == 0 ? 297.5 : 396, 0.05);
  }
  // The two pages share one drawing; Find knows it again by its annotation.
  EXPECT_EQ(pDoc->GetPage(0)->GetAnnot(0)->GetPDFAnnot()->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetDict()
                ->GetDict("Resources")->GetDict("XObject")->GetElement("Fm0")->AsReference()->GetRefObjNum(),
            pDoc->GetPage(1)->GetAnnot(0)->GetPDFAnnot()->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetDict()
                ->GetDict("Resources")->GetDict("XObject")->GetElement("Fm0")->AsReference()->GetRefObjNum());
  // A new element with no settings of its own, so what it reports must have been read from the
  // document.
  CPDE_PDWatermarkElement found(pDoc, Mgr());
  ASSERT_EQ(found.Find(nullptr, FALSE), kPDE_FindFound);
  EXPECT_EQ(found.GetSettings().m_Text, CFX_WideString(u"Fixed"));
  EXPECT_EQ(found.GetSettings().m_FixedPrint, 1);
  ExpectOutsideReadersAgree(pDoc, "annot-out.pdf");

  // A bare document's Remove takes page objects only: the annotations stay.
  const std::string path = Save(pDoc, "fixed.pdf");
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  // Built on the engine document alone, without the application's document around it. Remove finds
  // no page object to take and returns 0.
  CPDE_PDWatermarkElement bare(parser.GetDocument(), Mgr());
  EXPECT_EQ(bare.Remove(TRUE), 0);
  EXPECT_EQ(parser.GetDocument()->GetPage(0)->GetArray("Annots")->GetCount(), 1u);
}

TEST_F(WatermarkElement, AMoveReusesTheDrawingAndATextChangeMakesOneNew) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", PagesPdf({TextPage(pdtest::kA4, 1), TextPage(pdtest::kA4, 2),
                                                           TextPage(pdtest::kA4, 3)}));
  ASSERT_TRUE(pDoc);
  auto add = Text(pDoc, u"Draft");
  add->GetSettings().m_OnTop = 0;
  add->GetSettings().m_Scale = 1.5f;  // read back as 1
  ASSERT_EQ(add->Add(FALSE), 1);
  // Form and settings are noted separately because the move must keep the first and replace the
  // second.
  const DWORD form = FormNumber(Watermarks(PageOf(pDoc, 0))[0]);
  const DWORD settings = SettingsNumber(Watermarks(PageOf(pDoc, 0))[0]);
  const CFX_ByteString date = Watermarks(PageOf(pDoc, 0))[0]->m_pForm->GetFormDict()->GetString("LastModified");

  CPDE_PDWatermarkElement move(pDoc, Mgr());
  ASSERT_EQ(move.Find(nullptr, FALSE), kPDE_FindFound);
  // The size is already part of the drawing when it is read back, so 1 stands for "as it is" and
  // not for the 1.5 it was added with.
  EXPECT_FLOAT_EQ(move.GetSettings().m_Scale, 1.0f);
  EXPECT_EQ(move.GetSettings().m_Text, CFX_WideString(u"Draft"));
  // Angle and location change while text and font stay the same, which is what lets the drawing be
  // reused.
  move.GetSettings().m_Rotation = 30;
  move.GetSettings().m_OnTop = 1;
  ASSERT_EQ(move.Update(), 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CPDF_Page* pPage = PageOf(pDoc, i);
    auto forms = Watermarks(pPage);
    ASSERT_EQ(forms.size(), 1u);
    // Same form, new settings object, and the watermark moved from the first place in the page to
    // the last.
    EXPECT_EQ(FormNumber(forms[0]), form);
    EXPECT_NE(SettingsNumber(forms[0]), settings);
    EXPECT_EQ(pPage->GetObjectIndex(forms[0]), pPage->CountObjects() - 1);
  }
  CPDF_Dictionary* pFormDict = Watermarks(PageOf(pDoc, 0))[0]->m_pForm->GetFormDict();
  CPDF_Dictionary* pGroup = pFormDict->GetDict("OC")->GetDict("OCGs");
  // The layer's own entry has to follow the new location, from "BG" to "FG".
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"), "FG");
  // The two dates must agree after an update, so both are to be written together.
  EXPECT_EQ(pFormDict->GetDict("PieceInfo")->GetDict("ADBE_CompoundType")->GetString("LastModified"),
            pFormDict->GetString("LastModified"));
  (void)date;
  Undo()->Undo(pDoc);
  // Undo brings back the reference to the old settings object, not a new object with equal
  // content.
  EXPECT_EQ(SettingsNumber(Watermarks(PageOf(pDoc, 0))[0]), settings);
  // Read through the pointer taken before the undo: the group is changed in place and not
  // replaced.
  EXPECT_EQ(pGroup->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"), "BG");
  // Puts the move back, so that the text change below starts from the moved watermark.
  Undo()->Redo(pDoc);

  CPDE_PDWatermarkElement retext(pDoc, Mgr());
  ASSERT_EQ(retext.Find(nullptr, FALSE), kPDE_FindFound);
  retext.GetSettings().m_Text = u"Final";
  // Set back to 0 so that pdftotext can find "Final" in the saved file; text that is turned is not
  // looked for.
  retext.GetSettings().m_Rotation = 0;
  ASSERT_EQ(retext.Update(), 1);
  DWORD shared = 0;
  for (int i = 0; i < 3; ++i) {
    auto forms = Watermarks(PageOf(pDoc, i));
    ASSERT_EQ(forms.size(), 1u);
    // The first page gives the number that the other two must share: one new form for the
    // document, not one per page.
    if (i == 0) shared = FormNumber(forms[0]);
    EXPECT_EQ(FormNumber(forms[0]), shared);
  }
  EXPECT_NE(shared, form);
  ExpectOutsideReadersAgree(pDoc, "retext-out.pdf", "Final");
}

// A changed location is the document's change even when the page range
// reaches no page: the update reports it and one undo takes it back.
TEST_F(WatermarkElement, ALocationChangeOverNoPageIsStillAnUndoableUpdate) {
  IPDE_PEDocument* pDoc = OpenBytes("two.pdf", PagesPdf({TextPage(pdtest::kA4, 1), TextPage(pdtest::kA4, 2)}));
  ASSERT_TRUE(pDoc);
  auto add = Text(pDoc, u"Draft");
  add->GetSettings().m_OnTop = 0;
  ASSERT_EQ(add->Add(FALSE), 1);
  CPDF_Dictionary* pGroup =
      Watermarks(PageOf(pDoc, 0))[0]->m_pForm->GetFormDict()->GetDict("OC")->GetDict("OCGs");
  ASSERT_TRUE(pGroup);
  // Reads the entry anew at each call, so the same line serves before the update, after it and
  // after the undo.
  auto subtype = [pGroup] { return pGroup->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"); };
  ASSERT_EQ(subtype(), "BG");

  CPDE_PDWatermarkElement over(pDoc, Mgr());
  ASSERT_EQ(over.Find(nullptr, FALSE), kPDE_FindFound);
  over.GetSettings().m_OnTop = 1;
  // With neither even nor odd pages chosen the range reaches no page, though the document has two.
  over.GetSettings().m_PageRange.even = over.GetSettings().m_PageRange.odd = 0;
  // 1 even so, since the layer's location did change.
  EXPECT_EQ(over.Update(), 1);
  EXPECT_EQ(subtype(), "FG");
  Undo()->Undo(pDoc);
  EXPECT_EQ(subtype(), "BG");
  // The pages were not touched: the watermark drawn behind stays first.
  EXPECT_EQ(PageOf(pDoc, 0)->GetObjectIndex(Watermarks(PageOf(pDoc, 0))[0]), 0);
}

// An element that updates what it added itself (no settings read back)
// keeps its objects and only places them again; undo puts them back.
TEST_F(WatermarkElement, AnUpdateOfItsOwnAdditionPlacesTheKeptObjectsAgainUndoably) {
  IPDE_PEDocument* pDoc = OpenBytes("again.pdf", PagesPdf({TextPage(pdtest::kA4, 1), TextPage(pdtest::kA4, 2)}));
  ASSERT_TRUE(pDoc);
  auto element = Text(pDoc, u"Draft");
  element->GetSettings().m_OnTop = 1;
  ASSERT_EQ(element->Add(FALSE), 1);
  const DWORD form = FormNumber(Watermarks(PageOf(pDoc, 0))[0]);
  // A copy, as the update changes the matrix in the form object.
  const CFX_Matrix before = Watermarks(PageOf(pDoc, 0))[0]->m_FormMatrix;

  element->GetSettings().m_Rotation = 45;
  // No Find comes before this Update: the element works from the objects it added itself.
  ASSERT_EQ(element->Update(), 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto forms = Watermarks(PageOf(pDoc, i));
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(FormNumber(forms[0]), form);
    // The bound is loose on purpose: 45 degrees gives b about 0.7 times the scale, and the scale
    // is not set here.
    EXPECT_GT(std::fabs(forms[0]->m_FormMatrix.b), 0.1f);  // turned
  }
  Undo()->Undo(pDoc);
  auto forms = Watermarks(PageOf(pDoc, 0));
  ASSERT_EQ(forms.size(), 1u);
  // Compared with a small tolerance, since matrix values may be rounded on the way.
  EXPECT_NEAR(forms[0]->m_FormMatrix.a, before.a, 1e-3);
  EXPECT_NEAR(forms[0]->m_FormMatrix.b, before.b, 1e-3);
  EXPECT_NEAR(forms[0]->m_FormMatrix.e, before.e, 1e-3);
  EXPECT_NEAR(forms[0]->m_FormMatrix.f, before.f, 1e-3);
}

// The names of the optional-content groups the document lists.
std::vector<std::string> LayerNames(CPDF_Document* pDoc) {
  std::vector<std::string> names;
  CPDF_Dictionary* pProperties = pDoc->GetRoot()->GetDict("OCProperties");
  // A document without OCProperties or without an OCGs list gives an empty result and not a
  // failure.
  CPDF_Array* pGroups = pProperties ? pProperties->GetArray("OCGs") : nullptr;
  for (DWORD i = 0; pGroups && i < pGroups->GetCount(); ++i)
    names.push_back(pGroups->GetDict(i)->GetUnicodeText("Name").UTF8Encode().ToStdString());
  return names;
}

TEST_F(WatermarkElement, RemovingTheWatermarksTakesTheirLayersAlongAndUndoBringsThemBack) {
  IPDE_PEDocument* pDoc = OpenBytes("layer.pdf", PagesPdf({TextPage(pdtest::kA4, 1), TextPage(pdtest::kA4, 2)}));
  ASSERT_TRUE(pDoc);
  auto first = Text(pDoc, u"One");
  ASSERT_EQ(first->Add(FALSE), 1);
  auto second = Text(pDoc, u"Two");
  // One watermark of each storage kind: page objects on both pages, and an annotation on the
  // second.
  second->GetSettings().m_FixedPrint = 1;
  second->GetSettings().m_PageRange.start = second->GetSettings().m_PageRange.end = 1;
  ASSERT_EQ(second->Add(TRUE), 1);
  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  // One group per Add, not per page or per name: the first watermark is on two pages but lists one
  // layer, and equal names are not merged.
  EXPECT_EQ(LayerNames(pPDF), (std::vector<std::string>{"Watermark", "Watermark"}));

  // The remover has not looked for anything and its text is empty, yet it takes both watermarks:
  // they need not match its settings.
  auto remover = Text(pDoc, u"");
  ASSERT_EQ(remover->Remove(TRUE), 1);
  // The whole entry must go, not just the items of its list. The saved file is checked too, as it
  // could differ from the document in memory.
  EXPECT_FALSE(pPDF->GetRoot()->KeyExist("OCProperties"));
  const std::string path = Save(pDoc, "layer-removed.pdf");
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  EXPECT_FALSE(parser.GetDocument()->GetRoot()->KeyExist("OCProperties"));

  Undo()->Undo(pDoc);
  EXPECT_EQ(Watermarks(PageOf(pDoc, 0)).size(), 1u);
  EXPECT_EQ(LayerNames(pPDF), (std::vector<std::string>{"Watermark", "Watermark"}));
  Undo()->Redo(pDoc);
  // Empty for a missing entry as well as for an empty list.
  EXPECT_TRUE(LayerNames(pPDF).empty());
}

TEST_F(WatermarkElement, ATaskPaneRemoveTakesBothStorageModes) {
  IPDE_PEDocument* pDoc = OpenBytes("two.pdf", PagesPdf({TextPage(pdtest::kA4, 1), TextPage(pdtest::kA4, 2)}));
  ASSERT_TRUE(pDoc);
  auto objects = Text(pDoc, u"One");
  // The two watermarks are on different pages, so each storage kind can be checked by itself after
  // the command.
  objects->GetSettings().m_PageRange.start = objects->GetSettings().m_PageRange.end = 0;
  ASSERT_EQ(objects->Add(FALSE), 1);
  auto annots = Text(pDoc, u"Two");
  annots->GetSettings().m_FixedPrint = 1;
  annots->GetSettings().m_PageRange.start = annots->GetSettings().m_PageRange.end = 1;
  ASSERT_EQ(annots->Add(TRUE), 1);
  // Queued ahead because the command asks its question while it runs and needs the answer there.
  modal_.QueueMessageBoxAnswer(IDYES);
  Mgr()->RunMenuCommand(2, CPDE_PD_UIMgr::kRemoveCommand);
  // The first page held the page object and the second the annotation; one command has to clear
  // both.
  EXPECT_TRUE(Watermarks(PageOf(pDoc, 0)).empty());
  pDoc->GetPage(1)->GetPDFPage();
  EXPECT_EQ(pDoc->GetPage(1)->CountAnnots(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Do you want to permanently remove the watermark from this?"});
  // A single undo restores both kinds, so the command must record its removals as one step.
  Undo()->Undo(pDoc);
  EXPECT_EQ(Watermarks(PageOf(pDoc, 0)).size(), 1u);
  pDoc->GetPage(1)->GetPDFPage();
  EXPECT_EQ(pDoc->GetPage(1)->CountAnnots(), 1);
}

}  // namespace
