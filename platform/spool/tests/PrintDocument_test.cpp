// Printing PDF and PostScript files through both printer libraries: pages
// turned into drawing calls, page sizes, recorded calls, and what the
// driver writes compared with the input as a PDF renderer draws them.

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
// content streams; `resources` for the first page (every page with
// `everyPage`) and `extra` objects numbered after the pages' own.
std::string MakePdf(const std::vector<std::pair<std::string, std::string>>& pages,
                    const std::string& resources = std::string(),
                    const std::vector<std::string>& extra = {},
                    const std::string& catalog = std::string(), bool everyPage = false) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog + ">>", ""};
  std::string kids;
  for (const auto& [box, content] : pages) {
    const size_t pageNum = objects.size() + 1;
    kids += std::to_string(pageNum) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents " +
                      std::to_string(pageNum + 1) + " 0 R " +
                      (pageNum == 3 || everyPage ? resources : std::string()) + ">>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects.insert(objects.end(), extra.begin(), extra.end());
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

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Hex(const CFX_ByteString& bytes) {
  std::string hex;
  for (unsigned char c : bytes.AsStringView()) {
    char two[3];
    std::snprintf(two, sizeof(two), "%02X", c);
    hex += two;
  }
  return hex;
}

// A page of text in the kinds of fonts documents carry: a simple TrueType
// font with its whole program, an embedded TrueType subset and an embedded
// OpenType (CFF) font in Type 0 fonts, a Chinese font that is not embedded
// (UniGB-UCS2-H), and two standard fonts.
void MakeFontShowcase(const std::string& path) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* serif =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "Liberation Serif", 400, FALSE, 0, FALSE, TRUE);
  CPDF_EmbeddedFont* cff = CPDF_EmbeddedFont::AddSystemFont(&doc, "FreeSerif", 400, FALSE, 0, FALSE, TRUE);
  CPDF_EmbeddedFont* chinese = CPDF_EmbeddedFont::AddSystemFont(&doc, "SimSun", 400, FALSE, 134, FALSE, FALSE);
  ASSERT_TRUE(serif && cff && chinese);
  CPDF_Font* helvetica = CPDF_Font::AddStandardFont(&doc, "Helvetica");
  CPDF_Font* timesBold = CPDF_Font::AddStandardFont(&doc, "Times-Bold");
  // The simple TrueType font, WinAnsi, with the whole program.
  CFX_Font sans;
  ASSERT_TRUE(sans.LoadFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
  auto* program = new CPDF_Stream(new CPDF_Dictionary());
  program->SetData(sans.GetFontData(), sans.GetFontDataSize());
  program->GetDict()->SetAtInteger("Length1", static_cast<int>(sans.GetFontDataSize()));
  auto* descriptor = new CPDF_Dictionary();
  descriptor->SetAtName("Type", "FontDescriptor");
  descriptor->SetAtName("FontName", "LiberationSans");
  descriptor->SetAtInteger("Flags", 32);
  descriptor->SetAtRect("FontBBox", CFX_FloatRect(-200, -300, 1200, 1000));
  descriptor->SetAtInteger("ItalicAngle", 0);
  descriptor->SetAtInteger("Ascent", 905);
  descriptor->SetAtInteger("Descent", -212);
  descriptor->SetAtInteger("CapHeight", 729);
  descriptor->SetAtInteger("StemV", 80);
  descriptor->SetAtReference("FontFile2", &doc, doc.AddIndirectObject(program));
  auto* simple = new CPDF_Dictionary();
  simple->SetAtName("Type", "Font");
  simple->SetAtName("Subtype", "TrueType");
  simple->SetAtName("BaseFont", "LiberationSans");
  simple->SetAtName("Encoding", "WinAnsiEncoding");
  simple->SetAtInteger("FirstChar", 32);
  simple->SetAtInteger("LastChar", 126);
  auto* widths = new CPDF_Array();
  for (int c = 32; c <= 126; ++c) widths->AddInteger(sans.GetGlyphWidth(sans.GetGlyphIndexFromUnicode(c)));
  simple->SetAt("Widths", widths);
  simple->SetAtReference("FontDescriptor", &doc, doc.AddIndirectObject(descriptor));
  const DWORD simpleNum = doc.AddIndirectObject(simple);

  struct Line {
    const char* font;
    std::u16string text;
  };
  const Line lines[] = {
      {"F1", u"Quarterly report of the northern district office"},
      {"F1", u"Revenue grew by twelve percent compared with the last quarter"},
      {"F2", u"Embedded serif text keeps its accents: r\u00E9sum\u00E9, na\u00EFve, fa\u00E7ade"},
      {"F2", u"Numbers and signs survive as well (2024) \u2013 \u20AC 1,250.75"},
      {"F3", u"OpenType outlines drawn from compact font format programs"},
      {"F3", u"Figures, ligatures and kerning stay readable in every viewer"},
      {"F4", u"\u4E2D\u6587\u6587\u672C \u7EDF\u8BA1\u62A5\u544A"},
      {"F5", u"Standard fonts are printed through the faces that stand in for them"},
      {"F6", u"Bold headings from the standard Times family close the page"},
  };
  std::string content;
  float y = 760;
  for (const Line& line : lines) {
    const std::string font = line.font;
    std::string hex;
    if (font == "F1") {
      for (char16_t c : line.text) hex += Hex(CFX_ByteString(static_cast<char>(c)));
    } else if (font == "F2" || font == "F3" || font == "F4") {
      CPDF_EmbeddedFont* f = font == "F2" ? serif : font == "F3" ? cff : chinese;
      hex = Hex(f->EncodeText(CFX_WideString(line.text)));
    } else {
      CPDF_Font* f = font == "F5" ? helvetica : timesBold;
      for (char16_t c : line.text) hex += Hex(CFX_ByteString(static_cast<char>(f->CharCodeFromUnicode(c))));
    }
    content += "BT /" + font + " 11 Tf 50 " + std::to_string(static_cast<int>(y)) + " Td <" + hex + "> Tj ET\n";
    y -= 28;
  }
  ASSERT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  CPDF_Dictionary* page = doc.CreateNewPage(0);
  page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 612, 792));
  auto* resources = new CPDF_Dictionary();
  auto* fonts = new CPDF_Dictionary();
  fonts->SetAtReference("F1", &doc, simpleNum);
  fonts->SetAtReference("F2", &doc, serif->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F3", &doc, cff->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F4", &doc, chinese->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F5", &doc, helvetica->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F6", &doc, timesBold->GetFontDict()->GetObjNum());
  resources->SetAt("Font", fonts);
  page->SetAt("Resources", resources);
  auto* contents = new CPDF_Stream(new CPDF_Dictionary());
  contents->SetData(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
  page->SetAtReference("Contents", &doc, doc.AddIndirectObject(contents));
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(path.c_str()));
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

// Words of a file's text as pdftotext gives it, with their counts.
std::map<std::string, int> Words(const std::string& pdf) {
  std::map<std::string, int> words;
  const std::string text = fvtest::RunTool({"pdftotext", "-q", pdf, "-"}).output;
  static const std::regex word(R"([^\s.,:;()]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    ++words[it->str()];
  return words;
}

// The F1 score of the words of `output` against those of `input`.
double WordScore(const std::string& input, const std::string& output) {
  const std::map<std::string, int> a = Words(input), b = Words(output);
  int common = 0, na = 0, nb = 0;
  for (const auto& [w, n] : a) {
    na += n;
    auto it = b.find(w);
    if (it != b.end()) common += std::min(n, it->second);
  }
  for (const auto& entry : b) nb += entry.second;
  if (na == 0 || nb == 0 || common == 0) return 0;
  const double precision = static_cast<double>(common) / nb, recall = static_cast<double>(common) / na;
  return 2 * precision * recall / (precision + recall);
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

  // Pages (the first unless told) of two files drawn at 72 dpi (by mutool, pdftoppm or
  // Ghostscript's gs): the mean difference of the colour channels (0..255),
  // the share of pixels that differ by more than a quarter of the range and
  // of those that differ by more than 32 in a channel.
  struct Difference {
    double mean = 1e9;
    double far = 1;
    double off = 1;
    long ink = 0;
  };
  Difference Compare(const std::string& a, const std::string& b, const std::string& renderer = "mutool",
                     int page = 1) {
    Difference d;
    const std::string pa = dir_.Child("a.png"), pb = dir_.Child("b.png"), n = std::to_string(page);
    for (const auto& [pdf, png] : {std::pair{a, pa}, std::pair{b, pb}}) {
      std::vector<std::string> command = {"mutool", "draw", "-q", "-r", "72", "-o", png, pdf, n};
      if (renderer == "pdftoppm")
        command = {"pdftoppm", "-q", "-r", "72", "-f", n, "-l", n, "-singlefile", "-png", pdf,
                   png.substr(0, png.size() - 4)};
      else if (renderer == "gs")
        command = {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
                   "-dFirstPage=" + n, "-dLastPage=" + n, "-sOutputFile=" + png, pdf};
      const fvtest::ToolResult r = fvtest::RunTool(command);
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
    long far = 0, off = 0;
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
        if (worst > 32) ++off;
        if ((q & 0xFFFFFF) != 0xFFFFFF) ++d.ink;
      }
    }
    const double pixels = static_cast<double>(width) * height;
    d.mean = total / (pixels * 3);
    d.far = far / pixels;
    d.off = off / pixels;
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
    // Largest mean channel difference (0..255) and share of far pixels, in
    // GDI punt mode (the engine draws, areas are captured at 300 dpi) and
    // with vectors.
    double punt, vectors, far;
  };
  const Case cases[] = {
      // A radial shading pattern and a tiling pattern (drawn by the engine).
      {"issue8565.pdf", 1.5, 1.5, 0.01},
      // A JPEG photo with a soft mask.
      {"firefox_logo.pdf", 0.5, 0.5, 0.01},
      // An axial shading pattern and a gray JPEG.
      {"issue9017_reduced.pdf", 0.5, 0.5, 0.01},
      // A JPEG 2000 gray photo: stretched to 300 dpi and captured as JPEG in
      // GDI punt mode, then drawn smaller again for the comparison.
      {"issue5475.pdf", 9.0, 0.5, 0.01},
      // 1-bit images, stencil masks (regions filled), inline images.
      {"images_1bit_grayscale.pdf", 5.0, 2.0, 0.03},
      // Paths in clips.
      {"issue13003.pdf", 1.0, 1.0, 0.01},
      // A soft-masked group and a knockout group with a blend mode (engine).
      {"issue21346.pdf", 1.0, 1.0, 0.01},
      {"knockout_blend_multiply.pdf", 1.5, 1.5, 0.02},
  };
  for (DWORD punt : {1u, 0u}) {
    SetUserDword(u"GDIPunt", punt);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (punt ? " (GDI punt mode)" : " (vectors)"));
      const std::string input = fvtest::CorpusDir() + "/pdfjs/" + c.file;
      const std::string output = dir_.Child(std::string("out-") + c.file);
      ASSERT_EQ(Print(input, output), 0) << err_.str();
      ExpectValid(output);
      const Difference d = Compare(output, input);
      EXPECT_GT(d.ink, 0) << "blank page";
      EXPECT_LT(d.mean, punt ? c.punt : c.vectors);
      EXPECT_LT(d.far, c.far);
    }
  }
}

// The map data of a file as the converter reads it.
MapData LinksOf(const std::string& pdf) {
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open " << pdf;
    return {};
  }
  return CollectDocumentLinks(parser.GetDocument(), u"");
}

// Printing hands the document's outline, links and destinations to the
// printer: the PDF it writes has the same outline titles, link targets and
// rectangles (within 2 points), and goes to the same pages and heights.
TEST_F(PrintDocumentTest, CorpusLinksAndOutlinesSurvivePrinting) {
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  // GoTo links and outline items; URI and mailto links; outline items of
  // named actions only (titles kept, no destination).
  for (const char* file : {"extract_link.pdf", "bug1669099.pdf", "issue2074.pdf", "issue15367.pdf"}) {
    SCOPED_TRACE(file);
    const std::string input = fvtest::CorpusDir() + "/pdfjs/" + file;
    const std::string output = dir_.Child(std::string("links-") + file);
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    const MapData in = LinksOf(input), out = LinksOf(output);
    ASSERT_EQ(in.outlines.size(), out.outlines.size());
    for (size_t i = 0; i < in.outlines.size(); ++i) {
      EXPECT_EQ(in.outlines[i].title, out.outlines[i].title);
      EXPECT_EQ(in.outlines[i].first, out.outlines[i].first);
      EXPECT_EQ(in.outlines[i].next, out.outlines[i].next);
      EXPECT_EQ(in.outlines[i].dest.empty(), out.outlines[i].dest.empty());
      if (!in.outlines[i].dest.empty() && !out.outlines[i].dest.empty()) {
        const MapDest a = in.dests.at(in.outlines[i].dest), b = out.dests.at(out.outlines[i].dest);
        EXPECT_EQ(a.page, b.page);
        EXPECT_NEAR(a.y, b.y, 2);
      }
    }
    ASSERT_EQ(in.links.size(), out.links.size());
    EXPECT_GT(in.links.size() + in.outlines.size(), 0u);
    for (auto a = in.links.begin(), b = out.links.begin(); a != in.links.end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.kind, b->second.kind);
      if (a->second.kind == 0) {
        const MapDest x = in.dests.at(a->second.target), y = out.dests.at(b->second.target);
        EXPECT_EQ(x.page, y.page);
        EXPECT_NEAR(x.y, y.y, 2);
      } else {
        EXPECT_EQ(a->second.target, b->second.target);
      }
      EXPECT_NEAR(a->second.left, b->second.left, 2);
      EXPECT_NEAR(a->second.top, b->second.top, 2);
      EXPECT_NEAR(a->second.right, b->second.right, 2);
      EXPECT_NEAR(a->second.bottom, b->second.bottom, 2);
    }
  }
}

// A page of another size gets a device of its own (ResetPDEV), and each page
// keeps its size and orientation.
TEST_F(PrintDocumentTest, PagesOfOtherSizesGetTheirOwnDevice) {
  const std::string square = "0 0 1 rg 100 100 200 200 re f";
  const std::string pdf = dir_.Child("sizes.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 792", square},
                         {"0 0 595.28 419.53", square},
                         {"0 0 595.28 419.53", square},
                         {"0 0 612 792", square}}));
  SpoolOptions options;
  options.outputPath = dir_.Child("out.pdf");
  options.recordPath = dir_.Child("sizes.spxj");
  ASSERT_EQ(Print(pdf, options), 0) << err_.str();
  ExpectValid(options.outputPath);
  const std::vector<std::string> sizes = PageSizes(options.outputPath, 4);
  EXPECT_EQ(sizes, (std::vector<std::string>{"612 x 792", "595.2 x 419.52", "595.2 x 419.52",
                                             "612 x 792"}));
  const std::string record = ReadAll(options.recordPath);
  EXPECT_EQ(record.rfind("spoolix-job 1\ndevmode length=2794 width=2159 orientation=1\n", 0), 0u)
      << record;
  EXPECT_NE(record.find("ResetPDEV length=2100 width=1480 orientation=2"), std::string::npos);
  size_t resets = 0;
  for (size_t at = record.find("ResetPDEV"); at != std::string::npos;
       at = record.find("ResetPDEV", at + 1))
    ++resets;
  EXPECT_EQ(resets, 2u);
  EXPECT_LT(Compare(options.outputPath, pdf).mean, 1.0);
}

