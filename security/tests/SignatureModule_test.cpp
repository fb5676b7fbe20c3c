// The "Signature" module in the editor: signed documents open with the
// permissions their signatures leave and are saved incrementally, also
// under another name, so earlier signatures stay valid for pdfsig.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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
#include "platform/paths/special_folders.h"
#include "engine/pdf/CPDF_Array.h"
#include "api/IReader_DocEventHandler.h"
#include "api/ISignatureCheck.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/signature_verify.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "security/sign/CSG_PageBitmaps.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/pdf_bytes.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Fixture for tests that need the module running in an app and a signer to sign files with. The
// factory table is set through a free function and so outlives the fixture, which is why SetUp
// fills the "Signature" entry and TearDown empties it again.
class SignatureModule : public fvtest::SecurityTest {
 protected:
  // The order matters: the base makes the environment, the certificate is made with openssl, and
  // the factory is in the table before Start(), so that the app finds it when it starts up. Each
  // ASSERT leaves SetUp at once, so a missing tool stops the test before any app is started.
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", ""}}, &error)) << error;
    SetModuleFactory("Signature", &CSG_Module::Create);
    Start();
  }
  // The base takes the app down first, while the factory is still registered; the entry is set to
  // null last, so that later tests do not get this module.
  void TearDown() override {
    fvtest::SecurityTest::TearDown();
    SetModuleFactory("Signature", nullptr);
  }
  // Asks the host app at each call instead of keeping a pointer. The result can be null, so tests
  // assert it before they use it.
  CSG_Module* Signatures() { return CSG_Module::Get(GetHostApp()); }
  fvtest::TestCertificates certs_;
};

// Covers an approval signature (docMdp 0) and certifications of levels 2 and 1. Each signed
// document must lose exactly its row's permission bits, and a verification result must not survive
// a modification.
TEST_F(SignatureModule, SignedDocumentsOpenRestrictedAndSaveIncrementally) {
  ASSERT_NE(Signatures(), nullptr);
  struct Row {
    int docMdp;
    // The masks add up: 0x408 (page changes) goes for any signed file, level 2 adds 0x20
    // (annotations) to give 0x428, and level 1 adds 0x100 (form filling) as well, to give 0x528.
    DWORD cleared;
    // Only the level 2 row expects the mark. The 0 of the other two still differs from an
    // untouched flag in meaning: the fields were looked at and no level 2 was found.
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
    // The two checks together pin the whole value. The AND shows that every bit of the mask is
    // gone, the OR that no other bit is; for 0x428 the permissions must be exactly 0xFFFFFBD7.
    EXPECT_EQ(doc->GetPermissions() & row.cleared, 0u);
    EXPECT_EQ(doc->GetPermissions() | row.cleared, 0xFFFFFFFFu);
    EXPECT_EQ(doc->GetSaveFlags(), 1);
    EXPECT_EQ(doc->GetKeepPages(), row.keepPages);
    CSG_Signatures* list = Signatures()->GetDocSignatures(doc);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CountSigned(), 1);
    // "OpenWithCheck" is 0 by default: nothing verified yet.
    EXPECT_EQ(list->GetSigned(0)->GetStatus(), -1);
    // 0 is the result for a valid signature. It has to be reached here so that the -1 after
    // SetModified() proves a reset and not just a status that was never set.
    EXPECT_EQ(list->Verify(list->GetSigned(0), Signatures()->GetHandlersMgr()), 0);
    doc->SetModified();
    EXPECT_EQ(list->GetSigned(0)->GetStatus(), -1);  // invalidated
  }
  // An unsigned file keeps its permissions and save flags.
  CPE_Document* plain = Open(CopySample("plain.pdf"));
  // An unsigned document has no list at all: GetDocSignatures answers null, not an empty list, so
  // callers must check for it.
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetDocumentImpl()->GetSaveFlags(), 0);
  EXPECT_EQ(Signatures()->GetDocSignatures(plain->GetDocumentImpl()), nullptr);
}

