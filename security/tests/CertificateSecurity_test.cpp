// Certificate security: recipients grouped by permission into envelopes
// that the openssl command opens, the Adobe.PubSec dictionaries, the file
// key, and recipients found again through the user's personal store.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/crypt/crypto_api.h"
#include "engine/pdf/CPDF_Creator.h"
#include "security/protect/CPDE_ProtectorCertPolicy.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorRecipients.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_certificates.h"

namespace {

using platform::PCCERT_CONTEXT;

// Checks the writing side of certificate security step by step, then reads recipients back. The
// path runs from a recipient list through BuildEnvelopes, which yields envelopes and a seed, to
// DeriveRecipientKey for the file key and WritePubSecEncryptDict for the dictionary; one test
// drives it as a whole through ApplyPolicy and Save. The openssl command decrypts the envelopes
// and recomputes the key, so the module is not compared with itself. Certificate contexts created
// here belong to the test that asked for them and are freed at its end.
PCCERT_CONTEXT Context(const std::string& der) {
  return platform::CertCreateCertificateContext(platform::X509_ASN_ENCODING,
                                                reinterpret_cast<const BYTE*>(der.data()),
                                                static_cast<DWORD>(der.size()));
}

// Passes the length along because envelopes are binary: a string built from the pointer alone
// would end at the first zero byte.
std::string Bytes(const CFX_ByteString& s) { return std::string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// The certificates are used by index: 0 Alice, 1 Bob, 2 Carol, 3 Dave. Making them does not put
// them into the personal store; a test that needs them there calls FillPersonalStore.
class CertificateSecurity : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Alice", ""}, {"Bob", ""}, {"Carol", ""}, {"Dave", ""}}, &error)) << error;
  }
  // Alice and Bob (with their keys) and Dave (without) in "MY".
  void FillPersonalStore() {
    for (size_t i : {0u, 1u, 3u}) {
      // Dave's empty key string gives a certificate without a private key, so the store also holds
      // an entry that cannot decrypt.
      PCCERT_CONTEXT kept = fvtest::AddToPersonalStore(certs_[i].der, i != 3 ? certs_[i].pkcs8 : std::string(),
                                                       certs_[i].name, platform::CERT_STORE_ADD_NEW);
      ASSERT_NE(kept, nullptr);
      platform::CertFreeCertificateContext(kept);
    }
  }
  fvtest::TestCertificates certs_;
};