// The recorded calls of a document print it again the same way.
TEST_F(PrintDocumentTest, HandOverLockGoesOnceTheDriverHasTheLinks) {
  // The links go to the driver at the document's start; the pages are drawn
  // with the user's hand-over lock free for other jobs.
  HandOverProbeSink probe(err_);
  ddi::SetDriverUiSink(&probe);
  const std::string output = dir_.Child("welcome.pdf");
  ASSERT_EQ(Print(fvtest::SourceDir() + "/samples/welcome.pdf", output), 0) << err_.str();
  ddi::SetDriverUiSink(&sink_);
  EXPECT_GE(probe.free, 3);
  EXPECT_EQ(probe.held, 0);
  EXPECT_TRUE(fs::is_regular_file(output));
}

TEST_F(PrintDocumentTest, RecordedCallsPrintTheSameDocument) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  SetUserDword(u"GDIPunt", 0);
  const std::string input = fvtest::CorpusDir() + "/pdfjs/images_1bit_grayscale.pdf";
  SpoolOptions options;
  options.outputPath = dir_.Child("direct.pdf");
  options.recordPath = dir_.Child("job.spxj");
  ASSERT_EQ(Print(input, options), 0) << err_.str();
  const std::string record = ReadAll(options.recordPath);
  for (const char* call : {"StartDoc", "StartPage", "StretchBlt ", "StretchBltROP ", "SendPage",
                           "EndDoc"})
    EXPECT_NE(record.find(std::string("\n") + call), std::string::npos) << call;
  EXPECT_TRUE(fs::is_regular_file(dir_.Child("job-files/p1-1.png")));

  SpoolOptions again;
  again.outputPath = dir_.Child("replayed.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  const Difference d = Compare(again.outputPath, options.outputPath);
  EXPECT_LT(d.mean, 0.01);
}

TEST_F(PrintDocumentTest, PostScriptIsPrintedThroughGhostscript) {
  if (!fvtest::IsToolAvailable("gs"))
    GTEST_SKIP() << "Ghostscript (gs) is not installed; the package ghostscript provides it";
  const std::string ps = dir_.Child("job.ps");
  WriteAll(ps,
           "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 300 200\n"
           "<< /PageSize [300 200] >> setpagedevice\n"
           "1 0 0 setrgbcolor 50 50 100 100 rectfill showpage\n");
  ASSERT_EQ(SniffJobKind(ps), JobKind::PostScript);
  JobFolder folder;
  ASSERT_TRUE(folder.Create());
  const std::string pdf = folder.Path() + "/job.pdf";
  std::string error;
  ASSERT_TRUE(ConvertPostScriptToPdf(ps, pdf, &error)) << error;
  const std::string output = dir_.Child("out.pdf");
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(PageSizes(output, 1), std::vector<std::string>{"299.76 x 199.92"});
  const Difference d = Compare(output, pdf);
  EXPECT_GT(d.ink, 0);
  EXPECT_LT(d.mean, 1.0);

  // What is not PostScript fails with the converter's reason.
  const std::string bad = dir_.Child("bad.ps");
  WriteAll(bad, "%!PS\n1 0 undefinedoperator\n");
  EXPECT_FALSE(ConvertPostScriptToPdf(bad, folder.Path() + "/bad.pdf", &error));
  EXPECT_NE(error.find("Ghostscript"), std::string::npos);
}

// How page content becomes calls: clip paths as regions, stencil masks as
// their bits blitted with a brush, text as TextOut calls over font
// definitions (stroked text with its render mode and pen), hidden layers
// and annotations that do not print left out.
TEST_F(PrintDocumentTest, AnImageAskingItsDecoderForGigabytesPrintsTheRestOfThePage) {
  // 123 KB whose JBIG2 image (64 x 64 pixels) decodes 2300 regions of 4096
  // x 4096 pixels: the image is left out, the job ends and the text prints.
  const std::string pdf = dir_.Child("hostile.pdf");
  WriteAll(pdf, fvtest::Jbig2OversizedImagePagePdf(2300, 4096, "Printed beside"));
  const std::string output = dir_.Child("hostile-out.pdf");
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  EXPECT_NE(fvtest::PdfToText(output).output.find("Printed beside"), std::string::npos);
}

TEST_F(PrintDocumentTest, PageContentBecomesDrawingCalls) {
  // Objects 5.. after the page (3) and its content (4).
  const std::string content =
      "q 100 100 m 120 40 180 40 200 100 c 180 160 120 160 100 100 c h W n 1 0 0 rg 0 0 300 300 re f Q\n"
      "q 0 0 1 rg 50 0 0 20 10 200 cm BI /IM true /W 8 /H 2 /BPC 1 ID \xF0\x0F EI Q\n"
      "BT /F1 24 Tf 20 250 Td (Hi) Tj ET\n"
      "BT /F1 24 Tf 1 Tr 20 150 Td (O) Tj ET\n"
      "/OC /Hidden BDC 0 1 0 rg 0 0 10 10 re f EMC\n";
  const std::string resources =
      "/Resources << /Font << /F1 5 0 R >> /Properties << /Hidden 6 0 R >> >> "
      "/Annots [7 0 R 8 0 R]";
  const std::string pdf = dir_.Child("content.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 300", content}}, resources,
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                         "<< /Type /OCG /Name (Hidden) >>",
                         "<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /F 4 /AP << /N 9 0 R >> >>",
                         "<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /F 0 /AP << /N 9 0 R >> >>",
                         "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length 26 >>\nstream\n"
                         "0 0 0 RG 5 5 40 40 re S\n\nendstream"},
                        "/OCProperties << /OCGs [6 0 R] /D << /OFF [6 0 R] >> >> "));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(pdf.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Page page;
  ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
  page.ParseContent();
  PageDevice device;
  device.width = device.height = 1250;  // 300 points at 300 dpi
  RecordedJobWriter writer;
  std::map<std::string, std::vector<uint8_t>> files;
  const PageCallCounts counts = WritePageCalls(doc, &page, device, "p1-", &writer, &files);
  const std::string text = writer.GetText();
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u) << text;
  // The red fill inside the curved clip: a region of bands.
  EXPECT_EQ(lines[1].rfind("FillPath path=11:0,20000;0,0;20000,0;20000,20000;0,20000 brush=0xFF "
                           "mix=0x0D0D options=2 clip=region:",
                           0),
            0u)
      << lines[1];
  EXPECT_NE(lines[1].find(" clip-uniq=1"), std::string::npos);
  // The stencil: its own bits blitted with the blue brush where they are
  // black (painted), what lies below kept elsewhere; its edges (10 and 60
  // points across, 80 and 100 down: 41.67, 250, 333.33 and 416.67 pixels)
  // within their pixels.
  EXPECT_EQ(lines[2], "StretchBltROP dest=42,333,250,417 src=p1-1.bmp brush=0xFF0000 rop=0xB8B8 "
                      "clip=trivial subpixel-dest=-21,21,0,-21");
  BmpImage stencil;
  std::string why;
  ASSERT_TRUE(ParseBmp(files["p1-1.bmp"], &stencil, &why)) << why;
  ASSERT_EQ(stencil.bitsPerPixel, 1);
  EXPECT_EQ(stencil.rows[0], 0xF0);
  EXPECT_EQ(stencil.rows[stencil.stride], 0x0F);
  // Filled text: its font defined before its first use (Helvetica as the
  // Windows face the font mapper pairs it with, the system face's program
  // as the file), then the string with its glyphs at their device places.
  EXPECT_EQ(lines[3], "font id=1 file=p1-font1.bin index=0 family=\"Arial\" style=\"Regular\" "
                      "face=\"Arial\" pitch=34");
  EXPECT_EQ(lines[4].rfind("TextOut font=1 font-xform=0.048828,0,0,0.048828 glyphs=", 0), 0u) << lines[4];
  EXPECT_NE(lines[4].find(",83,208;"), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find(" text=\"Hi\" fore=0x0 clip=trivial"), std::string::npos) << lines[4];
  ASSERT_EQ(files.count("p1-font1.bin"), 1u);
  EXPECT_EQ(std::string(files["p1-font1.bin"].begin(), files["p1-font1.bin"].begin() + 4),
            std::string("\0\1\0\0", 4));
  // Stroked text stays text, with its pen (1 point at 300 dpi).
  EXPECT_EQ(lines[5].rfind("TextOut font=1 ", 0), 0u) << lines[5];
  EXPECT_NE(lines[5].find(" text=\"O\" fore=0x0 clip=trivial render=1 stroke=0x0 line=geometric "
                          "width=4.16667 cap=butt join=miter miter=10"),
            std::string::npos)
      << lines[5];
  // The printable annotation's appearance, stroked; the other one and the
  // hidden layer are left out.
  EXPECT_EQ(lines[6].rfind("StrokePath path=", 0), 0u) << lines[6];
  EXPECT_EQ(counts.paths, 2);
  EXPECT_EQ(counts.texts, 2);
  EXPECT_EQ(counts.textOuts, 2);
  EXPECT_EQ(counts.stencils, 1);
  EXPECT_EQ(files.size(), 2u);
}

