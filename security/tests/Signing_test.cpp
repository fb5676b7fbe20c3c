// Signing in the editor: a signature field is placed on a page and signed
// (approval, certification, lock) into a saved file that pdfsig, openssl cms
// and qpdf accept, and that the signature list reads back as valid.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "api/IPDE_PDViewer.h"
#include "engine/doc/CPDF_InterForm.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "forms/CBF_Module.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/crypt/crypto_api.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_SignaturePreview.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "testing/image_compare.h"
#include "security/sign/signature_verify.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using platform::PCCERT_CONTEXT;

std::string Narrow(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

class Signing : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", "signer@example.com"}}, &error)) << error;
    // The signer's certificate with its key in the personal store.
    signer_ = StartSigning(certs_, "signing");
    ASSERT_NE(signer_, nullptr);
  }
  void TearDown() override {
    platform::CertFreeCertificateContext(signer_);
    fvtest::SecurityTest::TearDown();
    SetModuleFactory("Signature", nullptr);
    SetModuleFactory("BaseForm", nullptr);
    SetModuleFactory("BaseAnnot", nullptr);
  }
  CSG_Module* Module() { return CSG_Module::Get(GetHostApp()); }

  // Places a new field at `rect` on the first page; the field.
  CSG_SignatureF* Place(IPDE_PEDocument* doc, const CFX_FloatRect& rect) {
    CSG_Signatures* list = Module()->GetOrCreateDocSignatures(doc);
    auto* field = new CSG_SignatureF();
    field->SetRect(rect);
    if (!list->InsertField(field, doc->GetPage(0), 0, 0, CFX_WideString())) {
      delete field;
      return nullptr;
    }
    return field;
  }
  // Places and signs a field with the mode into `target`; Sign's answer.
  int PlaceAndSign(IPDE_PEDocument* doc, int mode, const std::string& target, CSG_SignatureF** pField = nullptr) {
    // Through the module's entry points, as the editor's Sign commands go.
    CSG_SignatureF* field = Module()->PlaceSignatureField(doc, 0, CFX_FloatRect(100, 600, 300, 700));
    if (!field) return -1;
    if (pField) *pField = field;
    const CFX_WideString reason = CFX_WideString::FromUTF8("I approve");
    const CFX_WideString location = CFX_WideString::FromUTF8("Zürich");
    SigAppearanceStyle style;
    style.showName = style.showDate = style.showLabels = style.showReason = 1;
    style.textColor = 0x1E140A;  // red 10, green 20, blue 30
    style.fontFace = u"Arial";     // drawn as Helvetica all the same
    return Module()->SignField(field, signer_, nullptr, mode, &reason, &location, &style,
                               CFX_WideString::FromUTF8(target.c_str()));
  }

  fvtest::TestCertificates certs_;
  PCCERT_CONTEXT signer_ = nullptr;
};

// The signed bytes and the signature of the file's last signature value.
bool ExtractSignature(const std::string& bytes, std::string* signedBytes, std::string* der) {
  std::smatch m;
  std::string::const_iterator from = bytes.begin();
  std::smatch last;
  const std::regex range(R"(/ByteRange\s*\[\s*0 (\d+) (\d+) (\d+)\s*\])");
  while (std::regex_search(from, bytes.end(), m, range)) {
    last = m;
    from = m.suffix().first;
  }
  if (last.empty()) return false;
  const size_t a = std::stoul(last[1]), b = std::stoul(last[2]), l = std::stoul(last[3]);
  if (b + l != bytes.size() || bytes[a] != '<' || bytes[b - 1] != '>') return false;
  *signedBytes = bytes.substr(0, a) + bytes.substr(b, l);
  const std::string hex = bytes.substr(a + 1, b - a - 2);
  der->clear();
  for (size_t i = 0; i + 1 < hex.size(); i += 2) der->push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  // The signature is as long as its outer DER element says; the zeros of
  // the reserve follow it (its own last byte may be a zero too).
  if (der->size() < 2) return false;
  const auto byte = [der](size_t i) { return static_cast<unsigned char>((*der)[i]); };
  size_t length = byte(1), header = 2;
  if (length & 0x80) {
    const size_t n = length & 0x7F;
    if (n == 0 || n > 4 || der->size() < 2 + n) return false;
    length = 0;
    for (size_t i = 0; i < n; ++i) length = (length << 8) | byte(2 + i);
    header += n;
  }
  if (header + length > der->size()) return false;
  der->resize(header + length);
  return true;
}