// Alice and Carol keep the default permission and Bob gets his own. Carol is added after Bob but
// still shares Alice's envelope, so grouping goes by permission and not by neighbouring entries.
TEST_F(CertificateSecurity, GroupsGetOneEnvelopeEachAndTheKeyIsTheirDigest) {
  Start();
  CPDE_ProtectorCertPolicy policy(fvtest::SecurityTest::Module()->GetApp());
  CPDE_ProtectorRecipients* recipients = policy.GetRecipients();
  const int p1 = static_cast<int>(0xFFFFF0C4);
  std::vector<PCCERT_CONTEXT> originals;
  for (size_t i = 0; i < 3; ++i) originals.push_back(Context(certs_[i].der));
  recipients->AddCertificate(originals[0]);
  // The value returned by AddCertificate identifies the new entry for SetPermission. Entries whose
  // permission is not set get every right, as the FF FF FF FF in their envelope shows.
  recipients->SetPermission(recipients->AddCertificate(originals[1]), p1);
  recipients->AddCertificate(originals[2]);
  std::vector<CFX_ByteString> envelopes;
  // Filled by BuildEnvelopes. The same seed goes into both envelopes, which is why each recipient
  // can derive the same file key whatever rights they have.
  BYTE seed[20] = {};
  ASSERT_TRUE(recipients->BuildEnvelopes(&envelopes, seed));
  ASSERT_EQ(envelopes.size(), 2u);
  const std::string seedBytes(reinterpret_cast<const char*>(seed), 20);
  // The first envelope opens for Alice and Carol with every right, the
  // second for Bob with P1 (its last byte with bit 0 set).
  std::string content, error;
  for (size_t who : {0u, 2u}) {
    ASSERT_TRUE(certs_.Decrypt(Bytes(envelopes[0]), certs_[who], &content, &error)) << error;
    // The content is 24 bytes: the 20-byte seed, then the permission with its high byte first.
    EXPECT_EQ(content, seedBytes + std::string("\xFF\xFF\xFF\xFF", 4));
  }
  ASSERT_TRUE(certs_.Decrypt(Bytes(envelopes[1]), certs_[1], &content, &error)) << error;
  // 0xFFFFF0C4 was asked for; setting bit 0 turns the last byte from C4 into C5.
  EXPECT_EQ(content, seedBytes + std::string("\xFF\xFF\xF0\xC5", 4));
  // Alice's key must not open Bob's envelope, or she could read the file under either set of
  // rights.
  EXPECT_FALSE(certs_.Decrypt(Bytes(envelopes[1]), certs_[0], &content, &error));

  // The file key: SHA-1 (16 bytes) or SHA-256 over seed, envelopes and, with
  // metadata clear, FF FF FF FF, as the openssl command computes it.
  const std::string all = seedBytes + Bytes(envelopes[0]) + Bytes(envelopes[1]);
  struct Row {
    bool encryptMetadata;
    int keyBytes;
    // The key length selects the digest. SHA-1 gives 20 bytes, of which 16 are used, while SHA-256
    // fills the 32-byte key completely. The first two rows differ only in the metadata flag and so
    // must give different keys.
    const char* digest;
  } rows[] = {{true, 16, "-sha1"}, {false, 16, "-sha1"}, {false, 32, "-sha256"}};
  for (const Row& row : rows) {
    const std::string input = all + (row.encryptMetadata ? "" : std::string("\xFF\xFF\xFF\xFF", 4));
    const std::string file = dir_.Child("hashed.bin");
    std::ofstream(file, std::ios::binary) << input;
    const fvtest::ToolResult digest = fvtest::RunTool({"openssl", "dgst", row.digest, "-binary", file});
    ASSERT_EQ(digest.status, 0);
    // Large enough for the longest row; shorter keys are compared over their own length only.
    BYTE key[32] = {};
    ASSERT_TRUE(Module()->GetCrypt()->DeriveRecipientKey(envelopes, seed, row.encryptMetadata, key, row.keyBytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), static_cast<size_t>(row.keyBytes)),
              digest.output.substr(0, static_cast<size_t>(row.keyBytes)));
  }
  for (PCCERT_CONTEXT c : originals) platform::CertFreeCertificateContext(c);
}