// The signature fields are read at the first question they answer, not at
// open: each question, asked first, still gets the locked answer.
TEST_F(SignatureModule, LocksHoldForTheFirstQuestionAskedAfterOpen) {
  ASSERT_NE(Signatures(), nullptr);
  auto* check = static_cast<ISignatureCheck*>(GetHostApp()->GetSignatureCheck());
  ASSERT_NE(check, nullptr);
  // Checking at open would read the fields during Open(), and there would be no pending state left
  // to test.
  Signatures()->SetOpenWithCheck(0);
  struct Row {
    const char* question;
    int docMdp;
    // Asks one question and tells whether the locked answer came back. It runs once on a freshly
    // opened document, because the first question settles the fields for all later ones.
    std::function<bool(IPDE_PEDocument*)> holds;
  } rows[] = {
      {"form filling", 1, [](IPDE_PEDocument* d) { return d->IsAllowed(0x100) == 0; }},
      {"annotations", 2, [](IPDE_PEDocument* d) { return d->HasPermission(0x20) == 0; }},
      {"page changes", 0, [](IPDE_PEDocument* d) { return (d->GetPermissions() & 0x408) == 0; }},
      {"save", 0, [](IPDE_PEDocument* d) { return d->GetSaveFlags() == 1; }},
      {"kept pages", 2, [](IPDE_PEDocument* d) { return d->GetKeepPages() == 1; }},
      {"signature panel", 1,
       [this](IPDE_PEDocument* d) {
         CSG_Signatures* list = Signatures()->GetDocSignatures(d);
         return list && list->CountSigned() == 1 && d->IsAllowed(0x100) == 0;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.question);
    fvtest::SignedFixture fixture;
    fixture.docMdp = row.docMdp;
    std::string error;
    // Every row writes the same file name, which works because the row's document is closed at the
    // end of the loop body.
    const std::string path = fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child("first.pdf"), &error);
    ASSERT_FALSE(path.empty()) << error;
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
    // Pending means that the document is open but its signature fields have not been read, so its
    // restrictions are not applied yet.
    EXPECT_EQ(check->IsSettlePending(doc), 1);
    // What is drawn first may peek: the fields stay unread.
    EXPECT_EQ(check->PeekPermissions(doc) & 0x408u, 0x408u);
    // Asked again after the peek, since a peek that settled the document would make the question
    // below no longer the first one.
    EXPECT_EQ(check->IsSettlePending(doc), 1);
    // The question itself must trigger the reading and answer from its outcome. If it answered
    // first and settled afterwards, the caller would once see the unrestricted value.
    EXPECT_TRUE(row.holds(doc));
    EXPECT_EQ(check->IsSettlePending(doc), 0);
    pDoc->OnCloseDocument();
  }
  {
    // The first render reads them, before the user can act.
    fvtest::SignedFixture fixture;
    std::string error;
    const std::string path = fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child("rendered.pdf"), &error);
    ASSERT_FALSE(path.empty()) << error;
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
    ASSERT_NE(doc->GetActiveDocView(), nullptr);
    EXPECT_EQ(check->IsSettlePending(doc), 1);
    // Raises the event by hand, so the test does not depend on anything being painted.
    GetHostApp()->RaiseDocViewFirstRender(doc->GetActiveDocView());
    EXPECT_EQ(check->IsSettlePending(doc), 0);
    // The same peek that reports both bits set on a pending document now reports them cleared: it
    // shows the current state and does not work the restrictions out.
    EXPECT_EQ(check->PeekPermissions(doc) & 0x408u, 0u);
    pDoc->OnCloseDocument();
  }
  // Verifying at open reads them at open.
  Signatures()->SetOpenWithCheck(1);
  // This document is opened with the check on. It is verified during Open(), so both the pending
  // state and the status must already have moved on when Open() returns.
  fvtest::SignedFixture fixture;
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child("checked.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  CPE_Document* pDoc = Open(path);
  // Put back before the assertions, because a failing ASSERT leaves the test and would skip it.
  Signatures()->SetOpenWithCheck(0);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(check->IsSettlePending(pDoc->GetDocumentImpl()), 0);
  // Looks the list up in the manager directly. GetDocSignatures is itself one of the questions
  // that make the fields be read, so it could not show that the list was there already.
  CSG_Signatures* list = Signatures()->GetSigsMgr().Find(pDoc->GetDocumentImpl());
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->GetSigned(0)->GetStatus(), -1);
}

// Goes through the real command and file dialog, then lets two outside tools judge the copy:
// pdfsig for the signature and qpdf for the file structure.
TEST_F(SignatureModule, SaveAsKeepsEarlierSignaturesValid) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("signed.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  // Written before Open(), which is when the setting takes effect; the status of 0 below is then
  // there without a call to Verify.
  GetHostApp()->GetRegistryManager()->WriteInt(u"Signature", u"OpenWithCheck", 1);
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_Signatures* list = Signatures()->GetDocSignatures(doc);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSigned(0)->GetStatus(), 0);  // verified at open
  // A harmless change to the catalog, so that the save has an object to append. Without it the
  // copy might equal the original and the size check below would fail.
  doc->GetPDFDocument()->GetRoot()->SetAtString("Lang", CFX_ByteString("en"));
  doc->SetModified();
  const std::string copy = dir_.Child("copy.pdf");
  // The command asks for a file name while it runs, so the answer has to be queued before it.
  modal_.QueueSaveFile(fvtest::W(copy));
  ASSERT_TRUE(Frame()->OnCommand(3160));
  // The copy begins with the signed bytes and appends an update.
  const std::string original = fvtest::ReadFileBytes(path), saved = fvtest::ReadFileBytes(copy);
  ASSERT_GT(saved.size(), original.size());
  // A signature covers byte ranges at fixed offsets in the file. It stays valid only if the old
  // bytes are kept exactly and in place, with everything new after them.
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  // The options turn off certificate validation and online revocation checks, since the signer is
  // a test certificate. Only the integrity of the signed bytes is judged.
  const fvtest::ToolResult r = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", copy});
  EXPECT_NE(r.output.find("Signature is Valid."), std::string::npos) << r.output;
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", copy}).status, 0);
}

}  // namespace

namespace {

// A field-creation service standing in for the forms module's.
class FakeFieldCreation : public IPDE_FieldCreationService {
 public:
  // Succeeds only for field type 6 on page 0, so a test can tell a passed-on answer from a
  // constant one by asking for another type.
  int CreateField(IPDE_PEDocument*, int nPageIndex, float, float, float, float, int nFieldType, int,
                  const CFX_WideString& name, int) override {
    // Counts refused requests too, so the count shows how many calls arrived and not how many
    // succeeded.
    ++calls;
    lastName = name;
    return nPageIndex == 0 && nFieldType == 6 ? 1 : 0;
  }
  int calls = 0;
  CFX_WideString lastName;
};

}  // namespace

