// The Qt-free security logic: permission bits, envelope content, password
// checks and writing, the certificate apply with real envelopes, and what
// happens when the cryptographic functions cannot be had.

#include "printer/core/security_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/crypt/crypto_libraries.h"
#include "platform/ddi/last_error.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/CFXC_CryptLib.h"
#include "printer/core/CFXC_DataExchange.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/IFXC_CertificateDialogs.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/tests/private_folders.h"
#include "testing/needs.h"
#include "testing/test_certificates.h"

namespace {

using platform::PCCERT_CONTEXT;

// Gives two uppercase digits for each byte; pair has room for them and the closing zero.
std::string Hex(const BYTE* bytes, size_t size) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    out += pair;
  }
  return out;
}

// Computes the digest directly through the platform's functions and not through CFXC_CryptLib, so
// the expected key does not depend on the code being tested. The result is 20 raw bytes, which may
// include zeros, and not hexadecimal text.
std::string Sha1(const std::string& data) {
  platform::HCRYPTPROV prov = 0;
  platform::CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0);
  platform::HCRYPTHASH hash = 0;
  platform::CryptCreateHash(prov, platform::CALG_SHA1, 0, 0, &hash);
  platform::CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()), 0);
  BYTE value[20];
  DWORD size = 20;
  platform::CryptGetHashParam(hash, platform::HP_HASHVAL, value, &size, 0);
  // The hash belongs to the provider, so it is destroyed before the provider is released.
  platform::CryptDestroyHash(hash);
  platform::CryptReleaseContext(prov, 0);
  return std::string(reinterpret_cast<char*>(value), 20);
}

// The bits are those of the PDF permission value. Printing 1 gives 0x004 and 2 gives 0x804; full
// changes give 0x528, copying 0x010 and text access 0x200. Together the defaults make 0x804 +
// 0x528 + 0x010 + 0x200 = 0xF3C.
TEST(SecurityPermissions, PasswordBitsFromTheFourSettings) {
  const struct {
    int print, change, copy, text;
    DWORD bits;
  } cases[] = {
      {2, 4, 1, 1, 0xF3C},  // the defaults: everything
      {1, 0, 0, 1, 0x204},  // low-resolution printing and screen readers
      {0, 0, 0, 0, 0x000},
      {2, 0, 0, 0, 0x804},
      {0, 1, 0, 0, 0x100},
      {0, 2, 0, 0, 0x120},
      {0, 3, 0, 0, 0x400},
      {0, 4, 0, 0, 0x528},
      {0, 0, 1, 0, 0x010},  // copying brings text access, which 0 then clears
      {0, 0, 1, 1, 0x210},
      {7, 9, 5, 5, 0x000},  // values outside the lists change nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FXC_PasswordPermissions(c.print, c.change, c.copy, c.text), c.bits)
        << c.print << c.change << c.copy << c.text;
  }
}

// The members of a recipient's permissions come in another order than the arguments of
// FXC_PasswordPermissions: print, copy, text access, change. So {1, 0, 1, 2} is 0x004 + 0x200 +
// 0x120 = 0x324. The envelope holds the 20 seed bytes and then the value with its lowest bit set,
// highest byte first, which turns 0x324 into 00000325.
TEST(SecurityPermissions, RecipientValuesAndEnvelopeContent) {
  BYTE seed[20];
  // Twenty different values make a shifted or partly copied seed show up in the comparison.
  for (int i = 0; i < 20; ++i) seed[i] = static_cast<BYTE>(i + 1);
  const struct {
    FXC_RECIPIENT_PERMISSIONS r;
    DWORD value;
    const char* tail;
  } cases[] = {
      {{2, 1, 1, 4}, 0xF3C, "00000F3D"},
      {{0, 0, 0, 0}, 0x000, "00000001"},
      {{1, 0, 1, 2}, 0x324, "00000325"},
      {{2, 1, 0, 3}, 0xC14, "00000C15"},
      {{3, 2, 2, 9}, 0x000, "00000001"},  // other byte values contribute nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FXC_RecipientPermissions(c.r), c.value);
    BYTE content[24];
    FXC_BuildEnvelopeContent(seed, c.value, content);
    EXPECT_EQ(std::memcmp(content, seed, 20), 0);
    EXPECT_EQ(Hex(content + 20, 4), c.tail);
  }
  BYTE content[24];
  // Unset permissions are written as four FF bytes, which differs from the 00000001 of a recipient
  // who may do nothing.
  FXC_BuildEnvelopeContent(seed, FXC_UNSET_PERMISSIONS, content);
  EXPECT_EQ(Hex(content + 20, 4), "FFFFFFFF");
}

