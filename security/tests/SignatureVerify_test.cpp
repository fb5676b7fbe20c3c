// Verifying signed files: the built-in handlers over signatures made by
// `openssl cms`, the byte ranges that count, tampered files, and what
// pdfsig and openssl say about the same files.

#include <gtest/gtest.h>

#include <openssl/cms.h>
#include <openssl/objects.h>

#include <memory>
#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/sign/CSG_DMDetector.h"
#include "security/sign/CSG_DefaultHandler.h"
#include "security/sign/signature_verify.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Signs small PDFs, changes or extends their bytes, and compares the status from
// VerifySignatureValue with the expected one. SetUp must come first, as Make needs its certificate
// and Status its handlers. In these tests 0 means intact, 1 changed content or a disallowed
// update, 3 a format nobody could verify, 4 a bad byte range, 5 harmless later additions and 6 an
// unsafe update inside the signed revision. Some files also go to pdfsig and openssl for a second
// opinion, and separate tests cover the handler registry and the trimming of padding.
class SignatureVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    // The single certificate gets index 0, the one Make signs with. A fatal failure in SetUp keeps
    // the test body from running.
    ASSERT_TRUE(certs_.Make({{"Signer", ""}}, &error)) << error;
    handlers_.RegisterBuiltinHandlers();
  }
  std::string Make(const fvtest::SignedFixture& fixture, const std::string& name) {
    std::string error;
    const std::string path = fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child(name), &error);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // the empty path goes on to the caller.
    EXPECT_FALSE(path.empty()) << error;
    return path;
  }
  // The status of the file's one signature.
  int Status(const std::string& path, std::unique_ptr<CSG_PKIVerifyResult>* result = nullptr) {
    // The parser is destroyed when Status returns, so a result handed to the caller has to be
    // usable without it.
    std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(path, ""));
    if (!parser) return -1;
    CPDF_Dictionary* root = parser->GetDocument()->GetRoot();
    // Looks at the first form field alone, so it suits files whose first field holds the
    // signature.
    CPDF_Dictionary* field = root->GetDict("AcroForm")->GetArray("Fields")->GetDict(0);
    std::unique_ptr<CSG_PKIVerifyResult> local;
    return VerifySignatureValue(*parser, *field->GetDict("V"), handlers_, result ? result : &local);
  }
  // The file with `from` replaced by `to` (same length or not).
  std::string Edited(const std::string& path, const std::string& from, const std::string& to, const std::string& name) {
    std::string bytes = fvtest::ReadFileBytes(path);
    // Only the first match is replaced. With texts of equal length the cross-reference offsets and
    // the byte range still point at the right places.
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    const std::string out = dir_.Child(name);
    fvtest::WriteFileBytes(out, bytes);
    return out;
  }
  std::string ByteRangeText(const std::string& path) {
    const std::string bytes = fvtest::ReadFileBytes(path);
    const size_t at = bytes.find("/ByteRange[");
    return bytes.substr(at, bytes.find(']', at) - at + 1);
  }
  fvtest::TestCertificates certs_;
  fvtest::ScopedTempDir dir_;
  CSG_SigHandlersMgr handlers_;
};

