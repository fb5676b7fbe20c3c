// Printing PDF and PostScript files through both printer libraries: pages
// turned into drawing calls, page sizes, recorded calls, and what the
// driver writes compared with the input as a PDF renderer draws them.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "platform/ddi/driver_ui.h"
#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "platform/spool/document_job.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/recorded_job.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A printer setting of this user (what the General page stores).
void SetUserDword(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  const std::u16string path = u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(key);
}

// A small PDF written by hand: pages of the given sizes with the given
// content streams.
std::string MakePdf(const std::vector<std::pair<std::string, std::string>>& pages) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (const auto& [box, content] : pages) {
    const size_t pageNum = objects.size() + 1;
    kids += std::to_string(pageNum) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents " +
                      std::to_string(pageNum + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof(line), "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

class PrintDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(library_.Load(FV_SPOOLIX_UI_LIBRARY, &error)) << error;
    ddi::SetDriverUiSink(&sink_);
  }
  void TearDown() override { ddi::SetDriverUiSink(nullptr); }

  // Prints a PDF file; the exit status of spoolix-spool.
  int Print(const std::string& pdf, SpoolOptions options) {
    PreparedDocument prepared;
    const int ready = PrepareDocumentJob(library_, pdf, options, &prepared, out_, err_);
    if (ready != 0) return ready;
    return RunDocumentJob(prepared, options, out_, err_, FV_SPOOLIX_DRV_LIBRARY);
  }
  int Print(const std::string& pdf, const std::string& output) {
    SpoolOptions options;
    options.outputPath = output;
    return Print(pdf, options);
  }

  static void ExpectValid(const std::string& pdf) {
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    const fvtest::ToolResult check = fvtest::QpdfCheck(pdf);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.output;
  }

  // Page sizes as pdfinfo reports them ("W x H").
  static std::vector<std::string> PageSizes(const std::string& pdf, int pages) {
    EXPECT_TRUE(fvtest::NeedTool("pdfinfo"));
    const fvtest::ToolResult info =
        fvtest::RunTool({"pdfinfo", "-f", "1", "-l", std::to_string(pages), pdf});
    std::vector<std::string> sizes;
    std::istringstream lines(info.output);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t at = line.find(" size:");
      if (line.rfind("Page", 0) != 0 || at == std::string::npos) continue;
      std::istringstream words(line.substr(at + 6));
      std::string w, x, h;
      words >> w >> x >> h;
      sizes.push_back(w + " x " + h);
    }
    return sizes;
  }

  // First pages of two files drawn by mutool at 72 dpi: the mean difference
  // of the colour channels (0..255) and the share of pixels that differ by
  // more than a quarter of the range.
  struct Difference {
    double mean = 1e9;
    double far = 1;
    long ink = 0;
  };
  Difference Compare(const std::string& a, const std::string& b) {
    Difference d;
    const std::string pa = dir_.Child("a.png"), pb = dir_.Child("b.png");
    for (const auto& [pdf, png] : {std::pair{a, pa}, std::pair{b, pb}}) {
      const fvtest::ToolResult r =
          fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, pdf, "1"});
      if (r.status != 0) {
        ADD_FAILURE() << r.output;
        return d;
      }
    }
    const std::string ta = ReadAll(pa), tb = ReadAll(pb);
    auto x = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(ta.data()), ta.size());
    auto y = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(tb.data()), tb.size());
    if (!x || !y) {
      ADD_FAILURE() << "unreadable rendering";
      return d;
    }
    EXPECT_NEAR(x->GetWidth(), y->GetWidth(), 1);
    EXPECT_NEAR(x->GetHeight(), y->GetHeight(), 1);
    const int width = std::min(x->GetWidth(), y->GetWidth());
    const int height = std::min(x->GetHeight(), y->GetHeight());
    double total = 0;
    long far = 0;
    d.ink = 0;
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        const FX_ARGB p = x->GetPixel(col, row), q = y->GetPixel(col, row);
        int worst = 0;
        for (int shift : {0, 8, 16}) {
          const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                    static_cast<int>((q >> shift) & 0xFF));
          total += diff;
          worst = std::max(worst, diff);
        }
        if (worst > 64) ++far;
        if ((q & 0xFFFFFF) != 0xFFFFFF) ++d.ink;
      }
    }
    const double pixels = static_cast<double>(width) * height;
    d.mean = total / (pixels * 3);
    d.far = far / pixels;
    return d;
  }

  PrinterInterfaceLibrary library_;
  fvtest::ScopedTempDir dir_;
  std::ostringstream out_;
  std::ostringstream err_;
  ConsoleDriverSink sink_{err_, true};
};