// An upright JPEG image reaches the printer as its own bytes (the printer
// passes them through), not decoded and scaled to the device; so does a
// turned one.
TEST_F(PrintDocumentTest, JpegImagesPassThroughUnchanged) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  static const char kJpeg[] =
      "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43"
      "\x00\x10\x0B\x0C\x0E\x0C\x0A\x10\x0E\x0D\x0E\x12\x11\x10\x13\x18\x28\x1A\x18\x16\x16\x18\x31\x23"
      "\x25\x1D\x28\x3A\x33\x3D\x3C\x39\x33\x38\x37\x40\x48\x5C\x4E\x40\x44\x57\x45\x37\x38\x50\x6D\x51"
      "\x57\x5F\x62\x67\x68\x67\x3E\x4D\x71\x79\x70\x64\x78\x5C\x65\x67\x63\xFF\xC0\x00\x0B\x08\x00\x08"
      "\x00\x08\x01\x01\x11\x00\xFF\xC4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x01\xFF\xC4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x1F\xFF\xD9";
  const std::string jpeg(kJpeg, sizeof(kJpeg) - 1);
  const std::string pdf = dir_.Child("jpeg.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 300", "q 200 0 0 100 50 50 cm /Im1 Do Q\n"
                                         "q 0 100 -100 0 150 150 cm /Im1 Do Q\n"}},
                        "/Resources << /XObject << /Im1 5 0 R >> >>",
                        {"<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
                         std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"}));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(pdf.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Page page;
  ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
  page.ParseContent();
  PageDevice device;
  device.width = device.height = 1250;
  RecordedJobWriter writer;
  std::map<std::string, std::vector<uint8_t>> files;
  const PageCallCounts counts = WritePageCalls(doc, &page, device, "p1-", &writer, &files);
  const std::string text = writer.GetText();
  EXPECT_NE(text.find("StretchBlt dest=208,625,1042,1042 src=p1-1.jpg"), std::string::npos) << text;
  EXPECT_NE(text.find("PlgBlt points="), std::string::npos) << text;
  EXPECT_NE(text.find(" src=p1-2.jpg"), std::string::npos) << text;
  EXPECT_EQ(counts.images, 2);
  EXPECT_EQ(counts.jpegImages, 2);
  ASSERT_EQ(files.count("p1-1.jpg"), 1u);
  EXPECT_EQ(std::string(files["p1-1.jpg"].begin(), files["p1-1.jpg"].end()), jpeg);

  // An inline JPEG whose ID is followed by CR LF (the LF stays before the
  // data) passes through from its start marker.
  const std::string inlinePdf = dir_.Child("inline-jpeg.pdf");
  WriteAll(inlinePdf, MakePdf({{"0 0 300 300", "q 200 0 0 100 50 50 cm BI /W 8 /H 8 /CS /G /BPC 8 /F [/DCT] ID\r\n" +
                                                    jpeg + "\nEI Q\n"}}));
  CPDF_Parser inlineParser;
  ASSERT_EQ(inlineParser.StartParse(inlinePdf.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Page inlinePage;
  ASSERT_TRUE(inlinePage.Load(inlineParser.GetDocument(), inlineParser.GetDocument()->GetPage(0)));
  inlinePage.ParseContent();
  RecordedJobWriter inlineWriter;
  std::map<std::string, std::vector<uint8_t>> inlineFiles;
  WritePageCalls(inlineParser.GetDocument(), &inlinePage, device, "p1-", &inlineWriter, &inlineFiles);
  ASSERT_EQ(inlineFiles.count("p1-1.jpg"), 1u) << inlineWriter.GetText();
  EXPECT_EQ(std::string(inlineFiles["p1-1.jpg"].begin(), inlineFiles["p1-1.jpg"].end()), jpeg);

  // The same picture on two pages is stored once in the printed file, in
  // both modes of the driver.
  const std::string twice = dir_.Child("twice.pdf");
  const std::string place = "q 200 0 0 100 50 50 cm /Im1 Do Q\n";
  // Objects: catalog, pages, two pages with their contents, then the image.
  WriteAll(twice, MakePdf({{"0 0 300 300", place}, {"0 0 300 300", place}},
                          "/Resources << /XObject << /Im1 7 0 R >> >>",
                          {"<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
                           std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"},
                          std::string(), true));
  for (DWORD punt : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "GDIPunt " << punt);
    SetUserDword(u"GDIPunt", punt);
    const std::string out = dir_.Child("twice-out.pdf");
    ASSERT_EQ(Print(twice, out), 0) << err_.str();
    ExpectValid(out);
    const std::string printed = ReadAll(out);
    EXPECT_EQ(Count(printed, "/Subtype /Image"), 1);
    EXPECT_LT(Compare(out, twice).mean, 1.0);
  }
}

// Text in every kind of font comes out as PDF text: embedded subsets with
// ToUnicode maps that other tools list and read back, drawn like the input.
TEST_F(PrintDocumentTest, TextComesOutAsSearchablePdfText) {
  for (const char* package : {"fonts-liberation2", "fonts-freefont-otf", "fonts-wqy-microhei", "poppler-data"})
    ASSERT_TRUE(fvtest::NeedPackage(package));
  for (const char* tool : {"pdffonts", "pdftotext", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string input = dir_.Child("fonts.pdf");
  MakeFontShowcase(input);
  SetUserDword(u"PDFVersion", 16);
  SpoolOptions options;
  options.outputPath = dir_.Child("fonts-out.pdf");
  options.recordPath = dir_.Child("fonts.spxj");
  const std::string output = options.outputPath;
  ASSERT_EQ(Print(input, options), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  ExpectValid(output);
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", output});
  std::istringstream lines(fonts.output);
  std::string line;
  int listed = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
    ++listed;
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^[A-Z]{6}\+.* yes yes yes +\d+ +0$)"))) << line;
  }
  EXPECT_EQ(listed, 6) << fonts.output;
  // The OpenType (CFF) font as a CID-keyed subset of its program.
  EXPECT_NE(fonts.output.find("+FreeSerif                     CID Type 0C       Identity-H"), std::string::npos)
      << fonts.output;
  EXPECT_GE(WordScore(input, output), 0.98) << fvtest::PdfToText(output).output;
  const Difference d = Compare(output, input);
  EXPECT_GT(d.ink, 0);
  EXPECT_LT(d.mean, 2.0);

  // The recorded job defines its fonts with their files and glyph sets and
  // prints the same text again.
  const std::string record = ReadAll(options.recordPath);
  EXPECT_EQ(Count(record, "\nfont id="), 6) << record.substr(0, 2000);
  EXPECT_NE(record.find(" cmap="), std::string::npos);
  SpoolOptions again;
  again.outputPath = dir_.Child("replayed.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  EXPECT_EQ(fvtest::PdfToText(again.outputPath).output, fvtest::PdfToText(output).output);
  EXPECT_EQ(fvtest::RunTool({"pdffonts", again.outputPath}).output, fonts.output);
}

// A stream object's body.
std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// An image the file asks readers to smooth (/Interpolate) is smoothed in the
// printed file too; the others are not.
TEST_F(PrintDocumentTest, SmoothedImagesStaySmoothed) {
  for (const char* tool : {"mutool", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string image = "/Type /XObject /Subtype /Image /Width 3 /Height 1 /ColorSpace /DeviceRGB "
                            "/BitsPerComponent 8";
  const std::string pdf = dir_.Child("smooth.pdf"), out = dir_.Child("smooth-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 300", "q 280 0 0 120 10 170 cm /Im1 Do Q q 280 0 0 120 10 10 cm /Im2 Do Q\n"}},
                        "/Resources << /XObject << /Im1 5 0 R /Im2 6 0 R >> >>",
                        {StreamObject(image + " /Interpolate true", std::string("\xFF\0\0\0\xFF\0\0\0\xFF", 9)),
                         StreamObject(image, std::string("\0\xFF\0\0\0\xFF\xFF\0\0", 9))}));
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  EXPECT_EQ(Count(ReadAll(out), "/Interpolate true"), 1);
  // Unsmoothed, a fifth of the page differs; what is left is the images'
  // edges rounded to device pixels.
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(pdf, out, tool).off, 0.03) << tool;
}

// Text in every render mode, in a Type 3 font, filled with a tiling
// pattern or drawn with transparency stays text that other readers find,
// and draws like its input.
TEST_F(PrintDocumentTest, TextKeepsItsRenderModes) {
  for (const char* tool : {"pdffonts", "pdftotext", "mutool", "pdftoppm", "gs"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  const std::string content =
      "BT /F1 28 Tf 0 0 1 rg 1 0 0 RG 1.5 w 40 740 Td (Filled words) Tj\n"
      "0 -40 Td 1 Tr (Stroked outline) Tj 0 -40 Td 2 Tr (Heading faux bold) Tj\n"
      "0 -40 Td 3 Tr (Hidden scanned layer) Tj ET\n"
      "q BT /F1 28 Tf 40 580 Td 7 Tr (Clipping only) Tj ET 0 1 0 rg 40 570 300 40 re f Q\n"
      "BT 0 Tr 0 0 0 rg /F2 40 Tf 40 420 Td (abc) Tj /F3 0.04 Tf 200 0 Td (cab) Tj ET\n"
      "BT /P0 cs /Pat scn /F1 30 Tf 40 360 Td (Patterned title) Tj ET\n"
      "q /Half gs BT 0 0 0 rg /F1 20 Tf 40 300 Td (Half seen) Tj ET Q\n"
      "q /Half gs /Grouped Do Q\n";
  const std::string unicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T3 def "
      "1 begincodespacerange <00> <FF> endcodespacerange 3 beginbfchar <61> <0061> <62> <0062> "
      "<63> <0063> endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  const std::string pdf = dir_.Child("modes.pdf");
  // Objects 5.. after the page (3) and its content (4).
  WriteAll(pdf, MakePdf({{"0 0 612 792", content}},
                        "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 12 0 R >> /Pattern << /Pat 11 0 R >> "
                        "/ColorSpace << /P0 [/Pattern] >> /ExtGState << /Half << /ca 0.5 >> >> "
                        "/XObject << /Grouped 13 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 7 0 R /b 8 0 R /c 9 0 R >> "
                         "/Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 "
                         "/LastChar 99 /Widths [600 600 600] /ToUnicode 10 0 R >>",
                         StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f"),
                         StreamObject("", "600 0 0 0 500 700 d1 0 0 m 500 350 l 0 700 l h f"),
                         StreamObject("", "600 0 0 0 500 700 d1 0 0 m 500 0 l 250 700 l h f"),
                         StreamObject("", unicode),
                         StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                                      "/XStep 10 /YStep 10 /Resources << >>",
                                      "1 0 0 rg 0 0 5 5 re f 0 0 1 rg 5 5 5 5 re f"),
                         // The same glyphs with an em of a glyph unit.
                         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                         "/FontMatrix [1 0 0 1 0 0] /CharProcs << /a 7 0 R /b 8 0 R /c 9 0 R >> "
                         "/Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 "
                         "/LastChar 99 /Widths [600 600 600] /ToUnicode 10 0 R >>",
                         // A transparency group with text.
                         StreamObject("/Type /XObject /Subtype /Form /BBox [30 250 300 290] /Group "
                                      "<< /S /Transparency >> /Resources << /Font << /F1 5 0 R >> >>",
                                      "BT 0 0 1 rg /F1 20 Tf 40 260 Td (Grouped words) Tj ET")}));
  SpoolOptions options;
  options.outputPath = dir_.Child("modes-out.pdf");
  options.recordPath = dir_.Child("modes.spxj");
  ASSERT_EQ(Print(pdf, options), 0) << err_.str();
  ExpectValid(options.outputPath);
  // Type 3 words whole, as their advances space them; text drawn with
  // transparency by the engine over it.
  const std::string lines[] = {"Filled words",  "Stroked outline", "Heading faux bold",
                               "Hidden scanned layer", "Clipping only", "abc", "cab",
                               "Patterned title", "Half seen", "Grouped words"};
  const std::string poppler = fvtest::PdfToText(options.outputPath).output;
  const std::string ghostscript = fvtest::GhostscriptText(options.outputPath).output;
  const std::string mupdf = fvtest::RunTool({"mutool", "draw", "-q", "-F", "txt", "-o", "-", options.outputPath}).output;
  for (const std::string& line : lines) {
    EXPECT_NE(poppler.find(line), std::string::npos) << line << "\n" << poppler;
    EXPECT_NE(ghostscript.find(line), std::string::npos) << line << "\n" << ghostscript;
    EXPECT_NE(mupdf.find(line), std::string::npos) << line << "\n" << mupdf;
  }
  // The Type 3 glyphs are drawn, not a Type 3 font; the modes reach the
  // page's text.
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", options.outputPath});
  EXPECT_EQ(fonts.output.find("Type 3"), std::string::npos) << fonts.output;
  const std::string record = ReadAll(options.recordPath);
  for (const char* field : {" render=1 stroke=0xFF line=geometric width=6.25 ", " render=2 stroke=0xFF ",
                            "text=\"Hidden scanned layer\" fore=0xFF0000 clip=trivial render=3",
                            "text=\"Clipping only\"", "text=\"abc\"", "text=\"Patterned title\""})
    EXPECT_NE(record.find(field), std::string::npos) << field;
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(options.outputPath, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
  // Played again from the record, the job draws the same.
  SpoolOptions again;
  again.outputPath = dir_.Child("modes-again.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  EXPECT_EQ(fvtest::PdfToText(again.outputPath).output, poppler);
  EXPECT_LT(Compare(again.outputPath, options.outputPath).mean, 0.01);
}

// Tokens of the decoded streams of a printed file: each page's content and
// the form XObjects it paints, and how many forms there are in all.
struct PrintedContent {
  std::map<std::string, int> pageTokens, formTokens;
  int forms = 0;
};
PrintedContent ContentOf(const std::string& pdf) {
  PrintedContent result;
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open " << pdf;
    return result;
  }
  CPDF_Document* doc = parser.GetDocument();
  auto count = [](CPDF_Stream* stream, std::map<std::string, int>* tokens) {
    CPDF_StreamAcc acc;
    if (!stream || !acc.LoadAllData(stream)) return;
    std::istringstream words(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()));
    for (std::string word; words >> word;) ++(*tokens)[word];
  };
  std::set<DWORD> forms;
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    CPDF_Dictionary* page = doc->GetPage(i);
    count(page->GetStream("Contents"), &result.pageTokens);
    CPDF_Dictionary* resources = page->GetDict("Resources");
    CPDF_Dictionary* xobjects = resources ? resources->GetDict("XObject") : nullptr;
    if (!xobjects) continue;
    FX_POSITION pos = xobjects->GetStartPos();
    while (pos) {
      CFX_ByteString name;
      CPDF_Object* value = xobjects->GetNextElement(pos, name);
      CPDF_Object* direct = value ? value->GetDirect() : nullptr;
      CPDF_Stream* form = direct ? direct->AsStream() : nullptr;
      if (form && form->GetDict()->GetString("Subtype") == "Form" && forms.insert(form->GetObjNum()).second)
        count(form, &result.formTokens);
    }
  }
  result.forms = static_cast<int>(forms.size());
  return result;
}

// Type 3 glyphs reach the driver as paths: an outline drawn again, at any
// place within a pixel and on a later page, is a use of one form, and a
// glyph drawn once stays in the page; the file draws like its input.
TEST_F(PrintDocumentTest, Type3GlyphsAreWrittenOnce) {
  for (const char* tool : {"pdftotext", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // Curves: a 3, b 4 and c 4.
  const std::string glyphs[] = {
      "600 0 d0 100 0 m 300 400 500 100 500 300 c 450 600 200 650 100 500 c 50 300 80 100 100 0 c h f",
      "600 0 d0 80 0 m 80 700 l 120 700 l 120 420 l 300 600 520 480 520 250 c 520 40 300 -40 120 80 c "
      "120 0 l h 120 180 m 280 60 440 120 440 250 c 440 400 280 480 120 330 c h f",
      "600 0 d0 500 100 m 350 -40 60 40 60 350 c 60 650 350 740 500 600 c 460 560 l "
      "360 650 130 600 130 350 c 130 100 350 40 460 140 c h f"};
  const std::string pdf = dir_.Child("type3.pdf");
  const std::string font = "/Resources << /Font << /G 7 0 R >> >>";
  // Objects: catalog, pages, two pages with their contents, the font and
  // its glyphs.
  WriteAll(pdf, MakePdf({{"0 0 300 300", "0 0 0.6 rg BT /G 20 Tf 20.13 250 Td (abcab) Tj ET "
                                         "BT /G 20 Tf 40.61 200.37 Td (abcab) Tj ET "
                                         "BT /G 40 Tf 30 100 Td (ba) Tj ET"},
                         {"0 0 300 300", "BT /G 20 Tf 50.29 150.81 Td (ca) Tj ET"}},
                        font,
                        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 -50 600 750] "
                         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 8 0 R /b 9 0 R /c 10 0 R >> "
                         "/Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 "
                         "/LastChar 99 /Widths [600 600 600] >>",
                         StreamObject("", glyphs[0]), StreamObject("", glyphs[1]), StreamObject("", glyphs[2])},
                        std::string(), true));
  const std::string out = dir_.Child("type3-out.pdf");
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  const PrintedContent content = ContentOf(out);
  // a, b and c at 20 points are forms; a and b at 40 points, drawn once,
  // are in the page. Each outline is in the file once: the curves of five
  // glyphs, where every use would hold 50.
  EXPECT_EQ(content.forms, 3);
  const auto tokens = [](const std::map<std::string, int>& t, const char* word) {
    const auto it = t.find(word);
    return it == t.end() ? 0 : it->second;
  };
  EXPECT_EQ(tokens(content.formTokens, "c"), 3 + 4 + 4);
  EXPECT_EQ(tokens(content.pageTokens, "c"), 4 + 3);
  EXPECT_EQ(tokens(content.pageTokens, "Do"), 12);
  const std::string text = fvtest::PdfToText(out).output;
  for (const char* word : {"abcab", "ba", "ca"}) EXPECT_NE(text.find(word), std::string::npos) << text;
  for (const char* renderer : {"pdftoppm", "gs"}) {
    for (int page : {1, 2}) {
      const Difference d = Compare(out, pdf, renderer, page);
      EXPECT_GT(d.ink, 0) << renderer << " page " << page;
      EXPECT_LT(d.off, 0.002) << renderer << " page " << page;
    }
  }
}

// An embedded Type 1 font is printed as a Type 1 font (its subset program
// in compact form) that Ghostscript and poppler both draw and read, its
// ligature glyph mapped to its letters
// (Ghostscript 10.0's text device reads such two-letter entries with their
// bytes swapped, as it does for its own output: only poppler and MuPDF are
// asked for the letters).
TEST_F(PrintDocumentTest, Type1FontsAndLigaturesReadInEveryReader) {
  for (const char* tool : {"pdffonts", "pdftotext", "mutool", "pdftoppm", "gs"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string path = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  const std::string program = ReadAll(path);
  // A PFA program: clear text to "eexec" and its line end, the encrypted
  // part, then the 512 zeros and cleartomark.
  size_t clearEnd = program.find("eexec");
  ASSERT_NE(clearEnd, std::string::npos);
  clearEnd += 5;
  while (clearEnd < program.size() && (program[clearEnd] == '\r' || program[clearEnd] == '\n')) ++clearEnd;
  const size_t trailer = program.find("0000000000", clearEnd);
  ASSERT_NE(trailer, std::string::npos);
  CFX_Font face;
  ASSERT_TRUE(face.LoadFile(CFX_ByteString(path.c_str())));
  std::string widths;
  for (int code = 1; code <= 126; ++code) {
    const int glyph = face.GetGlyphIndexFromUnicode(code == 1 ? 0xFB01 : code);
    widths += std::to_string(code == 1 || code >= 32 ? face.GetGlyphWidth(glyph) : 0) + " ";
  }
  const std::string pdf = dir_.Child("type1.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 792", "BT /T1 24 Tf 20 700 Td (The speci\\001ed file) Tj "
                                         "0 -40 Td (was \\001ne) Tj ET"}},
                        "/Resources << /Font << /T1 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /FirstChar 1 "
                         "/LastChar 126 /Widths [" + widths + "] /Encoding << /BaseEncoding "
                         "/WinAnsiEncoding /Differences [1 /fi] >> /FontDescriptor 6 0 R "
                         "/ToUnicode 8 0 R >>",
                         "<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 32 "
                         "/FontBBox [-210 -299 1032 1075] /ItalicAngle 0 /Ascent 729 /Descent -218 "
                         "/CapHeight 729 /StemV 85 /FontFile 7 0 R >>",
                         StreamObject("/Length1 " + std::to_string(clearEnd) + " /Length2 " +
                                          std::to_string(trailer - clearEnd) + " /Length3 " +
                                          std::to_string(program.size() - trailer),
                                      program),
                         StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                          "/CMapName /L def 1 begincodespacerange <00> <FF> "
                                          "endcodespacerange 1 beginbfchar <01> <00660069> endbfchar "
                                          "endcmap CMapName currentdict /CMap defineresource pop end end")}));
  ASSERT_NE(fvtest::PdfToText(pdf).output.find("specified"), std::string::npos);
  const std::string output = dir_.Child("type1-out.pdf");
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", output});
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+NimbusSans-Regular +Type 1C +Custom +yes yes yes)")))
      << fonts.output;
  const fvtest::ToolResult poppler = fvtest::RunTool({"pdftotext", output, "-"});
  EXPECT_EQ(poppler.output.find("Mismatch"), std::string::npos) << poppler.output;
  const std::string mupdf = fvtest::RunTool({"mutool", "draw", "-q", "-F", "txt", output}).output;
  for (const std::string& text : {poppler.output, mupdf}) {
    for (const char* words : {"The specified file", "was fine"})
      EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  }
  const std::string ghostscript = fvtest::GhostscriptText(output).output;
  for (const char* words : {"The speci", "ed file", "was "})
    EXPECT_NE(ghostscript.find(words), std::string::npos) << words << "\n" << ghostscript;
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
}

