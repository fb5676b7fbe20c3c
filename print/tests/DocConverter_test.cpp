// The conversion engine object: real Word, Excel, PowerPoint, RTF and HTML
// files of a document's text, read back by outside tools; Save As and the
// Convert To commands through it; the text of corpus files against
// pdftotext, for the text export and the Word conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Parser.h"
#include <QFont>
#include <QImage>
#include <QPainter>
#include "platform/ocrengine/ocr_page_model.h"
#include "print/export/CExport_SaveAsTypeHander.h"
#include "print/export/CPDE_DocConverter.h"
#include "print/export/export_text.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "export_fixture.h"

namespace {

using exporttest::ExportTest;
using exporttest::U8;
using exporttest::W;

// Words separated by blanks; ligatures spelled out and soft hyphens
// dropped, where extractors may differ.
std::map<std::string, int> Words(std::string text) {
  const std::pair<const char*, const char*> spelled[] = {{"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"},
                                                         {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"},
                                                         {"\xEF\xAC\x84", "ffl"}, {"\xC2\xAD", ""}};
  for (const auto& s : spelled) {
    // The search resumes at the place of the replacement. None of the replacements contains a
    // searched sequence, so the loop comes to an end even where the replacement is empty.
    for (size_t at = text.find(s.first); at != std::string::npos; at = text.find(s.first, at))
      text.replace(at, std::string(s.first).size(), s.second);
  }
  std::map<std::string, int> words;
  std::string word;
  // Empty words are not counted, so a run of blanks separates words just as a single blank does.
  auto flush = [&] {
    if (!word.empty())
      ++words[word];
    word.clear();
  };
  // The byte has to be unsigned: as a negative signed char, a byte of a multi-byte UTF-8 character
  // would compare below the blank and split the word.
  for (unsigned char c : text) {
    if (c <= ' ') {
      flush();
      continue;
    }
    word += static_cast<char>(c);
  }
  // The last word has no blank after it and is counted here.
  flush();
  return words;
}

// The text export without its page separator lines.
std::string WithoutSeparators(const std::string& text) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed is still handled, and it gains one in the result, which
    // makes no difference to Words.
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    // A search from the back limited to position 0 is a test for the beginning of the line, so
    // longer rows of asterisks are dropped too.
    if (line.rfind("***********************************", 0) != 0)
      kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

// The number of words with repeats, not the number of different words.
int Count(const std::map<std::string, int>& words) {
  int n = 0;
  for (const auto& w : words)
    n += w.second;
  return n;
}

// Agreement of two word counts from 0 to 1, without regard to order. A repeated word counts as
// common only as often as both sides have it. With a twice and b once against a, b and c once
// each, 2 words are common out of 6 in total, which gives 2 x 2 / 6 = 0.67. Two empty sides agree
// fully.
double F1(const std::map<std::string, int>& ours, const std::map<std::string, int>& theirs) {
  int common = 0;
  for (const auto& w : ours) {
    auto it = theirs.find(w.first);
    if (it != theirs.end())
      common += std::min(w.second, it->second);
  }
  const int total = Count(ours) + Count(theirs);
  return total == 0 ? 1.0 : 2.0 * common / total;
}

// The character data of XML, tags as blanks, the five entities decoded.
std::string XmlCharacters(const std::string& xml) {
  std::string text;
  bool inTag = false;
  for (size_t i = 0; i < xml.size(); ++i) {
    const char c = xml[i];
    // The names compared below are prefixes, so "</w:p" also matches "</w:pPr>". The additional
    // blank does no harm, since Words ignores empty words.
    if (c == '<') {
      inTag = true;
      // Paragraph, run and cell ends stand between words; a run inside a
      // word does not.
      if (xml.compare(i, 5, "</w:p") == 0 || xml.compare(i, 5, "</a:p") == 0 || xml.compare(i, 5, "<w:br") == 0 ||
          xml.compare(i, 5, "</c>") == 0 || xml.compare(i, 5, "</si>") == 0 || xml.compare(i, 4, "<br") == 0 ||
          xml.compare(i, 3, "</p") == 0 || xml.compare(i, 6, "<w:tab") == 0)
        text += ' ';
      continue;
    }
    if (c == '>') {
      inTag = false;
      continue;
    }
    if (!inTag)
      text += c;
  }
  // The ampersand comes last: decoded earlier, "&amp;lt;" would turn into "&lt;" and then wrongly
  // into "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& entity : entities) {
    // Starting one character further on keeps a decoded "&" from being read again as the start of
    // another entity.
    for (size_t at = text.find(entity.first); at != std::string::npos; at = text.find(entity.first, at + 1))
      text.replace(at, std::string(entity.first).size(), entity.second);
  }
  return text;
}

// With -p, unzip writes the bare member to its output, so nothing is unpacked to disk.
std::string Unzipped(const std::string& archive, const std::string& member) {
  return fvtest::RunTool({"unzip", "-p", archive, member}).output;
}

// An empty list asks for the whole document; the tests below expect the words of both pages from
// it.
CFX_ArrayTemplate<int> AllPages() { return CFX_ArrayTemplate<int>(); }

// "harbour" stands only in these lines and "Second page" only in the next list, so a test can tell
// from them which pages were written. "report" stands in both and cannot serve for that.
const std::vector<std::string> kLines = {"Quarterly report of the harbour", "Ships arrived 42 and left 40",
                                         "Cargo weighed 1234 tonnes"};
const std::vector<std::string> kSecondLines = {"Second page closes the report"};

}  // namespace

