#pragma once

// The editor with the module "FreeText" on top of the comment machinery, on
// a two-page document (page 2 turned a quarter); helpers make free-text
// annotations from code-built dictionaries or through CreateFreeTextAnnot,
// save the engine document and read appearance bytes.

#include <string>

#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/freetext/freetext_create.h"
#include "annot/tests/CommentToolsFixture.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"

namespace annottest {

// Pages of 600 x 800 with a line of text each (two by default), page 2
// turned by `rotate2`; every entry of `annots` is the inside of one
// free-text annotation dictionary of page 1 (give each an /NM).
// `raw` are further annotation dictionaries of page 1, numbered after them.
inline std::string FreeTextDoc(const std::vector<std::string>& annots, int rotate2 = 90, int pages = 2,
                               const std::vector<std::string>& raw = {}) {
  const int first = 3 + 2 * pages;
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids += std::to_string(3 + 2 * i) + " 0 R ";
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"};
  std::string refs;
  for (size_t i = 0; i < annots.size() + raw.size(); ++i)
    refs += std::to_string(first + 1 + i) + " 0 R ";
  const std::string content = "BT /F1 12 Tf 72 740 Td (Free text page) Tj ET\n";
  const std::string font = std::to_string(first) + " 0 R";
  for (int i = 0; i < pages; ++i) {
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(4 + 2 * i) +
                       " 0 R /Resources << /Font << /F1 " + font + " >> >>";
    if (i == 0)
      page += " /Annots [" + refs + "]";
    if (i == 1)
      page += " /Rotate " + std::to_string(rotate2);
    bodies.push_back(page + " >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (const std::string& a : annots)
    bodies.push_back("<< /Type /Annot /Subtype /FreeText /P 3 0 R " + a + " >>");
  for (const std::string& r : raw)
    bodies.push_back(r);
  return fvtest::MakePdfBytes(bodies);
}

class FreeTextFixture : public CommentToolsFixture {
 protected:
  CPE_Preview* OpenFreeText(const std::string& bytes = FreeTextDoc({})) {
    without_ = {"FreeText", "Text", "Highlight", "Underline", "StrikeOut", "Squiggly", "Caret"};
    SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
    SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
    CPE_Preview* pPreview = OpenDocument(bytes, "freetext.pdf");
    ForgetFreeTextSettings();
    return pPreview;
  }
  // Settings of earlier tests in this process are gone.
  void ForgetFreeTextSettings() {
    if (IReader_RegistryManager* pRegistry = Host()->GetRegistryManager())
      for (const char16_t* section : {kFreeTextFormatSection, u"Annotation\\Freetext\\TextBox",
                                      u"Annotation\\Freetext\\TypeWriter", u"Annotation\\Freetext\\CallOut"})
        pRegistry->DeleteSection(section);
  }
  void TearDown() override {
    CommentToolsFixture::TearDown();
    SetModuleFactory("FreeText", nullptr);
  }
  CPDE_FreeTextAnnotModule* FreeText() { return GetFreeTextModule(Host()); }
  CPDF_Document* PDFDoc() { return Page(0)->GetPDFPage()->GetDocument(); }

  // The free-text annotation named nm on the page.
  CPDE_FreeTextAnnot* Named(const char* nm, int nPage = 0) {
    return dynamic_cast<CPDE_FreeTextAnnot*>(ByName(Page(nPage), nm));
  }

  // The decoded normal appearance.
  static std::string Appearance(CPDE_FreeTextAnnot* pAnnot) {
    CPDF_Dictionary* pAP = pAnnot->GetAnnotDict()->GetDict("AP");
    return Data(pAP ? pAP->GetStream("N") : nullptr);
  }

  bool Save(const std::string& path) {
    CPDF_Creator creator(PDFDoc());
    return creator.Create(path.c_str()) != 0;
  }
};

}  // namespace annottest