TEST_F(SignatureVerify, TamperedFilesNeverComeOutValid) {
  const std::string good = Make({}, "good.pdf");
  std::unique_ptr<CSG_PKIVerifyResult> result;
  EXPECT_EQ(Status(good, &result), 0);
  platform::PCCERT_CONTEXT signer = result->GetSignerCertificate();
  ASSERT_NE(signer, nullptr);
  EXPECT_EQ(fvtest::U8(GetCertDisplayName(signer, 0)), "Signer");
  // The caller has to release the certificate it got from the result.
  platform::CertFreeCertificateContext(signer);

  // The byte range as written: "[0 a b c]" with fixed-width numbers.
  const std::string range = ByteRangeText(good);
  long long a = 0, b = 0, c = 0;
  ASSERT_EQ(std::sscanf(range.c_str(), "/ByteRange[0 %lld %lld %lld]", &a, &b, &c), 3) << range;
  auto with = [&](const std::string& numbers) {
    std::string text = "/ByteRange[" + numbers;
    // Pads with spaces to the old width, so nothing after the array moves. The new numbers must
    // fit in that width, because resize would cut a longer text.
    text.resize(range.size() - 1, ' ');
    return text + "]";
  };
  // With a = 1000, b = 9000 and c = 500, the signed bytes are 0 to 999 and 9000 to 9499, with the
  // Contents between them. "gap.pdf" starts the second span at 9001 and leaves byte 9000 unsigned;
  // "hole.pdf" does the same to byte 999. The others start at 1, have three spans, run 100 bytes
  // past the end, overflow when added up, or are negative.
  struct Row {
    const char* name;
    std::string from, to;
    // Editing the range also changes signed bytes, so the digest would fail too. Status 4 rather
    // than 1 shows that a bad range takes precedence.
    int status;
  } rows[] = {
      {"content.pdf", "(Signed) Tj", "(Signad) Tj", 1},
      {"gap.pdf", range, with("0 " + std::to_string(a) + " " + std::to_string(b + 1) + " " + std::to_string(c - 1)), 4},
      {"hole.pdf", range, with("0 " + std::to_string(a - 1) + " " + std::to_string(b) + " " + std::to_string(c)), 4},
      {"first.pdf", range, with("1 " + std::to_string(a - 1) + " " + std::to_string(b) + " " + std::to_string(c)), 4},
      {"three.pdf", range, with("0 10 20 30 " + std::to_string(b) + " " + std::to_string(c)), 4},
      {"past.pdf", range, with("0 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c + 100)), 4},
      {"huge.pdf", range, with("0 " + std::to_string(a) + " 9223372036854775807 9223372036854775807"), 4},
      {"negative.pdf", range, with("0 " + std::to_string(a) + " -5 " + std::to_string(c)), 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Status(Edited(good, row.from, row.to, row.name)), row.status);
  }
  // An update appended after the signed revision: valid, changed later.
  std::string bytes = fvtest::ReadFileBytes(good);
  // The last startxref belongs to the newest revision, and 10 is the length of "startxref\n". The
  // offset read here becomes the Prev of the update.
  const size_t startxref = bytes.rfind("startxref\n") + 10;
  const std::string prev = bytes.substr(startxref, bytes.find('\n', startxref) - startxref);
  const size_t info = bytes.size();
  bytes += "7 0 obj\n<</Title(Later)>>\nendobj\n";
  const size_t xref = bytes.size();
  // A table entry is exactly 20 bytes, so 24 leaves room for the terminating null.
  char entry[24];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", info);
  bytes += "xref\n7 1\n" + std::string(entry) + "trailer\n<</Size 8/Root 1 0 R/Info 7 0 R/Prev " + prev +
           ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  const std::string later = dir_.Child("later.pdf");
  fvtest::WriteFileBytes(later, bytes);
  // The signed bytes are untouched and the new object is just an Info dictionary, hence 5 instead
  // of 0.
  EXPECT_EQ(Status(later), 5);
}

TEST_F(SignatureVerify, HandlersBySubFilter) {
  struct Row {
    const char* name;
    fvtest::SignedFixture fixture;
    // "x.unknown" has no handler of its own, yet a signature that checks out still gives 0.
    int status;
  } rows[] = {
      {"sha1.pdf", {"adbe.pkcs7.sha1", "sha1", true, false, 0}, 0},
      {"sha1-wrong.pdf", {"adbe.pkcs7.sha1", "sha1", true, true, 0}, 1},
      {"detached-sha1.pdf", {"adbe.pkcs7.detached", "sha1", false, false, 0}, 0},
      {"detached-sha512.pdf", {"adbe.pkcs7.detached", "sha512", false, false, 0}, 0},
      {"unknown-good.pdf", {"x.unknown", "sha256", false, false, 0}, 0},
      {"docmdp.pdf", {"adbe.pkcs7.detached", "sha256", false, false, 1}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Status(Make(row.fixture, row.name)), row.status);
  }
  // An unknown format whose signature neither handler accepts: unknown.
  const std::string unknown = Make({"x.unknown", "sha256", false, false, 0}, "unknown.pdf");
  // The same edit gives 1 under a known format. Here a broken signature cannot be told from one in
  // a foreign format, so the answer is 3.
  EXPECT_EQ(Status(Edited(unknown, "(Signed) Tj", "(Signad) Tj", "unknown-broken.pdf")), 3);
}

// pdfsig and openssl agree with the handler on the same files.
TEST_F(SignatureVerify, PeersAgree) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  const std::string good = Make({}, "peer.pdf");
  const std::string bad = Edited(good, "(Signed) Tj", "(Signad) Tj", "peer-bad.pdf");
  for (const auto& [path, valid] : {std::pair<std::string, bool>{good, true}, {bad, false}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Status(path) == 0, valid);
    // The option -nocert here and -noverify below leave the certificate out of the verdict, so the
    // tools compare just the signature over the bytes.
    const fvtest::ToolResult r = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", path});
    EXPECT_EQ(r.output.find("Signature is Valid.") != std::string::npos, valid) << r.output;
    if (valid) { EXPECT_NE(r.output.find("Total document signed"), std::string::npos) << r.output; }
    // openssl over the extracted Contents and the signed bytes.
    const std::string bytes = fvtest::ReadFileBytes(path);
    // Here a is the position of "<" and b the one just after ">", so the brackets count as part of
    // the unsigned gap.
    const size_t a = bytes.find("/Contents<") + 9, b = bytes.find('>', a) + 1;
    std::string der;
    // Two hex digits make one byte. Padding is decoded as well, but the DER structure carries its
    // own length, so zeros after it do no harm.
    for (size_t i = a + 1; i + 1 < b - 1; i += 2) der.push_back(static_cast<char>(std::stoi(bytes.substr(i, 2), nullptr, 16)));
    fvtest::WriteFileBytes(path + ".der", der);
    // Everything except the bracketed hex string, which is what the two spans of the byte range
    // cover.
    fvtest::WriteFileBytes(path + ".signed", bytes.substr(0, a) + bytes.substr(b));
    const fvtest::ToolResult cms =
        fvtest::RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", path + ".der", "-content",
                         path + ".signed", "-noverify", "-out", "/dev/null"});
    EXPECT_EQ(cms.status == 0, valid) << cms.output;
  }
}

}  // namespace