// The first failed check decides the result, so each case reports a single message, and message 0
// means the passwords are accepted. A box that is not ticked leaves its passwords unchecked. The
// repeat is compared with regard to case, so secret and secreT differ. Characters beyond Latin-1,
// such as the Greek alpha, are refused, while accented Latin letters pass.
TEST(SecurityPasswords, ChecksInTheDialogsOrder) {
  const CFX_WideString greek(u"pa\u03B1ss");
  const struct {
    const char* what;
    BOOL a, b;
    CFX_WideString open, openRepeat, perm, permRepeat;
    UINT message;
    // Holds the numbers of the fields to clear, in order. In the cases below 1204 and 1206 are the
    // open password and its repeat, 1210 and 1212 the permission password and its repeat. A focus
    // of 0 leaves the focus where it is.
    std::vector<int> emptied;
    int focus;
  } cases[] = {
      {"neither box", 0, 0, u"x", u"x", u"", u"", 2217, {}, 0},
      {"greek open", 1, 0, greek, greek, u"", u"", 2218, {1204, 1206}, 1204},
      {"greek permission", 0, 1, u"", u"", greek, greek, 2218, {1210, 1212}, 1210},
      {"open missing", 1, 0, u"", u"", u"", u"", 2219, {1204}, 1204},
      {"open repeat differs", 1, 0, u"secret", u"secreT", u"", u"", 2220, {1206}, 1206},
      {"permission missing", 0, 1, u"", u"", u"", u"", 2221, {}, 1210},
      {"permission repeat differs", 0, 1, u"", u"", u"owner", u"owne", 2220, {1212}, 1212},
      {"both the same", 1, 1, u"same", u"same", u"same", u"same", 2222, {}, 0},
      {"only permission", 0, 1, u"", u"", u"owner", u"owner", 0, {}, 0},
      {"both differ", 1, 1, u"user", u"user", u"owner", u"owner", 0, {}, 0},
      {"latin-1 is fine", 1, 0, u"\u00E9t\u00E9", u"\u00E9t\u00E9", u"", u"", 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The ticked boxes come first, then each password followed by its repeat. The two pairs are
    // easily swapped because all four are plain strings.
    FXC_PASSWORD_CHECK check =
        FXC_CheckPasswords(c.a, c.b, c.open, c.openRepeat, c.perm, c.permRepeat);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.emptied, c.emptied);
    EXPECT_EQ(check.focus, c.focus);
  }
}

// Each character becomes one byte of the same value, so U+00E9 becomes E9 and U+00FF becomes FF.
// The alpha, U+03B1, does not fit in a byte, and the conversion fails instead of replacing it.
TEST(SecurityPasswords, Latin1BytesForTheWriter) {
  CFX_ByteString bytes;
  ASSERT_TRUE(FXC_PasswordBytes(CFX_WideString(u"caf\u00E9\u00FF"), &bytes));
  EXPECT_EQ(std::string(bytes.c_str(), bytes.GetLength()), "caf\xE9\xFF");
  EXPECT_FALSE(FXC_PasswordBytes(CFX_WideString(u"\u03B1"), &bytes));
}

// The folders are declared before the job, so they are in place when the job is constructed and
// are still there when it is destroyed.
class SecurityJobFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_Job.CreateFile()); }
  // Keeps the low byte of each two-byte unit, so ordinary ASCII text in the file can be found with
  // a plain search. Characters beyond ASCII do not come out readable.
  std::string Raw() {
    std::ifstream in(platform::Utf16ToUtf8(m_Job.GetFilePath()), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::string ascii;  // the UTF-16LE file's ASCII units
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) ascii.push_back(bytes[i]);
    return ascii;
  }
  // The result is -1 when the key is missing, which the tests use to see that nothing was written.
  int Int(const FX_WCHAR* key) {
    int value = -1;
    m_Job.ReadInt(FXC_SECURITY_SECTION, key, &value, -1);
    return value;
  }
  printer_test::PrivateFolders m_Folders;
  CFXC_DataExchange m_Job;
};

