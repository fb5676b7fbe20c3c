// Signature fields on pages in the running editor: which tool and state let
// a signature widget answer, the filler's hint, clicks, menus and status
// icons, the designer's grips, moves, copies and defaults with their undo
// steps, copy and paste between documents, and the XFA widgets' handler
// over a stand-in XFA layer. Documents are built in code with signed and
// unsigned fields; every save is checked with qpdf.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPDE_DocUndo.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPDE_UndoImpl.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "api/IPropertyBox.h"
#include "app/core/module_table.h"
#include "app/shell/CPE_App.h"
#include "app/core/app_host.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/common/CPDE_CMDlg_MulCopiesDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/CBF_Widget.h"
#include "platform/crypt/crypto_api.h"
#include "platform/ui/DeviceContext.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Designer.h"
#include "security/sign/CSG_FieldUIBridge.h"
#include "security/sign/CSG_Filler.h"
#include "security/sign/CSG_Module.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "security/sign/CSG_Serializer.h"
#include "security/sign/CSG_SignatureC.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_SignatureUndo.h"
#include "security/sign/CSG_UIMgr.h"
#include "security/sign/CSG_XFAAnnotHandler.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_certificates.h"

namespace {

using platform::PCCERT_CONTEXT;

std::string Narrow(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

std::pair<int, int> XY(const PDE_Point& p) { return {p.x, p.y}; }

// One signature field of a built document.
struct FieldSpec {
  std::string name;
  int page = 0;
  std::string rect = "100 600 300 660";
  int ff = 0;       // field flags
  int f = 4;        // annotation flags
  bool isSigned = false;
  std::string reference = "";  // a "Reference" array for the value, e.g. a lock
  std::string extra = "";      // more widget entries
  std::string parent = "";     // the partial name of a parent field, when any
};

// A two-page document (the second page turned 90 degrees) with the fields.
std::string BuildDoc(const std::vector<FieldSpec>& fields, const std::string& firstPageKeys = "") {
  // 1 catalog, 2 pages, 3-4 pages, 5 form, 6 content, then per field the
  // widget and (signed) its value, and parents last.
  std::vector<std::string> bodies(6);
  std::vector<std::string> annots[2];
  std::string formFields;
  std::map<std::string, int> parents;
  std::map<std::string, std::string> parentKids;
  int next = 7;
  std::vector<std::pair<int, std::string>> objects;
  for (const FieldSpec& spec : fields) {
    const int widget = next++;
    std::string body = "<< /Type /Annot /Subtype /Widget /FT /Sig /T (" + spec.name + ") /Rect [" + spec.rect +
                       "] /P " + std::to_string(3 + spec.page) + " 0 R /F " + std::to_string(spec.f) + " /Ff " +
                       std::to_string(spec.ff) + " " + spec.extra;
    if (spec.isSigned) {
      const int value = next++;
      body += " /V " + std::to_string(value) + " 0 R";
      objects.emplace_back(value, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
                                  "/ByteRange [0 10 20 30] /Contents <3082000102> " +
                                      (spec.reference.empty() ? std::string() : "/Reference " + spec.reference) + " >>");
    }
    if (!spec.parent.empty()) {
      if (!parents.count(spec.parent)) parents[spec.parent] = 0;
      parentKids[spec.parent] += std::to_string(widget) + " 0 R ";
      body += " /Parent @" + spec.parent + "@";
    } else {
      formFields += std::to_string(widget) + " 0 R ";
    }
    objects.emplace_back(widget, body + " >>");
    annots[spec.page].push_back(std::to_string(widget) + " 0 R");
  }
  for (auto& [name, number] : parents) {
    number = next++;
    objects.emplace_back(number, "<< /T (" + name + ") /Kids [" + parentKids[name] + "] >>");
    formFields += std::to_string(number) + " 0 R ";
  }
  bodies.resize(next - 1);
  for (auto& [number, body] : objects) {
    for (auto& [name, parentNumber] : parents) {
      const std::string mark = "@" + name + "@";
      for (size_t at = body.find(mark); at != std::string::npos; at = body.find(mark))
        body.replace(at, mark.size(), std::to_string(parentNumber) + " 0 R");
    }
    bodies[number - 1] = body;
  }
  auto list = [](const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += item + " ";
    return out;
  };
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>";
  bodies[1] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>";
  bodies[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + firstPageKeys + "/Contents 6 0 R /Annots [" + list(annots[0]) + "] >>";
  bodies[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 /Annots [" + list(annots[1]) + "] >>";
  bodies[4] = "<< /Fields [" + formFields + "] /SigFlags 3 >>";
  const std::string content = "0 0 1 rg 20 20 40 40 re f\n";
  bodies[5] = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream";
  return fvtest::MakePdfBytes(bodies);
}

// A tool that is only a name.
class NamedTool : public IPDE_Tool {
 public:
  explicit NamedTool(const char* name) : name_(name) {}
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = name_;
    return name;
  }

 private:
  CFX_ByteString name_;
};

// The signature user interface, recording what it is asked.
class FakeFieldUI : public ISG_FieldUI {
 public:
  void ValidateSignature(CSG_SignatureF* pField, IPDE_PageView*) override { validated.push_back(pField); }
  int ShowFieldContextMenu(CSG_SignatureF* pField, const PDE_Point&, HWND, int bGoTo) override {
    menus.push_back(pField);
    gotoFlags.push_back(bGoTo);
    return 1;
  }
  int ShowXFAFieldContextMenu(CReader_Annot*, const PDE_Point&, HWND, int bGoTo) override {
    xfaMenus++;
    gotoFlags.push_back(bGoTo);
    return 1;
  }
  void SignFromXFAWidget(CReader_Annot*, IPDE_PageView*) override { xfaSigns++; }
  std::vector<CSG_SignatureF*> validated;
  std::vector<CSG_SignatureF*> menus;
  std::vector<int> gotoFlags;
  int xfaMenus = 0;
  int xfaSigns = 0;
};

class SignatureFields : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", "signer@example.com"}, {"Other", "other@example.com"}}, &error)) << error;
    SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
    SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
    SetModuleFactory("PropertyBox", &CRP_Module::Create);
    signer_ = StartSigning(certs_, "fields");
    ASSERT_NE(signer_, nullptr);
    other_ = MakeCert(1);
    Handler()->SetFieldUI(&ui_);
    Module()->GetXFAAnnotHandler()->SetFieldUI(&ui_);
  }
  void TearDown() override {
    if (Module()) {
      Handler()->SetFieldUI(nullptr);
      Module()->GetXFAAnnotHandler()->SetFieldUI(nullptr);
    }
    for (IPDE_Tool*& tool : tools_) tool = nullptr;
    platform::CertFreeCertificateContext(signer_);
    platform::CertFreeCertificateContext(other_);
    fvtest::SecurityTest::TearDown();
    for (const char* name : {"Signature", "CommnCtrls", "Clipboard", "PropertyBox", "BaseForm", "BaseAnnot"})
      SetModuleFactory(name, nullptr);
  }
  PCCERT_CONTEXT MakeCert(size_t index) {
    return platform::CertCreateCertificateContext(platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING,
                                                  reinterpret_cast<const BYTE*>(certs_[index].der.data()),
                                                  static_cast<DWORD>(certs_[index].der.size()));
  }
  CSG_Module* Module() { return CSG_Module::Get(GetHostApp()); }
  CSG_AnnotHandler* Handler() { return Module()->GetAnnotHandler(); }
  CSG_Designer* Designer() { return Handler()->GetDesigner(); }
  // The description of the document's last undo step.
  std::string LastUndoText(IPDE_PEDocument* doc) {
    CPDE_DocUndo* stack = static_cast<CPDE_UndoImpl*>(Undo())->GetStack(doc, 0);
    if (!stack || stack->Length() == 0) return "";
    return Narrow(stack->GetItem(stack->Length() - 1)->GetDescription());
  }
  CSG_Filler* Filler() { return Handler()->GetFiller(); }
  IPDE_App* App() { return GetHostApp(); }
  IPDE_Undo* Undo() { return GetUndo(App()); }

  IPDE_PEDocument* OpenDoc(const std::vector<FieldSpec>& fields, const std::string& name = "fields.pdf") {
    CPE_Document* pDoc = Open(WriteFile(name, BuildDoc(fields)));
    if (!pDoc) return nullptr;
    QApplication::processEvents();
    return pDoc->GetDocumentImpl();
  }
  // The current tool by name (registered when the program has none).
  void UseTool(const char* name) {
    IPDE_Tool* tool = App()->GetToolByName(name);
    if (!tool) {
      owned_.push_back(std::make_unique<NamedTool>(name));
      tool = owned_.back().get();
      App()->RegisterTool(tool);
    }
    App()->SetCurrentTool(tool, 1, 0);
  }
  CBF_Widget* Widget(IPDE_PEDocument* doc, const char* name) {
    for (int p = 0; p < doc->GetPageCount(); ++p) {
      IPDE_PEPage* page = doc->GetPage(p);
      if (!page->IsParsed()) page->ParsePage();
      page->LoadAnnots();
      for (int i = 0; i < page->CountAnnots(); ++i) {
        CBF_Widget* widget = sigfield::WidgetOf(page->GetAnnot(i));
        CFX_WideString full;
        if (widget) widget->GetFieldFullName(full);
        if (widget && Narrow(full) == name) return widget;
      }
    }
    return nullptr;
  }
  CSG_SignatureF* Field(CReader_Annot* annot) { return sigfield::FindSignatureOfAnnot(Module(), annot); }
  IPDE_PageView* View(IPDE_PEDocument* doc, int page) {
    IPDE_DocView* view = doc->GetActiveDocView();
    return view ? view->GetPageView(page) : nullptr;
  }
  std::vector<std::string> Names(IPDE_PEDocument* doc) {
    std::vector<std::string> out;
    for (int p = 0; p < doc->GetPageCount(); ++p) {
      IPDE_PEPage* page = doc->GetPage(p);
      page->LoadAnnots();
      for (int i = 0; i < page->CountAnnots(); ++i)
        if (CBF_Widget* widget = sigfield::WidgetOf(page->GetAnnot(i))) {
          CFX_WideString full;
          widget->GetFieldFullName(full);
          out.push_back(Narrow(full));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Saves a copy of the document and checks it with qpdf.
  void ExpectSavesClean(IPDE_PEDocument* doc, const std::string& name) {
    const std::string path = WriteFile(name, "");
    CPDF_Creator creator(doc->GetPDFDocument());
    ASSERT_TRUE(creator.Create(path.c_str())) << name;
    const fvtest::ToolResult result = fvtest::QpdfCheck(path);
    EXPECT_EQ(result.status, 0) << name << "\n" << result.output;
  }
  // The verification entry of a signed field made as if verified with the
  // certificate.
  void MarkVerified(CSG_SignatureF* field, PCCERT_CONTEXT cert) {
    CSG_SignatureField* entry = sigfield::FindVerifyEntry(Module(), field);
    ASSERT_NE(entry, nullptr);
    entry->verified = true;
    entry->result = std::make_unique<CSG_PKIVerifyResult>();
    entry->result->status = 0;
    entry->result->handler = "adbe.pkcs7.detached";
    entry->result->certs.OpenMemoryStore();
    platform::CertFreeCertificateContext(entry->result->certs.AddCertificate(cert));
  }

  fvtest::TestCertificates certs_;
  PCCERT_CONTEXT signer_ = nullptr;
  PCCERT_CONTEXT other_ = nullptr;
  FakeFieldUI ui_;
  std::vector<std::unique_ptr<NamedTool>> owned_;
  std::vector<IPDE_Tool*> tools_;
};

const std::vector<FieldSpec> kMixed = {
    {"Sig", 0, "100 600 300 660"},
    {"SigRO", 0, "100 500 300 560", 1},
    {"SigHidden", 0, "100 400 300 460", 0, 6},
    {"Signed", 0, "350 600 550 660", 0, 132, true},
    {"SignedRO", 0, "350 500 550 560", 1, 134, true},
};

// ---- The handler ------------------------------------------------------------------------

TEST_F(SignatureFields, ToolsAndStatesDecideWhetherAWidgetAnswers) {
  IPDE_PEDocument* doc = OpenDoc(kMixed);
  ASSERT_NE(doc, nullptr);
  struct Row {
    const char* tool;
    const char* field;
    int answers;
  } rows[] = {
      {"Select Text", "Sig", 0},  {"Hand", "Sig", 1},          {"Annot", "Sig", 1},
      {"Signature", "Sig", 1},    {"Hand", "SigRO", 0},        {"Hand", "SigHidden", 0},
      {"Hand", "Signed", 1},      {"Hand", "SignedRO", 1},     {"Select Text", "SignedRO", 0},
  };
  for (const Row& row : rows) {
    UseTool(row.tool);
    CBF_Widget* widget = Widget(doc, row.field);
    ASSERT_NE(widget, nullptr) << row.field;
    EXPECT_EQ(Handler()->CanAnswer(widget), row.answers) << row.tool << " " << row.field;
  }
  // Under every tool the filler takes the mouse: no design mode, no grips.
  IPDE_PageView* view = View(doc, 0);
  CBF_Widget* sig = Widget(doc, "Sig");
  const FX_RECT box = sigfield::DeviceRectOf(view, sig);
  for (const char* tool : {"Annot", "Signature", "Hand"}) {
    UseTool(tool);
    EXPECT_EQ(Handler()->IsDesignMode("Signature"), 0) << tool;
    EXPECT_EQ(Handler()->HitTestGrip(view, sig, PDE_Point{box.left, box.top}), 0) << tool;
    Handler()->OnMouseEnter(view, sig);
    EXPECT_EQ(Filler()->GetHovered(), sig) << tool;
    Handler()->OnMouseExit(view, sig);
    EXPECT_EQ(Filler()->GetHovered(), nullptr) << tool;
  }
  // The widgets are the signature handler's, named as such.
  CFX_ByteString type, name;
  EXPECT_EQ(Handler()->GetType(type), "Signature");
  EXPECT_EQ(Handler()->GetName(name), "Signature Handler");
}

// A stand-in document of a dynamic XFA form, with one page and focus.
class FakeXFADoc : public IPDE_PEDocument {
 public:
  int GetDocumentKind() override { return kind; }
  CReader_Annot* GetFocusAnnot() override { return focus; }
  int SetFocusAnnot(CReader_Annot* pAnnot, int) override {
    focus = pAnnot;
    return 1;
  }
  DWORD IsAllowed(DWORD) override { return 1; }
  int kind = 1;
  CReader_Annot* focus = nullptr;
};
class FakeXFAPage : public IPDE_PEPage {
 public:
  explicit FakeXFAPage(IPDE_PEDocument* doc) : doc_(doc) {}
  IPDE_PEDocument* GetDocument() override { return doc_; }

 private:
  IPDE_PEDocument* doc_;
};
// The host's object of an XFA widget on a page.
class FakeXFAAnnot : public CReader_Annot, public ISG_XFAAnnot {
 public:
  FakeXFAAnnot(IPDE_PEPage* page, const char* name) : name_(name), page_(page) {}
  IPDE_PEPage* GetPage() override { return page_; }
  CFX_ByteString GetType() override { return "Widget"; }
  CFX_ByteString GetKindName() override { return "Signature"; }
  void* GetXFAWidget() override { return this; }
  std::string name_;

 private:
  IPDE_PEPage* page_;
};
// The XFA layer: every widget accepted, 100 x 50 units at (10, 10), drawn
// 1:1 at the page rectangle's corner.
class FakeXFALayer : public ISG_XFAWidgetHandler {
 public:
  int TestWidget(void*) override { return accept; }
  bool GetWidgetRect(void*, CFX_FloatRect& rect) override {
    rect = CFX_FloatRect(10, 10, 110, 60);
    return true;
  }
  void GetPageMatrix(void*, const FX_RECT& pageRect, int, CFX_Matrix& matrix) override {
    matrix = CFX_Matrix(1, 0, 0, 1, static_cast<float>(pageRect.left), static_cast<float>(pageRect.top));
  }
  CFX_WideString GetFieldFullName(void* widget) override {
    return CFX_WideString::FromUTF8(static_cast<FakeXFAAnnot*>(widget)->name_.c_str());
  }
  int accept = 1;
};

TEST_F(SignatureFields, DynamicXFADocumentsAndSelectionsDecideChanges) {
  // In a dynamic XFA document signature widgets neither answer nor draw here.
  FakeXFADoc xfaDoc;
  FakeXFAPage xfaPage(&xfaDoc);
  FakeXFAAnnot xfaAnnot(&xfaPage, "X");
  UseTool("Hand");
  EXPECT_EQ(Handler()->CanAnswer(&xfaAnnot), 0);
  EXPECT_EQ(Handler()->OnDraw(nullptr, nullptr, &xfaAnnot, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(Handler()->CanModify(&xfaDoc, "Signature"), 0);

  IPDE_PEDocument* doc = OpenDoc(kMixed);
  ASSERT_NE(doc, nullptr);
  // The signed fields took modification away; give it back to see the
  // selection rule alone.
  doc->SetPermissions(0xFFFFFFFC);
  doc->ClearSelectedAnnots();
  doc->AddSelectedAnnot(Widget(doc, "Sig"));
  EXPECT_EQ(Handler()->CanModify(doc, "Signature"), 1);
  doc->AddSelectedAnnot(Widget(doc, "Signed"));
  EXPECT_EQ(Handler()->CanModify(doc, "Signature"), 0);
  doc->ClearSelectedAnnots();
}

TEST_F(SignatureFields, AFormChangeClearsOnlyTheUsersOwnUnlockedSignatures) {
  const std::string lock = "[<< /TransformMethod /FieldMDP /TransformParams << /Action /All >> >>]";
  struct Case {
    const char* what;
    bool own;
    bool verified;
    bool otherLocks;
    bool cleared;
  } cases[] = {
      {"own signature", true, true, false, true},
      {"another signer's", false, true, false, false},
      {"own, another field locks", true, true, true, false},
      {"own, never checked", true, false, false, false},
  };
  int n = 0;
  // The notice alone, and the way the editor sends it: the document is
  // marked modified (which drops every verification) before the form module
  // reports the change.
  for (bool modifiedFirst : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (modifiedFirst ? ", after the document's change" : "");
      std::vector<FieldSpec> fields = {{"Mine", 0, "100 600 300 660", 0, 4, true}};
      if (c.otherLocks) fields.push_back({"Locker", 0, "100 400 300 460", 0, 4, true, lock});
      IPDE_PEDocument* doc = OpenDoc(fields, "change" + std::to_string(n++) + ".pdf");
      ASSERT_NE(doc, nullptr);
      CSG_SignatureF* mine = Field(Widget(doc, "Mine"));
      ASSERT_NE(mine, nullptr);
      ASSERT_EQ(mine->IsUnsigned(), 0);
      if (c.verified) MarkVerified(mine, c.own ? signer_ : other_);
      // The field's menu offers "Clear Signature" by the same rule (no
      // item before a check).
      modal_.QueueMenuCommand(0);
      Module()->GetUIMgr()->ShowFieldContextMenu(mine, 5, 5, nullptr, 0);
      std::map<UINT, bool> items;
      for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
        if (item.id) items[item.id] = !item.grayed;
      EXPECT_EQ(items.count(20322), c.verified ? 1u : 0u) << what;
      if (c.verified) { EXPECT_EQ(items[20322], c.cleared) << what; }
      auto* form = dynamic_cast<CBF_InterForm*>(doc->GetFormHandler());
      ASSERT_NE(form, nullptr);
      if (modifiedFirst) {
        doc->SetModified();
        ASSERT_FALSE(sigfield::FindVerifyEntry(Module(), mine)->verified) << what;
        form->AfterFormReset(nullptr);
      } else {
        Handler()->OnFormChanged(form);
      }
      EXPECT_EQ(mine->IsUnsigned(), c.cleared ? 1 : 0) << what;
      EXPECT_EQ(sigfield::HasFieldLock(mine), 0) << what;
    }
  }
}

// ---- The filler -------------------------------------------------------------------------

TEST_F(SignatureFields, FillerHintsClicksAndMenus) {
  // Sig's button-down action goes to page 2, its button-up action back to 1.
  std::vector<FieldSpec> fields = kMixed;
  fields[0].extra = "/AA << /D << /S /GoTo /D [4 0 R /Fit] >> /U << /S /GoTo /D [3 0 R /Fit] >> >>";
  IPDE_PEDocument* doc = OpenDoc(fields);
  ASSERT_NE(doc, nullptr);
  UseTool("Hand");
  IPDE_PageView* view = View(doc, 0);
  ASSERT_NE(view, nullptr);
  CBF_Widget* sig = Widget(doc, "Sig");
  const FX_RECT box = sigfield::DeviceRectOf(view, sig);
  const PDE_Point inside{box.left + 10, box.top + 10};
  // The same point does not restart the hint timer, another one does.
  const int starts = Filler()->GetHintStarts();
  Filler()->OnMouseMove(view, sig, 0, inside);
  Filler()->OnMouseMove(view, sig, 0, inside);
  EXPECT_EQ(Filler()->GetHintStarts(), starts + 1);
  Filler()->OnMouseMove(view, sig, 0, PDE_Point{inside.x + 1, inside.y});
  EXPECT_EQ(Filler()->GetHintStarts(), starts + 2);
  Filler()->OnMouseExit(view, sig);
  // A button up without a down does nothing.
  EXPECT_EQ(Filler()->OnLButtonUp(view, sig, 0, inside), 1);
  EXPECT_TRUE(ui_.validated.empty());
  IPDE_DocView* docView = doc->GetActiveDocView();
  ASSERT_NE(docView, nullptr);
  auto currentPage = [docView] {
    IPDE_PageView* current = docView->GetCurrentPageView();
    return current && current->GetPage() ? current->GetPage()->GetPageIndex() : -1;
  };
  EXPECT_EQ(currentPage(), 0);
  // An unsigned click runs the down action only.
  Filler()->OnLButtonDown(view, sig, 0, inside);
  Filler()->OnLButtonUp(view, sig, 0, inside);
  QApplication::processEvents();
  EXPECT_EQ(currentPage(), 1);
  EXPECT_TRUE(ui_.validated.empty());
  // A click on a signed field validates it.
  CBF_Widget* signedWidget = Widget(doc, "Signed");
  Filler()->OnLButtonDown(view, signedWidget, 0, inside);
  Filler()->OnLButtonUp(view, signedWidget, 0, inside);
  ASSERT_EQ(ui_.validated.size(), 1u);
  EXPECT_EQ(ui_.validated[0], Field(signedWidget));
  // Menus: none for a read-only unsigned field, the field's for others.
  EXPECT_EQ(Filler()->OnRButtonUp(view, Widget(doc, "SigRO"), 0, inside), 0);
  EXPECT_TRUE(ui_.menus.empty());
  EXPECT_EQ(Filler()->OnRButtonUp(view, signedWidget, 0, inside), 1);
  ASSERT_EQ(ui_.menus.size(), 1u);
  EXPECT_EQ(ui_.menus[0], Field(signedWidget));
  // Through the signature interface a click verifies the field and shows
  // its status.
  CSG_FieldUIBridge bridge(Module());
  Handler()->SetFieldUI(&bridge);
  {
    fvtest::ModalAnswers answers([](QWidget* w, int) {
      if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
      else w->close();
    });
    Filler()->OnLButtonDown(view, signedWidget, 0, inside);
    Filler()->OnLButtonUp(view, signedWidget, 0, inside);
    EXPECT_EQ(answers.Count(), 1);
  }
  CSG_SignatureField* entry = sigfield::FindVerifyEntry(Module(), Field(signedWidget));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->verified);
  Handler()->SetFieldUI(&ui_);
}

// The pixel at the point of a 32-bit bitmap, as 0xAARRGGBB.
FX_ARGB PixelAt(CFX_DIBitmap* bitmap, int x, int y) { return bitmap->GetPixel(x, y); }

TEST_F(SignatureFields, ARightClickWithTheHandToolOpensTheFieldsMenu) {
  IPDE_PEDocument* doc = OpenDoc(kMixed);
  ASSERT_NE(doc, nullptr);
  UseTool("Hand");
  CSG_FieldUIBridge bridge(Module());
  Handler()->SetFieldUI(&bridge);
  CPE_Preview* preview = Frame()->GetActiveView()->GetPreview();
  const FX_RECT box = sigfield::DeviceRectOf(View(doc, 0), Widget(doc, "Signed"));
  ASSERT_FALSE(box.IsEmpty());
  const QPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  // The right button pressed and released over a signed field, as a user
  // gives it: the field's menu (validate, properties, go to; not verified
  // yet, so no clear).
  const int before = modal_.MenuCalls();
  modal_.QueueMenuCommand(0);
  QTest::mousePress(preview, Qt::RightButton, Qt::NoModifier, centre);
  QTest::mouseRelease(preview, Qt::RightButton, Qt::NoModifier, centre);
  QApplication::processEvents();
  EXPECT_EQ(modal_.MenuCalls(), before + 1);
  std::set<UINT> items;
  for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
    if (item.id) items.insert(item.id);
  EXPECT_EQ(items, (std::set<UINT>{20313, 20314, 20315}));
  Handler()->SetFieldUI(&ui_);
}

TEST_F(SignatureFields, FillerDrawsTheStatusIconOfEachState) {
  IPDE_PEDocument* doc = OpenDoc(kMixed);
  ASSERT_NE(doc, nullptr);
  UseTool("Hand");
  IPDE_PageView* view = View(doc, 0);
  ASSERT_NE(view, nullptr);
  CBF_Widget* signedWidget = Widget(doc, "Signed");
  CSG_SignatureF* field = Field(signedWidget);
  const FX_RECT box = sigfield::DeviceRectOf(view, signedWidget);
  FX_RECT page;
  view->GetPageRect(page);
  // Not verified, then valid, invalid and unknown; the unsigned field too.
  struct State {
    const char* what;
    int status;  // -1 not verified
  } states[] = {{"not verified", -1}, {"valid", 0}, {"invalid", 1}, {"unknown", 3}};
  std::vector<CFX_DIBitmap*> seen;
  for (const State& s : states) {
    if (s.status >= 0) {
      MarkVerified(field, signer_);
      sigfield::FindVerifyEntry(Module(), field)->result->status = s.status;
    }
    CFX_DIBitmap* icon = sigfield::GetStatusIcon(Module(), field, 0);
    ASSERT_NE(icon, nullptr) << s.what;
    CFX_DIBitmap canvas;
    ASSERT_TRUE(canvas.Create(page.right + 10, page.bottom + 10, FXDIB_Argb));
    canvas.Clear(0xFFFFFFFF);
    platform::DeviceContext dc(&canvas);
    Filler()->OnDraw(view, dc.GetHandle(), signedWidget, dc.GetRenderDevice(), nullptr, 0, 0);
    // The icon's opaque pixels sit at the widget's top-left corner.
    int matched = 0, opaque = 0;
    for (int y = 0; y < icon->GetHeight(); ++y)
      for (int x = 0; x < icon->GetWidth(); ++x) {
        const FX_ARGB want = icon->GetPixel(x, y);
        if ((want >> 24) != 0xFF) continue;
        ++opaque;
        matched += (PixelAt(&canvas, box.left + x, box.top + y) & 0xFFFFFF) == (want & 0xFFFFFF);
      }
    EXPECT_GT(opaque, 0) << s.what;
    EXPECT_EQ(matched, opaque) << s.what;
    seen.push_back(icon);
  }
  // Not verified, valid and invalid each have their own picture; an
  // unknown result shows the not-verified one.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[3], seen[0]);
}

// ---- The designer -----------------------------------------------------------------------

TEST_F(SignatureFields, DesignerGripsSnappingAndDefaults) {
  // The top-left grip past the far corner, and the other grips.
  const FX_RECT start(100, 100, 200, 150);
  struct Case {
    int grip, dx, dy;
    FX_RECT want;
  } cases[] = {
      {2, 150, 80, FX_RECT(200, 150, 250, 180)},
      {3, 0, -20, FX_RECT(100, 80, 200, 150)},
      {5, 30, 0, FX_RECT(100, 100, 230, 150)},
      {8, -20, 10, FX_RECT(80, 100, 200, 160)},
  };
  for (const Case& c : cases) EXPECT_EQ(CSG_Designer::ResizedRect(start, c.grip, c.dx, c.dy), c.want) << c.grip;
  EXPECT_EQ(CSG_Designer::GripAtPoint(start, PDE_Point{101, 101}), 2);
  EXPECT_EQ(CSG_Designer::GripAtPoint(start, PDE_Point{150, 125}), 1);
  EXPECT_EQ(CSG_Designer::CursorOfGrip(2), 7);
  EXPECT_EQ(CSG_Designer::CursorOfGrip(9), 8);
  // A point as far from the left as from the right edge snaps left (and to
  // the top likewise); a nearer grid line wins.
  CFX_ArrayTemplate<int> none;
  EXPECT_EQ(XY(CSG_Designer::SnapPointTo(PDE_Point{150, 125}, start, none, none)), std::make_pair(100, 100));
  CFX_ArrayTemplate<int> xs, ys;
  xs.Add(140);
  xs.Add(160);
  ys.Add(120);
  EXPECT_EQ(XY(CSG_Designer::SnapPointTo(PDE_Point{152, 121}, start, xs, ys)), std::make_pair(160, 120));

  IPDE_PEDocument* doc = OpenDoc(kMixed);
  ASSERT_NE(doc, nullptr);
  UseTool("Annot");
  IPDE_PageView* view = View(doc, 0);
  CBF_Widget* sig = Widget(doc, "Sig");
  CBF_Widget* signedWidget = Widget(doc, "Signed");
  const FX_RECT box = sigfield::DeviceRectOf(view, signedWidget);
  // A signed field has no grips and cannot be deleted.
  EXPECT_EQ(Designer()->HitTestGrip(view, signedWidget, PDE_Point{box.left, box.top}), 0);
  EXPECT_EQ(Designer()->CanDelete(signedWidget), 0);
  EXPECT_EQ(Designer()->DeleteAnnot(signedWidget), 0);
  const FX_RECT sigBox = sigfield::DeviceRectOf(view, sig);
  EXPECT_EQ(Designer()->HitTestGrip(view, sig, PDE_Point{sigBox.left, sigBox.top}), 2);
  EXPECT_EQ(Designer()->CanDelete(sig), 1);
  // Copying a selection with a field ready to sign is refused.
  doc->ClearSelectedAnnots();
  doc->AddSelectedAnnot(sig);
  EXPECT_EQ(Designer()->CanCopy("Signature"), 1);
  CBF_Widget* ready = Widget(doc, "SigRO");
  Field(ready)->GetOrCreateValue()->SetSigner(signer_, nullptr);
  Field(ready)->SetAppearanceStyle(SigAppearanceStyle());
  doc->AddSelectedAnnot(ready);
  EXPECT_EQ(Designer()->CanCopy("Signature"), 0);
  EXPECT_EQ(Designer()->CopyAnnot(ready), nullptr);
  // Defaults: written from the first selected field; a widget without a
  // border colour leaves an earlier "HasBorderColor".
  IReader_RegistryManager* registry = App()->GetRegistryManager();
  ASSERT_NE(registry, nullptr);
  const FX_WCHAR* section = u"Annotation\\Widget\\Signature";
  registry->DeleteSection(section);
  registry->WriteInt(section, u"HasBorderColor", 7);
  doc->ClearSelectedAnnots();
  doc->AddSelectedAnnot(sig);
  Designer()->UseCurrentAsDefaults(view);
  EXPECT_EQ(registry->GetInt(section, u"HasBorderColor", 0), 7);
  EXPECT_EQ(registry->GetInt(section, u"HasFillColor", -1), 0);
  EXPECT_EQ(registry->GetInt(section, u"Flag", -1), 4);
  // Pixels at 100 % zoom (96 per inch) of the 200 x 60 point field.
  EXPECT_NEAR(registry->GetInt(section, u"RectWidth", 0), 266, 1);
  EXPECT_NEAR(registry->GetInt(section, u"RectHeight", 0), 80, 1);
  registry->DeleteSection(section);
  doc->ClearSelectedAnnots();
}

// Answers the copies dialog: across and down, then OK or Cancel.
void AnswerCopies(QWidget* dialog, int across, int down, bool ok, const std::function<void()>& meanwhile = {}) {
  auto* a = dialog->findChild<QSpinBox*>("across");
  auto* d = dialog->findChild<QSpinBox*>("down");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(d, nullptr);
  a->setValue(across);
  d->setValue(down);
  if (meanwhile) meanwhile();
  if (ok) static_cast<QDialog*>(dialog)->accept();
  else static_cast<QDialog*>(dialog)->reject();
}

TEST(MultipleCopiesLayout, StepsByTheSizeAndSpacingWithinThePage) {
  // A 100 x 50 field near the right edge of a letter page, 10 points apart.
  const std::vector<PDE_FieldCopySource> near = {{nullptr, CFX_FloatRect(400, 100, 500, 150)}};
  const CFX_FloatRect box(0, 0, 612, 792);
  int across = 0, down = 0;
  CPDE_CMDlg_MulCopiesDlg::MaxCounts(near, box, 10, 10, across, down);
  EXPECT_EQ(across, 2);
  EXPECT_EQ(down, 2);
  const std::vector<PDE_FieldCopies> laid = CPDE_CMDlg_MulCopiesDlg::Layout(near, box, 5, 5, 10, 10);
  ASSERT_EQ(laid.size(), 1u);
  EXPECT_EQ(laid[0].columns, 2);
  ASSERT_EQ(laid[0].rects.size(), 4u);
  EXPECT_TRUE(sigfield::RectsNearlyEqual(laid[0].rects[0], near[0].rect));
  EXPECT_TRUE(sigfield::RectsNearlyEqual(laid[0].rects[1], CFX_FloatRect(510, 100, 610, 150)));
  EXPECT_TRUE(sigfield::RectsNearlyEqual(laid[0].rects[2], CFX_FloatRect(400, 40, 500, 90)));
}

TEST_F(SignatureFields, MultipleCopiesStayWithinTheCropBox) {
  // A 100-point field at x 100-200 on a page cropped to x 0-300: the visible
  // page has room for one column only, the media box for four.
  CPE_Document* pDoc =
      Open(WriteFile("cropped.pdf", BuildDoc({{"Sig", 0, "100 600 200 650"}}, "/CropBox [0 0 300 792] ")));
  ASSERT_NE(pDoc, nullptr);
  QApplication::processEvents();
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  UseTool("Annot");
  IPDE_PageView* view = View(doc, 0);
  doc->ClearSelectedAnnots();
  doc->AddSelectedAnnot(Widget(doc, "Sig"));
  int most = -1;
  {
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      auto* across = w->findChild<QSpinBox*>("across");
      ASSERT_NE(across, nullptr);
      most = across->maximum();
      static_cast<QDialog*>(w)->reject();
    });
    Designer()->OnCreateMultipleCopies(view);
  }
  EXPECT_GE(most, 1);
  EXPECT_LE(most, 2);
  doc->ClearSelectedAnnots();
}

TEST_F(SignatureFields, MultipleCopiesAreOneUndoStep) {
  IPDE_PEDocument* doc = OpenDoc({{"Sig", 0, "100 600 200 650"}});
  ASSERT_NE(doc, nullptr);
  UseTool("Annot");
  IPDE_PageView* view = View(doc, 0);
  doc->ClearSelectedAnnots();
  doc->AddSelectedAnnot(Widget(doc, "Sig"));
  // Cancelled, the document stays unmodified.
  doc->ClearModified();
  {
    fvtest::ModalAnswers answers([](QWidget* w, int) { AnswerCopies(w, 2, 2, false); });
    Designer()->OnCreateMultipleCopies(view);
    EXPECT_EQ(answers.Count(), 1);
  }
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig"}));
  // With Preview the copies to be are outlined while the dialog is open.
  CBF_Widget* source = Widget(doc, "Sig");
  FX_RECT copy;
  view->PageRectToDevice(200, 300, 600, 650, copy);
  FX_ARGB outline = 0, before = 0;
  {
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      auto probe = [&] {
        FX_RECT page;
        view->GetPageRect(page);
        CFX_DIBitmap canvas;
        canvas.Create(page.right + 10, page.bottom + 10, FXDIB_Argb);
        canvas.Clear(0xFFFFFFFF);
        platform::DeviceContext dc(&canvas);
        Designer()->OnDraw(view, dc.GetHandle(), source, dc.GetRenderDevice(), nullptr, 0, 0);
        return canvas.GetPixel(copy.left + (copy.right - copy.left) / 2, copy.top) & 0xFFFFFF;
      };
      AnswerCopies(w, 2, 2, false, [&] {
        before = probe();
        w->findChild<QCheckBox*>("preview")->setChecked(true);
        outline = probe();
      });
    });
    Designer()->OnCreateMultipleCopies(view);
  }
  EXPECT_EQ(before, 0xFFFFFFu);
  EXPECT_EQ(outline, 0x0000FFu);
  EXPECT_FALSE(doc->IsModified());
  // 2 x 2: the source becomes Sig.0.0 and three copies join it.
  {
    fvtest::ModalAnswers answers([](QWidget* w, int) { AnswerCopies(w, 2, 2, true); });
    Designer()->OnCreateMultipleCopies(view);
  }
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig.0.0", "Sig.0.1", "Sig.1.0", "Sig.1.1"}));
  CBF_Widget* right = Widget(doc, "Sig.0.1");
  ASSERT_NE(right, nullptr);
  EXPECT_FLOAT_EQ(right->GetAnnotRect().left, 200);
  EXPECT_FLOAT_EQ(Widget(doc, "Sig.1.0")->GetAnnotRect().top, 600);
  EXPECT_EQ(LastUndoText(doc), "Create Copies");
  ExpectSavesClean(doc, "copies.pdf");
  // One undo takes all of it back, the rename included; redo and undo again.
  Undo()->Undo(doc);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig"}));
  Undo()->Redo(doc);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig.0.0", "Sig.0.1", "Sig.1.0", "Sig.1.1"}));
  Undo()->Undo(doc);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig"}));
  ExpectSavesClean(doc, "copies-undone.pdf");
}

