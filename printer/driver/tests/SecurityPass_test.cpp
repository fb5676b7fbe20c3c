// The security pass at the end of a job: the finished PDF encrypted with
// passwords or for certificate recipients as the job settings ask, checked
// with qpdf, pdfinfo and the openssl command; failures that leave nothing
// at the output path; the job settings file without secrets afterwards.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "platform/crypt/crypto_api.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/CFXC_CryptLib.h"
#include "printer/core/CFXC_DataExchange.h"
#include "printer/core/security_settings.h"
#include "printer/driver/spoolix_drv_entry.h"
#include "printer/driver/tests/driver_session.h"
#include "printer/driver/tests/text_job.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_certificates.h"

namespace {

using driver_test::DriverSession;
namespace fs = std::filesystem;

// A session whose job settings file the Security page filled.
class SecuredJob : public ::testing::Test {
 public:
  void SetUp() override {
    // The output gets a folder of its own, apart from the session's other files, so that Folder()
    // lists just what a job leaves there. The space in its name tests paths that contain one.
    m_Out = m_Session.dir.Child("out folder/secured.pdf");
    fs::create_directories(fs::path(m_Out).parent_path());
    DriverSession::SetOutputPath(m_Out);
    // m_Job writes to the same file the session's driver reads, so settings made through it apply
    // to the next job.
    m_Job.SetFilePath(m_Session.JobFile().c_str());
  }
  // Stores the passwords first and the encryption type after them. An empty password switches its
  // flag off: with user "" and owner "owner" the file opens freely, but its permissions are
  // protected.
  void Passwords(int cipher, const CFX_WideString& user, const CFX_WideString& owner) {
    FXC_PASSWORD_SETTINGS s;
    s.nCipher = cipher;
    s.userPassword = user;
    s.ownerPassword = owner;
    s.bOpenPurview = !user.IsEmpty();
    s.bPermission = !owner.IsEmpty();
    ASSERT_TRUE(FXC_WritePasswordSettings(&m_Job, s));
    m_Job.WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_PASSWORD);
  }
  void Int(const FX_WCHAR* key, int value) { m_Job.WriteInt(FXC_SECURITY_SECTION, key, value); }
  // Enables the device again for each job, so one test can print several times in the same
  // session. The result is false if enabling or printing fails.
  bool Print() { return m_Session.Enable() && m_Session.PrintPages(2); }
  // What must hold after every job, whatever became of it.
  void ExpectNoSecretsLeft() {
    // Both the starting value and the default are -1, so a failed read or a missing key cannot
    // pass for the expected type 0.
    int type = -1;
    m_Job.ReadInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, &type, -1);
    EXPECT_EQ(type, 0);
    for (const FX_WCHAR* key : {FXC_KEY_USER_PASSWORD, FXC_KEY_OWNER_PASSWORD, FXC_KEY_PDF_KEY}) {
      // The buffer and the default both start out non-empty for the same reason: an untouched
      // buffer or a returned default would differ from the expected empty text. All three keys are
      // checked after every kind of job, also those that the job did not set.
      FX_WCHAR text[64] = {u'x'};
      m_Job.ReadString(FXC_SECURITY_SECTION, key, text, u"[x]", 64);
      EXPECT_EQ(std::u16string(text), u"") << platform::Utf16ToUtf8(key);
    }
  }
  // Directory order is unspecified, which does no harm while callers expect one name or none.
  std::vector<std::string> Folder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(m_Out).parent_path()))
      names.push_back(e.path().filename());
    return names;
  }

  DriverSession m_Session;
  CFXC_DataExchange m_Job;
  std::string m_Out;
};

