// libdocforge.so through its own entry points: the extension table, the
// registry hand-off, image pages, text and RTF printed through the virtual
// printer, Office documents through LibreOffice, and failures that leave no
// file behind.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_gif.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/automation/automation.h"
#include "platform/filemap/user_lock.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

namespace fs = std::filesystem;

// The library as its host loads it.
class Docforge {
 public:
  // Each entry point is looked up by name after a single dlopen. A library that fails to load, or
  // lacks a name, leaves its pointer null, and Loaded turns that into one answer for the fixture
  // to check before any call goes through the pointers.
  Docforge() {
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a later conversion.
    // RTLD_LOCAL keeps the library's names out of the global scope, so they are reached only
    // through this handle.
    handle_ = dlopen(FV_DOCFORGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    // The signatures in these casts are written out by hand. The compiler cannot compare them with
    // the library, so a changed parameter list there has to be repeated here and in the fields
    // below.
    createCreator = reinterpret_cast<void* (*)()>(dlsym(handle_, "CreateCreator"));
    setFileInfo = reinterpret_cast<void (*)(void*, const char16_t*, const char16_t*, int, int, int)>(
        dlsym(handle_, "SetFileInfo"));
    setPrinterName = reinterpret_cast<void (*)(void*, const char16_t*)>(dlsym(handle_, "SetPrinterName"));
    create = reinterpret_cast<int (*)(void*)>(dlsym(handle_, "Create"));
    destroyCreator = reinterpret_cast<void (*)(void*)>(dlsym(handle_, "DestroyCreator"));
  }
  ~Docforge() {
    if (handle_) dlclose(handle_);
  }
  bool Loaded() const { return handle_ && createCreator && setFileInfo && setPrinterName && create && destroyCreator; }
  // Needs a loaded handle. With glibc a null handle is RTLD_DEFAULT, so the lookup would search
  // the whole process instead of this library.
  void* Symbol(const char* name) const { return dlsym(handle_, name); }

  // One whole conversion as the editor runs it.
  int Convert(const std::string& source, const std::string& output,
              const std::u16string& printer = u"Quillon Printer") {
    // The order is fixed: create, file info, printer name, run, destroy. The creator is destroyed
    // whatever the result, so a failed conversion does not overlap the next one made through
    // Convert.
    void* creator = createCreator();
    // The converted strings are temporaries that die at the end of this statement, before create
    // runs, so these pointers are good only during the call.
    setFileInfo(creator, platform::Utf8ToUtf16(source).c_str(), platform::Utf8ToUtf16(output).c_str(), 1, 1, 1);
    setPrinterName(creator, printer.c_str());
    const int result = create(creator);
    destroyCreator(creator);
    return result;
  }

  void* (*createCreator)() = nullptr;
  void (*setFileInfo)(void*, const char16_t*, const char16_t*, int, int, int) = nullptr;
  void (*setPrinterName)(void*, const char16_t*) = nullptr;
  int (*create)(void*) = nullptr;
  void (*destroyCreator)(void*) = nullptr;

 private:
  void* handle_ = nullptr;
};

// Reads the "FileName" value from the current user's key, where a conversion leaves its output
// path. A key that cannot be opened gives an empty string, which then fails the comparison in the
// test.
std::u16string HandedOverPath() {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0,
                             platform::KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return {};
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only fetches the size in bytes; the second one fills a
  // buffer of exactly that size.
  platform::RegQueryValueEx(key, u"FileName", nullptr, &type, nullptr, &size);
  std::vector<BYTE> bytes(size);
  platform::RegQueryValueEx(key, u"FileName", nullptr, &type, bytes.data(), &size);
  platform::RegCloseKey(key);
  // The size is in bytes, so it is halved for UTF-16 units: 8 bytes make 4 characters. No
  // terminator is stripped, so a stored one would stay in the string and break an equality check.
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), size / 2);
}

