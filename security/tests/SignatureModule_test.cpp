// The "Signature" module in the editor: signed documents open with the
// permissions their signatures leave and are saved incrementally, also
// under another name, so earlier signatures stay valid for pdfsig.

#include <gtest/gtest.h>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/crypt/crypto_api.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "security/sign/CSG_PageBitmaps.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/pdf_bytes.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

class SignatureModule : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", ""}}, &error)) << error;
    SetModuleFactory("Signature", &CSG_Module::Create);
    Start();
  }
  void TearDown() override {
    fvtest::SecurityTest::TearDown();
    SetModuleFactory("Signature", nullptr);
  }
  CSG_Module* Signatures() { return CSG_Module::Get(GetHostApp()); }
  fvtest::TestCertificates certs_;
};

TEST_F(SignatureModule, SignedDocumentsOpenRestrictedAndSaveIncrementally) {
  ASSERT_NE(Signatures(), nullptr);
  struct Row {
    int docMdp;
    DWORD cleared;
    int keepPages;
  } rows[] = {{0, 0x408, 0}, {2, 0x428, 1}, {1, 0x528, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.docMdp);
    fvtest::SignedFixture fixture;
    fixture.docMdp = row.docMdp;
    std::string error;
    const std::string path =
        fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child("signed" + std::to_string(row.docMdp) + ".pdf"), &error);
    ASSERT_FALSE(path.empty()) << error;
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
    EXPECT_EQ(doc->GetPermissions() & row.cleared, 0u);
    EXPECT_EQ(doc->GetPermissions() | row.cleared, 0xFFFFFFFFu);
    EXPECT_EQ(doc->GetSaveFlags(), 1);
    EXPECT_EQ(doc->GetKeepPages(), row.keepPages);
    CSG_Signatures* list = Signatures()->GetDocSignatures(doc);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CountSigned(), 1);
    // "OpenWithCheck" is 0 by default: nothing verified yet.
    EXPECT_EQ(list->GetSigned(0)->GetStatus(), -1);
    EXPECT_EQ(list->Verify(list->GetSigned(0), Signatures()->GetHandlersMgr()), 0);
    doc->SetModified();
    EXPECT_EQ(list->GetSigned(0)->GetStatus(), -1);  // invalidated
  }
  // An unsigned file keeps its permissions and save flags.
  CPE_Document* plain = Open(CopySample("plain.pdf"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetDocumentImpl()->GetSaveFlags(), 0);
  EXPECT_EQ(Signatures()->GetDocSignatures(plain->GetDocumentImpl()), nullptr);
}

TEST_F(SignatureModule, SaveAsKeepsEarlierSignaturesValid) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("signed.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  GetHostApp()->GetRegistryManager()->WriteInt(u"Signature", u"OpenWithCheck", 1);
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_Signatures* list = Signatures()->GetDocSignatures(doc);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSigned(0)->GetStatus(), 0);  // verified at open
  doc->GetPDFDocument()->GetRoot()->SetAtString("Lang", CFX_ByteString("en"));
  doc->SetModified();
  const std::string copy = dir_.Child("copy.pdf");
  modal_.QueueSaveFile(fvtest::W(copy));
  ASSERT_TRUE(Frame()->OnCommand(3160));
  // The copy begins with the signed bytes and appends an update.
  const std::string original = fvtest::ReadFileBytes(path), saved = fvtest::ReadFileBytes(copy);
  ASSERT_GT(saved.size(), original.size());
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  const fvtest::ToolResult r = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", copy});
  EXPECT_NE(r.output.find("Signature is Valid."), std::string::npos) << r.output;
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", copy}).status, 0);
}

}  // namespace

namespace {

// A field-creation service standing in for the forms module's.
class FakeFieldCreation : public IPDE_FieldCreationService {
 public:
  int CreateField(IPDE_PEDocument*, int nPageIndex, float, float, float, float, int nFieldType, int,
                  const CFX_WideString& name, int) override {
    ++calls;
    lastName = name;
    return nPageIndex == 0 && nFieldType == 6 ? 1 : 0;
  }
  int calls = 0;
  CFX_WideString lastName;
};

}  // namespace