// The slot holds one service, yet two kinds are wanted from it. The signature service therefore
// remembers what it displaced on Install, passes field creation on to it, and puts it back on
// Uninstall.
TEST_F(SignatureModule, TheServiceSlotKeepsFieldCreationWorking) {
  IPDE_App* app = GetHostApp();
  ASSERT_NE(Signatures(), nullptr);
  // The module's service is in the slot, and answers as a signature service.
  EXPECT_EQ(dynamic_cast<IPDE_SignatureService*>(app->GetSignatureService()),
            static_cast<IPDE_SignatureService*>(&Signatures()->GetService()));
  // Whatever stood there before is asked for fields.
  FakeFieldCreation forms;
  // The running module's own service is taken out for the length of the test and has to be put
  // back at the end, because the app still relies on it.
  IPDE_ServiceBase* before = app->GetSignatureService();
  app->SetSignatureService(&forms);
  {
    // A second service, local to this block. It must be uninstalled before the block ends, or the
    // slot would point to an object that no longer exists.
    CSG_SignatureService service;
    service.Install(app);
    auto* creation = dynamic_cast<IPDE_FieldCreationService*>(app->GetSignatureService());
    ASSERT_NE(creation, nullptr);
    // The slot now holds the new service and not the displaced one, so the answers below can come
    // from the fake only by being passed on.
    EXPECT_NE(creation, static_cast<IPDE_FieldCreationService*>(&forms));
    // Type 6 gives the fake's 1 and type 9 its 0. Two counted calls and the last name "other" show
    // that both requests, with their arguments, reached it.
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
    // Installed over an empty slot there is nobody to pass the request to. The same arguments that
    // gave 1 above must give 0, without a call through null.
    service.Install(app);
    EXPECT_EQ(dynamic_cast<IPDE_FieldCreationService*>(app->GetSignatureService())
                  ->CreateField(nullptr, 0, 10, 100, 10, 40, 6, 0, u"name", 0),
              0);
    service.Uninstall();
  }
  app->SetSignatureService(before);
}

// The icon depends on three things: the status, whether the signer is known to the user, and
// whether the signature is a certification. The rows run once with an unknown signer and once with
// the signer in the personal store.
TEST_F(SignatureModule, StatusIconsFollowTheResult) {
  IPDE_App* app = GetHostApp();
  CSG_PKIIconsProvider icons(app);
  // Every icon of the table is an image of the module.
  for (int i = 0; i < 8; ++i)
    for (int large : {0, 1}) {
      CFX_DIBitmap* image = icons.GetIconImage(i, large);
      ASSERT_NE(image, nullptr) << i;
      // The second argument picks the size: 16 pixels wide for 0, 24 for 1.
      EXPECT_EQ(image->GetWidth(), large ? 24 : 16);
    }
  // The table has indexes 0 to 7, so 8 is the first one past the end and must answer null.
  EXPECT_EQ(icons.GetIconImage(8, 0), nullptr);
  EXPECT_EQ(icons.GetIcon(0, 0), icons.GetIconImage(0, 0));
  // GetIcon does not take the table's index: its 2 is image 1, and its 3 has no icon at all. Do
  // not swap the two calls for each other.
  EXPECT_EQ(icons.GetIcon(2, 1), icons.GetIconImage(1, 1));
  EXPECT_EQ(icons.GetIcon(3, 0), nullptr);

  // Puts the test certificate into a result's store. AddCertificate hands back a context of its
  // own, so two contexts have to be freed: that one and the one created here.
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
    // The table index expected, or -1 for no icon. Among the rows, statuses 1, 4 and 6 share icon
    // 6, while an unknown signer gives icon 1 for status 0 as well as 5.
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
    // A new result for every row, because a signer added for one row would otherwise stay in the
    // store for the next.
    CSG_PKIVerifyResult result;
    result.status = row.status;
    if (row.signer) signerIn(&result);
    EXPECT_EQ(CSG_PKIIconsProvider::VerifyIconIndex(&result, row.certification, app), row.icon) << row.name;
  }
  // The user's own ID signed: valid, changed since, certification.
  platform::PCCERT_CONTEXT kept = fvtest::AddToPersonalStore(certs_[0].der, certs_[0].pkcs8, "Signer");
  ASSERT_NE(kept, nullptr);
  // Frees only this reference; the certificate stays in the personal store. That store is what
  // changes the outcome from here on, so the rows for an unknown signer had to run earlier.
  platform::CertFreeCertificateContext(kept);
  // The same signer and statuses as above now give other icons: status 0 moves from 1 to 3, and
  // status 5 from 1 to 4.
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
  // With no certificate in the store, each question about the signer must answer 0 and not fail on
  // a missing certificate. Not expired here means no more than that there is nothing to judge.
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
  // Starts from an empty section, so that the values read next are the module's defaults and not
  // something written earlier.
  registry->DeleteSection(u"Signature");
  EXPECT_EQ(module->GetOpenWithCheck(), 0);
  EXPECT_EQ(module->GetInstantlySign(), 1);
  EXPECT_EQ(module->GetNameSigned(), 0);
  EXPECT_EQ(module->GetShowPESPDialog(), 1);
  EXPECT_TRUE(module->GetDefaultSigner().IsEmpty());
  registry->WriteInt(u"Signature", u"OpenWithCheck", 7);  // any other number reads as on
  EXPECT_EQ(module->GetOpenWithCheck(), 1);
  module->SetInstantlySign(0);
  // The fallback of -1 tells a stored 0 from a missing value; with a fallback of 0 this check
  // could not fail.
  EXPECT_EQ(registry->GetInt(u"Signature", u"InstantlySign", -1), 0);
  EXPECT_EQ(module->GetInstantlySign(), 0);
  module->SetNameSigned(5);
  // The setter turns 5 into 1 before it stores it. The getter does the same for a 7 that someone
  // else wrote, so flags are 0 or 1 on both ways.
  EXPECT_EQ(registry->GetInt(u"Signature", u"NameSigned", -1), 1);
  module->SetDefaultSigner(u"Signer <s@example.com>");
  EXPECT_EQ(module->GetDefaultSigner(), CFX_WideString(u"Signer <s@example.com>"));
  module->SetDefaultSigStyles(u"Standard Style");
  EXPECT_EQ(module->GetDefaultSigStyles(), CFX_WideString(u"Standard Style"));
  // Leaves the section as empty as the test found it after its own delete.
  registry->DeleteSection(u"Signature");
}

