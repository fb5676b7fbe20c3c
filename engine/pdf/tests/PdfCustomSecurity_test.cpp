/*
 * Checks that encryption driven by a caller-supplied handler and Encrypt dictionary produces files
 * that open with an ordinary password. The helpers derive the O and U entries and the file key
 * from two passwords, a fixed file ID and fixed permissions. The dictionary receives O, U and the
 * permissions, while the handler receives the file key. A test then parses a tiny PDF, adds the
 * dictionary to it, saves through the creator and reopens the result. Reopening works only if
 * password, ID, permissions and metadata setting lead the reader back to the handler's key.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/fx_crypt.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/needs.h"

namespace {

// A caller's handler is checked by building, outside the writer, the
// standard Encrypt dictionary (revisions 3 and 4) that belongs to a file key,
// so that ordinary readers can open what the writer encrypted with that key.
const BYTE kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                           0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                           0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// These bytes are hashed into both the file key and U, so the saved file must still carry them as
// its first ID.
const std::string kFileId = "0123456789abcdef";  // the trailer's first ID string
constexpr int kP = -4;

// Always yields 32 bytes: "user" keeps its 4 and takes the first 28 of kPadding, an empty password
// becomes the whole of kPadding, and anything past 32 is cut off.
std::vector<BYTE> Padded(const std::string& password) {
  std::vector<BYTE> out(password.begin(), password.end());
  out.resize(std::min<size_t>(out.size(), 32));
  out.insert(out.end(), kPadding, kPadding + (32 - out.size()));
  return out;
}

std::vector<BYTE> Md5(const std::vector<BYTE>& data) {
  BYTE digest[16];
  CRYPT_MD5Generate(data.data(), data.size(), digest);
  return std::vector<BYTE>(digest, digest + 16);
}

// Nineteen more passes of RC4 with the key XORed with the pass number.
void Rc4Rounds(const std::vector<BYTE>& key, std::vector<BYTE>* data) {
  CRYPT_ArcFourCryptBlock(data->data(), data->size(), key.data(), key.size());
  for (int i = 1; i <= 19; ++i) {
    // Each pass starts from a fresh copy of the key. XORing one copy in place would accumulate,
    // and since 1 ^ 2 ^ 3 is 0, pass 3 would be back at the plain key.
    std::vector<BYTE> k = key;
    for (BYTE& b : k) b ^= static_cast<BYTE>(i);
    CRYPT_ArcFourCryptBlock(data->data(), data->size(), k.data(), k.size());
  }
}

// o and u are 32 bytes each and go into the dictionary; fileKey is 16 bytes and goes only to the
// handler.
struct StandardKeys {
  std::vector<BYTE> o, u, fileKey;
};

// The order matters: o is finished first because the file key hashes it, and u comes last because
// it is encrypted with the file key. encryptMetadata must agree with the dictionary's
// EncryptMetadata entry.
StandardKeys MakeKeys(const std::string& user, const std::string& owner, bool encryptMetadata = true) {
  StandardKeys k;
  std::vector<BYTE> hash = Md5(Padded(owner));
  for (int i = 0; i < 50; ++i) hash = Md5(hash);
  k.o = Padded(user);
  Rc4Rounds(hash, &k.o);

  std::vector<BYTE> seed = Padded(user);
  seed.insert(seed.end(), k.o.begin(), k.o.end());
  // Permissions enter the hash low byte first: -4 is 0xFFFFFFFC, giving FC FF FF FF. The cast to
  // unsigned keeps the shifts free of sign effects.
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<BYTE>(static_cast<uint32_t>(kP) >> (8 * i)));
  seed.insert(seed.end(), kFileId.begin(), kFileId.end());
  // This changes the resulting key, so a reader that takes metadata to be encrypted would derive a
  // different one and reject the password.
  if (!encryptMetadata) seed.insert(seed.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  k.fileKey = Md5(seed);
  for (int i = 0; i < 50; ++i) k.fileKey = Md5(k.fileKey);

  std::vector<BYTE> check(kPadding, kPadding + 32);
  check.insert(check.end(), kFileId.begin(), kFileId.end());
  k.u = Md5(check);
  Rc4Rounds(k.fileKey, &k.u);
  // Only the 16 digest bytes are encrypted; the zeros that fill U to 32 bytes are added afterwards
  // and stay plain.
  k.u.resize(32, 0);
  return k;
}

// The length is passed explicitly because key material can contain zero bytes.
CPDF_String* Bytes(const std::vector<BYTE>& v) {
  return new CPDF_String(CFX_ByteString(v.data(), static_cast<FX_STRSIZE>(v.size())), TRUE);
}

// Writes the ID as a hex string, so '0' (0x30) becomes "30" and parsing gives back the 16 bytes of
// kFileId that MakeKeys hashed.
std::string FileWithId() {
  std::string id;
  for (unsigned char ch : kFileId) {
    static const char hex[] = "0123456789abcdef";
    id += hex[ch >> 4];
    id += hex[ch & 15];
  }
  return pdftest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
       "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> >>",
       "<< /Length 36 >>\nstream\nBT /F1 12 Tf 72 720 Td (Hello) Tj ET\nendstream"},
      "/ID [<" + id + "> <" + id + ">]");
}

// The standard dictionary of revision 4 with AES-128 for the keys.
CPDF_Dictionary* AesDictionary(const StandardKeys& keys) {
  auto* encrypt = new CPDF_Dictionary;
  encrypt->SetAtName("Filter", "Standard");
  encrypt->SetAtInteger("V", 4);
  encrypt->SetAtInteger("R", 4);
  // This length is in bits, while the crypt filter's 16 below is in bytes; both describe the same
  // key size.
  encrypt->SetAtInteger("Length", 128);
  auto* stdcf = new CPDF_Dictionary;
  stdcf->SetAtName("CFM", "AESV2");
  stdcf->SetAtInteger("Length", 16);
  stdcf->SetAtName("AuthEvent", "DocOpen");
  auto* cf = new CPDF_Dictionary;
  cf->SetAt("StdCF", stdcf);
  encrypt->SetAt("CF", cf);
  encrypt->SetAtName("StmF", "StdCF");
  encrypt->SetAtName("StrF", "StdCF");
  encrypt->SetAt("O", Bytes(keys.o));
  encrypt->SetAt("U", Bytes(keys.u));
  encrypt->SetAtInteger("P", kP);
  return encrypt;
}

// A stream that fails to load gives an empty string, which then fails the caller's comparison.
std::string Contents(CPDF_Document* doc) {
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(doc->GetPage(0)->GetStream("Contents"))) return "";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

}  // namespace

TEST(PdfCustomSecurity, CallersHandlerEncryptsWhatReadersDecryptWithTheMatchingDictionary) {
  struct Case {
    const char* what;
    int cipher;
    int r;
    DWORD flags;
  } cases[] = {{"RC4 classic", FXCIPHER_RC4, 3, 0},
               {"RC4 object streams", FXCIPHER_RC4, 3, FPDFCREATE_OBJECTSTREAM},
               {"AES classic", FXCIPHER_AES, 4, 0},
               {"AES object streams", FXCIPHER_AES, 4, FPDFCREATE_OBJECTSTREAM}};
  fvtest::ScopedTempDir dir;
  const StandardKeys keys = MakeKeys("user", "owner");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsed anew for each case, because the document is modified below.
    const std::string pdf = FileWithId();
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    // Gives the file a string to encrypt, so strings are covered as well as the content stream.
    doc->GetRoot()->SetAtString("Secret", CFX_ByteString("hidden text"));

    CPDF_Dictionary* encrypt = AesDictionary(keys);
    // The keys need no change here: with metadata encrypted, MakeKeys computes the same values for
    // revisions 3 and 4.
    if (c.cipher == FXCIPHER_RC4) {  // revision 3: RC4 without crypt filters
      encrypt->SetAtInteger("V", 2);
      encrypt->SetAtInteger("R", 3);
      encrypt->RemoveAt("CF");
      encrypt->RemoveAt("StmF");
      encrypt->RemoveAt("StrF");
    }
    // Must come before SetCustomSecurity, which refuses a dictionary that is not an object of the
    // document.
    doc->AddIndirectObject(encrypt);

    CPDF_StandardCryptoHandler handler;
    ASSERT_TRUE(handler.Init(c.cipher, keys.fileKey.data(), 16));
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.SetCustomSecurity(encrypt, &handler, TRUE));
    const std::string out = dir.Child(std::string(c.what) + ".pdf");
    ASSERT_TRUE(creator.Create(out.c_str(), c.flags)) << creator.GetLastError().c_str();
    const std::string bytes = pdftest::ReadFile(out);
    EXPECT_EQ(bytes.find("hidden text"), std::string::npos);
    EXPECT_EQ(bytes.find("(Hello)"), std::string::npos);

    CPDF_Parser reread;
    // Without a password the parse must stop with the password error; the same parser is then used
    // again once the password is set.
    EXPECT_EQ(reread.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_PASSWORD));
    reread.SetPassword("user");
    ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
    EXPECT_EQ(reread.GetSecurityRevision(), c.r);
    EXPECT_EQ(reread.IsXRefStream(), c.flags != 0);
    EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("Secret"), "hidden text");
    EXPECT_EQ(Contents(reread.GetDocument()), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");
    if (fvtest::HasTool("qpdf")) {
      // The parser above opened the file with the user password, so this is the check that
      // exercises O.
      fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", "--password=owner", out});
      EXPECT_EQ(r.status, 0) << r.output;
    }
  }
}

TEST(PdfCustomSecurity, HandlerRoundTripsAndRejectsBadKeysAndData) {
  const BYTE key16[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const BYTE key32[32] = {7};
  CPDF_StandardCryptoHandler handler;
  EXPECT_FALSE(handler.Init(FXCIPHER_RC4, key16, 4));
  EXPECT_FALSE(handler.Init(FXCIPHER_AES, key16, 24));
  EXPECT_FALSE(handler.Init(FXCIPHER_NONE, key16, 16));
  // 50 bytes, or three AES blocks and 2 bytes over, so the padding of a partial last block is
  // tested.
  const std::string text = "a stream of some length, not a multiple of sixteen";
  for (auto [cipher, key, len] : {std::tuple{FXCIPHER_RC4, key16, 5}, std::tuple{FXCIPHER_RC4, key16, 16},
                                   std::tuple{FXCIPHER_AES, key16, 16}, std::tuple{FXCIPHER_AES, key32, 32}}) {
    ASSERT_TRUE(handler.Init(cipher, key, len));
    std::vector<BYTE> enc, dec, other;
    ASSERT_TRUE(handler.EncryptContent(12, 0, reinterpret_cast<const BYTE*>(text.data()),
                                       static_cast<DWORD>(text.size()), &enc));
    EXPECT_NE(std::string(enc.begin(), enc.end()), text);
    ASSERT_TRUE(handler.DecryptContent(12, 0, enc.data(), static_cast<DWORD>(enc.size()), &dec));
    EXPECT_EQ(std::string(dec.begin(), dec.end()), text);
    // Another object's key gives other bytes (except with a 32-byte AES key).
    if (handler.DecryptContent(13, 0, enc.data(), static_cast<DWORD>(enc.size()), &other) && len != 32) {
      EXPECT_NE(std::string(other.begin(), other.end()), text);
    }
  }
  ASSERT_TRUE(handler.Init(FXCIPHER_AES, key16, 16));
  std::vector<BYTE> out;
  const BYTE shortData[20] = {0};
  // 20 bytes are a 16-byte initialization vector plus 4, which is not a whole cipher block.
  EXPECT_FALSE(handler.DecryptContent(1, 0, shortData, sizeof shortData, &out));
}

TEST(PdfCustomSecurity, MetadataCanStayReadable) {
  fvtest::ScopedTempDir dir;
  // The empty user password lets the file open later without SetPassword.
  const StandardKeys keys = MakeKeys("", "owner", false);
  const std::string pdf = FileWithId();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>readable</x:xmpmeta>";
  auto* metaDict = new CPDF_Dictionary;
  metaDict->SetAtName("Type", "Metadata");
  metaDict->SetAtName("Subtype", "XML");
  auto* meta = new CPDF_Stream(metaDict);
  meta->SetData(reinterpret_cast<const BYTE*>(xmp.data()), static_cast<DWORD>(xmp.size()));
  doc->GetRoot()->SetAtReference("Metadata", doc, doc->AddIndirectObject(meta));
  CPDF_Dictionary* encrypt = AesDictionary(keys);
  encrypt->SetAtBoolean("EncryptMetadata", FALSE);
  doc->AddIndirectObject(encrypt);

  CPDF_StandardCryptoHandler handler;
  ASSERT_TRUE(handler.Init(FXCIPHER_AES, keys.fileKey.data(), 16));
  CPDF_Creator creator(doc);
  // The FALSE here, EncryptMetadata in the dictionary and the false given to MakeKeys have to
  // agree.
  ASSERT_TRUE(creator.SetCustomSecurity(encrypt, &handler, FALSE));
  const std::string out = dir.Child("meta.pdf");
  ASSERT_TRUE(creator.Create(out.c_str(), FPDFCREATE_OBJECTSTREAM)) << creator.GetLastError().c_str();
  const std::string bytes = pdftest::ReadFile(out);
  // Finding the XML verbatim shows that it was neither encrypted nor compressed, even with object
  // streams on, while the page content is hidden.
  EXPECT_NE(bytes.find(xmp), std::string::npos);
  EXPECT_EQ(bytes.find("(Hello)"), std::string::npos);

  CPDF_Parser reread;  // empty user password
  ASSERT_EQ(reread.StartParse(out.c_str()), 0u);
  EXPECT_FALSE(reread.IsMetadataEncrypted());
  EXPECT_EQ(Contents(reread.GetDocument()), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET");
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(reread.GetDocument()->GetRoot()->GetStream("Metadata")));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), xmp);
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", out});
    EXPECT_EQ(r.status, 0) << r.output;
  }

  // A dictionary that is not an object of the document is refused.
  CPDF_Dictionary loose;
  EXPECT_FALSE(creator.SetCustomSecurity(&loose, &handler, TRUE));
  // A missing handler is refused even though this dictionary was accepted above.
  EXPECT_FALSE(creator.SetCustomSecurity(encrypt, nullptr, TRUE));
}
