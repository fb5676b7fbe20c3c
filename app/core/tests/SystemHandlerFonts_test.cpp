// The system handler's fonts: standard and system fonts added to a
// document (saved and checked by outside tools), the default-appearance font
// of real form fields, font-name rules and resources.

#include <gtest/gtest.h>

#include <filesystem>

#include "api/IPDE_Module.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "app/core/CPDE_SysHandleModule.h"
#include "app/core/CPDE_SystemHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/module_table.h"
#include "app/core/tests/core_test_env.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

class SystemHandlerFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModuleFactory("SystemHandle", &CPDE_SysHandleModule::Create);
    app_ = std::make_unique<CPE_AppImpl>();
    app_->LoadModules();
    handler_ = GetPlatformHandler(app_.get());
    ASSERT_NE(handler_, nullptr);
  }
  void TearDown() override { app_->ReleaseAll(); }

  fvtest::CoreTestEnv env_;
  std::unique_ptr<CPE_AppImpl> app_;
  IPDE_PlatformHandler* handler_ = nullptr;
};

}  // namespace

TEST_F(SystemHandlerFonts, NameRulesAndCharsets) {
  struct Case {
    const char* name;
    int bold, italic, base;
    const char* baseName;
  } cases[] = {
      {"Helvetica-Bold", 1, 0, 1, "Helvetica-Bold"}, {"Arial,Bold", 1, 0, 1, "Arial"},
      {"Arial,BoldItalic", 1, 1, 1, "Arial"},        {"Helvetica-Oblique", 0, 1, 1, "Helvetica-Oblique"},
      {"MyFace-Regular", 0, 0, 1, "MyFace"},         {"Arial", 0, 0, 0, ""},
      {"ItalicSans", 0, 0, 0, ""},                   {"bold", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(handler_->IsBoldFontName(c.name), c.bold) << c.name;
    EXPECT_EQ(handler_->IsItalicFontName(c.name), c.italic) << c.name;
    CFX_ByteString base("untouched");
    EXPECT_EQ(handler_->GetBaseFontName(c.name, base), c.base) << c.name;
    EXPECT_EQ(base, c.base ? CFX_ByteString(c.baseName) : CFX_ByteString("untouched"));
  }
  const std::pair<UINT, int> pages[] = {{1252, 0}, {950, 136}, {20127, 0}, {932, 128}, {1251, 204}};
  for (const auto& [page, charset] : pages)
    EXPECT_EQ(CPDE_SystemHandler::CharsetOfCodePage(page), charset) << page;
  int charset = -1;
  EXPECT_EQ(handler_->GetCharsetFromCodePage(charset), 1);
  EXPECT_GE(charset, 0);
}

TEST_F(SystemHandlerFonts, AddedFontsSaveIntoAFileOtherToolsRead) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Dictionary* pPage = doc.CreateNewPage(0);
  ASSERT_NE(pPage, nullptr);
  CPDF_Font* pHelv = handler_->GetOrAddFont(&doc, CFX_ByteString(), 0, 0, 0);
  ASSERT_NE(pHelv, nullptr);
  EXPECT_EQ(pHelv->GetBaseFont(), "Helvetica");
  EXPECT_EQ(pHelv->GetFontDict()->GetString("Encoding"), "WinAnsiEncoding");
  CPDF_Font* pDings = handler_->GetOrAddFont(&doc, "zapfdingbats", 0, 0, 0);
  CPDF_Font* pDings2 = handler_->GetOrAddFont(&doc, "ZapfDingbats", 0, 0, 0);
  ASSERT_NE(pDings2, nullptr);
  EXPECT_EQ(pDings2->GetFontDict()->KeyExist("Encoding"), FALSE);
  (void)pDings;
  CPDF_Font* pSystem = handler_->GetOrAddFont(&doc, "DejaVu Sans", 0, 1, 0);
  ASSERT_NE(pSystem, nullptr);
  // Every font in the page's resources, then saved.
  auto* pResources = new CPDF_Dictionary;
  auto* pFonts = new CPDF_Dictionary;
  pFonts->SetAtReference("F1", &doc, pHelv->GetFontDict()->GetObjNum());
  pFonts->SetAtReference("F2", &doc, pDings2->GetFontDict()->GetObjNum());
  pFonts->SetAtReference("F3", &doc, pSystem->GetFontDict()->GetObjNum());
  pResources->SetAt("Font", pFonts);
  pPage->SetAt("Resources", pResources);
  const std::string content = "BT /F1 12 Tf 72 700 Td (Hello) Tj /F2 12 Tf (4) Tj /F3 12 Tf ET";
  auto* pContent = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()),
                                   static_cast<DWORD>(content.size()), nullptr);
  pPage->SetAtReference("Contents", &doc, doc.AddIndirectObject(pContent));
  fvtest::ScopedTempDir dir;
  const std::string out = dir.Child("fonts.pdf");
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(out.c_str()));
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", out});
  EXPECT_NE(fonts.output.find("Helvetica"), std::string::npos) << fonts.output;
  EXPECT_NE(fonts.output.find("ZapfDingbats"), std::string::npos) << fonts.output;
  EXPECT_NE(fonts.output.find("DejaVu"), std::string::npos) << fonts.output;
}