TEST_F(SignatureModule, PageBitmapsGiveUpAfterFiveSecondsAndStayCached) {
  std::string body = "0 0 1 rg ";
  // Draws 20000 small squares, 600 to a row, with rows 20 units apart. The last one, i = 19999,
  // lies at x 199 and y 660, so all of them start within the page and keep the renderer busy.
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
  // Drawn at one pixel per unit; the page's width of 612.4 becomes 612. The cache keeps the
  // bitmap, so the test does not delete it.
  CFX_DIBitmap* drawn = bitmaps.RenderPageBitmap(doc, doc->GetPage(0));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->GetWidth(), 612);
  EXPECT_EQ(drawn->GetHeight(), 792);
  // The same pointer, not just an equal picture, shows that the page came from the cache.
  EXPECT_EQ(bitmaps.RenderPageBitmap(doc, doc->GetPage(0)), drawn);
  // Found again by the page once its dictionary was let go of and read
  // again elsewhere in memory.
  ASSERT_TRUE(doc->ReleaseIndirectObject(3));
  // The page dictionary (object 3) has been read again and may lie at a new address. A cache keyed
  // by that address would draw a second bitmap, and the count below would be 2.
  EXPECT_EQ(bitmaps.RenderPageBitmap(doc, doc->GetPage(0)), drawn);
  EXPECT_EQ(bitmaps.GetCachedCount(), 1u);
  // A clock that runs three seconds a look: past the limit, null, cached.
  int64_t now = 0;
  int looks = 0;
  // Time moves only when it is asked for. If the first look sets the start at 3000, the second is
  // 3000 ms later and the third 6000 ms, which is past the five seconds.
  CSG_PageBitmaps slow([&] {
    ++looks;
    return now += 3000;
  });
  EXPECT_EQ(slow.RenderPageBitmap(doc, doc->GetPage(0)), nullptr);
  // The failure is stored as an entry of its own. Without it, every later request for a slow page
  // would cost the full time limit again.
  EXPECT_EQ(slow.GetCachedCount(), 1u);
  const int after = looks;
  EXPECT_EQ(slow.RenderPageBitmap(doc, doc->GetPage(0)), nullptr);
  // Since the clock counts its looks, an unchanged count proves that no second drawing was
  // started.
  EXPECT_EQ(looks, after);  // not drawn again
  slow.ClearPageBitmaps();
  EXPECT_EQ(slow.GetCachedCount(), 0u);
  // Annotations and form fields are drawn as on screen: a widget whose
  // appearance fills its box red.
  const std::string red = "1 0 0 rg 0 0 50 50 re f";
  const std::string annotated = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
       "<< /Type /Annot /Subtype /Widget /FT /Sig /T (S) /Rect [100 100 150 150] /F 4 /AP << /N 5 0 R >> >>",
       "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length " + std::to_string(red.size()) + " >>\nstream\n" +
           red + "\nendstream"});
  CPDF_Parser withAnnot;
  ASSERT_EQ(withAnnot.StartParse(reinterpret_cast<const BYTE*>(annotated.data()), annotated.size()), 0u);
  CPDF_Document* annotDoc = withAnnot.GetDocument();
  // Goes through the module's own RenderPageBitmap, unlike the separate objects above.
  CFX_DIBitmap* widget = Signatures()->RenderPageBitmap(annotDoc, annotDoc->GetPage(0));
  ASSERT_NE(widget, nullptr);
  // The widget covers 100 to 150 both ways on a page 200 high. Bitmap rows count from the top, so
  // it fills rows 50 to 100, and (125, 75) is its centre. The mask drops the top byte, which is
  // not colour.
  EXPECT_EQ(widget->GetPixel(125, 75) & 0xFFFFFF, 0xFF0000u);  // inside the widget (y down)
  EXPECT_EQ(widget->GetPixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  // The pause asks for a break once more than 500 ms of its clock passed.
  int64_t t = 0;
  CSG_Pause pause(500, [&] { return t; });
  t = 500;
  // The limit is exclusive: at exactly 500 ms there is no break, at 501 there is.
  EXPECT_FALSE(pause.NeedToPauseNow());
  t = 501;
  EXPECT_TRUE(pause.NeedToPauseNow());
  // Asked again at the same time the answer is no, because a granted break starts the interval
  // anew. Otherwise the drawing would be asked to stop at every step from then on.
  EXPECT_FALSE(pause.NeedToPauseNow());
}

