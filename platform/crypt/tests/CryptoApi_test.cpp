// The CryptoAPI stand-in: certificate contexts and stores, names, envelopes
// that the openssl command opens, providers and hashes, and the library
// lookup by file name.

#include "platform/crypt/crypto_api.h"
#include "platform/crypt/tests/crypt_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/crypt/crypto_libraries.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_certificates.h"

namespace platform {
namespace {

// Exercises the API from the caller's side, using certificates made with the openssl command and
// checking results against that tool or against fixed values. Much of it concerns ownership: which
// calls consume a context, which return one that must be freed, and what outlives its store. The
// rest covers the buffer protocol, where a caller asks for a size, then fills, and a short buffer
// is refused. Names are read through a helper that drops the terminator from the returned count
// and gives a question mark when that count is 0.
std::u16string Name(PCCERT_CONTEXT cert, DWORD type, DWORD capacity = 256) {
  std::u16string buffer(capacity, u'\0');
  const DWORD n = CertGetNameStringW(cert, type, 0, nullptr, buffer.data(), capacity);
  return n ? buffer.substr(0, n - 1) : u"?";
}

// Supplies three certificates by index. Bob has no e-mail address, and the third name has letters
// outside ASCII, so both cases of name handling are covered.
class CryptoApi : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so the tests use certs_ without checking it.
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Alice Example", "alice@example.org"},
                             {"Bob Example", ""},
                             {"Chloé Müller", "chloe@example.org"}},
                            &error))
        << error;
  }
  fvtest::TestCertificates certs_;
};

TEST_F(CryptoApi, MemoryStoreKeepsCopiesFindsDuplicatesAndDeletes) {
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  ASSERT_NE(store, nullptr);
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  PCCERT_CONTEXT bob = Context(certs_[1].der);
  ASSERT_NE(alice, nullptr);
  ASSERT_NE(bob, nullptr);
  // A context made from bytes belongs to no store; the copy found in the store below names its
  // store instead.
  EXPECT_EQ(alice->hCertStore, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(alice->pbCertEncoded), alice->cbCertEncoded),
            certs_[0].der);

  // Not there yet; then added once, a second time refused.
  EXPECT_EQ(CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, alice,
                                       nullptr),
            nullptr);
  EXPECT_EQ(GetCryptoLastError(), CRYPT_E_NOT_FOUND);
  ASSERT_TRUE(CertAddCertificateContextToStore(store, alice, CERT_STORE_ADD_NEW, nullptr));
  ASSERT_TRUE(CertAddCertificateContextToStore(store, bob, CERT_STORE_ADD_NEW, nullptr));
  // A second context over the same DER bytes. Its refusal shows that duplicates are recognized by
  // the certificate and not by the pointer.
  PCCERT_CONTEXT again = Context(certs_[0].der);
  EXPECT_FALSE(CertAddCertificateContextToStore(store, again, CERT_STORE_ADD_NEW, nullptr));
  EXPECT_EQ(GetCryptoLastError(), CRYPT_E_EXISTS);

  // The store's copy is its own context, found for any context of the same
  // certificate, and the same object each time.
  PCCERT_CONTEXT copy = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                   again, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, alice);
  EXPECT_EQ(copy->hCertStore, store);
  PCCERT_CONTEXT copy2 = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0,
                                                    CERT_FIND_EXISTING, alice, nullptr);
  EXPECT_EQ(copy2, copy);
  // The second search returned the same pointer but its own reference, so it is freed separately.
  // The reference in copy is still needed for the deletion.
  CertFreeCertificateContext(copy2);

  // Enumeration in the order added.
  std::vector<std::u16string> names;
  // Each step hands the previous context back to the enumeration, which is why the loop has no
  // free call.
  for (PCCERT_CONTEXT c = CertEnumCertificatesInStore(store, nullptr); c;
       c = CertEnumCertificatesInStore(store, c))
    names.push_back(Name(c, CERT_NAME_SIMPLE_DISPLAY_TYPE));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alice Example", u"Bob Example"}));

  // Deleting frees the caller's context and leaves the others.
  EXPECT_TRUE(CertDeleteCertificateFromStore(copy));
  PCCERT_CONTEXT first = CertEnumCertificatesInStore(store, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Name(first, CERT_NAME_SIMPLE_DISPLAY_TYPE), u"Bob Example");
  // Passing first back consumes it as well. Null here means that Bob was the only certificate
  // left.
  EXPECT_EQ(CertEnumCertificatesInStore(store, first), nullptr);

  // A context taken from the store outlives it.
  PCCERT_CONTEXT kept = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_ANY,
                                                   nullptr, nullptr);
  EXPECT_TRUE(CertCloseStore(store, CERT_CLOSE_STORE_FORCE_FLAG));
  // The closed store is no longer named by the context, so nothing can follow a stale handle from
  // it.
  EXPECT_EQ(kept->hCertStore, nullptr);
  EXPECT_EQ(Name(kept, CERT_NAME_SIMPLE_DISPLAY_TYPE), u"Bob Example");
  for (PCCERT_CONTEXT c : {kept, alice, bob, again}) CertFreeCertificateContext(c);
}