TEST_F(SecurityJobFile, PasswordSettingsAreWrittenWithProtectedPasswords) {
  FXC_PASSWORD_SETTINGS s;
  s.nPrintAllow = 1;
  s.nChangeAllow = 0;
  s.bCopyContext = 0;
  s.bOpenPurview = 1;
  s.bPermission = 1;
  s.bEncryptMetadata = 1;
  s.nCipher = 1;
  s.userPassword = u"d\u00E9j\u00E0-vu";
  s.ownerPassword = u"OwnerSecret";
  ASSERT_TRUE(FXC_WritePasswordSettings(&m_Job, s));
  EXPECT_EQ(Int(FXC_KEY_PRINT_ALLOW), 1);
  EXPECT_EQ(Int(FXC_KEY_CHANGE_ALLOW), 0);
  EXPECT_EQ(Int(FXC_KEY_COPY_CONTEXT), 0);
  // bTextAccess was not set above, so this 1 is the default of the settings record.
  EXPECT_EQ(Int(FXC_KEY_TEXT_ACCESS), 1);
  EXPECT_EQ(Int(FXC_KEY_OPEN_PURVIEW), 1);
  EXPECT_EQ(Int(FXC_KEY_PERMISSION), 1);
  EXPECT_EQ(Int(FXC_KEY_ENCRYPT_METADATA), 1);
  EXPECT_EQ(Int(FXC_KEY_CIPHER), 1);
  // The password must not stand in the file as readable text. The reads below then show that it is
  // there in protected form and comes back unchanged, accented letters included.
  EXPECT_EQ(Raw().find("OwnerSecret"), std::string::npos);
  CFX_WideString user, owner;
  ASSERT_TRUE(m_Job.ReadSecret(FXC_SECURITY_SECTION, FXC_KEY_USER_PASSWORD, &user));
  ASSERT_TRUE(m_Job.ReadSecret(FXC_SECURITY_SECTION, FXC_KEY_OWNER_PASSWORD, &owner));
  EXPECT_EQ(user, s.userPassword);
  EXPECT_EQ(owner, s.ownerPassword);
}

// Three recipients in a memory store of the dialog's kind.
class CertificateApply : public SecurityJobFile {
 protected:
  void SetUp() override {
    // The base class creates the job file that the certificate tests write to.
    SecurityJobFile::SetUp();
    // The tool is checked before the certificates are made, so a missing openssl is reported as
    // such.
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(m_Certs.Make({{"Alice", "alice@example.org"},
                              {"Bob", "bob@example.org"},
                              {"Carol", ""}},
                             &error))
        << error;
    m_Store = m_Crypt.CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    ASSERT_NE(m_Store, nullptr);
    for (const fvtest::TestRecipient& r : m_Certs.recipients()) {
      PCCERT_CONTEXT cert = m_Crypt.CertCreateCertificateContext(
          platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(r.der.data()),
          static_cast<DWORD>(r.der.size()));
      PCCERT_CONTEXT copy = nullptr;
      // Adding a certificate gives back the store's own copy, with a different address from the
      // one passed in. Permissions are looked up by that pointer, so the tests have to use
      // m_Copies, in the order Alice, Bob, Carol.
      ASSERT_TRUE(m_Crypt.CertAddCertificateContextToStore(m_Store, cert,
                                                           platform::CERT_STORE_ADD_NEW, &copy));
      m_Copies.push_back(copy);
      // The store has its own copy by now, so the first context is no longer needed.
      m_Crypt.CertFreeCertificateContext(cert);
    }
  }
  void TearDown() override {
    // Each copy handed out by the add call has to be freed in addition to closing the store.
    for (PCCERT_CONTEXT c : m_Copies) m_Crypt.CertFreeCertificateContext(c);
    m_Crypt.CertCloseStore(m_Store, 0);
  }
  // The caller has to know the exact size. On failure a 12-character text is returned, which makes
  // the size checks of the callers fail instead of letting them go on with zero bytes.
  std::string Struct(const FX_WCHAR* key, size_t size) {
    std::string bytes(size, '\0');
    if (!m_Job.ReadStruct(FXC_SECURITY_SECTION, key, bytes.data(), static_cast<UINT>(size)))
      return "<unreadable>";
    return bytes;
  }