// The CFF program of an OpenType font file (its "CFF " table); empty when
// it has none.
std::string CffTableOf(const std::string& otf) {
  auto u16 = [&](size_t at) { return (static_cast<unsigned char>(otf[at]) << 8) | static_cast<unsigned char>(otf[at + 1]); };
  auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); };
  if (otf.size() < 12) return {};
  for (size_t i = 0, n = u16(4); i < n && 28 + 16 * i <= otf.size(); ++i) {
    const size_t record = 12 + 16 * i;
    if (otf.compare(record, 4, "CFF ") == 0 && u32(record + 8) + u32(record + 12) <= otf.size())
      return otf.substr(u32(record + 8), u32(record + 12));
  }
  return {};
}

// A simple font over a bare CFF program (FontFile3 /Type1C) whose codes
// name glyphs through /Differences; objects 5 to 7 (8 with a ToUnicode).
std::vector<std::string> CffFontObjects(const std::string& cff, const std::string& differences,
                                        const std::string& toUnicode = std::string()) {
  std::string widths;
  for (int code = 1; code <= 126; ++code) widths += "556 ";
  std::vector<std::string> objects = {
      "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+NimbusSans-Regular /FirstChar 1 /LastChar 126 "
      "/Widths [" + widths + "] /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" +
          differences + "] >> /FontDescriptor 6 0 R" + (toUnicode.empty() ? "" : " /ToUnicode 8 0 R") + " >>",
      "<< /Type /FontDescriptor /FontName /ABCDEF+NimbusSans-Regular /Flags 32 /FontBBox [-210 -299 1032 1075] "
      "/ItalicAngle 0 /Ascent 729 /Descent -218 /CapHeight 729 /StemV 85 /FontFile3 7 0 R >>",
      StreamObject("/Subtype /Type1C", cff)};
  if (!toUnicode.empty())
    objects.push_back(StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                       "/CMapName /L def 1 begincodespacerange <00> <FF> endcodespacerange " +
                                           toUnicode + " endcmap CMapName currentdict /CMap defineresource pop end end"));
  return objects;
}

// A Type 1 font (as TeX embeds them) with glyphs "a", "b", "space" and two
// that no reader knows the characters of, with the encoding `differences`.
// A simple font's /Widths from FIRST to LAST: the given widths by code, 0
// for the others.
std::string Type3Widths(const std::map<int, int>& widths, int first, int last) {
  std::string out;
  for (int code = first; code <= last; ++code) {
    if (code > first) out += ' ';
    out += std::to_string(widths.count(code) ? widths.at(code) : 0);
  }
  return out;
}

std::vector<std::string> Type1FontObjects(const std::string& differences) {
  using namespace font_test;
  auto box = [](int width) {
    return std::vector<int>{0, width, kHsbw, 50, 0, kRMoveTo, width - 100, 0, kRLineTo, 0, 400, kRLineTo,
                            kClosePath, kEndChar};
  };
  Type1Spec spec;
  spec.glyphs = {{".notdef", {0, 500, kHsbw, kEndChar}}, {"a", box(500)}, {"b", box(520)},
                 {"noteheads.s2", box(300)}, {"flags.d3", box(260)},
                 {"space", {0, 250, kHsbw, kEndChar}}};
  const std::vector<uint8_t> program = MakeType1(spec);
  const std::string bytes(program.begin(), program.end());
  const size_t eexec = bytes.find("eexec\n") + 6, zeros = bytes.find(std::string(64, '0'));
  std::string widths = "300 260 ";
  for (int code = 3; code <= 96; ++code) widths += code == 32 ? "250 " : "0 ";
  return {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+TestType1 /FirstChar 1 /LastChar 98 "
          "/Widths [" + widths + "500 520] /Encoding << /Type /Encoding /Differences [" + differences +
              "] >> /FontDescriptor 6 0 R >>",
          "<< /Type /FontDescriptor /FontName /ABCDEF+TestType1 /Flags 4 /FontBBox [0 0 1000 1000] "
          "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>",
          StreamObject("/Length1 " + std::to_string(eexec) + " /Length2 " + std::to_string(zeros - eexec) +
                           " /Length3 " + std::to_string(bytes.size() - zeros),
                       bytes)};
}

// An Identity-H CID TrueType font over `program` (objects 5 to 8), its
// glyphs 600 units wide; with a ToUnicode map of `toUnicode` (bfchar
// lines) as object 9.
std::vector<std::string> CidTrueTypeObjects(const std::vector<uint8_t>& program,
                                            const std::string& toUnicode = std::string()) {
  std::vector<std::string> objects = {
      "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+TestMath /Encoding /Identity-H /DescendantFonts [6 0 R]" +
          std::string(toUnicode.empty() ? "" : " /ToUnicode 9 0 R") + " >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+TestMath /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity /DW 600 /FontDescriptor 7 0 R >>",
      "<< /Type /FontDescriptor /FontName /ABCDEF+TestMath /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
      "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
      StreamObject("/Length1 " + std::to_string(program.size()), std::string(program.begin(), program.end()))};
  if (!toUnicode.empty())
    objects.push_back(StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                                       "1 begincodespacerange <0000> <FFFF> endcodespacerange " +
                                           toUnicode + " endcmap CMapName currentdict /CMap defineresource pop end end"));
  return objects;
}

// The printed text reads word for word as the printed document does, in
// the cases where it did not: character spacing and kerning that became
// spaces ("Powered b y"), a glyph that stands for two letters ("a achment"),
// glyphs without text that became U+FFFD or blanks (readers read them by
// their codes, in the printed file as in the document), and characters the
// substitute Symbol face lacks (a face of the system that has them draws
// them). No control character or U+FFFD is made up for glyphs with text.
TEST_F(PrintDocumentTest, PrintedTextReadsAsTheDocument) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string cff = CffTableOf(ReadAll("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
  ASSERT_FALSE(cff.empty());
  const std::string helvetica = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                "/Encoding /WinAnsiEncoding >> /S << /Type /Font /Subtype /Type1 "
                                "/BaseFont /Symbol >> >> >>";
  font_test::TrueTypeSpec cmapFont, plainFont;
  cmapFont.cmap = true;
  plainFont.glyphs = 120;
  struct Case {
    const char* what;
    std::string content, resources;
    std::vector<std::string> objects;
    std::vector<std::string> words;
  } cases[] = {
      {"character spacing and kerning",
       "BT /F1 8 Tf 0.4 Tc 20 150 Td (Powered by TCPDF \\(www.tcpdf.org\\)) Tj ET "
       "BT /F1 8 Tf 20 120 Td [(P) -60 (o) -60 (w) -60 (e) -60 (r) -60 (e) -60 (d) -60 ( ) (b) -60 (y)] TJ ET "
       "BT /F1 10 Tf 20 90 Td [(word) -333 (gap) -40 (s)] TJ ET",
       helvetica, {}, {"Powered", "by", "TCPDF", "www", "tcpdf", "org", "Powered", "by", "word", "gaps"}},
      {"a glyph for two letters",
       "BT /F1 24 Tf 20 100 Td (a\\001achment test) Tj ET", "/Resources << /Font << /F1 5 0 R >> >>",
       CffFontObjects(cff, "1 /t", "1 beginbfchar <01> <00740074> endbfchar"), {"attachment", "test"}},
      {"glyphs without text",
       "BT /F1 24 Tf 20 100 Td (ab \\001\\002 ab \\002) Tj ET", "/Resources << /Font << /F1 5 0 R >> >>",
       Type1FontObjects("1 /noteheads.s2 /flags.d3 32 /space 97 /a /b"), {"ab", "\x01\x02", "ab", "\x02"}},
      // Type 3 glyphs named as no reader knows (as TeX's bitmap fonts name
      // them), one the document maps to a control character: readers read
      // them by their codes, or as that character.
      {"Type 3 glyphs without text",
       "BT /F1 24 Tf 20 100 Td (ab \\001\\002 ab \\100) Tj ET", "/Resources << /Font << /F1 5 0 R >> >>",
       {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /a 6 0 R /b 6 0 R /AG 7 0 R /A2 7 0 R /BS 7 0 R /space 8 0 R >> "
        "/Encoding << /Type /Encoding /Differences [1 /AG /A2 32 /space 64 /BS 97 /a /b] >> /FirstChar 1 "
        "/LastChar 98 /Widths [" + Type3Widths({{1, 400}, {2, 400}, {32, 250}, {64, 400}, {97, 500}, {98, 500}}, 1, 98) +
        "] /ToUnicode 9 0 R >>",
        StreamObject("", "500 0 0 0 450 500 d1 50 0 400 500 re f"),
        StreamObject("", "400 0 0 -100 350 300 d1 50 -100 300 400 re f"), StreamObject("", "250 0 d0"),
        StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T3 def "
                         "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <40> <0008> endbfchar "
                         "endcmap CMapName currentdict /CMap defineresource pop end end")},
       {"ab", "\x01\x02", "ab", "\x08"}},
      {"characters the substitute Symbol face lacks",
       "BT /S 20 Tf 20 100 Td (\\260m\\261W\\161) Tj ET", helvetica, {}, {}},
      // A font program that is a collection whose faces' full names are not
      // the font's name: the face the document draws is embedded, with its
      // widths (without them the glyphs stood apart as words).
      {"a font collection",
       "BT /F1 20 Tf 20 100 Td [<000100020003> -1500 <00030002>] TJ ET", "/Resources << /Font << /F1 5 0 R >> >>",
       CidTrueTypeObjects(font_test::MakeCollection({font_test::MakeTrueType(cmapFont), font_test::MakeTrueType(cmapFont)}),
                          "3 beginbfchar <0001> <2218> <0002> <2220> <0003> <22A5> endbfchar"),
       {}},
      // Type 3 glyphs named by their character codes ("C6d" reads as "m"),
      // placed piece by piece as by the document, 0.96 pt apart: readers
      // size the text by its "m", so the printed font's em is sized so too
      // (by its first named glyph, the narrow space, the pieces read apart).
      {"Type 3 glyphs named by their codes",
       "BT /F1 0.24 Tf 1 0 0 1 192.24 100 Tm (P) Tj 1 0 0 1 201.84 100 Tm (ro) Tj 1 0 0 1 215.52 100 Tm (p) Tj "
       "1 0 0 1 223.92 100 Tm (e) Tj 1 0 0 1 232.32 100 Tm (r) Tj 1 0 0 1 237.6 100 Tm (t) Tj "
       "1 0 0 1 241.92 100 Tm (y) Tj ET",
       "/Resources << /Font << /F1 5 0 R >> >>",
       {"<< /Type /Font /Subtype /Type3 /FontBBox [0 -14 64 58] /FontMatrix [1 0 0 1 0 0] /CharProcs << /C20 6 0 R "
        "/C50 7 0 R /C65 7 0 R /C6d 7 0 R /C6f 7 0 R /C70 7 0 R /C72 7 0 R /C74 7 0 R /C79 7 0 R >> "
        "/Encoding << /Type /Encoding /Differences [32 /C20 80 /C50 101 /C65 109 /C6d 111 /C6f /C70 114 /C72 116 "
        "/C74 121 /C79] >> /FirstChar 32 /LastChar 121 /Widths [" +
        Type3Widths({{32, 16}, {80, 37}, {101, 31}, {109, 50}, {111, 34}, {112, 34}, {114, 22}, {116, 18}, {121, 31}},
                    32, 121) + "] >>",
        StreamObject("", "16 0 d0"), StreamObject("", "30 0 0 0 30 40 d1 0 0 30 40 re f")},
       {"Property"}},
      // Glyphs of a CID font that the document gives no text (no ToUnicode,
      // no character map): readers read their codes, which the printed
      // font keeps (its glyph indices are others).
      {"CID glyphs without text",
       "BT /F1 20 Tf 20 100 Td [<00480049> -1500 <004A00480049>] TJ ET", "/Resources << /Font << /F1 5 0 R >> >>",
       CidTrueTypeObjects(font_test::MakeTrueType(plainFont)), {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = dir_.Child("text.pdf"), output = dir_.Child("text-out.pdf");
    WriteAll(pdf, MakePdf({{"0 0 400 200", c.content}}, c.resources, c.objects));
    // The words the document reads as (its glyphs without text read as
    // nothing rather than as their codes).
    std::map<std::string, int> expected = Words(pdf);
    const bool controls = std::any_of(c.words.begin(), c.words.end(), [](const std::string& w) {
      return static_cast<unsigned char>(w[0]) < 0x20;
    });
    if (!c.words.empty()) {
      // The document reads as the case says (its unnamed glyphs by their codes).
      expected.clear();
      for (const std::string& w : c.words) ++expected[w];
      if (controls) EXPECT_EQ(Words(pdf), expected);
    }
    ASSERT_EQ(Print(pdf, output), 0) << err_.str();
    ExpectValid(output);
    EXPECT_EQ(Words(output), expected);
    const std::string text = fvtest::RunTool({"pdftotext", "-q", output, "-"}).output;
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
    if (!controls)
      EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 && ch != '\n' && ch != '\f';
      })) << text;
  }
}

