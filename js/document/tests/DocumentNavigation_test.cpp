// Document members that show places, in documents opened in the editor:
// gotoNamedDest shows a named destination with its fit.

#include <gtest/gtest.h>

#include <string>

#include "api/IPDE_PEDocument.h"
#include "app/shell/CPE_Preview.h"
#include "js/document/tests/doc_scripts_support.h"

namespace {

class DocumentNavigation : public jsdoctest::DocScriptsTest {};

// A named destination is shown with its own fit; one that leaves a place
// to the view shows its page, and a name the file lacks shows the first.
TEST_F(DocumentNavigation, NamedDestinationsShowTheirPageWithTheirFit) {
  // Pages are objects 3 to 5.
  IPDE_PEDocument* pDoc =
      Open(jsdoctest::AnnotPdf({{}, {}, {}}, {},
                               "/Dests << /whole [4 0 R /Fit] /keep [5 0 R /XYZ null null null] >>"),
           "dests.pdf");
  ASSERT_NE(pDoc, nullptr);
  CPE_Preview* pPreview = ReadyPreview();
  ASSERT_NE(pPreview, nullptr);
  auto show = [&](const std::string& name) {
    return PageAfter(pDoc, pPreview, "gotoNamedDest('" + name + "');");
  };
  EXPECT_EQ(show("keep"), "2");
  const std::string fitBefore = Eval(pDoc, "this.zoomType");
  ASSERT_NE(fitBefore, "FitPage");
  EXPECT_EQ(show("whole"), "1");
  EXPECT_EQ(Eval(pDoc, "this.zoomType"), "FitPage");
  EXPECT_EQ(show("nowhere"), "0");
  EXPECT_EQ(Eval(pDoc, "gotoNamedDest('')").rfind("ERR", 0), 0u);
}

}  // namespace
