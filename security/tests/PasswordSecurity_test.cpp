// Password security staged on a document's writer and written at the next
// save: what qpdf and pdfinfo make of the file, and the policy read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDF_StandardProgressiveEncryptHandlerPSL.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/protect/password_bytes.h"
#include "security/sign/CSG_Module.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

struct MatrixRow {
  const char* name;
  int cipher;
  int keyBytes;
  int metadataMode;
  const char* open;
  const char* permission;
  int p;
  const char* revision;  // qpdf's "R = " line
  int v;
  const char* method;    // qpdf's stream encryption method
};

class PasswordSecurity : public fvtest::SecurityTest {
 protected:
  // Stages the row's policy on the open document.
  void Protect(CPE_Document* pDoc, const MatrixRow& row) {
    IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
    auto* policy = new CPDE_ProtectorPasswordPolicy(nullptr);
    policy->SetCipher(row.cipher);
    policy->SetKeyBytes(row.keyBytes);
    policy->SetMetadataMode(row.metadataMode);
    policy->SetOpenPassword(CFX_WideString::FromUTF8(row.open));
    policy->SetPermissionPassword(CFX_WideString::FromUTF8(row.permission));
    policy->SetHasOpenPassword(*row.open ? 1 : 0);
    policy->SetHasPermissionPassword(*row.permission ? 1 : 0);
    policy->SetPermissions(row.p);
    Module()->GetDocPolicy()->Set(doc, policy);
    Module()->GetCrypt()->ApplyPolicy(doc, policy);
  }
};

TEST_F(PasswordSecurity, StandardMatrixOpensInOutsideToolsAndReadsBack) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const MatrixRow rows[] = {
      {"rc4", 1, 16, 0, "user", "owner", -4, "R = 3", 2, ""},
      {"rc4 clear metadata", 1, 16, 1, "user", "owner", -3904, "R = 4", 4, "RC4"},
      {"aes128", 2, 16, 0, "", "owner", -1340, "R = 4", 4, "AESv2"},
      {"aes256", 2, 32, 0, "user", "", -4, "R = 6", 5, "AESv3"},
      {"aes256 both", 2, 32, 1, "user", "owner", -3904, "R = 6", 5, "AESv3"},
  };
  Start();
  for (const MatrixRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = CopySample(std::string(row.name) + ".pdf");
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    Protect(pDoc, row);
    EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
    ASSERT_TRUE(Save());
    const std::string owner = *row.permission ? row.permission : row.open;
    int status = -1;
    const std::string shown = fvtest::ShowEncryption(path, owner, &status);
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find(row.revision), std::string::npos) << shown;
    // P as written: the reserved bits set, bits 1 and 2 clear.
    const int written = static_cast<int>((static_cast<unsigned>(row.p) & ~3u) | 0xFFFFF0C0u);
    EXPECT_NE(shown.find("P = " + std::to_string(written)), std::string::npos) << shown;
    if (*row.method) {
      EXPECT_NE(shown.find(std::string("stream encryption method: ") + row.method), std::string::npos) << shown;
    }
    EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=" + owner, path}).status, 0);
    EXPECT_EQ(fvtest::PdfInfoWith(path, "-opw", owner), 0);
    EXPECT_EQ(fvtest::PdfInfoWith(path, "-upw", row.open), 0);
    if (*row.open) { EXPECT_NE(fvtest::PdfInfoWith(path, "-upw", "wrong"), 0); }

    // The policy read back from the file opened with the owner password.
    std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(path, owner));
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->GetEncryptDict()->GetInteger("V"), row.v);
    EXPECT_EQ(parser->GetEncryptDict()->KeyExist("CF"), row.v >= 4);
    std::unique_ptr<CPDE_ProtectorPolicy> read(Module()->GetCrypt()->ReadPolicyFromParser(parser.get(), nullptr));
    ASSERT_NE(read, nullptr);
    auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(read.get());
    EXPECT_EQ(read->GetType(), 0);
    EXPECT_EQ(read->IsNew(), 0);
    EXPECT_EQ(read->GetCipher(), row.cipher);
    EXPECT_EQ(read->GetKeyBytes(), row.keyBytes);
    EXPECT_EQ(read->GetMetadataMode(), row.metadataMode);
    EXPECT_EQ(password->GetPermissions(), written);
    EXPECT_EQ(password->GetOwnerAccess(), 1);
    if (row.keyBytes == 16) {
      // Revisions 2 to 4 give both passwords back to the owner.
      EXPECT_EQ(password->GetOpenPassword(), CFX_WideString::FromUTF8(row.open));
      if (*row.permission) {
        EXPECT_EQ(password->GetPermissionPassword(), CFX_WideString::FromUTF8(row.permission));
      }
    } else if (*row.permission) {
      EXPECT_EQ(password->GetHasOpenPassword(), 1);
      EXPECT_EQ(password->GetHasPermissionPassword(), 1);
      EXPECT_EQ(password->GetPermissionPassword(), CFX_WideString::FromUTF8(row.permission));
    }
  }
}