// Pages of a PDF and the first page's MediaBox as "W x H".
struct PdfFacts {
  // Zero pages and an empty size also stand for a file that did not parse, so a comparison with
  // expected values fails instead of crashing.
  int pages = 0;
  std::string size;
};
PdfFacts FactsOf(const std::string& path) {
  PdfFacts facts;
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) return facts;
  CPDF_Document* doc = parser.GetDocument();
  facts.pages = doc->GetPageCount();
  if (facts.pages > 0) {
    const CFX_FloatRect box = doc->GetPage(0)->GetRect("MediaBox");
    // The casts drop fractions: a width of 595.2 would read "595". The callers that compare this
    // string expect whole points.
    facts.size = std::to_string(static_cast<int>(box.right - box.left)) + " x " +
                 std::to_string(static_cast<int>(box.top - box.bottom));
  }
  return facts;
}

// The assertions return from this helper only, so a test that calls it runs on after a failure
// here. They also oblige it to return void.
void WriteJpeg(const std::string& path, int width, int height) {
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(width, height, FXDIB_Rgb));
  bitmap.Clear(0xFF3366CC);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FXCodec_JpegEncode(&bitmap, 80, nullptr, &bytes));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// GoogleTest builds a new fixture for each test, so every test loads the library and gets its
// temporary directory afresh, and no output of one test is seen by the next.
class DocforgeTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the bodies can call through the
  // pointers without checking them again.
  void SetUp() override { ASSERT_TRUE(lib_.Loaded()) << dlerror(); }
  std::string Out(const std::string& name) const { return dir_.Child(name); }

  // A PDF that passes qpdf --check.
  static void ExpectValid(const std::string& pdf) {
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    const fvtest::ToolResult check = fvtest::QpdfCheck(pdf);
    EXPECT_EQ(check.status, 0) << check.output;
  }
  // Each entry is searched as a plain substring of the extracted text, so one with spaces in it
  // must come out on a single line with the same spacing. The whole text is printed on a miss.
  static void ExpectWords(const std::string& pdf, const std::vector<std::string>& words) {
    ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
    const std::string text = fvtest::PdfToText(pdf).output;
    for (const std::string& word : words) EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
  }

  Docforge lib_;
  fvtest::ScopedTempDir dir_;
};