TEST_F(SignatureFields, AnEmptyFieldPlacedByTheSignToolIsOneUndoStep) {
  IPDE_PEDocument* doc = OpenDoc({{"Sig", 0, "100 600 200 650"}});
  ASSERT_NE(doc, nullptr);
  CSG_SignatureC controller(Module());
  IPropertyBox* box = GetPropertyBox(App());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->IsVisible(), 0);
  ASSERT_EQ(controller.PlaceAndSign(doc, View(doc, 0), CFX_FloatRect(300, 100, 450, 150), 1, nullptr, 0), 1);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig", "Signature_0"}));
  // The forms setting "OpenPropertyAfterCreate" is on by default.
  EXPECT_EQ(box->IsVisible(), 1);
  box->Hide();
  EXPECT_EQ(LastUndoText(doc), "Create 'Signature_0' Signature");
  Undo()->Undo(doc);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig"}));
  Undo()->Redo(doc);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Sig", "Signature_0"}));
  ExpectSavesClean(doc, "empty-field.pdf");

  // The "Font" setting names the face of the new field's default
  // appearance, as a font of the form's resources.
  struct Row {
    const char16_t* face;
    const char* baseFont;
  } rows[] = {{u"Times-Roman", "Times-Roman"},
              {u"Times-Roman", "Times-Roman"},
              {u"Courier", "Courier"},
              {u"DejaVu Sans", "DejaVuSans"}};
  IReader_RegistryManager* reg = App()->GetRegistryManager();
  float left = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.baseFont);
    reg->WriteString(u"Annotation\\Widget\\Signature", u"Font", row.face);
    reg->WriteInt(u"Annotation\\Widget\\Signature", u"FontSize", 11);
    CSG_SignatureC placing(Module());
    ASSERT_EQ(placing.PlaceAndSign(doc, View(doc, 0), CFX_FloatRect(left, 300, left + 80, 340), 1, nullptr, 0), 1);
    left += 100;
    CBF_Widget* widget = nullptr;
    IPDE_PEPage* page = doc->GetPage(0);
    for (int i = 0; i < page->CountAnnots(); ++i)
      if (CBF_Widget* w = sigfield::WidgetOf(page->GetAnnot(i)))
        if (w->GetAnnotRect().left == left - 100 && w->GetAnnotRect().bottom == 300) widget = w;
    ASSERT_NE(widget, nullptr);
    CPDF_DefaultAppearance da(widget->GetPDFAnnot()->GetAnnotDict()->GetString("DA"));
    CFX_ByteString tag;
    float size = 0;
    da.GetFont(tag, size);
    EXPECT_EQ(size, 11);
    CPDF_Dictionary* dr = doc->GetPDFDocument()->GetRoot()->GetDict("AcroForm")->GetDict("DR");
    ASSERT_NE(dr, nullptr);
    CPDF_Dictionary* font = dr->GetDict("Font") ? dr->GetDict("Font")->GetDict(tag) : nullptr;
    ASSERT_NE(font, nullptr) << tag.c_str();
    EXPECT_EQ(font->GetString("BaseFont"), row.baseFont);
  }
  // The same face twice is one resource.
  int times = 0;
  CPDF_Dictionary* fonts = doc->GetPDFDocument()->GetRoot()->GetDict("AcroForm")->GetDict("DR")->GetDict("Font");
  for (const CFX_ByteString& key : fonts->GetKeys()) times += fonts->GetDict(key)->GetString("BaseFont") == "Times-Roman";
  EXPECT_EQ(times, 1);
  ExpectSavesClean(doc, "field-fonts.pdf");
}

