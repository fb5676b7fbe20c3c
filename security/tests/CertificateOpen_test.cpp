// Opening certificate-secured files: three Recipients envelopes made by the
// openssl command, the user holding the key of the third; the file opens,
// shows what its clear twin shows, takes its permissions from the envelope
// and is saved with its security; without the key, or with plug-ins that
// refuse, it does not open; Combine takes it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/IGlobalWnd.h"
#include "app/core/module_table.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/shell/CPE_AddMergeFilesDlg.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_DocumentImpl.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "engine/core/fx_crypt.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "platform/crypt/crypto_api.h"
#include "platform/crypt/crypto_libraries.h"
#include "security/ids/CSG_CertStore.h"
#include "security/protect/cert_decrypt_callbacks.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_certificates.h"

namespace {

// Encrypts a one-page PDF for three certificate recipients and checks that the engine, the editor,
// Combine and the shared dialogs open it. WriteSecured builds each file from ClearTwin, with the
// envelopes and the digest behind the file key coming from the openssl command rather than from
// the code under test. ExpectOpensLikeTheTwin then compares rights, title and drawing with the
// clear PDF. Opening depends on two pieces of shared state: a recipient's key in the personal
// store, put there by HoldKeyOf, and the decryption callback, which SetUp starts and some tests
// release and start again.
const char kContent[] =
    "1 0 0 rg 20 20 80 60 re f 0 0 1 rg 110 110 60 60 re f BT /F1 16 Tf 0 g 20 150 Td (Secret marker) Tj ET";

// The page text and the title both contain the word "Secret", so one byte search over a secured
// file shows whether a stream or a string was left in clear. The /ID is fixed, which keeps the
// bytes the same on each call.
std::string ClearTwin() {
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
       pagetest::StreamObject("", kContent), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
       "<< /Title (Secret title) >>"},
      "/Info 6 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives null when the page does not load, so callers check the result before they compare pixels.
std::unique_ptr<CFX_DIBitmap> RenderFirstPage(CPDF_Parser* parser) {
  auto page = pagetest::LoadPage(parser->GetDocument());
  return page ? pagetest::Render(page.get()) : nullptr;
}

// One way to secure the twin. A `v` below 4 means no crypt filters: `cfm` then only names the
// file, and RC4 is used. `keyBytes` sets the key length and also the digest: 32 takes SHA-256,
// anything else SHA-1.
struct Cipher {
  const char* cfm;
  int v;
  int keyBytes;
  bool encryptMetadata;
};

// Holds three certificates whose order matters: 0 is Alice, 1 Bob and 2 Carol, and WriteSecured
// gives the tested permission to index 2 only.
class CertificateOpen : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Alice", ""}, {"Bob", ""}, {"Carol", ""}}, &error)) << error;
    // Comes after the base set-up, and TearDown undoes the two in reverse order. A test that
    // releases the module in between starts it again, so that TearDown has something to release.
    InitCertDecryptModule();
  }
  void TearDown() override {
    ReleaseCertDecryptModule();
    fvtest::SecurityTest::TearDown();
  }
  // Puts the recipient's certificate and key into "MY".
  void HoldKeyOf(size_t who) {
    platform::PCCERT_CONTEXT kept = fvtest::AddToPersonalStore(certs_[who].der, certs_[who].pkcs8, certs_[who].name);
    ASSERT_NE(kept, nullptr);
    platform::CertFreeCertificateContext(kept);
  }
  // An envelope of the content for one recipient, made by openssl.
  std::string Envelope(size_t who, const std::string& content) {
    const std::string in = dir_.Child("content.bin"), out = dir_.Child("envelope.der");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before openssl reads it.
    std::ofstream(in, std::ios::binary) << content;
    // -binary keeps openssl from converting line endings in the content, which would alter seed or
    // permission bytes. The -aes128 here protects the envelope and has nothing to do with the
    // cipher of the document.
    const fvtest::ToolResult r = fvtest::RunTool({"openssl", "cms", "-encrypt", "-binary", "-outform", "DER",
                                                  "-aes128", "-in", in, "-out", out, certs_[who].certPath});
    EXPECT_EQ(r.status, 0) << r.output;
    return ReadAll(out);
  }
  // Returns the raw digest bytes, 20 for -sha1 and 32 for -sha256, which callers cut to the key
  // length.
  std::string Digest(const std::string& data, const char* algorithm) {
    const std::string file = dir_.Child("hashed.bin");
    std::ofstream(file, std::ios::binary) << data;
    const fvtest::ToolResult r = fvtest::RunTool({"openssl", "dgst", algorithm, "-binary", file});
    EXPECT_EQ(r.status, 0);
    return r.output;
  }
  // The clear twin secured for Alice, Bob and Carol, each in an envelope
  // of their own; Carol's grants `p`.
  std::string WriteSecured(const std::string& name, const Cipher& cipher, DWORD p) {
    const std::string seed = "0123456789abcdefghij";
    std::vector<std::string> envelopes;
    for (size_t who = 0; who < 3; ++who) {
      const DWORD grant = who == 2 ? p : 0xFFFFFFFF;
      std::string content = seed;
      // Appends the permission with its high byte first, so 0xFFFFF0C4 becomes FF FF F0 C4. With
      // the 20-byte seed the content is 24 bytes long.
      for (int shift = 24; shift >= 0; shift -= 8) content += static_cast<char>((grant >> shift) & 0xFF);
      envelopes.push_back(Envelope(who, content));
    }
    std::string hashed = seed;
    // The envelopes are hashed in the order in which they go into Recipients below. A different
    // order would give a key that the reader cannot derive again.
    for (const std::string& e : envelopes) hashed += e;
    // The length is passed explicitly, as for any raw bytes here; the four bytes join the hash
    // only when metadata stays in clear, so both settings lead to different keys.
    if (!cipher.encryptMetadata) hashed += std::string("\xFF\xFF\xFF\xFF", 4);
    // A 5-byte key is the first 5 of the 20 SHA-1 bytes, a 16-byte key the first 16, and a 32-byte
    // key the whole SHA-256 digest.
    const std::string key = Digest(hashed, cipher.keyBytes == 32 ? "-sha256" : "-sha1").substr(0, cipher.keyBytes);

    const std::string clear = ClearTwin();
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(clear.data()), clear.size()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    auto* recipients = new CPDF_Array;
    for (const std::string& e : envelopes)
      recipients->Add(new CPDF_String(CFX_ByteString(e.data(), static_cast<FX_STRSIZE>(e.size())), TRUE));
    auto* filter = new CPDF_Dictionary;
    filter->SetAtName("CFM", cipher.cfm);
    filter->SetAt("Recipients", recipients);
    filter->SetAtBoolean("EncryptMetadata", cipher.encryptMetadata);
    // Counted in bits: 16 key bytes are written as 128.
    filter->SetAtInteger("Length", cipher.keyBytes * 8);
    auto* cf = new CPDF_Dictionary;
    cf->SetAt("DefaultCryptFilter", filter);
    auto* dict = new CPDF_Dictionary;
    dict->SetAtName("Filter", "Adobe.PubSec");
    dict->SetAtInteger("V", cipher.v);
    if (cipher.v < 4) {
      // No crypt filters: RC4 for everything, the recipients in the
      // dictionary itself.
      dict->SetAtName("SubFilter", "adbe.pkcs7.s3");
      dict->SetAtInteger("Length", cipher.keyBytes * 8);
      // The array is cloned because the original hangs below `cf`, which is deleted on the next
      // line.
      dict->SetAt("Recipients", filter->GetArray("Recipients")->Clone());
      delete cf;
    } else {
      dict->SetAtName("SubFilter", "adbe.pkcs7.s5");
      dict->SetAtInteger("R", cipher.v == 5 ? 131103 : 131102);
      dict->SetAt("CF", cf);
      dict->SetAtName("StmF", "DefaultCryptFilter");
      dict->SetAtName("StrF", "DefaultCryptFilter");
    }
    // The dictionary becomes an object of the document first, and the creator is then given it by
    // its object number.
    const DWORD num = doc->AddIndirectObject(dict);
    CPDF_StandardCryptoHandler handler;
    // RC4 serves the V2 filter and both rows without crypt filters; AESV2 and AESV3 take AES, with
    // 16 and 32 key bytes.
    EXPECT_TRUE(handler.Init(std::string(cipher.cfm) == "V2" || cipher.v < 4 ? FXCIPHER_RC4 : FXCIPHER_AES,
                             reinterpret_cast<const BYTE*>(key.data()), cipher.keyBytes));
    CPDF_Creator creator(doc);
    EXPECT_TRUE(creator.SetCustomSecurity(doc->GetIndirectObject(num)->AsDictionary(), &handler,
                                          cipher.encryptMetadata));
    const std::string path = dir_.Child(name);
    EXPECT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
    return path;
  }
  // The file opens as the clear twin does: same drawing, title and rights.
  void ExpectOpensLikeTheTwin(const std::string& path, DWORD p, const std::string& label) {
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u) << label;
    // Shows that the file was opened through its recipients and not as an unencrypted one.
    ASSERT_NE(parser.GetPubKeySecurityHandler(), nullptr) << label;
    EXPECT_EQ(parser.GetSecurityFilter(), CFX_ByteString("Adobe.PubSec")) << label;
    EXPECT_EQ(parser.GetPermissions(), p) << label;
    EXPECT_EQ(parser.GetDocument()->GetInfo()->GetString("Title"), CFX_ByteString("Secret title")) << label;
    const std::string clear = ClearTwin();
    CPDF_Parser twin;
    ASSERT_EQ(twin.StartParse(reinterpret_cast<const BYTE*>(clear.data()), clear.size()), 0u);
    auto drawn = RenderFirstPage(&parser);
    auto expected = RenderFirstPage(&twin);
    // Both bitmaps are dereferenced below, so a page that failed to render must stop the check
    // here.
    ASSERT_TRUE(drawn && expected) << label;
    EXPECT_LT(pagetest::DiffRatio(*drawn, *expected), 0.001) << label;
    // Guards against two equally blank pages. Bitmap rows count from the top: at one pixel per
    // unit, row 150 of the 200-unit page is y = 50, and (50, 50) lies in the rectangle from (20,
    // 20) to (100, 80).
    EXPECT_EQ(drawn->GetPixel(50, 150) & 0xFFFFFF, 0xFF0000u) << label;  // the red square
  }
  fvtest::TestCertificates certs_;
};