TEST_F(CryptoApi, ContextsComeOnlyFromOneWholeDerCertificate) {
  std::string pem;
  {
    // The certificate file is read through cat; its text form must be refused, since only DER is
    // accepted.
    fvtest::ToolResult r = fvtest::RunTool({"cat", certs_[0].certPath});
    pem = r.output;
  }
  // The bytes are held as std::string so that zeros inside the DER data survive. The cut and the
  // extra byte lie one byte either side of the exact length, which catches a parser that ignores
  // what follows the certificate.
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {{"empty", ""},
                 {"PEM text", pem},
                 {"cut short", certs_[0].der.substr(0, certs_[0].der.size() - 1)},
                 {"bytes after it", certs_[0].der + "x"},
                 {"garbage", "not a certificate at all"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Context(c.bytes), nullptr);
  }
  // A null pointer with a length other than 0 has to be refused before anything is read through
  // it.
  EXPECT_EQ(CertCreateCertificateContext(X509_ASN_ENCODING, nullptr, 10), nullptr);
}

TEST_F(CryptoApi, NamesOfACertificate) {
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  PCCERT_CONTEXT bob = Context(certs_[1].der);
  PCCERT_CONTEXT chloe = Context(certs_[2].der);
  EXPECT_EQ(Name(alice, CERT_NAME_SIMPLE_DISPLAY_TYPE), u"Alice Example");
  EXPECT_EQ(Name(alice, CERT_NAME_EMAIL_TYPE), u"alice@example.org");
  EXPECT_EQ(Name(chloe, CERT_NAME_SIMPLE_DISPLAY_TYPE), u"Chloé Müller");
  // No e-mail: an empty name (1 unit, the terminator).
  FX_WCHAR buffer[8] = {u'x'};
  EXPECT_EQ(CertGetNameStringW(bob, CERT_NAME_EMAIL_TYPE, 0, nullptr, buffer, 8), 1u);
  EXPECT_EQ(buffer[0], 0);
  // The issuer, the size asked for, a name cut to the buffer.
  std::u16string issuer(64, u'\0');
  CertGetNameStringW(alice, CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_ISSUER_FLAG, nullptr,
                     issuer.data(), 64);
  // Taking c_str() stops at the terminator; comparing the whole 64-unit string would fail on the
  // zeros after it.
  EXPECT_EQ(issuer.c_str(), std::u16string(u"Test CA"));
  // The count includes the terminator: 13 characters in the name and 1 for the end.
  EXPECT_EQ(CertGetNameStringW(alice, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0), 14u);
  // Six units hold five characters and the terminator, so the name is cut to its first word.
  EXPECT_EQ(Name(alice, CERT_NAME_SIMPLE_DISPLAY_TYPE, 6), u"Alice");
  for (PCCERT_CONTEXT c : {alice, bob, chloe}) CertFreeCertificateContext(c);
}