// Deleting a field of a nested name: the undo step names it in full, and
// undoing puts it back under that name.
TEST_F(SignatureFields, DeletingANestedFieldNamesItInFull) {
  IPDE_PEDocument* doc = OpenDoc({{"Sig", 0, "100 600 200 650"}});
  ASSERT_NE(doc, nullptr);
  UseTool("Annot");
  CSG_Signatures* list = Module()->GetDocSignatures(doc);
  ASSERT_NE(list, nullptr);
  CBF_Widget* sig = Widget(doc, "Sig");
  ASSERT_NE(sig, nullptr);
  ASSERT_EQ(list->SetFieldFullName(sig->GetAnnotDict(), CFX_WideString::FromUTF8("Team.Sig")), 1);
  CBF_Widget* nested = Widget(doc, "Team.Sig");
  ASSERT_NE(nested, nullptr);
  ASSERT_EQ(Designer()->DeleteAnnot(nested), 1);
  EXPECT_EQ(Names(doc), std::vector<std::string>{});
  EXPECT_EQ(LastUndoText(doc), "Delete 'Team.Sig' Signature");
  Undo()->Undo(doc);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Team.Sig"}));
  ExpectSavesClean(doc, "nested-delete.pdf");
}

// A rename step gives the field its stored full name, moving it into the
// field tree when the name has several parts, and the next step gives the
// old one back; a stored name that another signature field has leaves the
// field as it is.
TEST_F(SignatureFields, ARenameStepExchangesFullNamesButNotASignaturesName) {
  IPDE_PEDocument* doc = OpenDoc({{"Sig", 0, "100 600 200 650"}, {"Other", 0, "100 500 200 550"}});
  ASSERT_NE(doc, nullptr);
  CBF_Widget* sig = Widget(doc, "Sig");
  ASSERT_NE(sig, nullptr);
  CPDF_Dictionary* dict = sig->GetAnnotDict();
  IPDE_PEPage* page = doc->GetPage(0);
  auto sorted = [&] {
    std::vector<std::string> names = Names(doc);
    std::sort(names.begin(), names.end());
    return names;
  };
  auto* nest = new CSG_RenameUndRdoItem(Module(), dict, CFX_WideString::FromUTF8("Team.Sig"), page);
  nest->Undo();
  EXPECT_EQ(sorted(), (std::vector<std::string>{"Other", "Team.Sig"}));
  nest->Redo();
  EXPECT_EQ(sorted(), (std::vector<std::string>{"Other", "Sig"}));
  nest->Release();
  auto* taken = new CSG_RenameUndRdoItem(Module(), dict, CFX_WideString::FromUTF8("Other"), page);
  taken->Undo();
  EXPECT_EQ(sorted(), (std::vector<std::string>{"Other", "Sig"}));
  taken->Release();
  ExpectSavesClean(doc, "renamed.pdf");
}

