// Signing in the editor: the Sign page's rules and commands, the sign tool
// under the mouse, and the signing workflow with its target file and
// backup, up to a signed file that reopens verified.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "annot/framework/CPDE_AnnotModule.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "api/IPDE_SysFont.h"
#include "api/IReader_Signature3Handler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/dialogs/shell/CPE_PreferencesDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "forms/CBF_Module.h"
#include "platform/crypt/crypto_api.h"
#include "platform/paths/special_folders.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CPDE_SignPromptDlg.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_BasePreDlg.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignDialogs.h"
#include "security/sign/CSG_SignRules.h"
#include "security/sign/CSG_SignatureC.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_ToolHandler.h"
#include "security/sign/CSG_UIMgr.h"
#include "security/sign/CSG_SignDocDlg.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "security/sign/CSG_XFAAnnotHandler.h"
#include "annot/framework/CPDE_AnnotGrids.h"

namespace {

using platform::PCCERT_CONTEXT;
using fvtest::W;

// Answers the sign prompt and the Sign Document dialog as a user would.
class FakeDialogs : public ISG_SignDialogs {
 public:
  std::deque<int> prompts;  // IDOK or IDCANCEL; none left: OK
  int promptCalls = 0;
  int dialogCalls = 0;
  bool cancelDialog = false;
  SG_SignDocDialogArgs lastArgs;
  PCCERT_CONTEXT signer = nullptr;
  int lock = 0;
  int permission = 0;
  bool withStyle = true;
  int statusCalls = 0;
  int RunSignPrompt(CSG_Module*, UINT) override {
    ++promptCalls;
    if (prompts.empty()) return IDOK;
    const int answer = prompts.front();
    prompts.pop_front();
    return answer;
  }
  int RunSignDocDialog(CSG_Module*, SignDocRequest* pRequest, const SG_SignDocDialogArgs& args) override {
    ++dialogCalls;
    lastArgs = args;
    if (cancelDialog) return IDCANCEL;
    pRequest->certificate = platform::CertDuplicateCertificateContext(signer);
    pRequest->lock = lock;
    pRequest->permission = permission;
    if (args.mode != 2) {
      pRequest->reason = std::make_unique<CFX_WideString>(u"I approve");
      pRequest->location = std::make_unique<CFX_WideString>(u"Basel");
      if (withStyle) {
        pRequest->style = std::make_unique<SigAppearanceStyle>();
        pRequest->style->showName = pRequest->style->showDate = pRequest->style->showReason = 1;
      }
    }
    return IDOK;
  }
  void RunSigCheckStatus(CSG_Module*, CSG_SignatureField*, HWND) override { ++statusCalls; }
};

class FakeSigner : public CSG_ExternalSigner {
 public:
  int answer = 0;
  int Sign(PCCERT_CONTEXT, const BYTE*, DWORD, std::vector<BYTE>* signature) override {
    signature->assign(64, 0x5A);
    return answer;
  }
};

// What the sign tool placed while a test records it.
std::vector<FX_RECT>& Placed() {
  static std::vector<FX_RECT> placed;
  return placed;
}

class SignUI : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", "signer@example.com"}}, &error)) << error;
    signer_ = StartSigning(certs_, "signui");
    ASSERT_NE(signer_, nullptr);
    dialogs_.signer = signer_;
    SetSignDialogs(&dialogs_);
  }
  void TearDown() override {
    SetSignDialogs(nullptr);
    CSG_ToolHandler::SetPlaceHook(nullptr);
    if (Module()) Module()->SetExternalSigner(nullptr);
    if (Module()) Module()->ClearExternalHandler();
    platform::CertFreeCertificateContext(signer_);
    fvtest::SecurityTest::TearDown();
    SetModuleFactory("Signature", nullptr);
    SetModuleFactory("BaseForm", nullptr);
    SetModuleFactory("BaseAnnot", nullptr);
  }
  CSG_Module* Module() { return CSG_Module::Get(GetHostApp()); }
  tagSG_UIMGRIMPL* UI() { return Module()->GetUIMgr()->GetImpl(); }
  PDE_Value Ctx() { return reinterpret_cast<PDE_Value>(UI()); }
  IPDE_App* Host() { return GetHostApp(); }
  IPDE_PEDocument* OpenDoc(const std::string& path) {
    CPE_Document* pDoc = Open(path);
    if (!pDoc) return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->resize(1000, 900);
    p->ChangeLayoutMode(1);
    p->ApplyZoom(1, 1.0);
    p->FinishRendering();
    // The work the view starts at opening (the page-size job) is done
    // before anything saves: a save in the middle of it can fail.
    fvtest::RunEvents(300);
    return pDoc->GetDocumentImpl();
  }
  CPE_Preview* Preview() { return Frame()->GetActiveView()->GetPreview(); }
  // The sign tool current in mode 0, its placing recorded in Placed().
  CSG_ToolHandler* UseRecordingTool() {
    Placed().clear();
    CSG_ToolHandler::SetPlaceHook(
        [](CSG_ToolHandler*, IPDE_PageView*, const FX_RECT& rect) { Placed().push_back(rect); });
    CSG_ToolHandler* tool = UI()->GetSignTool();
    tool->SetMode(0);
    Host()->SetCurrentTool(tool, 0, 0);
    return tool;
  }
  IPDE_PageView* View() { return Frame()->GetActiveView()->GetDocViewImpl()->GetPageView(0); }
  // Places an unsigned field on the first page; the field.
  CSG_SignatureF* PlaceField(IPDE_PEDocument* doc, const CFX_FloatRect& rect, int readOnly = 0) {
    CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
    auto* field = new CSG_SignatureF();
    field->SetRect(rect);
    if (readOnly) field->GetDict()->SetAtInteger("Ff", 1);
    if (!list->InsertField(field, doc->GetPage(0), 0, 0, CFX_WideString())) {
      delete field;
      return nullptr;
    }
    return field;
  }
  std::vector<CFX_WideString> Backups() {
    std::vector<CFX_WideString> out;
    for (const auto& entry : std::filesystem::directory_iterator(platform::GetTempDir()))
      if (entry.path().filename().string().rfind("TessalSignedPDF", 0) == 0)
        out.push_back(W(entry.path().string()));
    return out;
  }
  // The menu the scripted service showed last: command id → enabled.
  std::map<UINT, bool> LastMenuItems() {
    std::map<UINT, bool> items;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
      if (item.id) items[item.id] = !item.grayed;
    return items;
  }

  fvtest::TestCertificates certs_;
  PCCERT_CONTEXT signer_ = nullptr;
  FakeDialogs dialogs_;
};