TEST_F(CryptoApi, EnvelopesOpenWithEachRecipientsKey) {
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  PCCERT_CONTEXT bob = Context(certs_[1].der);
  // These point into the contexts, so alice and bob must stay alive while messages are built from
  // info.
  PCERT_INFO recipients[] = {alice->pCertInfo, bob->pCertInfo};
  CMSG_ENVELOPED_ENCODE_INFO info = {};
  info.cbSize = sizeof(info);
  info.ContentEncryptionAlgorithm.pszObjId = const_cast<LPSTR>(szOID_RSA_RC4);
  info.cRecipients = 2;
  info.rgpRecipients = recipients;
  const std::string content = "twenty-four bytes here!!";
  // The bound is asked for the 24 bytes of content before any message exists. It is an upper
  // limit, so the finished size is compared with at most, not with equal.
  const DWORD bound = CryptMsgCalculateEncodedLength(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                     CMSG_ENVELOPED, &info, nullptr, 24);
  ASSERT_GT(bound, 24u);

  HCRYPTMSG msg = CryptMsgOpenToEncode(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED,
                                       &info, nullptr, nullptr);
  ASSERT_NE(msg, nullptr);
  DWORD size = 0;
  EXPECT_FALSE(CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, nullptr, &size));  // not final yet
  // The content goes in as 10 and 14 bytes, and only the second call is marked final. The encoded
  // message can be read after that one.
  ASSERT_TRUE(CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(content.data()), 10, FALSE));
  ASSERT_TRUE(CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(content.data()) + 10, 14, TRUE));
  ASSERT_TRUE(CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, nullptr, &size));
  EXPECT_LE(size, bound);
  std::string der(size, '\0');
  // One byte less than needed is the tightest short buffer, so a size check that is off by one
  // would show here.
  DWORD small = size - 1;
  EXPECT_FALSE(CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, der.data(), &small));
  EXPECT_EQ(GetCryptoLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  ASSERT_TRUE(CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, der.data(), &size));
  EXPECT_TRUE(CryptMsgClose(msg));

  // RC4 names the content cipher, and both recipients open it.
  EXPECT_NE(der.find("\x06\x08\x2A\x86\x48\x86\xF7\x0D\x03\x04"), std::string::npos);
  for (int i : {0, 1}) {
    std::string opened, error;
    // The openssl command decrypts here, so an error shared by this API's own encoder and decoder
    // could not hide.
    ASSERT_TRUE(certs_.Decrypt(der, certs_[i], &opened, &error)) << error;
    EXPECT_EQ(opened, content);
  }
  // Chloé is not a recipient.
  std::string opened, error;
  EXPECT_FALSE(certs_.Decrypt(der, certs_[2], &opened, &error));

  // An unknown cipher or no recipients: no message.
  info.ContentEncryptionAlgorithm.pszObjId = const_cast<LPSTR>("1.2.3.4");
  msg = CryptMsgOpenToEncode(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED, &info,
                             nullptr, nullptr);
  // An unknown cipher is not noticed on opening; the final update is the call that fails.
  ASSERT_NE(msg, nullptr);
  EXPECT_FALSE(CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(content.data()), 24, TRUE));
  CryptMsgClose(msg);
  info.cRecipients = 0;
  // The unknown cipher is still set, but opening accepted it just above, so the null result comes
  // from the recipient count.
  EXPECT_EQ(CryptMsgOpenToEncode(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED, &info,
                                 nullptr, nullptr),
            nullptr);
  CertFreeCertificateContext(alice);
  CertFreeCertificateContext(bob);
}