TEST_F(ExportTest, PageLayoutHoldsTheTextInLinesAndWords) {
  // The second page is left without lines on purpose for the checks at the end.
  Open({{612, 792, kLines, "", ""}, {612, 792, {}, "", ""}});
  ocrengine::PageResult result;
  CPDE_DocConverter::PageLayout(doc_.GetPDFDocument(), 0, &result);
  // The layout is measured in pixels at 144 to the inch, two to a point: 612 points become 1224
  // and 792 become 1584.
  EXPECT_EQ(result.width, 1224);
  EXPECT_EQ(result.height, 1584);
  EXPECT_EQ(result.resolution, 144);
  const std::u16string text = result.PlainText();
  for (const std::string& line : kLines)
    EXPECT_NE(U8(CFX_WideString(text.c_str())).find(line), std::string::npos) << line;
  ASSERT_FALSE(result.Paragraphs().empty());
  const ocrengine::ParagraphInfo& paragraph = *result.Paragraphs().front();
  // Characters and text run in parallel, so an index into one is valid for the other.
  ASSERT_EQ(paragraph.chars.size(), paragraph.text.size());
  ASSERT_FALSE(paragraph.words.empty());
  // 12-point text at 144 pixels per inch: words about 24 pixels high.
  EXPECT_EQ(paragraph.words.front().fontSize, 240);
  // The box of a word need not be exactly as high as its font size, so only a range around 24 is
  // asked for.
  EXPECT_GT(paragraph.words.front().box.Height(), 10);
  EXPECT_LT(paragraph.words.front().box.Height(), 40);
  // A page without text has no blocks; a page beyond the end neither.
  CPDE_DocConverter::PageLayout(doc_.GetPDFDocument(), 1, &result);
  // The result still held the blocks of the first page before this call, so this also shows that
  // PageLayout drops what an earlier call left.
  EXPECT_TRUE(result.blocks.empty());
  // The document has two pages, with indexes 0 and 1.
  CPDE_DocConverter::PageLayout(doc_.GetPDFDocument(), 7, &result);
  EXPECT_TRUE(result.blocks.empty());
}