TEST_F(DocforgeTest, ExportsAndTheirNullCreator) {
  for (const char* name : {"CreateCreator", "SetFileInfo", "SetPrinterName", "Create", "DestroyCreator",
                           "DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_NE(lib_.Symbol(name), nullptr) << name;
  // Nothing of the library's own code is exported besides.
  EXPECT_EQ(lib_.Symbol("RunCreate"), nullptr);
  auto getClass = reinterpret_cast<int32_t (*)(const void*, const void*, void**)>(lib_.Symbol("DllGetClassObject"));
  // Starts as a non-null value, so that finding null afterwards proves that the call wrote to it.
  void* object = reinterpret_cast<void*>(1);
  // The result is signed and negative when its top bit is set; the cast lets it be compared with
  // the unsigned hex constant.
  EXPECT_EQ(static_cast<uint32_t>(getClass(nullptr, nullptr, &object)), 0x80040111u);
  EXPECT_EQ(object, nullptr);
  for (const char* name : {"DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_EQ(reinterpret_cast<int32_t (*)()>(lib_.Symbol(name))(), 0) << name;
  // A null creator: nothing happens.
  lib_.setFileInfo(nullptr, u"a.txt", u"/tmp/a.pdf", 1, 1, 1);
  lib_.setPrinterName(nullptr, u"x");
  lib_.destroyCreator(nullptr);
  EXPECT_EQ(lib_.create(nullptr), -1);
}

// With no office to start, the result code shows which converter the extension picked: -4 for doc
// and docx, -5 for xlsx, -6 for ppt and pptx. The sources are never created, so the failure to
// start comes before the -7 that a missing document gives when LibreOffice is present.
TEST_F(DocforgeTest, ExtensionsChooseTheConverter) {
  // A PATH without LibreOffice: the Office converters cannot start.
  fvtest::ScopedEnv path("PATH", dir_.Child("empty-bin"));
  // Cleared as well, because a value inherited from the environment could still lead to an
  // installed office.
  fvtest::ScopedEnv office("FOLIVANE_SOFFICE", std::nullopt);
  fs::create_directories(dir_.Child("empty-bin"));
  fs::create_directories(dir_.Child("dir.d"));
  struct Case {
    std::string source;
    int result;
  };
  // Upper-case extensions must choose as lower-case ones do. In "dir.d/file" the last dot belongs
  // to the directory, and in "archive.tar.gz" only an unknown ending follows the last dot; both
  // give -1, as the empty path does.
  const Case cases[] = {
      {"", -1},
      {dir_.Child("Report.DOCX"), -4},
      {dir_.Child("report.doc"), -4},
      {dir_.Child("ledger.XLSX"), -5},
      {dir_.Child("slides.pptx"), -6},
      {dir_.Child("slides.ppt"), -6},
      {dir_.Child("archive.tar.gz"), -1},
      {dir_.Child("README"), -1},
      {"/tmp/noextension", -2},
      {dir_.Child("dir.d") + "/file", -1},
      {dir_.Child("picture.tiff"), -1},
  };
  for (const Case& c : cases) {
    // All cases share one output path, so a file left behind by one of them would be noticed by
    // the next as well.
    const std::string output = Out("out.pdf");
    EXPECT_EQ(lib_.Convert(c.source, output), c.result) << c.source;
    EXPECT_FALSE(fs::exists(output)) << c.source;
  }
}

TEST_F(DocforgeTest, FileNameIsHandedOverBySetFileInfo) {
  void* creator = lib_.createCreator();
  const std::string output = Out("handed over.pdf");
  // The source does not exist and create is never called on this creator: the path is handed over
  // by this call alone.
  lib_.setFileInfo(creator, u"/tmp/a.txt", platform::Utf8ToUtf16(output).c_str(), 0x101, 1, 1);
  EXPECT_EQ(HandedOverPath(), platform::Utf8ToUtf16(output));
  // While this conversion holds the hand-off, another one leaves it alone
  // and writes its own when it runs.
  void* other = lib_.createCreator();
  const std::string jpeg = dir_.Child("p.jpg"), second = Out("second.pdf");
  WriteJpeg(jpeg, 40, 30);
  lib_.setFileInfo(other, platform::Utf8ToUtf16(jpeg).c_str(), platform::Utf8ToUtf16(second).c_str(), 1, 1, 1);
  EXPECT_EQ(HandedOverPath(), platform::Utf8ToUtf16(output));
  // The first creator has to go before the other one runs, since it holds the hand-off until it is
  // destroyed. The registry then shows the second path, although an image is being converted and
  // not a printed document.
  lib_.destroyCreator(creator);
  EXPECT_EQ(lib_.create(other), 0);
  EXPECT_EQ(HandedOverPath(), platform::Utf8ToUtf16(second));
  lib_.destroyCreator(other);
}

TEST_F(DocforgeTest, ImagesBecomeOnePagePdfs) {
  const std::string jpg = dir_.Child("photo.JPG"), jpeg = dir_.Child("photo.jpeg");
  WriteJpeg(jpg, 800, 600);
  WriteJpeg(jpeg, 800, 600);
  struct Case {
    std::string source;
    const char* size;
  };
  const Case cases[] = {
      {jpg, "800 x 600"},    // ".jpg": one point per pixel, the JPEG as it is
      {jpeg, "800 x 600"},   // decoded, but with no resolution: the same rule
  };
  for (const Case& c : cases) {
    // The source's extension stays in the name, giving "photo.JPG.pdf" and "photo.jpeg.pdf", so
    // the two results do not overwrite each other.
    const std::string output = Out(fs::path(c.source).filename().string() + ".pdf");
    ASSERT_EQ(lib_.Convert(c.source, output), 0) << c.source;
    ExpectValid(output);
    const PdfFacts facts = FactsOf(output);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_EQ(facts.size, c.size) << c.source;
  }
  const fvtest::ToolResult info = fvtest::PdfInfo(Out("photo.JPG.pdf"));
  // The line end right after the name rules out anything following it in the Producer entry.
  EXPECT_TRUE(std::regex_search(info.output, std::regex("Producer: +Quillon\n"))) << info.output;
  ASSERT_TRUE(fvtest::NeedTool("pdfimages"));
  // pdfimages names the encoding of each image in its list; "jpeg" means the picture is still
  // stored as JPEG data and was not repacked with another filter.
  EXPECT_NE(fvtest::RunTool({"pdfimages", "-list", Out("photo.JPG.pdf")}).output.find("jpeg"), std::string::npos);

  // An unreadable image leaves nothing at the path; a file that was there
  // before stays as it was.
  const std::string broken = dir_.Child("broken.jpg");
  std::ofstream(broken) << "not a jpeg";
  const std::string output = Out("broken.pdf");
  // A file that is there but cannot be decoded gives -7, the same code as the missing PNG at the
  // end of this test.
  EXPECT_EQ(lib_.Convert(broken, output), -7);
  EXPECT_FALSE(fs::exists(output));
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // conversion starts.
  std::ofstream(output) << "earlier";
  EXPECT_EQ(lib_.Convert(broken, output), -7);
  std::ifstream kept(output);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "earlier");
  EXPECT_EQ(lib_.Convert(dir_.Child("missing.png"), Out("missing.pdf")), -7);
}

// The rectangle (left, bottom, right, top) the first page's image covers.
CFX_FloatRect ImageRectOf(const std::string& path) {
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) return {};
  CPDF_Page page;
  if (!page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(0))) return {};
  // The object list is filled by parsing the content, so this has to come before the walk.
  page.ParseContent();
  // GetNextObject moves the position on itself, which is why the loop has no step of its own; a
  // null position ends it.
  for (FX_POSITION pos = page.GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* object = page.GetNextObject(pos);
    if (object && object->GetType() == PDFPAGE_IMAGE) return object->GetRect();
  }
  return {};
}

// Images other than ".jpg" that record a resolution keep their size at it
// on a Letter page; larger ones are shrunk into the printable area (a
// quarter inch inside the edges) with their proportions, and they are
// centred. Those that record none (GIF, PNG without pHYs) are as the ".jpg"
// files: a page of one point per pixel that the picture fills.
TEST_F(DocforgeTest, ImagesKeepTheirSizeAndProportions) {
  ASSERT_TRUE(fvtest::NeedTool("pdfimages"));
  struct Case {
    const char* name;
    int width, height, dpi;  // dpi 0: no resolution in the file
    // First the size of the placed picture, then that of the page, both in points.
    double pointsWide, pointsHigh;
    double pageWide, pageHigh;
  };
  // Pixels become points as pixels * 72 / dpi: 1200 at 300 dpi is 288. The printable area is 612 -
  // 36 = 576 by 792 - 36 = 756. "wide.png" is scaled by 576 / 1440 = 0.4, so 360 becomes 144;
  // "tall.png" by 756 / 1200 = 0.63, so 240 becomes 151.2.
  const Case cases[] = {
      {"banner.png", 800, 300, 0, 800, 300, 800, 300},
      {"scan.png", 1200, 600, 300, 288, 144, 612, 792},
      {"wide.png", 6000, 1500, 300, 576, 144, 612, 792},  // 1440 x 360 pt, shrunk to the area's width
      {"tall.png", 1000, 5000, 300, 151.2, 756, 612, 792},  // 240 x 1200 pt, shrunk to its height
      {"tall.gif", 300, 1600, 0, 300, 1600, 300, 1600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFX_DIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(c.width, c.height, FXDIB_Rgb));
    bitmap.Clear(0xFF3366CC);
    std::vector<uint8_t> bytes;
    CFX_DIBAttribute resolution;
    resolution.m_nXDPI = resolution.m_nYDPI = c.dpi;
    // For dpi 0 the PNG encoder is given no attribute at all further down, so no resolution gets
    // into the file. The GIF encoder takes no such argument.
    resolution.m_wDPIUnit = c.dpi ? FXCODEC_RESUNIT_INCH : FXCODEC_RESUNIT_NONE;
    const std::string source = dir_.Child(c.name);
    if (fs::path(source).extension() == ".gif")
      ASSERT_TRUE(FXCodec_GifEncode(&bitmap, &bytes));
    else
      ASSERT_TRUE(FXCodec_PngEncode(&bitmap, FALSE, c.dpi ? &resolution : nullptr, &bytes));
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string output = Out(std::string(c.name) + ".pdf");
    ASSERT_EQ(lib_.Convert(source, output), 0);
    ExpectValid(output);
    char size[64];
    // %g writes 800.0 as "800", the same form as the whole numbers from FactsOf.
    std::snprintf(size, sizeof size, "%g x %g", c.pageWide, c.pageHigh);
    EXPECT_EQ(FactsOf(output).size, size);
    const CFX_FloatRect placed = ImageRectOf(output);
    EXPECT_NEAR(placed.right - placed.left, c.pointsWide, 0.01);
    EXPECT_NEAR(placed.top - placed.bottom, c.pointsHigh, 0.01);
    // Equal space on both sides: for "scan.png" (612 - 288) / 2 = 162 from the left and (792 -
    // 144) / 2 = 324 from the bottom. Where the picture fills its page both are 0.
    EXPECT_NEAR(placed.left, (c.pageWide - c.pointsWide) / 2, 0.01);
    EXPECT_NEAR(placed.bottom, (c.pageHigh - c.pointsHigh) / 2, 0.01);
    // As another reader sees it: the same pixels per inch across and down.
    const std::string list = fvtest::RunTool({"pdfimages", "-list", output}).output;
    // The density after scaling, not the one in the file: "wide.png" gives 6000 * 72 / 576 = 750
    // and "tall.png" 476.19, rounded to 476. The pattern wants this number in two neighbouring
    // columns, so a stretched picture would not match.
    const int ppi = static_cast<int>(std::lround(c.width * 72 / c.pointsWide));
    EXPECT_TRUE(std::regex_search(list, std::regex("\\s" + std::to_string(ppi) + "\\s+" +
                                                    std::to_string(ppi) + "\\s")))
        << list;
  }
}

TEST_F(DocforgeTest, TextAndRichTextArePrinted) {
  const std::string txt = Out("notes.pdf"), rtf = Out("styled.pdf");
  ASSERT_EQ(lib_.Convert(fvtest::TestDataPath("docforge/notes.txt"), txt), 0);
  ExpectValid(txt);
  ExpectWords(txt, {"Kestrel", "Indented heron line", "word30", "Cormorant"});
  EXPECT_EQ(FactsOf(txt).pages, 2);

  ASSERT_EQ(lib_.Convert(fvtest::TestDataPath("docforge/styled.rtf"), rtf), 0);
  ExpectValid(rtf);
  // The escaped bytes are "café" and the euro sign in UTF-8.
  ExpectWords(rtf, {"Albatross Almanac", "bolded puffin", "slanted gannet", "caf\xC3\xA9", "\xE2\x82\xAC", "Petrel"});
  const std::string text = fvtest::PdfToText(rtf).output;
  EXPECT_EQ(text.find("Hidden"), std::string::npos);
  EXPECT_EQ(FactsOf(rtf).pages, 2);
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::string fonts = fvtest::RunTool({"pdffonts", rtf}).output;
  // An embedded subset is listed with a tag and a plus sign before its name, so the plus shows
  // that the font is subsetted. The space after the name keeps "-Bold" from matching
  // "-BoldItalic".
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+LiberationSans-Bold ")));
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+LiberationSans-Italic ")));
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+LiberationSerif ")));
}

// An RTF file of the given head (paper, margins) with `count` justified
// paragraphs of 40 to 89 words, the same for every run.
std::string RtfOfParagraphs(const std::string& head, int count, uint32_t seed) {
  static const char* const kWords[] = {"harbour", "kestrel", "meadow", "lantern", "granite", "willow",
                                       "orchard", "beacon", "cobble", "thistle", "bramble", "falcon",
                                       "quarry", "pebble", "heron", "saddle", "tundra", "marsh"};
  auto next = [&seed] {
    // A linear congruential generator on 32 unsigned bits, where overflow wraps by definition. The
    // text, and with it the expected page counts, is therefore the same on every platform.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n" + head + "\n";
  for (int i = 0; i < count; ++i) {
    rtf += "\\pard\\qj\\sa120\\f0\\fs24 Paragraph" + std::to_string(i + 1);
    // The count is drawn once, as the loop starts: 40 plus 0 to 49. The 18 is the number of
    // entries in kWords and must change along with that list.
    for (uint32_t n = 40 + next() % 50; n > 0; --n) rtf += std::string(" ") + kWords[next() % 18];
    rtf += ".\\par\n";
  }
  return rtf + "}";
}

TEST_F(DocforgeTest, RichTextIsPrintedOnItsOwnPaper) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  struct Case {
    const char* what;
    std::string head;
    int paragraphs;
    const char* size;  // every page's, as pdfinfo gives it
    int pages;         // as LibreOffice lays the same file out
  };
  // Paper and margins are in twips, 20 to a point: 1134 is 56.7 points or 2 cm, 1440 is one inch.
  // The A4 sizes agree with whole pixels at 300 dpi: 210 mm is 2480 pixels, and 2480 * 72 / 300 =
  // 595.2; 297 mm is 3507 pixels, or 841.68 points.
  const Case cases[] = {
      {"A4 with 2 cm margins", "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134", 120,
       "595.2 x 841.68 pts (A4)", 14},
      {"landscape A4 with 1-inch margins", "\\paperw16838\\paperh11906\\landscape\\margl1440\\margr1440\\margt1440\\margb1440",
       60, "841.68 x 595.2 pts (A4)", 9},
      {"no paper given: the printer's", "", 60, "612 x 792 pts (letter)", 8},
  };
  for (const Case& c : cases) {
    const std::string rtf = dir_.Child("paper.rtf"), pdf = Out("paper.pdf");
    std::ofstream(rtf, std::ios::binary) << RtfOfParagraphs(c.head, c.paragraphs, 7);
    ASSERT_EQ(lib_.Convert(rtf, pdf), 0) << c.what;
    ExpectValid(pdf);
    // Given a page range, pdfinfo prints a size line for each page; 99 is beyond the longest
    // document here, so all pages are covered.
    const std::string info = fvtest::RunTool({"pdfinfo", "-f", "1", "-l", "99", pdf}).output;
    const std::regex pageSize("Page +[0-9]+ size: +([^\n]*)");
    int pages = 0;
    for (std::sregex_iterator it(info.begin(), info.end(), pageSize), end; it != end; ++it, ++pages)
      EXPECT_EQ((*it)[1].str(), c.size) << c.what << ", page " << pages + 1;
    EXPECT_EQ(pages, c.pages) << c.what;
    // The trailing space keeps "Paragraph1 " from being found in "Paragraph10". Finding the last
    // paragraph shows that the end of the text was printed too.
    ExpectWords(pdf, {"Paragraph1 ", "Paragraph" + std::to_string(c.paragraphs) + " "});
  }
  // Sections of their own paper: portrait, landscape, portrait again.
  const std::string rtf = dir_.Child("sections.rtf"), pdf = Out("sections.pdf");
  // Four sections make three pages, because the last one is marked \sbknone and continues on the
  // page of the third. The \sectd before "Again" drops the landscape paper of the second section
  // and returns to the document's A4.
  std::ofstream(rtf, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\paperw11906\\paperh16838"
         "\\sectd\\pard Portrait\\sect\\sectd\\pgwsxn16838\\pghsxn11906\\lndscpsxn\\pard Landscape\\sect"
         "\\sectd\\pard Again\\sect\\sectd\\sbknone\\pard Continuous\\par}";
  ASSERT_EQ(lib_.Convert(rtf, pdf), 0);
  const std::string info = fvtest::RunTool({"pdfinfo", "-f", "1", "-l", "9", pdf}).output;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  595.2 x 841.68"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.68 x 595.2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  595.2 x 841.68"), std::string::npos) << info;
  // The dash sends the text to standard output, and the range limits it to page 3, so the word
  // cannot be found on another page.
  const std::string third = fvtest::RunTool({"pdftotext", "-f", "3", "-l", "3", pdf, "-"}).output;
  EXPECT_NE(third.find("Continuous"), std::string::npos) << third;
}