// Every call that fills a caller's buffer answers the size it needs without
// a buffer, refuses one byte less with ERROR_MORE_DATA and that size, and
// fills a buffer of that size.
TEST_F(CryptoApi, BufferFillingCallsAnswerSizeRefuseShortAndFill) {
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  ASSERT_NE(alice, nullptr);
  const std::string friendly = "friendly name";
  // The blob covers the 13 characters without a terminator, and the value read back further down
  // has exactly that size.
  CRYPT_DATA_BLOB blob = {static_cast<DWORD>(friendly.size()),
                          reinterpret_cast<BYTE*>(const_cast<char*>(friendly.data()))};
  ASSERT_TRUE(CertSetCertificateContextProperty(alice, CERT_FRIENDLY_NAME_PROP_ID, 0, &blob));
  std::u16string container = u"Box";
  CRYPT_KEY_PROV_INFO keyInfo = {};
  // The property points at this string, which therefore has to outlive the call that sets it.
  keyInfo.pwszContainerName = container.data();
  keyInfo.dwProvType = PROV_RSA_FULL;
  keyInfo.dwKeySpec = AT_SIGNATURE;
  ASSERT_TRUE(CertSetCertificateContextProperty(alice, CERT_KEY_PROV_INFO_PROP_ID, 0, &keyInfo));
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  ASSERT_TRUE(CertAddCertificateContextToStore(store, alice, CERT_STORE_ADD_NEW, nullptr));
  HCRYPTPROV prov = 0;
  ASSERT_TRUE(CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_FULL, 0));
  HCRYPTHASH hash = 0;
  ASSERT_TRUE(CryptCreateHash(prov, CALG_SHA_256, 0, 0, &hash));
  BYTE usageBits[] = {0x80};
  // One byte with 7 unused bits leaves a single usage bit, the highest one.
  CRYPT_BIT_BLOB usage = {1, usageBits, 7};

  using Fill = std::function<BOOL(BYTE* buffer, DWORD* size)>;
  const struct {
    const char* call;
    Fill fill;
  } calls[] = {
      {"friendly name property",
       [&](BYTE* b, DWORD* n) { return CertGetCertificateContextProperty(alice, CERT_FRIENDLY_NAME_PROP_ID, b, n); }},
      {"key provider property",
       [&](BYTE* b, DWORD* n) { return CertGetCertificateContextProperty(alice, CERT_KEY_PROV_INFO_PROP_ID, b, n); }},
      {"serialized store",
       [&](BYTE* b, DWORD* n) {
         // The blob carries the size both ways. It is copied back even when the call fails,
         // because the loop checks the size reported with a refusal.
         CRYPT_DATA_BLOB out = {*n, b};
         const BOOL ok = CertSaveStore(store, 0, CERT_STORE_SAVE_AS_STORE, CERT_STORE_SAVE_TO_MEMORY, &out, 0);
         *n = out.cbData;
         return ok;
       }},
      {"X.500 name",
       [&](BYTE* b, DWORD* n) {
         return CertStrToNameW(X509_ASN_ENCODING, u"CN=Alice, O=Tests", CERT_X500_NAME_STR, nullptr, b, n, nullptr);
       }},
      {"key usage", [&](BYTE* b, DWORD* n) { return CryptEncodeObject(X509_ASN_ENCODING, X509_KEY_USAGE, &usage, b, n); }},
      {"Base64 to bytes",
       [&](BYTE* b, DWORD* n) { return CryptStringToBinaryA("aGVsbG8=", 0, CRYPT_STRING_BASE64, b, n, nullptr, nullptr); }},
      {"hash value", [&](BYTE* b, DWORD* n) { return CryptGetHashParam(hash, HP_HASHVAL, b, n, 0); }},
      {"PKCS #12 file",
       [&](BYTE* b, DWORD* n) {
         // The same adaptation as for the serialized store, with the blob's size copied back on
         // success and on failure.
         CRYPT_DATA_BLOB out = {*n, b};
         const BOOL ok = PFXExportCertStoreEx(store, &out, u"pw", nullptr, 0);
         *n = out.cbData;
         return ok;
       }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.call);
    DWORD needed = 0;
    ASSERT_TRUE(c.fill(nullptr, &needed));
    // More than one byte is required so that needed - 1 is still a real buffer size and not
    // another size query.
    ASSERT_GT(needed, 1u);
    std::vector<BYTE> buffer(needed);
    DWORD size = needed - 1;
    EXPECT_FALSE(c.fill(buffer.data(), &size));
    EXPECT_EQ(GetCryptoLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    // A refusal reports the full size, so a caller can allocate and retry without asking again.
    EXPECT_EQ(size, needed);
    size = needed;
    ASSERT_TRUE(c.fill(buffer.data(), &size));
    EXPECT_EQ(size, needed);
  }
  // The filled values read back as what was put in.
  std::string value(friendly.size(), '\0');
  DWORD size = static_cast<DWORD>(value.size());
  ASSERT_TRUE(CertGetCertificateContextProperty(alice, CERT_FRIENDLY_NAME_PROP_ID, value.data(), &size));
  EXPECT_EQ(value, friendly);
  std::vector<BYTE> record(256);
  size = static_cast<DWORD>(record.size());
  ASSERT_TRUE(CertGetCertificateContextProperty(alice, CERT_KEY_PROV_INFO_PROP_ID, record.data(), &size));
  // The record is read in place as a structure, so the vector has to stay alive and unchanged
  // while read is used.
  const auto* read = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(record.data());
  EXPECT_EQ(std::u16string(read->pwszContainerName), container);
  EXPECT_EQ(read->dwKeySpec, static_cast<DWORD>(AT_SIGNATURE));

  // A DWORD answer keeps the size of a buffer too small for it.
  DWORD hashSize = 0;
  size = 2;
  // Unlike the calls in the loop, a buffer of 2 bytes for this 4-byte answer leaves the size at 2.
  EXPECT_FALSE(CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&hashSize), &size, 0));
  EXPECT_EQ(size, 2u);
  size = sizeof hashSize;
  ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&hashSize), &size, 0));
  // The digest length of SHA-256: 256 bits are 32 bytes. The hash was finished in the loop above,
  // and its size can still be asked for.
  EXPECT_EQ(hashSize, 32u);

  // Text comes cut to the buffer, ended with 0; without one, the units needed.
  const CERT_NAME_BLOB& subject = alice->pCertInfo->Subject;
  const DWORD units = CertNameToStrW(X509_ASN_ENCODING, &subject, CERT_SIMPLE_NAME_STR, nullptr, 0);
  // Makes sure that the five units used next really cut the name.
  ASSERT_GT(units, 5u);
  std::u16string cut(5, u'x');
  // The returned count is the units written including the terminator, so the zero stands at index
  // 4 after four characters.
  EXPECT_EQ(CertNameToStrW(X509_ASN_ENCODING, &subject, CERT_SIMPLE_NAME_STR, cut.data(), 5), 5u);
  EXPECT_EQ(cut[4], u'\0');
  EXPECT_EQ(Name(alice, CERT_NAME_SIMPLE_DISPLAY_TYPE, 6), u"Alice");

  CryptDestroyHash(hash);
  CryptReleaseContext(prov, 0);
  CertCloseStore(store, 0);
  CertFreeCertificateContext(alice);
}

