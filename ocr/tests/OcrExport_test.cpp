/*
 * Exports rendered text pages through the OCR engine and checks the written files with outside
 * tools such as xmllint, unzip, qpdf, pdftotext and pdfimages. A typical test makes its input in a
 * temporary folder, starts the engine, exports, reads the file back and looks for the words that
 * were drawn. The engine is global state (g_pContext), so each test pairs InitOCREngine with
 * DeinitOCREngine, and an export before the start is refused. Failures are judged by the return
 * code, the absence of an output file, the exception log and whether the progress registration
 * survives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "ocr/OCRContext.h"
#include "ocr/ocr_functions.h"
#include "ocr/tests/OcrTestSupport.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

std::u16string W(const std::string& text) { return platform::Utf8ToUtf16(text); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// With the defaults, null indexes and a count of 0 export every page of the input. The strings
// made by W live until the call returns, so the pointers passed here stay valid throughout it.
int32_t Export(uint32_t format, const std::string& input, const std::string& output, int32_t rtfMode = 0,
               const int32_t* indexes = nullptr, int32_t count = 0, const char16_t* password = nullptr,
               int32_t keep = 0) {
  return ExportOCRDocument(nullptr, format, indexes, count, W(input).c_str(), W(output).c_str(), password, keep, 0,
                           rtfMode);
}

void ExpectWellFormedXml(const std::string& path) {
  // With --noout xmllint prints no document, so the captured output holds its messages alone and
  // can serve as the failure text.
  fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", path});
  EXPECT_EQ(lint.status, 0) << path << ": " << lint.output;
}

// Every XML part of a ZIP container, checked by xmllint; returns the text of
// all parts.
std::string CheckZipParts(const std::string& zip, const std::string& folder) {
  // The -t option unpacks every entry and compares its checksum, so a damaged container fails here
  // before its parts are read.
  fvtest::ToolResult test = fvtest::RunTool({"unzip", "-t", zip});
  EXPECT_EQ(test.status, 0) << test.output;
  fvtest::ToolResult list = fvtest::RunTool({"unzip", "-Z1", zip});
  EXPECT_EQ(list.status, 0) << list.output;
  std::string all;
  int parts = 0;
  for (const std::string& name : ocrtest::Words(list.output)) {
    const bool xml = name.size() > 4 && (name.rfind(".xml") == name.size() - 4 || name.rfind(".rels") == name.size() - 5 ||
                                         name.rfind(".opf") == name.size() - 4 || name.rfind(".xhtml") == name.size() - 6);
    if (!xml) continue;
    // unzip reads names as patterns: '[' stands for itself only as "[[]".
    std::string pattern;
    // For example, [Content_Types].xml becomes [[]Content_Types].xml.
    for (char c : name) pattern += c == '[' ? std::string("[[]") : std::string(1, c);
    fvtest::ToolResult part = fvtest::RunTool({"unzip", "-p", zip, pattern});
    // Parts are saved under a running number because entry names can contain folders that do not
    // exist here. The same counter later shows how many parts were checked.
    const std::string path = folder + "/part" + std::to_string(parts++) + ".xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(part.output.data(), 1, part.output.size(), f);
    std::fclose(f);
    ExpectWellFormedXml(path);
    all += part.output;
  }
  // Without this check a container in which no name matched would pass with nothing examined.
  EXPECT_GT(parts, 1);
  return all;
}

// The UTF-16 strings of a BIFF8 workbook's shared string table, read back
// from the compound file.
std::vector<std::u16string> XlsStrings(const std::string& bytes) {
  std::vector<std::u16string> strings;
  // The file needs at least its 512-byte header and one 512-byte sector. Data that is not a
  // compound file gives an empty list, and the caller's word search then fails.
  if (bytes.size() < 1024 || std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return strings;
  auto u32 = [](const std::string& data, size_t at) {
    uint32_t v;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  };
  // Offset 48 of the header holds the first directory sector. Sector n starts at 512 + n * 512
  // because the header comes first, so sector 3 starts at byte 2048.
  const size_t directory = 512 + static_cast<size_t>(u32(bytes, 48)) * 512;
  // Entry 1 is the workbook stream, stored from sector 0 on.
  const std::string name(bytes.data() + directory + 128, 16);
  if (name != std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16)) return strings;
  const size_t size = u32(bytes, directory + 128 + 120);
  // The stream is cut out as one run of bytes, which requires its sectors to follow one another
  // without gaps.
  const std::string stream = bytes.substr(512, size);
  // Each byte goes through uint8_t before it is widened. Where char is signed, the bytes E9 00
  // would otherwise give 0xFFE9 instead of 0x00E9.
  auto u16 = [&stream](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(stream[at]) | (static_cast<uint8_t>(stream[at + 1]) << 8));
  };
  // Each record is a two-byte type, a two-byte length and the body. The step is at least 4 bytes,
  // so a record with an empty body still moves the loop forward.
  for (size_t at = 0; at + 4 <= stream.size();) {
    const uint16_t type = u16(at), length = u16(at + 2);
    if (type == 0x00FC) {
      // The body starts at at + 4 with two four-byte counts: all strings, then the distinct ones
      // at at + 8. The strings themselves begin at at + 12.
      size_t p = at + 12;
      const uint32_t unique = u32(stream, at + 8);
      // A string is a two-byte character count, a flag byte and the characters. The flag is
      // skipped unread, so the table has to store two bytes a character: a five-character string
      // moves p by 3 + 10 = 13 bytes. The second condition stops the loop at the end of the
      // record.
      for (uint32_t i = 0; i < unique && p + 3 <= at + 4 + length; ++i) {
        const uint16_t chars = u16(p);
        p += 3;
        std::u16string s;
        for (uint16_t c = 0; c < chars; ++c, p += 2) s += static_cast<char16_t>(u16(p));
        strings.push_back(s);
      }
    }
    at += 4 + length;
  }
  return strings;
}

// Opens a file in LibreOffice (converting it to text) when it is installed.
void ExpectLibreOfficeOpens(const std::string& path, const std::string& folder, const char* filter) {
  // LibreOffice is optional: without it this check passes silently, while the tools the format
  // test asserts are required.
  if (!fvtest::IsToolAvailable("soffice")) return;
  // The profile is placed in the test's own folder, so neither the user's settings nor a running
  // instance affects the conversion. The exit status is checked, not the converted text.
  fvtest::ToolResult convert = fvtest::RunTool(
      {"soffice", "--headless", "-env:UserInstallation=file://" + folder + "/lo", "--convert-to", filter, "--outdir",
       folder + "/lo-out", path});
  EXPECT_EQ(convert.status, 0) << convert.output;
}

struct FormatCase {
  uint32_t format;
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  const char* extension;
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would print the
// raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class OcrExportFormat : public testing::TestWithParam<FormatCase> {};

// Runs once for each entry of the list below. The switch first checks the form of the file and
// then sets text to the place where the recognised words should appear; the word count at the end
// is common to all formats.
TEST_P(OcrExportFormat, WritesAFileOtherToolsRead) {
  const FormatCase& c = GetParam();
  // The checkers come with tools/setup.sh.
  for (auto [tool, package] : {std::pair{"xmllint", "libxml2-utils"}, std::pair{"unzip", "unzip"},
                               std::pair{"qpdf", "qpdf"}, std::pair{"pdftotext", "poppler-utils"}})
    ASSERT_TRUE(fvtest::IsToolAvailable(tool)) << tool << " is missing (package " << package << ")";
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> snippet = ocrtest::SnippetBitmap(dir.path());
  ASSERT_NE(snippet, nullptr);
  const std::string input = dir.Child("snippet.png");
  ocrtest::WritePng(*snippet, 300, input);
  const std::string output = dir.Child(std::string("out.") + c.extension);
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  ASSERT_EQ(Export(c.format, input, output, 2), 0) << ocrtest::ReadExceptionLog();
  ASSERT_TRUE(Exists(output));
  const std::string bytes = ocrtest::ReadFile(output);
  const std::vector<std::string> expected = ocrtest::ExpectedWords(ocrtest::SnippetParagraphs());
  std::string text;  // where the words should be found

  switch (c.format) {
    case 0:  // RTF
      EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u);
      // RTF groups nest in braces, so unequal counts point to a group left open or closed twice.
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '{'), std::count(bytes.begin(), bytes.end(), '}'));
      text = bytes;
      ExpectLibreOfficeOpens(output, dir.path(), "txt");
      break;
    case 2:  // XLS
      // The space keeps the words of neighbouring cells from running together.
      for (const std::u16string& s : XlsStrings(bytes)) text += ocrtest::Utf8(s) + " ";
      ExpectLibreOfficeOpens(output, dir.path(), "csv");
      break;
    case 3: {  // PDF
      fvtest::ToolResult check = fvtest::QpdfCheck(output);
      EXPECT_EQ(check.status, 0) << check.output;
      text = fvtest::PdfToText(output).output;
      break;
    }
    case 1:   // HTML
    case 5:   // XML
    case 10:  // ALTO
    case 12:  // FB2
      ExpectWellFormedXml(output);
      text = bytes;
      break;
    case 7:   // DOCX
    case 8:   // XLSX
    case 9:   // PPTX
    case 11:  // EPUB
      text = CheckZipParts(output, dir.path());
      if (c.format == 11) {
        fvtest::ToolResult first = fvtest::RunTool({"unzip", "-Z1", output});
        EXPECT_EQ(first.output.rfind("mimetype\n", 0), 0u) << "the mimetype entry comes first";
      }
      break;
    // Of the formats in the list, plain text (4) is the one that lands here.
    default:
      text = bytes;
  }
  // The words stand in the file (in XML and RTF as parts of the markup).
  int found = 0;
  // Each word is cut at its first full stop or comma, so "end." is searched for as "end"; a word
  // without either is used whole. The search accepts a match inside a longer word, and one
  // expected word may be missing.
  for (const std::string& word : expected)
    if (text.find(word.substr(0, word.find_first_of(".,"))) != std::string::npos) ++found;
  EXPECT_GE(found, static_cast<int>(expected.size()) - 1) << text;
  DeinitOCREngine(nullptr);
}

// Number 6 is left out because exporting it writes no file, which a later test checks.
INSTANTIATE_TEST_SUITE_P(Formats, OcrExportFormat,
                         testing::Values(FormatCase{0, "Rtf", "rtf"}, FormatCase{1, "Html", "html"},
                                         FormatCase{2, "Xls", "xls"}, FormatCase{3, "Pdf", "pdf"},
                                         FormatCase{4, "Text", "txt"}, FormatCase{5, "Xml", "xml"},
                                         FormatCase{7, "Docx", "docx"}, FormatCase{8, "Xlsx", "xlsx"},
                                         FormatCase{9, "Pptx", "pptx"}, FormatCase{10, "Alto", "xml"},
                                         FormatCase{11, "Epub", "epub"}, FormatCase{12, "Fb2", "fb2"}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(OcrExport, PagesOfTiffAndProtectedPdfInputs) {
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> snippet = ocrtest::SnippetBitmap(dir.path());
  // Page 0 white, page 1 the snippet.
  CFX_DIBitmap blank;
  // The blank page has the snippet's size, so the two pages differ in content alone.
  blank.Create(snippet->GetWidth(), snippet->GetHeight(), FXDIB_Rgb);
  blank.Clear(0xFFFFFFFF);
  const std::string tiff = dir.Child("two.tif");
  ocrtest::WriteTiff({&blank, snippet.get()}, 300, tiff);
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);

  // Page indexes count from 0, so 1 picks the snippet and leaves out the white page.
  const int32_t second[] = {1};
  ASSERT_EQ(Export(4, tiff, dir.Child("second.txt"), 0, second, 1), 0) << ocrtest::ReadExceptionLog();
  const std::string text = ocrtest::ReadFile(dir.Child("second.txt"));
  EXPECT_NE(text.find("Quillon"), std::string::npos) << text;
  // Text export puts a form feed between pages, so its presence tells a two-page result from a
  // single page.
  EXPECT_EQ(text.find('\f'), std::string::npos) << "one page only";
  ASSERT_EQ(Export(4, tiff, dir.Child("all.txt")), 0);
  EXPECT_NE(ocrtest::ReadFile(dir.Child("all.txt")).find('\f'), std::string::npos) << "both pages";
  // A negative count hands over an empty choice: the engine takes nothing.
  EXPECT_EQ(Export(4, tiff, dir.Child("none.txt"), 0, second, -1), -9);
  EXPECT_FALSE(Exists(dir.Child("none.txt")));
  // A page the file does not have.
  const int32_t missing[] = {5};
  // An index beyond the last page is an engine failure (-8), distinct from the -9 that an empty
  // choice gives.
  EXPECT_EQ(Export(4, tiff, dir.Child("missing.txt"), 0, missing, 1), -8);

  // A PDF drawn at 300 dpi, opened with its password.
  const std::string pdf = ocrtest::WriteTextPdf(dir.Child("locked.pdf"), ocrtest::SnippetParagraphs(), 300, 60, "s3cret");
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(Export(4, pdf, dir.Child("pdf.txt"), 0, nullptr, 0, u"s3cret"), 0) << ocrtest::ReadExceptionLog();
  EXPECT_NE(ocrtest::ReadFile(dir.Child("pdf.txt")).find("Quillon"), std::string::npos);
  EXPECT_EQ(Export(4, pdf, dir.Child("wrong.txt"), 0, nullptr, 0, u"guess"), -8);
  // Leaving the password out of a locked file fails with the same code as a wrong one.
  EXPECT_EQ(Export(4, pdf, dir.Child("none.txt"), 0, nullptr, 0, nullptr), -8);
  // The log is read after both failed exports, since their entries are where a password could have
  // been quoted.
  const std::string log = ocrtest::ReadExceptionLog();
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << "no password in the log";
  EXPECT_EQ(log.find("guess"), std::string::npos) << "no password in the log";
  DeinitOCREngine(nullptr);
}

TEST(OcrExport, FormatsWithoutWriterKeptPagesAndFailures) {
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> snippet = ocrtest::SnippetBitmap(dir.path());
  const std::string input = dir.Child("snippet.png");
  ocrtest::WritePng(*snippet, 300, input);

  // This has to come before InitOCREngine: -3 is the answer while no engine is running.
  EXPECT_EQ(Export(4, input, dir.Child("x.txt")), -3) << "the export never starts the engine";
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  // An unsupported number answers 0, so a return of 0 alone does not prove that a file was
  // written. 13 is one past the highest format with a writer tested here.
  for (uint32_t format : {6u, 13u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Export(format, input, dir.Child("nothing")), 0) << format;
    EXPECT_FALSE(Exists(dir.Child("nothing"))) << format;
  }
  // keepDocument 1 after a text recognition: both pages are exported.
  ocrtest::ScopedBitmapHandle handle(snippet->Clone());
  FXImage image{handle.get(), 300, 300};
  IPlainText* plain = nullptr;
  // The recognised page stays in the engine's document after its text is released. The export with
  // keep set to 1 adds the input to it, which makes two pages and so a form feed.
  ASSERT_EQ(RecognizeOCRText(nullptr, &image, &plain, 0), 0);
  plain->Release();
  ASSERT_EQ(Export(4, input, dir.Child("kept.txt"), 0, nullptr, 0, nullptr, 1), 0);
  const std::string kept = ocrtest::ReadFile(dir.Child("kept.txt"));
  EXPECT_NE(kept.find('\f'), std::string::npos) << kept;

  // A failed flush or export is a failure, and leaves no file.
  for (const char* operation : {"Flush", "Export"}) {
    // The variable makes the engine fail at the named operation while this object is in scope,
    // that is, for one pass of the loop.
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", operation);
    // Registered anew for each pass, so that the check on progressParam has a registration to
    // find.
    SetOCRProgressCallback([](void*, double) -> int32_t { return 1; }, nullptr);
    EXPECT_EQ(Export(4, input, dir.Child("failed.txt")), -8) << operation;
    EXPECT_FALSE(Exists(dir.Child("failed.txt"))) << operation;
    EXPECT_NE(g_pContext->progressParam, nullptr) << "an export step failure keeps the registration";
  }
  {
    // A failure while recognising drops the registration.
    fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "Process");
    // The registration checked here is the one left by the loop above, which shows that the
    // "Process" failure is what removed it.
    EXPECT_EQ(Export(4, input, dir.Child("failed.txt")), -8);
    EXPECT_EQ(g_pContext->progressParam, nullptr);
  }
  // One entry each for Flush, Export and Process. The refused call before the start and the
  // formats without a writer add none.
  EXPECT_EQ(ocrtest::CountLogEntries(ocrtest::ReadExceptionLog()), 3);
  DeinitOCREngine(nullptr);
}

TEST(OcrExport, UnusableInputsAndLanguagesFailAsEngineFailuresByName) {
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> snippet = ocrtest::SnippetBitmap(dir.path());
  ocrtest::WritePng(*snippet, 300, dir.Child("whole.png"));
  const std::string png = ocrtest::ReadFile(dir.Child("whole.png"));
  auto write = [&dir](const char* name, const std::string& bytes) {
    FILE* f = std::fopen(dir.Child(name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write("empty.png", "");
  // The first third keeps the PNG signature but lacks the rest of the image data, so the file is
  // taken for a PNG and fails in decoding.
  write("cut.png", png.substr(0, png.size() / 3));
  // The name says PNG but the content does not, which shows that the content decides.
  write("notes.png", "not an image\n");
  ::mkdir(dir.Child("folder.png").c_str(), 0700);

  struct Row {
    const char* input;
    // Most texts start at the file name and include the quote that closes the path. The row for
    // cut.png has the words before the path instead; its reason is checked after the loop.
    const char* logged;  // the reason, naming the file
  } rows[] = {
      {"missing.png", "missing.png\" does not exist."},
      {"no-folder/page.png", "no-folder/page.png\" does not exist."},
      {"empty.png", "empty.png\" is empty."},
      {"cut.png", "The PNG image \""},
      {"notes.png", "notes.png\" is not an image the engine can read"},
      {"folder.png", "folder.png\" is a folder, not an image."},
  };
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  // Counted once as a baseline; each row must then add exactly one entry.
  int entries = ocrtest::CountLogEntries(ocrtest::ReadExceptionLog());
  const std::string output = dir.Child("out.pdf");
  for (const Row& r : rows) {
    SetOCRProgressCallback([](void*, double) -> int32_t { return 1; }, nullptr);
    // The engine refuses the add: an engine failure, which ends the
    // progress registration.
    EXPECT_EQ(Export(3, dir.Child(r.input), output), -8) << r.input;
    EXPECT_FALSE(Exists(output)) << r.input << ": nothing is exported";
    EXPECT_EQ(g_pContext->progressParam, nullptr) << r.input << ": the registration goes";
    const std::string log = ocrtest::ReadExceptionLog();
    EXPECT_EQ(ocrtest::CountLogEntries(log), ++entries) << r.input;
    // The last description is taken so that the message of an earlier row cannot satisfy this one.
    const std::string last = log.substr(log.rfind("Abbyy Description: "));
    EXPECT_NE(last.find(r.logged), std::string::npos) << last;
    EXPECT_NE(last.find(dir.Child(r.input)), std::string::npos) << "the full path: " << last;
  }
  // The truncated PNG is reported as one that cannot be decoded.
  EXPECT_NE(ocrtest::ReadExceptionLog().find("cut.png\" cannot be decoded"), std::string::npos);
  // The engine still works after them.
  EXPECT_EQ(Export(4, dir.Child("whole.png"), dir.Child("out.txt")), 0);
  DeinitOCREngine(nullptr);

  // A language that is not known fails the export that asks for it, naming
  // it; the output is not written.
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"xx", nullptr), 0);
  EXPECT_EQ(Export(4, dir.Child("whole.png"), dir.Child("xx.txt")), -8);
  EXPECT_FALSE(Exists(dir.Child("xx.txt")));
  EXPECT_NE(ocrtest::ReadExceptionLog().find("The language \"xx\" is not one the engine knows."), std::string::npos);
  DeinitOCREngine(nullptr);
}

}  // namespace

namespace {

// The columns of the one image `pdfimages -list` shows: encoding, bits per
// component and resolution.
struct ListedImage {
  std::string encoding;
  int bits = 0;
  int xPpi = 0, yPpi = 0;
  // Number of images listed. The other fields describe the last one, so they speak for the whole
  // file only when this is 1.
  int count = 0;
};

ListedImage ListImage(const std::string& pdf) {
  ListedImage image;
  fvtest::ToolResult list = fvtest::RunTool({"pdfimages", "-list", pdf});
  std::istringstream lines(list.output);
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2) continue;  // the heading and its rule
    const std::vector<std::string> f = ocrtest::Words(line);
    // Guards the reads up to f[13] below. The "object ID" column prints two words, at 10 and 11,
    // which puts the horizontal resolution at 12 and the vertical one at 13.
    if (f.size() < 14) continue;
    ++image.count;
    image.bits = std::atoi(f[7].c_str());
    image.encoding = f[8];
    image.xPpi = std::atoi(f[12].c_str());
    image.yPpi = std::atoi(f[13].c_str());
  }
  return image;
}

// The words pdftotext finds in a PDF, sorted.
std::vector<std::string> SortedPdfWords(const std::string& pdf) {
  std::vector<std::string> words = ocrtest::Words(fvtest::PdfToText(pdf).output);
  // Sorting removes differences in reading order but keeps duplicates, so comparing two lists also
  // compares how often each word occurs.
  std::sort(words.begin(), words.end());
  return words;
}

// Writes the searchable PDF of an image both with the adapter (`ours`) and
// with the tesseract command line, and checks that ours is a sound file no
// larger than the command line's in which pdftotext finds the same words.
void ExpectSearchablePdfLikeTheCommandLines(const std::string& input, const std::string& ours) {
  // The tesseract command takes a base name and adds ".pdf" itself, hence the suffix in the reads
  // below.
  const std::string theirs = ours + "-cli";
  // The caller must have started the engine. A failed ASSERT leaves this helper only, and the
  // calling test goes on.
  ASSERT_EQ(Export(3, input, ours), 0) << ocrtest::ReadExceptionLog();
  fvtest::ToolResult check = fvtest::QpdfCheck(ours);
  EXPECT_EQ(check.status, 0) << check.output;
  fvtest::ToolResult cli = fvtest::RunTool({"tesseract", input, theirs, "pdf"});
  ASSERT_EQ(cli.status, 0) << cli.output;
  EXPECT_LE(ocrtest::ReadFile(ours).size(), ocrtest::ReadFile(theirs + ".pdf").size());
  EXPECT_EQ(SortedPdfWords(ours), SortedPdfWords(theirs + ".pdf"));
}

}  // namespace

TEST(OcrExport, SearchablePdfKeepsThePageImageFormAndIsNoLargerThanTheCommandLines) {
  for (const char* tool : {"tesseract", "pdfimages", "pdftotext", "qpdf"})
    ASSERT_TRUE(fvtest::IsToolAvailable(tool)) << tool << " is missing (tools/setup.sh installs it)";
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::TextPageBitmap(dir.path());
  ASSERT_NE(page, nullptr);
  // The page in black and white only, in a 24-bit PNG file.
  CFX_DIBitmap blackWhite;
  blackWhite.Create(page->GetWidth(), page->GetHeight(), FXDIB_Rgb);
  for (int y = 0; y < page->GetHeight(); ++y)
    for (int x = 0; x < page->GetWidth(); ++x)
      blackWhite.SetPixel(x, y, FXARGB_R(page->GetPixel(x, y)) < 128 ? 0xFF000000 : 0xFFFFFFFF);
  ocrtest::WriteGrayImage(*page, ocrtest::GrayForm::kPng1, 300, dir.Child("bilevel.png"));
  ocrtest::WriteGrayImage(*page, ocrtest::GrayForm::kPng8, 300, dir.Child("gray.png"));
  ocrtest::WriteGrayImage(*page, ocrtest::GrayForm::kJpeg, 300, dir.Child("gray.jpg"));
  ocrtest::WritePng(blackWhite, 300, dir.Child("black-white.png"));

  // The depth follows the pixels and not the input file: black-white.png is a 24-bit file, but
  // with two colours in it the stored image must have one bit.
  struct Row {
    const char* input;
    int bits;              // of the stored image
    const char* encoding;  // pdfimages' name; null: CCITT or Flate
  } rows[] = {
      {"bilevel.png", 1, nullptr},
      {"black-white.png", 1, nullptr},
      {"gray.png", 8, "image"},
      {"gray.jpg", 8, "jpeg"},
  };
  const std::vector<std::string> expected = ocrtest::ExpectedWords(ocrtest::PageParagraphs());
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.input);
    // Each row overwrites the same output, so the checks have to be finished before the next pass.
    const std::string input = dir.Child(r.input), ours = dir.Child("ours.pdf");
    ExpectSearchablePdfLikeTheCommandLines(input, ours);
    const std::vector<std::string> found = ocrtest::Words(fvtest::PdfToText(ours).output);
    EXPECT_GE(ocrtest::WordAccuracy(expected, found), 0.95);

    const ListedImage image = ListImage(ours);
    EXPECT_EQ(image.count, 1);
    EXPECT_EQ(image.bits, r.bits);
    if (r.encoding)
      EXPECT_EQ(image.encoding, r.encoding);
    else
      EXPECT_TRUE(image.encoding == "ccitt" || image.encoding == "image") << image.encoding;
    // pdfimages works the resolution out from the size at which the image is drawn, so 300 also
    // shows that the page kept its physical size.
    EXPECT_EQ(image.xPpi, 300);
    EXPECT_EQ(image.yPpi, 300);
    if (r.encoding && std::string(r.encoding) == "jpeg") {
      // The JPEG file goes in as it is.
      ASSERT_EQ(fvtest::RunTool({"pdfimages", "-j", ours, dir.Child("out")}).status, 0);
      // With -j pdfimages writes a JPEG stream out unchanged, named out-000.jpg for the first
      // image. Equal bytes therefore prove that the input was not compressed again.
      EXPECT_EQ(ocrtest::ReadFile(dir.Child("out-000.jpg")), ocrtest::ReadFile(input));
    }
  }
  DeinitOCREngine(nullptr);
}

TEST(OcrExport, SearchablePdfOfARealPageHasEveryWordTheCommandLineFinds) {
  // A page with stray marks the engine reads as words without character
  // boxes: they still stand in the text layer.
  const std::string corpus = fvtest::CorpusDir();
  // A missing corpus skips the test, while a missing file in an existing corpus fails it.
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  const std::string source = corpus + "/pdfjs/issue8424.pdf";
  ASSERT_TRUE(Exists(source)) << source;
  for (const char* tool : {"tesseract", "pdftotext", "qpdf"})
    ASSERT_TRUE(fvtest::IsToolAvailable(tool)) << tool << " is missing (tools/setup.sh installs it)";
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::RenderPdfPage(source, 300);
  ASSERT_NE(page, nullptr);
  // The page is drawn once and saved, so the adapter and the tesseract command read the same
  // pixels.
  ocrtest::WriteGrayImage(*page, ocrtest::GrayForm::kPng8, 300, dir.Child("page.png"));
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  ExpectSearchablePdfLikeTheCommandLines(dir.Child("page.png"), dir.Child("ours.pdf"));
  DeinitOCREngine(nullptr);
}

namespace {

// A PDF page (5 x 3.5 in) holding the text page as a 1-bit image at `dpi`,
// as a scanner in black-and-white mode writes one.
std::string WriteBilevelScanPdf(const CFX_DIBitmap& page, int dpi, const std::string& path) {
  // The input counts as 300 dpi, so 200 scales by two thirds: 1500 x 1050 pixels become 1000 x
  // 700.
  std::unique_ptr<CFX_DIBitmap> scan = ocrtest::ScaleBitmap(page, dpi / 300.0, dpi / 300.0);
  const int width = scan->GetWidth(), height = scan->GetHeight();
  // PDF image rows are padded to whole bytes: 1000 pixels take 125 bytes and 1001 take 126.
  const size_t stride = (static_cast<size_t>(width) + 7) / 8;
  std::string bits(stride * static_cast<size_t>(height), '\0');
  // Bits start at 0, which is black, so white pixels alone are set. The leftmost pixel is the high
  // bit: x = 10 falls in byte 1 with mask 0x80 >> 2 = 0x20.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (FXARGB_R(scan->GetPixel(x, y)) >= 128)  // white is 1 in DeviceGray
        bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
  // An image fills a unit square, which this matrix stretches to 360 x 252 points. At 72 points an
  // inch that is 5 x 3.5 inches, the same as the MediaBox.
  const std::string content = "360 0 0 252 0 0 cm /Scan Do";
  // References such as "4 0 R" follow the position in this list, counted from 1, so reordering the
  // entries would break them.
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 360 252] /Resources << /XObject << /Scan 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
          " /ColorSpace /DeviceGray /BitsPerComponent 1 /Length " + std::to_string(bits.size()) + " >>\nstream\n" +
          bits + "\nendstream",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  });
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace

TEST(OcrExport, APageOfDigitsIsReadAsItStandsAndItsImageStaysLossless) {
  // Groups of ones in a monospaced face fool the orientation measures into
  // taking the page for one upside down; turned, it reads "TItl TItl". Read
  // as it stands, as the tesseract command reads it, it is ones.
  for (const char* tool : {"pdfimages", "pdftotext"})
    ASSERT_TRUE(fvtest::IsToolAvailable(tool)) << tool << " is missing (tools/setup.sh installs it)";
  fvtest::ScopedTempDir dir;
  std::string groups;
  for (int i = 0; i < 120; ++i) groups += "1111 ";
  const std::vector<ocrtest::TextParagraph> digits = {{"Liberation Mono", 12, groups.c_str()}};
  // The page of 432 x 324 points is 6 x 4.5 inches, or 1800 x 1350 pixels when drawn at 300 dpi.
  ASSERT_FALSE(ocrtest::WriteTextPdf(dir.Child("digits.pdf"), digits, 432, 324).empty());
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::RenderPdfPage(dir.Child("digits.pdf"), 300);
  ASSERT_NE(page, nullptr);
  ocrtest::WriteGrayImage(*page, ocrtest::GrayForm::kPng8, 300, dir.Child("digits.png"));
  const std::vector<std::string> expected = ocrtest::Words(groups);
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  ASSERT_EQ(Export(4, dir.Child("digits.png"), dir.Child("digits.txt")), 0) << ocrtest::ReadExceptionLog();
  const std::string text = ocrtest::ReadFile(dir.Child("digits.txt"));
  EXPECT_GE(ocrtest::WordAccuracy(expected, ocrtest::Words(text)), 0.95) << text;
  // The same image is exported again as a PDF, to show that the text layer reads upright as well.
  ASSERT_EQ(Export(3, dir.Child("digits.png"), dir.Child("digits-ocr.pdf")), 0);
  EXPECT_NE(ListImage(dir.Child("digits-ocr.pdf")).encoding, "jpeg");
  // Sorting does not affect this comparison, because every expected word is the same "1111".
  EXPECT_GE(ocrtest::WordAccuracy(expected, SortedPdfWords(dir.Child("digits-ocr.pdf"))), 0.95);
  DeinitOCREngine(nullptr);
}

TEST(OcrExport, SearchablePdfOfABilevelScanKeepsItLossless) {
  // A black-and-white scan at 200 dpi in a PDF, drawn at 300 dpi for
  // recognition: its edges come out in gray, and JPEG would be both larger
  // and lossy.
  ASSERT_TRUE(fvtest::IsToolAvailable("pdfimages")) << "pdfimages is missing (tools/setup.sh installs it)";
  fvtest::ScopedTempDir dir;
  std::unique_ptr<CFX_DIBitmap> page = ocrtest::TextPageBitmap(dir.path());
  ASSERT_NE(page, nullptr);
  const std::string scan = WriteBilevelScanPdf(*page, 200, dir.Child("scan.pdf"));
  ASSERT_EQ(InitOCREngine(nullptr, nullptr, u"en", nullptr), 0);
  ASSERT_EQ(Export(3, scan, dir.Child("scan-ocr.pdf")), 0) << ocrtest::ReadExceptionLog();
  const ListedImage image = ListImage(dir.Child("scan-ocr.pdf"));
  EXPECT_EQ(image.count, 1);
  // Which lossless encoding is chosen is left open; the test rules out JPEG.
  EXPECT_NE(image.encoding, "jpeg");
  // 300 is the resolution at which the page was drawn for recognition, not the scan's own 200.
  EXPECT_EQ(image.xPpi, 300);
  fvtest::ToolResult check = fvtest::QpdfCheck(dir.Child("scan-ocr.pdf"));
  EXPECT_EQ(check.status, 0) << check.output;
  // The bar is 0.9 here against 0.95 for pages drawn directly at 300 dpi, since this page was
  // reduced to 200 dpi and one bit a pixel before it was read.
  EXPECT_GE(ocrtest::WordAccuracy(ocrtest::ExpectedWords(ocrtest::PageParagraphs()),
                                  ocrtest::Words(fvtest::PdfToText(dir.Child("scan-ocr.pdf")).output)),
            0.9);
  DeinitOCREngine(nullptr);
}