TEST_F(SecuredJob, PasswordSecurityOpensInOtherReaders) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  // Cipher 0 gives revision 3 with RC4, cipher 1 revision 4 with AES. P = -4 has every permission
  // bit set, with only the two lowest bits clear, as the format demands. P = -3388 is 0xFFFFF2C4:
  // printing is on (0x4) but high-quality printing off (0x800), changing, copying, annotating,
  // form filling and assembling are off, and text access stays on (0x200).
  const struct {
    const char* what;
    int cipher;
    CFX_WideString user, owner;
    int print, change, copy, text, metadataClear;
    const char* r;
    const char* p;
    const char* method;  // qpdf's stream method, "" for revision 3
  } cases[] = {
      {"open password only, RC4", 0, u"open", u"", 2, 4, 1, 1, 0, "R = 3", "P = -4", ""},
      {"both, AES, restricted", 1, u"user", u"owner", 1, 0, 0, 1, 0, "R = 4", "P = -3388",
       "stream encryption method: AESv2"},
      {"permission password only, AES, clear metadata", 1, u"", u"owner", 2, 4, 1, 1, 1, "R = 4",
       "P = -4", "stream encryption method: AESv2"},
      {"accented open password", 0, u"caf\u00E9", u"", 2, 4, 1, 1, 0, "R = 3", "P = -4", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the file of the case before could satisfy the checks when a job writes
    // nothing.
    fs::remove(m_Out);
    // Every setting is written again in each round because the job before has blanked the
    // passwords and set the type to 0.
    Passwords(c.cipher, c.user, c.owner);
    Int(FXC_KEY_PRINT_ALLOW, c.print);
    Int(FXC_KEY_CHANGE_ALLOW, c.change);
    Int(FXC_KEY_COPY_CONTEXT, c.copy);
    Int(FXC_KEY_TEXT_ACCESS, c.text);
    Int(FXC_KEY_ENCRYPT_METADATA, c.metadataClear);
    ASSERT_TRUE(Print());
    ExpectNoSecretsLeft();
    EXPECT_EQ(Folder(), std::vector<std::string>{"secured.pdf"});  // no temporary file left

    // qpdf gets the accented password as UTF-8 and tries other encodings by itself when that does
    // not open the file.
    const std::string user = c.user.UTF8Encode().c_str();
    const std::string owner = c.owner.UTF8Encode().c_str();
    // The permission password is preferred because it opens the file with or without an open
    // password. The first and last cases have only the open password.
    const std::string any = owner.empty() ? user : owner;
    fvtest::ToolResult shown =
        fvtest::RunTool({"qpdf", "--show-encryption", "--password=" + any, m_Out});
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find(c.r), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find(c.p), std::string::npos) << shown.output;
    // An empty text is found at position 0, so this check passes for the revision 3 cases, where
    // no method is expected.
    EXPECT_NE(shown.output.find(c.method), std::string::npos) << shown.output;
    EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=" + any, m_Out}).status, 0);
    // Without the open password nothing opens; the permission password
    // opens too.
    if (!user.empty()) {
      EXPECT_NE(fvtest::RunTool({"qpdf", "--check", m_Out}).status, 0);
      // pdfinfo uses the password's bytes unchanged, so the UTF-8 form works only for ASCII text.
      // Looking at the last character is enough for these cases, as the accent of the one accented
      // password stands there.
      if (c.user.GetAt(c.user.GetLength() - 1) < 0x80) {
        EXPECT_EQ(fvtest::RunTool({"pdfinfo", "-upw", user, m_Out}).status, 0);
      }
    }
    if (c.user == CFX_WideString(u"caf\u00E9")) {
      // The key comes from the Latin-1 bytes: poppler takes the bytes it is
      // given, and MuPDF turns the typed UTF-8 into them.
      EXPECT_EQ(fvtest::RunTool({"pdfinfo", "-upw", "caf\xE9", m_Out}).status, 0);
      EXPECT_NE(fvtest::RunTool({"pdfinfo", "-upw", "caf\xC3\xA9", m_Out}).status, 0);
      // mutool is optional here, unlike the tools the test demands at its start.
      if (fvtest::HasTool("mutool")) {
        EXPECT_EQ(fvtest::RunTool({"mutool", "info", "-p", user, m_Out}).status, 0);
      }
    }
    if (!owner.empty()) {
      fvtest::ToolResult info = fvtest::RunTool({"pdfinfo", "-opw", owner, m_Out});
      EXPECT_EQ(info.status, 0) << info.output;
      // The spaces match the column layout of pdfinfo. The count is 2 because Print() makes two
      // pages, and reading it shows that the document's structure can be followed, not just that
      // the password is accepted.
      EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    }
  }
}