// Usage rights sit in the catalog's "Perms" and not in a form field. They restrict the document
// only if their signature verifies; a file whose rights fail opens as if it were unsigned.
TEST_F(SignatureModule, UsageRightsThatVerifyTakeOnlyPageChangesAndAssembly) {
  fvtest::SignedFixture fixture;
  fixture.usageRights = true;
  std::string error;
  const std::string good = fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child("rights.pdf"), &error);
  ASSERT_FALSE(good.empty()) << error;
  // The same file with a signed byte changed.
  std::string bytes = fvtest::ReadFileBytes(good);
  // The replacement has the same 11 characters, so every offset in the file stays right. The file
  // still parses and only the digest no longer matches.
  bytes.replace(bytes.find("(Signed) Tj"), 11, "(Signad) Tj");
  const std::string broken = dir_.Child("rights-broken.pdf");
  fvtest::WriteFileBytes(broken, bytes);
  struct Row {
    // A reference to a string declared above, which must outlive the rows.
    const std::string& path;
    // For the file that verifies this is 0xFFFFFBF7: only 0x400 and 0x8 are missing, while
    // annotations and form filling stay allowed.
    DWORD permissions;
    int saveFlags;
  } rows[] = {{good, 0xFFFFFFFF & ~static_cast<DWORD>(0x408), 1}, {broken, 0xFFFFFFFF, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    CPE_Document* pDoc = Open(row.path);
    ASSERT_NE(pDoc, nullptr);
    IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
    EXPECT_EQ(doc->GetPermissions(), row.permissions);
    EXPECT_EQ(doc->GetSaveFlags(), row.saveFlags);
    EXPECT_EQ(Signatures()->GetDocSignatures(doc), nullptr);  // no signature field
  }
  // A certification's check (Perms DocMDP) goes to the document's option
  // flag: 1 when it verifies.
  fvtest::SignedFixture certified;
  certified.docMdp = 2;
  const std::string certifiedGood = fvtest::WriteSignedPdf(certs_, 0, certified, dir_.Child("certified.pdf"), &error);
  ASSERT_FALSE(certifiedGood.empty()) << error;
  std::string changed = fvtest::ReadFileBytes(certifiedGood);
  changed.replace(changed.find("(Signed) Tj"), 11, "(Signad) Tj");
  const std::string certifiedBroken = dir_.Child("certified-broken.pdf");
  fvtest::WriteFileBytes(certifiedBroken, changed);
  for (const auto& [path, flag] : {std::pair<std::string, int>{certifiedGood, 1}, {certifiedBroken, 0}}) {
    SCOPED_TRACE(path);
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    // The broken certification must give 0 here although its file opens without trouble.
    EXPECT_EQ(pDoc->GetDocumentImpl()->GetOptionFlag(), flag);
  }
  std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(good, ""));
  ASSERT_NE(parser, nullptr);
  CPDF_Dictionary* rights = parser->GetDocument()->GetRoot()->GetDict("Perms")->GetDict("UR3");
  // Calls the check directly with the parser that read the file, which gives it access to the
  // file's bytes as well as to the dictionary.
  EXPECT_EQ(CheckPermsSignature(*parser, *rights, Signatures()->GetHandlersMgr()), 1);
  // Changes the dictionary in memory only. With an empty signature value there is nothing to
  // verify, and the answer must be 0 and not an error.
  rights->SetAtString("Contents", CFX_ByteString(""));
  EXPECT_EQ(CheckPermsSignature(*parser, *rights, Signatures()->GetHandlersMgr()), 0);
}

namespace {

// An outside handler that answers every verification the same way and
// records what it was given.
class FakeOutsideHandler : public IReader_SignatureOutsideHandler {
 public:
  // The answer is fixed when the handler is made, so a row's result follows from which handler it
  // names: 0 accepts, anything else is the failure to report.
  explicit FakeOutsideHandler(int answer) : answer_(answer) {}
  int Sign(platform::PCCERT_CONTEXT, const BYTE*, DWORD size, std::vector<BYTE>* signature) override {
    signedSize = size;
    // A fixed two-byte result in place of a real signature; callers here look only at the return
    // value and at the recorded size.
    signature->assign({0x30, 0x00});
    return 0;
  }
  int Verify(const BYTE* sig, DWORD sigSize, const BYTE* bytes, DWORD size) override {
    // Both buffers are copied, because the pointers need not stay valid after the call and the
    // test compares their contents much later.
    signature.assign(reinterpret_cast<const char*>(sig), sigSize);
    data.assign(reinterpret_cast<const char*>(bytes), size);
    return answer_;
  }
  int answer_;
  DWORD signedSize = 0;
  std::string signature, data;
};

}  // namespace

