// The policy library file: what it stores and how, reading it back, names
// for new policies, dates, and a failed write that keeps the old library.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "api/PDE_DateTime.h"
#include "app/shell/CPE_App.h"
#include "platform/crypt/crypto_api.h"
#include "security/protect/CPDE_ProtectorCertPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorPolicyArray.h"
#include "security/protect/CPDE_ProtectorPolicyFile.h"
#include "security/protect/CPDE_ProtectorRecipients.h"
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_certificates.h"

namespace {

// Reads the bytes as they are on disk. A file that can't be opened gives an empty string and no
// error, so a caller that compares two reads should first know that the file exists, as the
// failed-write test does by asserting its first Save.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PolicyLibrary : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    Start();
    folder_ = dir_.Child("policies");
    std::filesystem::create_directories(folder_);
    // The library's place comes from this registry value, so the value has to be written after
    // Start() and before the first Library() call. File() below names the path that results from
    // it.
    Module()->GetApp()->GetRegistryManager()->WriteString(u"Security", u"PolicyFilePath",
                                                          fvtest::W(folder_).c_str());
  }
  std::string File() const { return folder_ + "/MarlowenPDE_Policies.xml"; }
  // A new object for every call: a Load that follows a Save runs on another object, so what it
  // returns has to come from the file.
  CPDE_ProtectorPolicyFile Library() { return CPDE_ProtectorPolicyFile(Module()->GetApp(), nullptr); }
  std::string folder_;
};

TEST_F(PolicyLibrary, PoliciesGoAndComeBackWithTheirSecretsSealed) {
  CPDE_ProtectorPolicyArray policies;
  struct Row {
    const char* name;
    int metadataMode;
    int cipher;
    // A record with no cipher or key length loads as cipher 2 with 16 bytes, as a later test
    // shows. The second row differs from that in the cipher and the third in the key length, so a
    // value lost on the way can't pass as the default. The three rows also take metadata modes 0,
    // 1 and 2 in turn.
    int keyBytes;
  } rows[] = {{"all", 0, 2, 16}, {"no metadata", 1, 1, 16}, {"attachments", 2, 2, 32}};
  for (const Row& row : rows) {
    // Made with new and handed over by Add; the test deletes none of them itself.
    auto* policy = new CPDE_ProtectorPasswordPolicy(Module()->GetApp());
    policy->SetName(CFX_WideString::FromUTF8(row.name));
    // Holds the characters XML reserves. Written unescaped they would break the markup, and
    // xmllint or the Load below would notice.
    policy->SetDescription(u"desc & <more>");
    policy->SetMetadataMode(row.metadataMode);
    policy->SetCipher(row.cipher);
    policy->SetKeyBytes(row.keyBytes);
    policy->SetOpenPassword(u"open-secret");
    policy->SetPermissionPassword(u"perm-secret");
    // A signed 32-bit value: -3904 is 0xFFFFF0C0. It is expected in the file as a decimal number
    // with its minus sign.
    policy->SetPermissions(-3904);
    policy->SetModifyDate(u"2024-05-06 13:07:09");
    policies.Add(policy);
  }
  ASSERT_TRUE(Library().Save(policies));
  const std::string text = ReadAll(File());
  // rfind with position 0 can match at the start alone, so this is a prefix test: nothing may come
  // before the declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
  // Both passwords end in "secret", so one search covers the two of them in every record.
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_NE(text.find("<AttachmentOnly>1</AttachmentOnly>"), std::string::npos);
  EXPECT_NE(text.find("<Metadata>1</Metadata>"), std::string::npos);
  EXPECT_NE(text.find("<Metadata>0</Metadata>"), std::string::npos);
  EXPECT_NE(text.find("<Permission>-3904</Permission>"), std::string::npos);
  // The tool is optional here: without it the outside check is left out and the other checks still
  // count.
  if (fvtest::HasTool("xmllint")) {
    EXPECT_EQ(fvtest::RunTool({"xmllint", "--noout", File()}).status, 0);
  }

  CPDE_ProtectorPolicyArray loaded;
  ASSERT_TRUE(Library().Load(&loaded));
  ASSERT_EQ(loaded.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].name);
    auto* policy = dynamic_cast<CPDE_ProtectorPasswordPolicy*>(loaded.GetAt(i));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->GetName(), CFX_WideString::FromUTF8(rows[i].name));
    EXPECT_EQ(policy->GetDescription(), CFX_WideString(u"desc & <more>"));
    EXPECT_EQ(policy->GetMetadataMode(), rows[i].metadataMode);
    EXPECT_EQ(policy->GetCipher(), rows[i].cipher);
    EXPECT_EQ(policy->GetKeyBytes(), rows[i].keyBytes);
    EXPECT_EQ(policy->GetOpenPassword(), CFX_WideString(u"open-secret"));
    EXPECT_EQ(policy->GetPermissionPassword(), CFX_WideString(u"perm-secret"));
    // The test set the password text but not this flag, so the 1 follows from a password being
    // there.
    EXPECT_EQ(policy->GetHasOpenPassword(), 1);
    EXPECT_EQ(policy->GetPermissions(), -3904);
    // The date is stored as "2024-05-06 13:07:09" but comes back in the application's own format.
    // The expected text is made with the same FormatDateTime, so the test holds whatever that
    // format is.
    PDE_DateTime when;
    when.wYear = 2024;
    when.wMonth = 5;
    when.wDay = 6;
    when.wHour = 13;
    when.wMinute = 7;
    when.wSecond = 9;
    CFX_WideString expected;
    Module()->GetApp()->FormatDateTime(expected, when);
    // Without this check two empty strings would compare as equal, and LocalizeDate does give an
    // empty string for a date it can't read.
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(policy->GetModifyDate(), expected);
  }
  EXPECT_EQ(CPDE_ProtectorPolicyArray::MakeUniqueName(loaded, u"all"), CFX_WideString(u"all1"));
  // With "Untitled Policy1" taken the answer is number 2, although the bare "Untitled Policy" is
  // free in this array: the offered name carries a number from the start.
  loaded.GetAt(0)->SetName(u"Untitled Policy1");
  EXPECT_EQ(CPDE_ProtectorPolicyArray::MakeUniqueName(loaded, u"Untitled Policy"),
            CFX_WideString(u"Untitled Policy2"));
  // Just the stored layout is read. A date in a local layout, or one with a two-digit year, gives
  // an empty string and not a guess.
  EXPECT_TRUE(CPDE_ProtectorPolicyFile::LocalizeDate(Module()->GetApp(), u"5/6/2024 1:07 PM").IsEmpty());
  EXPECT_TRUE(CPDE_ProtectorPolicyFile::LocalizeDate(Module()->GetApp(), u"24-05-06 13:07:09").IsEmpty());
}