// Checks how cipher, key length and metadata mode turn into dictionary entries. One policy object
// serves all rows, so each row sets all three values again.
TEST_F(CertificateSecurity, PubSecDictionariesFollowCipherAndKeyLength) {
  Start();
  CPE_Document* pDoc = Open(CopySample("pubsec.pdf"));
  ASSERT_NE(pDoc, nullptr);
  CPDF_Document* doc = pDoc->GetEngineDocument();
  CPDE_ProtectorCertPolicy policy(Module()->GetApp());
  // Plain words can stand for envelopes because the dictionary writer stores them without opening
  // them, and they make the order easy to check.
  const std::vector<CFX_ByteString> envelopes = {CFX_ByteString("one"), CFX_ByteString("two")};
  struct Row {
    int cipher;
    int keyBytes;
    int metadataMode;
    const char* cfm;
    int v;
    int r;
    int length;
  } rows[] = {{2, 16, 0, "AESV2", 4, 131102, 128},
              {2, 32, 1, "AESV3", 5, 131103, 256},
              {1, 16, 0, "V2", 4, 131102, 128},
              {1, 32, 0, "AESV2", 4, 131102, 128}};
  for (const Row& row : rows) {
    policy.SetCipher(row.cipher);
    policy.SetKeyBytes(row.keyBytes);
    policy.SetMetadataMode(row.metadataMode);
    CPDF_Dictionary* dict = Module()->GetCrypt()->WritePubSecEncryptDict(doc, &policy, envelopes);
    ASSERT_NE(dict, nullptr);
    // A nonzero number shows that the dictionary was added to the document as an indirect object,
    // so the test does not delete it.
    EXPECT_NE(dict->GetObjNum(), 0u);
    EXPECT_EQ(dict->GetString("Filter"), CFX_ByteString("Adobe.PubSec"));
    EXPECT_EQ(dict->GetString("SubFilter"), CFX_ByteString("adbe.pkcs7.s5"));
    EXPECT_EQ(dict->GetInteger("V"), row.v);
    EXPECT_EQ(dict->GetInteger("R"), row.r);
    // The length is stated in the crypt filter only, in bits.
    EXPECT_FALSE(dict->KeyExist("Length"));
    EXPECT_EQ(dict->GetString("StmF"), CFX_ByteString("DefaultCryptFilter"));
    CPDF_Dictionary* filter = dict->GetDict("CF")->GetDict("DefaultCryptFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetString("CFM"), CFX_ByteString(row.cfm));
    EXPECT_EQ(filter->GetInteger("Length"), row.length);
    // The default of TRUE stands in when the key is absent, so mode 0 passes with or without it,
    // while mode 1 passes only with an explicit false.
    EXPECT_EQ(filter->GetBoolean("EncryptMetadata", TRUE), row.metadataMode == 0);
    // Index 1 must be the second envelope: Recipients has to keep the order that was hashed into
    // the key.
    EXPECT_EQ(filter->GetArray("Recipients")->GetString(1), CFX_ByteString("two"));
  }
  // Attachments only: the key is derived with metadata clear, and the
  // crypt filter says so.
  policy.SetCipher(2);
  policy.SetKeyBytes(16);
  policy.SetMetadataMode(2);
  CPDF_Dictionary* dict = Module()->GetCrypt()->WritePubSecAttachmentEncryptDict(doc, &policy, envelopes);
  ASSERT_NE(dict, nullptr);
  // Identity leaves ordinary streams unencrypted; EFF then directs embedded files to the filter
  // checked below.
  EXPECT_EQ(dict->GetString("StmF"), CFX_ByteString("Identity"));
  EXPECT_EQ(dict->GetString("EFF"), CFX_ByteString("DefEmbeddedFile"));
  CPDF_Dictionary* filter = dict->GetDict("CF")->GetDict("DefEmbeddedFile");
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->GetString("AuthEvent"), CFX_ByteString("EFOpen"));
  // The key has to be present, because a reader treats a missing one as true and would derive a
  // different file key.
  ASSERT_TRUE(filter->KeyExist("EncryptMetadata"));
  EXPECT_FALSE(filter->GetBoolean("EncryptMetadata", TRUE));
}