// The recipients' envelopes as the certificate dialog makes them.
class CertificateJob : public SecuredJob {
 protected:
  void SetUp() override {
    SecuredJob::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    // The order matters: the test below takes recipient 0 as Alice and 1 as Bob, with the
    // permissions that Recipients() hands out in that order.
    ASSERT_TRUE(m_Certs.Make({{"Alice", "alice@example.org"}, {"Bob", ""}}, &error)) << error;
  }
  // Both recipients with their own permissions; the file key is kept.
  void Recipients(BOOL aes, BOOL metadataClear) {
    CFXC_CryptLib crypt;
    platform::HCERTSTORE store =
        crypt.CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    std::map<platform::PCCERT_CONTEXT, DWORD> permissions;
    // The first recipient gets 0xF3C, which has all the permission bits set, and the second 0x204,
    // which leaves only printing and text access.
    DWORD value = 0xF3C;
    for (const fvtest::TestRecipient& r : m_Certs.recipients()) {
      platform::PCCERT_CONTEXT cert = crypt.CertCreateCertificateContext(
          platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(r.der.data()),
          static_cast<DWORD>(r.der.size()));
      platform::PCCERT_CONTEXT copy = nullptr;
      crypt.CertAddCertificateContextToStore(store, cert, platform::CERT_STORE_ADD_NEW, &copy);
      // The map is keyed by the context that the store returned, not by the one passed in, since
      // the store is what goes to FXC_ApplyCertificateSecurity along with the map.
      permissions[copy] = value;
      value = 0x204;
      crypt.CertFreeCertificateContext(cert);
      crypt.CertFreeCertificateContext(copy);
    }
    // This writes the envelopes and the protected key into the job settings and also hands the
    // file key to the test, which later works out the same key from the finished PDF.
    ASSERT_EQ(FXC_ApplyCertificateSecurity(&crypt, store, permissions, aes, metadataClear, &m_Job,
                                           m_FileKey),
              FXC_CERTIFICATE_WRITTEN);
    // The store must stay open until the envelopes are made, as the call above reads the
    // certificates from it.
    crypt.CertCloseStore(store, 0);
    Int(FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_CERTIFICATE);
  }
  fvtest::TestCertificates m_Certs;
  // The full 20-byte SHA-1 value. The ciphers use its first 16 bytes.
  BYTE m_FileKey[20] = {};
};

// Turns each pair of hex digits into one byte, so "0F3D" gives two bytes. A single digit left at
// the end is dropped. Callers must pass hex digits only, because std::stoi throws on a pair that
// does not start with one.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string Sha1(const std::string& data) {
  platform::HCRYPTPROV prov = 0;
  platform::CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0);
  platform::HCRYPTHASH hash = 0;
  platform::CryptCreateHash(prov, platform::CALG_SHA1, 0, 0, &hash);
  platform::CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()), 0);
  BYTE value[20];
  // The size is the buffer's capacity on the way in and the number of bytes written on the way
  // out.
  DWORD size = 20;
  platform::CryptGetHashParam(hash, platform::HP_HASHVAL, value, &size, 0);
  // The hash belongs to the provider, so it is destroyed before the provider is released.
  platform::CryptDestroyHash(hash);
  platform::CryptReleaseContext(prov, 0);
  return std::string(reinterpret_cast<char*>(value), 20);
}

// The raw bytes of an object's stream in a file written without object
// streams (the objects' dictionaries are not encrypted, only their data).
std::string RawStream(const std::string& pdf, int objnum) {
  // The leading line break keeps a search for object 5 from stopping at "15 0 obj".
  const std::string head = "\n" + std::to_string(objnum) + " 0 obj";
  size_t at = pdf.find(head);
  if (at == std::string::npos) return {};
  std::smatch m;
  // Only the start of the object is searched, as its dictionary stands there and the data behind
  // it is binary. The length must be a direct number: for a reference such as "12 0 R" the pattern
  // would take the 12.
  const std::string rest = pdf.substr(at, 400);
  if (!std::regex_search(rest, m, std::regex("/Length (\\d+)"))) return {};
  const size_t length = std::stoul(m[1]);
  size_t start = pdf.find("stream", at);
  // The data begins after the keyword's six letters and one line end, either CR LF or LF alone.
  start += 6;
  if (pdf[start] == '\r') ++start;
  if (pdf[start] == '\n') ++start;
  // Cutting by the stated length, not at "endstream", keeps encrypted bytes whole whatever they
  // contain.
  return pdf.substr(start, length);
}

using text_test::Inflate;