// The form's "SigFlags" goes with its last signature field, not before.
TEST_F(SignatureFields, DeletingTheLastFieldDropsTheSignatureFlags) {
  IPDE_PEDocument* doc = OpenDoc({{"A", 0, "100 600 200 650"}, {"B", 0, "100 500 200 550"}});
  ASSERT_NE(doc, nullptr);
  UseTool("Annot");
  CPDF_Dictionary* acroForm = doc->GetPDFDocument()->GetRoot()->GetDict("AcroForm");
  acroForm->SetAtInteger("SigFlags", 1);
  ASSERT_EQ(Designer()->DeleteAnnot(Widget(doc, "A")), 1);
  EXPECT_TRUE(acroForm->KeyExist("SigFlags"));
  ASSERT_EQ(Designer()->DeleteAnnot(Widget(doc, "B")), 1);
  EXPECT_FALSE(acroForm->KeyExist("SigFlags"));
  ExpectSavesClean(doc, "no-sigflags.pdf");
}

TEST_F(SignatureFields, MovesToATurnedPageAndBackWithUndo) {
  IPDE_PEDocument* doc = OpenDoc({{"Sig", 0, "100 600 200 650"}});
  ASSERT_NE(doc, nullptr);
  UseTool("Annot");
  IPDE_PageView* first = View(doc, 0);
  IPDE_PageView* second = View(doc, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CBF_Widget* sig = Widget(doc, "Sig");
  CPDF_Dictionary* dict = sig->GetAnnotDict();
  EXPECT_EQ(sig->GetRotate(), 0);
  FX_RECT target;
  second->PageRectToDevice(100, 200, 300, 350, target);
  Designer()->MoveToPage(first, second, sig, FX_RECT(), target);
  CBF_Widget* moved = sigfield::WidgetOf(doc->GetPage(1)->GetAnnotByDict(dict));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetRotate(), 90);
  EXPECT_EQ(doc->GetPage(0)->GetAnnotByDict(dict), nullptr);
  // Its description names the field as it is called when asked.
  moved->SetFieldName(CFX_WideString::FromUTF8("Renamed"));
  EXPECT_EQ(LastUndoText(doc), "Move 'Renamed' Signature");
  Undo()->Undo(doc);
  CBF_Widget* back = sigfield::WidgetOf(doc->GetPage(0)->GetAnnotByDict(dict));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRotate(), 0);
  EXPECT_TRUE(sigfield::RectsNearlyEqual(back->GetAnnotRect(), CFX_FloatRect(100, 600, 200, 650)));
  // A move on the page, undone.
  FX_RECT moveTo;
  first->PageRectToDevice(300, 400, 100, 150, moveTo);
  Designer()->OnEndMove(first, back, FX_RECT(), moveTo);
  EXPECT_NEAR(back->GetAnnotRect().left, 300, 1);
  Undo()->Undo(doc);
  EXPECT_NEAR(back->GetAnnotRect().left, 100, 1);
  ExpectSavesClean(doc, "moved.pdf");
}