TEST_F(DocforgeTest, CharactersLiberationLacksComeFromAnInstalledFaceThatHasThem) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::string source = Out("japanese.txt"), pdf = Out("japanese.pdf");
  // "Tokyo station" and "Hello, world." in Japanese, between Latin words.
  std::ofstream(source, std::ios::binary) << "Plan \xE6\x9D\xB1\xE4\xBA\xAC\xE9\xA7\x85 ok\n"
                                             "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"
                                             "\xE4\xB8\x96\xE7\x95\x8C\xE3\x80\x82\n";
  ASSERT_EQ(lib_.Convert(source, pdf), 0);
  ExpectValid(pdf);
  ExpectWords(pdf, {"Plan \xE6\x9D\xB1\xE4\xBA\xAC\xE9\xA7\x85 ok",
                    "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE4\xB8\x96\xE7\x95\x8C"});
  const std::string fonts = fvtest::RunTool({"pdffonts", pdf}).output;
  // Both fonts must be present: the Latin words stay in the usual fixed-pitch face, and only the
  // characters it lacks come from the other. The three "yes" columns say that this font is
  // embedded, subsetted and mapped to Unicode, which the text extraction above relies on.
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+LiberationMono ")));
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+WenQuanYiMicroHei +CID TrueType +Identity-H +yes +yes +yes")))
      << fonts;
}

