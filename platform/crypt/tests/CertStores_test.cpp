// The current user's system stores and key containers on disk, serialized
// stores, decoding envelopes with a store certificate's private key, and
// Base64 text.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/crypt/crypto_api.h"
#include "platform/crypt/tests/crypt_test_support.h"
#include "testing/needs.h"
#include "testing/test_certificates.h"

namespace platform {
namespace {

// Checks that certificates and keys written through one handle are there for the next, by closing
// stores and providers and opening them again by name. The helpers build the two ends of a round
// trip: one files a certificate with its key, one encodes an envelope, and one opens it again with
// whatever the personal store holds. Counting walks a store by passing the previous context back
// into the enumeration, so the loop frees nothing itself. The store and key folders are shared by
// handles within a test, and the tests expect to find them empty at the start.
int CountCertificates(HCERTSTORE store) {
  int n = 0;
  for (PCCERT_CONTEXT c = CertEnumCertificatesInStore(store, nullptr); c;
       c = CertEnumCertificatesInStore(store, c))
    ++n;
  return n;
}

// A missing file gives 0, which can't equal the expected 0600, so the comparison also fails when
// nothing was written.
mode_t ModeOf(const std::string& path) {
  struct stat st = {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// A certificate with its key in the user's personal store.
void AddToPersonalStore(const fvtest::TestRecipient& r, const char* container) {
  HCERTSTORE my = CertOpenSystemStoreA(0, "MY");
  ASSERT_NE(my, nullptr);
  PCCERT_CONTEXT cert = Context(r.der);
  PCCERT_CONTEXT kept = nullptr;
  ASSERT_TRUE(CertAddCertificateContextToStore(my, cert, CERT_STORE_ADD_NEW, &kept));
  // The key is imported through kept, the store's own copy, because the property naming the
  // container is set on the context passed in. Set on cert, it would stay with a context outside
  // the store.
  ASSERT_TRUE(ImportPrivateKeyForCertificate(kept, container,
                                             reinterpret_cast<const BYTE*>(r.pkcs8.data()),
                                             static_cast<DWORD>(r.pkcs8.size())));
  CertFreeCertificateContext(kept);
  CertFreeCertificateContext(cert);
  CertCloseStore(my, 0);
}

// Returns the encoded message, or an empty string when it could not be opened or updated. The
// recipient infos point into the contexts, so the contexts are freed only after the message is
// closed.
std::string Envelope(const std::vector<const fvtest::TestRecipient*>& to, const std::string& content) {
  std::vector<PCCERT_CONTEXT> certs;
  std::vector<PCERT_INFO> infos;
  for (const fvtest::TestRecipient* r : to) {
    certs.push_back(Context(r->der));
    infos.push_back(certs.back()->pCertInfo);
  }
  CMSG_ENVELOPED_ENCODE_INFO info = {};
  info.cbSize = sizeof info;
  info.ContentEncryptionAlgorithm.pszObjId = const_cast<LPSTR>(szOID_RSA_RC4);
  info.cRecipients = static_cast<DWORD>(infos.size());
  info.rgpRecipients = infos.data();
  HCRYPTMSG msg = CryptMsgOpenToEncode(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED, &info,
                                       nullptr, nullptr);
  std::string out;
  if (msg && CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(content.data()),
                            static_cast<DWORD>(content.size()), TRUE)) {
    DWORD size = 0;
    // The first call asks for the size, the second fills the buffer, and the last resize keeps
    // just the bytes reported as written.
    CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, nullptr, &size);
    out.resize(size);
    CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, out.data(), &size);
    out.resize(size);
  }
  CryptMsgClose(msg);
  for (PCCERT_CONTEXT c : certs) CertFreeCertificateContext(c);
  return out;
}

// What the personal store's certificates open of an envelope, by recipient
// index: decode, find each recipient, take its key, decrypt.
std::vector<std::string> OpenWithPersonalStore(const std::string& envelope) {
  // One entry is added per recipient, so an empty result means that the store or the message could
  // not be opened, not that nobody could decrypt.
  std::vector<std::string> opened;
  HCERTSTORE my = CertOpenSystemStoreA(0, "MY");
  HCRYPTMSG msg = CryptMsgOpenToDecode(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, 0, 0, nullptr, nullptr);
  if (!my || !msg ||
      !CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(envelope.data()),
                      static_cast<DWORD>(envelope.size()), TRUE)) {
    CryptMsgClose(msg);
    CertCloseStore(my, 0);
    return opened;
  }
  DWORD count = 0, size = sizeof count;
  CryptMsgGetParam(msg, CMSG_RECIPIENT_COUNT_PARAM, 0, &count, &size);
  for (DWORD i = 0; i < count; ++i) {
    DWORD infoSize = 0;
    // The dash stands for a recipient whose certificate or key is not found, or whose decryption
    // is refused.
    std::string text = "-";
    if (CryptMsgGetParam(msg, CMSG_RECIPIENT_INFO_PARAM, i, nullptr, &infoSize)) {
      // The recipient info has a variable size, so it is fetched into raw bytes. The buffer has to
      // live through the store lookup that reads it.
      std::vector<BYTE> buffer(infoSize);
      CryptMsgGetParam(msg, CMSG_RECIPIENT_INFO_PARAM, i, buffer.data(), &infoSize);
      PCCERT_CONTEXT cert = CertGetSubjectCertificateFromStore(
          my, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, reinterpret_cast<PCERT_INFO>(buffer.data()));
      HCRYPTPROV prov = 0;
      DWORD spec = 0;
      BOOL free = FALSE;
      if (cert && CryptAcquireCertificatePrivateKey(cert, 0, nullptr, &prov, &spec, &free)) {
        // The index ties the key to its recipient in the message; the key of one recipient can't
        // open the entry of another.
        CMSG_CTRL_DECRYPT_PARA para = {sizeof para, prov, spec, i};
        if (CryptMsgControl(msg, 0, CMSG_CTRL_DECRYPT, &para)) {
          DWORD n = 0;
          CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, nullptr, &n);
          text.assign(n, '\0');
          CryptMsgGetParam(msg, CMSG_CONTENT_PARAM, 0, text.data(), &n);
        }
        // The provider is released here because the acquire call hands its ownership to the
        // caller. It must outlive the decryption, which uses its key.
        CryptReleaseContext(prov, 0);
      }
      CertFreeCertificateContext(cert);
    }
    opened.push_back(text);
  }
  CryptMsgClose(msg);
  CertCloseStore(my, 0);
  return opened;
}