// ---- The clipboard ----------------------------------------------------------------------

int ClipboardRecords(IPDE_App* app) {
  IPDE_Clipboard* clipboard = GetClipboard(app);
  if (!clipboard || !clipboard->Open(0)) return 0;
  int n = 0;
  for (int i = 0; i < clipboard->GetItemCount(); ++i) n += CSG_Serializer::IsSignatureRecord(clipboard->GetItem(i));
  clipboard->Close();
  return n;
}

TEST_F(SignatureFields, CopyCutAndPasteKeepOneFieldPerDocument) {
  std::vector<FieldSpec> fieldsA = {{"Sig", 0, "100 600 200 650"}};
  fieldsA.push_back({"Child", 0, "100 300 200 350"});
  fieldsA.back().parent = "Group";
  IPDE_PEDocument* a = OpenDoc(fieldsA, "a.pdf");
  IPDE_PEDocument* b = OpenDoc({{"Other", 0, "300 600 400 650"}}, "b.pdf");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  UseTool("Annot");
  CBF_Widget* sig = Widget(a, "Sig");
  const DWORD objnum = sig->GetAnnotDict()->GetObjNum();
  // Copy and paste into the same document pastes nothing.
  std::unique_ptr<CXML_Element> record(Designer()->CopyAnnot(sig));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetElement("", "Parent", 0), nullptr);
  EXPECT_EQ(CSG_Serializer::CanPaste(record.get(), a), 0);
  EXPECT_EQ(Designer()->PasteAnnot(record.get(), a->GetPage(0), CFX_FloatRect(300, 100, 400, 150)), nullptr);
  // A into B works once; again only after the pasted copy is gone.
  EXPECT_EQ(CSG_Serializer::CanPaste(record.get(), b), 1);
  CReader_Annot* pasted = Designer()->PasteAnnot(record.get(), b->GetPage(0), CFX_FloatRect(50, 50, 150, 100));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(CSG_Serializer::CanPaste(record.get(), b), 0);
  CSG_SignatureF* pastedField = Field(pasted);
  ASSERT_NE(pastedField, nullptr);
  // Undone and redone it is the same field object.
  Undo()->Undo(b);
  EXPECT_EQ(Names(b), (std::vector<std::string>{"Other"}));
  Undo()->Redo(b);
  CBF_Widget* again = Widget(b, "Sig");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Field(again), pastedField);
  ExpectSavesClean(b, "b-pasted.pdf");
  EXPECT_EQ(Designer()->DeleteAnnot(again), 1);
  EXPECT_EQ(CSG_Serializer::CanPaste(record.get(), b), 1);
  // The undone paste's field goes with its step (the stack is cleared).
  Undo()->ClearUndo(b);
  // Cut and paste puts the same object back at the new rectangle.
  std::unique_ptr<CXML_Element> cut(Designer()->CopyAnnot(sig));
  ASSERT_EQ(Designer()->DeleteAnnot(sig), 1);
  EXPECT_EQ(Widget(a, "Sig"), nullptr);
  EXPECT_EQ(CSG_Serializer::CanPaste(cut.get(), a), 1);
  CReader_Annot* back = Designer()->PasteAnnot(cut.get(), a->GetPage(0), CFX_FloatRect(300, 100, 400, 150));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPDFAnnot()->GetAnnotDict()->GetObjNum(), objnum);
  EXPECT_TRUE(sigfield::RectsNearlyEqual(back->GetPDFAnnot()->GetAnnotDict()->GetRect("Rect"),
                                         CFX_FloatRect(300, 100, 400, 150)));
  ExpectSavesClean(a, "a-cut-pasted.pdf");
  // A child field pastes as a top-level field without "Parent".
  std::unique_ptr<CXML_Element> child(Designer()->CopyAnnot(Widget(a, "Group.Child")));
  ASSERT_NE(child, nullptr);
  CReader_Annot* top = Designer()->PasteAnnot(child.get(), b->GetPage(0), CFX_FloatRect(50, 200, 150, 250));
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->GetPDFAnnot()->GetAnnotDict()->KeyExist("Parent"));
  EXPECT_NE(Widget(b, "Child"), nullptr);
  ExpectSavesClean(b, "b-child.pdf");
}