// The byte-range patch on a synthetic buffer: a reserve of 6 000 digits
// whose "(" lies at byte 8021 of a 16 000-byte file.
TEST(SignaturePatch, WritesTheByteRangeOverThePlaceholder) {
  std::string b(16000, 'x');
  const size_t object = 7990;
  const std::string head = "9 0 obj\n<</Contents";
  b.replace(object, head.size(), head);
  const size_t c = 8021;
  b.replace(object + head.size(), c - object - head.size(), std::string(c - object - head.size(), ' '));
  b[c] = '(';
  b.replace(c + 1, 6000, std::string(6000, '0'));
  b[c + 6001] = ')';
  const std::string tail = "/ByteRange/" + std::string(kByteRangePlaceholder) + ">>\nendobj\n";
  b.replace(c + 6002, tail.size(), tail);
  const size_t r = c + 6002 + 10;

  std::string patched = b;
  SG_PatchPositions pos;
  ASSERT_TRUE(PatchByteRange(&patched, object, 6000, &pos));
  EXPECT_EQ(pos.c, 8021u);
  EXPECT_EQ(pos.e, 14023u);
  EXPECT_EQ(patched[8021], '<');
  EXPECT_EQ(patched[14022], '>');
  EXPECT_EQ(patched.substr(r, 36), "[0 8021 14023 1977]" + std::string(17, ' '));
  EXPECT_EQ(patched.size(), b.size());
  // The signature goes after "<"; one longer than the reserve is refused.
  EXPECT_TRUE(WriteSignatureHex(&patched, pos, 6000, "ABCD"));
  EXPECT_EQ(patched.substr(8021, 6), "<ABCD0");
  EXPECT_FALSE(WriteSignatureHex(&patched, pos, 6000, CFX_ByteString(std::string(6002, 'A').c_str())));
  EXPECT_EQ(patched[14022], '>');

  // Placeholders missing or damaged: nothing changes.
  struct Row {
    const char* what;
    size_t at;
    char by;
  } rows[] = {{"no (", c, ' '}, {"no )", c + 6001, '0'}, {"a digit", c + 100, '1'}, {"no /", r, ' '}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string broken = b;
    broken[row.at] = row.by;
    const std::string before = broken;
    EXPECT_FALSE(PatchByteRange(&broken, object, 6000, &pos));
    EXPECT_EQ(broken, before);
  }
  EXPECT_EQ(HexEncode(reinterpret_cast<const BYTE*>("\x01\xAB\xff"), 3), "01ABFF");
}

TEST_F(Signing, FieldsAreNamedPlacedAndRotated) {
  CPE_Document* pDoc = Open(CopySample("place.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_SignatureF* first = Place(doc, CFX_FloatRect(10, 10, 110, 60));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Narrow(first->GetFullName()), "Signature_0");
  CSG_SignatureF* second = Place(doc, CFX_FloatRect(10, 100, 410, 200));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Narrow(second->GetFullName()), "Signature_1");
  // A field named like a taken one gets the name's own numbering.
  CSG_SignatureF* third = new CSG_SignatureF();
  third->GetDict()->SetAtString("T", CFX_ByteString("Signature_0"));
  third->SetRect(CFX_FloatRect(10, 300, 110, 350));
  CSG_Signatures* list = Module()->GetDocSignatures(doc);
  ASSERT_NE(list->InsertField(third, doc->GetPage(0), 0, 0, CFX_WideString()), nullptr);
  EXPECT_EQ(Narrow(third->GetFullName()), "Signature_0_0");
  CSG_SignatureF* fourth = Place(doc, CFX_FloatRect(200, 10, 300, 60));
  EXPECT_EQ(Narrow(fourth->GetFullName()), "Signature_2");
  EXPECT_EQ(Narrow(list->MakeUniqueFieldName(nullptr)), "Signature_3");

  // Placement appearances at a scale of at least 200 by 150.
  CPDF_Stream* ap1 = first->GetDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(ap1, nullptr);
  EXPECT_EQ(ap1->GetDict()->GetRect("BBox"), CFX_FloatRect(0, 0, 300, 150));
  EXPECT_EQ(second->GetDict()->GetDict("AP")->GetStream("N")->GetDict()->GetRect("BBox"),
            CFX_FloatRect(0, 0, 600, 150));
  EXPECT_EQ(first->GetDict()->GetDict("MK")->GetInteger("R"), 0);

  // Each field once in "Fields" and in the page's "Annots".
  CPDF_Document* pdf = doc->GetPDFDocument();
  CPDF_Array* fields = pdf->GetRoot()->GetDict("AcroForm")->GetArray("Fields");
  CPDF_Array* annots = pdf->GetPage(0)->GetArray("Annots");
  for (CSG_SignatureF* field : {first, second, third, fourth}) {
    int inFields = 0, inAnnots = 0;
    for (DWORD i = 0; i < fields->GetCount(); ++i) inFields += fields->GetDict(i) == field->GetDict();
    for (DWORD i = 0; i < annots->GetCount(); ++i) inAnnots += annots->GetDict(i) == field->GetDict();
    EXPECT_EQ(inFields, 1);
    EXPECT_EQ(inAnnots, 1);
    EXPECT_EQ(field->IsOnPage(), 0);
    EXPECT_EQ(field->IsUnsigned(), 1);
  }
  EXPECT_EQ(CSG_Signatures::ContainsRef(fields, first->GetDict(), 1), 1);
  EXPECT_EQ(CSG_Signatures::ContainsRef(fields, pdf->GetRoot(), 1), 0);
}

TEST_F(Signing, RotatedPagesInRotatedViewsTurnTheWidget) {
  const std::string path = dir_.Child("rotated.pdf");
  ASSERT_EQ(fvtest::RunTool({"qpdf", CopySample("r.pdf"), "--rotate=+90", path}).status, 0);
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  ASSERT_NE(pDoc->GetFirstView(), nullptr);
  IPDE_PDViewer* viewer = pDoc->GetFirstView()->GetPreview()->GetViewer();
  ASSERT_NE(viewer, nullptr);
  viewer->SetRotation(1);
  ASSERT_NE(doc->GetActiveDocView(), nullptr);
  ASSERT_EQ(doc->GetActiveDocView()->GetRotation(), 1);
  CSG_SignatureF* field = Place(doc, CFX_FloatRect(10, 10, 110, 60));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetDict()->GetDict("MK")->GetInteger("R"), 180);
}