TEST_F(SignUI, EnabledAndCheckedRulesFollowTheDocument) {
  // The preferences page is registered with the host.
  ASSERT_NE(UI()->GetPreferencesPage(), nullptr);
  bool registered = false;
  for (int i = 0; i < app_->GetHost()->CountPreferenceHandlers(); ++i)
    registered = registered || app_->GetHost()->GetPreferenceHandler(i) ==
                                   static_cast<IReader_PreferenceHandler*>(UI()->GetPreferencesPage());
  EXPECT_TRUE(registered);
  // Without a document everything is greyed.
  EXPECT_EQ(tagSG_UIMGRIMPL::IsPlaceSignatureEnabled(Ctx()), 0);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsCertifyEnabled(Ctx()), 0);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), 0);
  std::string error;
  fvtest::SignedFixture certified;
  certified.docMdp = 2;
  const std::string signedPath = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("signed.pdf"), &error);
  ASSERT_FALSE(signedPath.empty()) << error;
  const std::string certifiedPath = fvtest::WriteSignedPdf(certs_, 0, certified, dir_.Child("certified.pdf"), &error);
  ASSERT_FALSE(certifiedPath.empty()) << error;
  struct Row {
    std::string path;
    int place, certify, sign;
  } rows[] = {{CopySample("plain.pdf"), 1, 1, 0}, {signedPath, 1, 0, 0}, {certifiedPath, 0, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    IPDE_PEDocument* doc = OpenDoc(row.path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(tagSG_UIMGRIMPL::IsPlaceSignatureEnabled(Ctx()), row.place);
    EXPECT_EQ(tagSG_UIMGRIMPL::IsCertifyEnabled(Ctx()), row.certify);
    EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), row.sign);
  }
  // An unsigned field on the plain document enables "Sign Document".
  IPDE_PEDocument* plain = OpenDoc(CopySample("plain2.pdf"));
  ASSERT_NE(PlaceField(plain, CFX_FloatRect(100, 100, 300, 150)), nullptr);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), 1);
  // The web service security handler's files are not signed, other
  // handlers' are.
  CPDF_Dictionary* trailer = plain->GetParser()->GetTrailer();
  auto* encrypt = new CPDF_Dictionary;
  trailer->SetAt("Encrypt", encrypt);
  for (const char* filter : {"FOPN_foweb", "Standard"}) {
    encrypt->SetAtName("Filter", filter);
    EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), filter[0] == 'S' ? 1 : 0) << filter;
  }
  trailer->RemoveAt("Encrypt");
  // A dynamic XFA document (kind 1) greys placing and signing; certifying
  // is asked with the context-menu flag, which lets kind 1 through.
  auto* source = static_cast<CPE_DocumentImpl*>(plain)->GetDocSourceObject();
  source->SetDocumentKind(1);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsPlaceSignatureEnabled(Ctx()), 0);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), 0);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsCertifyEnabled(Ctx()), 0);
  UI()->SetContextMenuOpen(1);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsCertifyEnabled(Ctx()), 1);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), 1);
  UI()->SetContextMenuOpen(0);
  source->SetDocumentKind(0);
  // Fields read from a dynamic XFA document carry the XFA flag: none counts
  // as a visible field to sign, even while the context menu is open.
  const std::string withField = dir_.Child("with-field.pdf");
  ASSERT_NE(plain->SaveAs(W(withField), 0, 0), 0);
  IPDE_PEDocument* xfa = OpenDoc(withField);
  ASSERT_NE(xfa, nullptr);
  static_cast<CPE_DocumentImpl*>(xfa)->GetDocSourceObject()->SetDocumentKind(1);
  UI()->SetContextMenuOpen(1);
  CSG_Signatures* xfaList = Module()->GetOrCreateDocSignatures(xfa);
  const std::vector<CSG_SignatureF*> xfaFields = SG_CollectUnsignedFields(xfaList);
  ASSERT_EQ(xfaFields.size(), 1u);
  EXPECT_EQ(xfaFields[0]->IsXFA(), 1);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsSignDocumentEnabled(Ctx()), 0);
  // Signing it goes the XFA way: the dialog gets no widget font, and no
  // lock option.
  UI()->SetContextMenuOpen(0);
  const int dialogsBefore = dialogs_.dialogCalls;
  Module()->SetInstantlySign(0);
  Module()->SetShowPESPDialog(0);
  Module()->GetUIMgr()->SignField(xfaFields[0], 0);
  Module()->SetInstantlySign(1);
  EXPECT_EQ(dialogs_.dialogCalls, dialogsBefore + 1);
  EXPECT_EQ(dialogs_.lastArgs.hasFieldFont, 0);
  EXPECT_EQ(dialogs_.lastArgs.hideLock, 1);
  static_cast<CPE_DocumentImpl*>(xfa)->GetDocSourceObject()->SetDocumentKind(0);
  // The drop-down greys what is not enabled: certified document, popup 2.
  OpenDoc(certifiedPath);
  modal_.QueueMenuCommand(0);
  tagSG_UIMGRIMPL::CertifyDropDown(Ctx(), 10, 20, 110, 40);
  EXPECT_EQ(LastMenuItems(), (std::map<UINT, bool>{{20323, false}, {20324, false}}));
  EXPECT_EQ(modal_.LastMenuX(), 10);
  EXPECT_EQ(modal_.LastMenuY(), 38);  // the host shows menus two pixels higher
  // Checked: the sign tool current in its mode; a cancelled prompt changes
  // nothing.
  OpenDoc(CopySample("plain3.pdf"));
  dialogs_.prompts = {IDCANCEL};
  tagSG_UIMGRIMPL::PlaceSignatureCommand(Ctx());
  EXPECT_EQ(tagSG_UIMGRIMPL::IsPlaceSignatureChecked(Ctx()), 0);
  tagSG_UIMGRIMPL::PlaceSignatureCommand(Ctx());
  EXPECT_EQ(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(UI()->GetSignTool()));
  EXPECT_EQ(tagSG_UIMGRIMPL::IsPlaceSignatureChecked(Ctx()), 1);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsCertifyChecked(Ctx()), 0);
  tagSG_UIMGRIMPL::CertifyVisibleCommand(Ctx());
  EXPECT_EQ(UI()->GetSignTool()->GetMode(), 2);
  EXPECT_EQ(tagSG_UIMGRIMPL::IsCertifyChecked(Ctx()), 1);
  EXPECT_EQ(UI()->GetSignTool()->IsEnabled(), 1);
}

// The Preferences dialog grows to its largest page: every page, the
// Digital Signatures page with its groups and style buttons among them,
// shows whole, above OK and Cancel.
TEST_F(SignUI, EveryPreferencesPageShowsWhole) {
  CPE_PreferencesDlg dialog(app_->GetHost(), nullptr);
  ASSERT_TRUE(dialog.Create());
  ASSERT_GE(dialog.CountPages(), 1);
  bool signatures = false;
  const QRect ok = dialog.GetDlgItem(IDOK)->geometry();
  for (int i = 0; i < dialog.CountPages(); ++i) {
    QWidget* page = dialog.GetPage(i);
    SCOPED_TRACE(fvtest::U8(dialog.GetPageTitle(i)));
    signatures = signatures || dynamic_cast<CSG_BasePreDlg*>(page) != nullptr;
    EXPECT_TRUE(dialog.rect().contains(page->geometry()));
    EXPECT_LT(page->geometry().bottom(), ok.top());
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(page->rect().contains(child->geometry())) << child->objectName().toStdString();
  }
  EXPECT_TRUE(signatures);
  QMetaObject::invokeMethod(dialog.GetDlgItem(IDCANCEL), "click");
}

TEST_F(SignUI, IconsMenusAndTheSignMenu) {
  CSG_UIMgr* mgr = Module()->GetUIMgr();
  EXPECT_EQ(CSG_UIMgr::IconId(7 + 8), 20146u);
  EXPECT_EQ(CSG_UIMgr::IconId(8), 20108u);
  EXPECT_NE(mgr->GetIconImage(7, 1), nullptr);
  EXPECT_EQ(mgr->GetIconImage(7, 1), mgr->GetIconImage(15, 0));
  EXPECT_EQ(mgr->GetIconImage(8, 0), mgr->GetIconImage(0, 1));
  EXPECT_EQ(mgr->GetIconImage(16, 0), nullptr);
  EXPECT_EQ(mgr->GetIconImage(-1, 0), nullptr);
  CFX_WideString face;
  EXPECT_EQ(mgr->GetDefaultFont(&face), 9);
  EXPECT_FALSE(face.IsEmpty());
  // The menu bar has "Sign" with the five commands and two separators.
  CReader_MenuBar* bar = Host()->GetUIMgr()->GetMenuBar();
  CReader_MenuItem* sign = bar ? bar->FindItemByName("Sign", 0) : nullptr;
  ASSERT_NE(sign, nullptr);
  CReader_Menu* menu = sign->GetSubMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 7);
  EXPECT_EQ(fvtest::U8(menu->GetItem(6)->GetTitle()), "Validate &All Signatures");
  EXPECT_EQ(menu->GetItem(6)->IsEnabled(), 0);  // no document

  // Context menus: unsigned, signed but not verified, without go-to.
  std::string error;
  const std::string signedPath = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("signed.pdf"), &error);
  ASSERT_FALSE(signedPath.empty()) << error;
  IPDE_PEDocument* doc = OpenDoc(signedPath);
  ASSERT_NE(doc, nullptr);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  CSG_SignatureF* unsignedField = PlaceField(doc, CFX_FloatRect(300, 100, 500, 150));
  ASSERT_NE(unsignedField, nullptr);
  list->LoadSignatures();
  CPDF_InterForm* form = list->GetInterForm();
  CSG_SignatureF* signedField = list->AddFieldFromControl(form->GetControlByDict(list->GetSigned(0)->field));
  ASSERT_NE(signedField, nullptr);
  struct Row {
    CSG_SignatureF* field;
    int goTo;
    std::map<UINT, bool> items;
  } rows[] = {{unsignedField, 1, {{20313, true}}},
              {signedField, 1, {{20314, true}, {20313, true}, {20315, true}}},
              {signedField, 0, {{20314, true}, {20315, true}}}};
  for (const Row& row : rows) {
    modal_.QueueMenuCommand(0);
    EXPECT_EQ(mgr->ShowFieldContextMenu(row.field, 5, 5, nullptr, row.goTo), 0);
    EXPECT_EQ(LastMenuItems(), row.items);
    EXPECT_EQ(UI()->IsContextMenuOpen(), 0);
  }
  // Unsigned without go-to: no menu at all.
  const int before = modal_.MenuCalls();
  EXPECT_EQ(mgr->ShowFieldContextMenu(unsignedField, 5, 5, nullptr, 0), 0);
  EXPECT_EQ(modal_.MenuCalls(), before);
  // Verified, signed with one of the user's own IDs: "Clear" is offered.
  ASSERT_EQ(list->Verify(list->GetSigned(0), Module()->GetHandlersMgr()), 0);
  modal_.QueueMenuCommand(20314);
  EXPECT_EQ(mgr->ShowFieldContextMenu(signedField, 5, 5, nullptr, 1), 1);
  EXPECT_EQ(LastMenuItems()[20322], true);
  EXPECT_EQ(dialogs_.statusCalls, 1);
  // "Validate All Signatures" verifies every signed field; the unsigned
  // field placed above is an unsaved, permitted change after signing.
  list->InvalidateAll();
  EXPECT_EQ(UI()->ValidateAll(), 1);
  EXPECT_EQ(list->GetSigned(0)->GetStatus(), 5);

  // A signature no handler serves: the handler message, no status dialog.
  fvtest::SignedFixture unknown;
  unknown.subFilter = "ETSI.CAdES.detached";
  unknown.sha1Digest = true;
  unknown.wrongDigest = true;
  const std::string unknownPath = fvtest::WriteSignedPdf(certs_, 0, unknown, dir_.Child("unknown.pdf"), &error);
  ASSERT_FALSE(unknownPath.empty()) << error;
  IPDE_PEDocument* other = OpenDoc(unknownPath);
  CSG_Signatures* otherList = Module()->GetOrCreateDocSignatures(other);
  ASSERT_EQ(otherList->CountSigned(), 1);
  mgr->ValidateSignature(otherList->GetSigned(0));
  EXPECT_EQ(otherList->GetSigned(0)->GetStatus(), 3);
  ASSERT_FALSE(modal_.MessageBoxCalls().empty());
  EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().text),
            "The 'Adobe.PPKLite' signature handler could not support 'ETSI.CAdES.detached' format.");
  EXPECT_EQ(dialogs_.statusCalls, 1);
}