TEST_F(SignatureFields, ForeignRecordsNeverNameObjectsOfTheTarget) {
  IPDE_PEDocument* a = OpenDoc({{"Sig", 0, "100 600 200 650"}}, "a.pdf");
  IPDE_PEDocument* b = OpenDoc({{"Other", 0, "300 600 400 650"}}, "b.pdf");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  UseTool("Annot");
  // A record of another run (another process's number in "DocID").
  std::unique_ptr<CXML_Element> old(Designer()->CopyAnnot(Widget(a, "Sig")));
  ASSERT_NE(old, nullptr);
  CXML_Element* info = old->GetElement("", "SigDocInfos", 0)->GetElement("", "SigDocInfo", 0);
  const CFX_WideString id = info->GetAttrValue("DocID");
  info->SetAttrValue("DocID", id + CFX_WideString::FromUTF8("0"));
  EXPECT_EQ(CSG_Serializer::HasDocInfo(old.get(), a), 0);
  // A hand-made record naming B's page dictionary as its field.
  std::unique_ptr<CXML_Element> forged(Designer()->CopyAnnot(Widget(a, "Sig")));
  CXML_Element* infos = forged->GetElement("", "SigDocInfos", 0);
  auto* fake = new CXML_Element("SigDocInfo");
  CFX_WideString path;
  b->GetFilePath(path, 0, 0);
  CPDF_Dictionary* pageDict = b->GetPDFDocument()->GetPage(0);
  fake->SetAttrValue("DocPath", path);
  fake->SetAttrValue("DocID", CSG_Serializer::MakeDocId(b));
  fake->SetAttrValue("SigNum", static_cast<int>(pageDict->GetObjNum()));
  infos->AddChildElement(fake);
  CReader_Annot* made = Designer()->PasteAnnot(forged.get(), b->GetPage(0), CFX_FloatRect(50, 50, 150, 100));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetPDFAnnot()->GetAnnotDict(), pageDict);
  EXPECT_FALSE(pageDict->KeyExist("Rect"));
  EXPECT_EQ(pageDict->GetString("Type"), "Page");
  ExpectSavesClean(b, "b-forged.pdf");
}