// Supplies three certificates with keys, addressed by index: 0 is Alice, 1 is Bob and 2 is Carol.
// They are made anew for each test.
class CertStores : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can index certs_
    // without checking it.
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Alice Example", "alice@example.org"}, {"Bob Example", ""}, {"Carol", ""}},
                            &error))
        << error;
  }
  fvtest::TestCertificates certs_;
};

TEST_F(CertStores, SystemStoresLiveInPrivateFilesAndKeepProperties) {
  std::vector<std::u16string> names;
  CertEnumSystemStore(CERT_SYSTEM_STORE_CURRENT_USER, nullptr, &names,
                      [](const void* name, DWORD, void*, void*, void* arg) -> BOOL {
                        static_cast<std::vector<std::u16string>*>(arg)->push_back(
                            static_cast<const char16_t*>(name));
                        return TRUE;
                      });
  // The comparison covers the order of the names as well as their set.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"MY", u"Root", u"CA", u"AddressBook"}));

  // A store that has no file yet opens empty, and refuses with open-existing.
  EXPECT_EQ(CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_STORE_OPEN_EXISTING_FLAG, "CA"), nullptr);
  // The name is given in lower case here and in upper case below; the count of 3 further down
  // shows that both reach the same store.
  HCERTSTORE my = CertOpenSystemStoreA(0, "my");
  ASSERT_NE(my, nullptr);
  EXPECT_EQ(CountCertificates(my), 0);
  PCCERT_CONTEXT alice = Context(certs_[0].der);
  PCCERT_CONTEXT kept = nullptr;
  ASSERT_TRUE(CertAddCertificateContextToStore(my, alice, CERT_STORE_ADD_NEW, &kept));
  // Two bytes, one UTF-16 unit in little-endian order, without a terminator. The size read back
  // below must therefore be 2.
  const BYTE friendly[] = {'A', 0};
  CRYPT_DATA_BLOB blob = {2, const_cast<BYTE*>(friendly)};
  ASSERT_TRUE(CertSetCertificateContextProperty(kept, CERT_FRIENDLY_NAME_PROP_ID, 0, &blob));
  CertFreeCertificateContext(kept);

  // A second handle (another process alike) adds its own; both stay.
  HCERTSTORE other = CertOpenSystemStoreA(0, "MY");
  PCCERT_CONTEXT bob = Context(certs_[1].der);
  // The other handle was opened before Bob was added, so its view is out of date when it adds
  // Carol. Writing that view back as it stood would lose Bob, and the count after reopening would
  // be 2.
  ASSERT_TRUE(CertAddCertificateContextToStore(my, bob, CERT_STORE_ADD_NEW, nullptr));
  PCCERT_CONTEXT carol = Context(certs_[2].der);
  ASSERT_TRUE(CertAddCertificateContextToStore(other, carol, CERT_STORE_ADD_NEW, nullptr));
  CertCloseStore(other, 0);
  CertCloseStore(my, 0);

  const std::string file = GetCertificateStoreFolder() + "/MY.fvcs";
  EXPECT_EQ(ModeOf(file), 0600u);
  my = CertOpenSystemStoreA(0, "MY");
  EXPECT_EQ(CountCertificates(my), 3);
  // The search uses the context made from the DER bytes, so it has to match by content. The
  // friendly name was set on the store's copy only, which shows that the result comes from the
  // file.
  PCCERT_CONTEXT found = CertFindCertificateInStore(my, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, alice, nullptr);
  ASSERT_NE(found, nullptr);
  BYTE value[8] = {};
  DWORD size = sizeof value;
  ASSERT_TRUE(CertGetCertificateContextProperty(found, CERT_FRIENDLY_NAME_PROP_ID, value, &size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(value[0], 'A');
  // Subject by issuer and serial number.
  PCCERT_CONTEXT byId = CertGetSubjectCertificateFromStore(my, X509_ASN_ENCODING, bob->pCertInfo);
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(byId->pbCertEncoded), byId->cbCertEncoded), certs_[1].der);
  CertFreeCertificateContext(byId);
  // Deleting goes to the file too.
  ASSERT_TRUE(CertDeleteCertificateFromStore(found));
  // The deletion has already consumed found, so it is not freed here. Reopening then reads the
  // file again, where three certificates less one leave 2.
  CertCloseStore(my, 0);
  my = CertOpenSystemStoreA(0, "MY");
  EXPECT_EQ(CountCertificates(my), 2);

  // A serialized image opens as a memory store with the same certificates.
  CRYPT_DATA_BLOB image = {0, nullptr};
  // With a null buffer this call only fills in cbData; the second call writes into the vector
  // sized from it.
  ASSERT_TRUE(CertSaveStore(my, 0, CERT_STORE_SAVE_AS_STORE, CERT_STORE_SAVE_TO_MEMORY, &image, 0));
  std::vector<BYTE> bytes(image.cbData);
  image.pbData = bytes.data();
  ASSERT_TRUE(CertSaveStore(my, 0, CERT_STORE_SAVE_AS_STORE, CERT_STORE_SAVE_TO_MEMORY, &image, 0));
  HCERTSTORE copy = CertOpenStore(CERT_STORE_PROV_SERIALIZED, 0, 0, 0, &image);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(CountCertificates(copy), 2);
  // One flipped bit in the first byte is enough for the image to be refused. The copy was opened
  // before the damage and is closed as usual.
  bytes[0] ^= 1;
  EXPECT_EQ(CertOpenStore(CERT_STORE_PROV_SERIALIZED, 0, 0, 0, &image), nullptr);
  CertCloseStore(copy, 0);
  CertCloseStore(my, 0);

  // A file that is not a store is never overwritten by a change.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a store";
  // Opening returns null rather than an empty store, so no handle exists through which the file
  // could be rewritten.
  EXPECT_EQ(CertOpenSystemStoreA(0, "MY"), nullptr);
  for (PCCERT_CONTEXT c : {alice, bob, carol}) CertFreeCertificateContext(c);
}