// Has two halves. The first applies a policy in the editor and looks at the saved file from
// outside; the second puts fresh envelopes for the same recipients into a handwritten PDF and
// reads the policy back from it.
TEST_F(CertificateSecurity, SavedFileNamesPubSecAndItsRecipientsComeBack) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  FillPersonalStore();
  Start();
  const std::string path = CopySample("recipients.pdf");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  // Handed to the document policy below and not deleted here. It must outlive the save, because
  // its recipient list is used again to build the envelopes of the second half.
  CPDE_ProtectorCertPolicy* policy = new CPDE_ProtectorCertPolicy(Module()->GetApp());
  std::vector<PCCERT_CONTEXT> originals;
  for (size_t i : {0u, 1u, 2u}) originals.push_back(Context(certs_[i].der));
  CPDE_ProtectorRecipients* recipients = policy->GetRecipients();
  recipients->AddCertificate(originals[0]);
  recipients->SetPermission(recipients->AddCertificate(originals[1]), static_cast<int>(0xFFFFF0C4));
  recipients->AddCertificate(originals[2]);
  Module()->GetDocPolicy()->Set(doc, policy);
  Module()->GetCrypt()->ApplyPolicy(doc, policy);
  // Applying the policy marks the document as modified although its pages are unchanged.
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(Save());
  // qpdf finds an encryption dictionary of a filter it does not handle; the
  // dictionary is the file's own, in clear.
  const std::string shown = fvtest::ShowEncryption(path, "");
  EXPECT_NE(shown.find("unsupported encryption filter"), std::string::npos) << shown;
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("/Adobe.PubSec"), std::string::npos);
  EXPECT_NE(written.find("/adbe.pkcs7.s5"), std::string::npos);

  // A file with these recipients read back: the envelopes that the user's
  // own certificates open give their certificates back with the permission
  // inside (every right reads as -1); Carol is not in "MY", Dave has no key.
  std::vector<CFX_ByteString> envelopes;
  BYTE seed[20] = {};
  // A second call, separate from the one behind the saved file, so these envelopes are used for
  // the handwritten PDF only.
  ASSERT_TRUE(recipients->BuildEnvelopes(&envelopes, seed));
  std::string array;
  for (const CFX_ByteString& e : envelopes) {
    // Written as hexadecimal strings, since raw envelope bytes could contain parentheses or
    // backslashes that have a meaning in PDF text.
    array += "<";
    for (FX_STRSIZE i = 0; i < e.GetLength(); ++i) {
      char pair[3];
      // Without the cast a byte such as 0xFF could be a negative char and print as FFFFFFFF, which
      // does not fit the two digits and terminator of `pair`.
      std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(e[i]));
      array += pair;
    }
    array += "> ";
  }
  // The PDF has no pages; only its encryption dictionary, object 3, is of interest. Its entries
  // have the shape that the dictionary test expects for cipher 2 with 16 key bytes.
  const std::string fixture = WriteFile(
      "locked.pdf",
      fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                            "<< /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s5 /V 4 /R 131102 /CF << "
                            "/DefaultCryptFilter << /CFM /AESV2 /Length 128 /EncryptMetadata true /Recipients [" +
                                array + "] >> >> /StmF /DefaultCryptFilter /StrF /DefaultCryptFilter >>"},
                           "/Encrypt 3 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]"));
  CPDF_Parser parser;
  // The document does not have to open: reading the policy needs only the encryption dictionary,
  // which must survive the failed parse.
  EXPECT_NE(parser.StartParse(fixture.c_str()), PDFPARSE_ERROR_SUCCESS);
  ASSERT_NE(parser.GetEncryptDict(), nullptr);
  std::unique_ptr<CPDE_ProtectorPolicy> read(Module()->GetCrypt()->ReadPolicyFromParser(&parser, nullptr));
  ASSERT_NE(read, nullptr);
  // Checked with ASSERT because the cast on the next line relies on the policy being of the
  // certificate kind.
  ASSERT_EQ(read->GetType(), 1);
  CPDE_ProtectorRecipients* found = static_cast<CPDE_ProtectorCertPolicy*>(read.get())->GetRecipients();
  EXPECT_EQ(read->GetMetadataMode(), 0);
  EXPECT_EQ(read->GetCipher(), 2);
  // Alice and Bob are the two. Carol is addressed by the first envelope but gets no entry, because
  // only certificates from the personal store are given back.
  EXPECT_EQ(found->ListCertificates().size(), 2u);
  EXPECT_EQ(found->GetPermission(originals[0]), -1);
  // C5 and not the C4 that was set above: bit 0 was added when the envelope was written, and
  // reading does not take it away.
  EXPECT_EQ(found->GetPermission(originals[1]), static_cast<int>(0xFFFFF0C5));
  EXPECT_FALSE(found->Contains(originals[2]));
  for (PCCERT_CONTEXT c : originals) platform::CertFreeCertificateContext(c);
}

// An empty recipient list makes ApplyCertificatePolicy return false and leave the document as it
// was: no security state on the writer and no modified flag.
TEST_F(CertificateSecurity, NoRecipientStagesNothingAndSaysNothing) {
  Start();
  CPE_Document* pDoc = Open(CopySample("refused.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CPDE_ProtectorCertPolicy policy(Module()->GetApp());
  // Messages are counted before and after, so anything reported while starting or opening does not
  // disturb the check.
  const size_t before = Messages().size();
  EXPECT_FALSE(Module()->GetCrypt()->ApplyCertificatePolicy(doc, &policy));
  EXPECT_EQ(Messages().size(), before);
  EXPECT_EQ(CPSL_Crypt::GetWriter(doc)->GetSecurityState(), 0);
  EXPECT_FALSE(doc->IsModified());
}

}  // namespace