  fvtest::TestCertificates m_Certs;
  CFXC_CryptLib m_Crypt;
  platform::HCERTSTORE m_Store = nullptr;
  std::vector<PCCERT_CONTEXT> m_Copies;
};

TEST_F(CertificateApply, OneEnvelopePerPermissionValueAndTheKeyFromThem) {
  // Alice and Carol share all permissions; Bob may do nothing.
  std::map<PCCERT_CONTEXT, DWORD> permissions = {
      {m_Copies[0], 0xF3C}, {m_Copies[1], 0}, {m_Copies[2], 0xF3C}};
  // Both rounds write to the same job file, so the second also shows that earlier envelopes and
  // the earlier key are replaced.
  for (BOOL metadataClear : {FALSE, TRUE}) {
    SCOPED_TRACE(metadataClear);
    BYTE key[20] = {};
    ASSERT_EQ(FXC_ApplyCertificateSecurity(&m_Crypt, m_Store, permissions, TRUE, metadataClear,
                                           &m_Job, key),
              FXC_CERTIFICATE_WRITTEN);
    // Three recipients with two different permission values need two envelopes, not three.
    ASSERT_EQ(Int(FXC_KEY_ENVELOPE_COUNT), 2);
    // The sizes are stored as one 32-bit number for each envelope, so two envelopes give 8 bytes.
    const std::string sizes = Struct(FXC_KEY_ENVELOPE_SIZES, 8);
    ASSERT_EQ(sizes.size(), 8u);
    uint32_t n[2];
    std::memcpy(n, sizes.data(), 8);
    // The envelopes lie back to back without a separator. They can be cut apart only with the
    // sizes, which therefore have to be read first and be in the same order.
    const std::string all = Struct(FXC_KEY_ENVELOPES, n[0] + n[1]);
    ASSERT_EQ(all.size(), n[0] + n[1]);
    const std::string first = all.substr(0, n[0]), second = all.substr(n[0]);
    EXPECT_EQ(Int(FXC_KEY_CIPHER), 1);
    // The stored value is 1 when the metadata stays clear and 0 when it is encrypted.
    EXPECT_EQ(Int(FXC_KEY_ENCRYPT_METADATA), metadataClear ? 1 : 0);

    // Alice and Carol open the first, Bob the second; all share the seed.
    std::string a, b, c, error;
    ASSERT_TRUE(m_Certs.Decrypt(first, m_Certs[0], &a, &error)) << error;
    ASSERT_TRUE(m_Certs.Decrypt(second, m_Certs[1], &b, &error)) << error;
    ASSERT_TRUE(m_Certs.Decrypt(first, m_Certs[2], &c, &error)) << error;
    // Alice is not among the recipients of the second envelope, so she must not be able to open
    // it.
    EXPECT_FALSE(m_Certs.Decrypt(second, m_Certs[0], &c, &error));
    ASSERT_EQ(a.size(), 24u);
    ASSERT_EQ(b.size(), 24u);
    // A reader can open just one envelope but must arrive at the same file key, so the seed has to
    // be equal in all of them.
    EXPECT_EQ(a.substr(0, 20), b.substr(0, 20));
    // 0xF3C with its lowest bit set is 0xF3D, and Bob's 0 becomes 1.
    EXPECT_EQ(Hex(reinterpret_cast<const BYTE*>(a.data()) + 20, 4), "00000F3D");
    EXPECT_EQ(Hex(reinterpret_cast<const BYTE*>(b.data()) + 20, 4), "00000001");

    // The key is SHA-1 of the seed, the envelopes and, for clear metadata,
    // four FF bytes; it is what "PDFKey" keeps.
    const std::string expected =
        Sha1(a.substr(0, 20) + all + (metadataClear ? std::string(4, '\xFF') : ""));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 20), expected);
    std::string stored;
    ASSERT_TRUE(m_Job.ReadProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, &stored));
    // What the job file keeps has to be identical to the key handed back to the caller.
    EXPECT_EQ(stored, expected);
  }
}