TEST_F(ExportTest, TheConverterWritesFilesOutsideToolsRead) {
  ASSERT_TRUE(fvtest::NeedTool("unzip"));
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  Open({{612, 792, kLines, "", ""}, {612, 792, kSecondLines, "", ""}});
  std::string expected;
  for (const std::string& line : kLines)
    expected += line + "\n";
  for (const std::string& line : kSecondLines)
    expected += line + "\n";
  const auto expectedWords = Words(expected);
  // The reference for outputs in which a single part or sheet holds one page only.
  const auto firstPageWords = Words(kLines[0] + "\n" + kLines[1] + "\n" + kLines[2]);
  // The number is the converter's file type. Types 0 and -1 are both expected to hold RTF,
  // although the latter is saved with a .doc name.
  struct Case {
    int type;
    const char* name;
    const char* member;  // the archive's main part; null for other files
  } cases[] = {{7, "out.docx", "word/document.xml"},
               {8, "out.xlsx", "xl/worksheets/sheet1.xml"},
               {9, "out.pptx", "ppt/slides/slide1.xml"},
               {1, "out.html", nullptr},
               {0, "out.rtf", nullptr},
               {-1, "out.doc", nullptr},
               {2, "out.xls", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    ASSERT_EQ(CPDE_DocConverter::ConvertDocument(doc_.GetPDFDocument(), c.type, W(path), AllPages()), 1);
    if (c.member) {
      // With -t, unzip reads each member and checks its checksum, so a status of 0 means that the
      // archive is intact, not merely that it opens.
      const fvtest::ToolResult test = fvtest::RunTool({"unzip", "-t", path});
      EXPECT_EQ(test.status, 0) << test.output;
      const std::string xml = Unzipped(path, c.member);
      const std::string part = Path("part.xml");
      // xmllint is given a file name here, so the member is first written out on its own.
      ASSERT_TRUE(WriteExportFile(W(part), xml));
      const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", part});
      EXPECT_EQ(lint.status, 0) << lint.output;
      // One sheet or slide per page: the first holds the first page.
      const auto words = Words(XmlCharacters(xml));
      // A Word file keeps the whole document in one part and is measured against both pages. The
      // sheet and the slide are measured against the first page alone.
      EXPECT_GE(F1(words, c.type == 7 ? expectedWords : firstPageWords), 0.95) << XmlCharacters(xml);
    } else if (c.type == 1) {
      const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--html", "--noout", path});
      EXPECT_EQ(lint.status, 0) << lint.output;
      const std::string page = Read(path);
      // Only the part from the body on is compared, since a title or style rules in the head would
      // count as extra words.
      const size_t body = page.find("<body");
      ASSERT_NE(body, std::string::npos);
      EXPECT_GE(F1(Words(XmlCharacters(page.substr(body))), expectedWords), 0.95) << page;
    } else if (c.type != 2) {
      EXPECT_EQ(Read(path).rfind("{\\rtf1", 0), 0u);
    }
  }
  // Office opens the RTF and the workbook of 97-2003 and finds the words.
  if (fvtest::HasTool("soffice")) {
    // A profile of its own keeps the run apart from the user's settings and from an office
    // instance that is already open, which could otherwise take over the command.
    const std::string profile = "-env:UserInstallation=file://" + Path("lo-profile");
    for (const char* name : {"out.rtf", "out.xls"}) {
      SCOPED_TRACE(name);
      const bool sheet = std::string(name) == "out.xls";
      const fvtest::ToolResult run =
          fvtest::RunTool({"soffice", profile, "--headless", "--convert-to", sheet ? "csv" : "txt:Text", "--outdir",
                           Path("lo"), Path(name)});
      // soffice keeps the base name and changes the extension, so the results are out.txt and
      // out.csv in the folder given.
      const std::string out = Read(Path(std::string("lo/out.") + (sheet ? "csv" : "txt")));
      ASSERT_FALSE(out.empty()) << run.output;
      std::string words = out;
      // In CSV, commas and quotes stick to the words and would make them differ from the expected
      // ones.
      std::replace(words.begin(), words.end(), ',', ' ');
      std::replace(words.begin(), words.end(), '"', ' ');
      // The CSV export writes the first sheet only, so the workbook is compared with the first
      // page.
      EXPECT_GE(F1(Words(words), sheet ? firstPageWords : expectedWords), sheet ? 0.9 : 0.95) << out;
    }
  }
  // Nothing to write: no document, no page, a type no writer makes.
  CFX_ArrayTemplate<int> beyond;
  // Index 9 lies beyond the two pages, which leaves the list without a page to convert.
  beyond.Add(9);
  EXPECT_EQ(CPDE_DocConverter::ConvertDocument(nullptr, 7, W(Path("none.docx")), AllPages()), 0);
  EXPECT_EQ(CPDE_DocConverter::ConvertDocument(doc_.GetPDFDocument(), 7, W(Path("none.docx")), beyond), 0);
  EXPECT_EQ(CPDE_DocConverter::ConvertDocument(doc_.GetPDFDocument(), 5, W(Path("none.x")), AllPages()), 0);
  // Both failed calls were given this name, so neither may leave a file behind.
  EXPECT_FALSE(ExportFileExists(W(Path("none.docx"))));
  // A folder that does not exist: the conversion fails.
  EXPECT_EQ(CPDE_DocConverter::ConvertDocument(doc_.GetPDFDocument(), 7, W(Path("no/such.docx")), AllPages()), 0);
}

TEST_F(ExportTest, SaveAsAndConvertToGoThroughTheConverter) {
  ASSERT_TRUE(fvtest::NeedTool("unzip"));
  Open({{612, 792, kLines, "", ""}, {612, 792, kSecondLines, "", ""}});
  CPDE_DocConverter converter(&host_);
  // The host holds a pointer to this local object, so the converter has to live as long as calls
  // go through the host.
  host_.converter = &converter;
  // Save As Word: the pages of the choice.
  CExport_SaveAsTypeHander* pHandler = module_->GetFileTypeHandler();
  // With the all-pages flag off the range applies. Its numbers are one-based: 2 to 2 is expected
  // to give the second page alone.
  pHandler->m_bAllPages = 0;
  pHandler->m_nFirstPage = 2;
  pHandler->m_nLastPage = 2;
  const std::string word = Path("saved.docx");
  ASSERT_EQ(pHandler->CanSave(pHandler->GetItem(3), &doc_), 1);
  EXPECT_EQ(pHandler->SaveAs(pHandler->GetItem(3), W(word)), 1);
  const std::string xml = XmlCharacters(Unzipped(word, "word/document.xml"));
  EXPECT_NE(xml.find("Second page closes the report"), std::string::npos) << xml;
  // The absence of a first-page word matters as much as the match before it: a converter that
  // ignored the range would pass the first check.
  EXPECT_EQ(xml.find("harbour"), std::string::npos) << xml;
  // Convert To HTML: every page.
  const std::string html = Path("report.html");
  // The answer to the file dialog is queued before the command runs, because the command asks for
  // the name while it executes.
  modal_.QueueSaveFile(W(html));
  module_->ExecuteCommand(33373);
  const std::string page = XmlCharacters(Read(html));
  // Words of both pages are expected, so the range of 2 to 2 set for Save As must not carry over
  // to this command.
  EXPECT_NE(page.find("harbour"), std::string::npos) << page;
  EXPECT_NE(page.find("Second page"), std::string::npos) << page;
  // The languages: installed recognition data only, and English with the
  // user's language.
  std::vector<CFX_WideString> names, keys, codes;
  converter.GetLanguageList(names, keys, codes);
  // Names and codes belong together by index.
  ASSERT_EQ(names.size(), codes.size());
  EXPECT_NE(std::find(codes.begin(), codes.end(), CFX_WideString(u"deu")), codes.end());
  // English is added after the user's own language, is not repeated when it is that language, and
  // stands alone for an unknown one. The lists end with a comma.
  EXPECT_EQ(U8(converter.GetLanguagesForUILanguage("de")), "deu,eng,");
  EXPECT_EQ(U8(converter.GetLanguagesForUILanguage("en")), "eng,");
  EXPECT_EQ(U8(converter.GetLanguagesForUILanguage("xx")), "eng,");
  converter.SetLayoutMode(3);
  EXPECT_EQ(converter.GetLayoutMode(), 3);
}

// A page that is only a picture of text: its words come back through
// recognition.
TEST_F(ExportTest, PagesWithoutTextAreRecognised) {
  ASSERT_TRUE(fvtest::NeedTool("unzip"));
  const std::vector<std::string> lines = {"The harbour master counted", "seventeen ships before noon",
                                          "and wrote their names down"};
  // 1275 by 1650 pixels on a page of 612 by 792 points, which is 8.5 by 11 inches, make a scan of
  // 150 pixels per inch.
  QImage image(1275, 1650, QImage::Format_Grayscale8);
  // A new QImage holds undefined pixels, so the white background has to be filled in.
  image.fill(255);
  {
    // The painter lives in a block of its own so that it has finished drawing before the pixels
    // are read.
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Set in pixels, the size does not depend on the resolution of the image; 40 pixels at 150 to
    // the inch are 19.2 points.
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (size_t i = 0; i < lines.size(); ++i)
      painter.drawText(120, 200 + static_cast<int>(i) * 80, QString::fromStdString(lines[i]));
  }
  std::string pixels;
  // The rows are copied one at a time because QImage pads each to a multiple of 4 bytes. A row of
  // 1275 pixels takes 1276 bytes, and copying the buffer whole would shift each row by one more
  // pixel.
  for (int y = 0; y < image.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<size_t>(image.width()));
  // An image is drawn into a unit square, which this matrix stretches over the whole page.
  const std::string content = "q 612 0 0 792 0 0 cm /Im1 Do Q\n";
  // The references rely on the objects being numbered from 1 in list order: the content stream is
  // 4 and the image 5. The page has no font and no text operators, so its words can come only from
  // the picture.
  doc_.bytes = fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im1 5 0 R >> >> "
       "/Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
       "<< /Type /XObject /Subtype /Image /Width 1275 /Height 1650 /ColorSpace /DeviceGray /BitsPerComponent 8 "
       "/Length " + std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream"});
  const std::string source = Path("scan.pdf");
  ASSERT_TRUE(WriteExportFile(W(source), doc_.bytes));
  doc_.parser = std::make_unique<CPDF_Parser>();
  ASSERT_EQ(doc_.parser->StartParse(source.c_str()), 0u);
  const std::string word = Path("scan.docx");
  ASSERT_EQ(CPDE_DocConverter::ConvertDocument(doc_.GetPDFDocument(), 7, W(word), AllPages(), u"eng,"), 1);
  std::string expected;
  for (const std::string& line : lines)
    expected += line + "\n";
  const std::string text = XmlCharacters(Unzipped(word, "word/document.xml"));
  // The three lines hold 13 words. One misread word gives 2 x 12 / 26 = 0.92 and passes; two give
  // 0.85 and fail.
  EXPECT_GE(F1(Words(text), Words(expected)), 0.9) << text;
  // Languages: the installed ones, joined as the recognizer takes them.
  EXPECT_EQ(CPDE_DocConverter::RecognitionLanguages(u"eng, eng,xx_none,"), "eng");
  EXPECT_EQ(CPDE_DocConverter::RecognitionLanguages(u""), "eng");
}

// Corpus files where pdftotext and mutool agree on the words of the first
// pages: the text export and the Word conversion give those words too.
TEST(ConvertCorpus, TextAndWordFilesAgreeWithPdftotext) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  ASSERT_TRUE(fvtest::NeedTool("unzip"));
  const std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty())
    GTEST_SKIP() << "no corpus";
  // The folder and its files are removed when the test ends. The two output names inside it are
  // used again for each corpus file.
  QTemporaryDir dir;
  const std::string word = dir.filePath("page.docx").toStdString();
  const std::string mutoolOut = dir.filePath("mutool.txt").toStdString();
  // Files where our text differs from pdftotext's for a known reason.
  const std::map<std::string, std::string> known = {
      {"annotation-choice-widget.pdf", "pdftotext also prints the text of form-field appearances"},
      {"blendmode.pdf", "an invisible footer (render mode 3): pdftotext prints it, the text export leaves it out"},
      {"issue2074.pdf", "an invisible footer (render mode 3): pdftotext prints it, the text export leaves it out"},
      {"annotation-text-widget.pdf", "pdftotext also prints the text of form-field appearances"},
      {"freetexts.pdf", "all text is in free-text annotation appearances"},
      {"issue15096.pdf", "pdftotext also prints the text of form-field appearances"},
      {"multimedia_annotations.pdf", "pdftotext also prints the text of annotation appearances"},
      {"resetform.pdf", "pdftotext also prints the text of form-field appearances"},
      {"issue18823.pdf", "labels in hidden optional content, which pdftotext leaves out"},
  };
  constexpr int kPages = 3;
  int compared = 0;
  std::string report;
  int failures = 0;
  for (const std::string& file : files) {
    const std::string name = file.substr(file.find_last_of('/') + 1);
    CPDF_Parser parser;
    // Files that do not parse are passed over, since this test compares words and not the parser's
    // tolerance.
    if (parser.StartParse(file.c_str()) != 0 || !parser.GetDocument())
      continue;
    CPDF_Document* pDoc = parser.GetDocument();
    const int pages = std::min(pDoc->GetPageCount(), kPages);
    const fvtest::ToolResult poppler =
        fvtest::RunTool({"pdftotext", "-q", "-enc", "UTF-8", "-f", "1", "-l", std::to_string(pages), file, "-"});
    // The time limit ends a run that hangs with a status other than 0, which excludes the file
    // below.
    const fvtest::ToolResult mupdf =
        fvtest::RunTool({"timeout", "20", "mutool", "draw", "-q", "-F", "txt", "-o", mutoolOut, file, "1-" + std::to_string(pages)});
    std::string mutoolText;
    // After a failed run this may still be the text of an earlier file; the status check below
    // keeps it from being used.
    if (QFile f(QString::fromStdString(mutoolOut)); f.open(QIODevice::ReadOnly))
      mutoolText = f.readAll().toStdString();
    const auto theirs = Words(poppler.output);
    // A file counts only when both tools succeed and agree with each other. Below five words a
    // single difference would decide the result.
    if (poppler.status != 0 || mupdf.status != 0 || Count(theirs) < 5 || F1(Words(mutoolText), theirs) < 0.95) {
      // Both ways out of the iteration from here on release the fonts while the local parser still
      // holds the document.
      CPDF_Font::ReleaseDocumentFonts(pDoc);
      continue;
    }
    ++compared;
    std::string text;
    CFX_ArrayTemplate<int> indexes;
    for (int i = 0; i < pages; ++i) {
      // Page indexes start at 0 here, while the page options of both tools start at 1.
      text += GetExportPageText(pDoc, i).UTF8Encode().ToStdString();
      indexes.Add(i);
    }
    // The separator lines are not in the output of pdftotext and would count as wrong words.
    const double textF1 = F1(Words(WithoutSeparators(text)), theirs);
    double wordF1 = 0;
    // When the conversion fails, the score stays 0 and the file left by an earlier document is not
    // read.
    if (CPDE_DocConverter::ConvertDocument(pDoc, 7, W(word), indexes))
      wordF1 = F1(Words(XmlCharacters(Unzipped(word, "word/document.xml"))), theirs);
    CPDF_Font::ReleaseDocumentFonts(pDoc);
    if (textF1 >= 0.95 && wordF1 >= 0.95)
      continue;
    // A known file is still listed in the report with its reason but does not count as a failure.
    const bool excused = known.count(name) != 0;
    if (!excused)
      ++failures;
    report += name + ": text " + std::to_string(textF1) + ", docx " + std::to_string(wordF1) +
              (excused ? " (known: " + known.at(name) + ")" : "") + "\n";
  }
  // Without a minimum the test would pass even if nearly all files had been skipped.
  EXPECT_GT(compared, 30);
  EXPECT_EQ(failures, 0) << "of " << compared << " files:\n" << report;
}