TEST_F(PasswordSecurity, PasswordsBeyondAsciiAreTheBytesTheFormatWants) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const MatrixRow rows[] = {
      {"aes256-e", 2, 32, 0, "\xC3\xA9", "", -4, "R = 6", 5, "AESv3"},
      {"aes256-ru", 2, 32, 0, "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "", -4, "R = 6", 5, "AESv3"},
      {"rc4-e", 1, 16, 0, "\xC3\xA9", "", -4, "R = 3", 2, "RC4"},
  };
  for (const MatrixRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = CopySample(std::string(row.name) + ".pdf");
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    Protect(pDoc, row);
    ASSERT_TRUE(Save());
    int status = -1;
    const std::string shown = fvtest::ShowEncryption(path, row.open, &status);
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find(row.revision), std::string::npos) << shown;
    EXPECT_NE(fvtest::RunTool({"qpdf", "--check", "--password=wrong", path}).status, 0);
  }
  // RC4 and AES-128 take Latin-1 bytes only: a Cyrillic password is
  // refused, never turned into question marks.
  CFX_ByteString bytes;
  EXPECT_FALSE(GetPasswordBytes(CFX_WideString::FromUTF8("\xD0\xBF\xD0\xB0"), 1, 16, &bytes));
  EXPECT_FALSE(GetPasswordBytes(CFX_WideString::FromUTF8("\xD0\xBF\xD0\xB0"), 2, 16, &bytes));
  EXPECT_TRUE(GetPasswordBytes(CFX_WideString::FromUTF8("\xC3\xA9"), 1, 16, &bytes));
  EXPECT_EQ(bytes, CFX_ByteString("\xE9"));
  EXPECT_TRUE(GetPasswordBytes(CFX_WideString::FromUTF8("\xC3\xA9"), 2, 32, &bytes));
  EXPECT_EQ(bytes, CFX_ByteString("\xC3\xA9"));
  // SASLprep maps the no-break space to a space.
  EXPECT_TRUE(GetPasswordBytes(CFX_WideString::FromUTF8("a\xC2\xA0" "b"), 2, 32, &bytes));
  EXPECT_EQ(bytes, CFX_ByteString("a b"));
}

TEST_F(PasswordSecurity, Aes256InAnOlderFileIsRevision6WithTheExtensionItNeeds) {
  // AES-256 was written as revision 5 (an interim form with a weak password
  // check), in a file that stayed PDF 1.5.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  std::string old = fvtest::MakeBlankPagesPdfBytes(1);
  old.replace(0, 8, "%PDF-1.5");
  const std::string path = WriteFile("old.pdf", old);
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  Protect(pDoc, {"aes256", 2, 32, 0, "user", "owner", -4, "R = 6", 5, "AESv3"});
  ASSERT_TRUE(Save());
  int status = -1;
  const std::string shown = fvtest::ShowEncryption(path, "owner", &status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_NE(shown.find("R = 6"), std::string::npos) << shown;
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=user", path}).status, 0);
  EXPECT_NE(fvtest::RunTool({"qpdf", "--check", "--password=wrong", path}).status, 0);
  std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(path, "owner"));
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(parser->GetFileVersion(), 17);
  CPDF_Dictionary* extensions = parser->GetDocument()->GetRoot()->GetDict("Extensions");
  ASSERT_NE(extensions, nullptr);
  ASSERT_NE(extensions->GetDict("ADBE"), nullptr);
  EXPECT_EQ(extensions->GetDict("ADBE")->GetString("BaseVersion"), "1.7");
  EXPECT_EQ(extensions->GetDict("ADBE")->GetInteger("ExtensionLevel"), 8);
}

