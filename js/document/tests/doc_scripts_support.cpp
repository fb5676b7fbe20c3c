/*
 * Builds small PDFs, opens them in the editor shell and runs scripts in them for the document
 * script tests. SetUp registers the modules before the application starts, which happens on the
 * first Open or OpenFile. Run executes a script and gives its error text, empty on success; Eval
 * rests on it and brings a value back by throwing it. PageAfter joins the two with the preview's
 * rendering in between. Find and Dict look at annotations in the open document, while Save and
 * QpdfAnnot check them in a written file through qpdf.
 */
#include "js/document/tests/doc_scripts_support.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/notes/CPDE_TextAnnotModule.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "api/CReader_Annot.h"
#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/CBF_Module.h"
#include "js/runtime/CJS_Module.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"

using fvtest::U8;
using fvtest::W;

namespace jsdoctest {

namespace {

// TearDown clears the factories by this list, so it has to hold the same names that SetUp
// registers. A name missing here would leave its factory set for the next test.
const char* const kModules[] = {"Clipboard",        "PropertyBox", "BaseAnnot",
                                "MarkupAnnot",      "TextAnnot",   "CommentAnnot",
                                "qle_drawingannot", "BaseForm",    "JavaScript"};

}  // namespace

// Objects are numbered by their place: catalog 1, page tree 2, then the pages, all annotations
// page by page, and the extra bodies. Two pages with two and one annotations are 3 and 4, their
// annotations 5 to 7, and the first extra body is 8. Callers rely on this when they write
// references by hand.
std::string AnnotPdf(const std::vector<std::vector<std::string>>& pages,
                     const std::vector<std::string>& extra, const std::string& catalogExtra) {
  // The empty second body holds the page tree's place until the page references are known; it is
  // filled in after the loop.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>", ""};
  size_t next = 3 + pages.size();
  std::string kids;
  std::vector<std::string> annots;
  for (size_t p = 0; p < pages.size(); ++p) {
    kids += std::to_string(3 + p) + " 0 R ";
    std::string refs;
    for (const std::string& body : pages[p]) {
      refs += std::to_string(next++) + " 0 R ";
      std::string withPage = body;
      // The last ">>" closes the annotation's own dictionary, so nested ones are left alone. A
      // body without ">>" would make insert throw std::out_of_range.
      withPage.insert(withPage.rfind(">>"), " /Type /Annot /P " + std::to_string(3 + p) + " 0 R ");
      // Held back until all pages are in the list, because next gave the annotations numbers after
      // the last page.
      annots.push_back(withPage);
    }
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [" + refs +
                     "] >>");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  for (const std::string& a : annots) bodies.push_back(a);
  for (const std::string& e : extra) bodies.push_back(e);
  return fvtest::MakePdfBytes(bodies);
}

// The base class is set up first. Nothing is started by the factories set here; Open starts the
// application later, so a test can still register more before its first document.
void DocScriptsTest::SetUp() {
  fvtest::ShellTest::SetUp();
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
  SetModuleFactory("PropertyBox", &CRP_Module::Create);
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  SetModuleFactory("MarkupAnnot", &CPDE_MarkupAnnotModule::Create);
  SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
  SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
  SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
  SetModuleFactory("BaseForm", &CBF_Module::Create);
  SetModuleFactory("JavaScript", &CJS_Module::Create);
}

// Gives null when there is no frame, active view or preview, which callers check before use. The
// preview gets a fixed size and finishes rendering, so tests start from the same settled layout.
CPE_Preview* DocScriptsTest::ReadyPreview() {
  CPE_View* pView = Frame() ? Frame()->GetActiveView() : nullptr;
  CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
  if (!pPreview) return nullptr;
  pPreview->resize(700, 900);
  pPreview->FinishRendering();
  return pPreview;
}

std::string DocScriptsTest::PageAfter(IPDE_PEDocument* pDoc, CPE_Preview* pPreview,
                                      const std::string& script) {
  // A failed script returns its error here, so a wrong page and a script error cannot be confused.
  const std::string failure = Run(pDoc, script);
  if (!failure.empty()) return "ERR " + failure;
  // Rendering is finished before pageNum is read, so the answer reflects the page now shown.
  pPreview->FinishRendering();
  return Eval(pDoc, "this.pageNum");
}

void DocScriptsTest::TearDown() {
  // The base class ends first, while the factories are still in place; they are cleared after it.
  fvtest::ShellTest::TearDown();
  for (const char* name : kModules) SetModuleFactory(name, nullptr);
  SetFontMapFactory(nullptr, nullptr);
}

IPDE_PEDocument* DocScriptsTest::Open(const std::string& bytes, const std::string& name) {
  // Starts the application once; later documents of the same test open in it beside the earlier
  // ones.
  if (!app_) Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(WriteFile(name, bytes)));
  return pDoc ? pDoc->GetDocumentImpl() : nullptr;
}

IPDE_PEDocument* DocScriptsTest::OpenFile(const std::string& path) {
  if (!app_) Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  return pDoc ? pDoc->GetDocumentImpl() : nullptr;
}

std::string DocScriptsTest::Run(IPDE_PEDocument* pDoc, const std::string& script) {
  IJS_Runtime* pRuntime = pDoc ? pDoc->GetJSContext() : nullptr;
  // A null document ends here too, so the result of a failed Open shows up as an error text and
  // not as a crash.
  if (!pRuntime) return "no runtime";
  IJS_Context* pContext = pRuntime->NewContext();
  pContext->OnExternalExec();
  CFX_WideString info;
  const int ok = pContext->RunScriptAlt(W(script), info);
  // The context is released on both outcomes. The error text was written to a local string and
  // stays valid after it.
  pRuntime->ReleaseContext(pContext);
  // A failure without a message becomes "failed", because an empty string means success to the
  // callers.
  return ok ? std::string() : (U8(info).empty() ? "failed" : U8(info));
}

// The thrown text is '=' and the value, so 2 arrives as "... ] : =2". The parentheses let an
// expression use commas to do several steps and give the last value, and joining to a string turns
// null into "null".
std::string DocScriptsTest::Eval(IPDE_PEDocument* pDoc, const std::string& expr) {
  const std::string failure = Run(pDoc, "throw '=' + (" + expr + ");");
  // The marker is five characters long, so what follows it is the value. An error raised by the
  // expression itself lacks the '=' and goes on to the code below.
  const size_t at = failure.find("] : =");
  if (at != std::string::npos) return failure.substr(at + 5);
  // "[ Line: 00000 { Class.member } ] : message" as "ERR Class.member",
  // with ": message" when there is one.
  const size_t open = failure.find("{ "), close = failure.find(" }");
  // Text without the braces is passed on whole, so a missing runtime reads "ERR no runtime".
  if (open == std::string::npos || close == std::string::npos) return "ERR " + failure;
  std::string result = "ERR " + failure.substr(open + 2, close - open - 2);
  const size_t colon = failure.find("] : ", close);
  // The bound keeps an empty message from adding a bare ": ", so "{ Icon.name } ] : " gives "ERR
  // Icon.name".
  if (colon != std::string::npos && colon + 4 < failure.size())
    result += ": " + failure.substr(colon + 4);
  return result;
}

// Returns the first annotation on the page whose /NM equals the name, compared as UTF-8, or null
// when the page or the name is not there. Entries without a PDF annotation are passed over.
CReader_Annot* DocScriptsTest::Find(IPDE_PEDocument* pDoc, int page, const std::string& name) {
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(page) : nullptr;
  if (!pPage) return nullptr;
  pPage->GetPDFPage();
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (pAnnot && pAnnot->GetPDFAnnot() &&
        U8(pAnnot->GetPDFAnnot()->GetAnnotDict()->GetUnicodeText("NM")) == name)
      return pAnnot;
  }
  return nullptr;
}

