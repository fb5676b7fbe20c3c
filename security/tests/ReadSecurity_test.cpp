// A document's present security read back as a policy, and security staged
// for the next save staying staged when the save makes a new writer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_StandardSecurityHandler.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/protect/CPDF_StandardProgressiveEncryptHandlerPSL.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

using fvtest::W;

std::string Hex(const CFX_ByteString& s) {
  std::string out;
  char pair[3];
  for (FX_STRSIZE i = 0; i < s.GetLength(); ++i) {
    // Through unsigned char, because a negative char would widen to an int such as FFFFFFE2, and
    // the three-byte buffer would keep just its "FF". The third byte is for the terminating null.
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(s[i]));
    out += pair;
  }
  return out;
}

class ReadSecurity : public fvtest::SecurityTest {
 protected:
  // Opens the file and reads its security in one step. The returned pointer belongs to policy_, so
  // it is good until the next Read that gets as far as reading a policy. A null result means that
  // the password didn't open the file or that the policy is not a password policy.
  CPDE_ProtectorPasswordPolicy* Read(const std::string& path, const std::string& password) {
    parser_.reset(fvtest::OpenParser(path, password));
    if (!parser_) return nullptr;
    policy_.reset(Module()->GetCrypt()->ReadPolicyFromParser(parser_.get(), nullptr));
    return dynamic_cast<CPDE_ProtectorPasswordPolicy*>(policy_.get());
  }
  // Declared before policy_, so it is destroyed after it.
  std::unique_ptr<CPDF_Parser> parser_;
  std::unique_ptr<CPDE_ProtectorPolicy> policy_;
};

TEST_F(ReadSecurity, PasswordsAndOwnerAccessAsTheOpeningUserKnowsThem) {
  Start();
  // The arguments after the path are cipher, key bytes, user password and owner password, as the
  // reads below confirm: cipher 1 for this sample, 32 key bytes for the AES one.
  const std::string rc4 = fvtest::WriteSecuredSample(dir_.Child("rc4.pdf"), 1, 16, "abc", "owner");
  const std::string none = fvtest::WriteSecuredSample(dir_.Child("none.pdf"), 1, 16, "", "");
  const std::string aes = fvtest::WriteSecuredSample(dir_.Child("aes.pdf"), 2, 32, "", "own");
  ASSERT_FALSE(rc4.empty());
  ASSERT_FALSE(none.empty());
  ASSERT_FALSE(aes.empty());

  // Owner-opened RC4: the user password comes back without its padding.
  CPDE_ProtectorPasswordPolicy* p = Read(rc4, "owner");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetOwnerAccess(), 1);
  EXPECT_EQ(p->GetOpenPassword(), CFX_WideString(u"abc"));
  EXPECT_EQ(p->GetPermissionPassword(), CFX_WideString(u"owner"));
  // The caller owns what ReadPolicyFromParser returns. The temporary unique_ptr lives to the end
  // of the full expression, so GetCipher runs before the policy is deleted. This also shows that
  // one parser can be read twice.
  EXPECT_EQ(std::unique_ptr<CPDE_ProtectorPolicy>(Module()->GetCrypt()->ReadPolicyFromParser(parser_.get(), nullptr))
                ->GetCipher(),
            1);
  // The same file opened with its user password: no owner access.
  p = Read(rc4, "abc");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetOwnerAccess(), 0);
  EXPECT_EQ(p->GetOpenPassword(), CFX_WideString(u"abc"));
  // Opened as a user, the owner password can't be known, so its text stays empty.
  EXPECT_TRUE(p->GetPermissionPassword().IsEmpty());
  // The owner test and the user password from an owner password.
  EXPECT_TRUE(parser_->CheckPassword("owner", TRUE));
  EXPECT_FALSE(parser_->CheckPassword("abc", TRUE));
  EXPECT_TRUE(parser_->CheckPassword("abc", FALSE));
  // With RC4 security the O entry holds the user password, padded to 32 bytes and encrypted under
  // the owner password. Recovering it therefore gives "abc" and 29 bytes of padding, which have to
  // be stripped before comparing.
  EXPECT_EQ(CPDF_StandardSecurityHandler::StripPasswordPadding(parser_->GetUserPasswordFromOwner("owner")),
            CFX_ByteString("abc"));
  // An empty owner password: whoever opens it is owner.
  p = Read(none, "");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetOwnerAccess(), 1);

  // AES-256 with an owner password only.
  p = Read(aes, "");
  ASSERT_NE(p, nullptr);
  // Opened with the empty user password, so the reader knows that no password is needed to open
  // the file and that an owner password exists, but not its text.
  EXPECT_EQ(p->GetHasOpenPassword(), 0);
  EXPECT_EQ(p->GetHasPermissionPassword(), 1);
  EXPECT_EQ(p->GetOwnerAccess(), 0);
  EXPECT_EQ(p->GetKeyBytes(), 32);
  p = Read(aes, "own");
  ASSERT_NE(p, nullptr);
  // Unlike RC4, AES-256 security gives no user password back from the owner password. The flag is
  // 1 with an empty text, although the sample was written without a user password.
  EXPECT_EQ(p->GetHasOpenPassword(), 1);
  EXPECT_TRUE(p->GetOpenPassword().IsEmpty());
  EXPECT_EQ(p->GetHasPermissionPassword(), 1);
  EXPECT_EQ(p->GetPermissionPassword(), CFX_WideString(u"own"));
  EXPECT_EQ(p->GetOwnerAccess(), 1);
}