namespace {

// An outside handler with a fixed answer; counts its verifications.
class FixedOutsideHandler : public IReader_SignatureOutsideHandler {
 public:
  explicit FixedOutsideHandler(int answer) : answer_(answer) {}
  int Sign(PCCERT_CONTEXT, const BYTE*, DWORD, std::vector<BYTE>*) override { return 1; }
  int Verify(const BYTE*, DWORD, const BYTE*, DWORD) override {
    ++calls;
    return answer_;
  }
  int answer_;
  int calls = 0;
};

}  // namespace

// Validate Signature (the field's menu, a click on the field) and Validate
// All run the module's verification: unsaved changes count, an attached
// outside handler decides, and the time of the check is kept.
TEST_F(SignUI, ValidatingJudgesUnsavedChangesAndAsksTheOutsideHandler) {
  CSG_UIMgr* mgr = Module()->GetUIMgr();
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("validate.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  const std::string saved = fvtest::ReadFileBytes(path);
  IPDE_PEDocument* doc = OpenDoc(path);
  ASSERT_NE(doc, nullptr);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  ASSERT_EQ(list->CountSigned(), 1);
  CSG_SignatureField* field = list->GetSigned(0);
  const int dialogs = dialogs_.statusCalls;
  mgr->ValidateSignature(field);
  EXPECT_EQ(field->GetStatus(), 0);
  EXPECT_EQ(dialogs_.statusCalls, dialogs + 1);
  ASSERT_NE(field->result, nullptr);
  EXPECT_FALSE(field->result->lastChecked.IsEmpty());
  EXPECT_NE(field->result->lastChecked, CFX_WideString(u"Never"));

  // A comment added and not saved: the signed revision holds, the
  // document was changed after it.
  CPDF_Document* pdf = doc->GetPDFDocument();
  auto* note = new CPDF_Dictionary;
  note->SetAtName("Type", "Annot");
  note->SetAtName("Subtype", "Text");
  note->SetAtRect("Rect", CFX_FloatRect(10, 10, 30, 30));
  pdf->GetPage(0)->GetArray("Annots")->AddReference(pdf, pdf->AddIndirectObject(note));
  doc->SetModified();
  EXPECT_EQ(field->GetStatus(), -1);
  mgr->ValidateSignature(field);
  EXPECT_EQ(field->GetStatus(), 5);
  EXPECT_EQ(dialogs_.statusCalls, dialogs + 2);
  list->InvalidateAll();
  EXPECT_EQ(UI()->ValidateAll(), 1);
  EXPECT_EQ(field->GetStatus(), 5);
  EXPECT_EQ(fvtest::ReadFileBytes(path), saved);

  // An attached outside handler that rejects the data decides both ways in.
  FixedOutsideHandler rejects(1);
  ASSERT_EQ(Host()->CallSignatureHandler(&rejects), 1);
  mgr->ValidateSignature(field);
  EXPECT_EQ(field->GetStatus(), 1);
  EXPECT_EQ(rejects.calls, 1);
  list->InvalidateAll();
  EXPECT_EQ(UI()->ValidateAll(), 1);
  EXPECT_EQ(field->GetStatus(), 1);
  EXPECT_EQ(rejects.calls, 2);
}

// The character set of a new native field font: the screen's when an
// installed style has it, else the default set, else ANSI, else the first
// style's.
TEST(SignFieldFont, CharsetWalksEveryInstalledStyle) {
  class Fonts : public IPDE_SysFont {
   public:
    explicit Fonts(std::vector<std::vector<uint8_t>> fonts) : fonts_(std::move(fonts)) {}
    int GetFontCount() override { return static_cast<int>(fonts_.size()); }
    void GetFont(int index, CFX_WideString& family, CFX_WideString& alt) override {
      family = alt = CFX_WideString(std::u16string(1, static_cast<char16_t>(u'A' + index)).c_str());
    }
    void EnumFontStyles(const CFX_WideString& name, CPDE_FormatToolLogFontsImpl* pList) override {
      for (uint8_t charset : fonts_[static_cast<size_t>(name.c_str()[0] - u'A')]) {
        PDE_FontDesc style;
        style.lfCharSet = charset;
        pList->Add(style);
      }
    }
    std::vector<std::vector<uint8_t>> fonts_;
  };
  struct Row {
    const char* name;
    std::vector<std::vector<uint8_t>> fonts;
    uint8_t screen;
    uint8_t charset;
  } rows[] = {
      {"the screen's set in a later font", {{128, 0}, {1}, {162, 204}}, 204, 204},
      {"the default set before ANSI", {{128, 0}, {161, 1}}, 204, 1},
      {"ANSI", {{128}, {161, 0}}, 204, 0},
      {"the first style of the first font", {{}, {128, 161}, {136}}, 204, 128},
      {"nothing installed", {}, 204, 204},
      {"fonts without styles", {{}, {}}, 204, 204},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fonts fonts(row.fonts);
    EXPECT_EQ(CSG_UIMgr::ChooseFieldFontCharset(&fonts, row.screen), row.charset);
  }
  EXPECT_EQ(CSG_UIMgr::ChooseFieldFontCharset(nullptr, 0), 0);
}

TEST_F(SignUI, GoToSignatureFieldFocusesTheWidgetAndShowsItsPage) {
  IPDE_PEDocument* doc = OpenDoc(CopySample("plain3.pdf"));
  ASSERT_NE(doc, nullptr);
  ASSERT_GE(doc->GetPDFDocument()->GetPageCount(), 3);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  auto* field = new CSG_SignatureF();
  field->SetRect(CFX_FloatRect(300, 100, 500, 150));
  IPDE_PEPage* last = doc->GetPage(2);
  ASSERT_NE(list->InsertField(field, last, 0, 0, CFX_WideString()), nullptr);
  Preview()->SetCurrentPage(0);
  fvtest::RunEvents(50);
  ASSERT_EQ(Preview()->GetCurrentPage(), 0);
  modal_.QueueMenuCommand(20313);
  Module()->GetUIMgr()->ShowFieldContextMenu(field, 5, 5, nullptr, 1);
  fvtest::RunEvents(50);
  ASSERT_NE(field->GetAnnot(), nullptr);
  EXPECT_EQ(doc->GetFocusAnnot(), field->GetAnnot());
  EXPECT_EQ(last->GetFocusAnnot(), field->GetAnnot());
  EXPECT_EQ(Preview()->GetCurrentPage(), 2);
  doc->SetFocusAnnot(nullptr, 0);
  last->SetFocusAnnot(nullptr);
}

// The areas a widget is asked to paint while it is installed.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) : m_pWidget(widget) { widget->installEventFilter(this); }
  ~PaintRecorder() override {
    if (m_pWidget) m_pWidget->removeEventFilter(this);
  }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  QPointer<QWidget> m_pWidget;
};