// "Save the settings as a new policy" asks for the name, offering the free
// "Untitled Policy" name: a cancel saves nothing, an empty answer takes the
// offer, a name already there gets a number.
TEST_F(PolicyLibrary, SavingSettingsAsAPolicyAsksForItsName) {
  CPDE_ProtectorSecrityToolHandler* tool = Module()->GetSecurityTool();
  ASSERT_NE(tool, nullptr);
  // This policy is on the stack and goes to SaveAsPolicy four times, so the tool must not take
  // ownership of it.
  CPDE_ProtectorPasswordPolicy policy(Module()->GetApp());
  policy.SetPermissions(-3904);
  // Answers are queued before the call, because the prompt is answered while SaveAsPolicy runs.
  modal_.QueueTextCancel();
  tool->SaveAsPolicy(&policy, nullptr);
  EXPECT_FALSE(std::filesystem::exists(File()));
  ASSERT_EQ(modal_.PromptTextCalls().size(), 1u);
  EXPECT_EQ(modal_.PromptTextCalls()[0].defaultText, CFX_WideString(u"Untitled Policy1"));
  EXPECT_EQ(modal_.PromptTextCalls()[0].label, CFX_WideString(u"Policy name:"));
  // Traced in order: "  Office AES " loses its outer spaces and is free, so it is stored as
  // "Office AES"; the second answer then collides and becomes "Office AES1"; the empty one takes
  // "Untitled Policy1", still free because the cancelled prompt stored nothing.
  for (const char16_t* answer : {u"  Office AES ", u"Office AES", u""}) modal_.QueueText(answer);
  for (int i = 0; i < 3; ++i) tool->SaveAsPolicy(&policy, nullptr);
  CPDE_ProtectorPolicyArray loaded;
  Library().Load(&loaded);
  std::vector<std::string> names;
  for (int i = 0; i < loaded.GetSize(); ++i) names.push_back(fvtest::U8(loaded.GetAt(i)->GetName()));
  EXPECT_EQ(names, (std::vector<std::string>{"Office AES", "Office AES1", "Untitled Policy1"}));
}