TEST_F(CertificateJob, RecipientsOpenTheEnvelopesAndTheKeyOpensThePages) {
  for (BOOL aes : {FALSE, TRUE}) {
    SCOPED_TRACE(aes ? "AES" : "RC4");
    fs::remove(m_Out);
    // Tying the metadata flag to the cipher covers both values of each in two jobs.
    const BOOL metadataClear = aes;
    Recipients(aes, metadataClear);
    ASSERT_TRUE(Print());
    ExpectNoSecretsLeft();
    const std::string pdf = driver_test::ReadFile(m_Out);

    // The encryption dictionary of the public-key handler.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Filter\\s*/Adobe\\.PubSec")));
    EXPECT_NE(pdf.find("/adbe.pkcs7.s5"), std::string::npos);
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/R\\s+131102")));
    // The word boundary keeps a value such as 40 from matching.
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/V\\s+4\\b")));
    // The slash in front of V2 tells the two methods apart, since "/AESV2" contains "V2" but not
    // "/V2".
    EXPECT_TRUE(std::regex_search(pdf, std::regex(aes ? "/CFM\\s*/AESV2" : "/CFM\\s*/V2")));
    EXPECT_TRUE(std::regex_search(
        pdf, std::regex(metadataClear ? "/EncryptMetadata\\s+false" : "/EncryptMetadata\\s+true")));
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/StmF\\s*/DefaultCryptFilter")));

    // Each recipient string opens with its recipient's key; the seed and
    // all strings give the file key.
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Recipients\\s*\\[([^\\]]*)\\]")));
    // The list is copied because m is used again below and the regex iterator needs a string that
    // outlives the loop.
    const std::string list = m[1];
    std::vector<std::string> recipients;
    const std::regex hexString("<([0-9A-Fa-f]+)>");
    for (std::sregex_iterator it(list.begin(), list.end(), hexString), end; it != end; ++it)
      recipients.push_back(FromHex((*it)[1]));
    ASSERT_EQ(recipients.size(), 2u);
    std::string alice, bob, error;
    ASSERT_TRUE(m_Certs.Decrypt(recipients[0], m_Certs[0], &alice, &error)) << error;
    ASSERT_TRUE(m_Certs.Decrypt(recipients[1], m_Certs[1], &bob, &error)) << error;
    // An opened envelope holds a 20-byte seed and then four permission bytes, high byte first. The
    // lowest bit is set in addition to what was asked for: 0xF3C arrives as 0F 3D and 0x204 as 02
    // 05. The explicit length is needed because the text starts with NULs.
    EXPECT_EQ(alice.substr(20), std::string("\x00\x00\x0F\x3D", 4));
    EXPECT_EQ(bob.substr(20), std::string("\x00\x00\x02\x05", 4));
    // The hash covers the seed, then each recipient string as it stands in the array, then four FF
    // bytes if the metadata stays clear. Another order of the strings, or a single changed byte in
    // one of them, gives another key.
    const std::string key = Sha1(alice.substr(0, 20) + recipients[0] + recipients[1] +
                                 (metadataClear ? std::string(4, '\xFF') : std::string()));
    EXPECT_EQ(key, std::string(reinterpret_cast<char*>(m_FileKey), 20));

    // The first page's content opens with the first 16 bytes of that key.
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Contents\\s+(\\d+)\\s+0\\s+R")));
    const int contents = std::stoi(m[1]);
    const std::string raw = RawStream(pdf, contents);
    ASSERT_FALSE(raw.empty());
    CPDF_StandardCryptoHandler handler;
    ASSERT_TRUE(handler.Init(aes ? FXCIPHER_AES : FXCIPHER_RC4,
                             reinterpret_cast<const BYTE*>(key.data()), 16));
    std::vector<BYTE> plain;
    ASSERT_TRUE(handler.DecryptContent(static_cast<DWORD>(contents), 0,
                                       reinterpret_cast<const BYTE*>(raw.data()),
                                       static_cast<DWORD>(raw.size()), &plain));
    // Content is compressed first and encrypted second, so reading it back decrypts and then
    // inflates.
    const std::string operators = Inflate(std::string(plain.begin(), plain.end()));
    // rfind with position 0 tests only the start of the text. These are the operators every page
    // begins with, so a wrong key cannot produce them by chance.
    EXPECT_EQ(operators.rfind("/CS1 cs /CS1 CS", 0), 0u) << operators.substr(0, 40);
  }
}