TEST_F(SystemHandlerFonts, DefaultAppearanceFontOfARealForm) {
  const std::string path = fvtest::CorpusDir() + "/pdfjs/prefilled_f1040.pdf";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << "no corpus";
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Document* pDoc = parser.GetDocument();
  CPDF_Dictionary* pPage = pDoc->GetPage(0);
  ASSERT_NE(pPage, nullptr);
  CPDF_Array* pAnnots = pPage->GetArray("Annots");
  ASSERT_NE(pAnnots, nullptr);
  int found = 0;
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    CPDF_Dictionary* pWidget = pAnnots->GetDict(i);
    if (!pWidget || pWidget->GetString("Subtype") != "Widget")
      continue;
    CFX_ByteString name;
    CPDF_Font* pFont = handler_->GetDefaultAppearanceFont(pDoc, pWidget, name);
    if (pFont) {
      ++found;
      EXPECT_EQ(name, pFont->GetBaseFont());
    } else {
      EXPECT_EQ(name, "Helvetica");
    }
  }
  EXPECT_GT(found, 0);
  // Without any DA: null and "Helvetica".
  CPDF_Dictionary bare;
  CPDF_Document empty;
  ASSERT_TRUE(empty.CreateNewDoc());
  CFX_ByteString name;
  EXPECT_EQ(handler_->GetDefaultAppearanceFont(&empty, &bare, name), nullptr);
  EXPECT_EQ(name, "Helvetica");
}

namespace {

// The format-tools module's installed-font list: "Helv" stands for Arial.
class SysFonts : public IPDE_SysFont {
 public:
  CFX_WideString FindByAltName(const CFX_WideString& name) override {
    return name == u"Helv" ? CFX_WideString(u"Arial") : CFX_WideString();
  }
};

class FontListModule : public IPDE_Module, public IPDE_ToolbarAccess, public IPDE_Toolbar {
 public:
  static IPDE_Module* Create(HINSTANCE, IPDE_App*) { return new FontListModule; }
  CFX_ByteString GetName() override { return "Toolbar"; }
  void Release() override { delete this; }
  IPDE_Toolbar* GetToolbar() override { return this; }
  IPDE_SysFont* GetSysFont() override { return &m_Fonts; }

 private:
  SysFonts m_Fonts;
};

}  // namespace