TEST_F(ReadSecurity, AttachmentsOnlySecurityGrantsEveryRightAtOnce) {
  // Standard security whose crypt filter opens on attachments.
  const CFX_ByteString id0("0123456789abcdef");
  std::vector<BYTE> key;
  // The permissions are an input of the key too: 0xFFFFF0C4 here and /P -3900 in the text below
  // are the same 32 bits.
  std::unique_ptr<CPDF_Dictionary> built = CPDF_StandardSecurityHandler::BuildEncryptDict(
      "", "own", 0xFFFFF0C4, FXCIPHER_AES, 16, TRUE, id0, &key);
  ASSERT_NE(built, nullptr);
  // O and U come from the builder, the rest is written by hand: StmF and StrF are Identity, so
  // streams and strings stay plain, and EFF alone names the encrypting filter.
  const std::string encrypt =
      "<< /Filter /Standard /V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /AESV2 /AuthEvent /EFOpen /Length 16 >> >>"
      " /StmF /Identity /StrF /Identity /EFF /StdCF /O <" + Hex(built->GetString("O")) + "> /U <" +
      Hex(built->GetString("U")) + "> /P -3900 >>";
  // The encryption dictionary is the fourth object in the list, which is what /Encrypt 4 0 R in
  // the trailer refers to.
  const std::string bytes = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", encrypt},
      "/Encrypt 4 0 R /ID [<" + Hex(id0) + "> <" + Hex(id0) + ">]");
  const std::string path = WriteFile("attached.pdf", bytes);
  Start();
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  // /P by itself would leave little more than printing. As the security covers attachments alone,
  // the document grants all rights without the owner password.
  EXPECT_EQ(doc->GetPermissions(), 0xFFFFFFFCu);
  // The test never set a policy: opening the file has to put it there.
  CPDE_ProtectorPolicy* policy = Module()->GetDocPolicy()->Find(doc);
  ASSERT_NE(policy, nullptr);
  EXPECT_EQ(policy->GetMetadataMode(), 2);
  EXPECT_EQ(policy->IsAttachmentOnly(), 1);
  EXPECT_EQ(policy->GetCipher(), 2);
  EXPECT_EQ(policy->GetKeyBytes(), 16);
  int cipher = 0, length = 0;
  CFX_ByteString keyRef;
  EXPECT_EQ(Module()->GetCrypt()->GetAttachmentCryptInfo(doc, &cipher, &keyRef, &length), 1);
  // The key reference is the O string of the document's own encryption dictionary.
  EXPECT_EQ(keyRef, built->GetString("O"));
}