// Other tests pick rows by index (0, 1 and 2), so new rows belong at the end.
const Cipher kCiphers[] = {{"V2", 4, 16, true},    {"AESV2", 4, 16, true}, {"AESV3", 5, 32, true},
                           {"AESV2", 4, 16, false}, {"RC4-40", 1, 5, true}, {"RC4-128", 2, 16, true}};

// The order matters: the files must fail while the store lacks the key, then open once Carol's key
// is added. Nothing about the files changes in between.
TEST_F(CertificateOpen, TheThirdRecipientOpensEveryCipher) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const DWORD p = 0xFFFFF0C4;
  std::vector<std::string> files;
  // The "-clearmeta" suffix keeps the two AESV2 rows from writing to the same file.
  for (const Cipher& cipher : kCiphers)
    files.push_back(WriteSecured(std::string(cipher.cfm) + (cipher.encryptMetadata ? "" : "-clearmeta") + ".pdf",
                                 cipher, p));
  // Without Carol's key nothing opens: certificate error.
  for (const std::string& path : files) {
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_CERT)) << path;
    // The encryption dictionary stays readable after the failed parse, so a caller can still tell
    // how the file is secured.
    ASSERT_NE(parser.GetEncryptDict(), nullptr);
    const std::string bytes = ReadAll(path);
    // Holds for the clear-metadata row too, because the twin has no metadata stream and its title
    // is an ordinary encrypted string.
    EXPECT_EQ(bytes.find("Secret"), std::string::npos) << path;
    // Other readers know only the standard handler.
    EXPECT_NE(fvtest::ShowEncryption(path, "").find("unsupported encryption filter"), std::string::npos) << path;
    EXPECT_NE(fvtest::RunTool({"pdfinfo", path}).status, 0) << path;
  }
  HoldKeyOf(2);
  for (const std::string& path : files) ExpectOpensLikeTheTwin(path, p, path);
  // Without the module's callback the engine has nobody to open envelopes.
  ReleaseCertDecryptModule();
  {
    // This file opened a moment ago with the same key in the store, so only the missing callback
    // can explain the error.
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(files[1].c_str()), static_cast<DWORD>(PDFPARSE_ERROR_CERT));
  }
  InitCertDecryptModule();
}