TEST_F(SignatureModule, TheServiceSlotKeepsFieldCreationWorking) {
  IPDE_App* app = GetHostApp();
  ASSERT_NE(Signatures(), nullptr);
  // The module's service is in the slot, and answers as a signature service.
  EXPECT_EQ(dynamic_cast<IPDE_SignatureService*>(app->GetSignatureService()),
            static_cast<IPDE_SignatureService*>(&Signatures()->GetService()));
  // Whatever stood there before is asked for fields.
  FakeFieldCreation forms;
  IPDE_ServiceBase* before = app->GetSignatureService();
  app->SetSignatureService(&forms);
  {
    CSG_SignatureService service;
    service.Install(app);
    auto* creation = dynamic_cast<IPDE_FieldCreationService*>(app->GetSignatureService());
    ASSERT_NE(creation, nullptr);
    EXPECT_NE(creation, static_cast<IPDE_FieldCreationService*>(&forms));
    EXPECT_EQ(creation->CreateField(nullptr, 0, 10, 100, 10, 40, 6, 0, u"name", 0), 1);
    EXPECT_EQ(creation->CreateField(nullptr, 0, 10, 100, 10, 40, 9, 0, u"other", 0), 0);
    EXPECT_EQ(forms.calls, 2);
    EXPECT_EQ(forms.lastName, CFX_WideString(u"other"));
    service.Uninstall();
    EXPECT_EQ(app->GetSignatureService(), static_cast<IPDE_ServiceBase*>(&forms));
  }
  // Without anything before it the service makes no field.
  app->SetSignatureService(nullptr);
  {
    CSG_SignatureService service;
    service.Install(app);
    EXPECT_EQ(dynamic_cast<IPDE_FieldCreationService*>(app->GetSignatureService())
                  ->CreateField(nullptr, 0, 10, 100, 10, 40, 6, 0, u"name", 0),
              0);
    service.Uninstall();
  }
  app->SetSignatureService(before);
}

TEST_F(SignatureModule, StatusIconsFollowTheResult) {
  IPDE_App* app = GetHostApp();
  CSG_PKIIconsProvider icons(app);
  // Every icon of the table is an image of the module.
  for (int i = 0; i < 8; ++i)
    for (int large : {0, 1}) {
      CFX_DIBitmap* image = icons.GetIconImage(i, large);
      ASSERT_NE(image, nullptr) << i;
      EXPECT_EQ(image->GetWidth(), large ? 24 : 16);
    }
  EXPECT_EQ(icons.GetIconImage(8, 0), nullptr);
  EXPECT_EQ(icons.GetIcon(0, 0), icons.GetIconImage(0, 0));
  EXPECT_EQ(icons.GetIcon(2, 1), icons.GetIconImage(1, 1));
  EXPECT_EQ(icons.GetIcon(3, 0), nullptr);

  auto signerIn = [&](CSG_PKIVerifyResult* result) {
    const std::string& der = certs_[0].der;
    platform::PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
        platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
    platform::CertFreeCertificateContext(result->certs.AddCertificate(cert));
    platform::CertFreeCertificateContext(cert);
  };
  struct Row {
    const char* name;
    int status;
    bool signer;
    int certification;
    int icon;
  } unknown[] = {{"empty store counts as known", 0, false, 0, 3},
                 {"empty store, certification", 0, false, 1, 7},
                 {"unknown signer", 0, true, 0, 1},
                 {"unknown signer, changed since", 5, true, 0, 1},
                 {"no handler", 3, false, 0, 1},
                 {"invalid", 1, false, 0, 6},
                 {"range error", 4, false, 0, 6},
                 {"leak", 6, false, 0, 6},
                 {"status 2", 2, false, 0, -1}};
  for (const Row& row : unknown) {
    CSG_PKIVerifyResult result;
    result.status = row.status;
    if (row.signer) signerIn(&result);
    EXPECT_EQ(CSG_PKIIconsProvider::VerifyIconIndex(&result, row.certification, app), row.icon) << row.name;
  }
  // The user's own ID signed: valid, changed since, certification.
  platform::HCERTSTORE my = platform::CertOpenSystemStoreA(0, "MY");
  const std::string& der = certs_[0].der;
  platform::PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
      platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
  platform::PCCERT_CONTEXT kept = nullptr;
  ASSERT_TRUE(platform::CertAddCertificateContextToStore(my, cert, platform::CERT_STORE_ADD_REPLACE_EXISTING, &kept));
  ASSERT_TRUE(platform::ImportPrivateKeyForCertificate(kept, "Signer", reinterpret_cast<const BYTE*>(certs_[0].pkcs8.data()),
                                                       static_cast<DWORD>(certs_[0].pkcs8.size())));
  platform::CertFreeCertificateContext(kept);
  platform::CertFreeCertificateContext(cert);
  platform::CertCloseStore(my, 0);
  const Row own[] = {{"own, valid", 0, true, 0, 3}, {"own, changed since", 5, true, 0, 4},
                     {"own certification", 0, true, 1, 7}};
  for (const Row& row : own) {
    CSG_PKIVerifyResult result;
    result.status = row.status;
    signerIn(&result);
    EXPECT_EQ(result.IsSignerKnown(app), 1);
    EXPECT_EQ(result.IsOwnSigner(app), 1);
    EXPECT_EQ(CSG_PKIIconsProvider::VerifyIconIndex(&result, row.certification, app), row.icon) << row.name;
    CFX_WideString name;
    EXPECT_EQ(result.GetSignerName(name, 0), 1);
    EXPECT_EQ(fvtest::U8(name), "Signer");
  }
  CSG_PKIVerifyResult empty;
  CFX_WideString name;
  EXPECT_EQ(empty.GetSignerName(name, 0), 0);
  EXPECT_EQ(empty.IsSignerExpired(), 0);
  EXPECT_EQ(empty.IsOwnSigner(app), 0);
}

