/*
 * Saves documents with password security through CPDF_Creator and opens them again with
 * CPDF_Parser to see that passwords, permissions, strings and streams come through. Most tests
 * take the same path: make or parse a small document, change it, set the security on the creator,
 * write the file to a temporary folder and read it with a new parser. A password has to be set
 * before StartParse, which returns 0 on success. The saved bytes are also searched for text that
 * must, or must not, be readable there. Where qpdf or pdfinfo is installed it gives a second
 * opinion, and two tests cannot do without such tools.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/needs.h"

namespace {

// One kind of security: the constant given to SetStandardSecurity, then what a reader must report
// for it. The last member is the text qpdf prints and also serves as the trace label.
struct Method {
  int method;
  int v;
  int r;
  const char* cipher;
  int keyBits;
  const char* qpdfRevision;
};

// Later tests pick rows by position, index 1 for AES-128 and index 2 for AES-256, so the order
// must stay.
const Method kMethods[] = {
    {FPDFCREATE_SECURITY_RC4_128, 2, 3, "RC4", 128, "R = 3"},
    {FPDFCREATE_SECURITY_AES_128, 4, 4, "AES", 128, "R = 4"},
    {FPDFCREATE_SECURITY_AES_256, 5, 6, "AES", 256, "R = 6"},
    {FPDFCREATE_SECURITY_RC4_40, 1, 2, "RC4", 40, "R = 2"},
};

// Print and copy refused: bits 3 and 5 cleared from -4.
constexpr DWORD kPermissions = 0xFFFFFFE8u;

// Writes a one-page file with the passwords user and owner and returns its path, or an empty
// string if any step fails; callers assert that it is not empty. The method number is part of the
// file name, so files of different methods can share a folder. The PDF text is declared before the
// parser and so outlives it.
std::string SaveEncrypted(const std::string& dir, const Method& m) {
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()) != 0) return "";
  // A string object to look for later, next to the content stream: the two are encrypted
  // separately, so both need checking.
  parser.GetDocument()->GetRoot()->SetAtString("Secret", CFX_ByteString("hidden text"));
  CPDF_Creator creator(parser.GetDocument());
  if (!creator.SetStandardSecurity(m.method, "user", "owner", kPermissions)) return "";
  const std::string path = dir + "/enc" + std::to_string(m.method) + ".pdf";
  return creator.Create(path.c_str()) ? path : "";
}

// Returns the decoded content of the first page, copied because the accessor's buffer ends with
// this function. A failed load and an empty stream both give an empty string, so tests about empty
// streams use the accessor directly.
std::string Contents(CPDF_Document* doc) {
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(doc->GetPage(0)->GetStream("Contents"))) return "";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

}  // namespace

TEST(PdfSecurity, StandardSecurity_WritesEachMethodAndAuthenticatesBothPasswords) {
  fvtest::ScopedTempDir dir;
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.qpdfRevision);
    const std::string path = SaveEncrypted(dir.path(), m);
    ASSERT_FALSE(path.empty());
    const std::string bytes = pdftest::ReadFile(path);
    // Neither the added string nor the text operand of the content stream may show up in the raw
    // bytes.
    EXPECT_EQ(bytes.find("hidden text"), std::string::npos);
    EXPECT_EQ(bytes.find("(Hello)"), std::string::npos);

    // One parser goes through all the attempts, so a refused password must leave it fit for
    // another StartParse.
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
    // The encryption dictionary can be read even though the password was refused.
    ASSERT_NE(parser.GetEncryptDict(), nullptr);
    EXPECT_EQ(parser.GetEncryptDict()->GetInteger("R"), m.r);
    parser.SetPassword("wrong");
    EXPECT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));

    parser.SetPassword("user");
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    EXPECT_TRUE(parser.IsEncrypted());
    EXPECT_TRUE(parser.IsUserAuthenticated());
    EXPECT_FALSE(parser.IsOwner());
    EXPECT_EQ(parser.GetSecurityFilter(), "Standard");
    EXPECT_EQ(parser.GetSecurityVersion(), m.v);
    EXPECT_EQ(parser.GetSecurityRevision(), m.r);
    EXPECT_EQ(parser.GetCipherName(), m.cipher);
    EXPECT_EQ(parser.GetKeyLength(), m.keyBits);
    // The permissions must come back bit for bit. Leaving out values 4 and 16 turns the low byte
    // 0xFC into 0xE8, which refuses printing and copying.
    EXPECT_EQ(parser.GetDocument()->GetUserPermissions(), kPermissions);
    EXPECT_EQ(parser.GetDocument()->GetRoot()->GetString("Secret"), "hidden text");
    EXPECT_EQ(Contents(parser.GetDocument()), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");

    parser.SetPassword("owner");
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    EXPECT_TRUE(parser.IsOwner());
    // The owner is not bound by the stored permissions and gets every bit set.
    EXPECT_EQ(parser.GetDocument()->GetUserPermissions(), 0xFFFFFFFFu);

    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--show-encryption", "--password=user", path});
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_NE(r.output.find(m.qpdfRevision), std::string::npos) << r.output;
      // Another reader must understand the permission bits in the same way, not just accept the
      // password.
      EXPECT_NE(r.output.find("print high resolution: not allowed"), std::string::npos) << r.output;
      r = fvtest::RunTool({"qpdf", "--check", "--password=owner", path});
      EXPECT_EQ(r.status, 0) << r.output;
    }
    if (fvtest::HasTool("pdfinfo")) {
      fvtest::ToolResult r = fvtest::RunTool({"pdfinfo", "-upw", "user", path});
      EXPECT_EQ(r.status, 0) << r.output;
      // Just the start of the permission list is matched; the flags that follow copying are left
      // open.
      EXPECT_NE(r.output.find("yes (print:no copy:no"), std::string::npos) << r.output;
    }
  }
}

TEST(PdfSecurity, ResaveKeepsSecurityUnlessRemoved) {
  fvtest::ScopedTempDir dir;
  // An AES-128 file, which the test opens with its owner password.
  const std::string path = SaveEncrypted(dir.path(), kMethods[1]);
  ASSERT_FALSE(path.empty());
  CPDF_Parser parser;
  parser.SetPassword("owner");
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);

  const std::string kept = dir.Child("kept.pdf");
  // A creator on which no security call was made keeps the security the document was opened with.
  CPDF_Creator keep(parser.GetDocument());
  ASSERT_TRUE(keep.Create(kept.c_str())) << keep.GetLastError().c_str();
  CPDF_Parser again;
  EXPECT_EQ(again.StartParse(kept.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
  again.SetPassword("user");
  ASSERT_EQ(again.StartParse(kept.c_str()), 0u);
  // Reading the content, not just opening the file, shows that the streams were encrypted with the
  // key the password leads to.
  EXPECT_EQ(Contents(again.GetDocument()), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");

  const std::string plain = dir.Child("plain.pdf");
  // The second save starts from the same document, so this also shows that the encrypting save
  // before it did not alter the objects in memory.
  CPDF_Creator remove(parser.GetDocument());
  remove.RemoveSecurity();
  ASSERT_TRUE(remove.Create(plain.c_str())) << remove.GetLastError().c_str();
  CPDF_Parser open;
  ASSERT_EQ(open.StartParse(plain.c_str()), 0u);
  EXPECT_FALSE(open.IsEncrypted());
  EXPECT_EQ(open.GetDocument()->GetRoot()->GetString("Secret"), "hidden text");
  // The string is now readable in the raw bytes, the opposite of what is asked of an encrypted
  // file.
  EXPECT_NE(pdftest::ReadFile(plain).find("hidden text"), std::string::npos);
}

TEST(PdfSecurity, IncrementalUpdateOfEncryptedFileIsEncryptedToo) {
  fvtest::ScopedTempDir dir;
  const std::string path = SaveEncrypted(dir.path(), kMethods[2]);
  ASSERT_FALSE(path.empty());
  CPDF_Parser parser;
  parser.SetPassword("user");
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  // An edit made after opening, so that the update has a changed object holding a string to
  // encrypt.
  parser.GetDocument()->GetRoot()->SetAtString("Added", CFX_ByteString("appended secret"));

  CPDF_Creator refuse(parser.GetDocument());
  // The call itself succeeds and the refusal comes from Create: an update leaves the old bytes in
  // place, so it cannot bring in another key for the same file.
  ASSERT_TRUE(refuse.SetStandardSecurity(FPDFCREATE_SECURITY_RC4_128, "a", "b", 0xFFFFFFFC));
  EXPECT_FALSE(refuse.Create(dir.Child("refused.pdf").c_str(), FPDFCREATE_INCREMENTAL));

  const std::string out = dir.Child("update.pdf");
  CPDF_Creator creator(parser.GetDocument());
  ASSERT_TRUE(creator.Create(out.c_str(), FPDFCREATE_INCREMENTAL)) << creator.GetLastError().c_str();
  // The old part of the file is encrypted in any case, so this is about the appended part.
  EXPECT_EQ(pdftest::ReadFile(out).find("appended secret"), std::string::npos);
  CPDF_Parser reread;
  reread.SetPassword("user");
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  // Opening with the unchanged user password and reading the new string shows that the update used
  // the file's own key.
  EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("Added"), "appended secret");
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=user", out});
    EXPECT_EQ(r.status, 0) << r.output;
  }
}

TEST(PdfSecurity, SetStandardSecurity_RejectsBadArguments) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Creator creator(&doc);
  // 0 names no method, so tests with an unencrypted case have to leave this call out rather than
  // pass 0.
  EXPECT_FALSE(creator.SetStandardSecurity(0, "u", "o", 0xFFFFFFFC));
  // The engine's cipher / key-length form: only combinations the format has.
  EXPECT_TRUE(creator.SetStandardSecurity(0xFFFFFFFC, "u", "o", 2, 32, TRUE));
  // The arguments after the passwords are cipher, key length in bytes and whether metadata is
  // encrypted. Cipher 1 is RC4 and 2 is AES, as the table in
  // EngineForm_WritesTheStandardDictionaries shows.
  EXPECT_TRUE(creator.SetStandardSecurity(0xFFFFFFFC, "u", "o", 1, 16, FALSE));
  // RC4 with a 32-byte key, AES with a 5-byte key and an unknown cipher: none of them has an entry
  // in the format.
  EXPECT_FALSE(creator.SetStandardSecurity(0xFFFFFFFC, "u", "o", 1, 32, TRUE));
  EXPECT_FALSE(creator.SetStandardSecurity(0xFFFFFFFC, "u", "o", 2, 5, TRUE));
  EXPECT_FALSE(creator.SetStandardSecurity(0xFFFFFFFC, "u", "o", 3, 16, TRUE));
  EXPECT_FALSE(creator.SetStandardSecurity(9, "u", "o", 0xFFFFFFFC));
  // 200 characters exceed the 127 bytes that AES-256 security allows for a password. It is refused
  // rather than cut short, which would let a different password open the file.
  EXPECT_FALSE(creator.SetStandardSecurity(FPDFCREATE_SECURITY_AES_256, CFX_ByteString(std::string(200, 'x')), "o",
                                           0xFFFFFFFC));
}

TEST(PdfSecurity, SignatureContentsStayUnencrypted) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  // A signature is hashed over the saved bytes outside its Contents value, and that value is
  // filled in afterwards, so it must stand in the file unencrypted even when the rest is
  // encrypted.
  auto* sig = new CPDF_Dictionary;
  sig->SetAtName("Type", "Sig");
  auto* range = new CPDF_Array;
  for (int v : {0, 10, 20, 30}) range->AddInteger(v);
  sig->SetAt("ByteRange", range);
  // The last argument asks for hex notation, so these eight bytes can be found below as the digits
  // 3082010203040506.
  sig->SetAt("Contents", new CPDF_String(CFX_ByteString("\x30\x82\x01\x02\x03\x04\x05\x06", 8), TRUE));
  sig->SetAtString("Name", CFX_ByteString("Signer Name"));
  doc->GetRoot()->SetAtReference("SigHolder", doc, doc->AddIndirectObject(sig));
  CPDF_Creator creator(doc);
  // With an empty user password the file opens without SetPassword, which the parsers below rely
  // on.
  ASSERT_TRUE(creator.SetStandardSecurity(FPDFCREATE_SECURITY_AES_128, "", "owner", 0xFFFFFFFC));
  const std::string out = dir.Child("signed.pdf");
  ASSERT_TRUE(creator.Create(out.c_str()));
  const std::string bytes = pdftest::ReadFile(out);
  EXPECT_EQ(bytes.find("Signer Name"), std::string::npos);  // other strings are encrypted
  EXPECT_NE(bytes.find("3082010203040506"), std::string::npos);

  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  CPDF_Dictionary* saved = reread.GetDocument()->GetRoot()->GetDict("SigHolder");
  ASSERT_NE(saved, nullptr);
  // The reader has to make the same exception as the writer: decrypting bytes that were never
  // encrypted would garble them.
  EXPECT_EQ(saved->GetString("Contents"), CFX_ByteString("\x30\x82\x01\x02\x03\x04\x05\x06", 8));
  EXPECT_EQ(saved->GetString("Name"), "Signer Name");

  // The same for a signature added by an incremental update.
  auto* later = static_cast<CPDF_Dictionary*>(saved->Clone());
  later->SetAt("Contents", new CPDF_String(CFX_ByteString("\xAA\xBB\xCC", 3), TRUE));
  reread.GetDocument()->GetRoot()->SetAtReference("Later", reread.GetDocument(),
                                                  reread.GetDocument()->AddIndirectObject(later));
  const std::string updated = dir.Child("updated.pdf");
  CPDF_Creator appender(reread.GetDocument());
  ASSERT_TRUE(appender.Create(updated.c_str(), FPDFCREATE_INCREMENTAL));
  // The search starts at the length of the earlier file, so it looks at the appended part alone.
  EXPECT_NE(pdftest::ReadFile(updated).find("AABBCC", bytes.size()), std::string::npos);
  CPDF_Parser third;
  ASSERT_EQ(third.StartParse(updated.c_str()), 0u);
  EXPECT_EQ(third.GetDocument()->GetRoot()->GetDict("Later")->GetString("Contents"), CFX_ByteString("\xAA\xBB\xCC", 3));
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=owner", out});
    EXPECT_EQ(r.status, 0) << r.output;
    // qpdf shows strings as it decrypts them, so finding the plain digits means that it treats
    // this value as unencrypted too.
    r = fvtest::RunTool({"qpdf", "--password=owner", "--show-object=" + std::to_string(saved->GetObjNum()), out});
    EXPECT_NE(r.output.find("3082010203040506"), std::string::npos) << r.output;
  }
}

// Placeholders are overwritten in place once the file is saved. They have to appear exactly as set
// and keep their length, as any shift would put the offsets in the cross-reference data wrong.
TEST(PdfSecurity, SignaturePlaceholdersStayPatchable) {
  // What signing writes before it patches the saved bytes.
  const std::string zeros(32, '0');
  const char* byteRangeName = "A123456789012345678901234567890123B";
  struct Save {
    // A security of 0 means that the file is saved without encryption.
    const char* what;
    int security;
    DWORD flags;
  } saves[] = {{"plain", 0, 0}, {"object streams", 0, FPDFCREATE_OBJECTSTREAM},
               {"RC4", FPDFCREATE_SECURITY_RC4_128, 0}, {"AES-256", FPDFCREATE_SECURITY_AES_256, 0}};
  fvtest::ScopedTempDir dir;
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    const std::string pdf = pdftest::OnePagePdf();
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    auto* sig = new CPDF_Dictionary;
    sig->SetAtName("Type", "Sig");
    sig->SetAtName("Filter", "Adobe.PPKLite");
    sig->SetAtName("SubFilter", "adbe.pkcs7.detached");
    // Without the hex argument the string is written in parentheses, the form searched for below.
    sig->SetAtString("Contents", CFX_ByteString(zeros));
    // The byte range starts as a long name that holds the place of the real array, so a signature
    // has to be recognised in this form as well.
    sig->SetAtName("ByteRange", byteRangeName);
    doc->GetRoot()->SetAtReference("SigHolder", doc, doc->AddIndirectObject(sig));
    CPDF_Creator creator(doc);
    if (save.security) {
      ASSERT_TRUE(creator.SetStandardSecurity(save.security, "", "owner", 0xFFFFFFFC));
    }
    const std::string out = dir.Child(std::string(save.what) + ".pdf");
    ASSERT_TRUE(creator.Create(out.c_str(), save.flags)) << creator.GetLastError().c_str();
    const std::string bytes = pdftest::ReadFile(out);
    // This holds for the object stream case too, so the signature dictionary must stay out of the
    // packed streams; inside one it could not be patched.
    EXPECT_NE(bytes.find("(" + zeros + ")"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("/") + byteRangeName), std::string::npos);
    CPDF_Parser reread;
    // No password is set: two of the files have no security and the other two an empty user
    // password.
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    EXPECT_EQ(reread.GetDocument()->GetRoot()->GetDict("SigHolder")->GetString("Contents"), zeros.c_str());
    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=owner", out});
      EXPECT_EQ(r.status, 0) << r.output;
    }
  }
}

// Strings packed in an object stream are protected by encrypting the stream as a whole, while
// objects left outside it have their strings encrypted one by one. The file here has both kinds,
// and neither may leak text.
TEST(PdfSecurity, ObjectStreamSave_KeepsEverythingEncrypted) {
  fvtest::ScopedTempDir dir;
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.qpdfRevision);
    const std::string pdf = pdftest::OnePagePdf();
    CPDF_Parser source;
    ASSERT_EQ(source.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    CPDF_Document* doc = source.GetDocument();
    doc->GetRoot()->SetAtString("Secret", CFX_ByteString("hidden text"));
    auto* sig = new CPDF_Dictionary;
    sig->SetAtName("Type", "Sig");
    sig->SetAtName("Filter", "Adobe.PPKLite");
    sig->SetAtName("ByteRange", "A123456789012345678901234567890123B");
    sig->SetAtString("Contents", CFX_ByteString(std::string(16, '0')));
    // This string sits in the same dictionary as Contents but has to be encrypted: the exception
    // covers the signature value, not the whole dictionary.
    sig->SetAtString("Reason", CFX_ByteString("private reason"));
    doc->GetRoot()->SetAtReference("SigHolder", doc, doc->AddIndirectObject(sig));
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.SetStandardSecurity(m.method, "user", "owner", kPermissions));
    const std::string out = dir.Child("packed" + std::to_string(m.method) + ".pdf");
    ASSERT_TRUE(creator.Create(out.c_str(), FPDFCREATE_OBJECTSTREAM)) << creator.GetLastError().c_str();

    const std::string bytes = pdftest::ReadFile(out);
    EXPECT_EQ(bytes.find("hidden text"), std::string::npos);
    EXPECT_EQ(bytes.find("private reason"), std::string::npos);
    EXPECT_EQ(bytes.find("(Hello)"), std::string::npos);
    // The sixteen zeros stay readable, in contrast to the Reason string beside them.
    EXPECT_NE(bytes.find("(" + std::string(16, '0') + ")"), std::string::npos);

    CPDF_Parser reread;
    EXPECT_EQ(reread.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
    reread.SetPassword("user");
    // The same parser is used again after the refusal, now with the password set.
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    EXPECT_TRUE(reread.IsXRefStream());
    EXPECT_EQ(reread.GetSecurityRevision(), m.r);
    CPDF_Document* saved = reread.GetDocument();
    EXPECT_EQ(reread.GetObjectType(saved->GetRootObjNum()), 1);
    EXPECT_EQ(saved->GetRoot()->GetString("Secret"), "hidden text");
    // Both strings of the signature are read back, one decrypted and one taken as it stands.
    EXPECT_EQ(saved->GetRoot()->GetDict("SigHolder")->GetString("Reason"), "private reason");
    EXPECT_EQ(saved->GetRoot()->GetDict("SigHolder")->GetString("Contents"), std::string(16, '0').c_str());
    EXPECT_EQ(Contents(saved), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");
    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=user", out});
      EXPECT_EQ(r.status, 0) << r.output;
    }
  }
}

// Checks the form of SetStandardSecurity that takes cipher and key length, and compares the
// encryption dictionary it leads to entry by entry.
TEST(PdfSecurity, EngineForm_WritesTheStandardDictionaries) {
  struct Case {
    // Key length in bytes here and in bits further down: 5 is 40, 16 is 128 and 32 is 256.
    int cipher, keyBytes;
    // Leaving metadata unencrypted needs crypt filters. That is why RC4 with 16 bytes moves from
    // version 2, revision 3 to version 4, revision 4 when this is FALSE.
    BOOL metadata;
    int v, r, lengthBits;
    const char* cfm;  // null: no crypt filters
    DWORD flags;
  } cases[] = {
      {1, 5, TRUE, 1, 2, 40, nullptr, 0},
      {1, 16, TRUE, 2, 3, 128, nullptr, FPDFCREATE_OBJECTSTREAM},
      {1, 16, FALSE, 4, 4, 128, "V2", 0},
      {2, 16, TRUE, 4, 4, 128, "AESV2", FPDFCREATE_OBJECTSTREAM},
      {2, 16, FALSE, 4, 4, 128, "AESV2", 0},
      {2, 32, TRUE, 5, 6, 256, "AESV3", 0},
      {2, 32, FALSE, 5, 6, 256, "AESV3", FPDFCREATE_OBJECTSTREAM},
  };
  fvtest::ScopedTempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("cipher " + std::to_string(c.cipher) + ", " + std::to_string(c.keyBytes) + " bytes, metadata " +
                 std::to_string(c.metadata));
    CPDF_Document doc;  // a new document: it has no ID yet
    ASSERT_TRUE(doc.CreateNewDoc());
    CPDF_Dictionary* page = doc.CreateNewPage(0);
    // The page is made from nothing, so the test gives it a box.
    page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 200, 200));
    doc.GetInfo()->SetAtString("Title", CFX_ByteString("secret title"));
    CPDF_Creator creator(&doc);
    ASSERT_TRUE(creator.SetStandardSecurity(kPermissions, "user", "owner", c.cipher, c.keyBytes, c.metadata));
    // Numbered names, because the same cipher and key length occur in more than one row.
    const std::string out = dir.Child("engine" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(creator.Create(out.c_str(), c.flags)) << creator.GetLastError().c_str();
    EXPECT_EQ(pdftest::ReadFile(out).find("secret title"), std::string::npos);

    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
    parser.SetPassword("user");
    ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
    EXPECT_FALSE(parser.IsOwner());
    EXPECT_EQ(parser.GetDocument()->GetUserPermissions(), kPermissions);
    EXPECT_EQ(parser.GetDocument()->GetInfo()->GetString("Title"), "secret title");
    CPDF_Dictionary* encrypt = parser.GetEncryptDict();
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->GetInteger("V"), c.v);
    EXPECT_EQ(encrypt->GetInteger("R"), c.r);
    EXPECT_EQ(encrypt->GetInteger("Length"), c.lengthBits);
    // The key is written just when it is FALSE, since a reader takes TRUE when it is absent.
    EXPECT_EQ(encrypt->KeyExist("EncryptMetadata"), !c.metadata);
    // Revisions 5 and 6 keep an encrypted copy of the permissions in this entry; older revisions
    // do not have it.
    EXPECT_EQ(encrypt->KeyExist("Perms"), c.r >= 5);
    if (c.cfm) {
      // The first lookup guards the second, so a missing CF ends in the assertion below and not in
      // a null access.
      CPDF_Dictionary* stdcf = encrypt->GetDict("CF") ? encrypt->GetDict("CF")->GetDict("StdCF") : nullptr;
      ASSERT_NE(stdcf, nullptr);
      EXPECT_EQ(stdcf->GetString("CFM"), c.cfm);
      // The filter gives its length in bytes, while Length in the dictionary above it is in bits:
      // 16 here goes with 128 there.
      EXPECT_EQ(stdcf->GetInteger("Length"), c.keyBytes);
    } else {
      EXPECT_FALSE(encrypt->KeyExist("CF"));
    }
    parser.SetPassword("owner");
    ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
    EXPECT_TRUE(parser.IsOwner());

    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=user", out});
      EXPECT_EQ(r.status, 0) << r.output;
      r = fvtest::RunTool({"qpdf", "--show-encryption", "--password=owner", out});
      EXPECT_NE(r.output.find("R = " + std::to_string(c.r)), std::string::npos) << r.output;
      // qpdf has to recognise which of the two passwords it was given, not just that one of them
      // fits.
      EXPECT_NE(r.output.find("Supplied password is owner password"), std::string::npos) << r.output;
    }
  }
}

// Changes permissions or passwords of a file that has AES-256 security and saves it. The revision
// must stay what it was, and text encrypted before must still be readable.
TEST(PdfSecurity, UpdateAES256Security_KeepsTheKeyAndChangesWhatIsAsked) {
  fvtest::ScopedTempDir dir;
  // Revision 6 as the engine writes it; revision 5 (which the engine reads
  // but no longer writes) as qpdf writes it on request.
  for (int revision : {6, 5}) {
    SCOPED_TRACE("R " + std::to_string(revision));
    // The engine cannot make the revision 5 input itself, so that round is left out where qpdf is
    // missing.
    if (revision == 5 && !fvtest::HasTool("qpdf")) continue;
    CPDF_Document doc;
    ASSERT_TRUE(doc.CreateNewDoc());
    doc.CreateNewPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 100, 100));
    doc.GetInfo()->SetAtString("Title", CFX_ByteString("kept title"));
    CPDF_Creator first(&doc);
    if (revision == 6) {
      ASSERT_TRUE(first.SetStandardSecurity(FPDFCREATE_SECURITY_AES_256, "u", "o", 0xFFFFFFFC));
    }
    const std::string original = dir.Child("r" + std::to_string(revision) + ".pdf");
    const std::string plainFile = dir.Child("plain" + std::to_string(revision) + ".pdf");
    // For revision 6 this save is already the encrypted input; for revision 5 it writes a plain
    // file, which qpdf then encrypts.
    ASSERT_TRUE(first.Create((revision == 6 ? original : plainFile).c_str()));
    if (revision == 5) {
      const fvtest::ToolResult made = fvtest::RunTool({"qpdf", "--allow-weak-crypto", "--encrypt", "u", "o", "256",
                                                       "--allow-insecure", "--force-R5", "--", plainFile, original});
      ASSERT_EQ(made.status, 0) << made.output;
    }

    struct Step {
      const char* what;
      // A password whose flag is FALSE stays as it was, as long as neither flag is set. Setting
      // the user password takes the owner password along: in the second row changeOwner is FALSE,
      // and still o2 has to open the file as owner.
      BOOL changeUser, changeOwner;
      const char* user;
      const char* owner;
      const char* openAsUser;   // password that must open as user
      const char* openAsOwner;  // password that must open as owner
      // In the first row nothing was replaced, so this is a password that never fitted; in the
      // other two it is the old user or the old owner password.
      const char* refused;      // password that must no longer open
    } steps[] = {
        {"permissions only", FALSE, FALSE, "", "", "u", "o", "x"},
        {"new user and owner", TRUE, FALSE, "u2", "o2", "u2", "o2", "u"},
        {"new owner only", FALSE, TRUE, "", "o3", "u", "o3", "o"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      CPDF_Parser parser;
      parser.SetPassword("o");
      // Each step starts again from the first encrypted file, so the changes do not add up from
      // step to step.
      ASSERT_EQ(parser.StartParse(original.c_str()), 0u);
      CPDF_Creator creator(parser.GetDocument());
      ASSERT_TRUE(creator.UpdateAES256Security(TRUE, kPermissions, TRUE, step.changeUser, step.user,
                                               step.changeOwner, step.owner));
      const std::string out = dir.Child(std::string(step.what) + std::to_string(revision) + ".pdf");
      ASSERT_TRUE(creator.Create(out.c_str())) << creator.GetLastError().c_str();

      CPDF_Parser check;
      check.SetPassword(step.openAsUser);
      ASSERT_EQ(check.StartParse(out.c_str()), 0u);
      // The check for the owner guards against a user password that is taken for the owner's.
      EXPECT_FALSE(check.IsOwner());
      EXPECT_EQ(check.GetSecurityRevision(), revision);
      EXPECT_EQ(check.GetDocument()->GetUserPermissions(), kPermissions);
      // The title was encrypted before the change, so reading it needs the right file key behind
      // the new passwords.
      EXPECT_EQ(check.GetDocument()->GetInfo()->GetString("Title"), "kept title");
      check.SetPassword(step.openAsOwner);
      ASSERT_EQ(check.StartParse(out.c_str()), 0u);
      EXPECT_TRUE(check.IsOwner());
      check.SetPassword(step.refused);
      // Either the password is refused or it does not open the file as owner. StartParse runs
      // first, so IsOwner describes this attempt and not the one before.
      EXPECT_TRUE(check.StartParse(out.c_str()) == PDFPARSE_ERROR_PASSWORD || !check.IsOwner());
      if (fvtest::HasTool("qpdf")) {
        fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", std::string("--password=") + step.openAsOwner, out});
        EXPECT_EQ(r.status, 0) << r.output;
      }
    }
  }

  // Not for files of other revisions, nor when security is set otherwise.
  const std::string pdf = pdftest::OnePagePdf();
  CPDF_Parser plain;
  ASSERT_EQ(plain.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Creator creator(plain.GetDocument());
  // An unencrypted file has no key to keep, so the call fails at once, before anything is saved.
  EXPECT_FALSE(creator.UpdateAES256Security(TRUE, kPermissions, TRUE, FALSE, "", FALSE, ""));
}

// An empty stream is an edge case for AES: encrypted data starts with a 16-byte initial vector
// followed by padded blocks, so no bytes at all are not a valid encrypted form. Whatever the
// writer does, a reader must get 0 bytes back without an error.
TEST(PdfSecurity, EmptyStreamsStayWellFormedWhenEncrypted) {
  fvtest::ScopedTempDir dir;
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.qpdfRevision);
    CPDF_Document doc;
    ASSERT_TRUE(doc.CreateNewDoc());
    CPDF_Dictionary* page = doc.CreateNewPage(0);
    page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 100, 100));
    auto* empty = new CPDF_Stream;
    empty->SetData(nullptr, 0);
    page->SetAtReference("Contents", &doc, doc.AddIndirectObject(empty));
    CPDF_Creator creator(&doc);
    ASSERT_TRUE(creator.SetStandardSecurity(m.method, "user", "owner", kPermissions));
    const std::string out = dir.Child("empty" + std::to_string(m.method) + ".pdf");
    ASSERT_TRUE(creator.Create(out.c_str()));
    CPDF_Parser parser;
    parser.SetPassword("user");
    ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
    CPDF_StreamAcc acc;
    // The load must succeed before the size is checked, since a failed load would also leave
    // nothing to read.
    ASSERT_TRUE(acc.LoadAllData(parser.GetDocument()->GetPage(0)->GetStream("Contents")));
    EXPECT_EQ(acc.GetSize(), 0u);
    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=user", out});
      EXPECT_EQ(r.status, 0) << r.output;
    }
  }
}

// Opens an AES-128 file, saves full copies without security and with RC4, and then appends an
// update to the AES-128 file. The copies must leave no trace in the document, or the update would
// be encrypted with the wrong key or not at all.
TEST(PdfSecurity, UpdateAfterAFullSaveWithOtherSecurityKeepsTheFilesOwn) {
  fvtest::ScopedTempDir dir;
  const std::string path = SaveEncrypted(dir.path(), kMethods[1]);
  ASSERT_FALSE(path.empty());
  CPDF_Parser parser;
  parser.SetPassword("user");
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  {
    // Both creators are gone before the update is made, so a setting that lived on could do so
    // just in the document or its parser.
    CPDF_Creator plain(doc);
    plain.RemoveSecurity();
    ASSERT_TRUE(plain.Create(dir.Child("plain.pdf").c_str()));
    CPDF_Creator other(doc);
    ASSERT_TRUE(other.SetStandardSecurity(FPDFCREATE_SECURITY_RC4_128, "a", "b", 0xFFFFFFFC));
    ASSERT_TRUE(other.Create(dir.Child("other.pdf").c_str()));
  }
  // The edit comes after the two copies, so this string is written for the first time by the
  // update.
  doc->GetRoot()->SetAtString("Later", CFX_ByteString("added later"));
  const std::string out = dir.Child("update.pdf");
  CPDF_Creator appender(doc);
  ASSERT_TRUE(appender.Create(out.c_str(), FPDFCREATE_INCREMENTAL)) << appender.GetLastError().c_str();
  EXPECT_EQ(pdftest::ReadFile(out).find("added later"), std::string::npos);
  CPDF_Parser reread;
  reread.SetPassword("user");
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  EXPECT_TRUE(reread.IsEncrypted());
  // AES-128 gives revision 4; the RC4 copy would have given 3.
  EXPECT_EQ(reread.GetSecurityRevision(), kMethods[1].r);
  EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("Later"), "added later");
  // The old and the new string are both read with one key, so the two parts of the file fit
  // together.
  EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("Secret"), "hidden text");
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=user", out});
    EXPECT_EQ(r.status, 0) << r.output;
  }
}

// Up to revision 4 the file key is computed from the password together with the first part of the
// file's ID. If a key were made with one ID and another were written, the right password would be
// refused. The AES-256 key does not depend on the ID, but the file must get one all the same.
TEST(PdfSecurity, FileWithoutIdGetsTheOneItsKeyWasMadeFor) {
  fvtest::ScopedTempDir dir;
  const std::string pdf = pdftest::OnePagePdf();  // its trailer has no ID
  for (const Method& m : kMethods) {
    SCOPED_TRACE(m.qpdfRevision);
    CPDF_Parser source;
    ASSERT_EQ(source.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    CPDF_Creator creator(source.GetDocument());
    ASSERT_TRUE(creator.SetStandardSecurity(m.method, "user", "owner", kPermissions));
    const std::string out = dir.Child("noid" + std::to_string(m.method) + ".pdf");
    ASSERT_TRUE(creator.Create(out.c_str()));
    CPDF_Parser parser;
    parser.SetPassword("user");
    // For the RC4 and AES-128 rows this already fails if the written ID is not the one the key was
    // made with.
    ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
    ASSERT_NE(parser.GetIDArray(), nullptr);
    EXPECT_EQ(Contents(parser.GetDocument()), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");
    if (fvtest::HasTool("qpdf")) {
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=user", out});
      EXPECT_EQ(r.status, 0) << r.output;
    }
  }
}

// A file whose owner password is empty and whose user password is not opens
// with the empty password as its owner for AES-256 (revisions 5 and 6), as
// other readers open it; older revisions keep asking, as they do.
TEST(PdfSecurity, EmptyOwnerPasswordOpensAes256FilesAsTheirOwner) {
  // This is asserted, unlike the HasTool checks, because the input files themselves come from
  // qpdf.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  fvtest::ScopedTempDir dir;
  const std::string plain = dir.Child("plain.pdf");
  ASSERT_TRUE(pdftest::WriteFile(plain, pdftest::OnePagePdf()));
  const struct {
    const char* name;
    // The key length comes first, as qpdf expects it straight after the two passwords.
    std::vector<std::string> options;
    bool opens;
  } cases[] = {
      {"R6", {"256", "--allow-insecure"}, true},
      {"R5", {"256", "--allow-insecure", "--force-R5"}, true},
      {"R4", {"128", "--use-aes=y"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.Child(std::string(c.name) + ".pdf");
    // After --encrypt come the user password and then the owner password, here empty. The options
    // follow, and -- ends them before the file names.
    std::vector<std::string> argv = {"qpdf", "--allow-weak-crypto", "--encrypt", "user", ""};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"--", plain, out});
    const fvtest::ToolResult made = fvtest::RunTool(argv);
    ASSERT_EQ(made.status, 0) << made.output;
    CPDF_Parser parser;
    // No password was set, so this is the attempt with the empty one.
    const DWORD code = parser.StartParse(out.c_str());
    if (!c.opens) {
      EXPECT_EQ(code, static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
      continue;
    }
    ASSERT_EQ(code, 0u);
    EXPECT_TRUE(parser.IsOwner());
    // The file opens through the owner password alone; the user password is a different one and
    // does not count as given.
    EXPECT_FALSE(parser.IsUserAuthenticated());
    // Readable content shows that the empty owner password also leads to the file key, and does
    // not just pass a check.
    EXPECT_EQ(Contents(parser.GetDocument()), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");
    // The user password still opens it as the user; a wrong one does not.
    parser.SetPassword("user");
    ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
    EXPECT_FALSE(parser.IsOwner());
    parser.SetPassword("wrong");
    EXPECT_EQ(parser.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
  }
}

// A file encrypted by another writer (AES with its own key) whose page has an
// empty content stream before the one with text: saved with its security
// kept, in full or as an update, with or without an edit that adds another
// empty stream, the empty streams stay well formed and everything after
// them readable.
TEST(PdfSecurity, KeptAesSecurity_EmptyStreamsStayWellFormed) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  // The text stands in the second stream, so an error in the empty one before it can be noticed by
  // its effect on what follows.
  const std::string text = "BT /F1 24 Tf 20 100 Td (Hello there) Tj ET";
  const std::string plain = dir.Child("plain.pdf");
  // Object 4 is the empty stream and object 5 the text; the page lists them in that order in its
  // /Contents array.
  ASSERT_TRUE(pdftest::WriteFile(
      plain, pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents [4 0 R 5 0 R] "
                                "/Resources << /Font << /F1 6 0 R >> >> >>",
                                "<< /Length 0 >>\nstream\n\nendstream",
                                "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"})));
  struct Case {
    // The key length as qpdf takes it on the command line.
    const char* bits;
    bool edit;
    DWORD flags;
  };
  const Case cases[] = {{"128", false, 0}, {"256", false, 0}, {"128", true, 0},
                        {"256", true, 0},  {"128", true, FPDFCREATE_INCREMENTAL}, {"256", true, FPDFCREATE_OBJECTSTREAM}};
  for (const Case& c : cases) {
    const std::string name = std::string("aes") + c.bits + (c.edit ? "-edit" : "") + "-" + std::to_string(c.flags);
    SCOPED_TRACE(name);
    const std::string encrypted = dir.Child(name + "-in.pdf");
    // The user password is empty, so the parsers and tools below open the files without one.
    std::vector<std::string> encrypt = {"qpdf", "--encrypt", "", "owner", c.bits};
    // At 128 bits qpdf uses RC4 unless told otherwise; at 256 bits AES is the one choice.
    if (std::string(c.bits) == "128") encrypt.push_back("--use-aes=y");
    encrypt.insert(encrypt.end(), {"--", plain, encrypted});
    ASSERT_EQ(fvtest::RunTool(encrypt).status, 0);

    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(encrypted.c_str()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    // The writer that encrypted the file numbered the objects its own way.
    const DWORD first = doc->GetPage(0)->GetArray("Contents")->GetElement(0)->AsReference()->GetRefObjNum();
    // Noted before any save, to be compared with the last file, in which the stream has to keep
    // this filter.
    const CFX_ByteString firstFilter = doc->GetIndirectObject(first)->GetDict()->GetString("Filter");
    // 0 means that no stream was added; no real object has the number 0.
    DWORD added = 0;
    if (c.edit) {
      auto* empty = new CPDF_Stream;
      empty->SetData(nullptr, 0);
      added = doc->AddIndirectObject(empty);
      doc->GetPage(0)->GetArray("Contents")->AddReference(doc, added);
      // A changed string in the catalog gives the edited cases a string to encrypt besides the
      // empty stream.
      doc->GetRoot()->SetAtString("Lang", CFX_ByteString("en"));
    }
    const std::string out = dir.Child(name + ".pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(out.c_str(), c.flags)) << creator.GetLastError().c_str();

    fvtest::ToolResult r = fvtest::QpdfCheck(out);
    EXPECT_EQ(r.status, 0) << r.output;
    // The dash sends the text to standard output, where it can be searched.
    r = fvtest::RunTool({"pdftotext", out, "-"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Hello there"), std::string::npos) << r.output;
    // pdftotext may report a problem and still end with status 0, so its messages are looked at
    // too.
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;

    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    EXPECT_TRUE(reread.IsEncrypted());
    CPDF_Array* contents = reread.GetDocument()->GetPage(0)->GetArray("Contents");
    ASSERT_NE(contents, nullptr);
    // Two streams from the input, and a third if the edit added one.
    ASSERT_EQ(contents->GetCount(), c.edit ? 3u : 2u);
    for (DWORD i = 0; i < contents->GetCount(); ++i) {
      CPDF_StreamAcc acc;
      ASSERT_TRUE(acc.LoadAllData(contents->GetStream(i)));
      // Index 1 is the text; index 0, and 2 after an edit, must be empty.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), i == 1 ? text : "") << i;
    }
    // The document keeps its streams as they were: saved again without
    // encryption, they are written with their own filters.
    const std::string again = dir.Child(name + "-again.pdf");
    // Uses the document that was just saved with encryption. Anything that save had changed in the
    // streams or their dictionaries would end up in this plain file.
    CPDF_Creator second(doc);
    second.RemoveSecurity();
    ASSERT_TRUE(second.Create(again.c_str())) << second.GetLastError().c_str();
    EXPECT_EQ(fvtest::QpdfCheck(again).status, 0);
    CPDF_Parser rereadAgain;
    ASSERT_EQ(rereadAgain.StartParse(again.c_str()), 0u);
    for (DWORD num : {first, added}) {
      // Cases without an edit have no second stream to look up.
      if (!num) continue;
      // The lookup goes by the number from the source document, so a full save has to keep object
      // numbers.
      CPDF_Object* stream = rereadAgain.GetDocument()->GetIndirectObject(num);
      ASSERT_NE(stream, nullptr);
      // The added stream was made without a filter and must still have none.
      EXPECT_EQ(stream->GetDict()->GetString("Filter"), num == first ? firstFilter : "") << num;
    }
  }
}