// An attached outside handler has the last word on formats the module knows. For an unknown format
// the module falls back on its own check when no outside handler is attached, and otherwise
// reports status 3 with "Never" as the time of the check.
TEST_F(SignatureModule, OutsideHandlerDecidesAndUnknownFormatsAreNeverChecked) {
  CSG_Module* module = Signatures();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetHostApp()->GetSignatureHandler(), static_cast<IReader_Signature3Handler*>(module));
  std::string error;
  const std::string good = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("good.pdf"), &error);
  ASSERT_FALSE(good.empty()) << error;
  fvtest::SignedFixture unknown;
  unknown.subFilter = "x.unknown";
  const std::string strange = fvtest::WriteSignedPdf(certs_, 0, unknown, dir_.Child("unknown.pdf"), &error);
  ASSERT_FALSE(strange.empty()) << error;
  std::string bytes = fvtest::ReadFileBytes(strange);
  bytes.replace(bytes.find("(Signed) Tj"), 11, "(Signad) Tj");
  const std::string broken = dir_.Child("unknown-broken.pdf");
  fvtest::WriteFileBytes(broken, bytes);

  FakeOutsideHandler accepts(0), rejects(1);
  // An outside party attaches its signer through the host, which forwards
  // to the module; null is refused there.
  EXPECT_EQ(GetHostApp()->CallSignatureHandler(nullptr), 0);
  EXPECT_EQ(module->GetExternalHandler(), nullptr);
  struct Row {
    const char* name;
    const std::string& source;
    FakeOutsideHandler* outside;
    int status;
    // Status 3 and "Never" go together in these rows: nobody judged the signature, so there is no
    // time of a check to show.
    bool never;  // no handler took it: last checked "Never"
  } rows[] = {
      {"good", good, nullptr, 0, false},
      {"good, outside accepts", good, &accepts, 0, false},
      {"good, outside rejects", good, &rejects, 1, false},
      {"unknown format, good detached signature", strange, nullptr, 0, false},
      {"unknown format, broken", broken, nullptr, 3, true},
      {"unknown format with an outside handler", strange, &accepts, 3, true},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.outside) {
      EXPECT_EQ(GetHostApp()->CallSignatureHandler(row.outside), 1);
      EXPECT_EQ(module->GetExternalHandler(), row.outside);
    } else {
      // A handler stays attached until it is cleared, so a row without one has to take away what
      // the row before it left.
      module->ClearExternalHandler();
    }
    // A file of its own for each row, since the documents opened by earlier rows are not closed.
    const std::string path = dir_.Child("row" + std::to_string(n++) + ".pdf");
    fvtest::WriteFileBytes(path, fvtest::ReadFileBytes(row.source));
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    CSG_Signatures* list = module->GetDocSignatures(pDoc->GetDocumentImpl());
    ASSERT_NE(list, nullptr);
    CSG_SignatureField* field = list->GetSigned(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(list->Verify(field, *module), row.status);
    ASSERT_NE(field->result, nullptr);
    // Compares the text for equality with the row's flag, so a checked signature must also show
    // something other than "Never". It must not be empty in either case.
    EXPECT_EQ(field->result->lastChecked == CFX_WideString(u"Never"), row.never);
    EXPECT_FALSE(field->result->lastChecked.IsEmpty());
    // The certificates are read also when the outside handler rejects.
    if (!row.never) {
      platform::PCCERT_CONTEXT signer = field->result->GetSignerCertificate();
      EXPECT_NE(signer, nullptr);
      // The context belongs to the caller and is freed here.
      platform::CertFreeCertificateContext(signer);
    }
  }
  // The outside handler saw the signed bytes joined (the file but the
  // Contents string) and the value cut after its first padding zero.
  const std::string file = fvtest::ReadFileBytes(good);
  // "/Contents<" has 10 characters, so adding 9 lands on the "<" itself, and close is one past the
  // ">". The brackets thus belong to the part that is not signed.
  const size_t open = file.find("/Contents<") + 9, close = file.find('>', open) + 1;
  // Equality with the good file also shows that the last row did not ask this handler: that file
  // names another format, so its signed bytes would have replaced these.
  EXPECT_EQ(accepts.data, file.substr(0, open) + file.substr(close));
  ASSERT_FALSE(rejects.signature.empty());
  EXPECT_EQ(rejects.signature.back(), '\0');
  // The last byte is a zero and the one before it is not, so exactly one zero of the padding is
  // left after the cut.
  EXPECT_NE(rejects.signature[rejects.signature.size() - 2], '\0');
  // Signing goes to the outside handler when no other signer is set.
  module->SetExternalHandler(&accepts);
  ASSERT_NE(module->GetExternalSigner(), nullptr);
  std::vector<BYTE> signature;
  const BYTE data[3] = {1, 2, 3};
  EXPECT_EQ(module->GetExternalSigner()->Sign(nullptr, data, 3, &signature), 0);
  EXPECT_EQ(accepts.signedSize, 3u);
  // The handler is a local object, so the module must let go of it before the test ends. The
  // signer falls away with it.
  module->ClearExternalHandler();
  EXPECT_EQ(module->GetExternalSigner(), nullptr);
}

// Compares the number of signed fields with pdfsig's count over a whole directory of files, and
// skips itself if there are none.
TEST_F(SignatureModule, EveryCorpusFileOpensWithTheModuleAndCountsPdfsigsSignatures) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  const std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  CSG_Module* module = Signatures();
  ASSERT_NE(module, nullptr);
  module->SetOpenWithCheck(1);  // verified while opening, too
  int opened = 0, signedFiles = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const fvtest::ToolResult sig = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", file});
    int theirs = 0;
    // Moving on by one character after each hit is enough to find the next one; without it the
    // same hit would be found forever.
    for (size_t at = 0; (at = sig.output.find("Signature #", at)) != std::string::npos; ++at) ++theirs;
    // The scripted modal service cancels every password prompt.
    CPE_Document* pDoc = Open(file);
    // Some files cannot be opened, for example when the password prompt is cancelled. They are
    // left out here, and the share checked at the end limits how many there may be.
    if (!pDoc) continue;
    ++opened;
    CSG_Signatures* list = module->GetDocSignatures(pDoc->GetDocumentImpl());
    // A null list means that no signature field was found, which has to match a count of 0 from
    // pdfsig.
    const int ours = list ? list->CountSigned() : 0;
    EXPECT_EQ(ours, theirs) << sig.output;
    // With checking at open on, each signature must have a result already, whatever it is; a
    // broken signature is fine here.
    for (int i = 0; i < ours; ++i) EXPECT_NE(list->GetSigned(i)->GetStatus(), -1);
    signedFiles += ours > 0 ? 1 : 0;
    pDoc->OnCloseDocument();
  }
  module->SetOpenWithCheck(0);
  // Integer arithmetic: for 25 files 25 * 9 / 10 is 22, so at least 23 must open.
  EXPECT_GT(opened, static_cast<int>(files.size()) * 9 / 10);
  // Without one signed file in the corpus all the counts could agree at 0 and prove nothing.
  EXPECT_GT(signedFiles, 0);
}