TEST_F(PasswordSecurity, UpdatePathKeepsTheFileKeyAndThePasswords) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string path = CopySample("kept.pdf");
  {
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    Protect(pDoc, {"aes256", 2, 32, 0, "user", "owner", -4, "", 5, ""});
    ASSERT_TRUE(Save());
    pDoc->OnCloseDocument();
  }
  // Opened with the owner password only: the open password is stated but
  // cannot be known; re-securing keeps the key and both passwords.
  modal_.QueuePassword(u"owner");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  auto* policy = static_cast<CPDE_ProtectorPasswordPolicy*>(Module()->GetDocPolicy()->Find(doc));
  ASSERT_NE(policy, nullptr);
  EXPECT_EQ(policy->GetHasOpenPassword(), 1);
  EXPECT_TRUE(policy->GetOpenPassword().IsEmpty());
  // "Not stated" counts as stated: any non-zero flag keeps the key.
  policy->SetHasOpenPassword(-1);
  doc->SetPermissions(0xFFFFF0C4);
  policy->SetPermissions(-3904);
  Module()->GetCrypt()->ApplyPolicy(doc, policy);
  EXPECT_EQ(doc->GetPermissions(), 0xFFFFF0C4u);  // not reset on the update path
  ASSERT_TRUE(Save());
  int status = -1;
  const std::string shown = fvtest::ShowEncryption(path, "user", &status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_NE(shown.find("P = -3904"), std::string::npos) << shown;
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=owner", path}).status, 0);

  // Every stated password entered again: re-keyed from scratch, every right
  // granted, and the parser remembers the new open password.
  policy->SetOpenPassword(u"user2");
  policy->SetPermissionPassword(u"owner2");
  policy->SetChangeOpenPassword(1);
  policy->SetChangePermissionPassword(1);
  Module()->GetCrypt()->ApplyPolicy(doc, policy);
  EXPECT_EQ(doc->GetPermissions(), 0xFFFFFFFCu);
  EXPECT_EQ(doc->GetParser()->GetPassword(), CFX_ByteString("user2"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=user2", path}).status, 0);
  EXPECT_NE(fvtest::RunTool({"qpdf", "--check", "--password=user", path}).status, 0);
  EXPECT_NE(fvtest::ShowEncryption(path, "owner2").find("P = -3904"), std::string::npos);
}

TEST_F(PasswordSecurity, ApplyingToALargeFileGivesTheWriterAHandlerThatStays) {
  Start();
  const std::string path = CopySample("sized.pdf");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  CPDF_Creator* writer = CPSL_Crypt::GetWriter(doc);
  ASSERT_NE(writer, nullptr);
  const MatrixRow row = {"aes128", 2, 16, 0, "", "owner", -4, "", 4, ""};
  // The size on disk decides; zeros after the end of the file do not change
  // what was read from it.
  std::filesystem::resize_file(path, CPSL_Crypt::kLargeFileSize + 1);
  Protect(pDoc, row);
  auto* handler = dynamic_cast<CPDF_StandardProgressiveEncryptHandlerPSL*>(writer->GetProgressiveEncryptHandler());
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler, Module()->GetCrypt()->GetProgressiveHandler());
  EXPECT_EQ(handler->GetDocPath().UTF8Encode(), CFX_ByteString(path.c_str()));
  // A smaller file later keeps the handler the writer already holds.
  std::filesystem::resize_file(path, 1000);
  Protect(pDoc, row);
  EXPECT_EQ(writer->GetProgressiveEncryptHandler(), handler);
}

TEST_F(PasswordSecurity, ReadingTheFileAgainAfterANewOpenPasswordTakesThePolicysPassword) {
  Start();
  const std::string path = CopySample("reread.pdf");
  {
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    Protect(pDoc, {"aes256", 2, 32, 0, "user", "owner", -4, "", 5, ""});
    ASSERT_TRUE(Save());
    pDoc->OnCloseDocument();
  }
  // Opened with the open password: the permission password is stated but
  // unknown, so a new open password goes the update path and the parser
  // still holds the old one.
  modal_.QueuePassword(u"user");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  auto* policy = static_cast<CPDE_ProtectorPasswordPolicy*>(Module()->GetDocPolicy()->Find(doc));
  ASSERT_NE(policy, nullptr);
  policy->SetOpenPassword(u"new");
  policy->SetChangeOpenPassword(1);
  Module()->GetCrypt()->ApplyPolicy(doc, policy);
  ASSERT_TRUE(Save());
  const CFX_ByteString remembered = doc->GetParser()->GetPassword();
  EXPECT_EQ(remembered, CFX_ByteString("user"));
  auto start = [&](CPDF_Parser* p) { return p->StartParse(path.c_str()); };
  CPDF_Parser plain;
  plain.SetPassword(remembered.c_str());
  EXPECT_EQ(start(&plain), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
  CPDF_Parser again;
  again.SetPassword(remembered.c_str());
  EXPECT_EQ(CSG_Module::ParseDocumentAgain(doc, &again, start), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  EXPECT_EQ(again.GetPassword(), CFX_ByteString("new"));
  // Without a policy that knows an open password the error stands.
  Module()->GetDocPolicy()->Set(doc, nullptr);
  CPDF_Parser none;
  none.SetPassword(remembered.c_str());
  EXPECT_EQ(CSG_Module::ParseDocumentAgain(doc, &none, start), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
}

}  // namespace