// Glyphs and pictures keep their place within a device pixel (positions
// are whole pixels of 1/300 inch, 0.24 pt): a string begins, and a picture's
// edges lie, where the document puts them, not up to 0.12 pt off (readers
// join or split words by such gaps; lines of pictures fall on other pixels).
TEST_F(PrintDocumentTest, GlyphsAndPicturesKeepTheirPlaceWithinAPixel) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  // Each word 0.45 of a pixel past a whole one.
  std::string content;
  const double pixel = 72.0 / 300;
  for (int i = 0; i < 5; ++i)
    content += "BT /F1 10 Tf " + std::to_string((417 + 200 * i + 0.45) * pixel) + " " +
               std::to_string(100 + 20 * i) + " Td (Word" + std::to_string(i) + ") Tj ET ";
  content += "q 40.1 0 0 30.1 400.188 150.108 cm /Im Do Q";
  const std::string pdf = dir_.Child("subpixel.pdf"), output = dir_.Child("subpixel-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 300", content}},
                        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                        "/Encoding /WinAnsiEncoding >> >> /XObject << /Im 5 0 R >> >>",
                        {StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8",
                                      std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12))}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  auto starts = [](const std::string& file) {
    const std::string boxes = fvtest::RunTool({"pdftotext", "-bbox", file, "-"}).output;
    std::map<std::string, double> x;
    static const std::regex word(R"re(<word xMin="([0-9.]+)"[^>]*>(Word\d)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
      x[(*it)[2].str()] = std::stod((*it)[1].str());
    return x;
  };
  const std::map<std::string, double> expected = starts(pdf), printed = starts(output);
  ASSERT_EQ(expected.size(), 5u);
  ASSERT_EQ(printed.size(), 5u);
  for (const auto& [word, x] : expected) EXPECT_NEAR(printed.at(word), x, 0.03) << word;
  // The picture's place and size as MuPDF draws it.
  auto placement = [](const std::string& file) {
    const std::string trace = fvtest::RunTool({"mutool", "trace", file}).output;
    std::smatch m;
    std::vector<double> values;
    if (std::regex_search(trace, m, std::regex(R"re(<fill_image [^>]*transform="([^"]+)")re"))) {
      std::istringstream in(m[1].str());
      for (double v; in >> v;) values.push_back(v);
    }
    return values;
  };
  const std::vector<double> source = placement(pdf), placed = placement(output);
  ASSERT_EQ(source.size(), 6u);
  ASSERT_EQ(placed.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(placed[i], source[i], 0.03) << i;
}

// A CFF font (here a subset-named one carrying its whole program, as files
// do) is subset like TrueType and Type 1 fonts: the printed program is a
// small part of it, and the page reads and draws as before.
TEST_F(PrintDocumentTest, CffFontsAreSubset) {
  for (const char* tool : {"pdftotext", "pdffonts", "mutool", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string cff = CffTableOf(ReadAll("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
  ASSERT_GT(cff.size(), 40000u);
  const std::string pdf = dir_.Child("cff.pdf"), output = dir_.Child("cff-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 400 200", "BT /F1 24 Tf 20 100 Td (Quick \\305ngstr\\366m fix) Tj ET"}},
                        "/Resources << /Font << /F1 5 0 R >> >>", CffFontObjects(cff, "1 /fi")));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_LT(fs::file_size(output), cff.size() / 4);
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", output});
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+NimbusSans-Regular +Type 1C +Custom +yes yes yes)")))
      << fonts.output;
  EXPECT_EQ(Words(output), Words(pdf));
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
}

// Text filled with a shading stays vector: the shading clipped to the
// glyph outlines (a clip path, not a region of rectangles or a raster),
// with the text over it still text.
TEST_F(PrintDocumentTest, ShadedTextStaysVector) {
  for (const char* tool : {"pdftotext", "pdfimages", "mutool", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pdf = dir_.Child("shaded.pdf"), output = dir_.Child("shaded-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 400 200", "/Pattern cs /P1 scn BT /F1 60 Tf 20 100 Td (Shaded title) Tj ET "
                                         "0 g BT /F1 12 Tf 20 40 Td (plain text) Tj ET"}},
                        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >> "
                        "/Pattern << /P1 5 0 R >> >>",
                        {"<< /Type /Pattern /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
                         "/Coords [0 0 400 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
                         "/N 1 >> /Extend [true true] >> >>"}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(fvtest::RunTool({"pdfimages", "-list", output}).output.find(" image "), std::string::npos);
  EXPECT_LT(fs::file_size(output), 20000u);
  const std::string text = fvtest::PdfToText(output).output;
  for (const char* words : {"Shaded title", "plain text"}) EXPECT_NE(text.find(words), std::string::npos) << text;
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.02) << renderer;
  }
}

// Type 3 glyphs that draw text of another Type 3 font are drawn from both
// fonts' procedures (vector, no picture of the text), and the text is the
// outer font's alone; a font whose glyphs draw itself ends.
TEST_F(PrintDocumentTest, Type3GlyphsInsideType3GlyphsStayVector) {
  for (const char* tool : {"pdftotext", "pdfimages", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pdf = dir_.Child("nested.pdf"), output = dir_.Child("nested-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 400 200", "BT /A 24 Tf 20 100 Td (aaaaaaaa) Tj ET"}},
                        "/Resources << /Font << /A 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                         "/CharProcs << /a 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
                         "/FirstChar 97 /LastChar 97 /Widths [1000] /Resources << /Font << /B 6 0 R /A 5 0 R >> >> >>",
                         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix [0.01 0 0 0.01 0 0] "
                         "/CharProcs << /sq 8 0 R >> /Encoding << /Type /Encoding /Differences [120 /sq] >> "
                         "/FirstChar 120 /LastChar 120 /Widths [100] /Resources << >> >>",
                         StreamObject("", "1000 0 d0 BT /B 400 Tf 0 0 Td (xxx) Tj 0 500 Td (x) Tj ET"),
                         StreamObject("", "100 0 0 0 90 90 d1 0 0 90 90 re f")}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(fvtest::RunTool({"pdfimages", "-list", output}).output.find(" image "), std::string::npos);
  EXPECT_EQ(Words(output), (std::map<std::string, int>{{"aaaaaaaa", 1}}));
  for (const char* renderer : {"pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
  // A glyph that draws its own font: printed, to a bounded depth.
  const std::string cycle = dir_.Child("cycle.pdf");
  std::string bytes = ReadAll(pdf);
  const std::string inner = "BT /B 400 Tf 0 0 Td (xxx) Tj 0 500 Td (x) Tj ET";
  bytes.replace(bytes.find(inner), inner.size(), "BT /A 0.5 Tf 0 0 Td (aa) Tj /B 400 Tf (x) Tj ET");
  WriteAll(cycle, bytes);
  EXPECT_EQ(Print(cycle, dir_.Child("cycle-out.pdf")), 0) << err_.str();
}

// Paths and text of constant opacity, or in a blend mode, stay vector, and
// an image in a blend mode stays that image: the printed file paints them
// with its own graphics states (/ca, /CA, /BM) instead of pictures the
// engine drew of them and what lies below.
TEST_F(PrintDocumentTest, TransparentPathsTextAndImagesKeepTheirForm) {
  for (const char* tool : {"pdfimages", "pdftotext", "mutool", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pdf = dir_.Child("alpha.pdf"), output = dir_.Child("alpha-out.pdf");
  std::string pixels;
  for (int i = 0; i < 16; ++i) pixels += i % 3 == 0 ? std::string("\xF0\x20\x20") : std::string("\x20\xC0\xF0");
  WriteAll(pdf, MakePdf({{"0 0 300 300", "0 0 1 rg 20 20 200 200 re f "
                                         "/G1 gs 1 0 0 rg 0 0 1 RG 8 w 100 100 150 150 re B "
                                         "/G2 gs 0 1 0 rg BT /F1 30 Tf 30 60 Td (Multiplied) Tj ET "
                                         "/G3 gs q 120 0 0 120 160 30 cm /Im Do Q"}},
                        "/Resources << /ExtGState << /G1 << /ca 0.5 /CA 0.25 >> /G2 << /ca 1 /BM /Multiply >> "
                        "/G3 << /BM /Screen >> >> /XObject << /Im 5 0 R >> "
                        "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                        {StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8",
                                      pixels)}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  const std::string images = fvtest::RunTool({"pdfimages", "-list", output}).output;
  // The image alone, at its own size (no picture of the page drawn with it).
  const std::regex listed(R"(\n +\d+ +\d+ +\w+ +(\d+) +(\d+) )");
  std::vector<std::string> sizes;
  for (auto it = std::sregex_iterator(images.begin(), images.end(), listed); it != std::sregex_iterator(); ++it)
    sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
  EXPECT_EQ(sizes, std::vector<std::string>{"4x4"}) << images;
  const std::string resources = fvtest::RunTool({"mutool", "show", output, "pages/1/Resources/ExtGState"}).output;
  EXPECT_NE(resources.find("/ca .502"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/BM /Multiply"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/BM /Screen"), std::string::npos) << resources;
  EXPECT_NE(fvtest::PdfToText(output).output.find("Multiplied"), std::string::npos);
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    // The substitute face of Helvetica is drawn a little differently.
    EXPECT_LT(d.off, 0.02) << renderer;
  }
}

// Vertical CJK text stays vertical text in a vertical font, each glyph
// where it stood.
TEST_F(PrintDocumentTest, VerticalTextStaysText) {
  for (const char* tool : {"pdftotext", "mutool", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  for (const char* package : {"fonts-wqy-microhei", "poppler-data"}) ASSERT_TRUE(fvtest::NeedPackage(package));
  const std::u16string chinese = u"\u4E2D\u6587\u7AD6\u6392\u6587\u5B57";
  std::string hex;
  for (char16_t c : chinese) {
    char four[5];
    std::snprintf(four, sizeof(four), "%04X", static_cast<unsigned>(c));
    hex += four;
  }
  const std::string pdf = dir_.Child("vertical.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 792", "BT /V 24 Tf 300 700 Td <" + hex + "> Tj ET"}},
                        "/Resources << /Font << /V 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /UniGB-UCS2-V "
                         "/DescendantFonts [6 0 R] >>",
                         "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun /CIDSystemInfo "
                         "<< /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /FontDescriptor "
                         "<< /Type /FontDescriptor /FontName /SimSun /Flags 6 /FontBBox [0 -141 996 855] "
                         "/ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 >> /DW 1000 >>"}));
  SpoolOptions options;
  options.outputPath = dir_.Child("vertical-out.pdf");
  options.recordPath = dir_.Child("vertical.spxj");
  ASSERT_EQ(Print(pdf, options), 0) << err_.str();
  ExpectValid(options.outputPath);
  const std::string record = ReadAll(options.recordPath);
  EXPECT_EQ(Count(record, "\nTextOut "), 1);
  EXPECT_EQ(Count(record, " vertical=1"), 1);
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::string fonts = fvtest::RunTool({"pdffonts", options.outputPath}).output;
  EXPECT_NE(fonts.find("Identity-V"), std::string::npos) << fonts;
  // Read as one column.
  const std::string text = fvtest::RunTool({"pdftotext", options.outputPath, "-"}).output;
  EXPECT_NE(text.find(Utf16ToUtf8(chinese)), std::string::npos) << text;
  for (const char* renderer : {"mutool", "pdftoppm"}) {
    const Difference d = Compare(options.outputPath, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
}

// A one-page document: the content, the page's resources and the objects
// numbered from 5 on.
std::string OnePage(const std::string& box, const std::string& content,
                    const std::string& resources, const std::vector<std::string>& objects,
                    const std::string& catalog = std::string(), const std::string& page = std::string()) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R " + catalog + ">>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents 4 0 R /Resources << " +
          resources + " >> " + page + ">>",
      StreamObject("", content)};
  bodies.insert(bodies.end(), objects.begin(), objects.end());
  return fvtest::MakePdfBytes(bodies);
}

// RGB samples of a w x h picture: colour from the position.
std::string RgbSamples(int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out += {char(40 + x * 200 / w), char(30 + y * 200 / h), char(120)};
  return out;
}

// Alpha samples: opaque inside a disc, clear outside.
std::string DiscSamples(int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      out += char(dx * dx + dy * dy < 0.2 ? 255 : 0);
    }
  return out;
}

// The rows of `pdfimages -list`: type, width, height, colour, bits, encoding.
struct ListedImage {
  std::string type, color, enc;
  int width = 0, height = 0, comp = 0, bpc = 0;
};
std::vector<ListedImage> ListImages(const std::string& pdf) {
  std::vector<ListedImage> images;
  std::istringstream lines(fvtest::RunTool({"pdfimages", "-list", pdf}).output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string page, num;
    ListedImage image;
    if (!(words >> page >> num >> image.type >> image.width >> image.height >> image.color >> image.comp >>
          image.bpc >> image.enc) ||
        page == "page")
      continue;
    images.push_back(image);
  }
  return images;
}

// The fixtures below place pictures and edges on whole device pixels (pages
// and lengths in multiples of 6 points, 25 pixels at 300 dpi) and keep text
// small, so that the comparison sees what was drawn, not where a printer's
// pixel grid rounds it.

// Transparency is drawn by the engine only where it is needed and at the
// resolution of what it applies to: a soft-masked picture keeps its own
// pixels and becomes an image with a soft mask (also inside a form scaled by
// its Matrix, also with a blend mode that needs what lies below), a
// translucent fill leaves the text below it as text, and a small masked
// picture on a big page stays small.
TEST_F(PrintDocumentTest, TransparencyIsDrawnOnlyWhereItIsNeeded) {
  for (const char* tool : {"mutool", "pdftoppm", "pdftotext", "pdfimages", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string image =
      StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB "
                   "/BitsPerComponent 8 /SMask 7 0 R",
                   RgbSamples(16, 16));
  const std::string mask = StreamObject(
      "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8",
      DiscSamples(16, 16));
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const std::string below = "0 0 1 rg 24 24 240 96 re f BT /F1 10 Tf 30 130 Td (Text under) Tj ET\n";
  // The form maps its space twice as large: the picture is 96 points.
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 96 96] /Matrix [2 0 0 2 0 0] ";
  struct Case {
    const char* name;
    std::string box, content, resources;
    std::vector<std::string> objects;
    bool softMask;  // the picture is an image with a soft mask of its own size
  };
  const Case cases[] = {
      {"soft mask in a scaled form", "0 0 288 288", below + "q 1 0 0 1 48 48 cm /Fm Do Q",
       "/XObject << /Fm 5 0 R >> /Font << /F1 8 0 R >>",
       {StreamObject(form + "/Resources << /XObject << /Im 6 0 R >> >>", "q 48 0 0 48 0 0 cm /Im Do Q"),
        image, mask, font},
       true},
      {"soft mask in a scaled form, multiplied", "0 0 288 288", below + "q 1 0 0 1 48 48 cm /Fm Do Q",
       "/XObject << /Fm 5 0 R >> /Font << /F1 8 0 R >>",
       {StreamObject(form + "/Resources << /XObject << /Im 6 0 R >> /ExtGState << /M << /BM /Multiply >> >> >>",
                     "/M gs q 48 0 0 48 0 0 cm /Im Do Q"),
        image, mask, font},
       false},
      {"translucent fill over text", "0 0 288 288", below + "/Half gs 1 0 0 rg 24 96 192 72 re f",
       "/ExtGState << /Half << /ca 0.5 >> >> /Font << /F1 8 0 R >>", {"null", "null", "null", font},
       false},
      {"small masked picture on a big page", "0 0 1224 1944", below + "q 96 0 0 96 504 900 cm /Im Do Q",
       "/XObject << /Im 6 0 R >> /Font << /F1 8 0 R >>", {"null", image, mask, font}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("transparent.pdf"), output = dir_.Child("transparent-out.pdf");
    WriteAll(input, OnePage(c.box, c.content, c.resources, c.objects));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"mutool", "pdftoppm"})
      EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    // What lies below stays as it was drawn: text stays text.
    EXPECT_NE(fvtest::PdfToText(output).output.find("Text under"), std::string::npos);
    // Only the picture's own pixels, with its mask.
    const std::vector<ListedImage> images = ListImages(output);
    if (c.softMask) {
      ASSERT_EQ(images.size(), 2u);
      EXPECT_EQ(images[0].type, "image");
      EXPECT_EQ(images[1].type, "smask");
      EXPECT_EQ(images[0].width, 16);
      EXPECT_EQ(images[0].height, 16);
      EXPECT_LT(fs::file_size(output), 50000u);
    }
  }
}

// Objects in blend modes inside a transparency group: an isolated group
// blends them with each other only and is drawn alone, as one picture over
// what lies below (which is not drawn again); a group that is not isolated
// blends them with what lies below, drawn with them. Both draw like their
// input and leave the text below as text.
TEST_F(PrintDocumentTest, IsolatedGroupsBlendWithoutWhatLiesBelow) {
  for (const char* tool : {"gs", "pdftoppm", "pdftotext"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string below = "0 0 1 rg 24 24 240 96 re f BT /F1 10 Tf 30 130 Td (Text under) Tj ET\n";
  const std::string inside = "/M gs 1 0 0 rg 0 0 96 72 re f /S gs 0 0.8 0 rg 48 24 96 72 re f";
  for (const bool isolated : {true, false}) {
    SCOPED_TRACE(isolated ? "isolated" : "not isolated");
    const std::string input = dir_.Child("group.pdf"), output = dir_.Child("group-out.pdf");
    SpoolOptions options;
    options.outputPath = output;
    options.recordPath = dir_.Child("group.spxj");
    WriteAll(input, OnePage("0 0 288 288", below + "q 1 0 0 1 48 60 cm /Fm Do Q",
                            "/XObject << /Fm 5 0 R >> /Font << /F1 6 0 R >>",
                            {StreamObject(std::string("/Type /XObject /Subtype /Form /BBox [0 0 144 96] ") +
                                              "/Group << /S /Transparency /I " + (isolated ? "true" : "false") +
                                              " >> /Resources << /ExtGState << /M << /BM /Multiply >> "
                                              "/S << /BM /Screen >> >> >>",
                                          inside),
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    ASSERT_EQ(Print(input, options), 0) << err_.str();
    ExpectValid(output);
    const std::string record = ReadAll(options.recordPath);
    EXPECT_EQ(Count(record, "\nAlphaBlend "), isolated ? 1 : 0) << record;
    EXPECT_EQ(Count(record, "\nBitBlt ") + Count(record, "\nStretchBlt "), isolated ? 0 : 1) << record;
    EXPECT_NE(fvtest::PdfToText(output).output.find("Text under"), std::string::npos);
    for (const char* tool : {"pdftoppm", "gs"}) {
      const Difference d = Compare(input, output, tool);
      EXPECT_GT(d.ink, 0) << tool;
      EXPECT_LT(d.off, 0.01) << tool;
    }
  }
}

// A path filled with a coloured tiling pattern prints as its cells' own
// vector content, clipped to the path and each cell's box (also through a
// turned pattern matrix, inside a scaled form, with a cell that reaches
// beyond its box, and with steps far larger than the page), an uncoloured
// one in the colour given with it; cells too many to repeat are drawn by
// the engine.
// Every case draws like its input.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(PrintDocumentTest, TilingPatternsPrintAsTheirCells) {
  for (const char* tool : {"gs", "mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  auto pattern = [](const std::string& extra, const std::string& cell) {
    return StreamObject("/Type /Pattern /PatternType 1 /TilingType 1 /Resources << >> " + extra, cell);
  };
  const std::string squares = "0 0.5 0 rg 0 0 18 18 re f 1 0 0 RG 2 w 6 6 m 30 30 l S";
  const std::string fill = "q /Pattern cs /P scn 24 24 216 168 re f Q 0 G 36 36 m 252 216 l S";
  struct Case {
    const char* name;
    std::string content, resources;
    std::vector<std::string> objects;
    bool vector;  // printed without pictures
  };
  const Case cases[] = {
      {"cells of paths, one reaching beyond its box", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 36 /YStep 30", squares)}, true},
      {"turned pattern matrix", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 36 /YStep 30 /Matrix [0 1 -1 0 12 6]",
                squares)},
       true},
      {"steps beyond the page", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 400 400] /XStep 90000 /YStep 90000", "0 0 1 rg 30 30 120 60 re f")},
       true},
      {"in a scaled form", "q 1 0 0 1 12 12 cm /Fm Do Q", "/XObject << /Fm 6 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 36 /YStep 30", squares),
        StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 150 150] /Matrix [1.5 0 0 1.5 0 0] "
                     "/Resources << /Pattern << /P 5 0 R >> >>",
                     "q /Pattern cs /P scn 6 6 120 90 re f Q")},
       true},
      {"uncoloured", "q /Cs cs 0 0 1 /P scn 24 24 216 168 re f Q",
       "/Pattern << /P 5 0 R >> /ColorSpace << /Cs [/Pattern /DeviceRGB] >>",
       {pattern("/PaintType 2 /BBox [0 0 24 24] /XStep 36 /YStep 30", "0 0 18 18 re f 2 w 6 6 m 30 30 l S")},
       true},
      {"too many cells", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 24 /YStep 24", Repeat("1 0 0 rg 0 0 18 18 re f ", 70))},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("tiling.pdf"), output = dir_.Child("tiling-out.pdf");
    WriteAll(input, OnePage("0 0 288 240", c.content, c.resources, c.objects));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    // An engine drawing is a picture of the printer's pixels: resampled at
    // 72 dpi, each of its edges blurs over a pixel.
    for (const char* tool : {"gs", "mutool", "pdftoppm"})
      EXPECT_LT(Compare(input, output, tool).off, c.vector ? 0.01 : 0.1) << tool;
    EXPECT_EQ(ListImages(output).empty(), c.vector);
  }
}

// Mesh shadings (free-form and lattice triangles, Coons patches sharing an
// edge and coloured by a function, tensor patches drawn by their boundary)
// print as triangles of their own colours, not as pictures.
TEST_F(PrintDocumentTest, MeshShadingsPrintAsTriangles) {
  for (const char* tool : {"gs", "mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // Big-endian 16-bit coordinates over a page of 288 x 240 points.
  auto point = [](double x, double y) {
    const auto x16 = static_cast<uint16_t>(std::lround(x / 288 * 65535));
    const auto y16 = static_cast<uint16_t>(std::lround(y / 240 * 65535));
    return std::string{char(x16 >> 8), char(x16 & 0xFF), char(y16 >> 8), char(y16 & 0xFF)};
  };
  auto bytes = [](std::initializer_list<int> values) {
    std::string b;
    for (int v : values) b.push_back(static_cast<char>(v));
    return b;
  };
  const std::string freeForm = bytes({0}) + point(30, 30) + bytes({255, 0, 0}) + bytes({0}) + point(250, 40) +
                               bytes({0, 255, 0}) + bytes({0}) + point(140, 210) + bytes({0, 0, 255}) +
                               bytes({1}) + point(270, 220) + bytes({255, 255, 0});
  const std::string lattice = point(30, 30) + bytes({0}) + point(140, 40) + bytes({128}) + point(250, 30) +
                              bytes({255}) + point(30, 210) + bytes({200}) + point(140, 200) + bytes({60}) +
                              point(250, 210) + bytes({0});
  // A square patch from (40, 20) to (140, 120) and one above it sharing its
  // top edge (flag 1): boundary points in patch order.
  std::string coons = bytes({0});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{40, 20}, {40, 53}, {40, 87}, {40, 120}, {73, 120},
                                                           {107, 120}, {140, 120}, {140, 87}, {140, 53},
                                                           {140, 20}, {107, 20}, {73, 20}})
    coons += point(x, y);
  coons += bytes({0, 80, 255, 160}) + bytes({1});
  for (auto [x, y] : std::vector<std::pair<double, double>>{
           {140, 153}, {140, 187}, {140, 220}, {107, 220}, {73, 220}, {40, 220}, {40, 187}, {40, 153}})
    coons += point(x, y);
  coons += bytes({40, 200});
  std::string tensor = bytes({0});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{40, 20}, {40, 80}, {40, 140}, {40, 200}, {100, 200},
                                                           {160, 200}, {220, 200}, {220, 140}, {220, 80},
                                                           {220, 20}, {160, 20}, {100, 20}, {100, 80},
                                                           {100, 140}, {160, 140}, {160, 80}})
    tensor += point(x, y);
  tensor += bytes({255, 255, 255, 0, 128, 255, 40, 40, 40, 255, 200, 0});
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  struct Case {
    const char* name;
    std::string dict, data;
  };
  const Case cases[] = {
      {"free-form triangles", "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                              "/BitsPerFlag 8 /Decode [0 288 0 240 0 1 0 1 0 1]",
       freeForm},
      {"lattice", "/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8 "
                  "/VerticesPerRow 3 /Decode [0 288 0 240 0 1]",
       lattice},
      {"Coons patches with a function", "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 "
                                        "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 288 0 240 0 1] " + function,
       coons},
      {"tensor patch", "/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                       "/BitsPerFlag 8 /Decode [0 288 0 240 0 1 0 1 0 1]",
       tensor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("mesh.pdf"), output = dir_.Child("mesh-out.pdf");
    WriteAll(input, OnePage("0 0 288 240", "q 10 10 268 220 re W n /Sh0 sh Q", "/Shading << /Sh0 5 0 R >>",
                            {StreamObject(c.dict, c.data)}));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"gs", "mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    EXPECT_TRUE(ListImages(output).empty());
  }
}

// Pictures reach the file in their own colour space, bit depth and
// compression: CMYK (raw and JPEG) stays CMYK, a 1-bit picture stays 1-bit,
// a profile stays with its picture, lossless pictures stay lossless; and
// calibrated colour draws in poppler and Ghostscript as in the input.
TEST_F(PrintDocumentTest, PicturesKeepTheirColourSpaceAndDepth) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "gs", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string grayProfilePath = "/usr/share/color/icc/ghostscript/sgray.icc";
  ASSERT_TRUE(fs::is_regular_file(grayProfilePath)) << "ghostscript's profiles (libgs-common) are needed";
  const std::string grayProfile = ReadAll(grayProfilePath);
  const std::string cmykProfile = ReadAll("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
  ASSERT_FALSE(cmykProfile.empty());
  // A CMYK JPEG as Ghostscript writes one (its profile taken out).
  const std::string jpegPath = dir_.Child("cmyk.jpg"), jpegPs = dir_.Child("cmyk.ps");
  WriteAll(jpegPs, "0.2 0.8 0.1 0.05 setcmykcolor 0 0 64 64 rectfill "
                   "0 0 1 0 setcmykcolor 0 0 32 32 rectfill showpage\n");
  ASSERT_EQ(fvtest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpegcmyk", "-r9",
                             "-dDEVICEWIDTHPOINTS=64", "-dDEVICEHEIGHTPOINTS=64",
                             "-sOutputFile=" + jpegPath, jpegPs})
                .status,
            0);
  const std::string rawJpeg = ReadAll(jpegPath);
  const std::vector<uint8_t> jpegBytes =
      JpegWithProfile(std::vector<uint8_t>(rawJpeg.begin(), rawJpeg.end()), std::string());
  const std::string jpeg(jpegBytes.begin(), jpegBytes.end());
  std::string cmyk, bits, gray;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) cmyk += {char(x * 16), char(y * 16), char(64), char(x < 8 ? 16 : 120)};
  for (int y = 0; y < 16; ++y) bits += std::string(2, char(y % 2 ? 0xAA : 0x55));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) gray += char(x * 16 + y);
  const std::string calRgb =
      "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1 1 1] "
      "/Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]";
  const std::string image = "/Type /XObject /Subtype /Image /BitsPerComponent 8 ";
  const std::string content =
      "q 96 0 0 96 48 648 cm /C1 Do Q q 96 0 0 96 192 648 cm /C2 Do Q "
      "q 96 0 0 96 336 648 cm /B1 Do Q q 96 0 0 96 48 504 cm /R1 Do Q "
      "q 96 0 0 96 192 504 cm /G1 Do Q q 96 0 0 96 336 504 cm /L1 Do Q "
      "q 96 0 0 96 48 360 cm /P1 Do Q";
  const std::string pictures = dir_.Child("pictures.pdf"), printed = dir_.Child("pictures-out.pdf");
  WriteAll(pictures,
           OnePage("0 0 612 792", content,
                   "/XObject << /C1 5 0 R /C2 6 0 R /B1 7 0 R /R1 8 0 R /G1 9 0 R /L1 11 0 R "
                   "/P1 12 0 R >>",
                   {StreamObject(image + "/Width 16 /Height 16 /ColorSpace /DeviceCMYK", cmyk),
                    StreamObject(image + "/Width 8 /Height 8 /ColorSpace /DeviceCMYK /Filter /DCTDecode "
                                         "/Decode [1 0 1 0 1 0 1 0]",
                                 jpeg),
                    StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace "
                                 "/DeviceGray /BitsPerComponent 1",
                                 bits),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace " + calRgb, RgbSamples(16, 16)),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace [/ICCBased 10 0 R]", gray),
                    StreamObject("/N 1", grayProfile),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace /DeviceRGB", RgbSamples(16, 16)),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace [/ICCBased 13 0 R]", cmyk),
                    StreamObject("/N 4", cmykProfile)}));
  for (DWORD punt : {1u, 0u}) {
    SCOPED_TRACE(punt ? "GDI punt mode" : "vectors");
    SetUserDword(u"GDIPunt", punt);
    ASSERT_EQ(Print(pictures, printed), 0) << err_.str();
    ExpectValid(printed);
    const std::vector<ListedImage> images = ListImages(printed);
    ASSERT_EQ(images.size(), 7u);
    const struct {
      const char* color;
      int comp, bpc;
      const char* enc;
    } expected[] = {{"cmyk", 4, 8, "image"}, {"cmyk", 4, 8, "jpeg"}, {"gray", 1, 1, "image"},
                    {"rgb", 3, 8, "image"},  {"icc", 1, 8, "image"},  {"icc", 3, 8, "image"},
                    {"icc", 4, 8, "image"}};
    for (size_t i = 0; i < images.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(images[i].color, expected[i].color);
      EXPECT_EQ(images[i].comp, expected[i].comp);
      EXPECT_EQ(images[i].bpc, expected[i].bpc);
      EXPECT_EQ(images[i].enc, expected[i].enc);
    }
    for (const char* tool : {"mutool", "pdftoppm", "gs"})
      EXPECT_LT(Compare(pictures, printed, tool).off, 0.01) << tool;
  }
  // Fills in linear calibrated RGB and in device CMYK draw as poppler and
  // Ghostscript draw them in the input.
  const std::string fills = dir_.Child("calibrated.pdf"), fillsOut = dir_.Child("calibrated-out.pdf");
  WriteAll(fills, OnePage("0 0 288 288",
                          "/Cal cs 0.2 0.5 0.1 sc 24 24 240 120 re f 0.1 0.7 0.2 0.1 k 24 144 240 120 re f "
                          "0.8 0.1 0.3 0 K 12 w 48 168 m 240 168 l S",
                          "/ColorSpace << /Cal " + calRgb + " >>", {}));
  ASSERT_EQ(Print(fills, fillsOut), 0) << err_.str();
  for (const char* tool : {"pdftoppm", "gs"})
    EXPECT_LT(Compare(fills, fillsOut, tool).off, 0.01) << tool;
}