TEST_F(PrintDocumentTest, JobKindsAreSniffedFromTheFirstBytes) {
  const struct {
    std::string head;
    JobKind kind;
  } cases[] = {
      {"%PDF-1.7\n", JobKind::Pdf},
      {"garbage before %PDF-1.4\n", JobKind::Pdf},
      {"%!PS-Adobe-3.0\n", JobKind::PostScript},
      {"\x04%!PS\n", JobKind::PostScript},
      {"spoolix-job 1\n", JobKind::Recorded},
      {"\n  spoolix-job 1\n", JobKind::Recorded},
      {"GIF89a", JobKind::Unknown},
      {"", JobKind::Unknown},
  };
  for (const auto& c : cases) {
    const std::string path = dir_.Child("job");
    WriteAll(path, c.head);
    EXPECT_EQ(SniffJobKind(path), c.kind) << c.head;
  }
  EXPECT_EQ(SniffJobKind(dir_.Child("missing")), JobKind::Unknown);
}

// Vector and image pages of real files printed in both modes: the result is
// a valid PDF that draws like its input.
TEST_F(PrintDocumentTest, CorpusPagesDrawLikeTheirInput) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    double mean;  // largest mean channel difference
  };
  // Gradients (axial in a clip, radial in a pattern), a JPEG photo with a soft
  // mask, JPEG and JPEG 2000 gray images, 1-bit images and stencil masks,
  // vector fills.
  const Case cases[] = {
      {"issue8565.pdf", 3.0},   {"firefox_logo.pdf", 2.0},
      {"issue9017_reduced.pdf", 3.0}, {"issue5475.pdf", 3.0},
      {"images_1bit_grayscale.pdf", 3.0}, {"issue13003.pdf", 2.0},
  };
  for (DWORD punt : {1u, 0u}) {
    SetUserDword(u"GDIPunt", punt);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (punt ? " (GDI punt mode)" : " (vectors)"));
      const std::string input = fvtest::CorpusDir() + "/pdfjs/" + c.file;
      const std::string output = dir_.Child(std::string("out-") + c.file);
      ASSERT_EQ(Print(input, output), 0) << err_.str();
      ExpectValid(output);
      if (getenv("S18_KEEP")) fs::copy_file(output, std::string(getenv("S18_KEEP")) + "/" + (punt ? "p-" : "v-") + c.file, fs::copy_options::overwrite_existing);
      const Difference d = Compare(output, input);
      if (getenv("S18_KEEP")) printf("%s punt=%u mean=%.3f far=%.4f\n", c.file, punt, d.mean, d.far);
      EXPECT_GT(d.ink, 0) << "blank page";
      EXPECT_LT(d.mean, c.mean);
      EXPECT_LT(d.far, 0.02);
    }
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {
TEST_F(PrintDocumentTest, DISABLED_Sweep) {
  const char* only = getenv("S18_ONLY");
  for (DWORD punt : {1u, 0u}) {
    SetUserDword(u"GDIPunt", punt);
    for (const std::string& input : fvtest::ListCorpusPdfs()) {
      const std::string name = fs::path(input).filename().string();
      if (only && name.find(only) == std::string::npos) continue;
      const std::string output = dir_.Child("sweep.pdf");
      fs::remove(output);
      err_.str("");
      const auto t0 = std::chrono::steady_clock::now();
      const int rc = Print(input, output);
      const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (rc != 0) { printf("%s punt=%u rc=%d %.2fs %s\n", name.c_str(), punt, rc, secs, err_.str().substr(0, 120).c_str()); continue; }
      const fvtest::ToolResult check = fvtest::QpdfCheck(output);
      const Difference d = Compare(output, input);
      printf("%s punt=%u rc=0 %.2fs qpdf=%d mean=%.3f far=%.4f\n", name.c_str(), punt, secs, check.status, d.mean, d.far);
      fflush(stdout);
    }
  }
}
}  // namespace
}  // namespace platform
