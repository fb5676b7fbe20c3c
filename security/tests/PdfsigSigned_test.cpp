// Signatures made by another producer: pdfsig signs with an NSS database
// holding the test CA's signer (or a signer of another CA), and the module
// judges each signature as pdfsig does: status 0 exactly when pdfsig finds
// it valid and covering the whole file, and a known signer exactly when
// pdfsig, with the test CA trusted in its database, trusts the certificate.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/crypt/crypto_api.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/signature_verify.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

// Signs small PDFs with pdfsig and openssl, damages some of them, and compares the module's
// verdict on each signature with pdfsig's. The fixture prepares two separate CAs, their NSS
// databases and an unsigned page, and puts the first CA in the user's root store. For each file
// the test gathers signature values from the form's field tree, verifies them, and cuts the
// matching block out of pdfsig's text output. Both sides are matched by index, so the order in
// which values are collected must agree with pdfsig's numbering.
void CollectValues(CPDF_Dictionary* node, int depth, std::vector<CPDF_Dictionary*>* out) {
  // The depth limit ends the walk when Kids entries loop back to an ancestor; a null node simply
  // adds nothing.
  if (!node || depth > 32) return;
  CPDF_Dictionary* value = node->GetString("FT") == "Sig" ? node->GetDict("V") : nullptr;
  if (value && IsSignedValue(*value)) out->push_back(value);
  // Kids are visited after their parent and in array order, which fixes the order of the collected
  // values.
  if (CPDF_Array* kids = node->GetArray("Kids"))
    for (DWORD i = 0; i < kids->GetCount(); ++i) CollectValues(kids->GetDict(i), depth + 1, out);
}