// A certificate in the store that the permission map does not mention is not skipped. Such
// certificates share a group of unset permissions, apart from the group for Bob's 0x204.
TEST_F(CertificateApply, RecipientsWithoutAValueGetAnEnvelopeOfTheirOwn) {
  BYTE key[20];
  ASSERT_EQ(FXC_ApplyCertificateSecurity(&m_Crypt, m_Store, {{m_Copies[1], 0x204}}, FALSE, FALSE,
                                         &m_Job, key),
            FXC_CERTIFICATE_WRITTEN);
  EXPECT_EQ(Int(FXC_KEY_ENVELOPE_COUNT), 2);  // Alice and Carol (unset), Bob
  EXPECT_EQ(Int(FXC_KEY_CIPHER), 0);
  // The grouping is called directly as well, since the envelope count alone does not show who is
  // in which group.
  const std::vector<FXC_CERTIFICATE_GROUP> groups =
      FXC_GroupCertificates(&m_Crypt, m_Store, {{m_Copies[1], 0x204}});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].permissions, FXC_UNSET_PERMISSIONS);
  EXPECT_EQ(groups[0].certificates, (std::vector<PCCERT_CONTEXT>{m_Copies[0], m_Copies[2]}));
  EXPECT_EQ(groups[1].certificates, (std::vector<PCCERT_CONTEXT>{m_Copies[1]}));
}

// A library that lacks some functions: the platform's libraries with names
// taken away.
std::vector<std::string> g_Missing;
// Counts the attempts to load a library, including those that are refused.
int g_Loads = 0;
// The three functions load a library, look up a function and free the library. They are passed as
// plain function pointers and so cannot capture anything, which is why the missing names and the
// counter are globals. Library names and function names share the one list.
const FXC_LIBRARY_LOADER kPartialLoader = {
    [](const FX_WCHAR* name) -> void* {
      // Counted before the list is searched, so that a refused library shows up in the number too.
      ++g_Loads;
      for (const std::string& m : g_Missing) {
        if (platform::Utf8ToUtf16(m) == name) return nullptr;
      }
      return platform::LoadCryptoLibraryW(name);
    },
    [](void* library, const char* name) -> void* {
      for (const std::string& m : g_Missing) {
        if (m == name) return nullptr;
      }
      return platform::GetCryptoProcAddress(library, name);
    },
    [](void* library) -> BOOL { return platform::FreeCryptoLibrary(library); }};

// Takes away one function at a time and expects the result of the step that needs it: the seed,
// then the envelope, then the digest. No step may leave anything in the job file, not even when
// the steps before it succeeded.
TEST_F(CertificateApply, NothingIsWrittenWithoutSeedEnvelopeOrDigest) {
  const struct {
    const char* missing;
    FXC_CERTIFICATE_APPLY result;
  } cases[] = {{"CryptGenRandom", FXC_CERTIFICATE_NO_SEED},
               {"CryptMsgOpenToEncode", FXC_CERTIFICATE_NO_ENVELOPE},
               {"CryptGetHashParam", FXC_CERTIFICATE_NO_DIGEST},
               {"CryptCreateHash", FXC_CERTIFICATE_NO_DIGEST}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    g_Missing = {c.missing};
    // The loader is in place while crypt is constructed and put back straight after. crypt goes on
    // using the one it was made with, so the missing function still shows in the call below.
    CFXC_CryptLib::SetLoader(&kPartialLoader);
    CFXC_CryptLib crypt;
    CFXC_CryptLib::SetLoader(nullptr);
    BYTE key[20];
    // Filled with a pattern so that the zeros expected below must have been written by the call.
    std::memset(key, 0xAB, sizeof key);
    EXPECT_EQ(FXC_ApplyCertificateSecurity(&crypt, m_Store, {}, FALSE, FALSE, &m_Job, key),
              c.result);
    EXPECT_EQ(Hex(key, 20), std::string(40, '0'));  // never the previous bytes
    // The count is still absent, so a reader of the job file does not find envelopes without a
    // key.
    EXPECT_EQ(Int(FXC_KEY_ENVELOPE_COUNT), -1);
    // The x shows that a failed read empties the text instead of leaving the old content.
    std::string stored = "x";
    m_Job.ReadProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, &stored);
    EXPECT_EQ(stored, "");
  }
  // The list is global and would otherwise carry over into later tests that use this loader.
  g_Missing.clear();
  // No job settings file: nothing written either.
  m_Job.DeleteFile();
  BYTE key[20];
  // m_Crypt has all functions, so seed, envelope and digest succeed and writing is the step that
  // fails.
  EXPECT_EQ(FXC_ApplyCertificateSecurity(&m_Crypt, m_Store, {}, FALSE, FALSE, &m_Job, key),
            FXC_CERTIFICATE_NOT_WRITTEN);
}

