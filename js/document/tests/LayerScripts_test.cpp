// Layers for document scripts in a document opened in the editor: getOCGs
// over the document's optional-content groups and one page's, names and
// visibility in the view, and the expression of setAction run when a
// layer's state changes with notification.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_DocumentImpl.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "js/document/tests/doc_scripts_support.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

// References follow the place in the list, counted from 1: pages are 3 and 4, the groups 5 and 6,
// the first page's content 7. Layer B is listed under /OFF and so starts hidden. Just the first
// page names a group in its resources, which makes the lists for the two pages differ.
std::string LayersPdf() {
  // The rectangle is drawn inside marked content tied to oc1. The stream's /Length is taken from
  // this string, so the content can change without a second edit.
  const std::string content = "/OC /oc1 BDC 0 0 1 rg 10 10 100 100 re f EMC";
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [6 0 R] >> "
      ">> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << /Properties << /oc1 5 0 "
      "R >> >> "
      "/Contents 7 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
      "<< /Type /OCG /Name (Layer A) >>",
      "<< /Type /OCG /Name (Layer B) >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  });
}

}  // namespace

class LayerScripts : public jsdoctest::DocScriptsTest {};

// The rows run in order and change the document: Layer A ends hidden, Layer B ends visible and
// without a name. Page 0 lists its own group and page 1 none, while page 7, which the file lacks,
// gives the whole document's list.
TEST_F(LayerScripts, GroupsNamesAndStatesInTheView) {
  IPDE_PEDocument* pDoc = Open(LayersPdf(), "layers.pdf");
  ASSERT_NE(pDoc, nullptr);
  const struct {
    const char* expr;
    const char* result;
  } cases[] = {
      {"getOCGs().map(function (g) { return g.name; }).join('|')", "Layer A|Layer B"},
      {"getOCGs().map(function (g) { return g.state; }).join('|')", "true|false"},
      {"getOCGs(0).map(function (g) { return g.name; }).join('|')", "Layer A"},
      {"getOCGs(1).length", "0"},
      {"getOCGs(7).length", "2"},
      // A state set through one object reads back through another.
      {"(getOCGs()[1].state = 1, getOCGs()[1].state)", "true"},
      {"(getOCGs()[0].state = '', getOCGs()[0].state)", "false"},
      {"(g = getOCGs()[1], g.name = 'Renamed', getOCGs()[1].name)", "Renamed"},
      {"(g = getOCGs()[1], g.name = '', '[' + g.name + ']')", "[]"},
      {"typeof getOCGs()[0].constants + typeof getOCGs()[0].getIntent()", "undefinedundefined"},
      {"(getOCGs()[0].constants = 3, 'ok')", "ok"},
      {"getOCGs()[0].setAction(5)", "ERR OCG.setAction"},
      {"getOCGs()[0].setAction()", "ERR OCG.setAction"},
      {"typeof OCG", "undefined"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(pDoc, c.expr), c.result) << c.expr;
  CPDF_Dictionary* pRoot = pDoc->GetPDFDocument()->GetRoot();
  // Setting an empty name removes the key from the dictionary of Layer B, entry 1, instead of
  // storing an empty string. The script alone could not show this, since both would read back as
  // "".
  EXPECT_FALSE(pRoot->GetDict("OCProperties")->GetArray("OCGs")->GetDict(1)->KeyExist("Name"));
}

// The name is the document's and outlives the view; the state is the view's
// and is refused once that view has gone.
TEST_F(LayerScripts, AfterItsViewClosesALayerKeepsItsNameButNotItsState) {
  IPDE_PEDocument* pDoc = Open(LayersPdf(), "layers.pdf");
  ASSERT_NE(pDoc, nullptr);
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  // Kept because the same view is attached again at the end of the test.
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  ASSERT_NE(pImpl, nullptr);
  ASSERT_NE(pView, nullptr);
  // The script holds on to this object while the view goes away; a new getOCGs call would not test
  // the same thing.
  ASSERT_EQ(Run(pDoc, "var kept = getOCGs()[0];"), "");
  pImpl->RemoveDocView(pView);
  EXPECT_EQ(Eval(pDoc, "kept.name"), "Layer A");
  EXPECT_EQ(Eval(pDoc, "(kept.name = 'Moved', kept.name)"), "Moved");
  EXPECT_EQ(Eval(pDoc, "kept.state"), "ERR OCG.state");
  // The view is added and then made active, as getOCGs is asked again below. That call makes a new
  // object, so reading 'Moved' through it shows that the rename without a view went to the
  // document and not just to the kept object.
  pImpl->AddDocView(pView);
  pImpl->SetActiveDocView(pView);
  EXPECT_EQ(Eval(pDoc, "getOCGs()[0].name"), "Moved");
}

TEST_F(LayerScripts, NamesMatchWhatQpdfListsAndNoLayersGiveAnEmptyList) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  // qpdf reads its own copy of the same bytes, so its list does not depend on anything the editor
  // does.
  const std::string path = WriteFile("listed.pdf", LayersPdf());
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json=2", "--json-key=qpdf", path});
  ASSERT_EQ(r.status, 0);
  // The "qpdf" value is an array whose second element maps keys such as "obj:1 0 R" to the file's
  // objects.
  const QJsonObject objects = QJsonDocument::fromJson(QByteArray::fromStdString(r.output))
                                  .object()["qpdf"]
                                  .toArray()[1]
                                  .toObject();
  std::string names;
  // Starts at the catalog, object 1, and follows /OCGs in file order, the order the script's list
  // has to match.
  for (const QJsonValue& ref : objects["obj:1 0 R"]
                                   .toObject()["value"]
                                   .toObject()["/OCProperties"]
                                   .toObject()["/OCGs"]
                                   .toArray()) {
    const QString key = "obj:" + ref.toString();
    // A reference "5 0 R" becomes the key "obj:5 0 R". qpdf marks text strings with a leading
    // "u:", which mid(2) drops, so "u:Layer A" gives "Layer A".
    names += (names.empty() ? "" : "|") +
             objects[key].toObject()["value"].toObject()["/Name"].toString().mid(2).toStdString();
  }
  IPDE_PEDocument* pDoc = Open(LayersPdf(), "layers.pdf");
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Eval(pDoc, "getOCGs().map(function (g) { return g.name; }).join('|')"), names);
  IPDE_PEDocument* pPlain = Open(jsdoctest::AnnotPdf({{}}), "plain.pdf");
  ASSERT_NE(pPlain, nullptr);
  // A document without optional content gives an empty list, not null or an error.
  EXPECT_EQ(Eval(pPlain, "getOCGs().length"), "0");
}