// Saves one RC4 and one AES-256 file twice, as a full rewrite and as an appended update. No
// security is set on either creator, so it has to be carried over from the parsed document.
TEST_F(CertificateOpen, SavedCopiesKeepTheSecurity) {
  const DWORD p = 0xFFFFFFFC;
  HoldKeyOf(2);
  for (const Cipher& cipher : {kCiphers[0], kCiphers[2]}) {
    const std::string path = WriteSecured(std::string("saved-") + cipher.cfm + ".pdf", cipher, p);
    const std::string full = dir_.Child(std::string("full-") + cipher.cfm + ".pdf");
    const std::string update = dir_.Child(std::string("update-") + cipher.cfm + ".pdf");
    {
      CPDF_Parser parser;
      ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
      CPDF_Creator whole(parser.GetDocument());
      ASSERT_TRUE(whole.Create(full.c_str())) << whole.GetLastError().c_str();
      // Set after the full copy is written, so only the update holds the subject. It contains
      // "Secret" as well, and the byte search below therefore covers the newly added string.
      parser.GetDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("Secret subject"));
      CPDF_Creator incremental(parser.GetDocument());
      ASSERT_TRUE(incremental.Create(update.c_str(), FPDFCREATE_INCREMENTAL)) << incremental.GetLastError().c_str();
    }
    for (const std::string& copy : {full, update}) {
      const std::string bytes = ReadAll(copy);
      EXPECT_EQ(bytes.find("Secret"), std::string::npos) << copy;
      EXPECT_NE(bytes.find("/Adobe.PubSec"), std::string::npos) << copy;
      // Would find a copy that had been switched to the password handler.
      EXPECT_EQ(bytes.find("/Standard"), std::string::npos) << copy;
      ExpectOpensLikeTheTwin(copy, p, copy);
    }
    CPDF_Parser updated;
    ASSERT_EQ(updated.StartParse(update.c_str()), 0u);
    EXPECT_EQ(updated.GetDocument()->GetInfo()->GetString("Subject"), CFX_ByteString("Secret subject"));
    // One revision is the original file and the other the appended update; a full rewrite would
    // not leave two.
    EXPECT_EQ(updated.GetRevisions().size(), 2u);
  }
}