// pdfsig's block of signature `index` (from 0).
std::string Block(const std::string& output, size_t index) {
  // The colon is part of the search so that "Signature #1:" cannot match "Signature #10:". Index 0
  // takes the text from "Signature #1:" up to "Signature #2:".
  const size_t begin = output.find("Signature #" + std::to_string(index + 1) + ":");
  // An empty block contains no verdict text, so a signature that pdfsig does not list counts as
  // neither accepted nor trusted.
  if (begin == std::string::npos) return {};
  const size_t end = output.find("Signature #" + std::to_string(index + 2) + ":");
  return output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

class PdfsigSigned : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    for (const char* tool : {"openssl", "pdfsig", "certutil", "pk12util"}) ASSERT_TRUE(fvtest::NeedTool(tool));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", ""}}, &error)) << error;
    ASSERT_TRUE(strangers_.Make({{"Stranger", ""}}, &error)) << error;
    signerDb_ = dir_.Child("signer-db");
    strangerDb_ = dir_.Child("stranger-db");
    trustDb_ = dir_.Child("trust-db");
    ASSERT_TRUE(fvtest::MakeNssDatabase(certs_, {0}, false, signerDb_, &error)) << error;
    ASSERT_TRUE(fvtest::MakeNssDatabase(strangers_, {0}, false, strangerDb_, &error)) << error;
    // This database gets no signer, only the CA marked as trusted; it serves for checking, while
    // the other two serve for signing.
    ASSERT_TRUE(fvtest::MakeNssDatabase(certs_, {}, true, trustDb_, &error)) << error;
    const std::string content = "BT /F1 24 Tf 20 100 Td (Signed) Tj ET";
    plain_ = dir_.Child("plain.pdf");
    fvtest::WriteFileBytes(
        plain_, fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
                                      " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1"
                                      " /BaseFont /Helvetica >> >> >> >>",
                                      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                                          "\nendstream"}));
    // A trial signature tells a pdfsig that cannot sign here from a real failure. The skip leaves
    // SetUp at once, so nothing below it runs and the test body is not entered.
    if (!fvtest::PdfsigSign(signerDb_, "Signer", plain_, dir_.Child("probe.pdf"), {}, &error))
      GTEST_SKIP() << "pdfsig cannot sign in this environment: " << error;
    // The factory has to be registered before Start, so that the module exists when the test asks
    // for it.
    SetModuleFactory("Signature", &CSG_Module::Create);
    Start();
    // The test CA is a root of the user's store, as it is trusted in the
    // NSS database pdfsig checks with.
    const std::string& der = certs_.caDer();
    platform::HCERTSTORE root = platform::CertOpenSystemStoreA(0, "Root");
    ASSERT_NE(root, nullptr);
    platform::PCCERT_CONTEXT ca = platform::CertCreateCertificateContext(
        platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
    ASSERT_NE(ca, nullptr);
    // Replacing an existing entry lets the addition succeed if the certificate is already there.
    // EXPECT lets a failure still reach the two release calls below.
    EXPECT_TRUE(platform::CertAddCertificateContextToStore(root, ca, platform::CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
    platform::CertFreeCertificateContext(ca);
    platform::CertCloseStore(root, 0);
  }
  void TearDown() override {
    fvtest::SecurityTest::TearDown();
    // The factory table is shared beyond this fixture, so the entry is cleared once the base class
    // has finished tearing down.
    SetModuleFactory("Signature", nullptr);
  }
  std::string Sign(const std::string& db, const std::string& nick, const std::string& input, const std::string& name,
                   const std::vector<std::string>& options = {}) {
    std::string error;
    const std::string out = dir_.Child(name);
    EXPECT_TRUE(fvtest::PdfsigSign(db, nick, input, out, options, &error)) << error;
    return out;
  }
  fvtest::TestCertificates certs_, strangers_;
  std::string signerDb_, strangerDb_, trustDb_, plain_;
};

TEST_F(PdfsigSigned, StatusAndSignerAgreeWithPdfsig) {
  CSG_Module* module = CSG_Module::Get(GetHostApp());
  ASSERT_NE(module, nullptr);
  const std::string signedFile = Sign(signerDb_, "Signer", plain_, "sha256.pdf");
  std::string tampered = fvtest::ReadFileBytes(signedFile);
  const size_t at = tampered.find("(Signed) Tj");
  ASSERT_NE(at, std::string::npos);
  // Both strings are 11 characters long, so every offset and the signed byte range stay the same
  // and only the signed content differs.
  tampered.replace(at, 11, "(Signad) Tj");
  const std::string tamperedFile = dir_.Child("tampered.pdf");
  fvtest::WriteFileBytes(tamperedFile, tampered);
  std::string error;
  const std::string ownFile = fvtest::WriteSignedPdf(certs_, 0, {}, dir_.Child("openssl.pdf"), &error);
  ASSERT_FALSE(ownFile.empty()) << error;
  const std::string ownStranger = fvtest::WriteSignedPdf(strangers_, 0, {}, dir_.Child("openssl-stranger.pdf"), &error);
  ASSERT_FALSE(ownStranger.empty()) << error;
  // The signature's contents overwritten in place (the byte range stays
  // sound): nothing in them names a signer.
  auto overwritten = [&](const std::string& name, const std::string& pattern) {
    std::string bytes = fvtest::ReadFileBytes(signedFile);
    // The trailing "<" skips the page's "/Contents 4 0 R" and finds the signature's hex string.
    // The whole pattern is 11 characters, hence the offset added below.
    const size_t open = bytes.find("/Contents <");
    const size_t close = bytes.find('>', open);
    EXPECT_NE(close, std::string::npos);
    const size_t first = open + 11;
    // The pattern repeats to fill the old length exactly: with 12 characters, the 13th byte is the
    // first pattern character again.
    for (size_t i = first; i < close; ++i) bytes[i] = pattern[(i - first) % pattern.size()];
    const std::string path = dir_.Child(name);
    fvtest::WriteFileBytes(path, bytes);
    return path;
  };
  struct Row {
    const char* name;
    std::string path;
    // In the file signed again, the first signature gets 5: it still verifies but no longer covers
    // the whole file. The second covers everything and gets 0.
    std::vector<int> statuses;  // per signature, in the file's order
    // Knowing the signer is separate from validity: the changed file has status 1 but a known
    // signer, while the other CA's signature has status 0 and an unknown one.
    std::vector<int> known;     // IsSignerKnown of each
  } rows[] = {
      {"SHA-256", signedFile, {0}, {1}},
      {"with a reason", Sign(signerDb_, "Signer", plain_, "reason.pdf", {"-reason", "Approved"}), {0}, {1}},
      {"signer of another CA", Sign(strangerDb_, "Stranger", plain_, "stranger.pdf"), {0}, {0}},
      {"a signed byte changed", tamperedFile, {1}, {1}},
      {"signed again", Sign(strangerDb_, "Stranger", signedFile, "twice.pdf"), {5, 0}, {1, 0}},
      {"made by openssl", ownFile, {0}, {1}},
      {"made by openssl, another CA", ownStranger, {0}, {0}},
      {"contents zeroed", overwritten("zeroed.pdf", "0"), {1}, {0}},
      {"contents junk", overwritten("junk.pdf", "3082DEADBEEF"), {1}, {0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(row.path, ""));
    ASSERT_NE(parser, nullptr);
    CPDF_Dictionary* form = parser->GetDocument()->GetRoot()->GetDict("AcroForm");
    ASSERT_NE(form, nullptr);
    std::vector<CPDF_Dictionary*> values;
    CPDF_Array* fields = form->GetArray("Fields");
    for (DWORD i = 0; fields && i < fields->GetCount(); ++i) CollectValues(fields->GetDict(i), 0, &values);
    // The loop below indexes both expectation lists by value, so a different count must stop the
    // test here.
    ASSERT_EQ(values.size(), row.statuses.size());
    const fvtest::ToolResult checked = fvtest::RunTool({"pdfsig", "-no-ocsp", row.path});
    // Trust asks the revocation step too: with -no-ocsp this pdfsig calls
    // every chain an unknown issue. The certificates name no responder, so
    // nothing is asked over the network.
    const fvtest::ToolResult trusted = fvtest::RunTool({"pdfsig", "-nssdir", "sql:" + trustDb_, row.path});
    for (size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(i);
      std::unique_ptr<CSG_PKIVerifyResult> result;
      const int status = VerifySignatureValue(*parser, *values[i], module->GetHandlersMgr(), &result);
      EXPECT_EQ(status, row.statuses[i]);
      const std::string block = Block(checked.output, i);
      // Validity alone is not enough. For status 5 pdfsig reports a valid signature without the
      // whole-document line, so this is false and agrees with a non-zero status.
      const bool theyAccept = block.find("Signature is Valid.") != std::string::npos &&
                              block.find("Total document signed") != std::string::npos;
      EXPECT_EQ(status == 0, theyAccept) << block;
      ASSERT_NE(result, nullptr);
      const int known = result->IsSignerKnown(GetHostApp());
      EXPECT_EQ(known, row.known[i]);
      // pdfsig judges the certificate of a signature that verifies.
      const std::string trust = Block(trusted.output, i);
      // Status 1 is left out, since pdfsig gives no certificate verdict there to compare with,
      // even where the signer is known.
      if (status == 0 || status == 5) {
        EXPECT_EQ(trust.find("Certificate is Trusted.") != std::string::npos, known == 1) << trust;
      }
    }
  }
}

}  // namespace
