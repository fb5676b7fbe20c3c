// PKCS #12 files made by the openssl command imported into key containers,
// their password test, and which certificates' chains verify.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crypt/crypto_api.h"
#include "platform/crypt/tests/crypt_test_support.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_certificates.h"

namespace platform {
namespace {

// Runs the openssl command to make a CA with leaf certificates for Alice and Bob, then checks how
// a .pfx is imported and which chains verify. SetUp fills certs_, and MakePfx, CaDer and Put turn
// its files into bytes and store entries for the test bodies. The import test watches the key
// container folder by entry count and file mode. The chain tests vary the anchors through the
// "Root" store and the SSL_CERT_FILE and SSL_CERT_DIR variables.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each enumeration call takes the previous context back, so a loop that runs to null leaves none
// to free; leaving it early would leak one.
int CountIn(HCERTSTORE store) {
  int n = 0;
  for (PCCERT_CONTEXT c = CertEnumCertificatesInStore(store, nullptr); c; c = CertEnumCertificatesInStore(store, c))
    ++n;
  return n;
}

// A folder that does not exist yet counts as 0, because the directory iterator would throw on it.
size_t Containers() {
  const std::string folder = GetKeyContainerFolder();
  if (!std::filesystem::exists(folder)) return 0;
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

class Pkcs12Trust : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Alice", ""}, {"Bob", ""}}, &error)) << error;
  }
  // Alice's key and certificate with the CA in a .pfx under the password.
  std::string MakePfx(const std::string& password) {
    // The path is the same on every call, so a second password overwrites the first file; the
    // returned bytes stay valid.
    const std::string out = certs_.folder() + "/alice.pfx";
    const fvtest::ToolResult r =
        fvtest::RunTool({"openssl", "pkcs12", "-export", "-inkey", certs_[0].keyPath, "-in", certs_[0].certPath,
                         "-certfile", certs_.folder() + "/ca.pem", "-passout", "pass:" + password, "-out", out});
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and only compiles in a
    // void method.
    EXPECT_EQ(r.status, 0) << r.output;
    return ReadAll(out);
  }
  // A failed ASSERT in here leaves only this method, and the calling test runs on. Replacing
  // existing entries lets the same certificate be put twice.
  void Put(const char* storeName, const std::string& der) {
    HCERTSTORE store = CertOpenSystemStoreA(0, storeName);
    ASSERT_NE(store, nullptr);
    PCCERT_CONTEXT c = Context(der);
    ASSERT_TRUE(CertAddCertificateContextToStore(store, c, CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
    CertFreeCertificateContext(c);
    CertCloseStore(store, 0);
  }
  std::string CaDer() {
    const std::string out = certs_.folder() + "/ca.der";
    fvtest::RunTool({"openssl", "x509", "-in", certs_.folder() + "/ca.pem", "-outform", "DER", "-out", out});
    return ReadAll(out);
  }
  fvtest::TestCertificates certs_;
};

TEST_F(Pkcs12Trust, ImportPutsTheKeyIntoASealedContainerAndAWrongPasswordNothing) {
  // The second password is 12 bytes of UTF-8 for six characters outside ASCII. openssl gets the
  // bytes and the API six UTF-16 units, so both must derive the same key from different encodings.
  for (const std::string& password : {std::string("pw"), std::string("\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C")}) {
    SCOPED_TRACE(password);
    std::string pfx = MakePfx(password);
    // The blob only points into pfx, which must stay alive and unchanged until the last call that
    // uses it.
    CRYPT_DATA_BLOB blob = {static_cast<DWORD>(pfx.size()), reinterpret_cast<BYTE*>(pfx.data())};
    EXPECT_TRUE(PFXIsPFXBlob(&blob));
    const std::u16string wide = Utf8ToUtf16(password);
    EXPECT_TRUE(PFXVerifyPassword(&blob, wide.c_str(), 0));
    EXPECT_FALSE(PFXVerifyPassword(&blob, u"wrong", 0));
    // Counted anew in each round, since the container of the first password is still there in the
    // second.
    const size_t before = Containers();
    EXPECT_EQ(PFXImportCertStore(&blob, u"wrong", 0), nullptr);
    EXPECT_EQ(Containers(), before);
    HCERTSTORE store = PFXImportCertStore(&blob, wide.c_str(), 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(CountIn(store), 2);  // the leaf and the CA
    // Two certificates but one new container: only the leaf comes with a private key.
    EXPECT_EQ(Containers(), before + 1);
    // The leaf's key opens an envelope to it.
    PCCERT_CONTEXT alice = Context(certs_[0].der);
    // The context made from DER only serves as the search pattern; the key is asked of the context
    // found in the imported store.
    PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, alice, nullptr);
    ASSERT_NE(found, nullptr);
    HCRYPTPROV prov = 0;
    DWORD spec = 0;
    BOOL callerFree = FALSE;
    EXPECT_TRUE(CryptAcquireCertificatePrivateKey(found, 0, nullptr, &prov, &spec, &callerFree));
    CryptReleaseContext(prov, 0);
    CertFreeCertificateContext(found);
    CertFreeCertificateContext(alice);
    CertCloseStore(store, 0);
  }
  // Runs after both rounds, so it covers the containers of both passwords: read and write for the
  // owner, nothing for others.
  for (const auto& entry : std::filesystem::directory_iterator(GetKeyContainerFolder())) {
    struct stat st = {};
    ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  std::string junk = "not a pfx";
  CRYPT_DATA_BLOB bad = {static_cast<DWORD>(junk.size()), reinterpret_cast<BYTE*>(junk.data())};
  EXPECT_FALSE(PFXIsPFXBlob(&bad));
  EXPECT_EQ(PFXImportCertStore(&bad, u"", 0), nullptr);
}

// The steps build on each other, since what Put adds stays in the stores. The refusals for Alice
// must come before the CA enters "Root".
TEST_F(Pkcs12Trust, AChainVerifiesOnlyUpToAnAnchor) {
  // No anchor yet: the CA is unknown.
  fvtest::ScopedEnv noBundle("SSL_CERT_FILE", certs_.folder() + "/none.pem");
  // Both variables name paths the test never creates, so the machine's own certificates cannot
  // serve as anchors.
  fvtest::ScopedEnv noDir("SSL_CERT_DIR", certs_.folder() + "/none");
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  PCCERT_CONTEXT bob = Context(certs_[1].der);
  EXPECT_FALSE(VerifyCertificateChain(alice, nullptr, 0));
  // A leaf or CA in "CA" or "AddressBook" is no anchor.
  Put("CA", CaDer());
  Put("AddressBook", certs_[0].der);
  EXPECT_FALSE(VerifyCertificateChain(alice, nullptr, 0));
  // The leaf itself trusted.
  Put("Root", certs_[1].der);
  // Bob's certificate is its own anchor here. Alice has the same issuer but gains nothing from it.
  EXPECT_TRUE(VerifyCertificateChain(bob, nullptr, 0));
  EXPECT_FALSE(VerifyCertificateChain(alice, nullptr, 0));
  // The CA in "Root".
  Put("Root", CaDer());
  EXPECT_TRUE(VerifyCertificateChain(alice, nullptr, 0));
  CertFreeCertificateContext(alice);
  CertFreeCertificateContext(bob);
}

TEST_F(Pkcs12Trust, TheSystemBundleIsAnAnchorToo) {
  fvtest::ScopedEnv bundle("SSL_CERT_FILE", certs_.folder() + "/ca.pem");
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  EXPECT_TRUE(VerifyCertificateChain(alice, nullptr, 0));
  CertFreeCertificateContext(alice);
}

}  // namespace
}  // namespace platform
