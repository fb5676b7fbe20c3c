#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

// pdfprobe regen: the content editor's writer from the command line.

namespace {

std::string Probe() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

// Three pages, each drawing its number in Helvetica and a rectangle.
std::string ThreePages() {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>"};
  for (int i = 0; i < 3; ++i)
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(6 + i) +
                     " 0 R /Resources << /Font << /F1 9 0 R >> >> >>");
  for (int i = 0; i < 3; ++i) {
    const std::string content = "0.5 g 10 10 50 50 re f BT /F1 24 Tf 80 100 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return fvtest::MakePdfBytes(bodies);
}

std::string PageContent(CPDF_Document* doc, int index) {
  CPDF_StreamAcc acc;
  CPDF_Stream* s = doc->GetPage(index)->GetStream("Contents");
  if (!s || !acc.LoadAllData(s)) return "";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

TEST(RegenCommand, RewritesTheChosenPagesAndSavesACleanFile) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  const std::string in = dir.Child("in.pdf"), out = dir.Child("out.pdf");
  std::ofstream(in, std::ios::binary) << ThreePages();
  fvtest::ToolResult r = fvtest::RunTool({Probe(), "regen", in, out, "--pages", "2-3"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0);
  EXPECT_EQ(fvtest::RunTool({"pdftotext", "-q", out, "-"}).output, fvtest::RunTool({"pdftotext", "-q", in, "-"}).output);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Document* doc = parser.GetDocument();
  EXPECT_EQ(PageContent(doc, 0), "0.5 g 10 10 50 50 re f BT /F1 24 Tf 80 100 Td (Page 1) Tj ET");
  for (int i : {1, 2}) {
    const std::string written = PageContent(doc, i);
    EXPECT_NE(written.find("/F1 24 Tf 1 0 0 1 0 0 Tm 80 100 TD\r\n(Page " + std::to_string(i + 1) + ")Tj\n"),
              std::string::npos)
        << written;
  }
  // Without --pages every page is written.
  r = fvtest::RunTool({Probe(), "regen", in, out});
  ASSERT_EQ(r.status, 0) << r.output;
  CPDF_Parser all;
  ASSERT_EQ(all.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  EXPECT_NE(PageContent(all.GetDocument(), 0).find("TD\r\n"), std::string::npos);
}

TEST(RegenCommand, RefusesBadArgumentsWithOneLine) {
  fvtest::ScopedTempDir dir;
  const std::string in = dir.Child("in.pdf"), out = dir.Child("out.pdf");
  std::ofstream(in, std::ios::binary) << ThreePages();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"regen", in}, "pdfprobe: usage: pdfprobe regen FILE OUT"},
      {{"regen", in, out, "--pages", "2-4"}, "pdfprobe: page range 2-4 is not within 1-3"},
      {{"regen", in, out, "--pages", "3-2"}, "pdfprobe: page range 3-2 is not within 1-3"},
      {{"regen", in, out, "--pages", "x"}, "pdfprobe: page range x is not within 1-3"},
      {{"regen", dir.Child("missing.pdf"), out}, "pdfprobe: "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {Probe()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    fvtest::ToolResult r = fvtest::RunTool(argv);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.output.rfind(c.message, 0), 0u) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
  }
}

}  // namespace