TEST_F(SignUI, AFieldWhoseStatusChangesIsDrawnAgain) {
  IPDE_PEDocument* doc = OpenDoc(CopySample("plain2.pdf"));
  ASSERT_NE(doc, nullptr);
  // Near the top of the page, inside the shown part of the view.
  const float top = doc->GetPDFDocument()->GetPage(0)->GetRect("MediaBox").top;
  const CFX_FloatRect rect(50, top - 100, 250, top - 50);
  CSG_SignatureF* field = PlaceField(doc, rect);
  ASSERT_NE(field, nullptr);
  CSG_Signatures* list = Module()->GetDocSignatures(doc);
  ASSERT_NE(list, nullptr);
  QWidget* widget = platform::GetHandleWidget(View()->GetWindowHandle());
  ASSERT_NE(widget, nullptr);
  FX_RECT device;
  View()->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  const QRect area(device.left, device.top, device.right - device.left, device.bottom - device.top);
  fvtest::RunEvents(200);
  // A field of a dynamic XFA form has no widget to draw.
  for (int xfa : {0, 1}) {
    SCOPED_TRACE(xfa);
    field->SetXFA(xfa);
    PaintRecorder recorder(widget);
    list->OnFieldStatusChanged(field);
    fvtest::RunEvents(200);
    EXPECT_EQ(recorder.painted.intersects(area), xfa == 0);
  }
  field->SetXFA(0);
}

// A verification, and a change of the document that drops it, tell the
// list's status monitor about the field, so its icon is drawn anew.
TEST_F(SignUI, VerifyingAndInvalidatingRedrawTheStatusIcon) {
  struct Recorder : ISG_StatusMonitor {
    std::vector<CSG_SignatureF*> changed;
    void OnStatusChanged(CSG_SignatureF* pField) override { changed.push_back(pField); }
  } recorder;
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("icon.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  IPDE_PEDocument* doc = OpenDoc(path);
  ASSERT_NE(doc, nullptr);
  fvtest::RunEvents(200);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  ASSERT_EQ(list->CountSigned(), 1);
  CSG_SignatureField* entry = list->GetSigned(0);
  ISG_StatusMonitor* own = list->GetStatusMonitor();
  list->SetStatusMonitor(&recorder);
  ASSERT_EQ(list->Verify(entry, *Module()), 0);
  ASSERT_EQ(recorder.changed.size(), 1u);
  ASSERT_NE(recorder.changed[0], nullptr);
  EXPECT_EQ(recorder.changed[0]->GetDict(), entry->field);
  // The verified field falls back to "not verified"; an unverified one has
  // nothing to redraw.
  list->InvalidateAll();
  EXPECT_EQ(recorder.changed.size(), 2u);
  list->InvalidateAll();
  EXPECT_EQ(recorder.changed.size(), 2u);
  EXPECT_EQ(entry->GetStatus(), -1);
  list->SetStatusMonitor(own);
}

// A signature widget whose "P" names no page of the document is not one of
// the document's signatures: it takes no permission away.
TEST_F(SignUI, ASignatureOffEveryPageIsNotListed) {
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("onpage.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  std::string bytes = fvtest::ReadFileBytes(path);
  const size_t at = bytes.find("/P 3 0 R/V");
  ASSERT_NE(at, std::string::npos);
  // Same length, so every offset of the file stays.
  const std::string offPage = dir_.Child("offpage.pdf");
  fvtest::WriteFileBytes(offPage, bytes.replace(at, 8, "        "));
  for (const std::string& file : {path, offPage}) {
    SCOPED_TRACE(file);
    IPDE_PEDocument* doc = OpenDoc(file);
    ASSERT_NE(doc, nullptr);
    CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
    const bool onPage = file == path;
    ASSERT_EQ(list != nullptr && list->CountSigned() == 1, onPage);
    EXPECT_EQ(doc->GetPermissions() & 0x408, onPage ? 0u : 0x408u);
  }
}

TEST_F(SignUI, SignDocumentAsksOnlyForASecondWritableField) {
  struct Row {
    int fields, readOnly, answer;
    int questions, dialogs;
  } rows[] = {{2, 0, IDNO, 1, 0}, {2, 0, IDYES, 1, 1}, {1, 1, 0, 0, 1}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(n);
    IPDE_PEDocument* doc = OpenDoc(CopySample("two" + std::to_string(n++) + ".pdf"));
    ASSERT_NE(doc, nullptr);
    // A read-only field first: it is skipped.
    for (int i = 0; i < row.readOnly; ++i) PlaceField(doc, CFX_FloatRect(50, 50, 150, 80), 1);
    for (int i = 0; i < row.fields; ++i)
      PlaceField(doc, CFX_FloatRect(50, 200 + 60.f * i, 250, 250 + 60.f * i));
    dialogs_.cancelDialog = true;
    dialogs_.dialogCalls = 0;
    const size_t boxes = modal_.MessageBoxCalls().size();
    if (row.answer) modal_.QueueMessageBoxAnswer(row.answer);
    tagSG_UIMGRIMPL::SignDocumentCommand(Ctx());
    int questions = 0;
    for (size_t i = boxes; i < modal_.MessageBoxCalls().size(); ++i)
      questions += fvtest::U8(modal_.MessageBoxCalls()[i].text).find("More than one unsigned") != std::string::npos;
    EXPECT_EQ(questions, row.questions);
    EXPECT_EQ(dialogs_.dialogCalls, row.dialogs);
  }
  // The dialog previews with the field's own face and colour.
  IPDE_PEDocument* doc = OpenDoc(CopySample("font.pdf"));
  CSG_SignatureF* field = PlaceField(doc, CFX_FloatRect(50, 200, 250, 250));
  ASSERT_NE(field, nullptr);
  field->GetDict()->SetAtString("DA", CFX_ByteString("/Cour 9 Tf 0 0 1 rg"));
  CPDF_Dictionary* acro = doc->GetPDFDocument()->GetRoot()->GetDict("AcroForm");
  auto* font = new CPDF_Dictionary;
  font->SetAtName("Type", "Font");
  font->SetAtName("Subtype", "Type1");
  font->SetAtName("BaseFont", "Courier");
  auto* fonts = new CPDF_Dictionary;
  fonts->SetAt("Cour", font);
  auto* dr = new CPDF_Dictionary;
  dr->SetAt("Font", fonts);
  acro->SetAt("DR", dr);
  tagSG_UIMGRIMPL::SignDocumentCommand(Ctx());
  EXPECT_EQ(dialogs_.lastArgs.hasFieldFont, 1);
  EXPECT_EQ(fvtest::U8(dialogs_.lastArgs.fieldFont), "Courier");
  EXPECT_EQ(dialogs_.lastArgs.fieldColor, 0xFF0000u);
  EXPECT_EQ(dialogs_.lastArgs.mode, 0);
}



TEST_F(SignUI, TheSignToolDragsClipsAndPlacesDefaultRectangles) {
  IPDE_PEDocument* doc = OpenDoc(CopySample("tool.pdf"));
  ASSERT_NE(doc, nullptr);
  CSG_ToolHandler* tool = UseRecordingTool();
  FX_RECT page;
  View()->GetPageRect(page);
  ASSERT_FALSE(page.IsEmpty());
  auto move = [&](QPoint p, Qt::MouseButtons b) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), Preview()->mapToGlobal(QPointF(p)), Qt::NoButton, b, Qt::NoModifier);
    QApplication::sendEvent(Preview(), &e);
  };
  // The dragged rectangle is drawn in the view's own painting, bluish;
  // nothing else changes.
  const QPoint p0(page.left + 50, page.top + 50), p1(page.left + 250, page.top + 120);
  const QPoint in(page.left + 150, page.top + 85), out(page.left + 150, page.top + 160);
  const QImage before = Preview()->grab().toImage();
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, p0);
  move(p1, Qt::LeftButton);
  const QImage during = Preview()->grab().toImage();
  const QColor was = before.pixelColor(in), is = during.pixelColor(in);
  EXPECT_GT((is.blue() - is.red()) - (was.blue() - was.red()), 20) << is.name().toStdString();
  EXPECT_EQ(during.pixelColor(out), before.pixelColor(out));
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, p1);
  ASSERT_EQ(Placed().size(), 1u);
  EXPECT_EQ(Placed()[0], FX_RECT(p0.x(), p0.y(), p1.x(), p1.y()));
  Placed().clear();
  // A drag that ends below and right of the page is clipped to its edge.
  const QPoint a(page.right - 100, page.bottom - 40);
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, a);
  EXPECT_EQ(tool->IsCapturing(), 1);
  PDE_Point inside{a.x() + 1, a.y() + 1};
  EXPECT_EQ(tool->OnRButtonDown(View(), 0, inside), 1);
  EXPECT_EQ(tool->OnMouseWheel(View(), 0, 120, inside), 1);
  move(QPoint(page.right + 50, page.bottom + 50), Qt::LeftButton);
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(page.right + 50, page.bottom + 50), 20);
  ASSERT_EQ(Placed().size(), 1u);
  EXPECT_EQ(Placed()[0].left, a.x());
  EXPECT_EQ(Placed()[0].right, page.right);
  EXPECT_EQ(Placed()[0].bottom, page.bottom);
  EXPECT_EQ(tool->IsCapturing(), 0);
  EXPECT_EQ(tool->OnRButtonDown(View(), 0, inside), 0);
  EXPECT_EQ(tool->OnMouseWheel(View(), 0, 120, inside), 0);
  // A still click places nothing.
  QTest::mouseClick(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(page.left + 50, page.top + 50));
  EXPECT_EQ(Placed().size(), 1u);
  // In the designer's assist mode a double click places nothing; without
  // it, a double click at the bottom-right corner gives 200 x 50 ending
  // there.
  auto* forms = dynamic_cast<CBF_Module*>(Host()->GetModuleByName("BaseForm"));
  ASSERT_NE(forms, nullptr);
  forms->SetDesignerAssist(1);
  EXPECT_EQ(tool->OnLButtonDblClk(View(), 0, PDE_Point{page.right - 1, page.bottom - 1}), 1);
  EXPECT_EQ(Placed().size(), 1u);
  forms->SetDesignerAssist(0);
  tool->OnLButtonDblClk(View(), 0, PDE_Point{page.right - 1, page.bottom - 1});
  ASSERT_EQ(Placed().size(), 2u);
  EXPECT_EQ(Placed()[1].Width(), 200);
  EXPECT_EQ(Placed()[1].Height(), 50);
  EXPECT_EQ(Placed()[1].right, page.right);
  EXPECT_EQ(Placed()[1].bottom, page.bottom);
  // "RectWidth" 100 at zoom 2 gives 200 pixels.
  Host()->GetRegistryManager()->WriteInt(u"Annotation\\Widget\\Signature", u"RectWidth", 100);
  Preview()->ApplyZoom(1, 2.0);
  Preview()->FinishRendering();
  View()->GetPageRect(page);
  tool->OnLButtonDblClk(View(), 0, PDE_Point{page.left + 10, page.top + 10});
  ASSERT_EQ(Placed().size(), 3u);
  EXPECT_EQ(Placed()[2].Width(), 200);
  EXPECT_EQ(Placed()[2].Height(), 100);
  // Off the page nothing starts.
  EXPECT_EQ(tool->OnLButtonDown(View(), 0, PDE_Point{page.left - 5, page.top - 5}), 0);
  // Deactivation makes the tool unusable until a command sets its mode.
  Host()->SetCurrentToolByName("Hand", 0);
  EXPECT_EQ(tool->GetMode(), -1);
  EXPECT_EQ(tool->IsEnabled(), 0);
}