TEST_F(CryptoApi, DescriptionMatchesTheOpensslFingerprint) {
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  CertificateDescription d;
  ASSERT_TRUE(DescribeCertificate(alice, &d));
  EXPECT_NE(d.subject.find("CN=Alice Example"), std::string::npos) << d.subject;
  EXPECT_NE(d.issuer.find("CN=Test CA"), std::string::npos) << d.issuer;
  // The serial number is given in hexadecimal: 100 is 6 * 16 + 4.
  EXPECT_EQ(d.serialNumber, "64");  // serial 100
  EXPECT_EQ(d.notBefore.size(), 23u) << d.notBefore;
  fvtest::ToolResult r =
      fvtest::RunTool({"openssl", "x509", "-in", certs_[0].certPath, "-noout", "-fingerprint",
                       "-sha256"});
  ASSERT_EQ(r.status, 0) << r.output;
  // The fingerprint has to be spelled as openssl prints it, with upper-case hex pairs and colons,
  // since it is searched for as plain text in the output.
  EXPECT_NE(r.output.find(d.sha256), std::string::npos) << r.output << " / " << d.sha256;
  EXPECT_FALSE(DescribeCertificate(nullptr, &d));
  CertFreeCertificateContext(alice);
}

TEST(CryptoProviders, KeyContainersRandomBytesAndHashes) {
  HCRYPTPROV prov = 0;
  ASSERT_TRUE(CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_FULL, 0));
  HCRYPTPROV other = 0;
  // The value 99 is neither of the two provider types accepted, and the type is checked before any
  // container is looked at.
  EXPECT_FALSE(CryptAcquireContextA(&other, nullptr, nullptr, 99, 0));
  EXPECT_EQ(GetCryptoLastError(), NTE_BAD_PROV_TYPE);
  HCRYPTPROV named = 0;
  // The container must not exist when the test starts; one left behind would make this open
  // succeed and the creation below fail.
  EXPECT_FALSE(CryptAcquireContextA(&named, "Container", nullptr, PROV_RSA_FULL, 0));
  EXPECT_EQ(GetCryptoLastError(), NTE_BAD_KEYSET);
  ASSERT_TRUE(CryptAcquireContextA(&named, "Container", nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET));
  CryptReleaseContext(named, 0);
  // Creating and opening are kept apart: the flag never opens a container that exists, while the
  // plain call after this does.
  EXPECT_FALSE(CryptAcquireContextA(&named, "Container", nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET));
  EXPECT_EQ(GetCryptoLastError(), NTE_EXISTS);
  ASSERT_TRUE(CryptAcquireContextA(&named, "Container", nullptr, PROV_RSA_FULL, 0));
  CryptReleaseContext(named, 0);

  BYTE a[20] = {}, b[20] = {};
  ASSERT_TRUE(CryptGenRandom(prov, 20, a));
  ASSERT_TRUE(CryptGenRandom(prov, 20, b));
  // Two equal draws of 20 random bytes have a chance of 1 in 2^160, so equality means the buffer
  // was not filled afresh.
  EXPECT_NE(std::string(a, a + 20), std::string(b, b + 20));

  // The digests are those of the text "abc", which the loop feeds in two pieces to show that the
  // split doesn't matter.
  const struct {
    ALG_ID alg;
    const char* hex;
  } hashes[] = {{CALG_SHA1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
                {CALG_MD5, "900150983cd24fb0d6963f7d28e17f72"},
                {CALG_SHA_256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}};
  for (const auto& h : hashes) {
    HCRYPTHASH hash = 0;
    ASSERT_TRUE(CryptCreateHash(prov, h.alg, 0, 0, &hash));
    ASSERT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>("a"), 1, 0));
    ASSERT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>("bc"), 2, 0));
    BYTE value[32];
    // Four bytes are too few for any of the three digests, which take 20, 16 and 32. The refusal
    // must leave the hash open, or the next read would have no value to give.
    DWORD size = 4;
    EXPECT_FALSE(CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0));
    EXPECT_EQ(GetCryptoLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    size = sizeof(value);
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0));
    std::string hex;
    // The call replaced the buffer's size with the digest's, so only the bytes written are turned
    // into text.
    for (DWORD i = 0; i < size; ++i) {
      // Room for two hex digits and the terminator.
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", value[i]);
      hex += pair;
    }
    EXPECT_EQ(hex, h.hex);
    // Finished: more data is refused.
    EXPECT_FALSE(CryptHashData(hash, value, 1, 0));
    EXPECT_TRUE(CryptDestroyHash(hash));
  }
  HCRYPTHASH hash = 0;
  // An algorithm outside the three supported ones yields no handle, so there is nothing to
  // destroy.
  EXPECT_FALSE(CryptCreateHash(prov, 0x6610, 0, 0, &hash));
  EXPECT_TRUE(CryptReleaseContext(prov, 0));
  EXPECT_FALSE(CryptGenRandom(0, 20, a));
}