// Every mode on a classic file, a cross-reference-stream file and a file
// signed before.
TEST_F(Signing, SignedFilesVerifyInOtherTools) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  std::string error;
  const std::string xref = dir_.Child("xref-stream.pdf");
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--object-streams=generate", CopySample("s.pdf"), xref}).status, 0);
  const std::string presigned = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("presigned.pdf"), &error);
  ASSERT_FALSE(presigned.empty()) << error;
  struct Row {
    int mode;
    const char* docMdp;  // the P of the DocMDP reference, or none
    const char* lock;    // the Lock's Action
  } rows[] = {{0, nullptr, nullptr}, {1, "1", "All"}, {2, "2", "Include"}, {3, "3", "Include"}, {4, nullptr, "All"}};
  int file = 0;
  for (const std::string& source : {CopySample("classic.pdf"), xref, presigned}) {
    for (const Row& row : rows) {
      // A certification needs a document without earlier signatures.
      if (source == presigned && row.mode >= 1 && row.mode <= 3) continue;
      SCOPED_TRACE(source + " mode " + std::to_string(row.mode));
      const std::string input = dir_.Child("in" + std::to_string(file) + ".pdf");
      const std::string target = dir_.Child("signed" + std::to_string(file++) + ".pdf");
      fvtest::WriteFileBytes(input, fvtest::ReadFileBytes(source));
      CPE_Document* pDoc = Open(input);
      ASSERT_NE(pDoc, nullptr);
      ASSERT_EQ(PlaceAndSign(pDoc->GetDocumentImpl(), row.mode, target), 1);
      EXPECT_EQ(Module()->GetLastSignResult(), 0u);
      const std::string bytes = fvtest::ReadFileBytes(target);
      if (source == presigned) {
        // The earlier revision stays as it was signed.
        const std::string original = fvtest::ReadFileBytes(presigned);
        EXPECT_EQ(bytes.compare(0, original.size(), original), 0);
      }
      const fvtest::ToolResult sig = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", target});
      const size_t lastSig = sig.output.rfind("Signature #");
      ASSERT_NE(lastSig, std::string::npos) << sig.output;
      const std::string last = sig.output.substr(lastSig);
      EXPECT_NE(last.find("Signature is Valid."), std::string::npos) << sig.output;
      EXPECT_NE(last.find("Total document signed"), std::string::npos) << sig.output;
      EXPECT_NE(last.find("adbe.pkcs7.detached"), std::string::npos) << sig.output;
      EXPECT_NE(sig.output.find("Signer Certificate Common Name: Signer"), std::string::npos) << sig.output;
      if (source == presigned) {
        EXPECT_NE(sig.output.substr(0, lastSig).find("Not total document signed"), std::string::npos) << sig.output;
      }
      EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", target}).status, 0);
      // FV_SCREENSHOT_DIR keeps the files for a look.
      if (const char* keep = std::getenv("FV_SCREENSHOT_DIR"))
        fvtest::WriteFileBytes(std::string(keep) + "/signed" + std::to_string(file - 1) + ".pdf", bytes);
      if (row.mode == 0 && source != presigned && fvtest::IsToolAvailable("pdftotext")) {
        // The lines break where the field's width makes them: words compared
        // with single spaces between them.
        const std::string text =
            std::regex_replace(fvtest::RunTool({"pdftotext", target, "-"}).output, std::regex(R"(\s+)"), " ");
        EXPECT_NE(text.find("Digitally signed by Signer"), std::string::npos) << text;
        EXPECT_NE(text.find("Reason: I approve"), std::string::npos) << text;
        EXPECT_NE(fvtest::RunTool({"pdffonts", target}).output.find("Helvetica"), std::string::npos);
      }

      // openssl over the signed bytes: SHA-256, the signer's certificate in.
      std::string signedBytes, der;
      ASSERT_TRUE(ExtractSignature(bytes, &signedBytes, &der));
      fvtest::WriteFileBytes(target + ".bin", signedBytes);
      fvtest::WriteFileBytes(target + ".p7s", der);
      const fvtest::ToolResult cms =
          fvtest::RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", target + ".p7s",
                           "-content", target + ".bin", "-CAfile", certs_.folder() + "/ca.pem", "-purpose", "any",
                           "-out", "/dev/null"});
      EXPECT_EQ(cms.status, 0) << cms.output;
      const fvtest::ToolResult print =
          fvtest::RunTool({"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", target + ".p7s"});
      EXPECT_NE(print.output.find("sha256"), std::string::npos);
      EXPECT_EQ(print.output.find("sha1"), std::string::npos);
      EXPECT_EQ(print.output.find("SMIMECapabilities"), std::string::npos);

      // The dictionaries the mode writes.
      const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", target});
      EXPECT_EQ(json.output.find("\"/DocMDP\"") != std::string::npos, row.docMdp != nullptr);
      EXPECT_EQ(json.output.find("\"/SigFieldLock\"") != std::string::npos, row.lock != nullptr);
      if (row.lock) {
        EXPECT_NE(json.output.find(std::string("\"/Action\": \"/") + row.lock + "\""), std::string::npos);
      }
      EXPECT_EQ(json.output.find("\"/FieldMDP\"") != std::string::npos, row.mode > 0);

      // The signature values read from the saved file verify: 0 for the new
      // one, 5 (valid, changed later) for an earlier one.
      std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(target, ""));
      ASSERT_NE(parser, nullptr);
      CPDF_Dictionary* acroForm = parser->GetDocument()->GetRoot()->GetDict("AcroForm");
      ASSERT_NE(acroForm, nullptr);
      EXPECT_EQ(acroForm->GetInteger("SigFlags"), 3);
      std::vector<int> statuses;
      CPDF_Array* fields = acroForm->GetArray("Fields");
      for (DWORD i = 0; fields && i < fields->GetCount(); ++i) {
        CPDF_Dictionary* v = fields->GetDict(i) ? fields->GetDict(i)->GetDict("V") : nullptr;
        if (v && IsSignedValue(*v)) statuses.push_back(VerifySignatureValue(*parser, *v, Module()->GetHandlersMgr(), nullptr));
      }
      if (source == presigned) EXPECT_EQ(statuses, (std::vector<int>{5, 0}));
      else EXPECT_EQ(statuses, std::vector<int>{0});
    }
  }
}

