/*
 * Gives form tests a program with the annotation and form modules, and checks results with outside
 * tools. FormPdf makes the bytes, Open writes them to a file and starts the program on first use,
 * and Form and Widget go from the document to its live form objects. Save writes the engine
 * document to a path, which the free functions then read back with qpdf or pdftotext or draw with
 * the engine. The module and font map factories are shared by the whole process, so each test sets
 * and clears them.
 */
#include "forms/tests/forms_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "annot/framework/CPDE_AnnotModule.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/image_compare.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/CFFL_Module.h"
#include "forms/CBF_Widget.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"

namespace fvtest {

// Extra objects are added untouched after the widgets, so their numbers depend on the widget
// count: with two widgets (6 and 7) the first extra object is 8.
std::string FormPdf(const std::vector<std::string>& widgets, const std::string& formExtra,
                    const std::vector<std::string>& moreObjects) {
  // One list serves both /Annots and /Fields, since each body here is field and widget in one.
  std::string refs;
  for (size_t i = 0; i < widgets.size(); ++i)
    refs += std::to_string(6 + i) + " 0 R ";
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>",
      "<< /Fields [" + refs + "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> " + formExtra + " >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  };
  for (const std::string& widget : widgets) {
    std::string body = widget;
    // The last ">>" ends the outer dictionary, which keeps the added keys out of nested ones. A
    // body without it makes insert throw.
    const size_t end = body.rfind(">>");
    body.insert(end, " /Type /Annot /Subtype /Widget /P 3 0 R ");
    bodies.push_back(body);
  }
  for (const std::string& more : moreObjects)
    bodies.push_back(more);
  return MakePdfBytes(bodies);
}

void FormsTest::SetUp() {
  ShellTest::SetUp();
  // The factories are registered here, ahead of the Start that OpenFile makes on first use, so the
  // modules are known by then. Module looks up "BaseForm" by this same name.
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  SetModuleFactory("BaseForm", &CBF_Module::Create);
  SetModuleFactory("FormFiller", &CFFL_Module::Create);
}

void FormsTest::TearDown() {
  // The base class goes first, so the function that destroys font maps is still registered while
  // the program is taken down. Clearing the factories afterwards keeps them from leaking into
  // tests of other fixtures.
  ShellTest::TearDown();
  SetModuleFactory("BaseAnnot", nullptr);
  SetModuleFactory("BaseForm", nullptr);
  SetModuleFactory("FormFiller", nullptr);
  SetFontMapFactory(nullptr, nullptr);
}

// Null means the program did not open the file.
IPDE_PEDocument* FormsTest::OpenFile(const std::string& path) {
  if (!app_)
    Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  return pDoc ? pDoc->GetDocumentImpl() : nullptr;
}

IPDE_PEDocument* FormsTest::Open(const std::string& name, const std::string& bytes) {
  return OpenFile(WriteFile(name, bytes));
}

// Needs an active window, so a document must have opened before. The size is set ahead of layout
// and zoom, and drawing is finished before returning, so that tests start from a settled view.
CPE_Preview* FormsTest::ShowPages() {
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  pPreview->SetOwnerFrame(nullptr);  // keeps the size given here, outside the window's layout
  pPreview->resize(800, 900);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(1, 1.0);
  pPreview->FinishRendering();
  return pPreview;
}

// Null before the program has started, when no such module is loaded, or when it is of another
// type.
CBF_Module* FormsTest::Module() {
  IPDE_App* pHost = app_ ? app_->GetHost() : nullptr;
  return pHost ? dynamic_cast<CBF_Module*>(pHost->GetModuleByName("BaseForm")) : nullptr;
}

CBF_InterForm* FormsTest::Form(IPDE_PEDocument* pDoc) {
  return pDoc ? dynamic_cast<CBF_InterForm*>(pDoc->GetFormHandler()) : nullptr;
}

CBF_Widget* FormsTest::Widget(IPDE_PEDocument* pDoc, const std::string& fullName, int index) {
  CBF_InterForm* pForm = Form(pDoc);
  CPDF_FormField* pField = pForm ? pForm->GetInterForm()->GetFieldByFullName(W(fullName)) : nullptr;
  // The index must not be negative. One at or past the control count gives null: a group of three
  // buttons takes 0 to 2, and 3 finds nothing.
  return pField && index < pField->CountControls() ? pForm->GetWidget(pField->GetControl(index)) : nullptr;
}

std::string FormsTest::Save(IPDE_PEDocument* pDoc, const std::string& name) {
  const std::string path = dir_.Child(name);
  CPDF_Creator creator(pDoc->GetPDFDocument());
  // A failed write is reported but the path is still returned, so later steps may read a missing
  // or partial file.
  EXPECT_TRUE(creator.Create(path.c_str()));
  return path;
}

// A nonzero exit status gives an empty list, just like a form without fields, so tests should
// check the size or the entries they expect.
std::vector<std::pair<std::string, std::string>> QpdfFieldValues(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> values;
  const ToolResult r = RunTool({"qpdf", "--json=2", "--json-key=acroform", path});
  if (r.status != 0)
    return values;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  for (const QJsonValue& field : root["acroform"].toObject()["fields"].toArray()) {
    const QJsonObject f = field.toObject();
    QString value = f["value"].toString();
    // In this JSON format qpdf marks text strings with "u:" and leaves names as they are: "u:Rome"
    // becomes "Rome", while "/Yes" stays. A value that is not a string reads as empty.
    if (value.startsWith(QLatin1String("u:")))
      value = value.mid(2);
    values.emplace_back(f["fullname"].toString().toStdString(), value.toStdString());
  }
  return values;
}

// The form feed is dropped too, because pdftotext ends each page with one. Only these five ASCII
// characters go, so UTF-8 sequences stay whole.
std::string NoSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f')
      out += c;
  }
  return out;
}