TEST(CryptLib, EachLibraryIsTriedOnceAndAMissingOneAnswersZero) {
  g_Missing = {"advapi32.dll"};
  g_Loads = 0;
  CFXC_CryptLib::SetLoader(&kPartialLoader);
  {
    // The inner block destroys crypt before the loader is put back and the list is cleared.
    CFXC_CryptLib crypt;
    platform::HCRYPTPROV prov = 123;
    EXPECT_FALSE(crypt.CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0));
    EXPECT_EQ(prov, 123u);  // not called
    // The second function of the missing library fails without a new attempt: the failed load is
    // remembered, and the counter stays at 1.
    EXPECT_FALSE(crypt.CryptGenRandom(0, 0, nullptr));
    EXPECT_EQ(g_Loads, 1);
    // crypt32 loads, once, and works.
    platform::HCERTSTORE store =
        crypt.CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    EXPECT_NE(store, nullptr);
    EXPECT_TRUE(crypt.CertCloseStore(store, 0));
    // The refused advapi32 and the loaded crypt32 make two attempts. Opening and closing the store
    // share the one load.
    EXPECT_EQ(g_Loads, 2);
    // The dialogs' library is not there in a Qt-free process.
    EXPECT_EQ(crypt.CryptUIDlgSelectCertificateFromStore(nullptr, nullptr, nullptr, nullptr, 0, 0,
                                                         nullptr),
              nullptr);
    // The dialogs' library is the third one tried, and its absence is remembered in the same way.
    EXPECT_EQ(g_Loads, 3);
    // The user's personal store opens (empty in the test's folder).
    platform::HCERTSTORE personal = crypt.CertOpenSystemStoreA(0, "MY");
    EXPECT_NE(personal, nullptr);
    crypt.CertCloseStore(personal, 0);
    // The personal store comes from crypt32, which is already loaded, so the number does not rise.
    EXPECT_EQ(g_Loads, 3);
  }
  CFXC_CryptLib::SetLoader(nullptr);
  g_Missing.clear();
}

// Certificate dialogs that note what they were asked.
struct NotingDialogs : IFXC_CertificateDialogs {
  // Succeeds for type 1 alone, so the test can see that the answer is passed back and not made up
  // on the way. A missing title is noted as empty text.
  BOOL CryptUIDlgViewContext(DWORD type, const void* context, HWND hwnd, LPCWSTR title, DWORD,
                             void*) override {
    viewed.push_back(context);
    owner = hwnd;
    lastTitle = title ? title : u"";
    return type == 1;
  }
  // Hands back the preset certificate and notes the store and the hidden columns, so the test can
  // check that the arguments arrive in the right places.
  platform::PCCERT_CONTEXT CryptUIDlgSelectCertificateFromStore(platform::HCERTSTORE store, HWND,
                                                                LPCWSTR, LPCWSTR, DWORD columns,
                                                                DWORD, void*) override {
    chosenFrom = store;
    hiddenColumns = columns;
    return chosen;
  }
  std::vector<const void*> viewed;
  HWND owner = nullptr;
  std::u16string lastTitle;
  platform::HCERTSTORE chosenFrom = nullptr;
  DWORD hiddenColumns = 0;
  platform::PCCERT_CONTEXT chosen = nullptr;
};