// JPEG 2000 data of the document reaches the printed file as it is where the
// picture is drawn whole (upright or turned) in gray or RGB, of 8 or 16 bits
// a sample. Where it cannot
// stay it is drawn as before: under a soft mask as a photograph with its
// mask, in a file older than PDF 1.5 lossless.
TEST_F(PrintDocumentTest, JpegTwoThousandImagesKeepTheirData) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "gs", "qpdf", "convert"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  auto encode = [](int w, int h, bool gray) {
    CFX_DIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(w, h, gray ? FXDIB_8bppRgb : FXDIB_Rgb));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        bitmap.SetPixel(x, y, gray ? ArgbEncode(255, x * 255 / w, x * 255 / w, x * 255 / w)
                                   : ArgbEncode(255, 40 + x * 200 / w, 30 + y * 200 / h, 120));
    std::vector<uint8_t> jpx;
    EXPECT_TRUE(FXCodec_JpxEncode(&bitmap, 0, 4, &jpx));
    return std::string(jpx.begin(), jpx.end());
  };
  const std::string rgb = encode(48, 32, false), gray = encode(32, 32, true);
  // 16 bits a sample, as ImageMagick codes photographs.
  std::string ppm = "P6 48 32 65535\n";
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x)
      for (int v : {x * 1365, y * 2047, 40000}) ppm += {char(v >> 8), char(v & 0xFF)};
  WriteAll(dir_.Child("deep.ppm"), ppm);
  ASSERT_EQ(fvtest::RunTool({"convert", dir_.Child("deep.ppm"), "jp2:" + dir_.Child("deep.jp2")}).status, 0);
  const std::string deep = ReadAll(dir_.Child("deep.jp2"));
  const std::string image = "/Type /XObject /Subtype /Image /Filter /JPXDecode ";
  const std::string pdf = dir_.Child("jpx.pdf"), out = dir_.Child("jpx-out.pdf");
  WriteAll(pdf, OnePage("0 0 612 792",
                        "q 144 0 0 96 48 648 cm /R Do Q q 96 0 0 96 240 648 cm /G Do Q "
                        "q 0 96 -144 0 192 480 cm /R Do Q q 144 0 0 96 240 480 cm /M Do Q "
                        "q 144 0 0 96 48 336 cm /D Do Q",
                        "/XObject << /R 5 0 R /G 6 0 R /M 7 0 R /D 9 0 R >>",
                        {StreamObject(image + "/Width 48 /Height 32", rgb),
                         StreamObject(image + "/Width 32 /Height 32 /ColorSpace /DeviceGray "
                                              "/BitsPerComponent 8",
                                      gray),
                         StreamObject(image + "/Width 48 /Height 32 /ColorSpace /DeviceRGB /SMask 8 0 R", rgb),
                         StreamObject("/Type /XObject /Subtype /Image /Width 48 /Height 32 /ColorSpace "
                                      "/DeviceGray /BitsPerComponent 8",
                                      DiscSamples(48, 32)),
                         StreamObject(image + "/Width 48 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                      deep)}));
  const struct {
    DWORD version, punt;
    std::vector<std::string> encodings;  // of pdfimages, in page order (the mask last)
  } cases[] = {
      {17, 0, {"jpx", "jpx", "jpx", "jpeg", "image", "jpx"}},
      {17, 1, {"jpx", "jpx", "jpx", "jpeg", "image", "jpx"}},
      {14, 0, {"image", "image", "image", "jpeg", "image", "image"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("PDF " + std::to_string(c.version) + (c.punt ? ", GDI punt mode" : ""));
    SetUserDword(u"PDFVersion", c.version);
    SetUserDword(u"GDIPunt", c.punt);
    ASSERT_EQ(Print(pdf, out), 0) << err_.str();
    ExpectValid(out);
    std::vector<std::string> encodings;
    for (const ListedImage& listed : ListImages(out)) encodings.push_back(listed.enc);
    EXPECT_EQ(encodings, c.encodings);
    // The data kept is the document's, once for the picture drawn twice.
    const std::string printed = ReadAll(out);
    EXPECT_EQ(Count(printed, rgb) + Count(printed, gray) + Count(printed, deep), c.version >= 15 ? 3 : 0);
    for (const char* tool : {"mutool", "pdftoppm", "gs"}) EXPECT_LT(Compare(pdf, out, tool).off, 0.01) << tool;
  }
  SetUserDword(u"PDFVersion", 17);
  SetUserDword(u"GDIPunt", 0);
}

// What a viewer prints is printed: the value of a text field without an
// appearance (the document asks readers to make it) as text, also in comb
// cells; a note that keeps upright on a turned page, with its dotted border
// of no dots; dashed strokes as dashes.
TEST_F(PrintDocumentTest, FieldsAndNotesPrintAsViewersShowThem) {
  for (const char* tool : {"mutool", "pdftoppm", "pdftotext", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string fields = dir_.Child("fields.pdf"), fieldsOut = dir_.Child("fields-out.pdf");
  WriteAll(fields,
           OnePage("0 0 288 288", "", "",
                   {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (total) /V (Quarterly total 1250) "
                    "/Rect [24 200 264 230] /F 4 /DA (/Helv 12 Tf 0 g) /P 3 0 R >>",
                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (code) /V (8888) /Ff 16777216 /MaxLen 4 "
                    "/Rect [24 150 120 180] /F 4 /DA (/Helv 14 Tf 0 0 1 rg) /Q 1 /P 3 0 R >>",
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                   "/AcroForm << /Fields [5 0 R 6 0 R] /NeedAppearances true /DA (/Helv 0 Tf 0 g) "
                   "/DR << /Font << /Helv 7 0 R >> >> >> ",
                   "/Annots [5 0 R 6 0 R] "));
  ASSERT_EQ(Print(fields, fieldsOut), 0) << err_.str();
  ExpectValid(fieldsOut);
  std::string text = fvtest::PdfToText(fieldsOut).output;
  EXPECT_NE(text.find("Quarterly total 1250"), std::string::npos) << text;
  text.erase(std::remove_if(text.begin(), text.end(), ::isspace), text.end());
  EXPECT_NE(text.find("8888"), std::string::npos) << text;

  const std::string note = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 24 24]",
      "1 0.8 0 rg 0 0 24 24 re f 0 G 2 w [0 100] 0 d 1 1 22 22 re S 0 0 1 rg 6 12 12 6 re f");
  const std::string notes = dir_.Child("notes.pdf"), notesOut = dir_.Child("notes-out.pdf");
  WriteAll(notes,
           OnePage("0 0 288 288", "0 g 6 w [24 24] 0 d 24 36 m 264 36 l S", "",
                   {"<< /Type /Annot /Subtype /Text /Rect [192 96 216 120] /F 28 /AP << /N 6 0 R >> >>", note},
                   "", "/Rotate 90 /Annots [5 0 R] "));
  ASSERT_EQ(Print(notes, notesOut), 0) << err_.str();
  ExpectValid(notesOut);
  for (const char* tool : {"mutool", "pdftoppm"})
    EXPECT_LT(Compare(notes, notesOut, tool).off, 0.01) << tool;

  // Shapes without an appearance print as their entries describe them.
  const std::string shapes = dir_.Child("shapes.pdf"), shapesOut = dir_.Child("shapes-out.pdf");
  WriteAll(shapes,
           OnePage("0 0 288 288", "", "",
                   {"<< /Type /Annot /Subtype /Square /Rect [20 180 140 260] /F 4 /C [0 0 0.7] "
                    "/IC [0.6 0.6 0.6] /BS << /W 4 >> >>",
                    "<< /Type /Annot /Subtype /Circle /Rect [160 180 260 260] /F 4 /C [1 0 0] "
                    "/Border [0 0 6] >>",
                    "<< /Type /Annot /Subtype /Line /Rect [20 120 260 160] /F 4 /L [24 140 256 140] "
                    "/C [0 0.5 0] /BS << /W 8 >> >>",
                    "<< /Type /Annot /Subtype /Polygon /Rect [20 20 140 110] /F 4 "
                    "/Vertices [30 30 130 30 80 100] /C [0 0 0] /IC [1 1 0] /BS << /W 3 >> >>",
                    "<< /Type /Annot /Subtype /Ink /Rect [160 20 260 110] /F 4 "
                    "/InkList [[170 30 200 100 250 30]] /C [0 0 1] /BS << /W 6 >> >>"},
                   "", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] "));
  ASSERT_EQ(Print(shapes, shapesOut), 0) << err_.str();
  ExpectValid(shapesOut);
  for (const char* tool : {"mutool", "pdftoppm"})
    EXPECT_LT(Compare(shapes, shapesOut, tool).off, 0.01) << tool;
}

TEST_F(PrintDocumentTest, UnprintableFilesFailWithAReason) {
  const std::string broken = dir_.Child("broken.pdf");
  WriteAll(broken, "%PDF-1.4\nnothing else\n");
  EXPECT_EQ(Print(broken, dir_.Child("out.pdf")), 2);
  EXPECT_NE(err_.str().find("ERROR: Cannot print"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(dir_.Child("out.pdf")));
  // A document that does not allow printing is not printed.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string plain = dir_.Child("plain.pdf"), locked = dir_.Child("locked.pdf");
  WriteAll(plain, MakePdf({{"0 0 100 100", "0 0 50 50 re f"}}));
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "", "owner", "256", "--print=none", "--", plain,
                             locked})
                .status,
            0);
  err_.str("");
  EXPECT_EQ(Print(locked, dir_.Child("out.pdf")), 2);
  EXPECT_NE(err_.str().find("does not allow printing"), std::string::npos) << err_.str();
  EXPECT_EQ(Print(plain, dir_.Child("out.pdf")), 0) << err_.str();
}

// Files that other readers open without a password, or recover, print: an
// AES-256 file whose empty password is the owner's, one whose pages are not
// encrypted (only its embedded files are), a file cut off before its
// cross-reference table, and page trees broken in the ways other readers
// forgive.
TEST_F(PrintDocumentTest, FilesOtherReadersOpenPrint) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >>";
  const std::string text = "BT /F1 12 Tf 20 200 Td (Kestrel) Tj ET";
  const std::string stream =
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
  const std::string page = "/MediaBox [0 0 300 300] /Contents 3 0 R " + font;
  const std::string plain = dir_.Child("plain.pdf");
  WriteAll(plain, MakePdf({{"0 0 300 300", text}, {"0 0 300 300", text}}, font, {}, {}, true));
  const std::string whole = ReadAll(plain);
  // AES-256 for embedded files only (the password is not known here).
  auto attachmentsEncrypted = [&](const std::string& streams) {
    const std::string zeros(96, '0');
    return fvtest::MakePdfBytes(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids [4 0 R] >>", stream,
         "<< /Type /Page /Parent 2 0 R " + page + " >>",
         "<< /Filter /Standard /V 5 /R 6 /Length 256 /P -4 /O <" + zeros + "> /U <" + zeros +
             "> /OE <" + zeros.substr(0, 64) + "> /UE <" + zeros.substr(0, 64) + "> /Perms <" +
             zeros.substr(0, 32) + "> /CF << /StdCF << /CFM /AESV3 /Length 32 >> >> /StmF /" +
             streams + " /StrF /Identity /EFF /StdCF >>"},
        "/Encrypt 5 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
  };
  struct Case {
    const char* what;
    std::string bytes;  // empty: made from plain.pdf by qpdf
    int pages;
  };
  const Case cases[] = {
      {"aes-256, empty owner password", "", 2},
      {"cut before the cross-reference table", whole.substr(0, whole.find("xref")), 2},
      {"the pages entry is a page",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Page " + page + " >>", stream}),
       1},
      {"kids given directly",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Count 1 /Kids [<< /Type /Page /Parent 2 0 R " + page + " >>] >>",
                             stream}),
       1},
      {"kids through one reference",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids 4 0 R >>",
                             stream, "<< /Type /Pages /Parent 2 0 R " + page + " >>"}),
       1},
      {"only embedded files encrypted", attachmentsEncrypted("Identity"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    err_.str("");
    const std::string input = dir_.Child("input.pdf"), output = dir_.Child("output.pdf");
    if (c.bytes.empty()) {
      const fvtest::ToolResult made = fvtest::RunTool(
          {"qpdf", "--encrypt", "user", "", "256", "--allow-insecure", "--", plain, input});
      ASSERT_EQ(made.status, 0) << made.output;
    } else {
      WriteAll(input, c.bytes);
    }
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    EXPECT_EQ(PageSizes(output, c.pages).size(), static_cast<size_t>(c.pages));
    const std::map<std::string, int> words = Words(output);
    EXPECT_EQ(words.count("Kestrel") ? words.at("Kestrel") : 0, c.pages);
  }
  // Encrypted pages still need their password.
  WriteAll(dir_.Child("locked.pdf"), attachmentsEncrypted("StdCF"));
  err_.str("");
  EXPECT_EQ(Print(dir_.Child("locked.pdf"), dir_.Child("locked-out.pdf")), 2);
  EXPECT_NE(err_.str().find("it is protected by a password"), std::string::npos) << err_.str();
}

// Jobs of one user printed at once by separate spoolix-spool processes: each
// output is its own input (its page count and its words), and each exit
// status tells whether that job's file was written.
TEST_F(PrintDocumentTest, ConcurrentJobsEachWriteTheirOwnFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  constexpr int kJobs = 6;
  const std::string font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >>";
  std::vector<std::string> inputs, outputs;
  for (int job = 0; job < kJobs; ++job) {
    std::vector<std::pair<std::string, std::string>> pages;
    for (int page = 0; page <= job; ++page)
      pages.push_back({"0 0 300 300", "BT /F1 12 Tf 20 200 Td (Document" + std::to_string(job) +
                                          " sheet" + std::to_string(page) + ") Tj ET"});
    inputs.push_back(dir_.Child("in" + std::to_string(job) + ".pdf"));
    outputs.push_back(dir_.Child("out" + std::to_string(job) + ".pdf"));
    WriteAll(inputs.back(), MakePdf(pages, font, {}, {}, true));
  }
  for (int round = 0; round < 2; ++round) {
    std::vector<fvtest::ToolResult> results(kJobs);
    std::vector<std::thread> runs;
    for (int job = 0; job < kJobs; ++job) {
      fs::remove(outputs[job]);
      runs.emplace_back([&, job] {
        results[job] = fvtest::RunTool({FV_SPOOLIX_SPOOL, "--quiet", "-o", outputs[job], inputs[job]});
      });
    }
    for (std::thread& run : runs) run.join();
    for (int job = 0; job < kJobs; ++job) {
      SCOPED_TRACE("round " + std::to_string(round) + ", job " + std::to_string(job));
      ASSERT_EQ(results[job].status, 0) << results[job].output;
      EXPECT_NE(fvtest::PdfInfo(outputs[job]).output.find("Pages:           " + std::to_string(job + 1) + "\n"),
                std::string::npos);
      const std::map<std::string, int> words = Words(outputs[job]);
      EXPECT_EQ(words.count("Document" + std::to_string(job)), 1u);
      EXPECT_EQ(words.size(), static_cast<size_t>(job + 2));
    }
  }
}

// A lock file that another user put in the place of this user's hand-over
// lock is never used: the job stops and says so, instead of printing
// without its links or taking another job's data.
TEST_F(PrintDocumentTest, ForeignHandOverLockStopsTheJobWithAReason) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file that belongs to another user";
  const std::string lock = UserLock::PathFor(kMapDataName);
  ASSERT_FALSE(lock.empty());
  const int fd = open(lock.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0666);
  ASSERT_GE(fd, 0) << lock;
  ASSERT_EQ(fchown(fd, 65534, 65534), 0);
  close(fd);
  const std::string pdf = dir_.Child("in.pdf"), job = dir_.Child("in.spxj");
  WriteAll(pdf, MakePdf({{"0 0 100 100", "0 0 50 50 re f"}}));
  WriteAll(job, "spoolix-job 1\nStartDoc name=\"x\" job=1\nStartPage\nSendPage\nEndDoc\n");
  SpoolOptions options;
  options.outputPath = dir_.Child("out.pdf");
  EXPECT_EQ(Print(pdf, options), 1);
  EXPECT_EQ(PrintRecordedJob(library_, job, options, out_, err_, SheetRunner(), FV_SPOOLIX_DRV_LIBRARY), 1);
  unlink(lock.c_str());
  EXPECT_EQ(Count(err_.str(), "\"" + lock + "\" belongs to another user (uid 65534); remove it"), 2)
      << err_.str();
  EXPECT_FALSE(fs::exists(options.outputPath));
}

// A printer setting text of this user (the General page's output folder).
void SetUserText(const char16_t* name, const std::string& value) {
  HKEY key = nullptr;
  const std::u16string path = u"Software\\Tessal\\Docweaver\\" + Utf8ToUtf16(GetUserName());
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetString(key, name, REG_SZ, Utf8ToUtf16(value));
  RegCloseKey(key);
}

// Jobs without -o (as printing applications send them) each get a file of
// their own in the General page's folder, named after the document with a
// number added when the name is taken: at once and one after another, every
// job reports the file that holds its own document, and no file is replaced.
TEST_F(PrintDocumentTest, JobsWithoutOutputPathNeverShareAFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  constexpr int kJobs = 20;
  const std::string folder = dir_.Child("printed");
  fs::create_directories(folder);
  SetUserText(u"Folder", folder + "\\");
  const std::string font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >>";
  std::vector<std::string> inputs;
  for (int job = 0; job <= kJobs; ++job) {
    fs::create_directories(dir_.Child("in" + std::to_string(job)));
    inputs.push_back(dir_.Child("in" + std::to_string(job)) + "/Report.pdf");
    WriteAll(inputs.back(), MakePdf({{"0 0 300 300", "BT /F1 12 Tf 20 200 Td (Document" +
                                                         std::to_string(job) + ") Tj ET"}}, font));
  }
  std::vector<fvtest::ToolResult> results(kJobs + 1);
  std::vector<std::thread> runs;
  for (int job = 0; job < kJobs; ++job)
    runs.emplace_back([&, job] { results[job] = fvtest::RunTool({FV_SPOOLIX_SPOOL, inputs[job]}); });
  for (std::thread& run : runs) run.join();
  // One more job after them takes the next number.
  results[kJobs] = fvtest::RunTool({FV_SPOOLIX_SPOOL, inputs[kJobs]});
  std::set<std::string> written;
  for (int job = 0; job <= kJobs; ++job) {
    SCOPED_TRACE("job " + std::to_string(job));
    ASSERT_EQ(results[job].status, 0) << results[job].output;
    const size_t at = results[job].output.find("Written: ");
    ASSERT_NE(at, std::string::npos) << results[job].output;
    const std::string path = results[job].output.substr(
        at + 9, results[job].output.find('\n', at) - at - 9);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
    EXPECT_TRUE(written.insert(path).second) << path;
    EXPECT_EQ(Words(path).count("Document" + std::to_string(job)), 1u) << path;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  std::set<std::string> expected = {"Report.pdf"};
  for (int n = 1; n <= kJobs; ++n) expected.insert("Report (" + std::to_string(n) + ").pdf");
  EXPECT_EQ(names, expected);
  EXPECT_EQ(written.count(folder + "/Report (" + std::to_string(kJobs) + ").pdf"), 1u);
}

// Names of jobs without -o lose folders, control characters and the
// extension; a job read from standard input is named after the document's
// title.
TEST_F(PrintDocumentTest, JobsWithoutOutputPathTakeTheDocumentsName) {
  const std::string folder = dir_.Child("named");
  fs::create_directories(folder);
  std::string error;
  EXPECT_EQ(ReserveOutputName(folder, "../x/Plan\x01 B.PDF", &error), folder + "/Plan B.pdf");
  EXPECT_EQ(ReserveOutputName(folder, "Plan B.pdf", &error), folder + "/Plan B (1).pdf");
  EXPECT_EQ(ReserveOutputName(folder, "...", &error), folder + "/xxxxx.pdf");
  EXPECT_EQ(ReserveOutputName(folder + "/missing", "a", &error), "");
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;

  SetUserText(u"Folder", folder);
  const std::string titled = dir_.Child("titled.pdf");
  WriteAll(titled, MakePdf({{"0 0 100 100", "0 0 50 50 re f"}}, "", {"<< /Title (Minutes/May) >>"}));
  std::string bytes = ReadAll(titled);
  bytes.insert(bytes.rfind("/Root"), "/Info 5 0 R ");
  WriteAll(titled, bytes);
  const fvtest::ToolResult r = fvtest::RunTool({"sh", "-c", std::string(FV_SPOOLIX_SPOOL) + " --quiet - < '" + titled + "'"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(folder + "/May.pdf")) << r.output;
}

// The CUPS backend run directly, for the current user, whose output folder
// (a printer setting in the test's registry) is a folder of the test: the
// home folder comes from the password database and is never written here.
class CupsBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(out_);
    SetUserText(u"Folder", out_);
  }
  static void ExpectValidPdf(const std::string& pdf) {
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    EXPECT_EQ(fvtest::QpdfCheck(pdf).status, 0);
  }
  fvtest::ToolResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"sh", fvtest::SourceDir() + "/tools/cups/spoolix"});
    return fvtest::RunTool(args);
  }
  fvtest::ScopedTempDir dir_;
  const std::string out_ = dir_.Child("out");
  // $HOME names a folder that must stay empty.
  fvtest::ScopedEnv home_{"HOME", dir_.Child("home")};
  fvtest::ScopedEnv spool_{"SPOOLIX_SPOOL", FV_SPOOLIX_SPOOL};
};

