/*
 * Runs the program with the signature module, three test certificates and the fixture's own
 * digital ID provider, and builds signature fields whose verification results are set by hand.
 * SetUp makes the certificates before the start and hands the provider over after it; TearDown
 * withdraws the provider first. The install, file and serial helpers pick a certificate by its
 * index, while the field helper uses the first.
 */
#include "security/tests/sign_dialogs_support.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "security/ids/CSG_CertStore.h"
#include "testing/outside_tools.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/crypt/crypto_api.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "testing/needs.h"

namespace fvtest {

OwnedSignatureField::~OwnedSignatureField() {
  if (value) value->Release();
}

void SignDialogsTest::SetUp() {
  SecurityTest::SetUp();
  // A fatal failure here ends SetUp early; GoogleTest then skips the test body but still calls
  // TearDown, which therefore can't count on the provider having been set.
  ASSERT_TRUE(NeedTool("openssl"));
  std::string error;
  ASSERT_TRUE(certs_.Make({{"Signer", ""}, {"Other Signer", ""}, {"File Signer", ""}}, &error)) << error;
  SetModuleFactory("Signature", &CSG_Module::Create);
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  Start();
  SetDigitalIdProvider(&provider_);
}

void SignDialogsTest::TearDown() {
  // The provider is a member of the fixture, so the pointer to it is withdrawn before the fixture
  // goes away.
  SetDigitalIdProvider(nullptr);
  SecurityTest::TearDown();
  SetModuleFactory("Signature", nullptr);
  SetModuleFactory("CommnCtrls", nullptr);
}

void SignDialogsTest::InstallSigner(size_t who) {
  platform::PCCERT_CONTEXT kept = fvtest::AddToPersonalStore(certs_[who].der, certs_[who].pkcs8, certs_[who].name);
  ASSERT_NE(kept, nullptr);
  platform::CertFreeCertificateContext(kept);
}

std::string SignDialogsTest::MakePfx(size_t who, const std::string& password) {
  const std::string path = dir_.Child(certs_[who].name + ".pfx");
  const ToolResult r = RunTool({"openssl", "pkcs12", "-export", "-inkey", certs_[who].keyPath, "-in",
                                certs_[who].certPath, "-passout", "pass:" + password, "-out", path});
  // ASSERT can't be used in a function that returns a value, so the path comes back even when
  // openssl failed, with the failure recorded.
  EXPECT_EQ(r.status, 0) << r.output;
  return path;
}

std::string SignDialogsTest::SerialOf(size_t who) {
  const std::string& der = certs_[who].der;
  platform::PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
      platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
  const std::string serial = U8(GetCertSerialText(cert));
  platform::CertFreeCertificateContext(cert);
  return serial;
}

CSG_Module* SignDialogsTest::Signatures() { return CSG_Module::Get(GetHostApp()); }

void SignDialogsTest::InstallOwnSigner() {
  if (own_) return;
  // Set before the install, so a failed one is reported once and not tried again.
  own_ = true;
  InstallSigner(0);
}

std::unique_ptr<OwnedSignatureField> SignDialogsTest::MakeField(int status, bool signer, bool certification,
                                                               const char* handler) {
  auto field = std::make_unique<OwnedSignatureField>();
  field->value = new CPDF_Dictionary;
  field->value->SetAtString("M", CFX_ByteString("D:20240305130500-05'00'"));
  if (certification) {
    auto* refs = new CPDF_Array;
    auto* ref = new CPDF_Dictionary;
    ref->SetAtName("TransformMethod", "DocMDP");
    refs->Add(ref);
    field->value->SetAt("Reference", refs);
  }
  // No signature is checked here: the flag is set and the result filled from the arguments, so a
  // test can show any status without a signed file.
  field->verified = true;
  field->result = std::make_unique<CSG_PKIVerifyResult>();
  field->result->status = status;
  field->result->handler = handler;
  if (signer) {
    const std::string& der = certs_[0].der;
    platform::PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
        platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
    // AddCertificate hands back a context that has to be freed in its own right, besides the one
    // created above.
    platform::CertFreeCertificateContext(field->result->certs.AddCertificate(cert));
    platform::CertFreeCertificateContext(cert);
  }
  return field;
}

CFX_DIBitmap* SignDialogsTest::Icon(int index, int large) {
  auto* icons = dynamic_cast<CSG_PKIIconsProvider*>(Signatures()->GetIconsProvider());
  return icons ? icons->GetIconImage(index, large) : nullptr;
}

}  // namespace fvtest