TEST(CryptoLibraries, FoundByFileNameUntilForgotten) {
  HCRYPTLIB crypt32 = LoadCryptoLibraryW(u"CRYPT32.dll");
  ASSERT_NE(crypt32, nullptr);
  // The lookup returns the address of the very function linked into this program, so calls through
  // either are the same.
  EXPECT_EQ(GetCryptoProcAddress(crypt32, "CertOpenStore"), reinterpret_cast<void*>(&CertOpenStore));
  // A function is found only under the library that exports it; the same name is looked up with
  // success in advapi32 below.
  EXPECT_EQ(GetCryptoProcAddress(crypt32, "CryptGenRandom"), nullptr);  // advapi32's
  EXPECT_EQ(GetCryptoLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_NE(GetCryptoProcAddress(LoadCryptoLibraryW(u"advapi32.dll"), "CryptGenRandom"), nullptr);
  // Only the four stores of the current user are system stores.
  EXPECT_EQ(CertOpenSystemStoreA(0, "Nonsense"), nullptr);

  // The dialogs' library only once someone provides it.
  EXPECT_EQ(LoadCryptoLibraryW(u"cryptui.dll"), nullptr);
  EXPECT_EQ(GetCryptoLastError(), ERROR_MOD_NOT_FOUND);
  // Its address serves as the exported function. It is never called, only compared, so a plain
  // variable is enough.
  static int marker;
  const CRYPTO_LIBRARY_EXPORT exports[] = {{"CryptUIDlgViewContext", &marker}};
  RegisterCryptoLibrary(u"cryptui.dll", exports, 1);
  // The name differs in case from the registered one, so finding it shows that case is ignored.
  HCRYPTLIB cryptui = LoadCryptoLibraryW(u"CryptUI.DLL");
  ASSERT_NE(cryptui, nullptr);
  EXPECT_EQ(GetCryptoProcAddress(cryptui, "CryptUIDlgViewContext"), &marker);
  // Registering with no exports takes the library away again.
  RegisterCryptoLibrary(u"cryptui.dll", nullptr, 0);
  EXPECT_EQ(LoadCryptoLibraryW(u"cryptui.dll"), nullptr);
  // The handle obtained earlier is still passed in, but it no longer resolves names; a caller
  // can't rely on lookups through it after the removal.
  EXPECT_EQ(GetCryptoProcAddress(cryptui, "CryptUIDlgViewContext"), nullptr);
}

}  // namespace
}  // namespace platform