// A signer that fails, answers "cancelled" or gives too long a signature,
// or a saved file without the placeholder: the saved target keeps every
// byte and the failure is reported.
class FakeSigner : public CSG_ExternalSigner {
 public:
  int answer = 0;
  size_t size = 0;
  int Sign(PCCERT_CONTEXT, const BYTE*, DWORD, std::vector<BYTE>* signature) override {
    signature->assign(size, 0x5A);
    return answer;
  }
};

TEST_F(Signing, FailuresChangeNoByteOfTheSavedFile) {
  struct Row {
    const char* what;
    int answer;
    size_t size;
  } rows[] = {{"signer fails", 5, 0}, {"cancelled", 1223, 0}, {"too long", 0, 1 << 20}};
  FakeSigner fake;
  Module()->SetExternalSigner(&fake);
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fake.answer = row.answer;
    fake.size = row.size;
    CPE_Document* pDoc = Open(CopySample("fail" + std::to_string(n) + ".pdf"));
    ASSERT_NE(pDoc, nullptr);
    CSG_SignatureF* field = nullptr;
    const std::string target = dir_.Child("failed" + std::to_string(n++) + ".pdf");
    EXPECT_EQ(PlaceAndSign(pDoc->GetDocumentImpl(), 0, target, &field), 0);
    EXPECT_NE(Module()->GetLastSignResult(), 0u);
    if (row.answer) { EXPECT_EQ(Module()->GetLastSignResult(), static_cast<DWORD>(row.answer)); }
    // The file is as the writer saved it: the zeros unpatched.
    const std::string bytes = fvtest::ReadFileBytes(target);
    EXPECT_NE(bytes.find(kByteRangePlaceholder), std::string::npos);
    EXPECT_EQ(bytes.find("/ByteRange ["), std::string::npos);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      files += entry.path().filename().string().rfind("failed" + std::to_string(n - 1), 0) == 0;
    EXPECT_EQ(files, 1);
  }
  Module()->SetExternalSigner(nullptr);
  // The patch of bytes without the placeholder changes nothing.
  CPE_Document* pDoc = Open(CopySample("nophold.pdf"));
  CSG_SignatureF* field = Place(pDoc->GetDocumentImpl(), CFX_FloatRect(10, 10, 110, 60));
  CSG_SignatureV* value = field->GetOrCreateValue();
  value->SetSigner(signer_, nullptr);
  std::string bytes = fvtest::ReadFileBytes(CopySample("plain2.pdf"));
  const std::string before = bytes;
  EXPECT_EQ(value->PatchAndSign(&bytes), 0);
  EXPECT_EQ(bytes, before);
  EXPECT_NE(Module()->GetLastSignResult(), 0u);
}