namespace {

// An incremental update of the objects (number, body), with a table or,
// with objectStream, the objects packed into an object stream described by
// a cross-reference stream.
std::string AppendUpdate(std::string bytes, const std::vector<std::pair<int, std::string>>& objects,
                         bool objectStream = false, int size = 8) {
  // Taking the last startxref lets calls be chained: a second update gets the first one as its
  // Prev.
  const size_t startxref = bytes.rfind("startxref\n") + 10;
  const std::string prev = bytes.substr(startxref, bytes.find('\n', startxref) - startxref);
  if (!objectStream) {
    std::string table;
    for (const auto& [num, body] : objects) {
      char entry[24];
      // The offset must be taken before the object is appended, while the size of the file is
      // still the place where the object will start.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", bytes.size());
      // Each object gets a subsection of its own ("7 1", then "3 1"), so the numbers need be
      // neither consecutive nor sorted.
      table += std::to_string(num) + " 1\n" + entry;
      bytes += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
    }
    const size_t xref = bytes.size();
    bytes += "xref\n" + table + "trailer\n<</Size " + std::to_string(size) + "/Root 1 0 R/Prev " + prev +
             ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return bytes;
  }
  // Object stream `size`, cross-reference stream `size + 1`.
  std::string header, body;
  // The header lists number and offset pairs, with offsets counted from First. If object 7 has a
  // body of 10 characters and object 3 follows, it reads "7 0 3 11 ", the newline being the
  // eleventh character.
  for (const auto& [num, text] : objects) {
    header += std::to_string(num) + " " + std::to_string(body.size()) + " ";
    body += text + "\n";
  }
  const std::string data = header + body;
  const size_t stm = bytes.size();
  bytes += std::to_string(size) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(objects.size()) + "/First " +
           std::to_string(header.size()) + "/Length " + std::to_string(data.size()) + ">>stream\n" + data +
           "\nendstream\nendobj\n";
  std::string rows, index;
  // Writes one row of 1 + 4 + 1 bytes, matching W[1 4 1], with the middle field high byte first.
  // Type 1 at offset 1000 becomes 01 00 00 03 E8 00.
  auto row = [&](int type, size_t field2, int field3) {
    rows += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8) rows += static_cast<char>((field2 >> shift) & 0xFF);
    rows += static_cast<char>(field3);
  };
  int i = 0;
  for (const auto& [num, text] : objects) {
    (void)text;
    index += std::to_string(num) + " 1 ";
    // In a type 2 row the second field is the number of the object stream and the third the
    // position inside it, so i has to follow the order of the header.
    row(2, static_cast<size_t>(size), i++);
  }
  const size_t xref = bytes.size();
  // With size 8 this adds "8 2", covering the object stream and the cross-reference stream itself.
  // The rows must come in the same order as the Index entries.
  index += std::to_string(size) + " 2";
  row(1, stm, 0);
  row(1, xref, 0);
  // Size is one more than the highest object number: 10 when the two streams are 8 and 9.
  bytes += std::to_string(size + 1) + " 0 obj\n<</Type/XRef/Size " + std::to_string(size + 2) + "/W[1 4 1]/Index[" +
           index + "]/Root 1 0 R/Prev " + prev + "/Length " + std::to_string(rows.size()) + ">>stream\n" + rows +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return bytes;
}

}  // namespace