TEST_F(SignatureModule, SettingsReadTheirDefaultsAndFlagsAsZeroOrOne) {
  CSG_Module* module = Signatures();
  ASSERT_NE(module, nullptr);
  IReader_RegistryManager* registry = GetHostApp()->GetRegistryManager();
  ASSERT_NE(registry, nullptr);
  registry->DeleteSection(u"Signature");
  EXPECT_EQ(module->GetOpenWithCheck(), 0);
  EXPECT_EQ(module->GetInstantlySign(), 1);
  EXPECT_EQ(module->GetNameSigned(), 0);
  EXPECT_EQ(module->GetShowPESPDialog(), 1);
  EXPECT_TRUE(module->GetDefaultSigner().IsEmpty());
  registry->WriteInt(u"Signature", u"OpenWithCheck", 7);  // any other number reads as on
  EXPECT_EQ(module->GetOpenWithCheck(), 1);
  module->SetInstantlySign(0);
  EXPECT_EQ(registry->GetInt(u"Signature", u"InstantlySign", -1), 0);
  EXPECT_EQ(module->GetInstantlySign(), 0);
  module->SetNameSigned(5);
  EXPECT_EQ(registry->GetInt(u"Signature", u"NameSigned", -1), 1);
  module->SetDefaultSigner(u"Signer <s@example.com>");
  EXPECT_EQ(module->GetDefaultSigner(), CFX_WideString(u"Signer <s@example.com>"));
  module->SetDefaultSigStyles(u"Standard Style");
  EXPECT_EQ(module->GetDefaultSigStyles(), CFX_WideString(u"Standard Style"));
  registry->DeleteSection(u"Signature");
}

TEST_F(SignatureModule, PageBitmapsGiveUpAfterFiveSecondsAndStayCached) {
  std::string body = "0 0 1 rg ";
  for (int i = 0; i < 20000; ++i) body += std::to_string(i % 600) + " " + std::to_string((i / 600) * 20) + " 3 3 re f ";
  const std::string pdf = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612.4 792] /Contents 4 0 R >>",
       "<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream"});
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  // A real clock: the page is drawn, 612 by 792, and kept.
  CSG_PageBitmaps bitmaps;
  CFX_DIBitmap* drawn = bitmaps.RenderPageBitmap(doc, doc->GetPage(0));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->GetWidth(), 612);
  EXPECT_EQ(drawn->GetHeight(), 792);
  EXPECT_EQ(bitmaps.RenderPageBitmap(doc, doc->GetPage(0)), drawn);
  // A clock that runs three seconds a look: past the limit, null, cached.
  int64_t now = 0;
  int looks = 0;
  CSG_PageBitmaps slow([&] {
    ++looks;
    return now += 3000;
  });
  EXPECT_EQ(slow.RenderPageBitmap(doc, doc->GetPage(0)), nullptr);
  EXPECT_EQ(slow.GetCachedCount(), 1u);
  const int after = looks;
  EXPECT_EQ(slow.RenderPageBitmap(doc, doc->GetPage(0)), nullptr);
  EXPECT_EQ(looks, after);  // not drawn again
  slow.ClearPageBitmaps();
  EXPECT_EQ(slow.GetCachedCount(), 0u);
  // The pause asks for a break every 500 ms of its clock.
  int64_t t = 0;
  CSG_Pause pause(500, [&] { return t; });
  t = 499;
  EXPECT_FALSE(pause.NeedToPauseNow());
  t = 500;
  EXPECT_TRUE(pause.NeedToPauseNow());
  EXPECT_FALSE(pause.NeedToPauseNow());
}