TEST_F(SignatureFields, ClosingADocumentTakesItsRecordsOffTheClipboard) {
  CPE_Document* pA = Open(WriteFile("a.pdf", BuildDoc({{"Sig", 0, "100 600 200 650"}, {"Two", 0, "100 400 200 450"}})));
  ASSERT_NE(pA, nullptr);
  IPDE_PEDocument* a = pA->GetDocumentImpl();
  IPDE_PEDocument* b = OpenDoc({{"Other", 0, "300 600 400 650"}}, "b.pdf");
  ASSERT_NE(b, nullptr);
  UseTool("Annot");
  IPDE_Clipboard* clipboard = GetClipboard(App());
  ASSERT_NE(clipboard, nullptr);
  ASSERT_TRUE(clipboard->Open(1));
  clipboard->AddItem(Designer()->CopyAnnot(Widget(a, "Sig")));
  clipboard->AddItem(Designer()->CopyAnnot(Widget(a, "Two")));
  clipboard->AddItem(Designer()->CopyAnnot(Widget(b, "Other")));
  clipboard->Close();
  EXPECT_EQ(ClipboardRecords(App()), 3);
  EXPECT_EQ(Designer()->CanPaste("Signature"), 1);
  pA->OnCloseDocument();
  QApplication::processEvents();
  EXPECT_EQ(ClipboardRecords(App()), 1);
}

