// Verifying signed files: the built-in handlers over signatures made by
// `openssl cms`, the byte ranges that count, tampered files, and what
// pdfsig and openssl say about the same files.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/sign/signature_verify.h"
#include "security/tests/security_test_env.h"
#include "security/tests/signed_fixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

class SignatureVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Signer", ""}}, &error)) << error;
    handlers_.RegisterBuiltinHandlers();
  }
  std::string Make(const fvtest::SignedFixture& fixture, const std::string& name) {
    std::string error;
    const std::string path = fvtest::WriteSignedPdf(certs_, 0, fixture, dir_.Child(name), &error);
    EXPECT_FALSE(path.empty()) << error;
    return path;
  }
  // The status of the file's one signature.
  int Status(const std::string& path, std::unique_ptr<CSG_PKIVerifyResult>* result = nullptr) {
    std::unique_ptr<CPDF_Parser> parser(fvtest::OpenParser(path, ""));
    if (!parser) return -1;
    CPDF_Dictionary* root = parser->GetDocument()->GetRoot();
    CPDF_Dictionary* field = root->GetDict("AcroForm")->GetArray("Fields")->GetDict(0);
    std::unique_ptr<CSG_PKIVerifyResult> local;
    return VerifySignatureValue(*parser, *field->GetDict("V"), handlers_, result ? result : &local);
  }
  // The file with `from` replaced by `to` (same length or not).
  std::string Edited(const std::string& path, const std::string& from, const std::string& to, const std::string& name) {
    std::string bytes = fvtest::ReadFileBytes(path);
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
  ASSERT_NE(result->GetSignerCertificate(), nullptr);
  EXPECT_EQ(fvtest::U8(GetCertDisplayName(result->GetSignerCertificate(), 0)), "Signer");

  // The byte range as written: "[0 a b c]" with fixed-width numbers.
  const std::string range = ByteRangeText(good);
  long long a = 0, b = 0, c = 0;
  ASSERT_EQ(std::sscanf(range.c_str(), "/ByteRange[0 %lld %lld %lld]", &a, &b, &c), 3) << range;
  auto with = [&](const std::string& numbers) {
    std::string text = "/ByteRange[" + numbers;
    text.resize(range.size() - 1, ' ');
    return text + "]";
  };
  struct Row {
    const char* name;
    std::string from, to;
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
  const size_t startxref = bytes.rfind("startxref\n") + 10;
  const std::string prev = bytes.substr(startxref, bytes.find('\n', startxref) - startxref);
  const size_t info = bytes.size();
  bytes += "7 0 obj\n<</Title(Later)>>\nendobj\n";
  const size_t xref = bytes.size();
  char entry[24];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", info);
  bytes += "xref\n7 1\n" + std::string(entry) + "trailer\n<</Size 8/Root 1 0 R/Info 7 0 R/Prev " + prev +
           ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  const std::string later = dir_.Child("later.pdf");
  fvtest::WriteFileBytes(later, bytes);
  EXPECT_EQ(Status(later), 5);
}

TEST_F(SignatureVerify, HandlersBySubFilter) {
  struct Row {
    const char* name;
    fvtest::SignedFixture fixture;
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
  EXPECT_EQ(Status(Edited(unknown, "(Signed) Tj", "(Signad) Tj", "unknown-broken.pdf")), 3);
  // Padding: one zero byte is kept after the last non-zero byte.
  const BYTE padded[] = {1, 2, 0, 0, 0};
  EXPECT_EQ(TrimSignaturePadding(padded, 5), 3u);
  const BYTE whole[] = {1, 0, 2};
  EXPECT_EQ(TrimSignaturePadding(whole, 3), 3u);
}

// pdfsig and openssl agree with the handler on the same files.
TEST_F(SignatureVerify, PeersAgree) {
  ASSERT_TRUE(fvtest::NeedTool("pdfsig"));
  const std::string good = Make({}, "peer.pdf");
  const std::string bad = Edited(good, "(Signed) Tj", "(Signad) Tj", "peer-bad.pdf");
  for (const auto& [path, valid] : {std::pair<std::string, bool>{good, true}, {bad, false}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Status(path) == 0, valid);
    const fvtest::ToolResult r = fvtest::RunTool({"pdfsig", "-nocert", "-no-ocsp", path});
    EXPECT_EQ(r.output.find("Signature is Valid.") != std::string::npos, valid) << r.output;
    if (valid) EXPECT_NE(r.output.find("Total document signed"), std::string::npos) << r.output;
    // openssl over the extracted Contents and the signed bytes.
    const std::string bytes = fvtest::ReadFileBytes(path);
    const size_t a = bytes.find("/Contents<") + 9, b = bytes.find('>', a) + 1;
    std::string der;
    for (size_t i = a + 1; i + 1 < b - 1; i += 2) der.push_back(static_cast<char>(std::stoi(bytes.substr(i, 2), nullptr, 16)));
    fvtest::WriteFileBytes(path + ".der", der);
    fvtest::WriteFileBytes(path + ".signed", bytes.substr(0, a) + bytes.substr(b));
    const fvtest::ToolResult cms =
        fvtest::RunTool({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", path + ".der", "-content",
                         path + ".signed", "-noverify", "-out", "/dev/null"});
    EXPECT_EQ(cms.status == 0, valid) << cms.output;
  }
}

}  // namespace