TEST_F(SecuredJob, EncryptionThatCannotBeAppliedFailsTheJob) {
  const std::string companionRecord = m_Session.dir.Child("companion.txt");
  const std::string companion = m_Session.dir.Child("TessalPrinter_Proxy");
  // The companion is a small script whose only effect is to create the record file, so that file
  // tells whether the driver ran it. ofstream does not make the file executable, which is why
  // chmod follows.
  std::ofstream(companion) << "#!/bin/sh\ntouch '" << companionRecord << "'\n";
  chmod(companion.c_str(), 0755);
  const struct {
    const char* what;
    std::function<void(SecuredJob&)> settings;
  } cases[] = {
      {"both passwords empty", [](SecuredJob& t) { t.Passwords(0, u"", u""); }},
      {"a password that cannot be unprotected",
       [](SecuredJob& t) {
         t.Passwords(0, u"user", u"");
         // Passwords() has stored everything correctly, and only then is the password replaced by
         // text that did not go through the protection. The type and the flags stay valid, so the
         // job must fail on the password itself.
         t.m_Job.WriteString(FXC_SECURITY_SECTION, FXC_KEY_USER_PASSWORD, u"bm61HXVoBMeeNU==");
       }},
      {"certificate type without a key",
       [](SecuredJob& t) { t.Int(FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_CERTIFICATE); }},
      {"envelope sizes that do not add up",
       [](SecuredJob& t) {
         const std::string key(20, 'k');
         t.m_Job.WriteProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, key);
         t.Int(FXC_KEY_ENVELOPE_COUNT, 1);
         // The size table announces 10 bytes while the envelope data has 12. Key, count and type
         // are all present, so only the mismatch is left to fail the job.
         const uint32_t size = 10;
         t.m_Job.WriteStruct(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPE_SIZES, &size, 4);
         t.m_Job.WriteStruct(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPES, "twelve bytes", 12);
         t.Int(FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_CERTIFICATE);
       }},
      {"no envelopes",
       [](SecuredJob& t) {
         // The key is stored properly here too, so that the count of 0 is what stops the job.
         t.m_Job.WriteProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, std::string(20, 'k'));
         t.Int(FXC_KEY_ENVELOPE_COUNT, 0);
         t.Int(FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_CERTIFICATE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record and the messages are cleared for each case, so the checks below see only this
    // job's effects.
    fs::remove(companionRecord);
    m_Session.sink.messages.clear();
    c.settings(*this);
    EXPECT_FALSE(Print());
    EXPECT_FALSE(fs::exists(m_Out));
    // The folder must be completely empty: neither an unencrypted document nor a temporary file
    // may remain after a failure.
    EXPECT_TRUE(Folder().empty());
    EXPECT_FALSE(fs::exists(companionRecord));
    // Exactly one message is expected, so a failure is neither silent nor reported twice.
    ASSERT_EQ(m_Session.sink.messages.size(), 1u);
    EXPECT_NE(m_Session.sink.messages[0].find(u"could not be encrypted"), std::u16string::npos);
    ExpectNoSecretsLeft();
  }
  // Type 0 writes the file unencrypted, untouched by the pass.
  Int(FXC_KEY_ENCRYPT_TYPE, 0);
  ASSERT_TRUE(Print());
  const std::string pdf = driver_test::ReadFile(m_Out);
  EXPECT_EQ(pdf.find("/Encrypt"), std::string::npos);
  // Object 2 stands in the same bytes as the driver's writer makes it, which shows that the file
  // was not written anew by the pass.
  EXPECT_NE(pdf.find("2 0 obj\n[/ICCBased 3 0 R]"), std::string::npos);
  // With the job successful the script does run, which proves that its absence in the failed cases
  // came from the failure and not from a script that could not be found.
  EXPECT_TRUE(fs::exists(companionRecord));
}

// Settings removed while the job ran cannot say the job needs no
// encryption.
TEST_F(SecuredJob, SettingsGoneByTheEndFailTheJob) {
  Passwords(1, u"user", u"owner");
  ASSERT_TRUE(m_Session.Enable());
  // The calls are made one by one because the settings file has to vanish between the last page
  // and DrvEndDoc, where the security pass reads it.
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(m_Session.Surface(), name, 1));
  DrvStartPage(m_Session.Surface());
  DrvSendPage(m_Session.Surface());
  // fs::remove returns true only if the file was there, so this also confirms that the path is the
  // right one.
  ASSERT_TRUE(fs::remove(platform::Utf16ToUtf8(m_Session.JobFile())));
  EXPECT_FALSE(DrvEndDoc(m_Session.Surface(), 0));
  EXPECT_FALSE(fs::exists(m_Out));
  ASSERT_EQ(m_Session.sink.messages.size(), 1u);
  // The message names the missing file, unlike the one for encryption that could not be applied.
  // The settings are not checked for secrets here, as the file that held them is gone.
  EXPECT_NE(m_Session.sink.messages[0].find(u"job settings file is missing"), std::u16string::npos);
}

}  // namespace