TEST_F(CupsBackendTest, ListsTheDeviceAndPrintsJobsIntoTheFolder) {
  fs::create_directories(dir_.Child("home"));
  fvtest::ToolResult r = Run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "direct spoolix \"Unknown\" \"Quillon Printer (PDF)\"\n");

  const std::string job = dir_.Child("job.pdf");
  WriteAll(job, MakePdf({{"0 0 300 300", "0 1 0 rg 10 10 100 100 re f"}}));
  const std::string user = GetUserName();
  r = Run({"17", user, "Quarterly report.pdf", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string first = out_ + "/Quarterly report.pdf";
  EXPECT_NE(r.output.find("INFO: Printing to " + first), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("INFO: Written " + first), std::string::npos) << r.output;
  ASSERT_TRUE(fs::is_regular_file(first));
  // The same title again keeps the first file; a title with folders is a
  // name in the folder.
  r = Run({"18", user, "Quarterly report.pdf", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(out_ + "/Quarterly report (1).pdf"));
  r = Run({"19", user, "../../etc/notes.ps", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(out_ + "/notes.pdf"));
  r = Run({"20", user, "(stdin)", "1", "", job});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(out_ + "/job-20 (stdin).pdf"));
  ExpectValidPdf(first);
  EXPECT_TRUE(fs::is_empty(dir_.Child("home")));
}

// Jobs of one title that CUPS runs at once each take their own name.
TEST_F(CupsBackendTest, JobsOfOneTitleAtOnceKeepEveryFile) {
  const std::string job = dir_.Child("job.pdf");
  WriteAll(job, MakePdf({{"0 0 300 300", "0 1 0 rg 10 10 100 100 re f"}}));
  constexpr int kJobs = 5;
  std::vector<fvtest::ToolResult> results(kJobs);
  std::vector<std::thread> runs;
  for (int k = 0; k < kJobs; ++k)
    runs.emplace_back([&, k] { results[k] = Run({std::to_string(40 + k), GetUserName(), "Same", "1", "", job}); });
  for (std::thread& run : runs) run.join();
  for (const fvtest::ToolResult& r : results) EXPECT_EQ(r.status, 0) << r.output;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_)) {
    names.insert(entry.path().filename());
    EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
  }
  EXPECT_EQ(names, (std::set<std::string>{"Same.pdf", "Same (1).pdf", "Same (2).pdf", "Same (3).pdf",
                                          "Same (4).pdf"}));
}