TEST_F(Signing, ClearingGivesThePermissionsBack) {
  CPE_Document* pDoc = Open(CopySample("clear.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_SignatureF* field = nullptr;
  const std::string target = dir_.Child("certified.pdf");
  ASSERT_EQ(PlaceAndSign(doc, 1, target, &field), 1);
  const std::string copy = dir_.Child("certified-copy.pdf");
  fvtest::WriteFileBytes(copy, fvtest::ReadFileBytes(target));
  CPE_Document* reopened = Open(copy);
  ASSERT_NE(reopened, nullptr);
  IPDE_PEDocument* signedDoc = reopened->GetDocumentImpl();
  EXPECT_EQ(signedDoc->GetPermissions() & 0x528, 0u);
  CSG_Signatures* list = Module()->GetDocSignatures(signedDoc);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->CountSigned(), 1);
  CPDF_Document* pdf = signedDoc->GetPDFDocument();
  CPDF_InterForm* form = list->GetInterForm();
  CSG_SignatureF* placed = list->AddFieldFromControl(form->GetControlByDict(list->GetSigned(0)->field));
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(placed->GetValue(), nullptr);
  EXPECT_EQ(placed->IsUnsigned(), 0);
  ASSERT_NE(pdf->GetRoot()->GetDict("Perms"), nullptr);
  CPDF_Stream* signedLook = placed->GetDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(signedLook, nullptr);
  const DWORD signedLookNum = signedLook->GetObjNum();
  placed->ClearSignature();
  EXPECT_EQ(pdf->GetRoot()->GetDict("Perms"), nullptr);
  EXPECT_EQ(placed->GetDict()->GetDict("V"), nullptr);
  // The signed appearance is gone from the file; the widget draws its own
  // unsigned look again (no signature over an old one).
  EXPECT_EQ(pdf->GetIndirectObject(signedLookNum), nullptr);
  CPDF_Dictionary* look = placed->GetDict()->GetDict("AP");
  ASSERT_NE(look, nullptr);
  CPDF_Stream* unsignedLook = look->GetStream("N");
  ASSERT_NE(unsignedLook, nullptr);
  EXPECT_NE(unsignedLook->GetObjNum(), signedLookNum);
  CPDF_Dictionary* res = unsignedLook->GetDict()->GetDict("Resources");
  EXPECT_TRUE(!res || !res->GetDict("XObject") || !res->GetDict("XObject")->GetStream("Fm0"));
  EXPECT_EQ(placed->GetDict()->GetDict("Lock"), nullptr);
  EXPECT_EQ(signedDoc->GetPermissions() & 0x528, 0x528u);
  EXPECT_EQ(pdf->GetRoot()->GetDict("AcroForm")->GetInteger("SigFlags"), 1);
  // Without a signature the document is written anew: the cleared
  // signature's bytes do not stay behind in an earlier revision.
  EXPECT_NE(fvtest::ReadFileBytes(copy).find("/ByteRange"), std::string::npos);
  EXPECT_EQ(signedDoc->GetSaveFlags(), 0);
  const std::string cleared = dir_.Child("cleared.pdf");
  ASSERT_NE(signedDoc->SaveAs(CFX_WideString::FromUTF8(cleared.c_str()), 0, 0), 0);
  const std::string bytes = fvtest::ReadFileBytes(cleared);
  EXPECT_EQ(bytes.find("/ByteRange"), std::string::npos);
  EXPECT_EQ(bytes.find("%%EOF"), bytes.rfind("%%EOF"));
}

// The signed appearance is the preview written into the stream: the
// engine's drawing of the stream and the preview's own painting agree.
TEST_F(Signing, PreviewMatchesTheSignedAppearance) {
  CPE_Document* pDoc = Open(CopySample("preview.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CPDF_Document* pdf = doc->GetPDFDocument();
  struct Row {
    CFX_FloatRect rect;
    int graphicMode, direction, rotation;
    bool byMatrix = false;  // the turn only in the old appearance's matrix
  } rows[] = {{{100, 600, 300, 700}, 0, 1, 0},
              {{100, 400, 400, 500}, 2, 1, 0},
              {{100, 100, 200, 300}, 2, 2, 0},
              {{300, 100, 400, 300}, 2, 1, 90},
              {{100, 300, 300, 400}, 0, 0, 180},
              {{420, 100, 520, 300}, 2, 1, 270},
              {{100, 200, 400, 280}, 1, 2, 0},
              {{20, 380, 120, 580}, 2, 1, 90, true}};
  // An image whose upper half is red and lower half blue, half opaque.
  auto picture = std::make_unique<CFX_DIBitmap>();
  ASSERT_TRUE(picture->CreateFilled(60, 30, FXDIB_Rgb, 0xFF0000FF));
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 60; ++x) picture->SetPixel(x, y, 0xFFFF0000);
  for (const Row& row : rows) {
    SCOPED_TRACE("mode " + std::to_string(row.graphicMode) + " rotation " + std::to_string(row.rotation));
    CSG_SignatureF* field = Place(doc, row.rect);
    ASSERT_NE(field, nullptr);
    if (row.byMatrix) {
      field->GetDict()->GetDict("MK")->RemoveAt("R");
      field->GetDict()->GetDict("AP")->GetStream("N")->GetDict()->SetAtMatrix(
          "Matrix", CFX_Matrix(0, 1, -1, 0, row.rect.Height(), 0));
    } else if (row.rotation) {
      field->GetDict()->GetDict("MK")->SetAtInteger("R", row.rotation);
    }
    CSG_SignatureV* value = field->GetOrCreateValue();
    value->SetSigner(signer_, nullptr);
    value->SetReason(CFX_WideString::FromUTF8("I approve"));
    SigAppearanceStyle style;
    style.showName = style.showLabels = style.showReason = style.showDN = 1;
    style.graphicMode = row.graphicMode;
    style.textDirection = row.direction;
    style.textColor = 0x0000C0;
    style.fontFace = u"Arial";
    if (row.graphicMode == 1) {
      style.image = picture->Clone();
      style.imageOpacity = 50;
    }
    field->SetAppearanceStyle(style);
    ASSERT_EQ(field->BuildAppearance(Module()), 1);
    CPDF_Stream* stream = field->GetDict()->GetDict("AP")->GetStream("N");
    ASSERT_NE(stream, nullptr);
    // A turn read from the old appearance stays known in "MK" "R".
    EXPECT_EQ(GetWidgetRotation(field->GetDict()), row.rotation);
    // The field's earlier appearance stays underneath.
    ASSERT_NE(stream->GetDict()->GetDict("Resources")->GetDict("XObject")->GetStream("Fm0"), nullptr);
    const float w = row.rect.Width(), h = row.rect.Height();
    const float scale = 2;
    const int pw = static_cast<int>(w * scale), ph = static_cast<int>(h * scale);
    // The stream as the engine draws it (without Fm0's placement look: the
    // preview has none), and the preview of the turned box through the
    // turn the stream applies.
    CFX_DIBitmap engineBitmap, previewBitmap;
    ASSERT_TRUE(engineBitmap.CreateFilled(pw, ph, FXDIB_Argb, 0xFFFFFFFF));
    ASSERT_TRUE(previewBitmap.CreateFilled(pw, ph, FXDIB_Argb, 0xFFFFFFFF));
    const CFX_Matrix toDevice(scale, 0, 0, -scale, 0, h * scale);
    {
      stream->GetDict()->GetDict("Resources")->GetDict("XObject")->RemoveAt("Fm0");
      std::vector<BYTE> data;
      ASSERT_TRUE(stream->GetRawData(&data));
      std::string content(data.begin(), data.end());
      const size_t at = content.find("/Fm0 Do");
      if (at != std::string::npos) content.replace(at, 7, "       ");
      CFX_RenderDevice device;
      ASSERT_TRUE(device.Attach(&engineBitmap));
      ASSERT_TRUE(CPDF_RenderContext::RenderContentFragment(&device, pdf, reinterpret_cast<const BYTE*>(content.data()),
                                                            static_cast<DWORD>(content.size()),
                                                            stream->GetDict()->GetDict("Resources"), &toDevice));
    }
    std::unique_ptr<CSG_SignaturePreview> preview(CreatePreviewForField(field, nullptr, doc, Module()));
    ASSERT_NE(preview, nullptr);
    {
      CFX_Matrix turn;
      if (row.rotation == 90) turn = CFX_Matrix(0, 1, -1, 0, w, 0);
      if (row.rotation == 180) turn = CFX_Matrix(-1, 0, 0, -1, w, h);
      if (row.rotation == 270) turn = CFX_Matrix(0, -1, 1, 0, 0, h);
      turn.Concat(toDevice);
      CFX_RenderDevice device;
      ASSERT_TRUE(device.Attach(&previewBitmap));
      preview->Paint(&device, turn);
    }
    const fvtest::ImageDifference d = fvtest::CompareImages(engineBitmap, previewBitmap);
    EXPECT_GT(d.ink, 300);
    EXPECT_LT(d.meanChannelDiff, 4.0);
    EXPECT_LT(d.farShare, 0.02);
    // The colour went into the default appearance too.
    EXPECT_NE(std::string(field->GetDict()->GetString("DA").c_str()).find("0.753 0.000 0.000 rg"), std::string::npos)
        << field->GetDict()->GetString("DA").c_str();
  }
}

// What lies under the signature: the look the placement has just drawn at
// the build size stays as it is; a look the field brought along is drawn
// again by the widget at the size the signature is built at.
TEST_F(Signing, TheOldLookUnderTheSignatureIsDrawnAtTheBuildSize) {
  CPE_Document* pDoc = Open(CopySample("under.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CPDF_Document* pdf = doc->GetPDFDocument();
  for (int fresh : {1, 0}) {
    SCOPED_TRACE(fresh);
    const CFX_FloatRect rect(100, 100 + 200.f * fresh, 300, 180 + 200.f * fresh);
    CSG_SignatureF* field = Place(doc, rect);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->HasFreshAppearance(), 1);
    field->SetFreshAppearance(fresh);
    // A red border the widget draws (a ring filled red).
    auto* red = new CPDF_Array;
    red->AddNumber(1);
    red->AddNumber(0);
    red->AddNumber(0);
    field->GetDict()->GetDict("MK")->SetAt("BC", red);
    const DWORD before = field->GetDict()->GetDict("AP")->GetStream("N")->GetObjNum();
    field->GetOrCreateValue()->SetSigner(signer_, nullptr);
    SigAppearanceStyle style;
    style.showName = 1;
    field->SetAppearanceStyle(style);
    ASSERT_EQ(field->BuildAppearance(Module()), 1);
    CPDF_Stream* under =
        field->GetDict()->GetDict("AP")->GetStream("N")->GetDict()->GetDict("Resources")->GetDict("XObject")->GetStream(
            "Fm0");
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->GetObjNum() == before, fresh == 1);
    const CFX_FloatRect box = under->GetDict()->GetRect("BBox");
    if (fresh) {
      // The placement drew at a scale of at least 200 by 150.
      EXPECT_NEAR(box.Width(), 375, 0.5);
      EXPECT_NEAR(box.Height(), 150, 0.5);
      continue;
    }
    EXPECT_NEAR(box.Width(), 200, 0.5);
    EXPECT_NEAR(box.Height(), 80, 0.5);
    std::vector<BYTE> data;
    ASSERT_TRUE(under->GetRawData(&data));
    EXPECT_NE(std::string(data.begin(), data.end()).find("1 0 0 rg\n0 0 200 80 re"), std::string::npos)
        << std::string(data.begin(), data.end());
    EXPECT_NE(pdf->GetIndirectObject(before), nullptr);
  }
  const std::string path = dir_.Child("under-saved.pdf");
  CPDF_Creator creator(pdf);
  ASSERT_TRUE(creator.Create(path.c_str()));
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0);
}

// An image style: the picture at half opacity (alpha 127 in the preview,
// CA and ca 127/255 in the stream) beside the text, the logo behind.
TEST_F(Signing, ImageOpacityAndLogoGoIntoTheAppearance) {
  CPE_Document* pDoc = Open(CopySample("image.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_SignatureF* field = Module()->PlaceSignatureField(doc, 0, CFX_FloatRect(100, 500, 400, 600));
  ASSERT_NE(field, nullptr);
  field->GetOrCreateValue()->SetSigner(signer_, nullptr);
  SigAppearanceStyle style;
  style.showName = style.showLabels = style.showLogo = 1;
  style.graphicMode = 1;
  style.imageOpacity = 50;
  style.image = std::make_unique<CFX_DIBitmap>();
  ASSERT_TRUE(style.image->CreateFilled(40, 20, FXDIB_Rgb, 0xFF2040C0));
  field->SetAppearanceStyle(style);
  ASSERT_EQ(field->BuildAppearance(Module()), 1);
  std::unique_ptr<CSG_SignaturePreview> preview(CreatePreviewForField(field, nullptr, doc, Module()));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetWindow()->GetImageCtrl()->GetOpacity(), 127);
  // The date line carries the host's date text.
  preview->SetShowDate(1, 0);
  const std::string detail = Narrow(preview->GetDetailText());
  const size_t date = detail.find("\r\nDate: ");
  ASSERT_NE(date, std::string::npos) << detail;
  EXPECT_GT(detail.size(), date + 12) << detail;

  // The drawing sits in a form of the appearance's own resources.
  CPDF_Stream* ap = field->GetDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(ap, nullptr);
  CPDF_Dictionary* xobjects = ap->GetDict()->GetDict("Resources")->GetDict("XObject");
  CPDF_Stream* inner = nullptr;
  for (const CFX_ByteString& key : xobjects->GetKeys())
    if (key != "Fm0") inner = xobjects->GetStream(key);
  ASSERT_NE(inner, nullptr);
  CPDF_Dictionary* resources = inner->GetDict()->GetDict("Resources");
  ASSERT_NE(resources, nullptr);
  bool halfAlpha = false;
  if (CPDF_Dictionary* states = resources->GetDict("ExtGState"))
    for (const CFX_ByteString& key : states->GetKeys()) {
      CPDF_Dictionary* state = states->GetDict(key);
      if (state && std::abs(state->GetNumber("CA") - 127.0f / 255) < 0.002f &&
          std::abs(state->GetNumber("ca") - 127.0f / 255) < 0.002f)
        halfAlpha = true;
    }
  EXPECT_TRUE(halfAlpha);
  bool image = false;
  for (const CFX_ByteString& key : resources->GetDict("XObject")->GetKeys())
    if (CPDF_Stream* s = resources->GetDict("XObject")->GetStream(key))
      image |= s->GetDict()->GetString("Subtype") == "Image" && s->GetDict()->GetInteger("Width") == 40;
  EXPECT_TRUE(image);
  std::vector<BYTE> data;
  ASSERT_TRUE(inner->GetRawData(&data));
  const std::string content(data.begin(), data.end());
  EXPECT_NE(content.find("0.9 0.822 0.9 sc"), std::string::npos) << content;  // the logo's colour
  // Every font is Helvetica.
  CPDF_Dictionary* fonts = resources->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  for (const CFX_ByteString& key : fonts->GetKeys())
    EXPECT_EQ(fonts->GetDict(key)->GetString("BaseFont"), "Helvetica");
}

// Texts beyond Helvetica's letters keep them: the font map takes a face
// that has them for those words.
TEST_F(Signing, NonLatinTextsKeepTheirLetters) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  CPE_Document* pDoc = Open(CopySample("cyrillic.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CSG_SignatureF* field = Module()->PlaceSignatureField(doc, 0, CFX_FloatRect(100, 400, 500, 500));
  ASSERT_NE(field, nullptr);
  const CFX_WideString reason = CFX_WideString::FromUTF8("Одобрено");
  SigAppearanceStyle style;
  style.showName = style.showReason = style.showLabels = 1;
  const std::string target = dir_.Child("cyrillic-signed.pdf");
  ASSERT_EQ(Module()->SignField(field, signer_, nullptr, 0, &reason, nullptr, &style,
                                CFX_WideString::FromUTF8(target.c_str())),
            1);
  const std::string text =
      std::regex_replace(fvtest::RunTool({"pdftotext", target, "-"}).output, std::regex(R"(\s+)"), " ");
  EXPECT_NE(text.find("Reason: Одобрено"), std::string::npos) << text;
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", target}).status, 0);
}

}  // namespace