// Verify has to judge what is in memory, while signatures cover bytes in a file. Unsaved changes
// are therefore written to a temporary copy, which must be gone afterwards, and the document's own
// file must stay as it was.
TEST_F(SignatureModule, UnsavedChangesAreJudgedInACopyThatGoesAway) {
  CSG_Module* module = Signatures();
  ASSERT_NE(module, nullptr);
  std::string error;
  const std::string source = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("source.pdf"), &error);
  ASSERT_FALSE(source.empty()) << error;
  const std::string temp = platform::GetTempDir();
  // Counts the entries directly in the temp directory. The error code keeps the walk from
  // throwing; an error ends the count early.
  auto tempFiles = [&] {
    size_t n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  };
  // An added comment is allowed to an approval signature; a turned page
  // is not.
  struct Row {
    const char* name;
    // Edits the open document's objects directly, so the caller has to report the change with
    // SetModified() itself.
    std::function<void(CPDF_Document*, CPDF_Dictionary*)> change;
    int status;
  } rows[] = {
      {"an added comment",
       [](CPDF_Document* pdf, CPDF_Dictionary* page) {
         auto* note = new CPDF_Dictionary;
         note->SetAtName("Type", "Annot");
         note->SetAtName("Subtype", "Text");
         note->SetAtRect("Rect", CFX_FloatRect(10, 10, 30, 30));
         // Relies on the page having an "Annots" array already, which the signature's widget
         // provides. The note is added as an indirect object and the array gets a reference to it.
         page->GetArray("Annots")->AddReference(pdf, pdf->AddIndirectObject(note));
       },
       5},
      {"a turned page", [](CPDF_Document*, CPDF_Dictionary* page) { page->SetAtInteger("Rotate", 90); }, 1},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir_.Child("changed" + std::to_string(n++) + ".pdf");
    fvtest::WriteFileBytes(path, fvtest::ReadFileBytes(source));
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
    CSG_Signatures* list = module->GetDocSignatures(doc);
    ASSERT_NE(list, nullptr);
    // Valid before the change, so the later status is due to the change alone. It also leaves a
    // result that SetModified() has to throw away.
    EXPECT_EQ(list->Verify(list->GetSigned(0), *module), 0);
    CPDF_Document* pdf = doc->GetPDFDocument();
    row.change(pdf, pdf->GetPage(0));
    doc->SetModified();
    // Counted immediately before Verify, so that files made by opening or changing the document do
    // not blur the comparison.
    const size_t before = tempFiles();
    // 5 means intact but changed since in a permitted way; 1 means invalid. Adding a comment gives
    // the first, turning the page the second.
    EXPECT_EQ(list->Verify(list->GetSigned(0), *module), row.status);
    EXPECT_EQ(tempFiles(), before);  // the copy is gone
    EXPECT_EQ(fvtest::ReadFileBytes(path), fvtest::ReadFileBytes(source));  // the file is untouched
  }
}

namespace {

// Looks for the very same dictionary by address, not for an equal one, so a copied widget does not
// count. A missing page or a page without annotations answers false.
bool HasWidgetOnPage(CPDF_Dictionary* page, const CPDF_Dictionary* widget) {
  const CPDF_Array* annots = page ? page->GetArray("Annots") : nullptr;
  for (DWORD i = 0; annots && i < annots->GetCount(); ++i)
    if (annots->GetDict(i) == widget) return true;
  return false;
}

}  // namespace