TEST_F(SystemHandlerFonts, WithoutADocumentFontTheInstalledFaceOfTheNameIsNamed) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Dictionary field;
  field.SetAtString("DA", CFX_ByteString("/Helv 0 Tf 0 g"));
  CFX_ByteString name;
  // Without the font list: Helvetica.
  EXPECT_EQ(handler_->GetDefaultAppearanceFont(&doc, &field, name), nullptr);
  EXPECT_EQ(name, "Helvetica");

  app_->ReleaseAll();
  SetModuleFactory("Toolbar", &FontListModule::Create);
  app_ = std::make_unique<CPE_AppImpl>();
  app_->LoadModules();
  SetModuleFactory("Toolbar", nullptr);
  handler_ = GetPlatformHandler(app_.get());
  ASSERT_NE(handler_, nullptr);
  struct Case {
    const char* da;  // null: none
    const char* named;
  } cases[] = {{"/Helv 0 Tf 0 g", "Arial"}, {"/Cour 9 Tf", "Helvetica"}, {nullptr, "Helvetica"}};
  for (const Case& c : cases) {
    CPDF_Dictionary widget;
    if (c.da)
      widget.SetAtString("DA", CFX_ByteString(c.da));
    EXPECT_EQ(handler_->GetDefaultAppearanceFont(&doc, &widget, name), nullptr) << c.named;
    EXPECT_EQ(name, c.named) << (c.da ? c.da : "no DA");
  }
}

TEST_F(SystemHandlerFonts, FontResourcesGoIntoTheStateStreamOnly) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Font* pFont = handler_->GetOrAddFont(&doc, "Helvetica", 0, 0, 0);
  ASSERT_NE(pFont, nullptr);
  CPDF_Dictionary widget;
  ASSERT_EQ(handler_->AddFontToResources(&widget, &doc, pFont, "Helv", "N"), 1);
  CPDF_Stream* pNormal = widget.GetDict("AP")->GetStream("N");
  ASSERT_NE(pNormal, nullptr);
  CPDF_Dictionary* pFonts = pNormal->GetDict()->GetDict("Resources")->GetDict("Font");
  ASSERT_NE(pFonts, nullptr);
  EXPECT_EQ(pFonts->GetDict("Helv"), pFont->GetFontDict());
  // A check box's dictionary of states is left alone.
  CPDF_Dictionary checkBox;
  auto* pAP = new CPDF_Dictionary;
  pAP->SetAt("N", new CPDF_Dictionary);
  checkBox.SetAt("AP", pAP);
  EXPECT_EQ(handler_->AddFontToResources(&checkBox, &doc, pFont, "Helv", "N"), 0);
  EXPECT_EQ(checkBox.GetDict("AP")->GetDict("N")->GetCount(), 0u);
}

TEST(SystemHandlerStyleTable, NamesAndStylesFindTheirStandardFont) {
  struct Case {
    const char* name;
    int32_t style;
    const char* standard;
  } cases[] = {
      {"Helvetica", 0, "Helvetica"},
      {"Helvetica", 1, "Helvetica-Bold"},           // a style-sensitive row of the plain name
      {"Helvetica-BoldOblique", 0, "Helvetica-BoldOblique"},  // not style-sensitive
      {"Times Roman", 0, "Times-Roman"},
      {"Times Roman", 2, "Times-Italic"},
      {"Times Roman-Bold", 1, ""},                  // the suffixed alias has no row
      {"Courier", 3, "Courier-BoldOblique"},
      {"Symbol", 3, "Symbol"},
      {"Arial", 0, ""},                             // no alias beyond the table
      {"helvetica", 0, ""},                         // names compare case-sensitively
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPDE_SystemHandler::StandardStyleName(c.name, c.style), CFX_ByteString(c.standard))
        << c.name << " style " << c.style;
  }
}

TEST_F(SystemHandlerFonts, SubstituteFontsLoadWithTheirStyle) {
  CFX_Font font;
  EXPECT_EQ(handler_->LoadSubstituteFont(&font, CFX_ByteString(), 0, 0, 1, 1), 0);
  EXPECT_FALSE(font.IsLoaded());
  ASSERT_EQ(handler_->LoadSubstituteFont(&font, "Helvetica", 0, 0, 1, 1), 1);
  EXPECT_TRUE(font.IsLoaded());
  ASSERT_NE(font.GetSubstFont(), nullptr);
  EXPECT_EQ(font.GetSubstFont()->m_SubstFlags & PDFFONT_FORCEBOLD, static_cast<DWORD>(PDFFONT_FORCEBOLD));
  CFX_Font arial;
  EXPECT_EQ(handler_->LoadSubstituteFont(&arial, "Arial", 0, 0, 0, 0), 1);
  EXPECT_TRUE(arial.IsLoaded());
}