// A page with two drawn boxes (150 x 100 and 300 x 200 points) and a
// form widget inside the small one.
std::string BoxesPdf() {
  const std::string content = "2 w 0 G 100 550 150 100 re S 250 100 300 200 re S";
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [5 0 R] >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [200 560 240 590] /F 4 /P 3 0 R >>"});
}

TEST_F(SignUI, TheAssistProposesDrawnBoxesAndGridSnapsOutward) {
  IPDE_PEDocument* doc = OpenDoc(WriteFile("boxes.pdf", BoxesPdf()));
  ASSERT_NE(doc, nullptr);
  CSG_ToolHandler* tool = UseRecordingTool();
  auto* forms = dynamic_cast<CBF_Module*>(Host()->GetModuleByName("BaseForm"));
  ASSERT_NE(forms, nullptr);
  forms->SetDesignerAssist(1);
  auto at = [&](float x, float y) {
    PDE_Point p;
    View()->PagePointToDevice(x, y, p.x, p.y);
    return p;
  };
  // Resting inside the small box proposes it (the timer's step run here).
  tool->OnMouseMove(View(), 0, at(170, 600));
  tool->TimerProc();
  const FX_RECT proposal = tool->GetProposal();
  ASSERT_FALSE(proposal.IsEmpty());
  FX_RECT box;
  View()->PageRectToDevice(100, 250, 550, 650, box);
  box.Normalize();
  EXPECT_NEAR(proposal.left, box.left, 3);
  EXPECT_NEAR(proposal.right, box.right, 3);
  EXPECT_NEAR(proposal.top, box.top, 3);
  EXPECT_NEAR(proposal.bottom, box.bottom, 3);
  // A click there places the proposal.
  const PDE_Point p = at(170, 600);
  tool->OnLButtonDown(View(), 0, p);
  tool->OnLButtonUp(View(), 0, p);
  ASSERT_EQ(Placed().size(), 1u);
  EXPECT_EQ(Placed()[0].left, proposal.left);
  EXPECT_EQ(Placed()[0].bottom, proposal.bottom);
  // Over the big box and over the widget in the small one: no proposal.
  for (PDE_Point q : {at(300, 200), at(220, 575)}) {
    tool->OnMouseMove(View(), 0, q);
    tool->TimerProc();
    EXPECT_TRUE(tool->GetProposal().IsEmpty());
  }
  forms->SetDesignerAssist(0);

  // Snapping to the grid grows the rectangle outward to whole cells.
  auto* annots = dynamic_cast<CPDE_AnnotModule*>(Host()->GetModuleByName("BaseAnnot"));
  ASSERT_NE(annots, nullptr);
  annots->GetGrids()->SetSnapEnabled(1);
  CFX_ArrayTemplate<int> xs, ys;
  ASSERT_GT(annots->GetGridLines(View(), xs, ys), 0);
  std::vector<int> vx, vy;
  for (int i = 0; i < xs.GetSize(); ++i) vx.push_back(xs.GetAt(i));
  for (int i = 0; i < ys.GetSize(); ++i) vy.push_back(ys.GetAt(i));
  std::sort(vx.begin(), vx.end());
  std::sort(vy.begin(), vy.end());
  const PDE_Point from = at(200, 500), to = at(260, 450);
  tool->OnLButtonDown(View(), 0, from);
  tool->OnMouseMove(View(), 0, to);
  const FX_RECT snapped = *tool->GetDragRect();
  tool->OnLButtonUp(View(), 0, to);
  auto isLine = [](const std::vector<int>& lines, int v) { return std::find(lines.begin(), lines.end(), v) != lines.end(); };
  EXPECT_TRUE(isLine(vx, snapped.left) && isLine(vx, snapped.right)) << snapped.left << " " << snapped.right;
  EXPECT_TRUE(isLine(vy, snapped.top) && isLine(vy, snapped.bottom)) << snapped.top << " " << snapped.bottom;
  EXPECT_LE(snapped.left, from.x);
  EXPECT_GE(snapped.right, to.x);
  EXPECT_LE(snapped.top, from.y);
  EXPECT_GE(snapped.bottom, to.y);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

class SignWorkflow : public SignUI {
 protected:
  // Queues the target and places a field with the controller; its answer.
  int PlaceAndSign(IPDE_PEDocument* doc, int type, const CFX_FloatRect& rect = CFX_FloatRect(100, 600, 300, 650)) {
    CSG_SignatureC controller(Module());
    controller.SetWorkflowType(type);
    return controller.PlaceAndSign(doc, View(), rect, type, nullptr, 0);
  }
  // The reopened target's first signature status (after the host's reload).
  int ReloadedStatus(IPDE_PEDocument** ppDoc = nullptr) {
    fvtest::RunEvents(200);
    IPDE_PEDocument* doc = Host()->GetActiveDocument();
    if (ppDoc) *ppDoc = doc;
    CSG_Signatures* list = doc ? Module()->GetOrCreateDocSignatures(doc) : nullptr;
    if (!list || list->CountSigned() < 1) return -1;
    return list->Verify(list->GetSigned(list->CountSigned() - 1), Module()->GetHandlersMgr());
  }
};

TEST_F(SignWorkflow, CancelledOrFailedSigningLeavesTheBackupsDocument) {
  FakeSigner fake;
  Module()->SetExternalSigner(&fake);
  struct Row {
    int answer;
    int messages;
  } rows[] = {{1223, 0}, {5, 1}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    const std::string source = CopySample("fail" + std::to_string(n) + ".pdf");
    IPDE_PEDocument* doc = OpenDoc(source);
    ASSERT_NE(doc, nullptr);
    const std::string target = dir_.Child("target" + std::to_string(n++) + ".pdf");
    modal_.QueueSaveFile(W(target));
    fake.answer = row.answer;
    const size_t boxes = modal_.MessageBoxCalls().size();
    EXPECT_EQ(PlaceAndSign(doc, 0), 0);
    EXPECT_EQ(Module()->GetLastSignResult(), static_cast<DWORD>(row.answer));
    // The target is the document as it was before: no placeholder, no field.
    const std::string bytes = fvtest::ReadFileBytes(target);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(kByteRangePlaceholder), std::string::npos);
    std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(target, ""));
    ASSERT_NE(parser, nullptr);
    CPDF_Dictionary* root = parser->GetDocument()->GetRoot();
    const CPDF_Dictionary* acro = root ? root->GetDict("AcroForm") : nullptr;
    const CPDF_Array* fields = acro ? acro->GetArray("Fields") : nullptr;
    for (DWORD i = 0; fields && i < fields->GetCount(); ++i)
      EXPECT_NE(fields->GetDict(i)->GetString("FT"), "Sig");
    // The failure is said once; a cancel says nothing.
    ASSERT_EQ(modal_.MessageBoxCalls().size(), boxes + row.messages);
    if (row.messages) {
      EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().text), "The document could not be signed.");
    }
    EXPECT_TRUE(Backups().empty());
    // The document let go of the field before it was deleted.
    CSG_Signatures* list = Module()->GetDocSignatures(doc);
    if (list) { EXPECT_TRUE(SG_CollectUnsignedFields(list).empty()); }
    // The host reopens the target: the document as it was, without a field.
    IPDE_PEDocument* reopened = nullptr;
    EXPECT_EQ(ReloadedStatus(&reopened), -1);
    ASSERT_NE(reopened, nullptr);
    CFX_WideString path;
    EXPECT_EQ(fvtest::U8(reopened->GetFilePath(path, 1, 1)), target);
    EXPECT_TRUE(SG_CollectUnsignedFields(Module()->GetOrCreateDocSignatures(reopened)).empty());
  }
}