// Pages inserted, moved, turned, swapped or taken away: every verification
// is judged again, and the signature widgets keep their fields.
TEST_F(SignatureModule, PageChangesInvalidateResultsAndKeepTheFields) {
  // The rows build on one another and must keep their order. With S the signed page and P the
  // inserted one, the document begins S, P after the insertion and P, S after the move; page 1 is
  // then turned, and deleting page 0 leaves S in front.
  CSG_Module* module = Signatures();
  ASSERT_NE(module, nullptr);
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("pages.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  CPE_Document* pDoc = Open(path);
  CPE_Document* other = Open(CopySample("plain.pdf"));
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(other, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_Signatures* list = module->GetDocSignatures(doc);
  ASSERT_NE(list, nullptr);
  // Kept as an address to compare with after each change. It stays usable only as long as the page
  // operations move the existing dictionaries and do not replace them by copies.
  CPDF_Dictionary* widget = list->GetSigned(0)->field;
  // Looks up page 0 at the time of the call, not now; after the last row that is the signed page
  // again.
  auto signedPage = [&] { return doc->GetPDFDocument()->GetPage(0); };
  // Declared outside the rows because the lambda holds it by reference; it is emptied before use.
  PDE_PageIndexList toFront;
  struct Row {
    const char* name;
    std::function<int()> change;
  } rows[] = {
      {"pages inserted",
       [&] {
         PDE_InsertPagesRequest request;
         request.nPosition = 1;
         request.pSource = other->GetDocumentImpl()->GetPDFDocument();
         request.pages.Add(0);
         return doc->InsertPagesFromFile(request);
       }},
      {"a page moved", [&] {
         toFront.RemoveAll();
         toFront.Add(1);
         return doc->MovePages(0, toFront);
       }},
      {"the signed page turned", [&] { return doc->RotatePage(1, 90); }},
      {"a page deleted", [&] { return doc->DeletePageRange(0, 1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Judged before the change (unsaved page changes leave it 1 from the
    // first one on).
    ASSERT_GE(list->Verify(list->GetSigned(0), *module), 0);
    ASSERT_TRUE(row.change());
    EXPECT_EQ(list->GetSigned(0)->GetStatus(), -1);
    // The same list object has to survive, because others may hold pointers to it; only its
    // results are dropped.
    ASSERT_EQ(module->GetDocSignatures(doc), list);
    ASSERT_EQ(list->CountSigned(), 1);
    EXPECT_EQ(list->GetSigned(0)->field, widget);
  }
  // The turned page kept its signature widget, and the list has its field.
  EXPECT_TRUE(HasWidgetOnPage(signedPage(), widget));
  // The field can still be found from its widget, so a click on the moved page would reach the
  // right signature.
  EXPECT_NE(list->FindPlaced(widget), nullptr);
  // The event alone (no modification) is enough.
  ASSERT_EQ(list->Verify(list->GetSigned(0), *module), 1);
  // Swapping page 0 with itself changes nothing in the document. The result is dropped because of
  // the event alone.
  GetHostApp()->RaiseDidSwapPages(doc, 0, 0);
  EXPECT_EQ(list->GetSigned(0)->GetStatus(), -1);
}

// A form signature or usage rights that verify make a document append-only. Broken usage rights do
// not count, and neither does an unsigned file.
TEST_F(SignatureModule, AppendOnlyAnswersForSignedFormsAndVerifiedUsageRights) {
  ASSERT_NE(Signatures(), nullptr);
  auto* check = static_cast<ISignatureCheck*>(GetHostApp()->GetSignatureCheck());
  ASSERT_NE(check, nullptr);
  std::string error;
  fvtest::SignedFixture rights;
  rights.usageRights = true;
  const std::string form = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("form.pdf"), &error);
  const std::string ur3 = fvtest::WriteSignedPdf(certs_, 0, rights, dir_.Child("ur3.pdf"), &error);
  // Both paths are checked together, as they share one error string.
  ASSERT_FALSE(form.empty() || ur3.empty()) << error;
  const std::string broken = dir_.Child("ur3-broken.pdf");
  std::string bytes = fvtest::ReadFileBytes(ur3);
  bytes.replace(bytes.find("(Signed) Tj"), 11, "(Signad) Tj");
  fvtest::WriteFileBytes(broken, bytes);
  struct Row {
    std::string path;
    int answer;
  } rows[] = {{form, 1}, {ur3, 1}, {broken, 0}, {CopySample("plain.pdf"), 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    CPE_Document* pDoc = Open(row.path);
    ASSERT_NE(pDoc, nullptr);
    // This question takes the engine document, while IsSettlePending and PeekPermissions take the
    // editor's document object.
    EXPECT_EQ(check->IsAppendOnlySigned(pDoc->GetDocumentImpl()->GetPDFDocument()), row.answer);
  }
  EXPECT_EQ(check->IsAppendOnlySigned(nullptr), 0);
}

// Page insertion takes the slot's service only when it is a signature
// service: a field-creation service there is never asked.
TEST_F(SignatureModule, PageInsertionAsksOnlyASignatureService) {
  IPDE_App* app = GetHostApp();
  CPE_Document* pDoc = Open(CopySample("plain.pdf"));
  CPE_Document* source = Open(CopySample("plain.pdf"));
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(source, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  IPDE_ServiceBase* before = app->GetSignatureService();
  FakeFieldCreation forms;
  app->SetSignatureService(&forms);
  PDE_InsertPagesRequest request;
  // The position equals the page count, so the new page is appended after the last one.
  request.nPosition = doc->GetPDFDocument()->GetPageCount();
  request.pSource = source->GetDocumentImpl()->GetPDFDocument();
  request.pages.Add(0);
  request.bAsk = 1;
  const int pages = doc->GetPDFDocument()->GetPageCount();
  EXPECT_TRUE(doc->InsertPagesFromFile(request));
  EXPECT_EQ(doc->GetPDFDocument()->GetPageCount(), pages + 1);
  // The page is inserted although the slot holds no signature service, and the object that is
  // there gets no call.
  EXPECT_EQ(forms.calls, 0);
  // The fake is local to the test, so the slot has to be given back before it goes away.
  app->SetSignatureService(before);
}

namespace {

// A later document-event handler that asks for the list while the
// document closes (as a widget going away with its page would).
class AskAtClose : public IReader_DocEventHandler {
 public:
  // Holds the module without owning it; the module has to be alive whenever a document closes.
  explicit AskAtClose(CSG_Module* pModule) : m_pModule(pModule) {}
  void OnDocClosed(IPDE_PEDocument* pDoc) override {
    ++closed;
    // Uses the call that would normally make a missing list. That is the dangerous one: a list
    // made now would be stored under a document that is about to vanish.
    answer = m_pModule->GetOrCreateDocSignatures(pDoc);
    count = m_pModule->GetSigsMgr().GetCount();
  }
  // Starts at -1, which no real count can be, so a handler that was not called cannot pass for an
  // empty manager.
  int closed = 0, count = -1;
  // A made-up non-null address that is only compared. A null start value could not be told from
  // the null answer that the test expects.
  CSG_Signatures* answer = reinterpret_cast<CSG_Signatures*>(1);

 private:
  CSG_Module* m_pModule;
};

}  // namespace

TEST_F(SignatureModule, AClosingDocumentGetsNoNewList) {
  CSG_Module* module = Signatures();
  ASSERT_NE(module, nullptr);
  std::string error;
  const std::string path = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("closing.pdf"), &error);
  ASSERT_FALSE(path.empty()) << error;
  AskAtClose asker(module);
  // Registered after the module was created at start-up, so that it counts as a later handler and
  // asks once the module has dealt with the closing.
  GetHostApp()->RegisterDocEventHandler(&asker);
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  // Makes sure that there is a list to begin with; otherwise the count of 0 at the end would say
  // nothing about its removal.
  ASSERT_NE(module->GetDocSignatures(pDoc->GetDocumentImpl()), nullptr);
  pDoc->OnCloseDocument();
  // Taken out before the local handler goes away, as the host would otherwise call a dead object
  // at the next event.
  GetHostApp()->UnregisterDocEventHandler(&asker);
  EXPECT_EQ(asker.closed, 1);
  EXPECT_EQ(asker.answer, nullptr);
  EXPECT_EQ(asker.count, 0);  // nothing left behind under the closed document
}