// The verdict depends on what a later revision defines. Changed page content gives 1 at each
// permission level tried, and an added annotation gives 5 at P 3 but 1 at P 1 and P 2. Objects
// that do not touch the page give 5. Packing objects into an object stream must not change the
// answer.
TEST_F(SignatureVerify, LaterRevisionsAreJudgedObjectByObject) {
  const std::string page =
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Annots[4 0 R 7 0 R]/Contents 6 0 R"
      "/Resources<</Font<</F1<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>>>>>>>";
  const std::string note = "<</Type/Annot/Subtype/Text/Rect[10 10 30 30]/Contents(Later note)/P 3 0 R>>";
  const std::string content = "BT /F1 24 Tf 20 100 Td (Forged) Tj ET";
  const std::string stream = "<</Length " + std::to_string(content.size()) + ">>stream\n" + content + "\nendstream";
  // Leaves the annotations at 4 0 R but points Contents at object 7, so the shown text changes
  // although object 6 stays as signed.
  const std::string pageNewContent =
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Annots[4 0 R]/Contents 7 0 R"
      "/Resources<</Font<</F1<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>>>>>>>";
  struct Row {
    const char* name;
    int docMdp;
    std::vector<std::pair<int, std::string>> objects;
    bool objectStream;
    int status;
  } rows[] = {
      {"info only", 0, {{7, "<</Title(Later)>>"}}, false, 5},
      {"new object only", 0, {{7, "<</Unused true>>"}}, false, 5},
      {"annotation at P 3", 3, {{7, note}, {3, page}}, false, 5},
      {"annotation at P 2", 2, {{7, note}, {3, page}}, false, 1},
      {"annotation at P 1", 1, {{7, note}, {3, page}}, false, 1},
      {"content changed", 0, {{6, stream}}, false, 1},
      {"content changed at P 2", 2, {{6, stream}}, false, 1},
      {"page with new content", 0, {{7, stream}, {3, pageNewContent}}, false, 1},
      {"content in an object stream", 3, {{6, stream}}, true, 1},
      {"page and content in an object stream", 3, {{7, stream}, {3, pageNewContent}}, true, 1},
      {"annotation in an object stream at P 3", 3, {{7, note}, {3, page}}, true, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fvtest::SignedFixture fixture;
    fixture.docMdp = row.docMdp;
    const std::string good = Make(fixture, "base.pdf");
    // A stream in an object stream is not allowed: those rows write the
    // stream plainly and the rest packed.
    std::vector<std::pair<int, std::string>> packed, plain;
    for (const auto& object : row.objects)
      (row.objectStream && object.second.find("stream") == std::string::npos ? packed : plain).push_back(object);
    std::string bytes = fvtest::ReadFileBytes(good);
    if (!plain.empty()) bytes = AppendUpdate(bytes, plain);
    // A row with both kinds gets two later revisions. The plain one goes first, so the packed one
    // finds its startxref and links back to it.
    if (!packed.empty()) bytes = AppendUpdate(bytes, packed, true);
    const std::string path = dir_.Child("later.pdf");
    fvtest::WriteFileBytes(path, bytes);
    EXPECT_EQ(Status(path), row.status);
  }
}

// Bytes after the signed revision do not count as a change by themselves: an update without rows
// gives 0, not 5. Freeing an object the page uses is a change, even though no new object is
// defined.
TEST_F(SignatureVerify, AnUpdateThatDefinesNothingLeavesTheSignatureUnchanged) {
  const std::string good = Make(fvtest::SignedFixture(), "base.pdf");
  const std::string bytes = fvtest::ReadFileBytes(good);
  // A later section written by hand: its table rows as given.
  auto update = [&](const std::string& rows) {
    const size_t startxref = bytes.rfind("startxref\n") + 10;
    const std::string prev = bytes.substr(startxref, bytes.find('\n', startxref) - startxref);
    // The new section begins right where the old file ends, so the old size is also its startxref.
    return bytes + "xref\n" + rows + "trailer\n<</Size 8/Root 1 0 R/Prev " + prev + ">>\nstartxref\n" +
           std::to_string(bytes.size()) + "\n%%EOF\n";
  };
  struct Row {
    const char* name;
    std::string file;
    // The second row marks object 6, the content stream the other tests replace, as free.
    int status;
  } rows[] = {
      {"no rows", update(""), 0},
      {"the content stream freed", update("6 1\n0000000000 00001 f \n"), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir_.Child("later.pdf");
    fvtest::WriteFileBytes(path, row.file);
    EXPECT_EQ(Status(path), row.status);
  }
}

TEST_F(SignatureVerify, AnUnsafeUpdateInsideTheSignedRevisionLeaks) {
  // First signed revision, then a changed content stream, then a second
  // signature over all of it: the second signature's revision leaks.
  const std::string good = Make({}, "first.pdf");
  const std::string content = "BT /F1 24 Tf 20 100 Td (Forged) Tj ET";
  std::string bytes = AppendUpdate(fvtest::ReadFileBytes(good),
                                   {{6, "<</Length " + std::to_string(content.size()) + ">>stream\n" + content +
                                            "\nendstream"}});
  const std::string path = dir_.Child("leaky.pdf");
  fvtest::WriteFileBytes(path, bytes);
  std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(path, ""));
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(HasUnsafeSignature(parser.get()), 1);
  std::unique_ptr<CPDF_Parser> clean(fvtest::OpenParser(good, ""));
  EXPECT_EQ(HasUnsafeSignature(clean.get()), 0);
  // The file has no second signature yet. The whole file is passed as the revision that such a
  // signature would cover, and the forged content makes it unsafe.
  EXPECT_EQ(CheckRevisionUnsafe(parser.get(), parser->GetFileData().data(), parser->GetFileData().size()), 1);
  // Bytes that are no PDF give -1, which keeps "cannot be judged" apart from 0.
  EXPECT_EQ(CheckRevisionUnsafe(parser.get(), reinterpret_cast<const BYTE*>("junk"), 4), -1);

  // A second signature over the leaky file, of a format no handler takes:
  // the leak still decides its status, not the missing handler.
  std::string error;
  const std::string db = dir_.Child("db");
  ASSERT_TRUE(fvtest::MakeNssDatabase(certs_, {0}, false, db, &error)) << error;
  const std::string second = dir_.Child("second.pdf");
  // If pdfsig cannot sign here, the rest is skipped; the checks above have already run.
  if (!fvtest::PdfsigSign(db, "Signer", path, second, {}, &error)) GTEST_SKIP() << error;
  std::string signedBytes = fvtest::ReadFileBytes(second);
  const size_t at = signedBytes.rfind("/adbe.pkcs7.detached");
  ASSERT_NE(at, std::string::npos);
  // Both names are 20 characters with the slash, so offsets and byte range still hold. The edit
  // does break the digest, and the expected status is still 6.
  signedBytes.replace(at, 20, "/x.unknown.formatxyz");
  fvtest::WriteFileBytes(second, signedBytes);
  std::unique_ptr<CPDF_Parser> both(fvtest::OpenParser(second, ""));
  ASSERT_NE(both, nullptr);
  // The signature value whose byte range reaches the end of the file.
  CPDF_Dictionary* value = nullptr;
  CPDF_Document* doc = both->GetDocument();
  for (DWORD num = 1; num <= doc->GetLastObjNum() && !value; ++num) {
    CPDF_Object* object = doc->GetIndirectObject(num);
    CPDF_Dictionary* dict = object ? object->AsDictionary() : nullptr;
    const CPDF_Array* range = dict ? dict->GetArray("ByteRange") : nullptr;
    // Start plus length of the second span gives the end of the signed part. The first signature
    // ends earlier, so the match is the one added by pdfsig.
    if (range && range->GetInteger(2) + range->GetInteger(3) == static_cast<int>(signedBytes.size())) value = dict;
  }
  ASSERT_NE(value, nullptr);
  std::unique_ptr<CSG_PKIVerifyResult> result;
  EXPECT_EQ(VerifySignatureValue(*both, *value, handlers_, &result), 6);
}

namespace {

void CollectSignedValues(CPDF_Dictionary* node, int depth, std::vector<CPDF_Dictionary*>* out) {
  // The depth limit ends the walk when Kids form a loop. A null node, such as a missing kid, is
  // skipped.
  if (!node || depth > 32) return;
  if (node->GetString("FT") == "Sig") {
    CPDF_Dictionary* value = node->GetDict("V");
    // Signature fields without a signed value are left out, so that the count can be compared with
    // the signatures pdfsig lists.
    if (value && IsSignedValue(*value)) out->push_back(value);
  }
  if (CPDF_Array* kids = node->GetArray("Kids"))
    for (DWORD i = 0; i < kids->GetCount(); ++i) CollectSignedValues(kids->GetDict(i), depth + 1, out);
}

}  // namespace

TEST_F(SignatureVerify, CorpusSignaturesCountAndVerifyAsPdfsigSays) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  const std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int signedFiles = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(path, ""));
    if (!parser) continue;  // encrypted or damaged beyond opening
    CPDF_Dictionary* root = parser->GetDocument()->GetRoot();
    CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
    std::vector<CPDF_Dictionary*> values;
    CPDF_Array* fields = form ? form->GetArray("Fields") : nullptr;
    for (DWORD i = 0; fields && i < fields->GetCount(); ++i) CollectSignedValues(fields->GetDict(i), 0, &values);
    const fvtest::ToolResult sig = fvtest::RunTool({"pdfsig", "-no-ocsp", path});
    size_t theirs = 0;
    // Moving on by one after a hit avoids finding the same heading again.
    for (size_t at = 0; (at = sig.output.find("Signature #", at)) != std::string::npos; ++at) ++theirs;
    EXPECT_EQ(values.size(), theirs) << sig.output;
    // A different count was reported above. Pairing the values with pdfsig's blocks would then
    // compare unrelated signatures.
    if (values.empty() || values.size() != theirs) continue;
    ++signedFiles;
    // One block per signature, in the same order.
    for (size_t i = 0; i < values.size(); ++i) {
      // For i = 0 the block runs from "Signature #1:" up to "Signature #2:". The colon keeps #1
      // from matching #10, and the last block runs to the end of the output.
      const size_t begin = sig.output.find("Signature #" + std::to_string(i + 1) + ":");
      const size_t end = sig.output.find("Signature #" + std::to_string(i + 2) + ":");
      const std::string block = sig.output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      std::unique_ptr<CSG_PKIVerifyResult> result;
      const int status = VerifySignatureValue(*parser, *values[i], handlers_, &result);
      // Both phrases are needed, because a valid signature with later changes gives 5 here, not 0.
      const bool theyAccept = block.find("Signature is Valid.") != std::string::npos &&
                              block.find("Total document signed") != std::string::npos;
      EXPECT_EQ(status == 0, theyAccept) << "status " << status << "\n" << block;
    }
  }
  // Without this the test would pass even if no signature had been compared.
  EXPECT_GT(signedFiles, 0);
}