TEST_F(SignWorkflow, TargetsReadOnlyOwnAndNamedSigned) {
  // A read-only target: message 20264 and the dialog again.
  IPDE_PEDocument* doc = OpenDoc(CopySample("report.pdf"));
  ASSERT_NE(doc, nullptr);
  const std::string locked = WriteFile("locked.pdf", "%PDF-1.4\n");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  const std::string good = dir_.Child("good.pdf");
  modal_.QueueSaveFile(W(locked));
  modal_.QueueSaveFile(W(good));
  const size_t boxes = modal_.MessageBoxCalls().size();
  const size_t dialogs = modal_.FileDialogCalls().size();
  CSG_SignatureC controller(Module());
  CFX_WideString chosen;
  ASSERT_EQ(controller.ChooseTargetPath(doc, &chosen, nullptr), 1);
  EXPECT_EQ(fvtest::U8(chosen), good);
  EXPECT_EQ(modal_.FileDialogCalls().size(), dialogs + 2);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), boxes + 1);
  EXPECT_NE(fvtest::U8(modal_.MessageBoxCalls().back().text).find("could not be saved"), std::string::npos);
  EXPECT_EQ(modal_.MessageBoxCalls().back().type & 0xF0, static_cast<UINT>(MB_ICONERROR));
  // The backup exists until the action ends: unique, only for the user.
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(std::filesystem::status(fvtest::U8(controller.GetBackupPath())).permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  CSG_SignatureC::DeleteBackup(controller.GetBackupPath());
  // "NameSigned" proposes report_signed.pdf in the same folder.
  Module()->SetNameSigned(1);
  modal_.QueueCancel();
  CSG_SignatureC named(Module());
  EXPECT_EQ(named.ChooseTargetPath(doc, &chosen, nullptr), 0);
  EXPECT_EQ(fvtest::U8(modal_.FileDialogCalls().back().initialName), "report_signed.pdf");
  EXPECT_EQ(fvtest::U8(modal_.FileDialogCalls().back().initialDir), dir_.path());
  Module()->SetNameSigned(0);
  // The open file itself is a usable target; it is signed in place.
  CFX_WideString own;
  doc->GetFilePath(own, 1, 1);
  modal_.QueueSaveFile(own);
  EXPECT_EQ(PlaceAndSign(doc, 0), 1);
  EXPECT_EQ(ReloadedStatus(), 0);
  EXPECT_TRUE(Backups().empty());
}

TEST_F(SignWorkflow, LaterSigningExpiredCertificatesAndInvisibleCertification) {
  // "InstantlySign" off: a ready field, signed later without the dialog.
  // The reminder says the field is empty; its check box stops it.
  Module()->SetInstantlySign(0);
  Module()->SetShowPESPDialog(1);
  IPDE_PEDocument* doc = OpenDoc(CopySample("later.pdf"));
  ASSERT_NE(doc, nullptr);
  modal_.QueueMessageBoxAnswer(IDOK, TRUE);
  const size_t reminders = modal_.MessageBoxCalls().size();
  ASSERT_EQ(PlaceAndSign(doc, 0), 1);
  EXPECT_EQ(dialogs_.dialogCalls, 1);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), reminders + 1);
  EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().caption), "Folivane Signature");
  EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().checkText), "Do not show this message again");
  EXPECT_EQ(Module()->GetShowPESPDialog(), 0);
  ASSERT_NE(Host()->GetToolByName("Annot"), nullptr);
  EXPECT_EQ(Host()->GetCurrentTool(), Host()->GetToolByName("Annot"));
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  std::vector<CSG_SignatureF*> fields = SG_CollectUnsignedFields(list);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(SG_IsReadyToSign(fields[0]), 1);
  const std::string later = dir_.Child("later_signed.pdf");
  modal_.QueueSaveFile(W(later));
  CSG_SignatureC controller(Module());
  EXPECT_EQ(controller.SignExistingField(fields[0], 0, 0), 1);
  EXPECT_EQ(dialogs_.dialogCalls, 1);
  EXPECT_EQ(ReloadedStatus(), 0);
  Module()->SetInstantlySign(1);

  // An expired certificate is refused before anything is placed.
  const std::string expired = dir_.Child("expired.pem");
  const std::string key = dir_.Child("expired.key");
  ASSERT_EQ(fvtest::RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", expired,
                             "-subj", "/CN=Expired", "-days", "1", "-outform", "DER"})
                .status,
            0);
  // Its end moved before now (a day ago).
  const fvtest::ToolResult made =
      fvtest::RunTool({"openssl", "x509", "-in", expired, "-inform", "DER", "-outform", "DER", "-out", expired + ".der",
                       "-signkey", key, "-days", "-1"});
  const std::string der = fvtest::ReadFileBytes(made.status == 0 ? expired + ".der" : expired);
  PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
      platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
      static_cast<DWORD>(der.size()));
  ASSERT_NE(cert, nullptr);
  ASSERT_EQ(IsOutsideValidity(cert), 1);
  {
    IPDE_PEDocument* fresh = OpenDoc(CopySample("expired.pdf"));
    dialogs_.signer = cert;
    modal_.QueueSaveFile(W(dir_.Child("never.pdf")));
    const size_t boxes = modal_.MessageBoxCalls().size();
    EXPECT_EQ(PlaceAndSign(fresh, 0), 0);
    ASSERT_EQ(modal_.MessageBoxCalls().size(), boxes + 1);
    EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().text), "The certificate has exceeded the time of validity.");
    EXPECT_TRUE(SG_CollectUnsignedFields(Module()->GetOrCreateDocSignatures(fresh)).empty());
    dialogs_.signer = signer_;
  }
  platform::CertFreeCertificateContext(cert);

  // Invisible certification: a field with an empty rectangle on page 1
  // and no appearance.
  IPDE_PEDocument* cert2 = OpenDoc(CopySample("invisible.pdf"));
  ASSERT_NE(cert2, nullptr);
  dialogs_.permission = 2;
  const std::string certified = dir_.Child("certified.pdf");
  modal_.QueueSaveFile(W(certified));
  CSG_SignatureC invisible(Module());
  EXPECT_EQ(invisible.CertifyInvisible(0), 1);
  EXPECT_EQ(dialogs_.lastArgs.mode, 2);
  IPDE_PEDocument* reopened = nullptr;
  EXPECT_EQ(ReloadedStatus(&reopened), 0);
  ASSERT_NE(reopened, nullptr);
  CSG_Signatures* signedList = Module()->GetOrCreateDocSignatures(reopened);
  CPDF_Dictionary* widget = signedList->GetSigned(0)->field;
  EXPECT_EQ(widget->GetRect("Rect").Width(), 0);
  EXPECT_FALSE(widget->KeyExist("AP"));
  EXPECT_EQ(reopened->GetPDFDocument()->GetPageIndex(widget->GetDict("P")), 0);
  EXPECT_TRUE(reopened->GetPDFDocument()->GetRoot()->GetDict("Perms")->KeyExist("DocMDP"));
}