TEST_F(DocforgeTest, OfficeDocumentsGoThroughLibreOffice) {
  // Asks the platform's own lookup, so the test is skipped only where no office is found.
  if (platform::automation::FindOffice().empty())
    GTEST_SKIP() << "LibreOffice (soffice) not installed: Office conversion not tested";
  struct Case {
    const char* file;
    std::vector<std::string> words;
    int pages;
  };
  const Case cases[] = {
      {"report.docx", {"Quarterly walrus report", "zebra"}, 1},
      {"ledger.xlsx", {"Pelican", "4217", "Flamingo"}, 1},
      {"slides.pptx", {"Octopus agenda", "Narwhal summary"}, 2},
  };
  for (const Case& c : cases) {
    const std::string output = Out(std::string(c.file) + ".pdf");
    ASSERT_EQ(lib_.Convert(fvtest::TestDataPath(std::string("docforge/") + c.file), output), 0) << c.file;
    ExpectValid(output);
    ExpectWords(output, c.words);
    EXPECT_EQ(FactsOf(output).pages, c.pages) << c.file;
  }
  // A document that cannot be opened is a failure, with nothing left.
  const std::string bad = dir_.Child("missing.docx");
  // With LibreOffice present a missing document gives -7, not the -4 of a converter that could not
  // start.
  EXPECT_EQ(lib_.Convert(bad, Out("bad.pdf")), -7);
  EXPECT_FALSE(fs::exists(Out("bad.pdf")));
}

