#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

namespace {

// pdfprobe is built into the same folder as this test program.
std::string ProbePath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

fvtest::ToolResult Probe(std::vector<std::string> args) {
  args.insert(args.begin(), ProbePath());
  return fvtest::RunTool(args);
}

class PdfProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ProbePath())) << ProbePath();
    input_ = dir_.Child("in.pdf");
    ASSERT_TRUE(pdftest::WriteFile(input_, pdftest::OnePagePdf()));
  }
  fvtest::ScopedTempDir dir_;
  std::string input_;
};

}  // namespace

TEST_F(PdfProbe, Info_PrintsPagesVersionEncryptionAndResult) {
  fvtest::ToolResult r = Probe({"info", input_});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("result: 0 (ok)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("pages: 1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("version: 1.7"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("encryption: none"), std::string::npos) << r.output;
}

TEST_F(PdfProbe, Failures_ExitNonZeroWithOneLineReason) {
  const std::vector<std::vector<std::string>> cases = {
      {"info", dir_.Child("missing.pdf")},
      {"save", input_},
      {"save", input_, dir_.Child("o.pdf"), "--encrypt", "des"},
      {"save", input_, dir_.Child("o.pdf"), "--user", "u"},
      {"save", input_, dir_.Child("o.pdf"), "--bogus"},
      {"frobnicate"},
  };
  for (const auto& args : cases) {
    fvtest::ToolResult r = Probe(args);
    EXPECT_NE(r.status, 0) << args[0];
    EXPECT_NE(r.output.find("pdfprobe: "), std::string::npos) << r.output;
  }
  fvtest::ToolResult r = Probe({"info", dir_.Child("missing.pdf")});
  EXPECT_NE(r.output.find("result: 1 (file error)"), std::string::npos) << r.output;
}

TEST_F(PdfProbe, Save_EncryptsAndAppends) {
  const std::string encrypted = dir_.Child("enc.pdf");
  fvtest::ToolResult r =
      Probe({"save", input_, encrypted, "--encrypt", "aes-256", "--user", "u", "--owner", "o", "--perm", "-3904"});
  ASSERT_EQ(r.status, 0) << r.output;
  r = Probe({"info", encrypted});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("result: 3 (password needed)"), std::string::npos) << r.output;
  r = Probe({"info", encrypted, "--password", "u"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("encryption: Standard V=5 R=6 cipher=AES key=256 P=-3904"), std::string::npos) << r.output;

  const std::string appended = dir_.Child("inc.pdf");
  r = Probe({"save", input_, appended, "--incremental"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string original = pdftest::ReadFile(input_);
  EXPECT_EQ(pdftest::ReadFile(appended).compare(0, original.size(), original), 0);

  const std::string packed = dir_.Child("packed.pdf");
  r = Probe({"save", input_, packed, "--objstm"});
  ASSERT_EQ(r.status, 0) << r.output;
  r = Probe({"info", packed});
  EXPECT_NE(r.output.find("xref stream: yes"), std::string::npos) << r.output;
}