// The whole road on the offscreen main frame with the program's dialogs:
// the Sign page's drop-down, the prompt, a drag, Sign Document, the target,
// the reloaded and verified file.
TEST_F(SignWorkflow, PlaceSignatureEndToEnd) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  SetSignDialogs(nullptr);
  IPDE_PEDocument* doc = OpenDoc(CopySample("e2e.pdf"));
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> seen;
  fvtest::ModalAnswers answers([&](QWidget* w, int) {
    if (auto* prompt = dynamic_cast<CPDE_SignPromptDlg*>(w)) {
      seen.push_back("prompt");
      fvtest::ClickItem(prompt, IDOK);
    } else if (auto* sign = dynamic_cast<CSG_SignDocDlg*>(w)) {
      seen.push_back("sign");
      EXPECT_TRUE(sign->IsDlgItemEnabled(20191));
      fvtest::ClickItem(sign, 20191);
    } else {
      seen.push_back("other");
      w->close();
    }
  });
  // The drop-down of "Place Signature" picks its first item.
  modal_.QueueMenuCommand(20312);
  tagSG_UIMGRIMPL::SignDropDown(Ctx(), 0, 0, 100, 20);
  ASSERT_EQ(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(UI()->GetSignTool()));
  const std::string target = dir_.Child("e2e_signed.pdf");
  modal_.QueueSaveFile(W(target));
  FX_RECT page;
  View()->GetPageRect(page);
  const QPoint a(page.left + 100, page.top + 100), b(page.left + 300, page.top + 160);
  QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, a);
  QMouseEvent e(QEvent::MouseMove, QPointF(b), Preview()->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(Preview(), &e);
  QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, b);
  EXPECT_EQ(seen, (std::vector<std::string>{"prompt", "sign"}));
  for (const auto& box : modal_.MessageBoxCalls()) ADD_FAILURE() << "unexpected message: " << fvtest::U8(box.text);
  // The reloaded document shows its new signature as not yet checked;
  // Sign > Validate All Signatures checks it and the field shows the
  // result, as a click on the field does.
  fvtest::RunEvents(200);
  auto statusIcon = [&]() -> CFX_DIBitmap* {
    IPDE_PEPage* page = Host()->GetActiveDocument()->GetPage(0);
    for (int i = 0; page && i < page->CountAnnots(); ++i)
      if (CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(Module(), page->GetAnnot(i)))
        return sigfield::GetStatusIcon(Module(), field, 0);
    return nullptr;
  };
  ASSERT_NE(statusIcon(), nullptr);
  EXPECT_EQ(statusIcon(), Module()->GetIconsProvider()->GetIcon(2, 0));
  CReader_MenuItem* validateAll = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Sign", 0)->GetSubMenu()->GetItem(6);
  ASSERT_EQ(validateAll->IsEnabled(), 1);
  // The page is drawn again, so the field's new icon is seen, not only
  // known: the view asks for a repaint.
  IPDE_DocView* docView = Host()->GetActiveDocument()->GetActiveDocView();
  ASSERT_NE(docView, nullptr);
  QWidget* viewer = platform::GetHandleWidget(docView->GetViewerWindow());
  ASSERT_NE(viewer, nullptr);
  fvtest::RunEvents(50);
  PaintCounter paints;
  viewer->installEventFilter(&paints);
  validateAll->Execute();
  fvtest::RunEvents(50);
  viewer->removeEventFilter(&paints);
  EXPECT_GT(paints.count, 0);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(Host()->GetActiveDocument());
  ASSERT_EQ(list->CountSigned(), 1);
  EXPECT_EQ(list->GetSigned(0)->GetStatus(), 0);
  EXPECT_EQ(statusIcon(), Module()->GetFieldIcon(list->GetSigned(0), 0));
  EXPECT_NE(statusIcon(), Module()->GetIconsProvider()->GetIcon(2, 0));
  EXPECT_EQ(ReloadedStatus(), 0);
  EXPECT_EQ(Host()->GetCurrentTool(), Host()->GetToolByName("Hand"));
  const fvtest::ToolResult sig = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", target});
  EXPECT_NE(sig.output.find("Signature is Valid."), std::string::npos) << sig.output;
  EXPECT_NE(sig.output.find("Signer Certificate Common Name: Signer"), std::string::npos) << sig.output;
  EXPECT_TRUE(Backups().empty());
}

// ---- XFA signature widgets without a field ---------------------------------------------

// The host's object of an XFA widget.
class XFAWidgetAnnot : public CReader_Annot, public ISG_XFAAnnot {
 public:
  explicit XFAWidgetAnnot(IPDE_PEPage* page) : page_(page) {}
  IPDE_PEPage* GetPage() override { return page_; }
  CFX_ByteString GetType() override { return "Widget"; }
  CFX_ByteString GetKindName() override { return "Signature"; }
  void* GetXFAWidget() override { return this; }

 private:
  IPDE_PEPage* page_;
};
// A stand-in XFA layer: one widget 100 x 50 units at (10, 10) from the top
// of a 612 x 792 page; the layout's pages as given.
class XFALayer : public ISG_XFAWidgetHandler {
 public:
  int TestWidget(void*) override { return 1; }
  bool GetWidgetRect(void*, CFX_FloatRect& rect) override {
    rect = CFX_FloatRect(10, 10, 110, 60);
    return true;
  }
  void GetPageMatrix(void*, const FX_RECT&, int, CFX_Matrix& matrix) override { matrix = CFX_Matrix(); }
  CFX_WideString GetFieldFullName(void*) override { return u"form1.sig"; }
  CFX_WideString GetWidgetName(void*) override { return u"XSignature"; }
  int CountLayoutPages() override { return static_cast<int>(pages.size()); }
  CFX_FloatRect GetLayoutPageBox(int index) override { return pages[index]; }
  bool GetPageBounds(void*, CFX_FloatRect& bounds) override {
    bounds = CFX_FloatRect(0, 0, 612, 792);
    return true;
  }
  void ShowRect(void*, const CFX_FloatRect& rect) override { shown.push_back(rect); }
  std::vector<CFX_FloatRect> pages;
  std::vector<CFX_FloatRect> shown;
};
// An engine document behind a stand-in host document, page and view.
class XFAHost : public IPDE_PEDocument {
 public:
  CPDF_Document* GetPDFDocument() override { return &pdf; }
  int GetDocumentKind() override { return kind; }
  CPDF_Document pdf;
  int kind = 1;
};
class XFAHostPage : public IPDE_PEPage {
 public:
  explicit XFAHostPage(IPDE_PEDocument* doc) : doc_(doc) {}
  IPDE_PEDocument* GetDocument() override { return doc_; }

 private:
  IPDE_PEDocument* doc_;
};
class XFAHostView : public IPDE_PageView {
 public:
  explicit XFAHostView(IPDE_PEPage* page) : page_(page) {}
  IPDE_PEPage* GetPage() override { return page_; }

 private:
  IPDE_PEPage* page_;
};

TEST_F(SignUI, XFAPagesFollowTheLayout) {
  XFALayer layer;
  Module()->GetXFAAnnotHandler()->SetWidgetHandlerSource([&layer](IPDE_PEDocument*) { return &layer; });
  const CFX_FloatRect a(0, 0, 612, 792), b(0, 0, 300, 400);
  struct Row {
    const char* what;
    int engine;
    bool annots;
    std::vector<CFX_FloatRect> layout;
    int result;
    std::vector<float> widths;  // the engine pages' widths afterwards
  } rows[] = {
      {"one stand-in page", 1, false, {a, b}, 1, {612, 300}},
      {"one page with annotations", 1, true, {a, b}, 0, {200}},
      {"as many pages", 2, false, {a, b}, 0, {200, 200}},
      {"no layout pages", 1, false, {}, 0, {200}},
  };
  CSG_SignatureC controller(Module());
  for (const Row& row : rows) {
    XFAHost doc;
    ASSERT_TRUE(doc.pdf.CreateNewDoc());
    for (int i = 0; i < row.engine; ++i) {
      CPDF_Dictionary* page = doc.pdf.CreateNewPage(i);
      auto* media = new CPDF_Array;
      for (float v : {0.f, 0.f, 200.f, 200.f}) media->AddNumber(v);
      page->SetAt("MediaBox", media);
      if (row.annots) page->SetAt("Annots", new CPDF_Array);
      if (row.annots) page->GetArray("Annots")->Add(new CPDF_Dictionary);
    }
    XFAHostPage page(&doc);
    XFAHostView view(&page);
    layer.pages = row.layout;
    EXPECT_EQ(controller.SyncXFAPages(&view), row.result) << row.what;
    std::vector<float> widths;
    for (int i = 0; i < doc.pdf.GetPageCount(); ++i)
      widths.push_back(doc.pdf.GetPage(i)->GetRect("MediaBox").Width());
    EXPECT_EQ(widths, row.widths) << row.what;
  }
  Module()->GetXFAAnnotHandler()->SetWidgetHandlerSource(nullptr);
}

// A layout page at an index the engine document may lack; its annotations
// are made from the dictionaries given.
class XFAPlacingPage : public XFAHostPage {
 public:
  using XFAHostPage::XFAHostPage;
  int GetPageIndex() override { return 0; }
  CReader_Annot* AddAnnotFromDict(CPDF_Dictionary*, int) override { return &annot; }
  XFAWidgetAnnot annot{this};
};

