// Office Open XML (DOCX, XLSX, PPTX) and EPUB: small writers of the parts
// each format needs, packed by one ZIP writer.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ocrengine/CZipWriter.h"
#include "platform/ocrengine/fr_params.h"
#include "platform/ocrengine/ocr_export.h"
#include "platform/ocrengine/ocr_languages.h"

namespace ocrengine {
namespace {

// Starts each Office XML part. It ends in a line feed and has to be the very first thing in a
// part, since XML allows nothing before its declaration.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kRelsNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
// The relationship type by which a reader finds the main part from _rels/.rels. DOCX, XLSX and
// PPTX all use it and differ only in the target.
const char kOfficeDocRel[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

std::string N(long long value) { return std::to_string(value); }

// Joins the recognised lines with single spaces so that the reading program can wrap the paragraph
// anew. The space goes in only once there is text, so the result never starts with a joining
// space.
std::u16string FlowingText(const ParagraphInfo& paragraph) {
  std::u16string text;
  for (const std::u16string& line : ParagraphLines(paragraph)) {
    if (!text.empty()) text += u' ';
    text += line;
  }
  return text;
}

std::string FontOf(const PageResult& page, const WordInfo& word) {
  // A negative index turns into a huge number through this cast, so the one comparison below
  // catches both ends and falls back to Arial.
  const size_t index = static_cast<size_t>(word.fontIndex);
  return XmlText(index < page.fontNames.size() ? page.fontNames[index] : u"Arial");
}

// Font sizes are held in twentieths of a point, so dividing by 10 gives half points: 240 becomes
// 24, which is 12 points. An unknown size, zero or less, also counts as 12 points, and tiny ones
// are raised to 1 point.
int HalfPoints(const WordInfo& word) { return word.fontSize > 0 ? std::max(2, word.fontSize / 10) : 24; }

// Nothing is escaped here, so the arguments must already be fit for XML attributes. The callers
// pass only fixed strings and page numbers.
std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

// The first character, in page order, whose language id is known decides for the whole document.
// Later languages have no influence, and a document without such a character counts as English.
std::string Language(const ExportRequest& request) {
  for (const ExportPage& page : request.pages)
    for (const ParagraphInfo* p : page.result->Paragraphs())
      for (const CharInfo& c : p->chars)
        if (const EngineLanguage* language = FindLanguageById(c.languageId)) return language->iso;
  return "en";
}

// The common end of the ZIP-based writers. The archive is finished only when each part went in;
// otherwise *bytes stays as it was and the caller gets an error.
HRESULT Packed(CZipWriter& zip, bool ok, std::string* bytes) {
  if (!ok) return platform::ReportError(E_OUTOFMEMORY, u"The file's parts cannot be packed.");
  *bytes = zip.Finish();
  return S_OK;
}

// ---- DOCX ----

std::string DocxParagraph(const PageResult& page, const ParagraphInfo& p) {
  // The paragraph must have at least one word. The first word's font and size stand for the whole
  // paragraph, which is written as a single run.
  const WordInfo& first = p.words.front();
  const std::string font = FontOf(page, first);
  // The space attribute makes Word keep spaces at the ends of the text, which it would otherwise
  // trim. The font is named for the Latin and the complex-script ranges alike, so mixed text does
  // not switch to another font there.
  return "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font +
         "\"/><w:sz w:val=\"" + N(HalfPoints(first)) + "\"/></w:rPr><w:t xml:space=\"preserve\">" +
         XmlText(FlowingText(p)) + "</w:t></w:r></w:p>";
}

// ---- XLSX ----

// A cell text that reads as a number (digits with one optional point or
// comma and a sign), in the form a spreadsheet stores numbers.
bool AsNumber(const std::u16string& text, std::string* number) {
  // Builds the number while checking the text, and gives up at the first sign that does not fit.
  // "-12,5" becomes "-12.5" and "+7" becomes "7"; "1.234,5" fails at its second separator, and
  // "3-4" fails because a sign may only stand first. *number is written only on success.
  std::string out;
  bool digits = false, point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      out += static_cast<char>(c);
      digits = true;
    } else if ((c == u'.' || c == u',') && !point) {
      out += '.';
      point = true;
    } else if ((c == u'-' || c == u'+') && i == 0) {
      if (c == u'-') out += '-';
    } else {
      return false;
    }
  }
  // The digit test has to come first: it ensures that out is not empty before back() looks at it.
  // "12." is refused for its trailing point. The limit of 15 counts sign and point too, which
  // keeps the number within the 15 digits a spreadsheet holds exactly.
  if (!digits || out.back() == '.' || out.size() > 15) return false;
  *number = out;
  return true;
}

std::string ColumnName(int column) {
  std::string name;
  // Column letters count from 1 and have no zero, hence the leading ++column and the column - 1 in
  // each step. Index 0 gives "A" and 25 gives "Z". Index 26 becomes 27: the first step writes "A"
  // and leaves 1, the second puts another "A" in front, giving "AA".
  for (++column; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

// A table line split into columns where words stand further apart than the
// line is high.
std::vector<std::u16string> SplitColumns(const ParagraphInfo& p, const LineInfo& line) {
  // Starts with one empty cell, so that a line without words still yields a cell and back() is
  // valid from the first word on.
  std::vector<std::u16string> cells(1);
  for (int i = 0; i < line.wordCount; ++i) {
    const WordInfo& word = p.words[static_cast<size_t>(line.firstWord + i)];
    if (i > 0) {
      const WordInfo& before = p.words[static_cast<size_t>(line.firstWord + i - 1)];
      if (word.box.left - before.box.right > line.box.Height()) cells.emplace_back();
      else cells.back() += u' ';
    }
    cells.back() += word.text;
  }
  return cells;
}

std::string XlsxSheet(const PageResult& page, bool numbers) {
  std::string rows;
  // Runs on across all blocks of the page, so row numbers rise without gaps and no cell reference
  // occurs twice.
  int row = 0;
  auto addRow = [&](const std::vector<std::u16string>& cells) {
    ++row;
    rows += "<row r=\"" + N(row) + "\">";
    for (size_t c = 0; c < cells.size(); ++c) {
      // Must agree with the enclosing row's number: the second cell of the third row is "B3".
      const std::string ref = ColumnName(static_cast<int>(c)) + N(row);
      std::string number;
      // Texts are stored inside the cell as inline strings, so the workbook needs no part for
      // shared strings. A text that AsNumber refuses falls back to this form and loses nothing.
      if (numbers && AsNumber(cells[c], &number))
        rows += "<c r=\"" + ref + "\"><v>" + number + "</v></c>";
      else
        rows += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlText(cells[c]) +
                "</t></is></c>";
    }
    rows += "</row>";
  };
  for (const BlockInfo& block : page.blocks) {
    if (block.type == BT_Table) {
      // Each recognised line of a table cell becomes a row of its own, and SplitColumns then finds
      // the columns from the gaps between words.
      for (const BlockInfo& cell : block.cells)
        for (const ParagraphInfo& p : cell.paragraphs)
          for (const LineInfo& line : p.lines) addRow(SplitColumns(p, line));
    } else {
      // Text outside tables takes one row per paragraph, all of it in column A.
      for (const ParagraphInfo& p : block.paragraphs) addRow({FlowingText(p)});
    }
  }
  return std::string(kXmlHead) +
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

// ---- PPTX ----

long long Emu(int pixels, int resolution) {
  // There are 914400 of these units to an inch, so 150 pixels at 300 dpi give 457200. The widening
  // has to come before the multiplication: 2550 pixels times 914400 already exceeds 32 bits. An
  // unknown resolution counts as 300.
  return static_cast<long long>(pixels) * 914400 / (resolution > 0 ? resolution : 300);
}

// PowerPoint needs a full theme even for slides that hardly use it. The fill, line, effect and
// background lists each need at least three entries, which is why near-identical ones are
// repeated; removing some can make the file unreadable.
const char kTheme[] =
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">"
    "<a:themeElements><a:clrScheme name=\"Office\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>"
    "</a:clrScheme><a:fontScheme name=\"Office\">"
    "<a:majorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
    "<a:minorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
    "</a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
    "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"25400\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"38100\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln></a:lnStyleLst>"
    "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme>"
    "</a:themeElements></a:theme>";

const char kPresentationNs[] =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// A shape tree with nothing but its required group properties. The slide master and the layout
// share it, so neither adds anything visible to the slides.
const char kEmptyTree[] =
    "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr/></p:spTree></p:cSld>";

std::string PptxSlide(const PageResult& page, bool keepLines) {
  std::string shapes;
  // Shape ids must be unique within a slide, and 1 belongs to the group at the root of the tree,
  // so the text boxes count from 2. The visible names lag by one: id 2 is called "Text 1".
  int id = 2;
  for (const ParagraphInfo* p : page.Paragraphs()) {
    const WordInfo& first = p->words.front();
    // Slides measure font size in hundredths of a point, so half points are multiplied by 50: 24
    // becomes 1200, which is 12 points. The smallest result, 100, is also the smallest size the
    // format allows. As in DOCX, the paragraph's first word sets the font.
    const std::string run = "<a:rPr lang=\"en-US\" sz=\"" + N(HalfPoints(first) * 50) + "\"><a:latin typeface=\"" +
                            FontOf(page, first) + "\"/></a:rPr>";
    std::string text;
    if (keepLines) {
      const std::vector<std::u16string> lines = ParagraphLines(*p);
      for (size_t i = 0; i < lines.size(); ++i) {
        // The break stands between lines only, not before the first, and carries the run's
        // properties so that it has the same height as the text around it.
        if (i) text += "<a:br>" + run + "</a:br>";
        text += "<a:r>" + run + "<a:t>" + XmlText(lines[i]) + "</a:t></a:r>";
      }
    } else {
      // Without kept lines the whole paragraph is one run, and the box's square wrapping breaks it
      // anew to the paragraph's width.
      text = "<a:r>" + run + "<a:t>" + XmlText(FlowingText(*p)) + "</a:t></a:r>";
    }
    // The box sits where the paragraph was on the page, without inner margins that would shift the
    // text. Width and height count as at least one pixel, so a degenerate paragraph box still
    // gives a shape with an extent.
    shapes += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + N(id) + "\" name=\"Text " + N(id - 1) +
              "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" +
              N(Emu(p->box.left, page.resolution)) + "\" y=\"" + N(Emu(p->box.top, page.resolution)) +
              "\"/><a:ext cx=\"" + N(Emu(std::max(1, p->box.Width()), page.resolution)) + "\" cy=\"" +
              N(Emu(std::max(1, p->box.Height()), page.resolution)) +
              "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></p:spPr>"
              "<p:txBody><a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/><a:lstStyle/><a:p>" +
              text + "</a:p></p:txBody></p:sp>";
    ++id;
  }
  return std::string(kXmlHead) + "<p:sld " + kPresentationNs +
         "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr/>" + shapes + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}

// ---- EPUB ----

std::string EpubPage(const ExportRequest& request, const PageResult& page, size_t index) {
  std::string body;
  for (const ParagraphInfo* p : page.Paragraphs()) body += "<p>" + XmlText(FlowingText(*p)) + "</p>\n";
  // A page without paragraphs still gets a file with an empty paragraph, so page numbers, manifest
  // and navigation stay in step.
  if (body.empty()) body = "<p/>\n";
  // The index counts from zero and the title shows it from one. The language is that of the whole
  // request, so all pages of a book declare the same one.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n") +
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"" +
         Language(request) + "\" xml:lang=\"" + Language(request) + "\">\n<head><title>" +
         XmlText(DocumentTitle(request)) + " " + N(static_cast<long long>(index + 1)) + "</title></head>\n<body>\n" +
         body + "</body>\n</html>\n";
}

}  // namespace

HRESULT WriteDocxFile(const ExportRequest& request, std::string* bytes) {
  std::string body;
  // The document has a single section at its end, so one page size applies throughout.
  int width = 12240, height = 15840;  // Letter in twips, unless the first page says otherwise
  for (size_t i = 0; i < request.pages.size(); ++i) {
    const PageResult& page = *request.pages[i].result;
    if (i == 0 && page.resolution > 0) {
      // A twip is 1/1440 inch: 2550 pixels at 300 dpi give 12240, the width of Letter. Without a
      // resolution the defaults stay.
      width = page.width * 1440 / page.resolution;
      height = page.height * 1440 / page.resolution;
    }
    // Stands ahead of each page but the first, so the document neither starts nor ends with an
    // empty page of its own making.
    if (i) body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    for (const BlockInfo& block : page.blocks) {
      if (block.type == BT_Table) {
        body += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
                "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                "</w:tblBorders></w:tblPr><w:tblGrid>";
        // The grid has to declare as many columns as the row below has cells, so both loops run
        // over the same list.
        for (size_t c = 0; c < block.cells.size(); ++c) body += "<w:gridCol/>";
        body += "</w:tblGrid><w:tr>";
        for (const BlockInfo& cell : block.cells) {
          body += "<w:tc>";
          for (const ParagraphInfo& p : cell.paragraphs) body += DocxParagraph(page, p);
          // A table cell must contain at least one paragraph, or Word reports the file as damaged.
          if (cell.paragraphs.empty()) body += "<w:p/>";
          body += "</w:tc>";
        }
        body += "</w:tr></w:tbl>";
      } else {
        for (const ParagraphInfo& p : block.paragraphs) body += DocxParagraph(page, p);
      }
    }
  }
  const std::string document =
      std::string(kXmlHead) +
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body +
      "<w:sectPr><w:pgSz w:w=\"" + N(width) + "\" w:h=\"" + N(height) +
      "\"/><w:pgMar w:top=\"720\" w:right=\"720\" w:bottom=\"720\" w:left=\"720\" w:header=\"0\" w:footer=\"0\" "
      "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  // Tells readers the type of each part: the two defaults go by extension, and the override marks
  // the main document, which would otherwise count as plain XML. A new part with a type of its own
  // needs its own entry here.
  const std::string types =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "</Types>";
  const std::string rels = std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelsNs + "\">" +
                           Relationship("rId1", kOfficeDocRel, "word/document.xml") + "</Relationships>";
  CZipWriter zip;
  const bool ok = zip.AddFile("[Content_Types].xml", types) && zip.AddFile("_rels/.rels", rels) &&
                  zip.AddFile("word/document.xml", document);
  return Packed(zip, ok, bytes);
}

HRESULT WriteXlsxFile(const ExportRequest& request, std::string* bytes) {
  VARIANT_BOOL numbers = VARIANT_FALSE;
  if (request.params) {
    // The parameter object arrives untyped and may belong to another format. Where it does not
    // offer this interface, or where there is none, numbers stays off and cells are written as
    // text.
    platform::ComPtr<IXLExportParams> params;
    if (SUCCEEDED(request.params->QueryInterface(IXLExportParams::kIid, params.GetQIBuffer())))
      params->get_ConvertStringsToNumbers(&numbers);
  }
  std::string sheets, sheetRels, overrides;
  CZipWriter zip;
  bool ok = true;
  // One sheet per page. The number n links three places that have to agree: the sheet's r:id, the
  // relationship of that id with its target, and the part name in the content types. The last loop
  // writes the sheets under the same names.
  for (size_t i = 0; i < request.pages.size(); ++i) {
    const std::string n = N(static_cast<long long>(i + 1));
    sheets += "<sheet name=\"Page " + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    sheetRels += Relationship("rId" + n, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet",
                              "worksheets/sheet" + n + ".xml");
    overrides += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  const std::string types =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
      overrides + "</Types>";
  // Each step runs only if the former ones succeeded, so the first failure skips the rest and
  // Packed reports it.
  ok = ok && zip.AddFile("[Content_Types].xml", types);
  ok = ok && zip.AddFile("_rels/.rels", std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelsNs + "\">" +
                                            Relationship("rId1", kOfficeDocRel, "xl/workbook.xml") +
                                            "</Relationships>");
  ok = ok && zip.AddFile("xl/workbook.xml",
                         std::string(kXmlHead) +
                             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                             "<sheets>" + sheets + "</sheets></workbook>");
  ok = ok && zip.AddFile("xl/_rels/workbook.xml.rels",
                         std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelsNs + "\">" + sheetRels +
                             "</Relationships>");
  // Sheets are built one at a time as they are packed, so only one sheet's uncompressed markup is
  // held here at once.
  for (size_t i = 0; i < request.pages.size() && ok; ++i)
    ok = zip.AddFile("xl/worksheets/sheet" + N(static_cast<long long>(i + 1)) + ".xml",
                     XlsxSheet(*request.pages[i].result, numbers != VARIANT_FALSE));
  return Packed(zip, ok, bytes);
}

HRESULT WritePptxFile(const ExportRequest& request, std::string* bytes) {
  // Lines are kept only if the caller's object offers the presentation interface and has the
  // switch on; in other cases paragraphs flow.
  VARIANT_BOOL keepLines = VARIANT_FALSE;
  if (request.params) {
    platform::ComPtr<IPPTExportParams> params;
    if (SUCCEEDED(request.params->QueryInterface(IPPTExportParams::kIid, params.GetQIBuffer())))
      params->get_KeepLines(&keepLines);
  }
  // The request must hold at least one page, because a presentation has one slide size for all
  // slides and takes it from the first.
  const PageResult& first = *request.pages.front().result;
  // Slide size: the first page, within what presentations allow.
  const long long cx = std::clamp<long long>(Emu(first.width, first.resolution), 914400, 51206400);
  // The limits are 1 and 56 inches. A page 100 pixels high at 300 dpi would be a third of an inch
  // and is raised to 914400; shapes keep their true measures and are not scaled along.
  const long long cy = std::clamp<long long>(Emu(first.height, first.resolution), 914400, 51206400);
  const std::string slideRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
  const std::string layoutRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
  const std::string masterRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster";
  const std::string themeRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
  std::string slideIds, presentationRels, overrides;
  // The ids rId1 and rId2 go to the master and the theme, so slides start at rId3. The
  // presentation part refers to these same ids, so a further fixed part means shifting the slides'
  // offset in both places below.
  presentationRels += Relationship("rId1", masterRel, "slideMasters/slideMaster1.xml");
  presentationRels += Relationship("rId2", themeRel, "theme/theme1.xml");
  for (size_t i = 0; i < request.pages.size(); ++i) {
    const std::string n = N(static_cast<long long>(i + 1));
    // The format reserves slide ids below 256, so the first slide gets 256. It is paired with
    // rId3, the second gets 257 with rId4, and so on.
    slideIds += "<p:sldId id=\"" + N(static_cast<long long>(256 + i)) + "\" r:id=\"rId" +
                N(static_cast<long long>(i + 3)) + "\"/>";
    presentationRels += Relationship("rId" + N(static_cast<long long>(i + 3)), slideRel, "slides/slide" + n + ".xml");
    overrides += "<Override PartName=\"/ppt/slides/slide" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
  }
  const std::string types =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/ppt/presentation.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>"
      "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
      "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
      "<Override PartName=\"/ppt/theme/theme1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>" +
      overrides + "</Types>";
  // The order of the elements is fixed by the schema: masters, slides, slide size, notes size.
  // Master ids start at 2147483648, and the layout's id in the master part takes the next number
  // because both share one range.
  const std::string presentation =
      std::string(kXmlHead) + "<p:presentation " + kPresentationNs +
      "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>" +
      slideIds + "</p:sldIdLst><p:sldSz cx=\"" + N(cx) + "\" cy=\"" + N(cy) +
      "\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>";
  // The colour map ties the master's roles to the theme's colours, such as bg1 to lt1. Its rId1 is
  // resolved by the master's own relationship part, not the presentation's, and leads to the
  // layout.
  const std::string master =
      std::string(kXmlHead) + "<p:sldMaster " + kPresentationNs + ">" + kEmptyTree +
      "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
      "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
      "folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
      "</p:sldLayoutIdLst></p:sldMaster>";
  const std::string layout = std::string(kXmlHead) + "<p:sldLayout " + kPresentationNs + " type=\"blank\">" +
                             kEmptyTree + "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
  auto rels = [](const std::string& list) {
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelsNs + "\">" + list + "</Relationships>";
  };
  CZipWriter zip;
  // Master and layout must refer to each other, and the master to the theme as well. Targets are
  // relative to the folder of the part that owns the relationships, hence the leading "../".
  bool ok = zip.AddFile("[Content_Types].xml", types) &&
            zip.AddFile("_rels/.rels", rels(Relationship("rId1", kOfficeDocRel, "ppt/presentation.xml"))) &&
            zip.AddFile("ppt/presentation.xml", presentation) &&
            zip.AddFile("ppt/_rels/presentation.xml.rels", rels(presentationRels)) &&
            zip.AddFile("ppt/slideMasters/slideMaster1.xml", master) &&
            zip.AddFile("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                        rels(Relationship("rId1", layoutRel, "../slideLayouts/slideLayout1.xml") +
                             Relationship("rId2", themeRel, "../theme/theme1.xml"))) &&
            zip.AddFile("ppt/slideLayouts/slideLayout1.xml", layout) &&
            zip.AddFile("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                        rels(Relationship("rId1", masterRel, "../slideMasters/slideMaster1.xml"))) &&
            zip.AddFile("ppt/theme/theme1.xml", std::string(kXmlHead) + kTheme);
  // A slide without a relationship to a layout is invalid, so slide and relationship part are
  // always added as a pair.
  for (size_t i = 0; i < request.pages.size() && ok; ++i) {
    const std::string n = N(static_cast<long long>(i + 1));
    ok = zip.AddFile("ppt/slides/slide" + n + ".xml", PptxSlide(*request.pages[i].result, keepLines != VARIANT_FALSE)) &&
         zip.AddFile("ppt/slides/_rels/slide" + n + ".xml.rels",
                     rels(Relationship("rId1", layoutRel, "../slideLayouts/slideLayout1.xml")));
  }
  return Packed(zip, ok, bytes);
}

HRESULT WriteEpubFile(const ExportRequest& request, std::string* bytes) {
  const std::string title = XmlText(DocumentTitle(request));
  const std::string language = Language(request);
  // An identifier from the text (FNV-1a), so the same text keeps its id.
  uint64_t hash = 1469598103934665603ull;
  // All pages are rendered before any other part, because the identifier in the package file
  // depends on their content.
  std::vector<std::string> pages;
  for (size_t i = 0; i < request.pages.size(); ++i) {
    pages.push_back(EpubPage(request, *request.pages[i].result, i));
    // Reading the bytes as unsigned keeps those above 0x7F from being sign-extended into the upper
    // bits. The hash covers the finished markup, so title and language count as well, and another
    // target name gives another identifier.
    for (unsigned char c : pages.back()) hash = (hash ^ c) * 1099511628211ull;
  }
  char id[48];
  // The prefix has 17 characters and the zero-padded number 16, so with its terminator the id
  // takes 34 of the 48 bytes.
  std::snprintf(id, sizeof id, "urn:folivane:ocr:%016llx", static_cast<unsigned long long>(hash));
  std::string manifest, spine, navItems;
  // The same name, such as page1, appears as manifest id, spine reference and link target. The
  // spine sets the reading order, and an entry there without its manifest item makes the book
  // invalid.
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string n = N(static_cast<long long>(i + 1));
    manifest += "<item id=\"page" + n + "\" href=\"page" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"page" + n + "\"/>";
    navItems += "<li><a href=\"page" + n + ".xhtml\">" + n + "</a></li>";
  }
  // Readers look for this file at its fixed place to learn where the package file is, so the path
  // here and the one passed to AddFile must match.
  const std::string container =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
      "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
      "</rootfiles></container>";
  // The unique-identifier attribute has to name the id of the dc:identifier element. The
  // modification time is required by EPUB 3; a constant keeps this part the same from one export
  // to the next. The nav property marks the table of contents.
  const std::string opf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\">"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"bookid\">" +
      std::string(id) + "</dc:identifier><dc:title>" + title + "</dc:title><dc:language>" + language +
      "</dc:language><meta property=\"dcterms:modified\">2000-01-01T00:00:00Z</meta></metadata><manifest>"
      "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>" +
      manifest + "</manifest><spine>" + spine + "</spine></package>";
  // Links are relative to this file, which works because it lies in the same folder as the pages.
  const std::string nav =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>" +
      title + "</title></head><body><nav epub:type=\"toc\"><ol>" + navItems + "</ol></nav></body></html>\n";
  CZipWriter zip;
  // EPUB demands that mimetype is the first entry of the archive and is not compressed, so this
  // call has to stay ahead of the others and its content must not gain a line feed.
  bool ok = zip.AddFile("mimetype", "application/epub+zip", false) &&
            zip.AddFile("META-INF/container.xml", container) && zip.AddFile("OEBPS/content.opf", opf) &&
            zip.AddFile("OEBPS/nav.xhtml", nav);
  for (size_t i = 0; i < pages.size() && ok; ++i)
    ok = zip.AddFile("OEBPS/page" + N(static_cast<long long>(i + 1)) + ".xhtml", pages[i]);
  return Packed(zip, ok, bytes);
}

}  // namespace ocrengine