TEST_F(SignatureVerify, ASignerInfoWithATimestampTokenStillVerifies) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  const std::string good = Make({}, "stamped.pdf");
  std::string bytes = fvtest::ReadFileBytes(good);
  // Unlike in PeersAgree, this points past the "<", at the first hex digit.
  const size_t open = bytes.find("/Contents<") + 10;
  const size_t close = bytes.find('>', open);
  std::string der;
  for (size_t i = open; i + 1 < close; i += 2) der += static_cast<char>(std::stoi(bytes.substr(i, 2), nullptr, 16));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  // The call advances the pointer it is given, so p is a separate variable and der stays usable.
  // Padding after the structure is not read.
  CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(cms, nullptr);
  // A get0 result belongs to cms: it must not be freed and is invalid once cms is.
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
  ASSERT_NE(signer, nullptr);
  // A local time-stamping authority stamps the signature value.
  ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
  const std::string dir = dir_.path();
  fvtest::WriteFileBytes(dir + "/value.bin",
                         std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)), ASN1_STRING_length(value)));
  // openssl ts refuses a signing certificate whose extended key usage is not timeStamping marked
  // as critical.
  ASSERT_EQ(fvtest::RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/tsa.key",
                             "-out", dir + "/tsa.pem", "-days", "30", "-subj", "/CN=Test TSA", "-addext",
                             "extendedKeyUsage=critical,timeStamping"})
                .status,
            0);
  fvtest::WriteFileBytes(dir + "/serial", "01\n");
  fvtest::WriteFileBytes(dir + "/tsa.cnf",
                         "[ tsa ]\ndefault_tsa = tsa1\n[ tsa1 ]\ndir = " + dir + "\nserial = $dir/serial\n"
                         "signer_cert = $dir/tsa.pem\ncerts = $dir/tsa.pem\nsigner_key = $dir/tsa.key\n"
                         "signer_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha256\n"
                         "ess_cert_id_alg = sha256\n");
  ASSERT_EQ(fvtest::RunTool({"openssl", "ts", "-query", "-data", dir + "/value.bin", "-sha256", "-cert", "-no_nonce",
                             "-out", dir + "/q.tsq"})
                .status,
            0);
  // The option -token_out writes the bare token without the response around it, and the attribute
  // takes just the token.
  const fvtest::ToolResult reply = fvtest::RunTool({"openssl", "ts", "-reply", "-config", dir + "/tsa.cnf", "-queryfile",
                                                    dir + "/q.tsq", "-token_out", "-out", dir + "/token.der"});
  ASSERT_EQ(reply.status, 0) << reply.output;
  const std::string token = fvtest::ReadFileBytes(dir + "/token.der");
  ASSERT_FALSE(token.empty());
  // The token as the signer's unsigned attribute id-aa-timeStampToken.
  ASN1_OBJECT* oid = OBJ_txt2obj("1.2.840.113549.1.9.16.2.14", 1);
  // Unsigned attributes lie outside what the signer signed, so adding one leaves the signature
  // intact. The add1 call makes its own copy of oid, which is why oid is freed next.
  ASSERT_TRUE(CMS_unsigned_add1_attr_by_OBJ(signer, oid, V_ASN1_SEQUENCE, token.data(), static_cast<int>(token.size())));
  ASN1_OBJECT_free(oid);
  // A null pointer makes i2d allocate the buffer, which OPENSSL_free has to release later.
  unsigned char* out = nullptr;
  const int size = i2d_CMS_ContentInfo(cms, &out);
  CMS_ContentInfo_free(cms);
  ASSERT_GT(size, 0);
  std::string hex;
  for (int i = 0; i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", out[i]);
    hex += pair;
  }
  fvtest::WriteFileBytes(dir + "/stamped.der", std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(size)));
  OPENSSL_free(out);
  // The longer message must fit into the room the file reserved for Contents; otherwise the bytes
  // after it would move and the byte range would no longer fit.
  ASSERT_LE(hex.size(), close - open);
  // Zeros fill the rest, so ">" stays in place. For 3000 digits in a room of 8000, 5000 zeros
  // follow.
  hex.resize(close - open, '0');
  bytes.replace(open, close - open, hex);
  const std::string stamped = dir_.Child("stamped-token.pdf");
  fvtest::WriteFileBytes(stamped, bytes);
  // The message now carries the token.
  EXPECT_NE(fvtest::RunTool({"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", dir + "/stamped.der"})
                .output.find("id-smime-aa-timeStampToken"),
            std::string::npos);
  // Contents lies in the gap of the byte range, so the digest of the document is the same as
  // before the stamp.
  EXPECT_EQ(Status(stamped), 0);
  const fvtest::ToolResult sig = fvtest::RunTool({"pdfsig", "-no-ocsp", stamped});
  EXPECT_NE(sig.output.find("Signature is Valid."), std::string::npos) << sig.output;
}