TEST_F(SignUI, PlacingOntoAMissingEnginePageMakesOneOnlyForDynamicXFA) {
  for (int kind : {1, 0}) {
    SCOPED_TRACE(kind);
    XFAHost doc;
    doc.kind = kind;
    ASSERT_TRUE(doc.pdf.CreateNewDoc());
    XFAPlacingPage page(&doc);
    CSG_Signatures list(&doc);
    auto* widget = new CPDF_Dictionary;
    widget->SetAtName("Subtype", "Widget");
    widget->SetAtName("FT", "Sig");
    widget->SetAtRect("Rect", CFX_FloatRect(10, 10, 110, 60));
    CReader_Annot* annot = list.PlaceFieldDict(widget, &page, nullptr, 0, 0);
    if (kind == 0) {
      EXPECT_EQ(annot, nullptr);
      EXPECT_EQ(doc.pdf.GetPageCount(), 0);
      delete widget;
      continue;
    }
    EXPECT_EQ(annot, &page.annot);
    ASSERT_EQ(doc.pdf.GetPageCount(), 1);
    CPDF_Dictionary* made = doc.pdf.GetPage(0);
    const CFX_FloatRect media = made->GetRect("MediaBox");
    EXPECT_EQ(std::vector<float>({media.left, media.bottom, media.right, media.top}),
              std::vector<float>({0, 0, 612, 792}));
    EXPECT_EQ(widget->GetDict("P"), made);
  }
}

// A page of one XFA widget annotation, the first of its document; a field
// placed there the XFA way is adopted as `adopted`.
class XFAWidgetPage : public XFAPlacingPage {
 public:
  using XFAPlacingPage::XFAPlacingPage;
  int CountAnnots() override { return 1; }
  CReader_Annot* GetAnnot(int index) override { return index == 0 ? &annot : nullptr; }
  CReader_Annot* AddAnnotDict(CPDF_Dictionary*) override { return &adopted; }
  CReader_Annot adopted;
};
class XFAPagedHost : public XFAHost {
 public:
  IPDE_PEPage* GetPage(int index) override { return index == 0 ? page : nullptr; }
  IPDE_PEPage* page = nullptr;
};
// A layer that lays out no box for its widget (a hidden one).
class HiddenWidgetLayer : public XFALayer {
 public:
  bool GetWidgetRect(void*, CFX_FloatRect&) override { return false; }
};

// Certifying with an XFA field asks the XFA layer whether its widget shows:
// a widget laid out with a box certifies visibly whatever the field's
// flags, a hidden one invisibly; without a layer the flags decide.
TEST_F(SignUI, CertifyingAnXFAFieldAsksWhetherItsWidgetShows) {
  XFALayer shown;
  HiddenWidgetLayer hidden;
  struct Row {
    const char* what;
    ISG_XFAWidgetHandler* layer;
    int flags;
    CFX_FloatRect rect;
    int mode;
  } rows[] = {
      {"shown widget, no flags", &shown, 0, CFX_FloatRect(10, 10, 110, 60), 1},
      {"hidden widget, printable flags", &hidden, 4, CFX_FloatRect(10, 10, 110, 60), 2},
      {"shown widget, empty rectangle", &shown, 4, CFX_FloatRect(10, 10, 10, 60), 2},
      {"no layer, printable flags", nullptr, 4, CFX_FloatRect(10, 10, 110, 60), 1},
      {"no layer, no flags", nullptr, 0, CFX_FloatRect(10, 10, 110, 60), 2},
  };
  CSG_XFAAnnotHandler* xfa = Module()->GetXFAAnnotHandler();
  dialogs_.cancelDialog = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    XFAPagedHost doc;
    ASSERT_TRUE(doc.pdf.CreateNewDoc());
    doc.pdf.CreateNewPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 612, 792));
    XFAWidgetPage page(&doc);
    doc.page = &page;
    CSG_Signatures list(&doc);
    auto* field = new CSG_SignatureF();
    field->SetRect(row.rect);
    ASSERT_NE(list.InsertField(field, &page, 0, 1, u"XSignature"), nullptr);
    field->SetXFA(1);
    field->GetDict()->SetAtInteger("F", row.flags);
    ISG_XFAWidgetHandler* layer = row.layer;
    xfa->SetWidgetHandlerSource([layer](IPDE_PEDocument*) { return layer; });
    CSG_SignatureC controller(Module());
    controller.SetWorkflowType(2);
    EXPECT_EQ(controller.SignExistingField(field, 1, 1), 0);
    EXPECT_EQ(dialogs_.lastArgs.mode, row.mode);
    EXPECT_EQ(dialogs_.lastArgs.hasFieldFont, 0);
    xfa->SetWidgetHandlerSource(nullptr);
  }
  dialogs_.cancelDialog = false;
}

TEST_F(SignUI, XFAWidgetMenuSignsAndGoesToTheWidget) {
  Module()->SetInstantlySign(0);
  Module()->SetShowPESPDialog(0);
  IPDE_PEDocument* doc = OpenDoc(CopySample("xfa.pdf"));
  ASSERT_NE(doc, nullptr);
  XFALayer layer;
  // As many layout pages as engine pages: these stay as they are.
  layer.pages.assign(doc->GetPDFDocument()->GetPageCount(), CFX_FloatRect(0, 0, 612, 792));
  CSG_XFAAnnotHandler* xfa = Module()->GetXFAAnnotHandler();
  xfa->SetWidgetHandlerSource([&layer](IPDE_PEDocument*) { return &layer; });
  XFAWidgetAnnot widget(doc->GetPage(0));
  CSG_UIMgr* mgr = Module()->GetUIMgr();
  // Without the go-to flag the menu signs and certifies only.
  modal_.QueueMenuCommand(0);
  EXPECT_EQ(mgr->ShowXFAFieldContextMenu(&widget, 5, 5, nullptr, 0), 0);
  EXPECT_EQ(LastMenuItems(), (std::map<UINT, bool>{{20316, true}, {20321, true}}));
  // "Sign Document": a field named as the widget, at its place on the page.
  modal_.QueueMenuCommand(20316);
  EXPECT_EQ(mgr->ShowXFAFieldContextMenu(&widget, 5, 5, nullptr, 1), 1);
  EXPECT_EQ(LastMenuItems(), (std::map<UINT, bool>{{20316, true}, {20321, true}, {20313, true}}));
  EXPECT_EQ(dialogs_.dialogCalls, 1);
  EXPECT_EQ(dialogs_.lastArgs.mode, 0);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  CPDF_FormField* made = list->GetInterForm()->GetFieldByFullName(u"XSignature");
  ASSERT_NE(made, nullptr);
  const CFX_FloatRect rect = made->GetControl(0)->GetWidget()->GetRect("Rect");
  EXPECT_EQ(std::vector<float>({rect.left, rect.bottom, rect.right, rect.top}),
            std::vector<float>({10, 732, 110, 782}));
  EXPECT_EQ(doc->GetPDFDocument()->GetPageCount(), static_cast<int>(layer.pages.size()));
  // "Go to Signature Field": the layer shows the widget; no signing.
  modal_.QueueMenuCommand(20313);
  EXPECT_EQ(mgr->ShowXFAFieldContextMenu(&widget, 5, 5, nullptr, 1), 0);
  ASSERT_EQ(layer.shown.size(), 1u);
  EXPECT_EQ(layer.shown[0].right, 110);
  EXPECT_EQ(dialogs_.dialogCalls, 1);
  doc->SetFocusAnnot(nullptr, 0);
  doc->GetPage(0)->SetFocusAnnot(nullptr);
  xfa->SetWidgetHandlerSource(nullptr);
  Module()->SetInstantlySign(1);
}

}  // namespace

// Looking for signatures reads the whole field tree; of what it read, only
// the signature fields stay loaded, and nothing it found before goes.
TEST_F(SignUI, TheSignatureWalkKeepsOnlyTheSignatureFieldsItRead) {
  const std::string path = dir_.Child("fields.pdf");
  {
    std::ofstream out(path, std::ios::binary);
    out << fvtest::MakePdfBytes({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R] >>",
        "<< /Fields [5 0 R 6 0 R 9 0 R] >>",
        "<< /FT /Tx /T (name) /Kids [7 0 R 8 0 R] >>",
        "<< /FT /Sig /T (sig) /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R /F 2 >>",
        "<< /Parent 5 0 R /T (first) >>",
        "<< /Parent 5 0 R /T (last) >>",
        "<< /T (group) /Kids [10 0 R] >>",
        "<< /Parent 9 0 R /FT /Sig /T (inner) /P 3 0 R >>",
    });
  }
  IPDE_PEDocument* doc = OpenDoc(path);
  ASSERT_NE(doc, nullptr);
  CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
  ASSERT_NE(list, nullptr);
  CPDF_Document* pdf = doc->GetPDFDocument();
  // Loaded before a walk (the page's widget) stays either way.
  ASSERT_TRUE(pdf->IsObjectLoaded(6));
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(list->LoadSignatures(), 2);
    for (DWORD gone : {5u, 7u, 8u, 9u}) EXPECT_FALSE(pdf->IsObjectLoaded(gone)) << gone;
    for (DWORD kept : {6u, 10u}) EXPECT_TRUE(pdf->IsObjectLoaded(kept)) << kept;
  }
  // A field read again comes back as it was.
  CPDF_Dictionary* field = pdf->GetIndirectObject(5) ? pdf->GetIndirectObject(5)->GetDict() : nullptr;
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetString("T"), "name");
}