CPDF_Dictionary* DocScriptsTest::Dict(IPDE_PEDocument* pDoc, int page, const std::string& name) {
  CReader_Annot* pAnnot = Find(pDoc, page, name);
  // Find returns only annotations whose GetPDFAnnot is not null, so one null check is enough here.
  return pAnnot ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

std::string DocScriptsTest::Save(IPDE_PEDocument* pDoc, const std::string& name) {
  const std::string path = dir_.Child(name);
  CPDF_Creator creator(pDoc->GetPDFDocument());
  // EXPECT marks the test as failed but still returns the path, as a fatal assertion cannot be
  // used in a function with a return value.
  EXPECT_TRUE(creator.Create(path.c_str()));
  return path;
}

// An empty object stands for a failed tool run, unexpected output and an unknown name alike.
QJsonObject DocScriptsTest::QpdfAnnot(const std::string& path, const std::string& name) {
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json=2", "--json-key=qpdf", path});
  if (r.status != 0) return {};
  const QJsonArray qpdf =
      QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object()["qpdf"].toArray();
  // The second element holds the objects, so a shorter array has nothing to search.
  if (qpdf.size() < 2) return {};
  const QJsonObject objects = qpdf[1].toObject();
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    const QJsonObject value = it.value().toObject()["value"].toObject();
    // The object needs /Type /Annot, which AnnotPdf adds to its annotations. qpdf writes text
    // strings with "u:" in front, so the name s1 is looked for as "u:s1".
    if (value["/Type"].toString() == "/Annot" &&
        value["/NM"].toString() == QString::fromStdString("u:" + name))
      return value;
  }
  return {};
}

}  // namespace jsdoctest
