/*
 * Builds a one-page PDF in memory, has openssl sign it and writes the finished file; separately,
 * it fills an NSS database and lets pdfsig sign an existing PDF with it. The PDF is laid out with
 * fixed-width placeholders for ByteRange and Contents that are later overwritten in place, so the
 * cross-reference offsets stay valid. Data passes to and from the tools through files, and a
 * nonzero exit status ends the work with the tool's output in *error. MakeNssDatabase must have
 * filled a folder before PdfsigSign is given it.
 */
#include "security/tests/signed_fixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "testing/outside_tools.h"

namespace fvtest {

// A file that cannot be opened gives an empty string, just like an empty file; PdfsigSign relies
// on this to notice missing output.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// Room for a DER signature of up to 4096 bytes; with a longer one WriteSignedPdf returns empty
// before it writes the PDF.
constexpr size_t kReserved = 8192;  // hexadecimal digits of Contents

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned so that the shift gives an index from 0 to 15: 0xE2 becomes
  // "e2".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace

std::string WriteSignedPdf(const TestCertificates& certs, size_t signer, const SignedFixture& fixture,
                           const std::string& path, std::string* error) {
  const std::string content = "BT /F1 24 Tf 20 100 Td (Signed) Tj ET";
  std::string reference;
  if (fixture.docMdp)
    reference = "/Reference[<</Type/SigRef/TransformMethod/DocMDP/TransformParams<</Type/TransformParams/P " +
                std::to_string(fixture.docMdp) + "/V/1.2>>>>]";
  // Entry i is written as object i + 1, and references such as "5 0 R" (the signature) are spelled
  // out by hand, so inserting or reordering entries means renumbering them.
  std::vector<std::string> objects = {
      fixture.usageRights ? std::string("<</Type/Catalog/Pages 2 0 R/Perms<</UR3 5 0 R>>>>")
                          : "<</Type/Catalog/Pages 2 0 R/AcroForm<</Fields[4 0 R]/SigFlags 3>>" +
                                std::string(fixture.docMdp ? "/Perms<</DocMDP 5 0 R>>" : "") + ">>",
      "<</Type/Pages/Kids[3 0 R]/Count 1>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Annots[4 0 R]/Contents 6 0 R"
      "/Resources<</Font<</F1<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>>>>>>>",
      "<</FT/Sig/Type/Annot/Subtype/Widget/Rect[0 0 0 0]/T(Signature1)/F 132/P 3 0 R/V 5 0 R>>",
      "<</Type/Sig/Filter/Adobe.PPKLite/SubFilter/" + fixture.subFilter + "/M(D:20240102030405+08'00')" + reference +
          "/ByteRange[0 ########## ########## ##########]/Contents<" + std::string(kReserved, '0') + ">>>",
      "<</Length " + std::to_string(content.size()) + ">>stream\n" + content + "\nendstream"};
  std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it points at the object's number: the header is 15
    // bytes long, which puts object 1 at offset 15.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // Object 0, the head of the free list, counts too: six objects give a size of 7.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    // A cross-reference entry must be exactly 20 bytes, line end included, hence the padding and
    // the space before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  // The byte range around the Contents string.
  const size_t a = pdf.find("/Contents<") + 9;
  // a is the index of "<" and b the one just past ">". With a = 1000, the digits fill 1001 to
  // 9192, ">" is at 9193 and b is 9194.
  const size_t b = a + kReserved + 2;
  const size_t e = pdf.size();
  char range[40];
  // Three numbers padded to 10 and two spaces make 32 characters, the length of the placeholder.
  // This has to happen before data is cut out, because the ByteRange text is itself among the
  // signed bytes.
  std::snprintf(range, sizeof range, "%10zu %10zu %10zu", a, b, e - b);
  pdf.replace(pdf.find("########## ########## ##########"), 32, range);
  const std::string data = pdf.substr(0, a) + pdf.substr(b);
  const std::string dataPath = path + ".data", sigPath = path + ".p7s";
  WriteFileBytes(dataPath, data);
  ToolResult r;
  if (fixture.sha1Digest) {
    const std::string digestPath = path + ".sha1";
    std::string signedBytes = data;
    // One extra byte gives a digest that does not match the file, while the signature over that
    // digest is still sound. wrongDigest has no effect outside this branch.
    if (fixture.wrongDigest) signedBytes += "x";
    WriteFileBytes(path + ".other", signedBytes);
    r = RunTool({"openssl", "dgst", "-sha1", "-binary", "-out", digestPath, path + ".other"});
    // With -nodetach the 20-byte digest is embedded in the message as its content.
    if (r.status == 0)
      r = RunTool({"openssl", "cms", "-sign", "-binary", "-nodetach", "-md", "sha1", "-in", digestPath, "-signer",
                   certs[signer].certPath, "-inkey", certs[signer].keyPath, "-outform", "DER", "-out", sigPath});
  } else {
    // Without -nodetach the content stays out of the message, so a verifier must take it from the
    // file's byte ranges. The CA certificate is put in beside the signer's.
    r = RunTool({"openssl", "cms", "-sign", "-binary", "-md", fixture.digest, "-in", dataPath, "-signer",
                 certs[signer].certPath, "-inkey", certs[signer].keyPath, "-certfile", certs.folder() + "/ca.pem",
                 "-outform", "DER", "-out", sigPath});
  }
  if (r.status != 0) {
    if (error) *error = r.output;
    return {};
  }
  const std::string hex = Hex(ReadFileBytes(sigPath));
  if (hex.size() > kReserved) return {};
  // Starts after "<" and replaces as many digits as it inserts, so the length stays the same and
  // the unused digits remain zeros.
  pdf.replace(a + 1, hex.size(), hex);
  WriteFileBytes(path, pdf);
  return path;
}

namespace {

bool RunOrSay(const std::vector<std::string>& argv, std::string* error) {
  const ToolResult result = RunTool(argv);
  if (result.status == 0) return true;
  if (error) *error = argv[0] + ": " + result.output;
  return false;
}

}  // namespace

bool MakeNssDatabase(const TestCertificates& certs, const std::vector<size_t>& signers, bool trustCa,
                     const std::string& dir, std::string* error) {
  const std::string db = "sql:" + dir;
  std::error_code made;
  // A folder that exists already is no error here.
  std::filesystem::create_directories(dir, made);
  if (made) {
    if (error) *error = dir + ": " + made.message();
    return false;
  }
  // The database must exist before anything is imported; the empty password keeps the later tools
  // from asking for one.
  if (!RunOrSay({"certutil", "-N", "-d", db, "--empty-password"}, error)) return false;
  for (size_t index : signers) {
    const TestRecipient& signer = certs[index];
    const std::string p12 = dir + "/signer" + std::to_string(index) + ".p12";
    // PKCS#12 carries key and certificate together into the database, and the name given here
    // becomes the nickname that PdfsigSign selects by.
    if (!RunOrSay({"openssl", "pkcs12", "-export", "-inkey", signer.keyPath, "-in", signer.certPath, "-name",
                   signer.name, "-passout", "pass:test", "-out", p12},
                  error) ||
        !RunOrSay({"pk12util", "-i", p12, "-d", db, "-W", "test"}, error))
      return false;
    std::remove(p12.c_str());
  }
  // Without trustCa the signers alone are enough and the result is true without another tool run.
  return !trustCa ||
         RunOrSay({"certutil", "-A", "-d", db, "-n", "Test CA", "-t", "CT,C,C", "-i", certs.caCertPath()}, error);
}

bool PdfsigSign(const std::string& nssdir, const std::string& nick, const std::string& input,
                const std::string& output, const std::vector<std::string>& options, std::string* error) {
  std::vector<std::string> argv = {"pdfsig", "-add-signature", "-nssdir", "sql:" + nssdir, "-nick", nick};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(input);
  argv.push_back(output);
  // An output left from an earlier run would otherwise pass the check for a non-empty file below.
  std::remove(output.c_str());
  const ToolResult result = RunTool(argv);
  // pdfsig answers 0 also when it wrote nothing.
  if (result.status == 0 && !ReadFileBytes(output).empty()) return true;
  if (error) *error = "pdfsig: " + result.output;
  return false;
}

}  // namespace fvtest