std::string PdfTextNoSpaces(const std::string& path) {
  // The final "-" sends the text to standard output. A failing tool gives the same empty string as
  // a page without text.
  const ToolResult r = RunTool({"pdftotext", "-q", path, "-"});
  return r.status == 0 ? NoSpaces(r.output) : std::string();
}

// Only the annotations' appearances are drawn, not the page content. The caller picks a size that
// suits the resolution: 144 dpi needs 1224 x 1584 for the whole page.
std::unique_ptr<CFX_FxgeDevice> DrawPageWidgets(const std::string& path, int width, int height, int dpi) {
  auto pDevice = std::make_unique<CFX_FxgeDevice>();
  EXPECT_TRUE(pDevice->Create(width, height, FXDIB_Rgb32));
  pDevice->GetBitmap()->Clear(0xFFFFFFFF);
  CPDF_Parser parser;
  EXPECT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Document* pDoc = parser.GetDocument();
  // An unreadable file has already failed the expectation above; the blank white device is
  // returned so that callers still get a picture.
  if (!pDoc)
    return pDevice;
  CPDF_Page page;
  EXPECT_TRUE(page.Load(pDoc, pDoc->GetPage(0), TRUE));
  const float scale = static_cast<float>(dpi) / 72.0f;
  // Page coordinates grow upward and device rows downward, so y is negated and shifted by the page
  // height. At 144 dpi the scale is 2: y 792 maps to row 0 and y 0 to row 1584.
  const CFX_Matrix toDevice(scale, 0, 0, -scale, 0, 792 * scale);
  CPDF_Array* pAnnots = pDoc->GetPage(0)->GetArray("Annots");
  for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
    CPDF_Annot annot(pAnnots->GetDict(i), pDoc);
    annot.DrawAppearance(&page, pDevice.get(), &toDevice, CPDF_Annot::Normal, nullptr);
  }
  return pDevice;
}

// The png path is not added to the command, so argv itself must make the tool write there.
std::unique_ptr<CFX_DIBitmap> DrawWithTool(const std::vector<std::string>& argv, const std::string& png) {
  const ToolResult r = RunTool(argv);
  EXPECT_EQ(r.status, 0) << r.output;
  return LoadImageFile(png);
}

}  // namespace fvtest
