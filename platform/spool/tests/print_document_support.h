/*
 * Hand-written PDF bytes are put on disk, printed by the fixture in two steps (the interface
 * library prepares the job, then the driver library runs it), and the result is judged from
 * outside: qpdf checks its syntax, pdfinfo its page sizes, pdftotext its words, and a renderer its
 * pixels. The fixture owns the loaded interface library, a temporary directory, two captured text
 * streams and the sink that is registered with the driver for the length of a test. The settings
 * helpers write under the current user's name in the registry and do not restore the earlier
 * value.
 */
#pragma once

// What the tests of printing documents share: a fixture that prints PDF
// files through both printer libraries, small PDF files written by hand,
// the user's printer settings in the test's registry, and comparisons of
// printed files with their input as outside readers draw them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "platform/ddi/driver_ui.h"
#include "platform/filemap/map_data_format.h"
#include "platform/filemap/user_lock.h"
#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "printer/driver/tests/test_fonts.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/spool/bmp_files.h"
#include "platform/spool/document_job.h"
#include "platform/spool/document_links.h"
#include "platform/spool/page_calls.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/image_pictures.h"
#include "platform/spool/recorded_job.h"
#include "platform/spool/tests/hand_over_probe.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/heavy_pdf.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace platform {
namespace print_test {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error, so a test should check
// that it got content.
inline std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before another process is started to read it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A printer setting of this user (what the General page stores).
inline void SetUserDword(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  const std::u16string path = u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
  // ASSERT_EQ leaves only the function it stands in, and needs that function to return void. The
  // calling test goes on after a failure here.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(key);
}

// A small PDF written by hand: pages of the given sizes with the given
// content streams; `resources` for the first page (every page with
// `everyPage`) and `extra` objects numbered after the pages' own.
inline std::string MakePdf(const std::vector<std::pair<std::string, std::string>>& pages,
                    const std::string& resources = std::string(),
                    const std::vector<std::string>& extra = {},
                    const std::string& catalog = std::string(), bool everyPage = false) {
  // Entry i of this list becomes object i + 1. The page tree (object 2) stays empty for now
  // because its Kids are known only after the loop.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog + ">>", ""};
  std::string kids;
  for (const auto& [box, content] : pages) {
    // Each page takes two numbers, its own and the next for its content. Two pages become 3 and 5
    // with contents 4 and 6, so the first extra object is 7, or in general 3 + 2 * pages.
    const size_t pageNum = objects.size() + 1;
    kids += std::to_string(pageNum) + " 0 R ";
    // `resources` is pasted into the page dictionary as it is, so it must bring its own /Resources
    // key, unlike in OnePage.
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents " +
                      std::to_string(pageNum + 1) + " 0 R " +
                      (pageNum == 3 || everyPage ? resources : std::string()) + ">>");
    // Length counts the content alone. The line break before endstream is not part of the data.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects.insert(objects.end(), extra.begin(), extra.end());
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, because the table must point at the first digit of "N 0
    // obj". Object 1 starts at 9, the length of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // Object 0 heads the list of free entries, hence one more entry than there are objects, here and
  // in /Size.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A table entry must be exactly 20 bytes, as readers seek by multiplication: 10 digits, a
    // space, 5 digits, a space, the letter, then a space and a line feed.
    std::snprintf(line, sizeof(line), "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa". A name also matches inside a longer one, as "/Page" does in "/Pages".
inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Words of a file's text as pdftotext gives it, with their counts.
inline std::map<std::string, int> Words(const std::string& pdf) {
  std::map<std::string, int> words;
  const std::string text = fvtest::RunTool({"pdftotext", "-q", pdf, "-"}).output;
  // Punctuation splits words as blanks do, so "3.5" is counted as "3" and "5". Being static, the
  // pattern is compiled once.
  static const std::regex word(R"([^\s.,:;()]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    ++words[it->str()];
  return words;
}

class PrintDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without the
    // library.
    ASSERT_TRUE(library_.Load(FV_SPOOLIX_UI_LIBRARY, &error)) << error;
    ddi::SetDriverUiSink(&sink_);
  }
  // The driver side was given a bare pointer to sink_, which must be withdrawn before the
  // fixture's members are destroyed.
  void TearDown() override { ddi::SetDriverUiSink(nullptr); }

  // Prints a PDF file; the exit status of spoolix-spool.
  int Print(const std::string& pdf, SpoolOptions options) {
    PreparedDocument prepared;
    // A non-zero result ends the print here and is returned unchanged, so the status alone does
    // not tell which of the two steps failed. The messages of both go to out_ and err_.
    const int ready = PrepareDocumentJob(library_, pdf, options, &prepared, out_, err_);
    if (ready != 0) return ready;
    return RunDocumentJob(prepared, options, out_, err_, FV_SPOOLIX_DRV_LIBRARY);
  }
  int Print(const std::string& pdf, const std::string& output) {
    SpoolOptions options;
    options.outputPath = output;
    return Print(pdf, options);
  }

  // Both the exit status and the phrase have to match, which ties this check to qpdf's English
  // wording.
  static void ExpectValid(const std::string& pdf) {
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    const fvtest::ToolResult check = fvtest::QpdfCheck(pdf);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.output;
  }

  // Page sizes as pdfinfo reports them ("W x H").
  static std::vector<std::string> PageSizes(const std::string& pdf, int pages) {
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(fvtest::NeedTool("pdfinfo"));
    // With a page range pdfinfo prints one size line for each page instead of a single one for the
    // document.
    const fvtest::ToolResult info =
        fvtest::RunTool({"pdfinfo", "-f", "1", "-l", std::to_string(pages), pdf});
    std::vector<std::string> sizes;
    std::istringstream lines(info.output);
    std::string line;
    while (std::getline(lines, line)) {
      // From "Page    1 size: 612 x 792 pts" the 6 characters of " size:" are skipped and three
      // words read, giving "612 x 792". The "Pages:" line also starts with "Page" but has no "
      // size:" and is passed over.
      const size_t at = line.find(" size:");
      if (line.rfind("Page", 0) != 0 || at == std::string::npos) continue;
      std::istringstream words(line.substr(at + 6));
      std::string w, x, h;
      words >> w >> x >> h;
      sizes.push_back(w + " x " + h);
    }
    return sizes;
  }

  // Pages (the first unless told) of two files drawn at 72 dpi (by mutool, pdftoppm or
  // Ghostscript's gs): the mean difference of the colour channels (0..255),
  // the share of pixels that differ by more than a quarter of the range and
  // of those that differ by more than 32 in a channel.
  struct Difference {
    // The starting values are the worst case, so a Compare that returns early also fails a test's
    // upper limits.
    double mean = 1e9;
    double far = 1;
    double off = 1;
    // Pixels of the second file that are not pure white. A test can use it to tell two matching
    // pages from two blank ones.
    long ink = 0;
  };
  // The differences are symmetric, but ink is counted in `b` only. Any renderer name other than
  // "pdftoppm" and "gs" means mutool.
  Difference Compare(const std::string& a, const std::string& b, const std::string& renderer = "mutool",
                     int page = 1) {
    Difference d;
    const std::string pa = dir_.Child("a.png"), pb = dir_.Child("b.png"), n = std::to_string(page);
    for (const auto& [pdf, png] : {std::pair{a, pa}, std::pair{b, pb}}) {
      std::vector<std::string> command = {"mutool", "draw", "-q", "-r", "72", "-o", png, pdf, n};
      // pdftoppm adds ".png" to the name by itself, so the 4 characters of the ending are cut off
      // for it.
      if (renderer == "pdftoppm")
        command = {"pdftoppm", "-q", "-r", "72", "-f", n, "-l", n, "-singlefile", "-png", pdf,
                   png.substr(0, png.size() - 4)};
      else if (renderer == "gs")
        command = {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
                   "-dFirstPage=" + n, "-dLastPage=" + n, "-sOutputFile=" + png, pdf};
      const fvtest::ToolResult r = fvtest::RunTool(command);
      // The picture names are the same in every call. Returning here keeps a picture left by an
      // earlier call from being compared.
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
    // Page sizes in points may round to a pixel more or less. The comparison then covers the area
    // both pictures have, from the top left corner.
    EXPECT_NEAR(x->GetWidth(), y->GetWidth(), 1);
    EXPECT_NEAR(x->GetHeight(), y->GetHeight(), 1);
    const int width = std::min(x->GetWidth(), y->GetWidth());
    const int height = std::min(x->GetHeight(), y->GetHeight());
    double total = 0;
    long far = 0, off = 0;
    d.ink = 0;
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        const FX_ARGB p = x->GetPixel(col, row), q = y->GetPixel(col, row);
        int worst = 0;
        // Blue, green and red; the alpha byte at shift 24 is left out.
        for (int shift : {0, 8, 16}) {
          const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                    static_cast<int>((q >> shift) & 0xFF));
          total += diff;
          worst = std::max(worst, diff);
        }
        // The limits are exclusive and nested: a worst difference of 64 counts as off but not as
        // far, and 65 counts as both.
        if (worst > 64) ++far;
        if (worst > 32) ++off;
        if ((q & 0xFFFFFF) != 0xFFFFFF) ++d.ink;
      }
    }
    const double pixels = static_cast<double>(width) * height;
    // Averaged over pixels and the three channels: a red pixel against a white one differs by 0,
    // 255 and 255, which is 170 for that pixel.
    d.mean = total / (pixels * 3);
    d.far = far / pixels;
    d.off = off / pixels;
    return d;
  }