TEST(CryptLib, CertificateDialogsAreTheInstalledOnes) {
  // The addresses of these two variables serve as handles that are easy to tell apart. Nothing in
  // NotingDialogs looks at what they point to.
  int certificate = 0, store = 0;
  HWND owner = reinterpret_cast<HWND>(&store);
  // None installed, as in the driver: the dialogs' library is missing.
  {
    // A library is tried once for each CFXC_CryptLib, so the tests before and after installing the
    // dialogs need objects of their own.
    CFXC_CryptLib crypt;
    EXPECT_FALSE(crypt.CryptUIDlgViewContext(1, &certificate, owner, nullptr, 0, nullptr));
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_MOD_NOT_FOUND);
  }
  NotingDialogs dialogs;
  dialogs.chosen = reinterpret_cast<platform::PCCERT_CONTEXT>(&certificate);
  // The pointer has to be set before the first dialog call of a new object, and taken back before
  // dialogs goes out of scope.
  CFXC_CryptLib::SetCertificateDialogs(&dialogs);
  {
    CFXC_CryptLib crypt;
    EXPECT_TRUE(crypt.CryptUIDlgViewContext(1, &certificate, owner, u"Recipient", 0, nullptr));
    EXPECT_EQ(dialogs.owner, owner);
    EXPECT_EQ(dialogs.lastTitle, u"Recipient");
    // The FALSE for type 2 has to come through as well, and the context is noted all the same.
    EXPECT_FALSE(crypt.CryptUIDlgViewContext(2, &store, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(dialogs.viewed, (std::vector<const void*>{&certificate, &store}));
    EXPECT_EQ(crypt.CryptUIDlgSelectCertificateFromStore(&store, owner, nullptr, nullptr, 0x10, 0,
                                                         nullptr),
              dialogs.chosen);
    EXPECT_EQ(dialogs.chosenFrom, &store);
    EXPECT_EQ(dialogs.hiddenColumns, 0x10u);
    // Taken away (the interface library unloads): its functions are gone.
    CFXC_CryptLib::SetCertificateDialogs(nullptr);
    EXPECT_EQ(crypt.CryptUIDlgSelectCertificateFromStore(&store, owner, nullptr, nullptr, 0, 0,
                                                         nullptr),
              nullptr);
    // Here the library was already loaded and just the function is gone, so the error differs from
    // the ERROR_MOD_NOT_FOUND seen before any dialogs were installed.
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_PROC_NOT_FOUND);
  }
  // Just the two calls made while the dialogs were installed have reached them.
  EXPECT_EQ(dialogs.viewed.size(), 2u);
}

// The security module has to be registered after the core module exists and before it is looked
// up. Whether it is enabled is read from the job file on each call, so the answer changes as soon
// as the file does.
TEST(SecurityModule, EnabledByTheJobsEncryptType) {
  printer_test::PrivateFolders folders;
  IFXC_CoreModule* core = CreateCoreModule(nullptr);
  ASSERT_NE(core, nullptr);
  ASSERT_TRUE(FXC_RegisterSecurityModule(nullptr));
  CFXC_SecurityModule* module = FXC_FindSecurityModule();
  ASSERT_NE(module, nullptr);
  // The shared cryptographic library is the module's own, so it is not to be used beyond the
  // module's life.
  EXPECT_EQ(FXC_GetCryptLib(), module->GetCryptLib());
  IFXC_DataExchange* job = core->GetDataExchange();
  EXPECT_EQ(module->IsEnabled(), 0);  // no file yet
  ASSERT_TRUE(job->CreateFile());
  EXPECT_EQ(module->IsEnabled(), 0);
  job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, 2);
  // The stored encrypt type itself is returned, not just 1, so callers can tell the types apart. A
  // missing file or a missing key both count as 0.
  EXPECT_EQ(module->IsEnabled(), 2);
  EXPECT_EQ(module->ProcessDocument(nullptr, 1, 0), 1);
  // The call reports 1 although no page comes of it, so callers have to check GetPage for null.
  EXPECT_EQ(module->CreatePage(), 1);  // no page factory: no page
  EXPECT_EQ(module->GetPage(), nullptr);
  job->DeleteFile();
  core->Release();
  // Releasing the core also removes the modules registered with it, and the module pointer from
  // above must not be used any more.
  EXPECT_EQ(FXC_FindSecurityModule(), nullptr);
}

}  // namespace