TEST_F(CupsBackendTest, FailuresUseTheBackendCodes) {
  // Wrong arguments: failed.
  EXPECT_EQ(Run({"1", "2", "3"}).status, 1);
  // A job that is no document: cancelled, with the reason.
  const std::string junk = dir_.Child("junk.bin");
  WriteAll(junk, "GIF89a not a print job");
  fvtest::ToolResult r = Run({"5", GetUserName(), "junk", "1", "", junk});
  EXPECT_EQ(r.status, 5) << r.output;
  EXPECT_NE(r.output.find("ERROR: "), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(out_ + "/junk.pdf"));
  // A user the system does not know: cancelled.
  r = Run({"7", "no-such-user-x", "x", "1", "", junk});
  EXPECT_EQ(r.status, 5) << r.output;
  EXPECT_NE(r.output.find("is not known"), std::string::npos) << r.output;
  // No spoolix-spool: the queue stops.
  fvtest::ScopedEnv missing("SPOOLIX_SPOOL", dir_.Child("no-such-program"));
  r = Run({"6", GetUserName(), "x", "1", "", junk});
  EXPECT_EQ(r.status, 4) << r.output;
}

// Root's own jobs are read and drawn by an unprivileged account; root only
// copies the finished PDF into its folder.
TEST_F(CupsBackendTest, RootJobsAreDrawnWithoutPrivileges) {
  if (geteuid() != 0) GTEST_SKIP() << "only root's jobs change accounts; this test runs as another user";
  const fvtest::ToolResult nobody = fvtest::RunTool({"id", "-u", "nobody"});
  ASSERT_EQ(nobody.status, 0) << nobody.output;
  const bool dedicated = fvtest::RunTool({"id", "-u", "spoolix"}).status == 0;
  // A stand-in for spoolix-spool that says who runs it, in a folder every
  // account can read.
  char wrapFolder[] = "/tmp/spoolix-wrap.XXXXXX";
  ASSERT_NE(mkdtemp(wrapFolder), nullptr);
  chmod(wrapFolder, 0755);
  const std::string wrapper = std::string(wrapFolder) + "/spoolix-spool";
  WriteAll(wrapper, std::string("#!/bin/sh\necho \"INFO: drawn by uid $(id -u)\" >&2\nexec ") +
                        FV_SPOOLIX_SPOOL + " \"$@\"\n");
  chmod(wrapper.c_str(), 0755);
  fvtest::ScopedEnv spool("SPOOLIX_SPOOL", wrapper);
  const std::string job = dir_.Child("root.pdf");
  WriteAll(job, MakePdf({{"0 0 300 300", "0 0 1 rg 10 10 100 100 re f"}}));
  const fvtest::ToolResult r = Run({"30", "root", "Root report", "1", "", job});
  fs::remove_all(wrapFolder);
  ASSERT_EQ(r.status, 0) << r.output;
  if (!dedicated) {
    std::string uid = nobody.output;
    uid.erase(uid.find_last_not_of(" \n") + 1);
    EXPECT_NE(r.output.find("INFO: drawn by uid " + uid + "\n"), std::string::npos) << r.output;
  }
  EXPECT_EQ(r.output.find("INFO: drawn by uid 0\n"), std::string::npos) << r.output;
  const std::string pdf = out_ + "/Root report.pdf";
  struct stat st;
  ASSERT_EQ(lstat(pdf.c_str(), &st), 0) << r.output;
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 077, 0u);
  ExpectValidPdf(pdf);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace platform