namespace {

// A format handler of a module of its own.
class OtherDetachedHandler : public CSG_DefaultHandler {
 public:
  // Accepts no dictionary, in contrast to the default handler; the test reaches this handler by
  // its registered name.
  int CanHandle(const CPDF_Dictionary*) override { return 0; }
  CFX_ByteString GetSubFilter() const override { return "adbe.pkcs7.detached"; }
};

TEST(SignatureHandlers, TheRegistryFindsTakesOverAndKeepsTheDefaultAside) {
  CSG_SigHandlersMgr handlers;
  handlers.RegisterBuiltinHandlers();
  ISG_SignatureHandler* pDetached = handlers.GetHandler("adbe.pkcs7.detached");
  ASSERT_NE(pDetached, nullptr);
  ASSERT_NE(handlers.GetHandler("adbe.pkcs7.sha1"), nullptr);
  EXPECT_EQ(handlers.GetHandler("ETSI.CAdES.detached"), nullptr);
  EXPECT_EQ(handlers.GetHandler("Adbe.pkcs7.detached"), nullptr);  // names are case-sensitive
  // The dictionary's SubFilter picks the handler of the ordered list.
  CPDF_Dictionary dict;
  dict.SetAtName("SubFilter", "adbe.pkcs7.sha1");
  EXPECT_EQ(handlers.FindHandler(&dict), handlers.GetHandler("adbe.pkcs7.sha1"));
  dict.SetAtName("SubFilter", "ETSI.CAdES.detached");
  // An unlisted SubFilter gives null. The default handler is not handed out in its place; a caller
  // has to ask for it.
  EXPECT_EQ(handlers.FindHandler(&dict), nullptr);
  // The default handler takes anything but is in neither list.
  CSG_DefaultHandler* pDefault = handlers.GetDefaultHandler();
  ASSERT_NE(pDefault, nullptr);
  EXPECT_EQ(pDefault->CanHandle(&dict), 1);
  EXPECT_EQ(pDefault->IsSubFilter("Default Handler"), 0);
  EXPECT_EQ(handlers.GetHandler("Default Handler"), nullptr);
  // A second handler under a taken name replaces the entry.
  auto pOther = std::make_unique<OtherDetachedHandler>();
  // Registering returns the handler that was displaced, or the test could not put it back.
  EXPECT_EQ(handlers.RegisterHandler("adbe.pkcs7.detached", pOther.get()), pDetached);
  EXPECT_EQ(handlers.GetHandler("adbe.pkcs7.detached"), pOther.get());
  // Restores the built-in handler while pOther is still alive. pOther is destroyed before
  // handlers, which would otherwise be left with a dangling entry.
  EXPECT_EQ(handlers.RegisterHandler("adbe.pkcs7.detached", pDetached), pOther.get());
}

TEST(SignatureHandlers, TrimmingKeepsOneZeroOfThePadding) {
  CSG_DefaultHandler handler;
  struct Case {
    std::string value;
    // The length after trimming. In the first case the last byte that is not zero is the third,
    // and one zero is kept after it, giving 4. That spares a value whose own last byte is zero.
    DWORD expected;
  } cases[] = {
      {std::string("\x30\x82\x01\x00\x00\x00", 6), 4},  // one zero stays
      {std::string("\x30\x03\x02\x01\x05", 5), 5},      // no padding: whole
      {std::string("\x00\x00", 2), 1},
      {std::string(), 0},
  };
  for (const Case& c : cases) {
    // The extra byte gives even the empty value a buffer. Filling with 0xEE makes bytes that were
    // not copied stand out.
    std::vector<BYTE> buffer(c.value.size() + 1, 0xEE);
    // Goes in as the capacity of the buffer and comes back as the trimmed length.
    DWORD length = static_cast<DWORD>(buffer.size());
    EXPECT_EQ(handler.TrimSignatureValue(reinterpret_cast<const BYTE*>(c.value.data()),
                                         static_cast<DWORD>(c.value.size()), buffer.data(), &length),
              1);
    EXPECT_EQ(length, c.expected) << c.value.size();
    // The whole value is copied, including the zeros that the returned length leaves out.
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.value.size()), c.value);
  }
}

}  // namespace