// ---- XFA widgets ------------------------------------------------------------------------

TEST_F(SignatureFields, XFAWidgetsSignValidateAndShowTheirMenus) {
  IPDE_PEDocument* doc = OpenDoc({{"Unsigned", 0, "100 600 200 650"}, {"Done", 0, "100 400 200 450", 0, 4, true}});
  ASSERT_NE(doc, nullptr);
  FakeXFALayer layer;
  CSG_XFAAnnotHandler* xfa = Module()->GetXFAAnnotHandler();
  xfa->SetWidgetHandlerSource([&layer](IPDE_PEDocument*) { return &layer; });
  IPDE_PageView* view = View(doc, 0);
  const PDE_Point at{20, 20};
  struct Row {
    const char* widget;
    int signs, validations;
  } rows[] = {{"Missing", 1, 0}, {"Done", 0, 1}, {"Unsigned", 0, 0}};
  for (const Row& row : rows) {
    FakeXFAAnnot annot(doc->GetPage(0), row.widget);
    ui_ = FakeFieldUI();
    EXPECT_EQ(xfa->CanAnswer(&annot), 1);
    xfa->OnLButtonDown(view, &annot, 0, at);
    EXPECT_EQ(xfa->IsPressed(), 1);
    xfa->OnLButtonUp(view, &annot, 0, at);
    EXPECT_EQ(ui_.xfaSigns, row.signs) << row.widget;
    EXPECT_EQ(static_cast<int>(ui_.validated.size()), row.validations) << row.widget;
  }
  // The menu of a widget without a field is the XFA one, without go-to.
  {
    FakeXFAAnnot annot(doc->GetPage(0), "Missing");
    ui_ = FakeFieldUI();
    EXPECT_EQ(xfa->OnRButtonUp(view, &annot, 0, at), 1);
    EXPECT_EQ(ui_.xfaMenus, 1);
    EXPECT_EQ(ui_.gotoFlags, std::vector<int>{0});
  }
  // Releasing over the focused widget takes the focus away first.
  {
    FakeXFADoc xfaDoc;
    FakeXFAPage xfaPage(&xfaDoc);
    FakeXFAAnnot annot(&xfaPage, "Missing");
    xfaDoc.focus = &annot;
    xfa->OnLButtonDown(view, &annot, 0, at);
    xfa->OnLButtonUp(view, &annot, 0, at);
    EXPECT_EQ(xfaDoc.focus, nullptr);
  }
  // With highlighting off an unsigned widget is still tinted blue, but not
  // with the highlight colour.
  FakeXFAAnnot unsignedAnnot(doc->GetPage(0), "Unsigned");
  FX_RECT page;
  view->GetPageRect(page);
  auto draw = [&](bool highlight) {
    IBaseForm* forms = GetBaseForm(App());
    forms->SetHighlight(highlight ? 1 : 0);
    forms->SetHighlightColor(0x0000FF);  // red
    CFX_DIBitmap canvas;
    canvas.Create(page.right + 200, page.bottom + 100, FXDIB_Argb);
    canvas.Clear(0xFFFFFFFF);
    platform::DeviceContext dc(&canvas);
    xfa->OnDraw(view, dc.GetHandle(), &unsignedAnnot, dc.GetRenderDevice(), nullptr, 0, 0);
    return canvas.GetPixel(page.left + 50, page.top + 30) & 0xFFFFFF;
  };
  const FX_ARGB plain = draw(false);
  EXPECT_NE(plain, 0xFFFFFFu);              // tinted
  EXPECT_GT(plain & 0xFF, (plain >> 16) & 0xFF);  // bluish
  const FX_ARGB highlighted = draw(true);
  EXPECT_EQ(highlighted & 0xFF, 0u);  // the red highlight took the blue out
  GetBaseForm(App())->SetHighlight(0);
  // A widget's field goes by the name the layer gives it now: a widget
  // object that the layer reuses for another field finds that field.
  {
    FakeXFAAnnot annot(doc->GetPage(0), "Missing");
    EXPECT_EQ(xfa->FindSignatureField(&annot), nullptr);
    annot.name_ = "Done";
    CSG_SignatureF* done = xfa->FindSignatureField(&annot);
    ASSERT_NE(done, nullptr);
    annot.name_ = "Unsigned";
    CSG_SignatureF* other = xfa->FindSignatureField(&annot);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, done);
    EXPECT_TRUE(other->IsUnsigned());
  }
  xfa->SetWidgetHandlerSource(nullptr);
}

}  // namespace