TEST_F(CertificateOpen, TheEditorOpensEditsAndSavesTheFile) {
  HoldKeyOf(2);
  const DWORD p = 0xFFFFF0C4;
  const std::string path = WriteSecured("editor.pdf", kCiphers[1], p);
  Start();
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  ASSERT_NE(doc->GetPDFDocument(), nullptr);
  EXPECT_EQ(doc->GetPDFDocument()->GetPageCount(), 1);
  // The two lowest bits are left out of the comparison on both sides.
  EXPECT_EQ(doc->GetPermissions() & 0xFFFFFFFC, p & 0xFFFFFFFC);
  doc->GetPDFDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("Secret subject"));
  // The subject was changed directly in the engine's document, past the editor's own object, so
  // the change is reported by hand before saving.
  doc->SetModified();
  ASSERT_TRUE(Save());
  const std::string bytes = ReadAll(path);
  EXPECT_EQ(bytes.find("Secret"), std::string::npos);
  ExpectOpensLikeTheTwin(path, p, "saved by the editor");
}

// Registers fake plug-ins whose decryption refuses and counts its calls. The counter tells apart a
// plug-in that was passed over from one that was asked.
TEST_F(CertificateOpen, PluginsAnswerOnlyInPairs) {
  HoldKeyOf(2);
  const std::string path = WriteSecured("plugins.pdf", kCiphers[1], 0xFFFFFFFC);
  // Static, because a lambda that captures nothing can still reach it, and only such a lambda
  // converts to a function pointer. It is set to 0 separately since it would keep its value if the
  // test ran again in the same process.
  static int asked = 0;
  asked = 0;
  // The same table is registered under both library names; the unary plus turns each lambda into a
  // plain function pointer for the cast.
  const platform::CRYPTO_LIBRARY_EXPORT refusing[] = {
      {"DecodeRSAP7EnvelopedData", reinterpret_cast<void*>(+[](const BYTE*, DWORD, BYTE**, DWORD*) {
         ++asked;
         return 1;
       })},
      {"CryptoFree", reinterpret_cast<void*>(+[](void*) {})}};
  const CFX_WideString ms = CSG_CertStore::PluginPath("jrsysMSCryptoDll.dll");
  const CFX_WideString crypto = CSG_CertStore::PluginPath("jrsysCryptoDll.dll");
  ASSERT_EQ(ms.Left(1), CFX_WideString(u"/"));
  // One plug-in alone is let go and the CryptoAPI layer decrypts.
  platform::RegisterCryptoLibrary(ms.c_str(), refusing, 2);
  {
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(path.c_str()), 0u);
    EXPECT_EQ(asked, 0);
  }
  // Both present: their refusal is the answer, CryptoAPI is not asked.
  platform::RegisterCryptoLibrary(crypto.c_str(), refusing, 2);
  {
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_CERT));
    EXPECT_EQ(asked, 3);  // once per Recipients entry
  }
  // A null table with no entries withdraws the registration, so that later tests do not meet the
  // refusing plug-ins.
  platform::RegisterCryptoLibrary(ms.c_str(), nullptr, 0);
  platform::RegisterCryptoLibrary(crypto.c_str(), nullptr, 0);
}