TEST_F(ReadSecurity, StagedSecuritySurvivesAFailedWriteAndSaveAs) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string path = CopySample("staged.pdf");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  auto* policy = new CPDE_ProtectorPasswordPolicy(nullptr);
  policy->SetCipher(2);
  policy->SetKeyBytes(16);
  policy->SetOpenPassword(u"open");
  policy->SetHasOpenPassword(1);
  // The same object is stored as the document's policy and then applied to its writer; the test
  // does not delete it.
  Module()->GetDocPolicy()->Set(doc, policy);
  Module()->GetCrypt()->ApplyPolicy(doc, policy);
  // qpdf exits with 0 when the file needs a password that wasn't given. It gives another status
  // for a plain file and for one that opens with an empty password, so true means encrypted with
  // an open password.
  auto encrypted = [](const std::string& file) {
    return fvtest::RunTool({"qpdf", "--requires-password", file}).status == 0;
  };
  // A write that fails half-way makes a new writer; the next save still
  // encrypts.
  CPE_Document::SaveTestHooks hooks;
  hooks.failAfterBytes = 300;
  CPE_Document::SetSaveTestHooks(hooks);
  // True although the write is made to fail after 300 bytes, so this result doesn't tell whether a
  // file was written. The encrypted() checks do that.
  EXPECT_TRUE(Save());
  // Cleared before the next Save, which would otherwise fail at the same point.
  CPE_Document::SetSaveTestHooks({});
  ASSERT_TRUE(Save());
  EXPECT_TRUE(encrypted(path));
  // Save As, an edit, Save: the new file is still encrypted.
  const std::string moved = dir_.Child("moved.pdf");
  // The file name is queued before the command, because the Save As dialog is answered while
  // OnCommand runs.
  modal_.QueueSaveFile(W(moved));
  EXPECT_TRUE(Frame()->OnCommand(3160));
  EXPECT_TRUE(encrypted(moved));
  doc->SetModified();
  ASSERT_TRUE(Save());
  EXPECT_TRUE(encrypted(moved));
  // encrypted() shows merely that some password is needed. This shows that "open" is the one and
  // that the content reads without errors.
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=open", moved}).status, 0);
  // Removed security stays removed on every later writer.
  CPSL_Crypt::GetWriter(doc)->RemoveSecurity();
  const std::string clear = dir_.Child("clear.pdf");
  modal_.QueueSaveFile(W(clear));
  EXPECT_TRUE(Frame()->OnCommand(3160));
  doc->SetModified();
  ASSERT_TRUE(Save());
  EXPECT_FALSE(encrypted(clear));
  // Checked without a password, since encrypted() would also be false for an encrypted file that
  // opens with an empty one.
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", clear}).status, 0);
}

TEST_F(ReadSecurity, AProgressiveHandlerStagesTheEncryptedOutputAndLeavesNothingBehind) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string path = CopySample("large.pdf");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  auto* policy = new CPDE_ProtectorPasswordPolicy(nullptr);
  policy->SetCipher(2);
  policy->SetKeyBytes(32);
  policy->SetOpenPassword(u"big");
  Module()->GetDocPolicy()->Set(doc, policy);
  Module()->GetCrypt()->ApplyPolicy(doc, policy);
  // As for a file above 50 MiB.
  CPSL_Crypt::GetWriter(doc)->SetProgressiveEncryptHandler(
      new CPDF_StandardProgressiveEncryptHandlerPSL(fvtest::W(path)));
  const std::string tmp = std::getenv("TMPDIR");
  auto count = [&] {
    // Distance from the first entry to the end iterator, so the number of entries directly in the
    // folder; what lies inside subfolders isn't counted.
    return std::distance(std::filesystem::directory_iterator(tmp), std::filesystem::directory_iterator());
  };
  // Counted right before the save, after opening and applying, so that a difference can come from
  // the save alone.
  const auto before = count();
  ASSERT_TRUE(Save());
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=big", path}).status, 0);
  EXPECT_EQ(count(), before);
}

}  // namespace