TEST_F(CertStores, KeyContainersPersistSealedAndOpenEnvelopes) {
  AddToPersonalStore(certs_[0], "alice-key");
  AddToPersonalStore(certs_[1], "bob-key");
  const std::string path = GetKeyContainerFolder();
  EXPECT_EQ(ModeOf(path + "/616c6963652d6b6579.key"), 0600u);
  // The key file holds no clear key bytes.
  std::ifstream in(path + "/616c6963652d6b6579.key", std::ios::binary);
  const std::string sealed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The tail of the PKCS #8 data is searched for because its opening bytes describe the structure
  // and algorithm, while the end belongs to the key itself.
  EXPECT_EQ(sealed.find(certs_[0].pkcs8.substr(certs_[0].pkcs8.size() - 40)), std::string::npos);
  // A container is made once.
  HCERTSTORE my = CertOpenSystemStoreA(0, "MY");
  PCCERT_CONTEXT carol = Context(certs_[2].der);
  // Carol's key does match her certificate, so the pair check passes and the refusal comes from
  // the container name being taken.
  EXPECT_FALSE(ImportPrivateKeyForCertificate(carol, "alice-key",
                                              reinterpret_cast<const BYTE*>(certs_[2].pkcs8.data()),
                                              static_cast<DWORD>(certs_[2].pkcs8.size())));
  // A key that is not the certificate's is refused.
  EXPECT_FALSE(ImportPrivateKeyForCertificate(carol, "wrong",
                                              reinterpret_cast<const BYTE*>(certs_[0].pkcs8.data()),
                                              static_cast<DWORD>(certs_[0].pkcs8.size())));
  CertCloseStore(my, 0);

  // Carol is not in the store; of Alice and Bob the first in the message
  // opens it, and the other then finds it decrypted (the recipients are a
  // DER set: their order is the encoding's).
  const std::string envelope = Envelope({&certs_[2], &certs_[1], &certs_[0]}, "seed and permission");
  ASSERT_FALSE(envelope.empty());
  std::vector<std::string> opened = OpenWithPersonalStore(envelope);
  // Sorting makes the result independent of the recipients' order; a dash sorts before the
  // letters. One dash is Carol's, the other belongs to whichever of Alice and Bob comes second.
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"-", "-", "seed and permission"}));
  EXPECT_EQ(OpenWithPersonalStore(Envelope({&certs_[0]}, "alone")), (std::vector<std::string>{"alone"}));
  CertFreeCertificateContext(carol);

  // Named containers outlive the provider handle.
  HCRYPTPROV prov = 0;
  EXPECT_TRUE(CryptAcquireContextA(&prov, "alice-key", nullptr, PROV_RSA_FULL, 0));
  CryptReleaseContext(prov, 0);
  // This call deletes instead of opening and yields no handle, so no release follows.
  EXPECT_TRUE(CryptAcquireContextA(&prov, "alice-key", nullptr, PROV_RSA_FULL, CRYPT_DELETEKEYSET));
  EXPECT_FALSE(CryptAcquireContextA(&prov, "alice-key", nullptr, PROV_RSA_FULL, 0));
  EXPECT_EQ(GetCryptoLastError(), NTE_BAD_KEYSET);
}