  PrinterInterfaceLibrary library_;
  fvtest::ScopedTempDir dir_;
  std::ostringstream out_;
  std::ostringstream err_;
  // Declared after err_, to which it holds a reference, so that it is built later and destroyed
  // earlier.
  ConsoleDriverSink sink_{err_, true};
};

// A stream object's body.
inline std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A one-page document: the content, the page's resources and the objects
// numbered from 5 on.
inline std::string OnePage(const std::string& box, const std::string& content,
                    const std::string& resources, const std::vector<std::string>& objects,
                    const std::string& catalog = std::string(), const std::string& page = std::string()) {
  // Objects 1 to 4 are fixed, which is why the caller's objects start at 5. `resources` is the
  // inside of the /Resources dictionary, while `page` and `catalog` are whole entries.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R " + catalog + ">>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents 4 0 R /Resources << " +
          resources + " >> " + page + ">>",
      StreamObject("", content)};
  bodies.insert(bodies.end(), objects.begin(), objects.end());
  return fvtest::MakePdfBytes(bodies);
}

// A printer setting text of this user (the General page's output folder).
inline void SetUserText(const char16_t* name, const std::string& value) {
  HKEY key = nullptr;
  const std::u16string path = u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Stored in the same key that SetUserDword uses, with the UTF-8 value converted to UTF-16 first.
  RegSetString(key, name, REG_SZ, Utf8ToUtf16(value));
  RegCloseKey(key);
}

}  // namespace print_test
}  // namespace platform