TEST_F(LayerScripts, SetActionRunsWhenALayerChangesWithNotification) {
  IPDE_PEDocument* pDoc = Open(LayersPdf(), "layers.pdf");
  ASSERT_NE(pDoc, nullptr);
  // The two actions add different amounts, so the total tells which ran: 1 for the first, 10 for
  // the second, 11 for both.
  EXPECT_EQ(Run(pDoc,
                "var changes = 0; getOCGs()[0].setAction('changes++');"
                "getOCGs()[1].setAction('changes += 10');"),
            "");
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  ASSERT_NE(pView, nullptr);
  CPDF_OCContext* pContext = pView->GetOCContext();
  ASSERT_NE(pContext, nullptr);
  // Entry 0 is Layer A, yet the expression set through Layer B's object is the one expected to
  // run. The action therefore does not belong to a single layer.
  CPDF_Dictionary* pGroup =
      pDoc->GetPDFDocument()->GetRoot()->GetDict("OCProperties")->GetArray("OCGs")->GetDict(0);
  // The last setAction is the one that runs.
  pContext->SetOCGState(pGroup, FALSE, TRUE);
  EXPECT_EQ(Eval(pDoc, "changes"), "10");
  // Changes through the state property do not notify.
  EXPECT_EQ(Run(pDoc, "getOCGs()[0].state = true;"), "");
  // Layer A was hidden by the call above, so setting it to true is a real change, and the total
  // still stays at 10.
  EXPECT_EQ(Eval(pDoc, "changes"), "10");
}