TEST(CryptBase64, LinesOfSixtyFourWithCrLf) {
  std::string data(100, '\0');
  // Multiples of 7 wrap around at 256, giving varied bytes that include zeros and values above
  // 127: index 36 gives 252, index 37 gives 3.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  DWORD size = 0;
  ASSERT_TRUE(CryptBinaryToStringA(reinterpret_cast<const BYTE*>(data.data()), 100, CRYPT_STRING_BASE64,
                                   nullptr, &size));
  std::string text(size, '\0');
  ASSERT_TRUE(CryptBinaryToStringA(reinterpret_cast<const BYTE*>(data.data()), 100, CRYPT_STRING_BASE64,
                                   text.data(), &size));
  // The length reported by the filling call decides, not the one from the size query.
  text.resize(size);
  // 100 bytes are 136 characters: lines of 64, 64 and 8.
  ASSERT_EQ(text.size(), 136u + 6u);
  EXPECT_EQ(text.substr(64, 2), "\r\n");
  // The second break starts after 64 characters, a two-character break and 64 more: 64 + 2 + 64 =
  // 130. The last line of 8 ends at 140, followed by its own break.
  EXPECT_EQ(text.substr(130, 2), "\r\n");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  DWORD n = 0;
  // The length of 0 lets the call find the end of the text by its terminator.
  ASSERT_TRUE(CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &n, nullptr, nullptr));
  std::string back(n, '\0');
  ASSERT_TRUE(CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64,
                                   reinterpret_cast<BYTE*>(back.data()), &n, nullptr, nullptr));
  EXPECT_EQ(back, data);
  // The length is given explicitly, and none of these characters belongs to the Base64 alphabet,
  // so even the size query fails.
  EXPECT_FALSE(CryptStringToBinaryA("@@@@", 4, CRYPT_STRING_BASE64, nullptr, &n, nullptr, nullptr));
}

}  // namespace
}  // namespace platform