TEST_F(PolicyLibrary, AnyRootNameOddSecretsAndAFailedWrite) {
  // The unnamed stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(File()) << "<?xml version=\"1.0\"?>\n<Other><Thing><PolicyName>x</PolicyName>"
                           "<UserPwd>ABC</UserPwd><Permission>-1340</Permission></Thing></Other>";
  CPDE_ProtectorPolicyArray loaded;
  ASSERT_TRUE(Library().Load(&loaded));
  ASSERT_EQ(loaded.GetSize(), 1);
  auto* policy = static_cast<CPDE_ProtectorPasswordPolicy*>(loaded.GetAt(0));
  EXPECT_EQ(policy->GetName(), CFX_WideString(u"x"));
  EXPECT_EQ(policy->GetHasOpenPassword(), -1);  // an odd-length secret is none
  EXPECT_EQ(policy->GetPermissions(), -1340);
  // The record names neither cipher nor key length, so these two are the defaults.
  EXPECT_EQ(policy->GetCipher(), 2);
  EXPECT_EQ(policy->GetKeyBytes(), 16);

  // Unparsable text leaves the array as it was.
  std::ofstream(File()) << "<not xml";
  CPDE_ProtectorPolicyArray none;
  EXPECT_FALSE(Library().Load(&none));
  EXPECT_EQ(none.GetSize(), 0);

  // A write that fails part-way keeps the old library whole.
  CPDE_ProtectorPolicyArray big;
  // Fifty policies take the file well past the 1000 bytes allowed below. A PolicyName element with
  // "policy 0" alone is 33 bytes, and fifty of them make 1650.
  for (int i = 0; i < 50; ++i) {
    auto* p = new CPDE_ProtectorPasswordPolicy(Module()->GetApp());
    p->SetName(CFX_WideString::FromUTF8("policy " + std::to_string(i)));
    big.Add(p);
  }
  ASSERT_TRUE(Library().Save(big));
  const std::string before = ReadAll(File());
  // Makes the new content differ from the old. Otherwise a write that did go through could leave
  // the same bytes and pass the comparison.
  big.GetAt(0)->SetName(u"changed");
  struct rlimit old = {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
  // the signal leaves the write to fail with an error that Save can report.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  // Lowers the soft limit and keeps the hard one, so the process may raise the soft limit again
  // afterwards without special rights.
  struct rlimit small = {1000, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept and checked after the limit and the signal handler are restored, so that no
  // test output is written under the limit.
  const bool written = Library().Save(big);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(File()), before);
  // No temporary file is left beside the library and its lock.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "MarlowenPDE_Policies.xml" || name == "MarlowenPDE_Policies.xml.lock") << name;
  }
}

TEST_F(PolicyLibrary, CertificatePoliciesKeepRecipientsSealedWithTheirPermissions) {
  ASSERT_TRUE(fvtest::NeedTool("openssl"));
  fvtest::TestCertificates certs;
  std::string error;
  ASSERT_TRUE(certs.Make({{"Erin", ""}}, &error)) << error;
  CPDE_ProtectorPolicyArray policies;
  // 0xFFFFF0C4 doesn't fit an int, hence the cast; as a signed number it is -3900.
  for (int value : {3900, -3, static_cast<int>(0xFFFFF0C4)}) {
    auto* policy = new CPDE_ProtectorCertPolicy(Module()->GetApp());
    platform::PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
        platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(certs[0].der.data()),
        static_cast<DWORD>(certs[0].der.size()));
    policy->GetRecipients()->SetPermission(policy->GetRecipients()->AddCertificate(cert), value);
    platform::CertFreeCertificateContext(cert);
    policies.Add(policy);
  }
  ASSERT_TRUE(Library().Save(policies));
  const std::string text = ReadAll(File());
  EXPECT_NE(text.find("<CertStore>"), std::string::npos);
  EXPECT_NE(text.find("issuer=\""), std::string::npos);
  CPDE_ProtectorPolicyArray loaded;
  ASSERT_TRUE(Library().Load(&loaded));
  ASSERT_EQ(loaded.GetSize(), 3);
  // The results match setting the reserved bits 0xFFFFF0C0 and clearing the lowest two. 3900 is
  // 0xF3C and becomes 0xFFFFFFFC, which is -4; -3 is 0xFFFFFFFD and loses its lowest bit, again
  // -4; 0xFFFFF0C4 already has that form and stays.
  const int expected[] = {-4, -4, static_cast<int>(0xFFFFF0C4)};
  for (int i = 0; i < 3; ++i) {
    auto* policy = static_cast<CPDE_ProtectorCertPolicy*>(loaded.GetAt(i));
    // The static_cast above checks nothing at run time. This assertion has to hold before the
    // recipients are used.
    ASSERT_EQ(policy->GetType(), 1);
    const auto listed = policy->GetRecipients()->ListCertificates();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(policy->GetRecipients()->GetPermission(listed[0]), expected[i]) << i;
  }
}

}  // namespace