// Every job a conversion prints to the virtual printer says that its
// creator holds the hand-off lock: without it the spooler watches the lock
// for a quarter of a second before it takes the handed-over "FileName".
TEST_F(DocforgeTest, PrintJobsSayTheCreatorHoldsTheHandOff) {
  const std::string log = dir_.Child("spooler-calls.log");
  const std::string wrapper = dir_.Child("spoolix-spool");
  // The wrapper adds its arguments to the log as one line, then replaces itself with the real
  // spooler. "$@" passes every argument on unsplit, so the job runs as it would without the
  // wrapper.
  std::ofstream(wrapper) << "#!/bin/sh\necho \"$*\" >> '" << log << "'\nexec '" << FV_SPOOLIX_SPOOL
                         << "' \"$@\"\n";
  // Without execute permission the script could not be started in place of the spooler.
  fs::permissions(wrapper, fs::perms::owner_all);
  fvtest::ScopedEnv spooler("FOLIVANE_SPOOLIX_SPOOL", wrapper);
  std::vector<std::string> sources = {"notes.txt", "styled.rtf"};
  if (!platform::automation::FindOffice().empty()) sources.push_back("report.docx");
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    // The wrapper only appends, so the log is removed before each source; otherwise the flag from
    // an earlier job would satisfy the check. Removing a log that does not exist yet is no error.
    fs::remove(log);
    ASSERT_EQ(lib_.Convert(fvtest::TestDataPath("docforge/" + source), Out(source + ".pdf")), 0);
    // Pages in the result show that the wrapper did pass the job on to the real spooler.
    EXPECT_GT(FactsOf(Out(source + ".pdf")).pages, 0);
    std::ifstream in(log);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. A log that was never written gives an empty string, and the check below fails.
    const std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(calls.find("--creator-job"), std::string::npos) << calls;
  }
}

}  // namespace