// The module factory is set before Start, and the key is added before the file is first opened.
TEST_F(CertificateOpen, CombineAndTheSharedDialogsTakeTheFile) {
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  Start();
  HoldKeyOf(2);
  const std::string path = WriteSecured("combine.pdf", kCiphers[1], 0xFFFFFFFC);
  EXPECT_NE(CheckPdfForCombine(nullptr, fvtest::W(path), CFX_ByteString()), nullptr);
  // Together with the last check of the test this shows that Combine is silent on success and
  // reports a refusal.
  EXPECT_TRUE(Messages().empty());
  // The shared dialogs reopen it with the callback on the parser.
  IGlobalWnd* pShared = GetGlobalWnd(Module()->GetApp());
  ASSERT_NE(pShared, nullptr);
  {
    CPDF_Parser parser;
    EXPECT_EQ(pShared->PrepareSecurityHandler(&parser), 1);
    EXPECT_EQ(pShared->OpenWithCertificate(&parser, fvtest::W(path), 1), 1);
    EXPECT_NE(parser.GetDocument(), nullptr);
  }
  // Before the decryption module starts (or after it ends) nobody opens
  // envelopes: Combine refuses the file.
  ReleaseCertDecryptModule();
  {
    CPDF_Parser parser;
    EXPECT_EQ(pShared->PrepareSecurityHandler(&parser), 0);
  }
  EXPECT_EQ(CheckPdfForCombine(nullptr, fvtest::W(path), CFX_ByteString()), nullptr);
  // Started again before the final ASSERT, so TearDown finds the module running even if that check
  // fails.
  InitCertDecryptModule();
  ASSERT_FALSE(Messages().empty());
}

}  // namespace
